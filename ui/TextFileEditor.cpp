/*
 * Shows and edits a plain-text file in a QTextEdit, converting between the document's "\n" lines
 * and the file's own line end, with a 1-based line and column API on top. Files of 1 MiB or more
 * open in two steps: StartLoad shows the first 64 KiB read-only while a worker thread reads the
 * whole file and builds a QTextDocument, and ShowLoaded swaps that document in on the editor's
 * thread. Most methods that read or change the whole text call FinishLoading first, which blocks
 * until the worker is done and takes its result over at once. Ten markers and the two block ends
 * are QTextCursors on the document, so they move with edits; the marker gutter and the ruler are
 * child widgets placed in the viewport margins by UpdateLayout. Keys go through the controller,
 * which turns them into command numbers run by ExecuteCommand.
 */
#include "ui/TextFileEditor.h"

#include <QAbstractTextDocumentLayout>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <QThread>

#include <algorithm>
#include <cmath>
#include <exception>
#include <thread>

#include "platform/CodePage.h"
#include "platform/Exception.h"
#include "platform/Files.h"
#include "ui/CommandProcessor.h"
#include "ui/QtText.h"
#include "ui/Ruler.h"

namespace vesper {

namespace {

// Only space and tab count as blanks, so other whitespace such as a no-break space stays when
// trimming, auto-indenting or looking for words in smart tabs.
bool IsBlank(QChar c) { return c == ' ' || c == '\t'; }

// The document's text with paragraph separators as "\n" and no-break spaces
// kept (toPlainText would turn them into spaces).
QString RawText(const QTextDocument& doc) {
  // Both separators become "\n", so a document holding the blocks "a" and "b" gives "a\nb", with
  // no line end after the last line.
  QString text = doc.toRawText();
  text.replace(QChar::ParagraphSeparator, '\n');
  text.replace(QChar::LineSeparator, '\n');
  return text;
}

// Only direction, case and whole words map to find flags; soGlobal and soReplaceAll are handled by
// Search and Replace themselves.
QTextDocument::FindFlags FlagsOf(TSearchOptions options) {
  QTextDocument::FindFlags flags;
  if (options & soBackward) flags |= QTextDocument::FindBackward;
  if (options & soMatchCase) flags |= QTextDocument::FindCaseSensitively;
  if (options & soWholeWord) flags |= QTextDocument::FindWholeWords;
  return flags;
}

// Files from this size on open in two steps; the first reads this many bytes.
constexpr size_t kBackgroundLoadSize = size_t(1) << 20;
// That is 65536 bytes of head for files of 1048576 bytes or more.
constexpr size_t kFirstScreenBytes = size_t(64) << 10;

// `head` up to its last line end (all of it when there is none), never
// splitting a CR LF.
std::string_view FirstLines(std::string_view head) {
  // For "ab\r\ncd" the last '\n' is at 3, giving "ab\r\n"; for "ab\rcd" there is no '\n' and the
  // last '\r' is at 2, giving "ab\r".
  const size_t end = head.find_last_of('\n');
  if (end != std::string_view::npos) return head.substr(0, end + 1);
  const size_t cr = head.find_last_of('\r');
  if (cr != std::string_view::npos && cr + 1 < head.size()) return head.substr(0, cr + 1);
  return head;
}

// The font the text is laid out in: the editor's, not shaped where the script
// needs no shaping (no ligatures or kerning in a fixed-pitch font), which
// halves the time of laying out a large file.
QFont DocumentFont(const QFont& font) {
  QFont plain = font;
  // PreferNoShaping is OR'ed into the font's strategy, so the other strategy flags it already has
  // are kept.
  plain.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
  return plain;
}

// Column (0-based, tabs expanded) of position `pos` in `line`.
int ExpandedColumn(const QString& line, int pos, int tabSize) {
  // A tab moves to the next multiple of tabSize: with tabSize 4, line "a\tb" and pos 2, 'a' gives
  // 1 and the tab gives (1/4+1)*4 = 4. A pos past the line stops at its end.
  int col = 0;
  for (int i = 0; i < pos && i < line.size(); ++i)
    col = line[i] == '\t' ? (col / tabSize + 1) * tabSize : col + 1;
  return col;
}

}  // namespace

// The strip left of the text where the set markers show.
class TMarkerGutter : public QWidget {
 public:
  // Geometry comes from UpdateLayout; painting is passed to the editor, which holds the marker
  // cursors.
  explicit TMarkerGutter(TTextFileEditor* editor) : QWidget(editor), editor_(editor) {
    setObjectName("MarkerGutter");
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    editor_->PaintMarkers(p, width());
  }

