/*
 * Sets up the report as a line listing whose line count and line texts come from the editor each
 * time they are asked for; each line is asked with kMaxPrintedLine as its limit.
 */
#include "wizards/notepad/NpTextRep.h"

#include "ui/TextFileEditor.h"

namespace vesper::notepad {

namespace {

constexpr int kMaxPrintedLine = 1024;

}  // namespace

TNpTextRep::TNpTextRep(const TTextFileEditor& editor, const std::string& caption) : editor_(editor) {
  SetUpLineListing(report_, caption, [this] { return int64_t(editor_.LineCount()); },
                   [this](int64_t line) { return editor_.PrintableLine(int(line), kMaxPrintedLine); });
}

}  // namespace vesper::notepad
