/*
 * Checks TTextFile, which detects a file's encoding and first line end, gives UTF-8 text with "\n"
 * line ends to edit, and encodes edited text back in the detected encoding and line end. It also
 * checks the saves that follow symbolic links, with backups named after the real file, and
 * ChangedOnDisk, which tells whether the file on disk is still the one last loaded or saved.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/CodePage.h"
#include "platform/Exception.h"
#include "platform/Files.h"
#include "platform/TextFile.h"
#include "tests/support/TestSupport.h"

using namespace vesper;
using vesper::test::MakeTempSubdir;
using vesper::test::ReadFile;
using vesper::test::WriteFile;

namespace {

class TextFileTest : public ::testing::Test {
 protected:
  // Puts the code page back to 1252 after every test, since one test switches it to UTF-8.
  void TearDown() override { SetACP(1252); }
};

// Names each encoding so the case table can compare it as a string; "?" only for a value outside
// the switch.
const char* Name(TTextEncoding e) {
  switch (e) {
    case TTextEncoding::teAnsi: return "ansi";
    case TTextEncoding::teUtf8: return "utf8";
    case TTextEncoding::teLatin1: return "latin1";
  }
  return "?";
}

}  // namespace

// Every kind of file: what is found in it, the text to edit, and the bytes
// that an unchanged text and an edited one are written as.
TEST_F(TextFileTest, DetectsEncodingAndLineEndsAndWritesBack) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* encoding;
    std::string lineEnd;
    std::string text;     // as edited (UTF-8, "\n")
    std::string edited;   // bytes written after appending "!\n" to the text
  } cases[] = {
      {"crlf", "a\r\nb\r\n", "ansi", "\r\n", "a\nb\n", "a\r\nb\r\n!\r\n"},
      {"lf", "a\nb", "ansi", "\n", "a\nb", "a\nb!\n"},
      {"cr", "a\rb\r", "ansi", "\r", "a\nb\n", "a\rb\r!\r"},
      {"mixed: the first end counts", "a\nb\r\nc\rd", "ansi", "\n", "a\nb\nc\nd", "a\nb\nc\nd!\n"},
      {"cp1252", "caf\xE9 \x80\r\n", "ansi", "\r\n", "caf\xC3\xA9 \xE2\x82\xAC\n", "caf\xE9 \x80\r\n!\r\n"},
      {"utf8", "caf\xC3\xA9\n", "utf8", "\n", "caf\xC3\xA9\n", "caf\xC3\xA9\n!\n"},
      {"utf8 with bom", "\xEF\xBB\xBFx\r\n", "utf8", "\r\n", "x\n", "\xEF\xBB\xBFx\r\n!\r\n"},
      {"empty", "", "ansi", "\n", "", "!\n"},
      {"nul and undefined 1252 bytes", std::string("a\0\x81\n", 4), "ansi", "\n", std::string("a\0\xC2\x81\n", 5),
       std::string("a\0\x81\n!\n", 6)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TTextFile file;
    file.SetBytes(c.bytes);
    EXPECT_STREQ(Name(file.Encoding()), c.encoding);
    // The first line end in the file decides: in the mixed case "\n" comes before "\r\n". The
    // empty file gets "\n".
    EXPECT_EQ(file.LineEnd(), c.lineEnd);
    EXPECT_EQ(file.Text(), c.text);
    // The unchanged text must encode back to the exact bytes read, BOM and line ends included.
    EXPECT_EQ(file.Encode(file.Text()), c.bytes);
    // Appended text takes the file's line end: in the cr case "a\nb\n!\n" becomes "a\rb\r!\r".
    EXPECT_EQ(file.Encode(c.text + "!\n"), c.edited);
  }
}

TEST_F(TextFileTest, CharactersTheEncodingLacks) {
  TTextFile file;
  // 0xE9 on its own is not valid UTF-8, so the file is read as ANSI in code page 1252.
  file.SetBytes("caf\xE9\n");
  EXPECT_TRUE(file.CanEncode("\xE2\x82\xAC and \xC3\xA9"));  // the euro sign is in 1252
  const std::string cyrillic = "\xD0\x96\n";
  EXPECT_FALSE(file.CanEncode(cyrillic));
  // A character the encoding lacks is written as '?'.
  EXPECT_EQ(file.Encode(cyrillic), "?\n");
  file.SetEncoding(TTextEncoding::teUtf8);
  EXPECT_TRUE(file.CanEncode(cyrillic));
  EXPECT_EQ(file.Encode(cyrillic), cyrillic);
  EXPECT_EQ(file.Encode(file.Text()), "caf\xC3\xA9\n");  // the unchanged text in its new encoding
}

TEST_F(TextFileTest, NotUtf8WhileTheCodePageIsUtf8KeepsEveryByte) {
  // Under the UTF-8 code page, bytes that are not valid UTF-8 are read as Latin-1, so every byte,
  // 0x80 included, comes back unchanged.
  SetACP(65001);
  TTextFile file;
  file.SetBytes("caf\xE9\r\n\x80");
  EXPECT_EQ(file.Encoding(), TTextEncoding::teLatin1);
  EXPECT_EQ(file.Encode(file.Text() + "x"), "caf\xE9\r\n\x80x");
  file.SetBytes("caf\xC3\xA9");
  EXPECT_EQ(file.Encoding(), TTextEncoding::teUtf8);
}

TEST_F(TextFileTest, SavesThroughLinksWithBackupOfTheWholeName) {
  std::string dir = MakeTempSubdir("textsave");
  WriteFile(dir + "/u.pas", "unit u;\r\n");
  WriteFile(dir + "/u.dfm", "form");
  // link2.pas points to link.pas, which points by a relative name to u.pas.
  ASSERT_EQ(symlink("u.pas", (dir + "/link.pas").c_str()), 0);  // relative
  ASSERT_EQ(symlink((dir + "/link.pas").c_str(), (dir + "/link2.pas").c_str()), 0);
  TTextFile file;
  file.Load(dir + "/link2.pas");
  EXPECT_EQ(file.Text(), "unit u;\n");
  // The save goes through both links into u.pas, keeps the CRLF read from it, and backs up the old
  // bytes as u.pas.bak.
  file.Save(dir + "/link2.pas", "unit u;\nend.\n", true);
  struct stat st;
  ASSERT_EQ(lstat((dir + "/link2.pas").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));  // the links stay links
  ASSERT_EQ(lstat((dir + "/link.pas").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(ReadFile(dir + "/u.pas"), "unit u;\r\nend.\r\n");
  EXPECT_EQ(ReadFile(dir + "/u.pas.bak"), "unit u;\r\n");
  // The form's backup is u.dfm.bak, and u.pas.bak keeps its bytes.
  SaveFileThroughLinks(dir + "/u.dfm", "form 2", true);
  EXPECT_EQ(ReadFile(dir + "/u.dfm.bak"), "form");
  EXPECT_EQ(ReadFile(dir + "/u.pas.bak"), "unit u;\r\n");  // not shared with the form
  // A dangling link makes the file it names; a loop is refused.
  ASSERT_EQ(symlink("new.txt", (dir + "/dangling").c_str()), 0);
  // The target new.txt is resolved beside the link and created.
  SaveFileThroughLinks(dir + "/dangling", "made", false);
  EXPECT_EQ(ReadFile(dir + "/new.txt"), "made");
  ASSERT_EQ(symlink("loop2", (dir + "/loop1").c_str()), 0);
  ASSERT_EQ(symlink("loop1", (dir + "/loop2").c_str()), 0);
  // A loop of two links is refused with EFCreateError.
  EXPECT_THROW(SaveFileThroughLinks(dir + "/loop1", "x", false), EFCreateError);
  EXPECT_FALSE(FileExists(dir + "/x.bak"));
}

TEST_F(TextFileTest, ChangedOnDisk) {
  std::string dir = MakeTempSubdir("changed");
  std::string path = dir + "/a.txt";
  WriteFile(path, "one\n");
  TTextFile file;
  file.Load(path);
  EXPECT_FALSE(file.ChangedOnDisk(path));
  SaveFileAtomic(path, "one\n");  // same size and text, another file
  EXPECT_TRUE(file.ChangedOnDisk(path));
  // Saving records the new file, so it counts as unchanged again.
  file.Save(path, "two\n", false);
  EXPECT_FALSE(file.ChangedOnDisk(path));
  DeleteFile(path);
  // A deleted file counts as changed.
  EXPECT_TRUE(file.ChangedOnDisk(path));
  TTextFile fresh;  // never loaded nor saved
  EXPECT_FALSE(fresh.ChangedOnDisk(path));
}