 private:
  TTextFileEditor* editor_;
};

// Works on bytes, so a multi-byte UTF-8 character counts as several columns. With tabSize 4,
// "ab\tc" appends 4 - 2 % 4 = 2 spaces, giving "ab  c"; a tabSize below 1 becomes 1 so the modulo
// never divides by zero.
std::string ExpandTabs(const std::string& line, int tabSize) {
  if (tabSize < 1) tabSize = 1;
  std::string out;
  for (char c : line) {
    if (c == '\t') out.append(tabSize - out.size() % tabSize, ' ');
    else out += c;
  }
  return out;
}

// Ruler and gutter are created in the initializer list because SetEditorFont below runs
// UpdateLayout, which places both.
TTextFileEditor::TTextFileEditor(QWidget* parent)
    : QTextEdit(parent),
      ruler_(new TRulerBand(this)),
      gutter_(new TMarkerGutter(this)),
      controller_(&DefaultController()) {
  // Pasted or dropped content arrives as plain text only.
  setAcceptRichText(false);
  setLineWrapMode(NoWrap);
  // Matters only once UpdateLayout switches to FixedColumnWidth: lines then break at word
  // boundaries, or anywhere inside a word longer than the column.
  setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  SetEditorFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  connect(this, &QTextEdit::cursorPositionChanged, this, [this] { ShowStatus(); });
  connect(this, &QTextEdit::textChanged, this, [this] {
    gutter_->update();  // markers move with the text
    if (onChange) onChange();
    ShowStatus();
  });
  // Undo and redo availability is cached from these signals; ShowLoaded clears both because the
  // new document has no history.
  connect(this, &QTextEdit::undoAvailable, this, [this](bool on) { canUndo_ = on; });
  connect(this, &QTextEdit::redoAvailable, this, [this](bool on) { canRedo_ = on; });
  // The ruler's columns follow horizontal scrolling.
  connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { UpdateRuler(); });
  // Applies wrap, tab stops, margins and the ruler and gutter geometry for the starting options.
  UpdateLayout();
}

// A large file's text being built on a worker thread.
struct TTextFileEditor::TLoad {
  // Ties the queued ShowLoaded call to this load; a call arriving after FinishLoading took the
  // load over finds load_ empty or of another generation.
  int generation = 0;
  std::thread worker;
  // Filled by the worker with the decoded file and its stamp; moved into file_ when the load
  // succeeds.
  TTextFile file;
  // Built on the worker and moved to the editor's thread there, before it is handed over.
  std::unique_ptr<QTextDocument> document;
  // Whatever the worker threw, rethrown later in ShowLoaded on the editor's thread.
  std::exception_ptr error;
  bool readOnly = false;  // the editor's state before
};

// The worker writes into *load_ and uses this, so it is joined before either goes.
TTextFileEditor::~TTextFileEditor() {
  if (load_ && load_->worker.joinable()) load_->worker.join();
}

// --- files -----------------------------------------------------------------

void TTextFileEditor::NewFile(const std::string& name) {
  // Taking over a running load first means its later queued ShowLoaded finds nothing and cannot
  // replace the new empty text.
  FinishLoading();
  // A failed load left the editor read-only; a new file makes it editable again.
  if (loadFailed_) {
    loadFailed_ = false;
    setReadOnly(false);
  }
  // SetText also drops the markers and the block ends.
  SetText("");
  fileName_ = name;
  file_.Clear();
  SetModified(false);
}

void TTextFileEditor::Open(const std::string& path) {
  FinishLoading();
  // Of a large file only the first lines are read here.
  const bool large = FileStampOf(path).size >= static_cast<int64_t>(kBackgroundLoadSize);
  // Only 64 KiB are read for a large file, all of it otherwise.
  std::string bytes = ReadFileBytes(path, large ? kFirstScreenBytes : SIZE_MAX);
  // Markers, block ends and the block highlight of the previous text are dropped before the new
  // text arrives.
  for (auto& m : markers_) m = QTextCursor();
  blockBegin_ = blockEnd_ = QTextCursor();
  setExtraSelections({});
  fileName_ = path;
  // As in NewFile, a new file clears the read-only state a failed load left.
  if (loadFailed_) {
    loadFailed_ = false;
    setReadOnly(false);
  }
  if (large) {
    StartLoad(path, bytes);
    return;
  }
  TTextFile file;
  // The file is decoded into a local TTextFile and moved into file_ only after its text is in the
  // document.
  file.SetLoaded(std::move(bytes), FileStampOf(path));
  setPlainText(QString::fromStdString(file.Text()));
  file_ = std::move(file);
  // The caret starts at the top, and the loaded text counts as unmodified.
  moveCursor(QTextCursor::Start);
  SetModified(false);
  ShowStatus();
}

// Shows the first lines read-only and reads and builds the whole text on a
// worker thread; ShowLoaded takes it over when it is done (or FinishLoading
// sooner).
void TTextFileEditor::StartLoad(const std::string& path, std::string_view head) {
  // Only the head is decoded here, with no stamp; FirstLines cuts it at a line end so no line
  // shows half.
  TTextFile first;
  first.SetBytes(std::string(FirstLines(head)));
  setPlainText(QString::fromStdString(first.Text()));
  moveCursor(QTextCursor::Start);
  load_ = std::make_unique<TLoad>();
  TLoad& load = *load_;
  // The editor's read-only state is saved so ShowLoaded can restore it; meanwhile it is read-only,
  // so no edit to the partial text can be lost in the swap.
  load.readOnly = isReadOnly();
  setReadOnly(true);
  // loads_ grows with each load, giving each one a distinct generation.
  load.generation = ++loads_;
  // A QObject made on the worker belongs to the worker's thread; moveToThread must be called from
  // that thread, so the target is taken here and the move happens on the worker.
  QThread* owner = thread();
  // The lambda holds load by reference; the TLoad stays alive because ShowLoaded joins the thread
  // before dropping it and the destructor joins as well.
  load.worker = std::thread([this, &load, owner, path] {
    try {
      // The whole file is read again, head included, so the built document holds all of it from
      // the start.
      std::string bytes = ReadFileBytes(path);
      load.file.SetLoaded(std::move(bytes), FileStampOf(path));
      auto document = std::make_unique<QTextDocument>();
      document->setPlainText(QString::fromStdString(load.file.Text()));
      document->moveToThread(owner);
      load.document = std::move(document);
    } catch (...) {
      load.error = std::current_exception();
    }
    // Posted whether the load worked or failed; the queued connection runs ShowLoaded on the
    // editor's thread, and the generation makes a call for a load already taken over do nothing.
    QMetaObject::invokeMethod(this, [this, generation = load.generation] { ShowLoaded(generation); },
                              Qt::QueuedConnection);
  });
  ShowStatus();
}

