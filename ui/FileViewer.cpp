/*
 * Shows a file read through TViewFile, either as text (decoded as UTF-8 or through ToQString) or
 * as hex lines, and paints only the rows and columns that fit the viewport. The caret and the
 * selection anchor are kept as 0-based line and display column. OffsetOf and PosOf convert between
 * those and byte offsets, so search, mode switches and byte selections land on the same bytes.
 * Line counting runs in slices on a zero-interval timer, and the vertical range grows as lines
 * become known. The scroll bars hold the view: scrollContentsBy copies their values into topLine_
 * and leftColumn_. TRulerFileViewer reserves a top margin for a ruler band and updates it on each
 * status change.
 */
#include "ui/FileViewer.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <climits>

#include "platform/CodePage.h"
#include "platform/Exception.h"
#include "ui/CommandProcessor.h"
#include "ui/QtText.h"
#include "ui/Ruler.h"

namespace vesper {

namespace {

// Each line is fetched with at most this many bytes, both for display and for mapping between
// columns and bytes.
constexpr size_t kMaxLineBytes = 64 * 1024;   // what is shown of a longer line
// SelectedText checks this after appending each line and throws once it is passed.
constexpr int64_t kMaxCopyBytes = 64 << 20;   // what the clipboard takes
// Passed to CountStep on each timer tick, so one tick's work stays bounded.
constexpr size_t kCountBudget = 8 << 20;      // bytes counted per pass of the loop

// Saturates a 64-bit count into a scroll bar value: negatives become 0 and anything above INT_MAX
// becomes INT_MAX.
int ClampToInt(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, 0, INT_MAX)); }

// Display columns of `bytes` up to byte `stopByte`, or the byte at which
// column `stopColumn` begins (whichever is asked: pass -1 for the other).
struct TWalk {
  int column = 0;
  size_t byte = 0;
};

// Stops at stopByte, at the first byte reached once the column is at stopColumn, or at the end. In
// UTF-8 mode continuation bytes (10xxxxxx) add no column, so a multi-byte character counts once.
// An expanded tab jumps to the next multiple of tabSize. Example with tabSize 8 and "ab\tc": a
// gives 1, b gives 2, the tab gives 8; asking for column 8 stops at byte 3, the 'c'.
TWalk Walk(const std::string& bytes, bool utf8, bool expandTabs, int tabSize, size_t stopByte,
           int stopColumn) {
  TWalk w;
  for (; w.byte < bytes.size(); ++w.byte) {
    // The stop test comes before the byte is counted, so the result is the first byte at or past
    // the goal; with stopColumn -1 only stopByte and the end stop the walk.
    if (w.byte >= stopByte || (stopColumn >= 0 && w.column >= stopColumn)) break;
    const auto b = static_cast<unsigned char>(bytes[w.byte]);
    if (utf8 && (b & 0xC0) == 0x80) continue;  // a continuation byte takes no column
    w.column = b == '\t' && expandTabs ? (w.column / tabSize + 1) * tabSize : w.column + 1;
  }
  return w;
}

}  // namespace

// The controller is DefaultController() until SetController replaces it.
TFileViewer::TFileViewer(QWidget* parent)
    : QAbstractScrollArea(parent), controller_(&DefaultController()) {
  setObjectName("TxtView");
  setFocusPolicy(Qt::StrongFocus);
  SetViewerFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  viewport()->setCursor(Qt::IBeamCursor);
  // A zero interval makes CountTick run on each pass of the event loop for as long as the timer is
  // started.
  countTimer_.setInterval(0);
  QObject::connect(&countTimer_, &QTimer::timeout, this, [this] { CountTick(); });
}

TFileViewer::~TFileViewer() = default;

// --- file --------------------------------------------------------------------

void TFileViewer::Open(const std::string& path) {
  // Closing first means that if file_.Open raises, the viewer is left reset and empty.
  Close();
  file_.Open(path);
  // UTF-8 when the head of the file is valid UTF-8 with non-ASCII bytes.
  std::string head(64 * 1024, '\0');
  // Read returns the number of bytes it got, so a file shorter than 64 KiB leaves a shorter head.
  head.resize(file_.Read(0, head.size(), head.data()));
  while (!head.empty() && (static_cast<unsigned char>(head.back()) & 0xC0) == 0x80) head.pop_back();
  if (!head.empty() && (static_cast<unsigned char>(head.back()) & 0x80)) head.pop_back();
  // Pure ASCII and empty files stay on the non-UTF-8 path.
  utf8_ = IsValidUtf8(head) && std::any_of(head.begin(), head.end(), [](char c) {
            return static_cast<unsigned char>(c) >= 0x80;
          });
  // Only an uncounted file starts the timer; until it stops, the scroll range follows the lines
  // known so far.
  if (!file_.Counted()) countTimer_.start();
  UpdateScrollBars();
  viewport()->update();
  StatusChanged();
}

