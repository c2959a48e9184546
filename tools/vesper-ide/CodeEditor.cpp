/*
 * Implements the source editor page: a QPlainTextEdit with a painted line-number gutter, file
 * loading and saving that keeps the file's encoding and line ends, and a SetText that edits only
 * what differs. The gutter is a child widget placed in the left viewport margin; its width follows
 * the block count, and it scrolls or repaints whenever the editor requests an update. LoadFile
 * records the original bytes and whether they look like UTF-8, and SaveFile and Text encode back
 * the same way. Keys matching an enabled window action are left to the window's shortcuts.
 */
#include "tools/vesper-ide/CodeEditor.h"

#include <QAction>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>

#include "platform/CodePage.h"
#include "platform/Files.h"

namespace vesper::ide_app {

namespace {

// Forwards sizing and painting to the editor, which owns the layout and the text.
class LineNumberArea : public QWidget {
 public:
  explicit LineNumberArea(CodeEditor* editor) : QWidget(editor), editor_(editor) {}
  QSize sizeHint() const override { return QSize(editor_->LineNumberAreaWidth(), 0); }

 protected:
  void paintEvent(QPaintEvent* event) override { editor_->PaintLineNumbers(event); }

 private:
  CodeEditor* editor_;
};

// The utf8 flag selects the UTF-8 decoder; otherwise the ANSI code page is used.
QString Decode(const std::string& bytes, bool utf8) {
  std::u16string wide = utf8 ? Utf8ToUtf16(bytes) : AnsiToUtf16(bytes);
  return QString::fromUtf16(wide.data(), qsizetype(wide.size()));
}

std::string Encode(const QString& text, bool utf8) {
  std::u16string wide(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size()));
  return utf8 ? Utf16ToUtf8(wide) : Utf16ToAnsi(wide);
}

}  // namespace

CodeEditor::CodeEditor(QWidget* parent) : QPlainTextEdit(parent), lineNumberArea_(new LineNumberArea(this)) {
  setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setTabStopDistance(fontMetrics().horizontalAdvance(QLatin1Char(' ')) * 8);
  connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { UpdateLineNumberAreaWidth(); });
  connect(this, &QPlainTextEdit::updateRequest, this, &CodeEditor::UpdateLineNumberArea);
  UpdateLineNumberAreaWidth();
}

// The file is read before any state changes, so a read that throws leaves the editor as it was.
void CodeEditor::LoadFile(const std::string& fileName) {
  std::string bytes = ReadFileBytes(fileName);
  utf8_ = LooksLikeUtf8Text(bytes);
  setPlainText(Decode(bytes, utf8_));
  originalBytes_ = std::move(bytes);
  fileName_ = fileName;
  document()->setModified(false);
}

// An unmodified document saved under its own name writes back the exact bytes it was loaded from.
// Otherwise the text is re-encoded, and if the original had any CR LF, every line gets CR LF. The
// written bytes then become the new baseline.
void CodeEditor::SaveFile(const std::string& fileName) {
  std::string bytes;
  if (!document()->isModified() && fileName == fileName_ && !originalBytes_.empty()) {
    bytes = originalBytes_;
  } else {
    // Keep the file's CR LF line ends when it had them.
    QString text = toPlainText();
    if (originalBytes_.find("\r\n") != std::string::npos) text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    bytes = Encode(text, utf8_);
  }
  SaveFileAtomic(fileName, bytes);
  originalBytes_ = std::move(bytes);
  fileName_ = fileName;
  document()->setModified(false);
}

std::string CodeEditor::Text() const { return Encode(toPlainText(), utf8_); }

// Replaces only the span that differs. head counts the matching leading characters, and tail the
// matching trailing ones that do not overlap head. For "abcXdef" becoming "abcYZdef", head is 3
// and tail is 3, so "X" at position 3 is replaced by "YZ". This keeps the cursor and undo history
// outside that span, and equal texts cause no edit.
void CodeEditor::SetText(const std::string& text) {
  const QString now = toPlainText(), wanted = Decode(text, utf8_);
  qsizetype head = 0, tail = 0;
  while (head < now.size() && head < wanted.size() && now[head] == wanted[head]) ++head;
  while (tail < now.size() - head && tail < wanted.size() - head &&
         now[now.size() - 1 - tail] == wanted[wanted.size() - 1 - tail])
    ++tail;
  if (head == now.size() && head == wanted.size()) return;
  QTextCursor edit(document());
  edit.setPosition(int(head));
  edit.setPosition(int(now.size() - tail), QTextCursor::KeepAnchor);
  edit.insertText(wanted.mid(head, wanted.size() - head - tail));
}

int CodeEditor::CursorLine() const { return textCursor().blockNumber() + 1; }
int CodeEditor::CursorColumn() const { return textCursor().positionInBlock() + 1; }