void TTextFileEditor::FinishLoading() const {
  // Const so const accessors can wait for the full text; ShowLoaded changes the widget, hence the
  // cast. With no load pending it does nothing.
  if (load_) const_cast<TTextFileEditor*>(this)->ShowLoaded(load_->generation);
}

// The built document replaces the first lines, keeping the caret, the
// selection and the scroll position they had.
void TTextFileEditor::ShowLoaded(int generation) {
  // Stale or repeated calls return here.
  if (!load_ || load_->generation != generation) return;
  // When called early through FinishLoading this join is where the caller waits for the worker.
  if (load_->worker.joinable()) load_->worker.join();
  // Moving load_ out first means the FinishLoading calls made by CursorAt, SetModified and the
  // rest below find no pending load and do not recurse.
  std::unique_ptr<TLoad> load = std::move(load_);
  if (load->error) {
    // Nothing of the file is kept, and nothing can be saved over it.
    loadFailed_ = true;
    setPlainText(QString());
    file_.Clear();
    try {
      std::rethrow_exception(load->error);
    } catch (const std::exception& e) {
      // Errors derived from std::exception are logged with their message.
      qWarning("Cannot read %s: %s", fileName_.c_str(), e.what());
    }
    ShowStatus();
    return;
  }
  setReadOnly(load->readOnly);
  const QTextCursor was = textCursor();
  const int anchorLine = document()->findBlock(was.anchor()).blockNumber();
  const int anchorColumn = was.anchor() - document()->findBlock(was.anchor()).position();
  const int line = was.blockNumber(), column = was.positionInBlock();
  const int top = verticalScrollBar()->value(), left = horizontalScrollBar()->value();
  // The editor takes ownership of the document through setParent below.
  QTextDocument* document = load->document.release();
  // The new document gets the current one's font, text option (which holds the tab stop distance)
  // and margin before it is shown.
  document->setDefaultFont(this->document()->defaultFont());
  document->setDefaultTextOption(this->document()->defaultTextOption());
  document->setDocumentMargin(this->document()->documentMargin());
  document->setParent(this);  // the earlier document goes when it is ours
  file_ = std::move(load->file);
  setDocument(document);
  // The new document has no undo history.
  canUndo_ = canRedo_ = false;
  // CursorAt clamps, so a saved position the full text does not have lands on its last line or at
  // a line's end.
  QTextCursor c = CursorAt(anchorLine + 1, anchorColumn + 1);
  c.setPosition(CursorAt(line + 1, column + 1).position(), QTextCursor::KeepAnchor);
  setTextCursor(c);
  // The scroll positions are restored last, after the caret is placed.
  verticalScrollBar()->setValue(top);
  horizontalScrollBar()->setValue(left);
  SetModified(false);
  // Re-applies wrap mode, wrap column and tab stops to the new document.
  UpdateLayout();
  ShowStatus();
}

// Lines end in "\n" here whatever the file used; Text() gives the file's line end instead.
std::string TTextFileEditor::Utf8Text() const {
  FinishLoading();
  return RawText(*document()).toStdString();
}

void TTextFileEditor::SaveToFile(const std::string& path) {
  FinishLoading();
  // With a failed load the document is empty, and saving is refused so that emptiness never
  // replaces the unread file.
  if (loadFailed_) throw EFOpenError("Cannot open file " + fileName_);
  // Trimming happens in the document, as one undoable edit, before the text is taken.
  if (trimTrailing_) TrimTrailingBlanks();
  // file_ gets the "\n" text to write, and createBackup_ is passed along as given.
  file_.Save(path, Utf8Text(), createBackup_);
  fileName_ = path;
  SetModified(false);
  ShowStatus();
}

// --- text ------------------------------------------------------------------

std::string TTextFileEditor::Text() const {
  FinishLoading();
  std::string text = FromQString(RawText(*document()));
  // The line end comes from the loaded file; with "\r\n" the text "a\nb" becomes "a\r\nb", and
  // with "\n" it is returned unchanged.
  const std::string& lineEnd = file_.LineEnd();
  if (lineEnd == "\n") return text;
  std::string out;
  for (char c : text) {
    if (c == '\n') out += lineEnd;
    else out += c;
  }
  return out;
}

void TTextFileEditor::SetText(const std::string& text) {
  FinishLoading();
  QString q = ToQString(text);
  // CR LF pairs become one line end so no CR stays in the document; a lone CR is left as it is.
  q.replace("\r\n", "\n");
  for (auto& m : markers_) m = QTextCursor();
  blockBegin_ = blockEnd_ = QTextCursor();
  setPlainText(q);
  ShowStatus();
}

// Read from the current document; a document swapped in by ShowLoaded starts unmodified.
bool TTextFileEditor::Modified() const { return document()->isModified(); }

void TTextFileEditor::SetModified(bool modified) {
  // Marking the text modified waits for the load, because the built document would otherwise
  // replace this one and arrive unmodified; clearing the flag needs no wait.
  if (modified) FinishLoading();
  document()->setModified(modified);
  ShowStatus();
}

