/*
 * Tests the report engine by printing to PDF and reading the text back with pdftotext, either as
 * laid-out text or as word boxes with coordinates. The tests check header fields, column headings
 * and rows on every page, header elision, copies, empty data, printers chosen through
 * VESPER_PRINTER, preview sizing and rendering, and print dialog acceptance and cancel. Dialogs
 * are scripted through TScriptedDialogs. LineReport builds the common report, whose data callbacks
 * move a cursor owned by the test.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>

#include <QGuiApplication>
#include <QScreen>

#include <cmath>
#include <cstdlib>
#include <regex>

#include "platform/Files.h"
#include "ui/ScriptedDialogs.h"
#include "tests/support/TestSupport.h"
#include "ui/ReportEngine.h"
#include "ui/tests/UiTest.h"

using namespace vesper;

namespace {

class ReportEngineTest : public test::UiTest {};

// Runs pdftotext with -layout to standard output. A non-zero exit fails the test and shows stderr.
std::string PdfText(const std::string& pdf) {
  test::RunResult r = test::Run({"/usr/bin/pdftotext", "-layout", pdf, "-"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return r.out;
}

// A report of `rows` lines "row N" fed through the data callbacks.
TReport LineReport(int rows, int* cursor) {
  TReport report;
  report.title = "lines.txt";
  report.AddField("FileName", "Text Edit - /tmp/lines.txt").AddPageNumber().AddPrintedAt();
  report.AddColumn("Line Num.", 9, true).AddColumn("Text");
  report.onDataStart = [=](TReportData& d) {
    *cursor = 1;
    d.eof = rows < 1;
    d.values = {"1", "row 1"};
  };
  report.onDataSkip = [=](TReportData& d) {
    ++*cursor;
    d.eof = *cursor > rows;
    d.values = {std::to_string(*cursor), "row " + std::to_string(*cursor)};
  };
  return report;
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  // Each search resumes one past the previous hit, so overlapping occurrences are counted too.
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

}  // namespace

TEST_F(ReportEngineTest, PdfHoldsHeaderFieldsHeadingsAndRowsInOrder) {
  int cursor = 0;
  TReport report = LineReport(150, &cursor);
  const std::string pdf = test::MakeTempSubdir("report") + "/out.pdf";
  const int pages = report.PrintToPdf(pdf);
  EXPECT_GE(pages, 2);
  const std::string text = PdfText(pdf);
  // Header fields and column headings repeat on every page, so each appears once per page.
  EXPECT_EQ(Count(text, "FileName: Text Edit - /tmp/lines.txt"), static_cast<size_t>(pages));
  EXPECT_EQ(Count(text, "Printed at: "), static_cast<size_t>(pages));
  EXPECT_EQ(Count(text, "Line Num."), static_cast<size_t>(pages));
  EXPECT_NE(text.find("Page #: 1"), std::string::npos);
  EXPECT_NE(text.find("Page #: " + std::to_string(pages)), std::string::npos);
  // Each search starts at the previous hit, so the rows must appear in ascending order. The
  // trailing "\n" keeps "row 1" from matching "row 10".
  size_t at = 0;
  for (int i = 1; i <= 150; ++i) {
    size_t next = text.find("row " + std::to_string(i) + "\n", at);
    ASSERT_NE(next, std::string::npos) << "row " << i;
    at = next;
  }
  // Exactly 150 hits mean that no row was printed twice.
  EXPECT_EQ(Count(text, "row "), 150u);
}

// Word boxes of the first page: text and left and right edges in points.
struct TWordBox {
  std::string text;
  double xMin, xMax, yMin;
};

std::vector<TWordBox> FirstPageWords(const std::string& pdf) {
  test::RunResult r = test::Run({"/usr/bin/pdftotext", "-bbox", "-f", "1", "-l", "1", pdf, "-"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::vector<TWordBox> words;
  // Matches pdftotext -bbox word elements. The groups are xMin, yMin, xMax and the text, while
  // yMax is matched but not kept.
  std::regex word(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="[0-9.]+">([^<]*)</word>)re");
  for (std::sregex_iterator i(r.out.begin(), r.out.end(), word), end; i != end; ++i)
    words.push_back({(*i)[4], std::stod((*i)[1]), std::stod((*i)[3]), std::stod((*i)[2])});
  return words;
}

TEST_F(ReportEngineTest, LongHeaderValuesAreElidedBeforeTheirNeighbour) {
  const std::string longName = "/home/user/" + std::string(180, 'n') + "/Project1.exe";
  ASSERT_GE(longName.size(), 200u);
  TReport report;
  report.title = "Project1.exe";
  report.AddField("File Name", longName).AddPageNumber().AddField("Dependency Type", "Packages").AddPrintedAt("Dated");
  report.AddColumn("Dependency Type");
  const std::string pdf = test::MakeTempSubdir("elide") + "/out.pdf";
  report.PrintToPdf(pdf);
  std::vector<TWordBox> words = FirstPageWords(pdf);
  auto find = [&](const std::string& text) -> const TWordBox* {
    for (const TWordBox& w : words)
      if (w.text == text) return &w;
    return nullptr;
  };
  const TWordBox* page = find("Page");
  const TWordBox* name = find("Name:");
  ASSERT_NE(page, nullptr);
  ASSERT_NE(name, nullptr);
  ASSERT_NE(find("Dated:"), nullptr);
  // The file name's words on the label's line end before "Page #:" begins,
  // and its end (the file's own name) is still shown.
  bool tail = false;
  for (const TWordBox& w : words) {
    // Takes only words on the file name's line (yMin within 1 point) that lie between the "Name:"
    // label and "Page".
    if (std::abs(w.yMin - name->yMin) > 1 || w.xMin < name->xMax || w.xMin >= page->xMin) continue;
    EXPECT_LT(w.xMax, page->xMin) << w.text;
    tail = tail || w.text.find("Project1.exe") != std::string::npos;
  }
  EXPECT_TRUE(tail);
  // The 180-letter folder name never appears whole, so its middle was cut.
  EXPECT_EQ(PdfText(pdf).find(std::string(180, 'n')), std::string::npos);
}

TEST_F(ReportEngineTest, PreviewFitsTheScreen) {
  int cursor = 0;
  TReport report = LineReport(1, &cursor);
  auto preview = report.CreatePreview();
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  ASSERT_LT(screen.height(), 900);  // the offscreen screen is 800 by 600
  EXPECT_LE(preview->height(), screen.height());
  EXPECT_LE(preview->width(), screen.width());
  // The preview is also kept at least half the available height.
  EXPECT_GE(preview->height(), screen.height() / 2);
}

TEST_F(ReportEngineTest, CopiesRepeatTheReportInOneJob) {
  int cursor = 0;
  TReport report = LineReport(3, &cursor);
  const std::string pdf = test::MakeTempSubdir("copies") + "/out.pdf";
  // The returned count is the pages of one copy. The file holds all three copies, and each one
  // restarts at page 1.
  EXPECT_EQ(report.PrintToPdf(pdf, 3), 1);
  const std::string text = PdfText(pdf);
  EXPECT_EQ(Count(text, "row 3"), 3u);
  EXPECT_EQ(Count(text, "Page #: 1"), 3u);
}

TEST_F(ReportEngineTest, EmptyDataPrintsTheHeaderPage) {
  int cursor = 0;
  TReport report = LineReport(0, &cursor);
  const std::string pdf = test::MakeTempSubdir("empty") + "/out.pdf";
  // With no rows, one page is still printed with its headings, "Text" among them.
  EXPECT_EQ(report.PrintToPdf(pdf), 1);
  const std::string text = PdfText(pdf);
  EXPECT_NE(text.find("Text"), std::string::npos);
  EXPECT_EQ(Count(text, "row"), 0u);
}

TEST_F(ReportEngineTest, PdfPrinterFromTheEnvironment) {
  const std::string pdf = test::MakeTempSubdir("env") + "/env.pdf";
  // The "pdf:" prefix followed by a path sends Print() to a PDF file. The variable is unset before
  // the check so that later tests are unaffected.
  setenv("VESPER_PRINTER", ("pdf:" + pdf).c_str(), 1);
  EXPECT_TRUE(PrinterExists());
  int cursor = 0;
  TReport report = LineReport(2, &cursor);
  report.Print();
  unsetenv("VESPER_PRINTER");
  EXPECT_NE(PdfText(pdf).find("row 2"), std::string::npos);
}

TEST_F(ReportEngineTest, UnwritablePdfRaises) {
  int cursor = 0;
  TReport report = LineReport(1, &cursor);
  EXPECT_ANY_THROW(report.PrintToPdf("/nonexistent-folder/x.pdf"));
}

TEST_F(ReportEngineTest, PreviewRendersPages) {
  int cursor = 0;
  TReport report = LineReport(5, &cursor);
  auto preview = report.CreatePreview();
  auto* pages = preview->findChild<QPrintPreviewWidget*>("Pages");
  ASSERT_NE(pages, nullptr);
  // open() shows the preview without blocking, and processing events lets the pages lay out. Five
  // rows fit on one page.
  preview->open();
  QApplication::processEvents();
  pages->updatePreview();
  EXPECT_EQ(pages->pageCount(), 1);
  EXPECT_EQ(cursor, 6);  // the data were walked to the end
  TScriptedDialogs dialogs;
  // Scripts the next modal dialog: it checks the dialog's name and closes it with mrCancel, so
  // Preview() returns.
  dialogs.ExpectModal([](QWidget& w) {
    EXPECT_EQ(w.objectName(), "PrintPreview");
    return mrCancel;
  });
  report.Preview();
  preview->close();
}

TEST_F(ReportEngineTest, PrintDialogCopiesAndCancel) {
  const std::string pdf = test::MakeTempSubdir("dialog") + "/dialog.pdf";
  setenv("VESPER_PRINTER", ("pdf:" + pdf).c_str(), 1);
  int cursor = 0;
  TReport report = LineReport(2, &cursor);
  TScriptedDialogs dialogs;
  // A cancelled print dialog makes PrintWithDialog return false and writes no file.
  dialogs.ExpectPrint(std::nullopt);
  EXPECT_FALSE(report.PrintWithDialog());
  EXPECT_FALSE(FileExists(pdf));
  // The second dialog is accepted with two copies, so "row 2" appears twice. PendingCount 0
  // confirms that both scripted dialogs were used.
  dialogs.ExpectPrint(std::string(), 2);
  EXPECT_TRUE(report.PrintWithDialog());
  unsetenv("VESPER_PRINTER");
  EXPECT_EQ(Count(PdfText(pdf), "row 2"), 2u);
  EXPECT_EQ(dialogs.PendingCount(), 0u);
}
