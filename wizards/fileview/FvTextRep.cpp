#include "wizards/fileview/FvTextRep.h"

#include <algorithm>

#include "platform/Files.h"
#include "ui/FileViewer.h"

namespace vesper::fileview {

namespace {

constexpr int kMaxPrintedLine = 1024;

}  // namespace

TFvTextRep::TFvTextRep(TFileViewer& viewer, const std::string& caption) : viewer_(viewer) {
  if (!viewer_.LineCountKnown()) viewer_.CountAllLines();
  rows_ = std::max<int64_t>(0, viewer_.LineCount());
  if (rows_ > 0 && !viewer_.HexMode() && viewer_.LineText(rows_).empty()) --rows_;
  report_.title = ExtractFileName(caption);
  report_.AddField("FileName", caption);
  report_.AddPageNumber("Page #");
  report_.AddPrintedAt("Printed at");
  report_.AddColumn("Line Num.", 9, true);
  report_.AddColumn("Text");
  report_.onDataStart = [this](TReportData& data) {
    line_ = 1;
    Current(data);
  };
  report_.onDataSkip = [this](TReportData& data) {
    ++line_;
    Current(data);
  };
}

void TFvTextRep::Current(TReportData& data) const {
  data.eof = line_ > rows_;
  if (!data.eof) data.values = {std::to_string(line_), viewer_.PrintableLine(line_, kMaxPrintedLine)};
}

}  // namespace vesper::fileview
