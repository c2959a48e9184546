// The notepad's print-out of one editor's text: every line with its number,
// under a page header with the window's caption, the page number and the
// time of printing.
#pragma once

#include <string>

#include "ui/ReportEngine.h"

namespace vesper {
class TTextFileEditor;
}  // namespace vesper

namespace vesper::notepad {

class TNpTextRep {
 public:
  // `caption` is the window's caption; the job is titled with its file name.
  TNpTextRep(const TTextFileEditor& editor, const std::string& caption);
  TNpTextRep(const TNpTextRep&) = delete;
  TNpTextRep& operator=(const TNpTextRep&) = delete;
  const TReport& Report() const { return report_; }

 private:
  const TTextFileEditor& editor_;
  TReport report_;
};

}  // namespace vesper::notepad