void TFileViewer::Close() {
  countTimer_.stop();
  file_.Close();
  topLine_ = 0;
  leftColumn_ = 0;
  caretLine_ = 0;
  caretColumn_ = 0;
  anchor_ = {};
  // The horizontal range starts from 80 columns again until wider lines are displayed.
  widestLine_ = 80;
  keepCaretInView_ = true;
  // Setting the bars may call scrollContentsBy, which copies their values back into the view
  // fields.
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setValue(0);
  UpdateScrollBars();
  viewport()->update();
}

// CountStep returns true once counting is finished; the timer then stops and a repaint and status
// update follow. Otherwise only the scroll range widens.
void TFileViewer::CountTick() {
  if (file_.CountStep(kCountBudget)) {
    countTimer_.stop();
    UpdateScrollBars();
    viewport()->update();
    StatusChanged();
    return;
  }
  UpdateScrollBars();
}

// Counts synchronously where the last line is needed: select all, bottom of text, and selection by
// offsets.
void TFileViewer::CountAllLines() {
  file_.CountAll();
  countTimer_.stop();
  UpdateScrollBars();
  StatusChanged();
}

int64_t TFileViewer::LineCount() const {
  return hexMode_ ? file_.HexLineCount() : file_.LineCount();
}

// LineCount can be -1 while counting, so scrolling and clamping use LinesKnown in text mode
// instead.
int64_t TFileViewer::DisplayLines() const {
  return hexMode_ ? file_.HexLineCount() : file_.LinesKnown();
}

// --- lines -------------------------------------------------------------------

QString TFileViewer::DisplayLine(int64_t line) {
  // Hex lines are taken as Latin-1 with no tab or control mapping.
  if (hexMode_) return QString::fromLatin1(file_.HexLine(line));
  const std::string bytes = file_.LineBytes(line, kMaxLineBytes);
  const QString raw = utf8_ ? QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()))
                            : ToQString(bytes);
  QString out;
  out.reserve(raw.size());
  for (QChar c : raw) {
    // out.size() is the column reached so far, so a tab pads to the next multiple of tabSize_.
    // With size 8, a tab after "abc" appends 5 spaces. Unexpanded tabs become one space, and other
    // C0 controls and DEL become dots, so each character takes one column.
    if (c == '\t' && expandTabs_) out.append(QString(tabSize_ - out.size() % tabSize_, ' '));
    else if (c == '\t') out.append(' ');
    else if (c.unicode() < 0x20 || c.unicode() == 0x7F) out.append('.');
    else out.append(c);
  }
  // widestLine_ only grows, as lines are displayed; the INT_MAX / 2 cap keeps the int arithmetic
  // of the horizontal range from overflowing.
  if (out.size() > widestLine_) {
    widestLine_ = static_cast<int>(std::min<qsizetype>(out.size(), INT_MAX / 2));
    UpdateScrollBars();
  }
  return out;
}

// Takes a 1-based line and returns "" below 1 or past the end; in text mode the end is where
// LineStart gives a negative value.
std::string TFileViewer::LineText(int64_t line) {
  if (line < 1) return "";
  if (hexMode_ ? line > file_.HexLineCount() : file_.LineStart(line - 1) < 0) return "";
  return FromQString(DisplayLine(line - 1));
}

std::string TFileViewer::PrintableLine(int64_t line, int maxLength) {
  std::string text = LineText(line);
  // Truncates the converted string by bytes; a negative maxLength keeps it whole.
  if (maxLength >= 0 && static_cast<int>(text.size()) > maxLength) text.resize(maxLength);
  return text;
}

// --- positions ---------------------------------------------------------------