int TTextFileEditor::LineCount() const {
  FinishLoading();
  // Counts blocks, not wrapped rows: "" has 1 line and "a\n" has 2, the last one empty.
  return document()->blockCount();
}

std::string TTextFileEditor::LineText(int line) const {
  // Lines are 1-based; a number outside 1..LineCount gives "". LineCount has already waited for
  // the load.
  if (line < 1 || line > LineCount()) return "";
  return FromQString(document()->findBlockByNumber(line - 1).text());
}

std::string TTextFileEditor::PrintableLine(int line, int maxLength) const {
  std::string text = ExpandTabs(LineText(line), tabSize_);
  // A negative maxLength means no limit; the cut is in bytes after tabs are expanded.
  if (maxLength >= 0 && static_cast<int>(text.size()) > maxLength) text.resize(maxLength);
  return text;
}

int64_t TTextFileEditor::TextLength() const {
  FinishLoading();
  // characterCount includes one separator after the last block. Each line end in the file takes
  // LineEnd().size() characters, one of them already counted: "a\nb" from a CR LF file gives 4 - 1
  // = 3 plus 1 * 1 = 4, the length of "a\r\nb".
  const int64_t chars = document()->characterCount() - 1;  // without the final separator
  return chars + (file_.LineEnd().size() - 1) * static_cast<int64_t>(LineCount() - 1);
}

// --- caret and view ----------------------------------------------------------

QTextCursor TTextFileEditor::CursorAt(int line, int column) const {
  FinishLoading();
  // The line is clamped to 1..LineCount and the column to the block, whose length includes its
  // separator: for "abc" (length 4) column 100 gives clamp(99, 0, 3) = 3, just after 'c'.
  line = std::clamp(line, 1, LineCount());
  QTextBlock block = document()->findBlockByNumber(line - 1);
  QTextCursor c(block);
  c.setPosition(block.position() + std::clamp(column - 1, 0, block.length() - 1));
  return c;
}

int TTextFileEditor::CaretLine() const {
  FinishLoading();
  // Counts blocks, so with wrapping on it is still the file's line.
  return textCursor().blockNumber() + 1;
}

int TTextFileEditor::CaretColumn() const {
  FinishLoading();
  return textCursor().positionInBlock() + 1;
}

void TTextFileEditor::SetCaret(int line, int column) {
  setTextCursor(CursorAt(line, column));
  ensureCursorVisible();
}

int TTextFileEditor::TopLine() const {
  FinishLoading();
  // The block under the viewport's top-left point is the first line shown.
  return cursorForPosition(QPoint(1, 1)).blockNumber() + 1;
}

void TTextFileEditor::SetTopLine(int line) {
  FinishLoading();
  // The line is clamped like CursorAt; its block's top in document coordinates is the vertical
  // scroll value that puts it at the top.
  QTextBlock block = document()->findBlockByNumber(std::clamp(line, 1, LineCount()) - 1);
  const QRectF r = document()->documentLayout()->blockBoundingRect(block);
  verticalScrollBar()->setValue(static_cast<int>(r.top()));
}

double TTextFileEditor::CharWidth() const {
  // Columns assume a fixed-pitch font measured by the width of '0'; the floor of 1 keeps every
  // division by it finite.
  return std::max(1.0, QFontMetricsF(font()).horizontalAdvance('0'));
}

int TTextFileEditor::VisibleColumns() const {
  // With a viewport 808 pixels wide, a margin of 4 and characters 8 wide this gives (808 - 8) / 8
  // = 100 columns.
  return std::max(1, static_cast<int>((viewport()->width() - 2 * document()->documentMargin()) /
                                      CharWidth()));
}

int TTextFileEditor::FirstVisibleColumn() const {
  // With characters 8 pixels wide and the text scrolled 80 pixels, the first column shown is 80 /
  // 8 + 1 = 11.
  return static_cast<int>(horizontalScrollBar()->value() / CharWidth()) + 1;
}

// --- selection -------------------------------------------------------------

bool TTextFileEditor::HasSelection() const { return textCursor().hasSelection(); }

std::string TTextFileEditor::SelectedText() const {
  FinishLoading();
  QString s = textCursor().selectedText();
  // selectedText puts U+2029 between blocks; it becomes "\n" like the rest of the text API.
  s.replace(QChar::ParagraphSeparator, '\n');
  return FromQString(s);
}

void TTextFileEditor::SetSelection(int line1, int column1, int line2, int column2) {
  QTextCursor c = CursorAt(line1, column1);
  // The first point is the anchor and the second the caret, so giving the later point first makes
  // a backward selection.
  c.setPosition(CursorAt(line2, column2).position(), QTextCursor::KeepAnchor);
  setTextCursor(c);
}

void TTextFileEditor::SelectAllText() {
  FinishLoading();
  selectAll();
}

void TTextFileEditor::CutToClipboard() {
  // Clipboard, undo and redo act on the whole document, so each waits for a pending load first.
  FinishLoading();
  cut();
}

void TTextFileEditor::CopyToClipboard() {
  FinishLoading();
  copy();
}

void TTextFileEditor::PasteFromClipboard() {
  FinishLoading();
  paste();
}

void TTextFileEditor::Undo() {
  FinishLoading();
  undo();
}

void TTextFileEditor::Redo() {
  FinishLoading();
  redo();
}

// Both come from the cached undoAvailable and redoAvailable signals, with no wait for a load.
bool TTextFileEditor::CanUndo() const { return canUndo_; }
bool TTextFileEditor::CanRedo() const { return canRedo_; }

// --- search and replace ----------------------------------------------------

