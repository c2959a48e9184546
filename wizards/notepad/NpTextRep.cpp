#include "wizards/notepad/NpTextRep.h"

#include "platform/Files.h"
#include "ui/TextFileEditor.h"

namespace vesper::notepad {

namespace {

constexpr int kMaxPrintedLine = 1024;

}  // namespace

TNpTextRep::TNpTextRep(const TTextFileEditor& editor, const std::string& caption) : editor_(editor) {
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

void TNpTextRep::Current(TReportData& data) const {
  data.eof = line_ > editor_.LineCount();
  if (!data.eof) data.values = {std::to_string(line_), editor_.PrintableLine(line_, kMaxPrintedLine)};
}

}  // namespace vesper::notepad