int64_t TFileViewer::OffsetOf(TPos pos) {
  // HexColumnToByteIndex takes a 1-based column, hence the +1; the cap at Size maps a caret past
  // the last byte to the end of the file.
  if (hexMode_)
    return std::min(file_.Size(),
                    pos.line * kHexBytesPerLine + HexColumnToByteIndex(pos.column + 1));
  const int64_t start = file_.LineStart(pos.line);
  // A line the file does not have maps to the end of the file.
  if (start < 0) return file_.Size();
  const std::string bytes = file_.LineBytes(pos.line, kMaxLineBytes);
  // Walking to the column gives the byte that begins there; a column past the fetched bytes gives
  // their end.
  return start + static_cast<int64_t>(Walk(bytes, utf8_, expandTabs_, tabSize_, SIZE_MAX,
                                           pos.column).byte);
}

// HexByteColumn is 1-based, so 1 is taken off to get the 0-based caret column.
TFileViewer::TPos TFileViewer::PosOf(int64_t offset) {
  if (hexMode_)
    return {offset / kHexBytesPerLine,
            HexByteColumn(static_cast<int>(offset % kHexBytesPerLine)) - 1};
  const int64_t line = file_.LineOfOffset(offset);
  // The max with 0 guards against a negative LineStart.
  const int64_t start = std::max<int64_t>(0, file_.LineStart(line));
  const std::string bytes = file_.LineBytes(line, kMaxLineBytes);
  // An offset before the line start counts as 0; the walk stops at that byte count and reports its
  // column.
  const auto within = static_cast<size_t>(std::max<int64_t>(0, offset - start));
  return {line, Walk(bytes, utf8_, expandTabs_, tabSize_, within, -1).column};
}

// Same formula as the hex branch of OffsetOf, usable from const code.
int64_t TFileViewer::CaretOffset() const {
  if (!hexMode_) return -1;
  return std::min(file_.Size(),
                  caretLine_ * kHexBytesPerLine + HexColumnToByteIndex(caretColumn_ + 1));
}

// --- view --------------------------------------------------------------------

double TFileViewer::CharWidth() const {
  // The width of '0' serves as every column's width, and is at least 1 so that VisibleColumns and
  // PosAt never divide by zero.
  return std::max(1.0, QFontMetricsF(font()).horizontalAdvance('0'));
}

int TFileViewer::LineHeight() const { return std::max(1, QFontMetrics(font()).height()); }

int TFileViewer::VisibleColumns() const {
  return std::max(1, static_cast<int>((viewport()->width() - TextLeft()) / CharWidth()));
}

int TFileViewer::VisibleLines() const { return std::max(1, viewport()->height() / LineHeight()); }

// The vertical maximum is lines minus visible rows, so the last page fills the view. The
// horizontal range leaves one spare column for a caret after the widest line's last character:
// widest 100 with 80 columns visible gives 0..21.
void TFileViewer::UpdateScrollBars() {
  const int64_t lines = DisplayLines();
  verticalScrollBar()->setRange(0, ClampToInt(lines - VisibleLines()));
  verticalScrollBar()->setPageStep(VisibleLines());
  const int widest = hexMode_ ? kHexLineLength : widestLine_;
  horizontalScrollBar()->setRange(0, std::max(0, widest - VisibleColumns() + 1));
  horizontalScrollBar()->setPageStep(VisibleColumns());
}

void TFileViewer::SetTopLine(int64_t line) {
  // Takes a 1-based line and clamps it to the lines known. keepCaretInView_ then records whether
  // the caret is still shown, so a later resize does not pull the view back to a caret that was
  // scrolled away.
  topLine_ = std::clamp<int64_t>(line - 1, 0, std::max<int64_t>(0, DisplayLines() - 1));
  verticalScrollBar()->setValue(ClampToInt(topLine_));
  keepCaretInView_ = CaretInView();
  viewport()->update();
  StatusChanged();
}

void TFileViewer::EnsureCaretVisible() {
  // Scroll bar changes below call scrollContentsBy, which reads the view back
  // from the bars: work on copies.
  const int rows = VisibleLines();
  int64_t top = topLine_;
  // Scrolls as little as needed: a caret above the view becomes the top row, a caret below it
  // becomes the last row.
  if (caretLine_ < top) top = caretLine_;
  else if (caretLine_ >= top + rows) top = caretLine_ - rows + 1;
  const int cols = VisibleColumns();
  int left = leftColumn_;
  if (caretColumn_ < left) left = caretColumn_;
  else if (caretColumn_ >= left + cols) left = caretColumn_ - cols + 1;
  UpdateScrollBars();
  // Raising the maximum first keeps setValue from clamping when the caret sits past the current
  // range, such as a column beyond widestLine_.
  if (top > verticalScrollBar()->maximum()) verticalScrollBar()->setMaximum(ClampToInt(top));
  if (left > horizontalScrollBar()->maximum()) horizontalScrollBar()->setMaximum(left);
  verticalScrollBar()->setValue(ClampToInt(top));
  horizontalScrollBar()->setValue(left);
  topLine_ = top;
  leftColumn_ = left;
  keepCaretInView_ = true;
}

