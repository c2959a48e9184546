/*
 * Shows one row model in two views stacked on each other: a report tree view with heading columns,
 * and a list view for the icon and list styles. Both views share the model and the report's
 * selection model, so the current row stays the same when the style changes. Rows are set as
 * texts, and the first cell carries an icon. Context menu requests (in global coordinates),
 * activated rows and current row changes from either view go to the optional callbacks.
 */
#include "wizards/resedit/ResListView.h"

#include <QHeaderView>
#include <QIcon>
#include <QListView>
#include <QStandardItemModel>
#include <QTreeView>

#include "ui/QtText.h"

namespace vesper::resedit {

TResListView::TResListView(const std::vector<std::string>& headings, const QIcon& icon, QWidget* parent)
    : QStackedWidget(parent), icon_{icon} {
  model_ = new QStandardItemModel(0, int(headings.size()), this);
  for (size_t i = 0; i < headings.size(); ++i) model_->setHeaderData(int(i), Qt::Horizontal, ToQString(headings[i]));
  report_ = new QTreeView;
  report_->setObjectName("Report");
  report_->setModel(model_);
  report_->setRootIsDecorated(false);
  report_->setUniformRowHeights(true);
  report_->setAllColumnsShowFocus(true);
  report_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  report_->setSelectionMode(QAbstractItemView::SingleSelection);
  report_->header()->setStretchLastSection(true);
  icons_ = new QListView;
  icons_->setObjectName("Icons");
  icons_->setModel(model_);
  // Sharing the report's selection model is why CurrentRow and SetCurrentRow only need to consult
  // the report view.
  icons_->setSelectionModel(report_->selectionModel());
  icons_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  icons_->setResizeMode(QListView::Adjust);
  addWidget(report_);
  addWidget(icons_);
  for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(report_), static_cast<QAbstractItemView*>(icons_)}) {
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint& pos) {
      if (OnContextMenu) OnContextMenu(view->viewport()->mapToGlobal(pos));
    });
    connect(view, &QAbstractItemView::activated, this, [this](const QModelIndex& index) {
      if (OnRowActivated) OnRowActivated(index.row());
    });
  }
  connect(report_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            // A cleared current index reaches the callback as -1.
            if (OnRowChanged) OnRowChanged(current.isValid() ? current.row() : -1);
          });
}

void TResListView::SetStyle(TListStyle style) {
  style_ = style;
  if (style == TListStyle::lsReport) {
    setCurrentWidget(report_);
    return;
  }
  bool large = style == TListStyle::lsLargeIcons;
  icons_->setViewMode(large ? QListView::IconMode : QListView::ListMode);
  // Only lsList fills columns top to bottom; the other icon styles fill rows left to right, and
  // wrapping starts a new line when the viewport is full.
  icons_->setFlow(style == TListStyle::lsList ? QListView::TopToBottom : QListView::LeftToRight);
  icons_->setWrapping(true);
  icons_->setIconSize(large ? QSize(32, 32) : QSize(16, 16));
  // An empty size drops the fixed grid, so small items take their natural size.
  icons_->setGridSize(large ? QSize(96, 64) : QSize());
  setCurrentWidget(icons_);
}

int TResListView::Count() const { return model_->rowCount(); }

void TResListView::SetRows(const std::vector<std::vector<std::string>>& rows) {
  // Rows replace the whole list. A row with fewer texts than columns gets empty cells, and texts
  // beyond the column count are ignored.
  model_->removeRows(0, model_->rowCount());
  for (const auto& row : rows) {
    QList<QStandardItem*> items;
    for (size_t c = 0; c < size_t(model_->columnCount()); ++c) {
      auto* item = new QStandardItem(c < row.size() ? ToQString(row[c]) : QString());
      // Every new row starts with icon_[0] on its first cell until SetRowIcon changes it.
      if (c == 0) item->setIcon(icon_[0]);
      items.append(item);
    }
    model_->appendRow(items);
  }
}

std::vector<std::string> TResListView::Row(int index) const {
  std::vector<std::string> row;
  // An index outside the model gives invalid model indexes, so every column reads as an empty
  // string.
  for (int c = 0; c < model_->columnCount(); ++c) row.push_back(FromQString(model_->index(index, c).data().toString()));
  return row;
}

void TResListView::SetRowIcon(int index, const QIcon& icon) {
  // model_->item returns null for a row that does not exist, so such an index is ignored.
  if (QStandardItem* item = model_->item(index, 0)) item->setIcon(icon);
}

std::string TResListView::Caption(int index) const { return FromQString(model_->index(index, 0).data().toString()); }

int TResListView::CurrentRow() const {
  QModelIndex current = report_->selectionModel()->currentIndex();
  return current.isValid() ? current.row() : -1;
}

void TResListView::SetCurrentRow(int index) {
  // Any index outside 0..Count()-1, such as -1, clears both the current row and the selection.
  if (index < 0 || index >= Count()) {
    report_->selectionModel()->clearCurrentIndex();
    report_->selectionModel()->clearSelection();
    return;
  }
  QModelIndex at = model_->index(index, 0);
  report_->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  // Both views scroll to the row, so the hidden view also shows it after a style change.
  report_->scrollTo(at);
  icons_->scrollTo(at);
}

}  // namespace vesper::resedit
