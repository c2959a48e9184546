// The grep's two reports: the hits of a file (TCurGrep) and the text of a
// file (TTextRep), for print, preview and PDF through the report engine.
#pragma once

#include <memory>
#include <string>

namespace vesper {
class TFileViewer;
class TReport;
}  // namespace vesper

namespace vesper::grep {

class THitTableModel;

// The rows of the hit table: "Line Num." and "Text".
std::unique_ptr<TReport> HitsReport(const std::string& fileName, const std::string& expression,
                                    const THitTableModel& table);
// Every line of the file in the viewer, numbered from 1; the last line is
// printed whether or not it ends in a line end.
std::unique_ptr<TReport> TextReport(const std::string& fileName, TFileViewer& viewer);

}  // namespace vesper::grep
