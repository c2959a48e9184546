/*
 * Checks the outline text format that ReadOutline reads and WriteOutline writes: each node is one
 * line of tabs for its depth, then its caption and, for a project, a 0x01 byte and the path, ended
 * by CR LF. A sample goes round byte for byte, and a large outline goes through a file and back.
 * Damaged text is read into a well-formed tree, and captions and paths that could break a line are
 * dealt with on writing.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/Files.h"
#include "tests/support/TestSupport.h"
#include "wizards/projects/core/Outline.h"

namespace vesper::projects {
namespace {

// Folders, projects, an empty caption, a path holding 0x01 and blanks, and
// a climb of several levels at once.
const std::string kSample =
    "Delphi Projects\r\n"
    "\tNew Folder\r\n"
    "\t\tEditor\x01/home/dev/src/Editor.dpr\r\n"
    "\t\t\r\n"
    "\t\t\tDeep\x01/odd/a\x01" "b/Deep.dpk\r\n"
    "\tTools Pkg\x01/home/dev/My Tools/Tools.dpk\r\n"
    "Empty\r\n";

// Each node is {depth, caption, is project, path}. The line of two bare tabs is a depth-2 folder
// with an empty caption. Only the first 0x01 splits caption from path, so Deep's path keeps its
// second 0x01.
TEST(OutlineTest, ReadsTheTreeAndWritesTheSameBytes) {
  TOutline outline = ReadOutline(kSample);
  TOutline expected = {{0, "Delphi Projects", false, ""},
                       {1, "New Folder", false, ""},
                       {2, "Editor", true, "/home/dev/src/Editor.dpr"},
                       {2, "", false, ""},
                       {3, "Deep", true, "/odd/a\x01" "b/Deep.dpk"},
                       {1, "Tools Pkg", true, "/home/dev/My Tools/Tools.dpk"},
                       {0, "Empty", false, ""}};
  EXPECT_EQ(outline, expected);
  EXPECT_EQ(WriteOutline(outline), kSample);
  EXPECT_EQ(WriteOutline({}), "");
}

TEST(OutlineTest, ManyNodesKeepEveryPathThroughAFile) {
  TOutline outline;
  for (int i = 0; i < 600; ++i) {
    int depth = i % 4 == 0 ? 0 : 1;
    // i % 4 == 0 makes nodes 0, 4, 8 and so on top-level folders, and the rest depth-1 projects
    // named /p/<i>.dpr, so every project has a parent.
    outline.push_back({depth, "Node " + std::to_string(i), depth == 1, depth == 1 ? "/p/" + std::to_string(i) + ".dpr" : ""});
  }
  std::string file = test::MakeTempSubdir("many") + "/many.otl";
  SaveOutlineFile(file, outline);
  EXPECT_EQ(LoadOutlineFile(file), outline);
  // A file that is not there throws rather than loading as an empty outline.
  EXPECT_THROW(LoadOutlineFile(file + ".missing"), EFOpenError);
}

// Each case shows a repair. The first line is forced to depth 0. A line is at most one deeper than
// the line before: B at four tabs under A becomes 1, and C at five becomes 2. Control bytes in a
// caption become blanks, and a NUL ends a path.
TEST(OutlineTest, DamagedOutlinesAreReadSafely) {
  struct {
    const char* name;
    std::string text;
    TOutline expected;
  } cases[] = {
      {"LF and CR line ends, no final line end", "A\n\tB\rC", {{0, "A"}, {1, "B"}, {0, "C"}}},
      {"first node indented", "\t\t\tA\r\n\tB\r\n", {{0, "A"}, {1, "B"}}},
      {"depth jump clamped to parent + 1", "A\r\n\t\t\t\tB\r\n\t\t\t\t\tC\r\n\tD\r\n",
       {{0, "A"}, {1, "B"}, {2, "C"}, {1, "D"}}},
      {"control bytes in a caption", std::string("A\tb\x02" "c\x7F\0d\r\n", 10), {{0, "A b c  d"}}},
      {"NUL ends a path", std::string("P\x01/a\0/b\r\n", 9), {{0, "P", true, "/a"}}},
      {"empty path", "P\x01\r\n", {{0, "P", true, ""}}},
      {"only line ends", "\r\n\n", {{0, ""}, {0, ""}}},
  };
  for (auto& c : cases) {
    TOutline outline = ReadOutline(c.text);
    EXPECT_EQ(outline, c.expected) << c.name;
    // What was read is written and read back unchanged.
    EXPECT_EQ(ReadOutline(WriteOutline(outline)), outline) << c.name;
  }
}

TEST(OutlineTest, CaptionsAreCleanedAndBrokenPathsRefused) {
  // Captions come from file names and edits: none may split a line, shift a
  // depth or start a path.
  TOutline outline = {{0, "a\tb"}, {1, "c\r\nd\x01" "e", true, "/p.dpr"}};
  std::string bytes = WriteOutline(outline);
  // The tab and the 0x01 each become one blank, and CR LF becomes two, so "c\r\nd\x01e" is written
  // as "c  d e".
  EXPECT_EQ(bytes, "a b\r\n\tc  d e\x01/p.dpr\r\n");
  EXPECT_EQ(ReadOutline(bytes), (TOutline{{0, "a b"}, {1, "c  d e", true, "/p.dpr"}}));

  for (std::string path : {std::string("/a\r.dpr"), std::string("/a\n.dpr"), std::string("/a\0.dpr", 7)}) {
    EXPECT_FALSE(IsOutlinePath(path));
    EXPECT_THROW(WriteOutline({{0, "P", true, path}}), EOutlineError);
  }
  EXPECT_TRUE(IsOutlinePath("/home/dev/\x01 tab\t.dpr"));
  // A folder's unused path is not written.
  EXPECT_EQ(WriteOutline({{0, "F", false, "/x\r\n"}}), "F\r\n");
}

}  // namespace
}  // namespace vesper::projects