// Takes a 1-based line and column. The column is clamped to the line's text, so column 99 on "abc"
// puts the cursor after "c".
void CodeEditor::SetCursorPosition(int line, int column) {
  QTextBlock block = document()->findBlockByNumber(std::max(0, line - 1));
  if (!block.isValid()) block = document()->lastBlock();
  QTextCursor c(block);
  c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, std::clamp(column - 1, 0, block.length() - 1));
  setTextCursor(c);
}

int CodeEditor::TopLine() const { return firstVisibleBlock().blockNumber() + 1; }

// Relies on QPlainTextEdit's vertical scroll bar counting in lines, not pixels.
void CodeEditor::SetTopLine(int line) { verticalScrollBar()->setValue(std::max(0, line - 1)); }

// Counts whole lines of the font that fit, or 0 if the font reports no height.
int CodeEditor::VisibleLines() const {
  int h = fontMetrics().height();
  return h > 0 ? viewport()->height() / h : 0;
}

int CodeEditor::VisibleColumns() const {
  int w = fontMetrics().horizontalAdvance(QLatin1Char('M'));
  return w > 0 ? viewport()->width() / w : 0;
}

// Digits of the block count, at least three, times the width of a digit, plus 12 pixels of
// padding; 1234 lines gives 4 digits, and 99 lines still 3.
int CodeEditor::LineNumberAreaWidth() const {
  int digits = 1;
  for (int max = std::max(1, blockCount()); max >= 10; max /= 10) ++digits;
  return 12 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * std::max(digits, 3);
}

void CodeEditor::UpdateLineNumberAreaWidth() { setViewportMargins(LineNumberAreaWidth(), 0, 0, 0); }

// When dy is set, the gutter scrolls with the text; otherwise the same band is repainted. An
// update of the whole viewport also recomputes the width.
void CodeEditor::UpdateLineNumberArea(const QRect& rect, int dy) {
  if (dy) lineNumberArea_->scroll(0, dy);
  else lineNumberArea_->update(0, rect.y(), lineNumberArea_->width(), rect.height());
  if (rect.contains(viewport()->rect())) UpdateLineNumberAreaWidth();
}

// Drops the keypad modifier so keypad keys match plain shortcuts, then checks every enabled action
// in the window, the menu actions included.
bool CodeEditor::IsWindowShortcut(const QKeyEvent& key) const {
  const QKeySequence pressed(key.keyCombination().toCombined() & ~Qt::KeypadModifier);
  const QList<QAction*> actions = window()->findChildren<QAction*>();
  for (const QAction* action : actions)
    if (action->isEnabled() && action->shortcuts().contains(pressed)) return true;
  return false;
}

bool CodeEditor::event(QEvent* event) {
  // The window's menu shortcuts (the wizards' among them) come before the
  // editor's own keys, as in the IDE the editor stands in for.
  if (event->type() == QEvent::ShortcutOverride && IsWindowShortcut(*static_cast<QKeyEvent*>(event))) {
    // Ignoring the override while returning true leaves the key to the shortcut system rather than
    // the editor.
    event->ignore();
    return true;
  }
  return QPlainTextEdit::event(event);
}

// The gutter fills the left margin set by UpdateLineNumberAreaWidth, so it is repositioned on
// every resize.
void CodeEditor::resizeEvent(QResizeEvent* event) {
  QPlainTextEdit::resizeEvent(event);
  QRect cr = contentsRect();
  lineNumberArea_->setGeometry(QRect(cr.left(), cr.top(), LineNumberAreaWidth(), cr.height()));
}

// Walks blocks from the first visible one, tracking each block's top and bottom in viewport
// coordinates, and stops past the bottom of the dirty rect. Numbers are 1-based and right-aligned
// 6 pixels from the edge, with the cursor's line in the text colour and other lines in the
// placeholder colour.
void CodeEditor::PaintLineNumbers(QPaintEvent* event) {
  QPainter painter(lineNumberArea_);
  painter.fillRect(event->rect(), palette().color(QPalette::AlternateBase));
  QTextBlock block = firstVisibleBlock();
  int number = block.blockNumber();
  int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
  int bottom = top + qRound(blockBoundingRect(block).height());
  int current = textCursor().blockNumber();
  while (block.isValid() && top <= event->rect().bottom()) {
    if (block.isVisible() && bottom >= event->rect().top()) {
      painter.setPen(number == current ? palette().color(QPalette::Text) : palette().color(QPalette::PlaceholderText));
      painter.drawText(0, top, lineNumberArea_->width() - 6, fontMetrics().height(), Qt::AlignRight,
                       QString::number(number + 1));
    }
    block = block.next();
    top = bottom;
    bottom = top + qRound(blockBoundingRect(block).height());
    ++number;
  }
}

}  // namespace vesper::ide_app
