/*
 * Lays out and draws a columnar report with QPainter on a QPrinter, whether that is a real
 * printer, a PDF file or a preview widget's printer. Callers fill a TReport with header fields and
 * columns, and rows come from SetRecords or from their own onDataStart and onDataSkip callbacks.
 * Render sizes the fonts and columns for the device, draws the header on each page and pulls rows
 * until eof, starting a new page whenever a row would cross the bottom. The print and preview
 * paths all end in Render. CreatePrinter opens the printer named by a process-wide choice, which
 * PrinterSetup sets, unless the VESPER_PRINTER variable redirects printing to a PDF file.
 */
#include "ui/ReportEngine.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QPrintPreviewWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <cstdlib>

#include "platform/DateTime.h"
#include "platform/Exception.h"
#include "platform/Files.h"
#include "ui/Dialogs.h"
#include "ui/QtText.h"

namespace vesper {

namespace {

// This prefix on VESPER_PRINTER sends printing to a PDF file; PdfPrinterPath strips its four
// characters.
constexpr const char* kPdfPrefix = "pdf:";

std::string PdfPrinterPath() {
  const char* env = std::getenv("VESPER_PRINTER");
  std::string value = env ? env : "";
  // Calling rfind at position 0 only tests whether the value begins with the prefix; an unset or
  // different value gives "", meaning no PDF redirection. For example, "pdf:out.pdf" gives
  // "out.pdf".
  if (value.rfind(kPdfPrefix, 0) != 0) return "";
  return value.substr(4);
}

// 800 by 900 pixels, or less to stay inside the screen's free area.
QSize PreviewSize(QWidget* owner) {
  QSize size(800, 900);
  // Uses the primary screen when there is no owner or the owner has no screen; with no screen at
  // all, the full 800 by 900 is kept.
  QScreen* screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
  if (!screen) return size;
  // A free area of 1920 by 1040 gives room of 1728 by 936, so 800 by 900 stays. A free area of
  // 1280 by 720 gives 1152 by 648, so the height drops to 648.
  const QSize room = screen->availableGeometry().size() * 0.9;
  return size.boundedTo(room);
}

// A function-local static holds the printer name chosen in the set-up dialog for the rest of the
// process; empty means the system default.
std::string& ChosenPrinter() {
  static std::string name;
  return name;
}

}  // namespace

// Positions on the page in device pixels.
struct TReport::TLayout {
  // It starts at (0,0) because SetUp turns full-page mode off, and in that mode the painter's
  // origin is the corner of the printable area.
  QRectF page;       // the printable area inside the margins
  QFont detailFont;
  QFont boldFont;
  QFont headingFont;
  // Set to 1.15 detail-font heights by Render; charWidth is the average character width, which is
  // the unit for column widths and the gap between columns.
  double lineHeight = 0;
  double charWidth = 0;
  std::vector<std::pair<double, double>> columns;  // x and width of each column
  double bodyTop = 0;                               // below headings
};

// The default detail font is 9-point fixed pitch; the style hint lets Qt pick a typewriter face
// when no family called "Monospace" exists.
TReport::TReport() { font = QFont("Monospace", 9); font.setStyleHint(QFont::TypeWriter); }

TReport& TReport::AddField(std::string label, std::string value) {
  // Each Add method returns the report so calls can be chained; fields are drawn in the order they
  // were added.
  fields.push_back({std::move(label), std::move(value), TReportFieldKind::Text});
  return *this;
}

TReport& TReport::AddPageNumber(std::string label) {
  fields.push_back({std::move(label), "", TReportFieldKind::PageNumber});
  return *this;
}

TReport& TReport::AddPrintedAt(std::string label) {
  fields.push_back({std::move(label), "", TReportFieldKind::PrintedAt});
  return *this;
}

TReport& TReport::AddColumn(std::string headingText, int width, bool alignRight) {
  columns.push_back({std::move(headingText), width, alignRight});
  return *this;
}

void TReport::SetRecords(std::function<int64_t()> count, std::function<std::vector<std::string>(int64_t)> record) {
  // Both callbacks share the record number through a shared_ptr, so it outlives SetRecords and
  // every copy of the callbacks steps the same counter.
  auto current = std::make_shared<int64_t>(1);
  auto fill = [current, count = std::move(count), record = std::move(record)](TReportData& data) {
    // count() is asked again at each step, so a change in the count during printing moves the end.
    // With count() at 3, records 1, 2 and 3 are read and the fourth step sets eof.
    data.eof = *current > count();
    if (!data.eof) data.values = record(*current);
  };
  onDataStart = [current, fill](TReportData& data) {
    *current = 1;
    fill(data);
  };
  onDataSkip = [current, fill](TReportData& data) {
    ++*current;
    fill(data);
  };
}

void SetUpLineListing(TReport& report, const std::string& caption, std::function<int64_t()> count,
                      std::function<std::string(int64_t)> line) {
  // The job title is only the file-name part of the caption, while the FileName field shows the
  // whole caption.
  report.title = ExtractFileName(caption);
  report.AddField("FileName", caption);
  report.AddPageNumber("Page #");
  report.AddPrintedAt("Printed at");
  // Line numbers get 9 average characters, aligned right; the Text column has width 0, so it takes
  // the rest of the line.
  report.AddColumn("Line Num.", 9, true);
  report.AddColumn("Text");
  report.SetRecords(std::move(count), [line = std::move(line)](int64_t n) -> std::vector<std::string> {
    return {std::to_string(n), line(n)};
  });
}

void TReport::SetUp(QPrinter& printer) const {
  QPageLayout layout(QPageSize(paper), orientation, margins, QPageLayout::Millimeter);
  printer.setPageLayout(layout);
  printer.setDocName(ToQString(title));
  printer.setFullPage(false);
}

std::string TReport::FieldValue(const TReportField& field, int page) const {
  switch (field.kind) {
    case TReportFieldKind::PageNumber: return std::to_string(page);
    // The clock is read on each call, so the time shown can differ from page to page.
    case TReportFieldKind::PrintedAt: return FormatDateTime(dateFormat, Now());
    case TReportFieldKind::Text: break;
  }
  return field.value;
}

// Header: the heading, then the fields two to a row (left half, right half),
// a rule, the column headings in bold and a second rule.
void TReport::DrawPageHeader(QPainter& painter, const TLayout& layout, int page) const {
  // y follows the drawing position down from the top of the printable area.
  double y = layout.page.top();
  const double half = layout.page.width() / 2;
  if (!heading.empty()) {
    painter.setFont(layout.headingFont);
    QFontMetricsF fm(layout.headingFont, painter.device());
    painter.drawText(QRectF(layout.page.left(), y, layout.page.width(), fm.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, ToQString(heading));
    // The heading advances by 1.4 of its own font height, which leaves space beneath it.
    y += fm.height() * 1.4;
  }
  const QFontMetricsF labelMetrics(layout.boldFont, painter.device());
  const QFontMetricsF valueMetrics(layout.detailFont, painter.device());
  auto label = [&](size_t i) { return ToQString(fields[i].label) + QStringLiteral(": "); };
  auto value = [&](size_t i) { return ToQString(FieldValue(fields[i], page)); };
  // need(i) is the width that field i takes with its bold label and its plain value side by side.
  auto need = [&](size_t i) {
    return labelMetrics.horizontalAdvance(label(i)) + valueMetrics.horizontalAdvance(value(i));
  };
  // Draws a field inside `cell`: a label or value too long for it is elided,
  // never drawn into its neighbour.
  auto draw = [&](size_t i, const QRectF& cell) {
    painter.setFont(layout.boldFont);
    const QString shownLabel = labelMetrics.elidedText(label(i), Qt::ElideRight, cell.width());
    painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownLabel);
    // The value begins where the label, which may be elided, ends, and it gets only the width that
    // remains, never less than zero.
    const double labelWidth = labelMetrics.horizontalAdvance(shownLabel);
    painter.setFont(layout.detailFont);
    const QString shownValue =
        valueMetrics.elidedText(value(i), Qt::ElideMiddle, std::max(0.0, cell.width() - labelWidth));
    painter.drawText(cell.adjusted(labelWidth, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     shownValue);
  };
  // Two fields a row, the second from the middle; a long first field moves
  // the second to the right as far as the second still fits, and a field
  // alone on the last row has the whole width.
  const double left = layout.page.left(), width = layout.page.width(), gap = layout.charWidth;
  for (size_t i = 0; i < fields.size(); i += 2) {
    if (i + 1 == fields.size()) {
      draw(i, QRectF(left, y, width, layout.lineHeight));
    } else {
      // With width 1000, half 500 and gap 10: need(i) of 300 puts the second field at 500. need(i)
      // of 700 with need(i+1) of 200 gives min(710, 800) = 710. With need(i+1) of 400 it gives
      // max(500, min(710, 600)) = 600.
      const double second = std::max(half, std::min(need(i) + gap, width - need(i + 1)));
      // The first cell ends one gap short of where the second field starts.
      draw(i, QRectF(left, y, second - gap, layout.lineHeight));
      draw(i + 1, QRectF(left + second, y, width - second, layout.lineHeight));
    }
    y += layout.lineHeight;
  }
  // Half a line of space follows the header block, and only when there was a header block.
  if (!fields.empty() || !heading.empty()) y += layout.lineHeight / 2;
  if (columns.empty()) return;
  painter.drawLine(QPointF(layout.page.left(), y), QPointF(layout.page.right(), y));
  painter.setFont(layout.boldFont);
  for (size_t c = 0; c < columns.size(); ++c) {
    // Column headings use the same x positions and widths as the detail cells, so headings and
    // values line up.
    QRectF cell(layout.columns[c].first, y, layout.columns[c].second, layout.lineHeight);
    painter.drawText(cell, (columns[c].alignRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                     ToQString(columns[c].heading));
  }
  y += layout.lineHeight;
  painter.drawLine(QPointF(layout.page.left(), y), QPointF(layout.page.right(), y));
  // Leaves the detail font set for the rows that Render draws next.
  painter.setFont(layout.detailFont);
}

int TReport::Render(QPrinter& printer, QPainter& painter, int copies) const {
  TLayout layout;
  // Taking pageRect in device pixels puts every later measurement in the printer's own pixels.
  layout.page = QRectF(QPointF(0, 0), printer.pageRect(QPrinter::DevicePixel).size());
  // Binding the font to the printer makes its metrics follow the printer's resolution rather than
  // the screen's.
  layout.detailFont = QFont(font, &printer);
  layout.boldFont = layout.detailFont;
  layout.boldFont.setBold(true);
  layout.headingFont = layout.boldFont;
  layout.headingFont.setPointSizeF(font.pointSizeF() * 1.4);
  QFontMetricsF fm(layout.detailFont, &printer);
  layout.lineHeight = fm.height() * 1.15;
  layout.charWidth = fm.averageCharWidth();
  const double gap = layout.charWidth;
  double x = layout.page.left();
  for (const TReportColumn& c : columns) {
    // With charWidth 50, a 9-character column is 450 pixels wide; a width of 0 reaches to the
    // right edge.
    double w = c.width > 0 ? c.width * layout.charWidth : layout.page.right() - x;
    // The clamp keeps every column inside the right edge; a column that starts past the edge gets
    // width 0.
    w = std::max(0.0, std::min(w, layout.page.right() - x));
    layout.columns.push_back({x, w});
    x += w + gap;
  }
  // The header height is found by drawing it once off the page's content.
  double headerBottom = layout.page.top();
  headerBottom += heading.empty() ? 0 : QFontMetricsF(layout.headingFont, &printer).height() * 1.4;
  // Each pair of fields takes one line, rounded up, so 3 fields take 2 lines; the column headings
  // add one line plus a quarter.
  headerBottom += ((fields.size() + 1) / 2) * layout.lineHeight;
  if (!fields.empty() || !heading.empty()) headerBottom += layout.lineHeight / 2;
  if (!columns.empty()) headerBottom += layout.lineHeight + layout.lineHeight / 4;
  layout.bodyTop = headerBottom;
  const double bottom = layout.page.bottom();

  int pages = 0;
  // At least one copy is printed even when copies is 0 or negative; each copy after the first
  // starts a new page and counts from page 1 again.
  for (int copy = 0; copy < std::max(1, copies); ++copy) {
    if (copy > 0) printer.newPage();
    int page = 1;
    DrawPageHeader(painter, layout, page);
    double y = layout.bodyTop;
    // The picture appears only on the first page of each copy, below the header.
    if (!picture.isNull()) {
      QSizeF room(layout.page.width(), bottom - y);
      QSizeF size = QSizeF(picture.size()).scaled(room, Qt::KeepAspectRatio);
      // Scaling keeps the aspect ratio but is capped at four times the pixel size. A 100 by 50
      // image in a room of 4000 by 5000 would scale to 4000 by 2000, and the cap makes it 400 by
      // 200.
      if (size.width() > picture.width() * 4) size = QSizeF(picture.size()) * 4;
      painter.drawImage(QRectF(QPointF(layout.page.left(), y), size), picture);
      y += size.height();
    }
    TReportData data;
    // Without a start callback there are no rows, so only the header and picture print.
    if (onDataStart) onDataStart(data); else data.eof = true;
    while (!data.eof) {
      // A new page is not started while y is still at the body top, so a body too short for one
      // row still gets one row per page instead of looping without end.
      if (y + layout.lineHeight > bottom && y > layout.bodyTop) {
        printer.newPage();
        ++page;
        DrawPageHeader(painter, layout, page);
        y = layout.bodyTop;
      }
      // Columns beyond the record's values stay blank, and values beyond the columns are ignored.
      for (size_t c = 0; c < columns.size() && c < data.values.size(); ++c) {
        QRectF cell(layout.columns[c].first, y, layout.columns[c].second, layout.lineHeight);
        painter.drawText(cell, (columns[c].alignRight ? Qt::AlignRight : Qt::AlignLeft) |
                                   Qt::AlignVCenter | Qt::TextSingleLine,
                         ToQString(data.values[c]));
      }
      y += layout.lineHeight;
      // Without a skip callback only the first record is drawn.
      if (!onDataSkip) break;
      onDataSkip(data);
    }
    // Every copy has the same number of pages, so the last copy's count is the one returned.
    pages = page;
  }
  return pages;
}

int TReport::PrintTo(QPrinter& printer, int copies) const {
  SetUp(printer);
  QPainter painter;
  // The error names the output file when printing to a file, and otherwise the printer.
  if (!painter.begin(&printer))
    throw Exception("Cannot print to " + FileNameFromQString(printer.outputFileName().isEmpty()
                                                                 ? printer.printerName()
                                                                 : printer.outputFileName()));
  const int pages = Render(printer, painter, copies);
  painter.end();
  return pages;
}

int TReport::PrintToPdf(const std::string& path, int copies) const {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  // The path is converted as a file name (UTF-8), not through the ANSI code page.
  printer.setOutputFileName(FileNameToQString(path));
  return PrintTo(printer, copies);
}

int TReport::Print(int copies) const {
  std::unique_ptr<QPrinter> printer = CreatePrinter();
  return PrintTo(*printer, copies);
}

std::unique_ptr<QDialog> TReport::CreatePreview(QWidget* owner) const {
  auto dialog = std::make_unique<QDialog>(owner);
  dialog->setObjectName("PrintPreview");
  dialog->setWindowTitle(ToQString("Print Preview - " + title));
  // The printer is created with new because the preview widget keeps a pointer to it; the
  // destroyed connection below deletes it along with the dialog.
  auto* printer = new QPrinter(QPrinter::HighResolution);
  SetUp(*printer);
  auto* pages = new QPrintPreviewWidget(printer, dialog.get());
  pages->setObjectName("Pages");
  QObject::connect(dialog.get(), &QObject::destroyed, [printer] { delete printer; });
  QObject::connect(pages, &QPrintPreviewWidget::paintRequested, dialog.get(),
                   [this](QPrinter* target) {
                     QPainter painter(target);
                     Render(*target, painter, 1);
                   });
  auto* bar = new QToolBar(dialog.get());
  bar->addAction("Fit &width", pages, &QPrintPreviewWidget::fitToWidth);
  bar->addAction("&Whole page", pages, &QPrintPreviewWidget::fitInView);
  bar->addAction("Zoom &in", pages, [pages] { pages->zoomIn(); });
  bar->addAction("Zoom &out", pages, [pages] { pages->zoomOut(); });
  bar->addSeparator();
  bar->addAction("&Previous page", pages, [pages] { pages->setCurrentPage(pages->currentPage() - 1); });
  bar->addAction("&Next page", pages, [pages] { pages->setCurrentPage(pages->currentPage() + 1); });
  bar->addSeparator();
  QDialog* window = dialog.get();
  // The preview closes with accept only when the print dialog was confirmed and printing went
  // ahead.
  bar->addAction("&Print...", window, [this, window] {
    if (PrintWithDialog(window)) window->accept();
  });
  bar->addAction("&Close", window, &QDialog::reject);
  auto* layout = new QVBoxLayout(dialog.get());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(bar);
  layout->addWidget(pages, 1);
  dialog->resize(PreviewSize(owner));
  return dialog;
}

bool TReport::PrintWithDialog(QWidget* owner) const {
  std::unique_ptr<QPrinter> printer = CreatePrinter();
  TPrintRequest request;
  request.printer = printer.get();
  request.printerName = ChosenPrinter();
  request.owner = owner;
  if (!Dialogs().PrintDialog(request)) return false;
  // A requested count below 1 still prints once.
  const int copies = std::max(1, request.copies);
  printer->setCopyCount(1);  // the copies are rendered, not multiplied by the driver
  PrintTo(*printer, copies);
  return true;
}

void TReport::Preview(QWidget* owner) const {
  std::unique_ptr<QDialog> preview = CreatePreview(owner);
  Dialogs().ShowModal(*preview);
}

bool PrinterSetup(QWidget* owner) {
  std::unique_ptr<QPrinter> printer = CreatePrinter();
  TPrintRequest request;
  request.printer = printer.get();
  request.printerName = ChosenPrinter();
  request.owner = owner;
  if (!Dialogs().PrinterSetupDialog(request)) return false;
  // The choice is remembered only when VESPER_PRINTER is not sending printing to a PDF file.
  if (PdfPrinterPath().empty()) ChosenPrinter() = request.printerName;
  return true;
}

const std::string& ChosenPrinterName() { return ChosenPrinter(); }

bool PrinterExists() {
  // PDF redirection counts as a printer even when the system lists none.
  if (!PdfPrinterPath().empty()) return true;
  return !QPrinterInfo::availablePrinterNames().isEmpty();
}

std::unique_ptr<QPrinter> CreatePrinter(const std::string& chosen) {
  // An explicit name takes priority over the chosen printer; when both are empty, Qt's default
  // printer is used.
  const std::string& name = chosen.empty() ? ChosenPrinter() : chosen;
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  const std::string pdf = PdfPrinterPath();
  // The PDF path from VESPER_PRINTER overrides any printer name, explicit or chosen.
  if (!pdf.empty()) {
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(FileNameToQString(pdf));
  } else if (!name.empty()) {
    printer->setPrinterName(ToQString(name));
  }
  return printer;
}

}  // namespace vesper