bool TTextFileEditor::Search(const std::string& text, TSearchOptions options) {
  // An empty search text finds nothing.
  if (text.empty()) return false;
  FinishLoading();
  QTextCursor from = textCursor();
  const bool backward = options & soBackward;
  // soGlobal searches the whole text from its start or end; otherwise the search starts at the far
  // side of the selection in its direction, so a match already selected is passed over and the
  // next one found.
  if (options & soGlobal) from.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
  else from.setPosition(backward ? from.selectionStart() : from.selectionEnd());
  QTextCursor found = document()->find(ToQString(text), from, FlagsOf(options));
  if (found.isNull()) return false;
  setTextCursor(found);
  ensureCursorVisible();
  return true;
}

int TTextFileEditor::Replace(const std::string& text, const std::string& with,
                             TSearchOptions options) {
  // -1 means nothing was replaced, which also covers an empty search text.
  if (text.empty()) return -1;
  FinishLoading();
  const QString what = ToQString(text), by = ToQString(with);
  const bool backward = options & soBackward;
  QTextCursor from = textCursor();
  if (options & soGlobal) from.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
  else from.setPosition(backward ? from.selectionEnd() : from.selectionStart());
  int count = 0;
  // One edit block makes a Replace All undo in a single step.
  QTextCursor edit(document());
  edit.beginEditBlock();
  for (;;) {
    QTextCursor found = document()->find(what, from, FlagsOf(options));
    if (found.isNull()) break;
    const int start = found.selectionStart();
    // After insertText the cursor sits after the inserted text, so a forward search goes on past
    // the replacement and never matches inside it: replacing "a" by "aa" ends instead of looping.
    found.insertText(by);
    ++count;
    from = found;
    // Backward, the next search starts where this match began.
    if (backward) from.setPosition(start);
    if (!(options & soReplaceAll)) {
      // A single replace leaves the inserted text selected: "foo" at 10 replaced by "barx" selects
      // 10..14.
      from.setPosition(start);
      from.setPosition(start + static_cast<int>(by.size()), QTextCursor::KeepAnchor);
      break;
    }
  }
  edit.endEditBlock();
  if (count == 0) return -1;
  // Otherwise the caret ends next to the last replacement.
  setTextCursor(from);
  return count;
}

// --- markers ---------------------------------------------------------------

void TTextFileEditor::SetMarker(int n) {
  // Only markers 0 to 9 exist; other numbers are ignored.
  if (n < 0 || n > 9) return;
  FinishLoading();
  // A cursor on the document moves with the edits around it, so the marker follows its text.
  markers_[n] = QTextCursor(document());
  markers_[n].setPosition(textCursor().position());
  gutter_->update();
}

void TTextFileEditor::ClearMarker(int n) {
  if (n < 0 || n > 9) return;
  markers_[n] = QTextCursor();
  gutter_->update();
}

bool TTextFileEditor::IsMarkerSet(int n) const { return n >= 0 && n <= 9 && !markers_[n].isNull(); }

std::pair<int, int> TTextFileEditor::MarkerPosition(int n) const {
  // {0, 0} when the marker is not set, otherwise its 1-based line and column.
  if (!IsMarkerSet(n)) return {0, 0};
  return {markers_[n].blockNumber() + 1, markers_[n].positionInBlock() + 1};
}

// Each set marker is a digit in a highlighted box beside its line; where
// markers share a line the lowest number shows.
void TTextFileEditor::PaintMarkers(QPainter& p, int width) const {
  // The gutter gets the window colour and a border line on its right edge.
  p.fillRect(0, 0, width, gutter_->height(), palette().color(QPalette::Window));
  p.setPen(palette().color(QPalette::Mid));
  p.drawLine(width - 1, 0, width - 1, gutter_->height());
  p.setFont(font());
  // Markers are painted from 9 down to 0, so the lowest number on a line is drawn last, over the
  // rest.
  for (int n = 9; n >= 0; --n) {
    if (markers_[n].isNull()) continue;
    // cursorRect is in viewport coordinates, and the gutter starts at the viewport's top, so the
    // box lines up with its text line.
    const QRect line = cursorRect(markers_[n]);
    // Markers scrolled out of the gutter's height are skipped.
    if (line.bottom() < 0 || line.top() > gutter_->height()) continue;
    const QRect box(1, line.top(), width - 3, line.height());
    p.fillRect(box, palette().color(QPalette::Highlight));
    p.setPen(palette().color(QPalette::HighlightedText));
    p.drawText(box, Qt::AlignCenter, QString::number(n));
  }
}

bool TTextFileEditor::GotoMarker(int n) {
  if (!IsMarkerSet(n)) return false;
  FinishLoading();
  // Only the caret moves there; any selection is dropped.
  QTextCursor c = textCursor();
  c.setPosition(markers_[n].position());
  setTextCursor(c);
  ensureCursorVisible();
  return true;
}

// --- options ---------------------------------------------------------------

void TTextFileEditor::SetInsertMode(bool insert) {
  // Insert mode is the reverse of overwrite mode.
  setOverwriteMode(!insert);
  ShowStatus();
}

void TTextFileEditor::SetWordWrap(bool wrap) {
  wordWrap_ = wrap;
  UpdateLayout();
}

void TTextFileEditor::SetWrapColumn(int column) {
  // The wrap column is at least 1 and the tab size within 1..64.
  wrapColumn_ = std::max(1, column);
  UpdateLayout();
}

