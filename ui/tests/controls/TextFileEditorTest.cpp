/*
 * Checks the ruler text builder and the text file editor widget, using the editor's public calls
 * and synthetic key presses. Each editor test starts from a fixture editor holding four lines,
 * drives it with SetCaret, Search, Replace, markers, file open and save, and command tables, and
 * reads the results back through LineText, CaretLine, CaretColumn and similar getters. Lines and
 * columns count from 1 throughout. The large file tests write a file of about two megabytes, so
 * opening it shows a head first and loads the rest later.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTextBlock>
#include <QThread>

#include <memory>

#include "platform/Files.h"
#include "tests/support/TestSupport.h"
#include "ui/CommandProcessor.h"
#include "ui/Ruler.h"
#include "ui/TextFileEditor.h"
#include "ui/tests/UiTest.h"

using namespace vesper;

namespace {

// Fixture that gives every test a fresh 600 by 300 pixel editor holding the sample text below.
class TextFileEditorTest : public test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    editor = std::make_unique<TTextFileEditor>();
    editor->resize(600, 300);
    // Four lines with no final newline. "beta" occurs three times ignoring case and twice matching
    // case.
    editor->SetText("alpha beta\nBeta gamma beta\n  indented\nlast");
  }
  // Sends a key press straight to the editor with QApplication::sendEvent, and no release. The
  // handler has therefore run when Press returns. `text` carries the typed character for keys that
  // insert one.
  void Press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(editor.get(), &press);
  }
  std::unique_ptr<TTextFileEditor> editor;  // made once the application exists
};

}  // namespace

// Column c of the ruler shows the last digit of c / 10 when c is a multiple of 10, '+' when it is
// a multiple of 5 only, and '-' otherwise. In these expectations the second argument is not the
// length of the result: (1, 20) yields 40 characters and (91, 10) yields 30.
TEST(Ruler, TextFollowsTheColumns) {
  EXPECT_EQ(RulerText(1, 20), "----+----1----+----2----+----3----+----4");
  // Starting at column 15 the ruler reads '+' at 15, '-' for 16 to 19, '2' at 20 and '-' at 21.
  EXPECT_EQ(RulerText(15, 0).substr(0, 7), "+----2-");
  EXPECT_EQ(RulerText(10, 0).substr(0, 2), "1-");
  EXPECT_EQ(RulerText(91, 10), "----+----0----+----1----+----2");  // column 100 carries 0
  // The character at each column is right for any start.
  for (int first : {1, 3, 10, 11, 99, 100, 101, 995}) {
    const std::string t = RulerText(first, 40);
    for (int i = 0; i < 40; ++i) {
      const int col = first + i;
      // For example, column 995 gives '+' and column 1000 gives (1000 / 10) % 10 = 0, so '0'.
      const char want = col % 10 == 0 ? '0' + (col / 10) % 10 : col % 5 == 0 ? '+' : '-';
      ASSERT_EQ(t[i], want) << "first " << first << " column " << col;
    }
  }
}

TEST_F(TextFileEditorTest, LinesCaretAndLength) {
  EXPECT_EQ(editor->LineCount(), 4);
  EXPECT_EQ(editor->LineText(2), "Beta gamma beta");
  EXPECT_EQ(editor->LineText(9), "");
  // The length is 10 + 1 + 15 + 1 + 10 + 1 + 4 = 42, with one character for each line break.
  EXPECT_EQ(editor->TextLength(), 42);
  editor->SetCaret(3, 5);
  EXPECT_EQ(editor->CaretLine(), 3);
  EXPECT_EQ(editor->CaretColumn(), 5);
  editor->SetCaret(99, 99);
  EXPECT_EQ(editor->CaretLine(), 4);
  EXPECT_EQ(editor->CaretColumn(), 5);
  editor->SetText("a\tb");
  // With tab size 4, the tab after "a" in column 1 pads to column 5, which gives three blanks. The
  // second argument of PrintableLine cuts the result to its first 2 characters.
  editor->SetTabSize(4);
  EXPECT_EQ(editor->PrintableLine(1), "a   b");
  EXPECT_EQ(editor->PrintableLine(1, 2), "a ");
}

TEST_F(TextFileEditorTest, SearchWithOptions) {
  editor->SetCaret(1, 1);
  EXPECT_TRUE(editor->Search("beta", 0));
  EXPECT_EQ(editor->CaretLine(), 1);
  EXPECT_TRUE(editor->Search("beta", soMatchCase));
  EXPECT_EQ(editor->CaretLine(), 2);
  EXPECT_EQ(editor->CaretColumn(), 16);
  EXPECT_FALSE(editor->Search("beta", soMatchCase));
  EXPECT_TRUE(editor->Search("Beta", soBackward | soMatchCase));
  EXPECT_EQ(editor->SelectedText(), "Beta");
  editor->SetCaret(1, 1);
  // "alp" lies inside "alpha", so a whole word search finds nothing.
  EXPECT_FALSE(editor->Search("alp", soWholeWord));
  EXPECT_FALSE(editor->Search("beta", soBackward));  // backward from the start
  EXPECT_FALSE(editor->Search("", 0));
}

TEST_F(TextFileEditorTest, ReplaceCountsAndUndo) {
  editor->SetCaret(1, 1);
  EXPECT_EQ(editor->Replace("beta", "B", soReplaceAll), 3);
  EXPECT_EQ(editor->LineText(2), "B gamma B");
  // When nothing matches, Replace returns -1, not 0.
  EXPECT_EQ(editor->Replace("beta", "B", soReplaceAll), -1);
  editor->undo();
  EXPECT_EQ(editor->LineText(2), "Beta gamma beta");  // one undo step
  editor->SetCaret(1, 1);
  // Without soReplaceAll only the first match after the caret is replaced, so the count is 1.
  EXPECT_EQ(editor->Replace("beta", "x", soMatchCase), 1);
  EXPECT_EQ(editor->LineText(1), "alpha x");
  editor->SetCaret(1, 1);
  // The text now holds 7 letters a: 2 in "alpha x", 4 in "Beta gamma beta" and 1 in "last". A
  // count of 7 shows each original was replaced exactly once, even though the replacement contains
  // the pattern.
  EXPECT_EQ(editor->Replace("a", "aa", soReplaceAll | soGlobal), 7);  // no endless loop
  EXPECT_EQ(editor->Replace("zzz", "y", soReplaceAll | soGlobal), -1);
}

TEST_F(TextFileEditorTest, MarkersMoveWithTheText) {
  editor->SetCaret(3, 3);
  editor->SetMarker(3);
  EXPECT_TRUE(editor->IsMarkerSet(3));
  editor->SetCaret(1, 1);
  // Inserting a line above moves the marker down one line to (4, 3), with its column unchanged.
  editor->insertPlainText("new line\n");
  EXPECT_EQ(editor->MarkerPosition(3), std::make_pair(4, 3));
  EXPECT_TRUE(editor->GotoMarker(3));
  EXPECT_EQ(editor->CaretLine(), 4);
  // Toggling at the same place clears it.
  editor->ExecuteCommand(ccSetMarker0 + 3);
  EXPECT_FALSE(editor->IsMarkerSet(3));
  EXPECT_FALSE(editor->GotoMarker(3));
  // A cleared marker reports (0, 0), which lies outside the 1-based range.
  EXPECT_EQ(editor->MarkerPosition(3), std::make_pair(0, 0));
}

// Rows of the marker strip that carry a marker box.
static std::vector<int> MarkedRows(QWidget& gutter) {
  // Renders the gutter to an image and scans its pixel column x = 1 from top to bottom. Each row
  // whose colour equals the palette's highlight colour is collected.
  const QImage image = gutter.grab().toImage();
  const QRgb box = gutter.palette().color(QPalette::Highlight).rgb();
  std::vector<int> rows;
  for (int y = 0; y < image.height(); ++y)
    if (image.pixel(1, y) == box) rows.push_back(y);
  return rows;
}

TEST_F(TextFileEditorTest, MarkersShowBesideTheirLinesWhileVisible) {
  std::string text;
  for (int i = 1; i <= 60; ++i) text += "line " + std::to_string(i) + "\n";
  editor->SetText(text);
  // The strip is looked up by object name, so renaming that child breaks this test.
  auto* gutter = editor->findChild<QWidget*>("MarkerGutter");
  ASSERT_NE(gutter, nullptr);
  EXPECT_TRUE(MarkedRows(*gutter).empty());
  editor->SetCaret(3, 2);
  editor->SetMarker(4);
  editor->SetCaret(50, 1);
  editor->SetMarker(7);
  editor->SetTopLine(1);
  editor->SetCaret(3, 1);
  const QRect third = editor->cursorRect();
  std::vector<int> rows = MarkedRows(*gutter);
  ASSERT_FALSE(rows.empty());
  EXPECT_GE(rows.front(), third.top());
  EXPECT_LE(rows.back(), third.bottom());
  // Scrolled so that only line 50 is in view: its marker shows, line 3's not.
  editor->SetTopLine(48);
  editor->SetCaret(50, 1);
  const QRect fiftieth = editor->cursorRect();
  rows = MarkedRows(*gutter);
  ASSERT_FALSE(rows.empty());
  EXPECT_GE(rows.front(), fiftieth.top());
  EXPECT_LE(rows.back(), fiftieth.bottom());
  editor->ClearMarker(7);
  EXPECT_TRUE(MarkedRows(*gutter).empty());
}

TEST_F(TextFileEditorTest, OpenSaveKeepsBytesAndEncoding) {
  const std::string dir = test::MakeTempSubdir("editor");
  const std::string crlf = dir + "/crlf.txt";
  const std::string raw = "one \r\ntwo\xa0\r\nno end";  // a 1252 no-break space
  test::WriteFile(crlf, raw);
  editor->Open(crlf);
  // The 0xA0 byte is not valid UTF-8, so the file is taken as ANSI. There are three lines because
  // the last one has no line end.
  EXPECT_FALSE(editor->Utf8());
  EXPECT_EQ(editor->LineCount(), 3);
  EXPECT_EQ(editor->FileName(), crlf);
  // Saving unchanged text writes back the exact bytes, including the CR LF pairs and the
  // single-byte character.
  editor->SaveToFile(crlf);
  EXPECT_EQ(test::ReadFile(crlf), raw);
  editor->SetCaret(3, 1);
  editor->insertPlainText("x");
  EXPECT_TRUE(editor->Modified());
  // With backups on, the previous contents end up under the full file name with ".bak" appended.
  editor->SetCreateBackup(true);
  editor->Save();
  EXPECT_FALSE(editor->Modified());
  EXPECT_EQ(test::ReadFile(crlf), "one \r\ntwo\xa0\r\nxno end");
  EXPECT_EQ(test::ReadFile(dir + "/crlf.txt.bak"), raw);  // the whole name

  const std::string utf = dir + "/utf8.txt";
  test::WriteFile(utf, "caf\xc3\xa9\n");
  editor->Open(utf);
  EXPECT_TRUE(editor->Utf8());
  // LineText returns the é as the single byte 0xE9, while the file holds its two-byte UTF-8 form.
  EXPECT_EQ(editor->LineText(1), "caf\xe9");
  editor->SetCaret(1, 5);
  editor->insertPlainText("!");
  // The "!" goes after the é at column 5. On saving, the text is written back as UTF-8 and its
  // final line end is kept.
  editor->SetTrimTrailing(true);
  editor->Save();
  EXPECT_EQ(test::ReadFile(utf), "caf\xc3\xa9!\n");

  EXPECT_ANY_THROW(editor->Open(dir + "/missing.txt"));
}

namespace {

// A file large enough to open in two steps: "line N caf\xe9" in ANSI with CR
// LF, then "last" as line `lines`.
std::string WriteLargeFile(const std::string& path, int& lines) {
  std::string raw;
  // Lines are appended until the text reaches 2 << 20 = 2,097,152 bytes. Because ++lines runs
  // after the last append, `lines` ends up as the number of the "last" line that follows.
  for (lines = 1; raw.size() < (size_t(2) << 20); ++lines) raw += "line " + std::to_string(lines) + " caf\xe9\r\n";
  raw += "last";
  test::WriteFile(path, raw);
  return raw;
}

}  // namespace

// A large file shows its first lines at once, read-only, and its whole text
// once built: every reader waits for it, the caret stays where the user put
// it, and saving writes the same bytes.
TEST_F(TextFileEditorTest, LargeFileOpensInTwoSteps) {
  const std::string path = test::MakeTempSubdir("large") + "/large.txt";
  int lines = 0;
  std::string raw = WriteLargeFile(path, lines);

  editor->Open(path);
  // Right after Open only the head is in the document. It is read-only and has fewer blocks than
  // the file has lines.
  ASSERT_TRUE(editor->Loading());
  EXPECT_TRUE(editor->isReadOnly());
  EXPECT_EQ(editor->document()->firstBlock().text().toStdString(), "line 1 caf\u00e9");
  EXPECT_LT(editor->document()->blockCount(), lines);
  QTextCursor c = editor->textCursor();
  c.movePosition(QTextCursor::Down);
  c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 3);
  editor->setTextCursor(c);
  // Asking for the line count waits for the full text. After that the editor is writable again,
  // and the caret is still where it was put.
  EXPECT_EQ(editor->LineCount(), lines);
  EXPECT_FALSE(editor->Loading());
  EXPECT_FALSE(editor->isReadOnly());
  EXPECT_EQ(editor->CaretLine(), 2);
  EXPECT_EQ(editor->CaretColumn(), 4);
  EXPECT_EQ(editor->LineText(lines), "last");
  EXPECT_FALSE(editor->Utf8());
  EXPECT_FALSE(editor->Modified());
  editor->SaveToFile(path);
  EXPECT_EQ(test::ReadFile(path), raw);
  editor->insertPlainText("x");
  editor->Save();
  raw.insert(raw.find("\r\n") + 2 + 3, "x");
  EXPECT_EQ(test::ReadFile(path), raw);

  // Left alone, the editor takes the text in from the event loop and says so.
  editor->Open(path);
  int statusShown = 0;
  editor->onShowStatus = [&] { ++statusShown; };
  // Polls for at most 1000 rounds of 10 ms, about ten seconds, letting the event loop finish the
  // load.
  for (int i = 0; i < 1000 && editor->Loading(); ++i) {
    QApplication::processEvents();
    QThread::msleep(10);
  }
  EXPECT_FALSE(editor->Loading());
  EXPECT_GT(statusShown, 0);
  // The length is checked against the file's byte count, which includes the CR LF pairs and the
  // inserted x.
  EXPECT_EQ(editor->TextLength(), static_cast<int64_t>(raw.size()));
  editor->onShowStatus = nullptr;
  // Closed while loading: the worker is waited for.
  editor->Open(path);
  EXPECT_TRUE(editor->Loading());
  editor.reset();
}

// While the rest loads, keys that move about the lines shown do not wait for
// it; typing, going to the end and saving do, and see the whole file.
TEST_F(TextFileEditorTest, LargeFileWhileLoading) {
  const std::string path = test::MakeTempSubdir("loading") + "/large.txt";
  int lines = 0;
  std::string raw = WriteLargeFile(path, lines);

  editor->Open(path);
  Press(Qt::Key_Down);
  Press(Qt::Key_Right);
  Press(Qt::Key_Right);
  Press(Qt::Key_PageDown);
  EXPECT_TRUE(editor->Loading());
  Press(Qt::Key_X, Qt::NoModifier, "x");
  EXPECT_FALSE(editor->Loading());
  EXPECT_EQ(editor->LineText(2), "lixne 2 caf\xe9");
  EXPECT_EQ(editor->CaretColumn(), 4);

  editor->Open(path);
  // Ctrl+End waits for the load, so it reaches the true last line rather than the end of the head.
  Press(Qt::Key_End, Qt::ControlModifier);
  EXPECT_FALSE(editor->Loading());
  EXPECT_EQ(editor->CaretLine(), lines);

  // The rewritten file has two more lines, and a copy saved in the middle of the load must include
  // them.
  test::WriteFile(path, raw + "\r\nmore");
  editor->Open(path);
  ASSERT_TRUE(editor->Loading());
  editor->SaveToFile(path + ".copy");
  EXPECT_EQ(test::ReadFile(path + ".copy"), raw + "\r\nmore");
}

TEST_F(TextFileEditorTest, NewFileStartsEmptyAndUnmodified) {
  editor->NewFile("Untitled");
  EXPECT_EQ(editor->FileName(), "Untitled");
  EXPECT_EQ(editor->Text(), "");
  // Even an empty document counts as one line.
  EXPECT_EQ(editor->LineCount(), 1);
  EXPECT_FALSE(editor->Modified());
  EXPECT_EQ(editor->TextLength(), 0);
}

TEST_F(TextFileEditorTest, TabKindsAndAutoIndent) {
  editor->SetText("    word  next\n");
  editor->SetTabSize(4);
  editor->SetCaret(2, 1);
  editor->SetTabType(TTabType::Real);
  Press(Qt::Key_Tab);
  EXPECT_EQ(editor->LineText(2), "\t");
  editor->SetCaret(2, 1);
  editor->ExecuteCommand(ccDelEol);
  // Smart tabs move to where the next word of the line above begins, filling with blanks: first
  // "word" at column 5, then "next" at column 11.
  editor->SetTabType(TTabType::Smart);
  Press(Qt::Key_Tab);
  EXPECT_EQ(editor->LineText(2), "    ");  // under "word"
  Press(Qt::Key_Tab);
  EXPECT_EQ(editor->LineText(2), "          ");  // under "next"
  editor->SetTabType(TTabType::Fixed);
  editor->ExecuteCommand(ccDelLine);
  // Fixed tabs pad to the next tab stop. From column 3, two blanks reach column 5.
  editor->SetText("ab");
  editor->SetCaret(1, 3);
  Press(Qt::Key_Tab);
  EXPECT_EQ(editor->LineText(1), "ab  ");
  editor->SetText("  x");
  editor->SetAutoIndent(true);
  editor->SetCaret(1, 4);
  // Auto indent copies the two leading blanks of "  x" to the new line and places the caret after
  // them, at column 3.
  Press(Qt::Key_Return);
  EXPECT_EQ(editor->LineText(2), "  ");
  EXPECT_EQ(editor->CaretColumn(), 3);
}

TEST_F(TextFileEditorTest, CommandTables) {
  TCommandProcessor controller;
  // Once the editor has a controller, key presses go through the command processor's tables.
  editor->SetController(controller);
  editor->SetCaret(1, 1);
  // Default: Ctrl+D is not a command, WordStar is inactive.
  Press(Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(editor->SelectedText(), "a");
  Press(Qt::Key_End);
  // End on "alpha beta" puts the caret after its 10 characters, at column 11.
  EXPECT_EQ(editor->CaretColumn(), 11);
  ASSERT_TRUE(controller.SetTableActive("WordStar", true));
  Press(Qt::Key_S, Qt::ControlModifier);  // left
  EXPECT_EQ(editor->CaretColumn(), 10);
  Press(Qt::Key_X, Qt::ControlModifier);  // down
  EXPECT_EQ(editor->CaretLine(), 2);
  Press(Qt::Key_Q, Qt::ControlModifier);  // Ctrl+Q S: start of line
  Press(Qt::Key_S);
  EXPECT_EQ(editor->CaretColumn(), 1);
  Press(Qt::Key_K, Qt::ControlModifier);  // Ctrl+K 5: marker 5
  // The second key of a pair is also accepted with Ctrl held.
  Press(Qt::Key_5, Qt::ControlModifier);
  EXPECT_EQ(editor->MarkerPosition(5), std::make_pair(2, 1));
  // Block: mark "Beta", copy it to the end of line 4.
  Press(Qt::Key_K, Qt::ControlModifier);
  Press(Qt::Key_B);
  // Ctrl+K B marks the block start at (2, 1). Four Ctrl+D moves take the caret to column 5, where
  // Ctrl+K K ends the block, so the block covers "Beta".
  for (int i = 0; i < 4; ++i) Press(Qt::Key_D, Qt::ControlModifier);
  Press(Qt::Key_K, Qt::ControlModifier);
  Press(Qt::Key_K);
  editor->SetCaret(4, 5);
  Press(Qt::Key_K, Qt::ControlModifier);
  Press(Qt::Key_C);
  // The copied block is placed at the caret, after "last".
  EXPECT_EQ(editor->LineText(4), "lastBeta");
  Press(Qt::Key_K, Qt::ControlModifier);  // Ctrl+K Y deletes the (copied) block
  Press(Qt::Key_Y);
  EXPECT_EQ(editor->LineText(4), "last");
  Press(Qt::Key_Y, Qt::ControlModifier);  // delete line
  EXPECT_EQ(editor->LineCount(), 3);
  Press(Qt::Key_V, Qt::ControlModifier);  // insert mode toggles
  EXPECT_FALSE(editor->InsertMode());
  // An unknown second key ends the sequence without typing.
  Press(Qt::Key_Q, Qt::ControlModifier);
  Press(Qt::Key_Z, Qt::NoModifier, "z");
  EXPECT_EQ(editor->Text().find('z'), std::string::npos);
  controller.SetTableActive("WordStar", false);
  // With WordStar off, the same key types a z.
  Press(Qt::Key_Z, Qt::NoModifier, "z");
  EXPECT_NE(editor->Text().find('z'), std::string::npos);
}

TEST_F(TextFileEditorTest, UndoRedoClipboardAndStatus) {
  int statuses = 0, changes = 0;
  editor->onShowStatus = [&] { ++statuses; };
  editor->onChange = [&] { ++changes; };
  editor->SetCaret(2, 1);
  // Moving the caret alone raises the status callback.
  EXPECT_GT(statuses, 0);
  // Columns 1 to 6 select the five characters of "alpha", because the end column is exclusive.
  editor->SetSelection(1, 1, 1, 6);
  EXPECT_EQ(editor->SelectedText(), "alpha");
  editor->CutToClipboard();
  EXPECT_EQ(QApplication::clipboard()->text(), "alpha");
  EXPECT_EQ(editor->LineText(1), " beta");
  EXPECT_GT(changes, 0);
  EXPECT_TRUE(editor->CanUndo());
  editor->Undo();
  EXPECT_EQ(editor->LineText(1), "alpha beta");
  EXPECT_TRUE(editor->CanRedo());
  editor->Redo();
  editor->SetCaret(4, 5);
  editor->PasteFromClipboard();
  // Paste inserts the clipboard text at the caret, after "last".
  EXPECT_EQ(editor->LineText(4), "lastalpha");
  editor->SelectAllText();
  EXPECT_EQ(editor->SelectedText(), " beta\nBeta gamma beta\n  indented\nlastalpha");
}

TEST_F(TextFileEditorTest, WrapRulerAndTopLine) {
  std::string many;
  for (int i = 1; i <= 200; ++i) many += "line " + std::to_string(i) + "\n";
  editor->SetText(many);
  // The widget is shown so that the ruler's visibility can be checked.
  editor->show();
  editor->SetTopLine(50);
  EXPECT_EQ(editor->TopLine(), 50);
  EXPECT_GT(editor->VisibleColumns(), 10);
  editor->SetWordWrap(true);
  // Word wrap at a set column maps to QTextEdit's fixed column width mode, with 40 as the width.
  editor->SetWrapColumn(40);
  EXPECT_EQ(editor->lineWrapMode(), QTextEdit::FixedColumnWidth);
  EXPECT_EQ(editor->lineWrapColumnOrWidth(), 40);
  auto* ruler = editor->findChild<TRulerBand*>("Ruler");
  ASSERT_NE(ruler, nullptr);
  EXPECT_TRUE(ruler->isVisible());
  editor->SetCaret(60, 3);
  // The ruler follows the caret column.
  EXPECT_EQ(ruler->Caret(), 3);
  editor->SetShowRuler(false);
  EXPECT_FALSE(ruler->isVisible());
}