bool TFileViewer::CaretInView() const {
  return caretLine_ >= topLine_ && caretLine_ < topLine_ + VisibleLines() &&
         caretColumn_ >= leftColumn_ && caretColumn_ < leftColumn_ + VisibleColumns();
}

// Clamps the line to the lines known and the column to the hex line length or INT_MAX / 2. Without
// select the anchor follows the caret and the selection collapses; with select the anchor stays
// and the selection extends. The caret is then scrolled into view.
void TFileViewer::MoveCaret(TPos pos, bool select) {
  const int64_t last = std::max<int64_t>(0, DisplayLines() - 1);
  caretLine_ = std::clamp<int64_t>(pos.line, 0, last);
  caretColumn_ = std::clamp(pos.column, 0, hexMode_ ? kHexLineLength : INT_MAX / 2);
  if (!select) anchor_ = {caretLine_, caretColumn_};
  EnsureCaretVisible();
  viewport()->update();
  StatusChanged();
}

// Converts 1-based arguments to 0-based.
void TFileViewer::SetCaret(int64_t line, int column) { MoveCaret({line - 1, column - 1}, false); }

void TFileViewer::SetHexMode(bool hex) {
  if (hex == hexMode_) return;
  // The caret's byte offset is taken in the old mode and placed again in the new one; the cap at
  // Size - 1 keeps the caret on a byte rather than past the end.
  const int64_t offset = IsOpen() ? OffsetOf({caretLine_, caretColumn_}) : 0;
  hexMode_ = hex;
  leftColumn_ = 0;
  horizontalScrollBar()->setValue(0);
  UpdateScrollBars();
  if (IsOpen()) MoveCaret(PosOf(std::min(offset, std::max<int64_t>(0, file_.Size() - 1))), false);
  viewport()->update();
  StatusChanged();
}

void TFileViewer::SetExpandTabs(bool expand) {
  expandTabs_ = expand;
  viewport()->update();
}

void TFileViewer::SetTabSize(int size) {
  // Clamping to 1..64 keeps the tab division and modulo from seeing zero.
  tabSize_ = std::clamp(size, 1, 64);
  viewport()->update();
}

void TFileViewer::SetViewerFont(const QFont& f) {
  setFont(f);
  viewport()->setFont(f);
  UpdateScrollBars();
  viewport()->update();
}

// Virtual so that the ruler viewer can update its band before the callback runs.
void TFileViewer::StatusChanged() {
  if (onShowStatus) onShowStatus();
}

// --- selection, clipboard, search ---------------------------------------------

bool TFileViewer::HasSelection() const {
  return anchor_.line != caretLine_ || anchor_.column != caretColumn_;
}

// Orders the two ends, then takes each line's display text, so what is copied is what is shown:
// expanded tabs, dots for controls, hex digits. Columns index the converted string. Lines are
// joined with '\n', with none after the last.
std::string TFileViewer::SelectedText() {
  if (!HasSelection()) return "";
  TPos a = anchor_, b{caretLine_, caretColumn_};
  if (b.line < a.line || (b.line == a.line && b.column < a.column)) std::swap(a, b);
  std::string out;
  for (int64_t line = a.line; line <= b.line; ++line) {
    const std::string text = FromQString(DisplayLine(line));
    const size_t from = line == a.line ? static_cast<size_t>(a.column) : 0;
    const size_t to = line == b.line ? static_cast<size_t>(b.column) : text.size();
    // A start column past the line's end adds nothing for that line.
    if (from < text.size()) out.append(text, from, std::min(to, text.size()) - from);
    if (line != b.line) out += '\n';
    if (static_cast<int64_t>(out.size()) > kMaxCopyBytes)
      throw Exception("The selection is too large to copy (more than 64 MB)");
  }
  return out;
}