void TTextFileEditor::SetTabSize(int size) {
  tabSize_ = std::clamp(size, 1, 64);
  UpdateLayout();
}

void TTextFileEditor::SetShowRuler(bool show) {
  showRuler_ = show;
  UpdateLayout();
}

void TTextFileEditor::SetEditorFont(const QFont& f) {
  setFont(f);
  // Setting the document's font lays out the whole text again, even when it
  // is the same (changeEvent has set it when the editor's font changed).
  if (document()->defaultFont() != DocumentFont(f)) document()->setDefaultFont(DocumentFont(f));
  // The ruler uses the editor's font so its column marks match the text.
  ruler_->setFont(f);
  UpdateLayout();
}

// Removes trailing spaces and tabs from every line as one undoable edit and returns the number of
// lines changed.
int TTextFileEditor::TrimTrailingBlanks() {
  FinishLoading();
  int changed = 0;
  QTextCursor edit(document());
  edit.beginEditBlock();
  for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
    const QString t = b.text();
    int end = static_cast<int>(t.size());
    while (end > 0 && IsBlank(t[end - 1])) --end;
    if (end == t.size()) continue;
    QTextCursor c(b);
    c.setPosition(b.position() + end);
    c.setPosition(b.position() + static_cast<int>(t.size()), QTextCursor::KeepAnchor);
    c.removeSelectedText();
    ++changed;
  }
  edit.endEditBlock();
  return changed;
}

void TTextFileEditor::UpdateLayout() {
  // With wrapping on, lines break at a fixed number of characters, wrapColumn_.
  setLineWrapMode(wordWrap_ ? FixedColumnWidth : NoWrap);
  // Setting the column lays out the whole text again, even when it is the same.
  if (lineWrapColumnOrWidth() != wrapColumn_) setLineWrapColumnOrWidth(wrapColumn_);
  // The tab stop in pixels is tabSize_ character widths: 8 with characters 7.5 wide gives 60.
  setTabStopDistance(tabSize_ * CharWidth());
  // The ruler band's height comes from the font and vertical DPI; 0 when the ruler is off.
  const int band = showRuler_ ? RulerBandHeight(font(), logicalDpiY()) : 0;
  // One digit wide plus 6 pixels, enough for a single marker number.
  const int gutter = static_cast<int>(std::ceil(CharWidth())) + 6;
  // The viewport moves right by the gutter and down by the band, leaving room for both in the
  // margins.
  setViewportMargins(gutter, band, 0, 0);
  ruler_->setVisible(showRuler_);
  const QRect cr = contentsRect();
  ruler_->setGeometry(cr.left(), cr.top(), cr.width(), band);
  // The gutter sits below the ruler, as high as the viewport.
  gutter_->setGeometry(cr.left(), cr.top() + band, gutter, viewport()->height());
  gutter_->update();
  UpdateRuler();
}

void TTextFileEditor::UpdateRuler() {
  if (!showRuler_) return;
  const double cw = CharWidth();
  const int scrolled = horizontalScrollBar()->value();
  // The first column shown and how far it is cut off: with characters 8 wide and 20 pixels
  // scrolled, first is 3 and shift 20 - 16 = 4.
  const int first = static_cast<int>(scrolled / cw) + 1;
  const int shift = static_cast<int>(scrolled - (first - 1) * cw);
  // The ruler's text starts after the gutter and the document margin, moved left by the cut-off
  // part of the first column.
  ruler_->SetGeometryOfText(gutter_->width() + static_cast<int>(document()->documentMargin()) - shift, cw);
  const QString line = textCursor().block().text();
  // The caret's column with tabs expanded, 1-based, so the ruler marks where the caret shows
  // rather than its character index.
  const int caret = ExpandedColumn(line, textCursor().positionInBlock(), tabSize_) + 1;
  ruler_->SetColumns(first, VisibleColumns(), caret);
}

void TTextFileEditor::ShowStatus() {
  // Every status change also refreshes the ruler's caret mark before the onShowStatus callback
  // runs.
  UpdateRuler();
  if (onShowStatus) onShowStatus();
}

void TTextFileEditor::changeEvent(QEvent* event) {
  QTextEdit::changeEvent(event);  // gives the document the editor's font
  // The base class has just given the document the editor's font; the no-shaping variant then
  // replaces it.
  if (event->type() == QEvent::FontChange || event->type() == QEvent::ApplicationFontChange)
    document()->setDefaultFont(DocumentFont(font()));
}

void TTextFileEditor::resizeEvent(QResizeEvent* event) {
  QTextEdit::resizeEvent(event);
  // Ruler and gutter geometry depend on the contents rectangle, so every resize lays them out
  // again.
  UpdateLayout();
}

void TTextFileEditor::scrollContentsBy(int dx, int dy) {
  QTextEdit::scrollContentsBy(dx, dy);
  UpdateRuler();
  // Vertical scrolling moves lines under the markers, so the gutter repaints; horizontal scrolling
  // only moves the ruler.
  if (dy) gutter_->update();
  if (dy && onShowStatus) onShowStatus();  // the top line changed
}

// --- keys and commands -----------------------------------------------------

bool TTextFileEditor::event(QEvent* e) {
  // Keys the controller claims are accepted in ShortcutOverride so they reach keyPressEvent
  // instead of firing application shortcuts.
  if (e->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(e);
    if (controller_->Claims(KeyOf(*key))) {
      e->accept();
      return true;
    }
  }
  return QTextEdit::event(e);
}

