/*
 * Implements the grep window's two item models over a file result list and a hit list that both
 * hold only by reference, so those lists must outlive the models. In the tree, top-level rows map
 * through order_ to file indexes, and texts_ keeps their display texts sorted in parallel. A hit
 * row is never stored: its hit is the file's firstHit plus the row. The hit table keeps a
 * TVesFileLines open on the shown file and builds each cell from the hit's offset when Qt asks for
 * it.
 */
#include "wizards/grep/GrepResults.h"

#include <QApplication>
#include <QStyle>

#include <algorithm>
#include <climits>

#include "platform/StrUtils.h"
#include "ui/QtText.h"
#include "wizards/grep/core/FileLines.h"

namespace vesper::grep {
namespace {

// Hit nodes carry their file's row + 1 as internal id; file nodes 0.
constexpr quintptr kFileNode = 0;

// Qt row counts are int, so a file with more than INT_MAX hits shows INT_MAX rows.
int ClampRows(int64_t n) { return static_cast<int>(std::min<int64_t>(n, INT_MAX)); }

}  // namespace

TGrepResultModel::TGrepResultModel(const std::vector<TFileResult>& files, const THitList& hits, QObject* parent)
    : QAbstractItemModel(parent), files_(files), hits_(hits) {
  QStyle* style = QApplication::style();
  fileIcon_ = style->standardIcon(QStyle::SP_FileIcon);
  textIcon_ = style->standardIcon(QStyle::SP_ArrowRight);
  binaryIcon_ = style->standardIcon(QStyle::SP_DriveHDIcon);
}

// The node text is built with the fullPath_ in force at the time of the call; changing it later
// does not rebuild rows already added.
void TGrepResultModel::AddFile(size_t fileIndex) {
  std::string text = FileNodeText(files_[fileIndex].fileName, fullPath_);
  // lower_bound keeps texts_ sorted, and order_ gets an insert at the same row so the two stay
  // parallel. For example, texts ["a.pas", "c.pas"] and "b.pas" give row 1.
  auto at = std::lower_bound(texts_.begin(), texts_.end(), text);
  int row = static_cast<int>(at - texts_.begin());
  beginInsertRows({}, row, row);
  texts_.insert(at, std::move(text));
  order_.insert(order_.begin() + row, fileIndex);
  endInsertRows();
}

void TGrepResultModel::Clear() {
  beginResetModel();
  order_.clear();
  texts_.clear();
  endResetModel();
}

int64_t TGrepResultModel::FileIndexOf(const QModelIndex& index) const {
  if (!index.isValid()) return -1;
  // A hit node's internal id is its file's row plus 1, so a hit under file row 2 has id 3, and id
  // - 1 gives the row back.
  size_t row = index.internalId() == kFileNode ? size_t(index.row()) : size_t(index.internalId() - 1);
  return row < order_.size() ? static_cast<int64_t>(order_[row]) : -1;
}

int64_t TGrepResultModel::HitIndexOf(const QModelIndex& index) const {
  if (!index.isValid() || index.internalId() == kFileNode) return -1;
  int64_t file = FileIndexOf(index);
  // For example, a firstHit of 40 and hit row 5 give hit 45 in the hit list.
  return file < 0 ? -1 : files_[size_t(file)].firstHit + index.row();
}

QModelIndex TGrepResultModel::index(int row, int column, const QModelIndex& parent) const {
  if (row < 0 || column != 0) return {};
  if (!parent.isValid()) return size_t(row) < order_.size() ? createIndex(row, 0, kFileNode) : QModelIndex();
  // Only file nodes have children; a hit node gets no child index.
  if (parent.internalId() != kFileNode || row >= rowCount(parent)) return {};
  return createIndex(row, 0, quintptr(parent.row()) + 1);
}

QModelIndex TGrepResultModel::parent(const QModelIndex& child) const {
  if (!child.isValid() || child.internalId() == kFileNode) return {};
  return createIndex(static_cast<int>(child.internalId() - 1), 0, kFileNode);
}

int TGrepResultModel::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) return static_cast<int>(order_.size());
  if (parent.internalId() != kFileNode || size_t(parent.row()) >= order_.size()) return 0;
  return ClampRows(files_[order_[size_t(parent.row())]].hits);
}

int TGrepResultModel::columnCount(const QModelIndex&) const { return 1; }

bool TGrepResultModel::hasChildren(const QModelIndex& parent) const {
  return !parent.isValid() ? !order_.empty() : parent.internalId() == kFileNode;
}

QVariant TGrepResultModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  bool file = index.internalId() == kFileNode;
  if (role == Qt::DisplayRole) {
    if (file) return ToQString(texts_[size_t(index.row())]);
    return ToQString(hits_.Text(size_t(HitIndexOf(index))));
  }
  if (role == Qt::DecorationRole) {
    if (file) return fileIcon_;
    return hits_[size_t(HitIndexOf(index))].line ? textIcon_ : binaryIcon_;
  }
  return {};
}

THitTableModel::THitTableModel(const THitList& hits, QObject* parent) : QAbstractTableModel(parent), hits_(hits) {}
THitTableModel::~THitTableModel() = default;

void THitTableModel::SetHits(const std::string& textFile, int64_t first, int64_t count) {
  beginResetModel();
  lines_.reset();
  first_ = first;
  count_ = 0;
  // count_ is set only once the file opens, so on failure the table has no rows. endResetModel
  // still runs before the rethrow so that it pairs with beginResetModel.
  try {
    lines_ = std::make_unique<TVesFileLines>(textFile);
    count_ = count;
  } catch (...) {
    endResetModel();
    throw;
  }
  endResetModel();
}

void THitTableModel::Clear() {
  beginResetModel();
  lines_.reset();
  first_ = count_ = 0;
  endResetModel();
}

int64_t THitTableModel::FileSize() const { return lines_ ? lines_->FileSize() : 0; }

std::vector<std::string> THitTableModel::RowTexts(int row) const {
  const TGrepHit& hit = hits_[size_t(first_ + row)];
  // A text hit shows its line number, its offset and the trimmed line read at that offset.
  if (hit.line) return {std::to_string(hit.line), std::to_string(hit.offset), Trim(lines_->ReadLine(hit.offset))};
  // A binary hit shows offset - 1 and the hex line read there, minus its first 10 characters.
  return {"", std::to_string(hit.offset - 1), lines_->ReadHexLine(hit.offset - 1).substr(10)};
}

int THitTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ClampRows(count_); }
int THitTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 3; }

QVariant THitTableModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || !lines_) return {};
  try {
    // Every cell reads the file again; any std::exception becomes an empty cell.
    return ToQString(RowTexts(index.row())[size_t(index.column())]);
  } catch (const std::exception&) {
    return {};  // the file changed under the table
  }
}

QVariant THitTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
  static const char* const kTitles[] = {"Line", "Offset", "Text"};
  return section >= 0 && section < 3 ? QVariant(kTitles[section]) : QVariant();
}

}  // namespace vesper::grep
