/*
 * Builds the print-out of one viewer. The constructor fixes the row count, then gives the report
 * engine two callbacks: one for that count and one that fetches each line through PrintableLine.
 */
#include "wizards/fileview/FvTextRep.h"

#include <algorithm>

#include "ui/FileViewer.h"

namespace vesper::fileview {

namespace {

constexpr int kMaxPrintedLine = 1024;

}  // namespace

TFvTextRep::TFvTextRep(TFileViewer& viewer, const std::string& caption) : viewer_(viewer) {
  if (!viewer_.LineCountKnown()) viewer_.CountAllLines();
  rows_ = std::max<int64_t>(0, viewer_.LineCount());
  // In text mode a final empty line is dropped; for example, a file ending in a line end counts
  // one line fewer.
  if (rows_ > 0 && !viewer_.HexMode() && viewer_.LineText(rows_).empty()) --rows_;
  SetUpLineListing(report_, caption, [this] { return rows_; },
                   [this](int64_t line) { return viewer_.PrintableLine(line, kMaxPrintedLine); });
}

}  // namespace vesper::fileview