// The first move places the anchor; the second moves only the caret.
void TFileViewer::SetSelection(int64_t line1, int column1, int64_t line2, int column2) {
  MoveCaret({line1 - 1, column1 - 1}, false);
  MoveCaret({line2 - 1, column2 - 1}, true);
}

void TFileViewer::SetSelectionOffsets(int64_t from, int64_t to) {
  if (!IsOpen()) return;
  // Text offsets may lie beyond the lines counted so far, so counting is finished first.
  if (!hexMode_ && !LineCountKnown()) CountAllLines();
  MoveCaret(PosOf(from), false);
  MoveCaret(PosOf(to), true);
}

// Puts the anchor at the very start and the caret after the last character of the last line.
void TFileViewer::SelectAll() {
  if (!IsOpen()) return;
  CountAllLines();
  const int64_t last = std::max<int64_t>(0, DisplayLines() - 1);
  anchor_ = {0, 0};
  caretLine_ = last;
  caretColumn_ = static_cast<int>(DisplayLine(last).size());
  EnsureCaretVisible();
  viewport()->update();
  StatusChanged();
}

void TFileViewer::CopyToClipboard() {
  if (HasSelection()) QApplication::clipboard()->setText(ToQString(SelectedText()));
}

bool TFileViewer::Search(const std::string& text, TSearchOptions options) {
  if (!IsOpen() || text.empty()) return false;
  const bool backward = options & soBackward;
  // Starts at the caret's byte; soGlobal starts at the end when searching backward and at the
  // start otherwise.
  int64_t from = OffsetOf({caretLine_, caretColumn_});
  if (options & soGlobal) from = backward ? file_.Size() : 0;
  // A UTF-8 file is searched for the UTF-8 form of the text.
  const std::string pattern = utf8_ && !hexMode_ ? AnsiToUtf8(text) : text;
  const int64_t found = file_.Find(pattern, from, backward, options & soMatchCase,
                                   options & soWholeWord);
  if (found < 0) return false;
  const TPos start = PosOf(found);
  TPos end = PosOf(found + static_cast<int64_t>(pattern.size()));
  // In hex mode the selection covers only the first byte's two digits instead of running to PosOf
  // of the match's end.
  if (hexMode_) end = {start.line, start.column + 2};  // the first byte's digits
  // A backward match leaves the caret at its start and a forward match leaves it at its end.
  if (backward) {
    MoveCaret(end, false);
    MoveCaret(start, true);
  } else {
    MoveCaret(start, false);
    MoveCaret(end, true);
  }
  return true;
}

// --- commands and input -----------------------------------------------------

void TFileViewer::ExecuteCommand(int command) {
  // ccSelect is a flag bit for the selecting form of a command; removing it leaves the command
  // itself.
  const bool select = command & ccSelect;
  const int cmd = command & ~ccSelect;
  TPos p{caretLine_, caretColumn_};
  const int rows = VisibleLines();
  switch (cmd) {
    // Only Left is held at 0 here; the other moves rely on MoveCaret's clamping, so Right can go
    // past the line's text.
    case ccLeft: p.column = std::max(0, p.column - 1); break;
    case ccRight: ++p.column; break;
    case ccUp: --p.line; break;
    case ccDown: ++p.line; break;
    case ccWordLeft:
    case ccWordRight: {
      const QString line = DisplayLine(p.line);
      int c = std::min(p.column, static_cast<int>(line.size()));
      // Word right skips the rest of the word and then the spaces; word left skips spaces back and
      // then the word.
      if (cmd == ccWordRight) {
        while (c < line.size() && !line[c].isSpace()) ++c;
        while (c < line.size() && line[c].isSpace()) ++c;
      } else {
        while (c > 0 && line[c - 1].isSpace()) --c;
        while (c > 0 && !line[c - 1].isSpace()) --c;
      }
      p.column = c;
      break;
    }
    case ccHome: p.column = 0; break;
    case ccEnd: p.column = static_cast<int>(DisplayLine(p.line).size()); break;
    // Paging moves the view by the same rows as the caret, so the caret keeps its row on screen
    // where it can.
    case ccPageUp: p.line -= rows; topLine_ = std::max<int64_t>(0, topLine_ - rows); break;
    case ccPageDown: p.line += rows; topLine_ += rows; break;
    case ccTopOfPage: p.line = topLine_; break;
    case ccBottomOfPage: p.line = topLine_ + rows - 1; break;
    case ccTopOfText: p = {0, 0}; break;
    case ccBottomOfText:
      CountAllLines();
      p = {DisplayLines() - 1, 0};
      break;
    // SetTopLine is 1-based: passing the 0-based topLine_ scrolls one line up, and topLine_ + 2
    // scrolls one line down.
    case ccScrollUp: SetTopLine(topLine_); return;
    case ccScrollDown: SetTopLine(topLine_ + 2); return;
    case ccCopy: CopyToClipboard(); return;
    case ccSelectAll: SelectAll(); return;
    default: return;
  }
  MoveCaret(p, select);
}

