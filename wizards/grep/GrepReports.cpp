#include "wizards/grep/GrepReports.h"

#include <algorithm>
#include <memory>

#include "platform/Files.h"
#include "ui/FileViewer.h"
#include "ui/ReportEngine.h"
#include "wizards/grep/GrepResults.h"

namespace vesper::grep {
namespace {

// Portrait Letter with half-inch margins; printed-at, page and the columns.
std::unique_ptr<TReport> NewReport(const std::string& fileName) {
  auto report = std::make_unique<TReport>();
  report->title = ExtractFileName(fileName);
  report->orientation = QPageLayout::Portrait;
  report->paper = QPageSize::Letter;
  report->margins = QMarginsF(12.7, 12.7, 12.7, 12.7);
  report->AddPrintedAt("Printed At");
  report->AddPageNumber("Page #");
  report->AddColumn("Line Num.", 10, true);
  report->AddColumn("Text");
  return report;
}

// Feeds rows [0, count) through `row` to the report's data events.
template <typename Row>
void FeedRows(TReport& report, int64_t count, Row row) {
  auto at = std::make_shared<int64_t>(0);
  auto current = [at, count, row](TReportData& data) {
    data.eof = *at >= count;
    if (!data.eof) data.values = row(*at);
  };
  report.onDataStart = [at, current](TReportData& data) {
    *at = 0;
    current(data);
  };
  report.onDataSkip = [at, current](TReportData& data) {
    ++*at;
    current(data);
  };
}

}  // namespace

std::unique_ptr<TReport> HitsReport(const std::string& fileName, const std::string& expression,
                                    const THitTableModel& table) {
  auto report = NewReport(fileName);
  report->AddField("File Name", fileName);
  report->AddField("Grep For", expression);
  FeedRows(*report, table.rowCount(), [&table](int64_t row) {
    std::vector<std::string> texts = table.RowTexts(static_cast<int>(row));
    return std::vector<std::string>{texts[0].empty() ? texts[1] : texts[0], texts[2]};
  });
  return report;
}

std::unique_ptr<TReport> TextReport(const std::string& fileName, TFileViewer& viewer) {
  auto report = NewReport(fileName);
  report->AddField("FileName", fileName);
  viewer.CountAllLines();
  int64_t lines = std::max<int64_t>(0, viewer.LineCount());
  // The viewer counts the empty line after a final line end; it is not part
  // of the text. A last line without a line end is.
  if (lines > 0 && !viewer.HexMode() && viewer.LineText(lines).empty()) --lines;
  FeedRows(*report, lines, [&viewer](int64_t row) {
    return std::vector<std::string>{std::to_string(row + 1), viewer.PrintableLine(row + 1)};
  });
  return report;
}

}  // namespace vesper::grep
