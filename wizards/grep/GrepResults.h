// The item models behind the grep window's result tree and hit table. The
// tree has one row per file with hits, kept sorted by its text, and one
// child per hit that exists only as an index into the hit list, so a search
// with a million hits costs one row per file until a file is opened. The
// table reads each hit's text from the file when the row is shown.
#pragma once

#include <QAbstractItemModel>
#include <QIcon>

#include <memory>
#include <string>
#include <vector>

#include "wizards/grep/core/GrepSearch.h"

namespace vesper::grep {

class TVesFileLines;

class TGrepResultModel : public QAbstractItemModel {
 public:
  TGrepResultModel(const std::vector<TFileResult>& files, const THitList& hits, QObject* parent = nullptr);

  // Adds the file `fileIndex` of the results in the order of the node texts
  // (ordinal, found by binary search).
  void AddFile(size_t fileIndex);
  void Clear();
  void SetFullPath(bool fullPath) { fullPath_ = fullPath; }

  // The file of a file or hit node; -1 for none.
  int64_t FileIndexOf(const QModelIndex& index) const;
  // The hit of a hit node in the hit list; -1 for a file node.
  int64_t HitIndexOf(const QModelIndex& index) const;
  QModelIndex FileNode(int row) const { return index(row, 0); }
  int FileCount() const { return static_cast<int>(order_.size()); }

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  bool hasChildren(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  const std::vector<TFileResult>& files_;
  const THitList& hits_;
  std::vector<size_t> order_;       // file indexes by row
  std::vector<std::string> texts_;  // node texts by row
  bool fullPath_ = false;
  QIcon fileIcon_, textIcon_, binaryIcon_;
};

// The hit table: "Line", "Offset", "Text" for the hits of one file.
class THitTableModel : public QAbstractTableModel {
 public:
  explicit THitTableModel(const THitList& hits, QObject* parent = nullptr);
  ~THitTableModel() override;

  // Shows the hits [first, first + count) read from `textFile` (the file,
  // or the text form of a form file); raises EFOpenError.
  void SetHits(const std::string& textFile, int64_t first, int64_t count);
  void Clear();
  int64_t HitIndexOfRow(int row) const { return first_ + row; }
  int64_t FileSize() const;
  // The three texts of a row as shown.
  std::vector<std::string> RowTexts(int row) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  const THitList& hits_;
  std::unique_ptr<TVesFileLines> lines_;
  int64_t first_ = 0, count_ = 0;
};

}  // namespace vesper::grep
