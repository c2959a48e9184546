// The list of one kind's entries in the resource editor: one model shown
// either as a report (columns) or as a list, large-icon or small-icon view
// of the first column. Both views share the model and the selection.
#pragma once

#include <QStackedWidget>

#include <functional>
#include <string>
#include <vector>

class QIcon;
class QListView;
class QStandardItemModel;
class QTreeView;

namespace vesper::resedit {

enum class TListStyle { lsReport, lsList, lsLargeIcons, lsSmallIcons };

class TResListView : public QStackedWidget {
 public:
  TResListView(const std::vector<std::string>& headings, const QIcon& icon, QWidget* parent = nullptr);

  void SetStyle(TListStyle style);
  TListStyle Style() const { return style_; }

  int Count() const;
  // Replaces every row; each row gives one text per column.
  void SetRows(const std::vector<std::vector<std::string>>& rows);
  std::vector<std::string> Row(int index) const;
  // The icon of a row in the icon styles (the picture of the entry).
  void SetRowIcon(int index, const QIcon& icon);
  // The first column's text of the row (what the find command searches).
  std::string Caption(int index) const;

  int CurrentRow() const;  // -1 without one
  // Selects the row and scrolls it into view; -1 clears the selection.
  void SetCurrentRow(int index);

  QTreeView* Report() const { return report_; }
  QListView* Icons() const { return icons_; }

  // Called when the current row changes, on a double click or Return, and
  // for a context menu (with the global position).
  std::function<void(int row)> OnRowChanged;
  std::function<void(int row)> OnRowActivated;
  std::function<void(const QPoint& globalPos)> OnContextMenu;

 private:
  QStandardItemModel* model_;
  QTreeView* report_;
  QListView* icons_;
  std::vector<QIcon> icon_;  // the rows' icon
  TListStyle style_ = TListStyle::lsReport;
};

}  // namespace vesper::resedit