void TTextFileEditor::keyPressEvent(QKeyEvent* e) {
  bool consumed = false;
  // Keys the controller does not consume get the base class's handling, such as typing, after
  // waiting for the full text; a consumed key giving ccNone is swallowed.
  const int command = controller_->Translate(KeyOf(*e), consumed);
  if (!consumed) {
    FinishLoading();
    QTextEdit::keyPressEvent(e);
    return;
  }
  e->accept();
  if (command != ccNone) ExecuteCommand(command);
}

void TTextFileEditor::Move(int command, bool select) {
  // Selecting variants keep the anchor so the move extends the selection.
  const auto mode = select ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
  QTextCursor c = textCursor();
  switch (command) {
    case ccLeft: c.movePosition(QTextCursor::Left, mode); break;
    case ccRight: c.movePosition(QTextCursor::Right, mode); break;
    case ccUp: c.movePosition(QTextCursor::Up, mode); break;
    case ccDown: c.movePosition(QTextCursor::Down, mode); break;
    case ccWordLeft: c.movePosition(QTextCursor::PreviousWord, mode); break;
    case ccWordRight: c.movePosition(QTextCursor::NextWord, mode); break;
    case ccHome: c.movePosition(QTextCursor::StartOfLine, mode); break;
    case ccEnd: c.movePosition(QTextCursor::EndOfLine, mode); break;
    case ccTopOfText: c.movePosition(QTextCursor::Start, mode); break;
    case ccBottomOfText: c.movePosition(QTextCursor::End, mode); break;
    case ccTopOfPage:
      // The top and bottom of the page are the positions under the viewport's first and last pixel
      // rows.
      c.setPosition(cursorForPosition(QPoint(0, 0)).position(), mode);
      break;
    case ccBottomOfPage:
      c.setPosition(cursorForPosition(QPoint(0, viewport()->height() - 1)).position(), mode);
      break;
    case ccPageUp:
    case ccPageDown: {
      // The base class pages by the viewport's height.
      QKeyEvent page(QEvent::KeyPress, command == ccPageUp ? Qt::Key_PageUp : Qt::Key_PageDown,
                     select ? Qt::ShiftModifier : Qt::NoModifier);
      QTextEdit::keyPressEvent(&page);
      return;
    }
    // Commands that are not moves are ignored.
    default: return;
  }
  setTextCursor(c);
  ensureCursorVisible();
}

void TTextFileEditor::InsertNewLine() {
  QTextCursor c = textCursor();
  QString indent;
  if (autoIndent_) {
    const QString line = c.block().text();
    // The line's leading blanks are copied, but only up to the caret: for "    foo" with the caret
    // at position 2 the new line starts with two spaces.
    int n = 0;
    while (n < line.size() && n < c.positionInBlock() && IsBlank(line[n])) ++n;
    indent = line.left(n);
  }
  c.insertText("\n" + indent);
  setTextCursor(c);
  ensureCursorVisible();
}

// Real tabs insert a tab; fixed tabs fill blanks to the next stop; smart tabs
// fill blanks to the start of the next word of the line above (else as fixed).
void TTextFileEditor::InsertTab() {
  QTextCursor c = textCursor();
  if (tabType_ == TTabType::Real) {
    c.insertText("\t");
    return;
  }
  // The next tab stop is after the caret's expanded column: with tabSize 4 and column 5 the target
  // is 8, so 3 spaces go in.
  const int column = ExpandedColumn(c.block().text(), c.positionInBlock(), tabSize_);
  int target = (column / tabSize_ + 1) * tabSize_;
  if (tabType_ == TTabType::Smart) {
    // Smart tabs use the nearest line above that is not blank: from the caret's column, skip the
    // rest of the word there, then the blanks; the next word's start is the target. Above "foo
    // bar" at column 1, i passes "oo" to 3 and the blanks to 6, so 5 spaces go in; if no word
    // follows, the fixed stop stays.
    for (QTextBlock b = c.block().previous(); b.isValid(); b = b.previous()) {
      const QString above = ToQString(ExpandTabs(FromQString(b.text()), tabSize_));
      if (above.trimmed().isEmpty()) continue;
      int i = column;
      while (i < above.size() && !IsBlank(above[i])) ++i;
      while (i < above.size() && IsBlank(above[i])) ++i;
      if (i < above.size()) target = i;
      break;
    }
  }
  c.insertText(QString(target - column, ' '));
}

