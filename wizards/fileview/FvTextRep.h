// The file viewer's print-out of one viewer: every line of its file as the
// viewer shows it, with its number, under a page header with the window's
// caption, the page number and the time of printing.
#pragma once

#include <cstdint>
#include <string>

#include "ui/ReportEngine.h"

namespace vesper {
class TFileViewer;
}  // namespace vesper

namespace vesper::fileview {

class TFvTextRep {
 public:
  // Reads a viewer whose line count is not known yet to the end first.
  // `caption` is the window's caption; the job is titled with its file name.
  TFvTextRep(TFileViewer& viewer, const std::string& caption);
  TFvTextRep(const TFvTextRep&) = delete;
  TFvTextRep& operator=(const TFvTextRep&) = delete;
  const TReport& Report() const { return report_; }
  // The rows printed: the file's lines (the empty line that the viewer shows
  // after a final line end is not one of them).
  int64_t Rows() const { return rows_; }

 private:
  TFileViewer& viewer_;
  TReport report_;
  int64_t rows_ = 0;
};

}  // namespace vesper::fileview