bool TFileViewer::event(QEvent* e) {
  if (e->type() == QEvent::ShortcutOverride &&
      controller_->Claims(KeyOf(*static_cast<QKeyEvent*>(e)))) {
    // Only the commands a viewer has take the key from the window's shortcuts.
    bool consumedUnused = false;
    // Translates on a copy so that the real controller's multi-key sequence state does not
    // advance; the real translation happens in keyPressEvent.
    TCommandProcessor probe = *controller_;
    const int command = probe.Translate(KeyOf(*static_cast<QKeyEvent*>(e)), consumedUnused);
    const int cmd = command & ~ccSelect;
    if (probe.InSequence() || (cmd >= ccLeft && cmd <= ccScrollDown) || cmd == ccSelectAll) {
      e->accept();
      return true;
    }
  }
  return QAbstractScrollArea::event(e);
}

void TFileViewer::keyPressEvent(QKeyEvent* e) {
  bool consumed = false;
  // Keys the controller does not consume go to the base class.
  const int command = controller_->Translate(KeyOf(*e), consumed);
  if (!consumed) {
    QAbstractScrollArea::keyPressEvent(e);
    return;
  }
  if (command != ccNone) ExecuteCommand(command);
}

TFileViewer::TPos TFileViewer::PosAt(const QPoint& point) const {
  // Rounding x by +0.5 puts the caret after a character when its right half is clicked. With cw 8
  // and TextLeft 4, x = 17 gives 13 / 8 + 0.5 = 2.125, so column 2. Negative coordinates clamp to
  // the first visible row and column.
  const int64_t line = topLine_ + std::max(0, point.y()) / LineHeight();
  const int column = leftColumn_ + static_cast<int>(std::max(0.0, (point.x() - TextLeft()) /
                                                                       CharWidth() + 0.5));
  return {line, column};
}

void TFileViewer::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(e);
  // Shift-click extends the selection from the anchor.
  MoveCaret(PosAt(e->position().toPoint()), e->modifiers() & Qt::ShiftModifier);
}

void TFileViewer::mouseMoveEvent(QMouseEvent* e) {
  if (e->buttons() & Qt::LeftButton) MoveCaret(PosAt(e->position().toPoint()), true);
}

// Ignores the deltas and reads the absolute bar values; keepCaretInView_ is updated only while the
// viewer is visible.
void TFileViewer::scrollContentsBy(int, int) {
  topLine_ = verticalScrollBar()->value();
  leftColumn_ = horizontalScrollBar()->value();
  if (isVisible()) keepCaretInView_ = CaretInView();
  viewport()->update();
  StatusChanged();
}

void TFileViewer::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  // After a resize the caret is brought back into view if it was kept there; otherwise only the
  // ranges are recomputed.
  if (IsOpen() && keepCaretInView_) EnsureCaretVisible();
  else UpdateScrollBars();
}

void TFileViewer::showEvent(QShowEvent* e) {
  QAbstractScrollArea::showEvent(e);
  if (IsOpen() && keepCaretInView_) EnsureCaretVisible();
}