void TTextFileEditor::BlockCommand(int command) {
  QTextCursor c = textCursor();
  // A block exists only when both ends are set and the begin lies before the end.
  auto blockSet = [this] {
    return !blockBegin_.isNull() && !blockEnd_.isNull() &&
           blockBegin_.position() < blockEnd_.position();
  };
  auto blockCursor = [this] {
    // A new cursor spanning the block, so the caret's cursor is not touched.
    QTextCursor b(document());
    b.setPosition(blockBegin_.position());
    b.setPosition(blockEnd_.position(), QTextCursor::KeepAnchor);
    return b;
  };
  switch (command) {
    case ccBlockBegin:
      // Block ends are cursors on the document, so they move with edits like the markers.
      blockBegin_ = QTextCursor(document());
      blockBegin_.setPosition(c.position());
      break;
    case ccBlockEnd:
      blockEnd_ = QTextCursor(document());
      blockEnd_.setPosition(c.position());
      break;
    case ccGotoBlockBegin:
    case ccGotoBlockEnd: {
      // Going to an end that is not set does nothing.
      const QTextCursor& mark = command == ccGotoBlockBegin ? blockBegin_ : blockEnd_;
      if (mark.isNull()) return;
      c.setPosition(mark.position());
      setTextCursor(c);
      return;
    }
    case ccBlockHide:
      blockBegin_ = blockEnd_ = QTextCursor();
      break;
    case ccBlockCopy:
    case ccBlockMove:
    case ccBlockDelete: {
      if (!blockSet()) return;
      QTextCursor b = blockCursor();
      // The block's text is taken before any removal.
      const QString text = b.selection().toRawText();
      const int at = c.position();
      // Copying or moving into the inside of the block is ignored; the caret at either end is
      // allowed.
      if (command != ccBlockDelete && at > b.selectionStart() && at < b.selectionEnd()) return;
      QTextCursor edit(document());
      edit.beginEditBlock();
      if (command == ccBlockDelete) {
        b.removeSelectedText();
        blockBegin_ = blockEnd_ = QTextCursor();
      } else {
        // insertAt is a document cursor, so when the moved block lies before the caret its removal
        // shifts insertAt left by the block's length, and start is read after that.
        QTextCursor insertAt(document());
        insertAt.setPosition(at);
        if (command == ccBlockMove) b.removeSelectedText();
        const int start = insertAt.position();
        insertAt.insertText(text);
        // The copy or moved text becomes the new block.
        blockBegin_ = QTextCursor(document());
        blockBegin_.setPosition(start);
        blockEnd_ = QTextCursor(document());
        blockEnd_.setPosition(start + static_cast<int>(text.size()));
      }
      edit.endEditBlock();
      break;
    }
    default: return;
  }
  // The block is shown as a selection while both ends are set.
  QList<ExtraSelection> extra;
  // The extra selection is rebuilt after each block command, and cleared when no block is set.
  if (blockSet()) {
    ExtraSelection s;
    s.cursor = blockCursor();
    s.format.setBackground(palette().color(QPalette::Highlight).lighter(160));
    extra.append(s);
  }
  setExtraSelections(extra);
}

void TTextFileEditor::ExecuteCommand(int command) {
  // ccSelect is a flag bit on a command number; cmd is the command without it.
  const bool select = command & ccSelect;
  const int cmd = command & ~ccSelect;
  // Moving about the first lines of a large file needs not wait for the rest
  // (the end of the text does).
  const bool withinFirstLines = (cmd >= ccLeft && cmd <= ccTopOfText) || cmd == ccScrollUp || cmd == ccScrollDown;
  if (!withinFirstLines) FinishLoading();
  if (cmd >= ccSetMarker0 && cmd < ccSetMarker0 + 10) {
    const int n = cmd - ccSetMarker0;
    // Setting a marker where that same marker already is clears it instead.
    if (IsMarkerSet(n) && markers_[n].position() == textCursor().position()) ClearMarker(n);
    else SetMarker(n);
    return;
  }
  if (cmd >= ccGotoMarker0 && cmd < ccGotoMarker0 + 10) {
    GotoMarker(cmd - ccGotoMarker0);
    return;
  }
  QTextCursor c = textCursor();
  switch (cmd) {
    case ccScrollUp:
    case ccScrollDown:
      // Scrolls the view one step without moving the caret.
      verticalScrollBar()->triggerAction(cmd == ccScrollUp ? QAbstractSlider::SliderSingleStepSub
                                                           : QAbstractSlider::SliderSingleStepAdd);
      return;
    case ccDel:
      // Delete and Backspace remove the selection when there is one, otherwise one character.
      if (c.hasSelection()) c.removeSelectedText();
      else c.deleteChar();
      return;
    case ccBack:
      if (c.hasSelection()) c.removeSelectedText();
      else c.deletePreviousChar();
      return;
    case ccDelWord:
    case ccDelWordLeft:
      // Deletes from the caret to the next or previous word boundary.
      c.movePosition(cmd == ccDelWord ? QTextCursor::NextWord : QTextCursor::PreviousWord,
                     QTextCursor::KeepAnchor);
      c.removeSelectedText();
      return;
    case ccDelLine:
      // The selection runs from the line's start to the next line's start, taking the line end
      // with it.
      c.movePosition(QTextCursor::StartOfBlock);
      if (!c.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor)) {
        // The last line goes with the line end before it.
        const int end = c.block().position() + c.block().length() - 1;
        c.setPosition(std::max(0, c.block().position() - 1));
        c.setPosition(end, QTextCursor::KeepAnchor);
      }
      c.removeSelectedText();
      return;
    case ccDelEol:
      // From the caret to the end of the line; the line end itself stays.
      c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
      c.removeSelectedText();
      return;
    case ccNewLine: InsertNewLine(); return;
    case ccInsertLine: {
      // A line break goes in at the caret, and the caret stays before it.
      const int at = c.position();
      c.insertText("\n");
      c.setPosition(at);
      setTextCursor(c);
      return;
    }
    case ccTab: InsertTab(); return;
    case ccToggleInsert: SetInsertMode(!InsertMode()); return;
    case ccCut: cut(); return;
    case ccCopy: copy(); return;
    case ccPaste: paste(); return;
    case ccUndo: undo(); return;
    case ccRedo: redo(); return;
    case ccSelectAll: selectAll(); return;
    default: break;
  }
  // Remaining commands are sent on by their number's range: block commands to BlockCommand, moves
  // to Move with the select flag.
  if (cmd >= ccBlockBegin && cmd <= ccBlockHide) BlockCommand(cmd);
  else if (cmd >= ccLeft && cmd <= ccMoveLast) Move(cmd, select);
}

}  // namespace vesper
