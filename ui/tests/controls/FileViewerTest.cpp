/*
 * Tests the file viewer widgets and the TViewFile they read through. The tests cover the hex line
 * layout and its caret-column mapping, line counting and lookup in large files, and chunked search
 * with case, whole-word and backward options. They also check background line counting on the
 * event loop, hex mode, tab expansion and the ruler, and empty, missing, shrinking and deleted
 * files. Finally they check that the caret comes into view on a stacked page that was hidden. The
 * fixture writes its files into a temporary subdirectory and can pump events until the line count
 * is known.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QStackedWidget>

#include <algorithm>
#include <cctype>
#include <vector>

#include <unistd.h>

#include "platform/Exception.h"
#include "tests/support/TestSupport.h"
#include "ui/FileViewer.h"
#include "ui/Ruler.h"
#include "platform/ViewFile.h"
#include "ui/tests/UiTest.h"

using namespace vesper;

namespace {

class FileViewerTest : public test::UiTest {
 protected:
  // The LineIndex test reuses one name for every case, so each case writes over the file of the
  // previous one.
  std::string Write(const std::string& name, const std::string& data) {
    const std::string path = dir + "/" + name;
    test::WriteFile(path, data);
    return path;
  }
  // Runs the event loop until the viewer knows its line count.
  void WaitForCount(TFileViewer& v) {
    // Gives up after ten seconds, so a count that never finishes shows up as failed expectations
    // instead of a hang.
    QElapsedTimer t;
    t.start();
    while (!v.LineCountKnown() && t.elapsed() < 10000) QApplication::processEvents();
  }
  std::string dir = test::MakeTempSubdir("viewer");
};

// Every line ends with a newline, so a viewer counts n + 1 lines, the last one empty; 200000 lines
// give 200001.
std::string NumberedLines(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) s += "line " + std::to_string(i) + "\n";
  return s;
}

}  // namespace

TEST(HexLine, LayoutAndCaretColumns) {
  std::string bytes;
  // The bytes are 'A' through 'P'. Byte 3 becomes NUL to show that a non-printing byte is drawn as
  // '.' in the character part.
  for (int i = 0; i < 16; ++i) bytes += static_cast<char>(0x41 + i);
  bytes[3] = '\0';
  const std::string line = FormatHexLine(0x1F0, bytes.data(), 16);
  EXPECT_EQ(line, "000001F0  41 42 43 00 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50  ABC.EFGHIJKLMNOP");
  EXPECT_EQ(line.size(), static_cast<size_t>(kHexLineLength));
  // A short line pads each missing byte's three columns with spaces, so the character part stays
  // put: 15 missing bytes make 45 spaces, and the line is 60 characters long.
  EXPECT_EQ(FormatHexLine(0x10, "\xff", 1), "00000010  FF" + std::string(45, ' ') + "  .");
  // Every column a caret can take, against the line as drawn: a caret stands
  // before the first byte whose digits (or, in the character part, whose
  // character) end at or after it; after the last one it is before byte 16,
  // the next line's first.
  const int asciiColumn = static_cast<int>(line.size()) - 15;
  std::vector<int> digitsEnd;  // the column of each byte's second digit
  // Starts at index 8, just past the address, and stops before the gap. On a digit pair, ++i skips
  // the second digit and i + 1 records its column counted from 1: the pair at indices 10 and 11
  // gives 12.
  for (int i = 8; i + 1 < asciiColumn - 1; ++i)
    if (isxdigit(line[i]) && isxdigit(line[i + 1])) digitsEnd.push_back(++i + 1);
  ASSERT_EQ(digitsEnd.size(), 16u);
  // Tries columns 1 to 76, one past the end. Column 13, the space after byte 0, maps to byte 1;
  // column 60 maps to byte 0; column 76 clamps to 16.
  for (int c = 1; c <= kHexLineLength + 1; ++c) {
    int expected = 0;
    if (c >= asciiColumn) expected = std::min(c - asciiColumn, 16);
    else while (expected < 16 && digitsEnd[expected] < c) ++expected;
    EXPECT_EQ(HexColumnToByteIndex(c), expected) << "column " << c;
  }
  // HexByteColumn is therefore the column of a byte's first digit, counted from 1: 11 for byte 0.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(digitsEnd[i], HexByteColumn(i) + 1) << i;
}

TEST_F(FileViewerTest, LineIndexCountsAndFindsLines) {
  // The count is the number of line breaks plus one, except that an empty file has 0 lines. CR LF
  // counts as a single break, so "a\r\nb\r\n\r\nc" has 4 lines.
  struct Case { std::string data; int64_t lines; std::string last; } cases[] = {
      {"", 0, ""},
      {"one", 1, "one"},
      {"one\n", 2, ""},
      {"a\r\nb\r\n\r\nc", 4, "c"},
      {"\n\n", 3, ""},
  };
  for (const Case& c : cases) {
    TViewFile f;
    f.Open(Write("case.txt", c.data));
    f.CountAll();
    EXPECT_EQ(f.LineCount(), c.lines) << c.data;
    if (c.lines) {
      EXPECT_EQ(f.LineBytes(c.lines - 1, 100), c.last) << c.data;
    }
    // Asking for the start of the line one past the last gives -1.
    EXPECT_EQ(f.LineStart(c.lines), -1);
  }
  // Many lines and a long one: starts through the checkpoints, both ways.
  std::string big = NumberedLines(5000) + std::string(200000, 'x') + "\n" + NumberedLines(3000);
  TViewFile f;
  f.Open(Write("big.txt", big));
  // Right after Open the count is still unknown (-1). TViewFile numbers lines from 0, and the
  // second argument of LineBytes caps how many bytes come back.
  EXPECT_EQ(f.LineCount(), -1);
  EXPECT_EQ(f.LineBytes(4321, 100), "line 4322");  // counts ahead as needed
  EXPECT_EQ(f.LineBytes(5000, 10), "xxxxxxxxxx");
  EXPECT_EQ(f.LineBytes(5001, 100), "line 1");
  // Goes back to an early line after reading far ahead.
  EXPECT_EQ(f.LineBytes(17, 100), "line 18");
  f.CountAll();
  // 5000 lines, the long line, 3000 more, and the empty line after the final newline make 8002.
  EXPECT_EQ(f.LineCount(), 8002);
  EXPECT_EQ(f.LineBytes(8000, 100), "line 3000");
  EXPECT_EQ(f.LineOfOffset(static_cast<int64_t>(big.find("line 2999\n", big.size() - 50000))),
            7999);
  EXPECT_EQ(f.LineOfOffset(0), 0);
}

TEST_F(FileViewerTest, FindAcrossChunksWithOptions) {
  // A 9 MiB file of dots. The shift binds tighter than ^, so the first "Needle" starts at (4 <<
  // 20) ^ 2 = 4194306.
  std::string data(9 << 20, '.');
  data.replace(4 << 20 ^ 2, 6, "Needle");  // across the first chunk's end
  data.replace(100, 8, "needle_x");
  data.replace(data.size() - 7, 7, " needle");
  TViewFile f;
  f.Open(Write("find.bin", data));
  const int64_t first = 4 << 20 ^ 2;
  // The arguments are pattern, start, backward, match case and whole word. A case-sensitive search
  // skips both lowercase needles.
  EXPECT_EQ(f.Find("Needle", 0, false, true, false), first);
  EXPECT_EQ(f.Find("needle", 0, false, false, false), 100);
  // With whole word on, "needle_x" at 100 is rejected because '_' counts as a word character, so
  // the case-insensitive match at first wins.
  EXPECT_EQ(f.Find("needle", 0, false, false, true), first);
  EXPECT_EQ(f.Find("needle", first + 1, false, true, false), static_cast<int64_t>(data.size() - 6));
  EXPECT_EQ(f.Find("needle", f.Size(), true, false, false), static_cast<int64_t>(data.size() - 6));
  // A backward search does not match at its own start offset: starting at the last needle finds
  // the first one, and starting at 100 finds nothing.
  EXPECT_EQ(f.Find("needle", data.size() - 6, true, false, false), first);
  EXPECT_EQ(f.Find("needle", 100, true, false, false), -1);
  EXPECT_EQ(f.Find("absent", 0, false, false, false), -1);
  EXPECT_EQ(f.Find("", 0, false, false, false), -1);
}

TEST_F(FileViewerTest, ViewerCountsOnTheEventLoopAndSearches) {
  TRulerFileViewer v;
  v.resize(640, 400);
  int statuses = 0;
  v.onShowStatus = [&] { ++statuses; };
  v.Open(Write("text.txt", NumberedLines(200000)));
  // The viewer numbers lines from 1, and a line's text is readable before the count has finished.
  EXPECT_EQ(v.LineCount(), -1);  // not known yet
  EXPECT_EQ(v.LineText(1), "line 1");
  WaitForCount(v);
  EXPECT_EQ(v.LineCount(), 200001);
  EXPECT_GT(statuses, 0);
  EXPECT_EQ(v.ByteCount(), static_cast<int64_t>(NumberedLines(200000).size()));
  EXPECT_TRUE(v.Search("line 150000", soMatchCase | soWholeWord));
  EXPECT_EQ(v.CaretLine(), 150000);
  EXPECT_EQ(v.SelectedText(), "line 150000");
  v.CopyToClipboard();
  EXPECT_EQ(QApplication::clipboard()->text(), "line 150000");
  EXPECT_TRUE(v.Search("LINE 7", soBackward));
  EXPECT_EQ(v.CaretLine(), 79999);  // the nearest "line 7..." before
  v.SetCaret(1, 1);
  EXPECT_FALSE(v.Search("line", soBackward));
  v.SetCaret(50, 1);
  EXPECT_EQ(v.CaretLine(), 50);
  EXPECT_LE(v.TopLine(), 50);
  EXPECT_GT(v.TopLine() + v.VisibleLines(), 50);
}

TEST_F(FileViewerTest, HexModeTabsAndRuler) {
  TRulerFileViewer v;
  v.resize(800, 300);
  // With tabs expanded, the tab after "a" pads to column 8. Unexpanded, it is drawn as a single
  // space. The 0x01 bytes show as '.'.
  v.Open(Write("hex.bin", std::string("a\tb\n", 4) + std::string(30, '\x01')));
  EXPECT_EQ(v.LineText(1), "a       b");
  v.SetExpandTabs(false);
  EXPECT_EQ(v.LineText(1), "a b");
  EXPECT_EQ(v.LineText(2), std::string(30, '.'));
  v.SetHexMode(true);
  // The 34 bytes make three hex lines of 16, 16 and 2 bytes.
  EXPECT_EQ(v.LineCount(), 3);
  EXPECT_EQ(v.LineText(1), "00000000  61 09 62 0A 01 01 01 01 01 01 01 01 01 01 01 01  a.b.............");
  EXPECT_EQ(v.LineText(3).substr(0, 15), "00000020  01 01");
  // Column 20 is the first digit of byte 3, the '\n', because byte 2's digits end at column 18.
  v.SetCaret(1, 20);
  EXPECT_EQ(v.CaretOffset(), 3);
  EXPECT_TRUE(v.Search("b", soGlobal));
  EXPECT_EQ(v.CaretLine(), 1);
  EXPECT_EQ(v.RulerCaretColumn(), v.CaretColumn());
  EXPECT_TRUE(v.ShowRuler());
  v.SetShowRuler(false);
  // The test uses isVisibleTo because the viewer itself is never shown.
  EXPECT_FALSE(v.Ruler().isVisibleTo(&v));
}

TEST_F(FileViewerTest, EmptyMissingShrinkingAndHugeSelection) {
  TFileViewer v;
  v.resize(400, 300);
  v.Open(Write("empty.txt", ""));
  EXPECT_EQ(v.LineCount(), 0);
  EXPECT_EQ(v.LineText(1), "");
  EXPECT_FALSE(v.Search("x", 0));
  v.SelectAll();
  EXPECT_FALSE(v.HasSelection());
  // A failed Open leaves no file open, although the empty file was open before.
  EXPECT_THROW(v.Open(dir + "/missing.txt"), EFOpenError);
  EXPECT_FALSE(v.IsOpen());

  const std::string path = Write("shrink.txt", NumberedLines(100000));
  v.Open(path);
  v.SetCaret(90000, 1);
  ASSERT_EQ(truncate(path.c_str(), 50), 0);
  v.grab();  // paints after the file shrank
  WaitForCount(v);
  EXPECT_EQ(v.LineCount(), 8);
  EXPECT_LE(v.CaretLine(), 8);
  EXPECT_FALSE(v.Search("line 90000", 0));
  unlink(path.c_str());
  v.grab();
  EXPECT_EQ(v.LineText(1), "line 1");  // the mapping outlives the name
}

// A viewer on a hidden page keeps the size it had when last shown: a caret
// put there comes into view when the page shows and when it is resized; a
// view scrolled away from the caret stays.
TEST_F(FileViewerTest, CaretComesIntoViewWhenShownAndResized) {
  QStackedWidget stack;
  auto* other = new QWidget;
  auto* v = new TRulerFileViewer;
  stack.addWidget(other);
  stack.addWidget(v);
  stack.resize(600, 400);
  stack.show();
  v->Open(Write("far.txt", NumberedLines(500) + std::string(300, ' ') + "end\n"));
  // Shown once at 600 by 400, then hidden before the stack shrinks. The viewer keeps its larger
  // size while its page is hidden.
  stack.setCurrentWidget(v);
  stack.setCurrentWidget(other);
  stack.resize(300, 150);
  QApplication::processEvents();
  auto caretInView = [v] {
    return v->TopLine() <= v->CaretLine() && v->CaretLine() < v->TopLine() + v->VisibleLines() &&
           v->FirstVisibleColumn() <= v->CaretColumn() &&
           v->CaretColumn() < v->FirstVisibleColumn() + v->VisibleColumns();
  };
  v->SetCaret(480, 1);
  stack.setCurrentWidget(v);
  QApplication::processEvents();
  EXPECT_TRUE(caretInView()) << v->TopLine() << " " << v->VisibleLines();
  v->SetCaret(501, 304);  // far down and far right at once
  EXPECT_TRUE(caretInView()) << v->TopLine() << " " << v->FirstVisibleColumn();
  stack.resize(250, 120);
  QApplication::processEvents();
  EXPECT_TRUE(caretInView()) << v->TopLine() << " " << v->FirstVisibleColumn();

  v->verticalScrollBar()->setValue(0);
  stack.resize(280, 140);
  QApplication::processEvents();
  EXPECT_EQ(v->TopLine(), 1);
}