void TFileViewer::paintEvent(QPaintEvent*) {
  // Refresh is checked on every paint. The anchor collapses onto the caret, which drops any
  // selection.
  if (IsOpen() && file_.Refresh()) {
    // The file changed size on disk: count again and keep the caret inside.
    countTimer_.start();
    caretLine_ = std::min(caretLine_, std::max<int64_t>(0, DisplayLines() - 1));
    anchor_ = {caretLine_, caretColumn_};
    UpdateScrollBars();
  }
  QPainter p(viewport());
  const QPalette& pal = palette();
  p.fillRect(viewport()->rect(), pal.color(QPalette::Base));
  if (!IsOpen()) return;
  p.setFont(font());
  const double cw = CharWidth();
  const int lh = LineHeight();
  const int ascent = QFontMetrics(font()).ascent();
  // One extra row and column so that partly visible ones are drawn too.
  const int rows = VisibleLines() + 1;
  const int cols = VisibleColumns() + 1;
  TPos a = anchor_, b{caretLine_, caretColumn_};
  if (b.line < a.line || (b.line == a.line && b.column < a.column)) std::swap(a, b);
  const int64_t lines = DisplayLines();
  for (int row = 0; row < rows && topLine_ + row < lines; ++row) {
    const int64_t line = topLine_ + row;
    const QString text = DisplayLine(line);
    const int y = row * lh;
    // Highlights from the later of the selection start and leftColumn_ to the earlier of the
    // selection end and the right edge; lines before the last extend one column past their text to
    // show the line break as selected.
    if (HasSelection() && line >= a.line && line <= b.line) {
      const int from = std::max(line == a.line ? a.column : 0, leftColumn_);
      const int to = std::min(line == b.line ? b.column : static_cast<int>(text.size()) + 1,
                              leftColumn_ + cols);
      if (to > from)
        p.fillRect(QRectF(TextLeft() + (from - leftColumn_) * cw, y, (to - from) * cw, lh),
                   pal.color(QPalette::Highlight));
    }
    if (text.size() <= leftColumn_) continue;
    const QString slice = text.mid(leftColumn_, cols);
    for (int i = 0; i < slice.size(); ++i) {
      const int column = leftColumn_ + i;
      const bool selected = HasSelection() && (line > a.line || column >= a.column) &&
                            (line < b.line || column < b.column) && line >= a.line &&
                            line <= b.line;
      p.setPen(pal.color(selected ? QPalette::HighlightedText : QPalette::Text));
      // Drawing each character at fixed cw steps keeps the text on the same column grid that PosAt
      // and the caret use.
      p.drawText(QPointF(TextLeft() + i * cw, y + ascent), QString(slice[i]));
    }
  }
  // The caret is a 2-pixel bar, drawn when its row is among the painted rows and its column is not
  // scrolled off to the left.
  if (caretLine_ >= topLine_ && caretLine_ < topLine_ + rows && caretColumn_ >= leftColumn_) {
    const double x = TextLeft() + (caretColumn_ - leftColumn_) * cw;
    p.fillRect(QRectF(x, (caretLine_ - topLine_) * lh, 2, lh), pal.color(QPalette::Text));
  }
}

// --- TRulerFileViewer ----------------------------------------------------------

TRulerFileViewer::TRulerFileViewer(QWidget* parent)
    : TFileViewer(parent), ruler_(new TRulerBand(this)) {
  // Sizes and places the band with the initial font.
  UpdateBand();
}

void TRulerFileViewer::SetShowRuler(bool show) {
  showRuler_ = show;
  UpdateBand();
}

// Reserves the band's height as a top viewport margin (0 when hidden) and lays the ruler over the
// top of the contents rect. It passes the text's left edge and the column width so that ruler
// marks line up with the columns.
void TRulerFileViewer::UpdateBand() {
  ruler_->setFont(font());
  const int band = showRuler_ ? RulerBandHeight(font(), logicalDpiY()) : 0;
  setViewportMargins(0, band, 0, 0);
  const QRect cr = contentsRect();
  ruler_->setGeometry(cr.left(), cr.top(), cr.width(), band);
  ruler_->setVisible(showRuler_);
  ruler_->SetGeometryOfText(TextLeft(), CharWidth());
  ruler_->SetColumns(FirstVisibleColumn(), VisibleColumns(), CaretColumn());
}

void TRulerFileViewer::StatusChanged() {
  // The ruler is reset only when the caret column or the first visible column changed; rulerCaret_
  // remembers the last caret column sent.
  if (CaretColumn() != rulerCaret_ || ruler_->First() != FirstVisibleColumn()) {
    ruler_->SetColumns(FirstVisibleColumn(), VisibleColumns(), CaretColumn());
    rulerCaret_ = CaretColumn();
  }
  TFileViewer::StatusChanged();
}

void TRulerFileViewer::resizeEvent(QResizeEvent* e) {
  TFileViewer::resizeEvent(e);
  UpdateBand();
}

void TRulerFileViewer::changeEvent(QEvent* e) {
  TFileViewer::changeEvent(e);
  // Band height and column width depend on the font, so a font change lays the band out again.
  if (e->type() == QEvent::FontChange) UpdateBand();
}

}  // namespace vesper
