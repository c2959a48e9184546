// The hit table's line reader, the file node texts and the registry
// settings, histories and compilers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Exception.h"
#include "platform/Registry.h"
#include "tests/support/TestSupport.h"
#include "wizards/grep/core/FileLines.h"
#include "wizards/grep/core/GrepSettings.h"

namespace vesper::grep {
namespace {

using vesper::test::MakeTempSubdir;
using vesper::test::WriteFile;

// "a\tbc\td\n" is 7 bytes, so "second" starts at offset 7, and "second\r\n" is 8 more bytes, so
// "third" starts at 15. The 2000 trailing 'x' make the third line longer than the 1024 characters
// ReadLine returns.
TEST(FileLines, LinesEndAtEitherLineEndAndTabsExpand) {
  std::string path = MakeTempSubdir("lines") + "/f.txt";
  std::string data = "a\tbc\td\nsecond\r\nthird";
  data += std::string(2000, 'x');
  WriteFile(path, data);
  TVesFileLines lines(path);
  EXPECT_EQ(lines.ReadLine(0), "a bc  d");  // LF-only: not read on into the next line
  EXPECT_EQ(lines.ReadLine(7), "second");
  EXPECT_EQ(lines.ReadRawLine(0), "a\tbc\td");
  // ReadRawLine with a length returns exactly that many bytes from the offset: "third" plus five
  // 'x'.
  EXPECT_EQ(lines.ReadRawLine(15, 10), "thirdxxxxx");
  EXPECT_EQ(lines.ReadLine(15).size(), 1024u);
  // Reading at the file's size gives an empty line.
  EXPECT_EQ(lines.ReadLine(int64_t(data.size())), "");
  EXPECT_EQ(lines.FileSize(), int64_t(data.size()));
}

// A hex line is 75 characters: a 10-character offset field, 16 bytes as "XX " each, a space, and a
// 16-character text column from position 59.
TEST(FileLines, HexLine) {
  std::string path = MakeTempSubdir("hex") + "/f.bin";
  WriteFile(path, std::string("\x00\x41\x7f\x80 zz", 7) + std::string(20, 'q'));
  TVesFileLines lines(path);
  std::string line = lines.ReadHexLine(0);
  ASSERT_EQ(line.size(), 75u);
  EXPECT_EQ(line.substr(0, 25), "00000000  00 41 7F 80 20 ");
  // 0x00 and 0x80 show as '.', while 0x7F is kept as it is in the text column.
  EXPECT_EQ(line.substr(59, 8), ".A\x7f. zzq");
  // Offset 25 is 0x19; the file has 27 bytes, so two 'q' remain, and the text column is padded
  // with spaces to 16.
  std::string last = lines.ReadHexLine(25);  // two bytes left
  EXPECT_EQ(last.substr(0, 16), "00000019  71 71 ");
  EXPECT_EQ(last.substr(59), "qq              ");
}

// Names are upper-cased. With the folder shown, it is appended as " ( FOLDER )" without its
// trailing slash.
TEST(FileNodeText, ShortLongAndCut) {
  EXPECT_EQ(FileNodeText("/src/rtl/Sys.pas", false), "SYS.PAS");
  EXPECT_EQ(FileNodeText("/src/rtl/Sys.pas", true), "SYS.PAS ( /SRC/RTL )");
  std::string folder = "/home/user/projects/freepascal/packages/fcl-base/src/inc/unix/";
  EXPECT_EQ(FileNodeText(folder.substr(0, folder.size() - 5) + "contnrs.pp", true).size(), 71u);  // fits whole
  // A text longer than 75 characters keeps the start and the end of the folder and puts "..."
  // between them.
  std::string text = FileNodeText(folder + "contnrs.pp", true);
  EXPECT_EQ(text.size(), 75u);
  EXPECT_EQ(text, "CONTNRS.PP ( /HOME/USER/PROJECTS/FREEPASCAL/P...ES/FCL-BASE/SRC/INC/UNIX/ )");
  EXPECT_EQ(FileNodeText(folder + std::string(60, 'n') + ".pas", true).size(), 75u);
  EXPECT_EQ(FileNodeText("/" + std::string(90, 'n'), false).size(), 75u);
}

// Uses the real registry, so the first load expects no stored grep values.
TEST(GrepSettings, DefaultsAndRoundTrip) {
  TGrepSettings s = LoadGrepSettings(false);
  EXPECT_EQ(s.lastFileSpec, "*.*");
  EXPECT_TRUE(s.singleLoad);
  EXPECT_TRUE(s.internalView);
  EXPECT_FALSE(s.delphiEditor);
  EXPECT_EQ(s.left, 100);
  EXPECT_EQ(s.fontName, "Courier New");
  s.lastFileSpec = "*.pas";
  s.caseSens = true;
  s.fullPath = true;
  s.left = 7;
  s.lastToken = "procedure";
  SaveGrepSettings(s);
  TGrepSettings back = LoadGrepSettings(false);
  EXPECT_EQ(back.lastFileSpec, "*.pas");
  EXPECT_TRUE(back.caseSens);
  EXPECT_TRUE(back.fullPath);
  EXPECT_EQ(back.left, 7);
  EXPECT_EQ(back.lastToken, "procedure");
  // lastFileSpec was saved as "*.pas", yet it reads back as the default when started with strings.
  EXPECT_EQ(LoadGrepSettings(true).lastFileSpec, "*.*");  // not read when started with strings
}

// The second save writes a count of 3 but leaves the old "03" and "04" entries, and "04" still
// reads "e" below.
TEST(GrepSettings, HistoriesKeepStaleEntriesUnread) {
  SaveHistory(THistory::Tokens, {"a", "b", "c", "d", "e"});
  SaveHistory(THistory::Tokens, {"x", "y", "z"});
  SaveHistory(THistory::Specs, {"*.pas"});
  EXPECT_EQ(LoadHistory(THistory::Tokens), (std::vector<std::string>{"x", "y", "z"}));
  EXPECT_EQ(LoadHistory(THistory::Specs), std::vector<std::string>{"*.pas"});
  EXPECT_TRUE(LoadHistory(THistory::Paths).empty());
  TRegIniFile ini("\\Software\\Vesper");
  EXPECT_EQ(ini.ReadInteger("Grep", "GrepTokCount", 0), 3);
  EXPECT_EQ(ini.ReadString("Grep\\GrepTokens", "04", ""), "e");
}

// Only the C++Builder root is present under HKEY_LOCAL_MACHINE, so seeding writes it and the fixed
// "Delphi 1.0".
TEST(GrepSettings, CompilersSeedRoundTripAndNames) {
  {
    TRegistry lm;
    lm.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(lm.OpenKey("\\Software\\Borland\\C++Builder\\3.0", true));
    lm.WriteString("RootDir", "/opt/cb3");
  }
  EXPECT_EQ(LoadCompilers(), (std::vector<std::string>{"C++Builder", "Delphi 1.0"}));
  TCompiler d1 = ReadCompiler("Delphi 1.0");
  // The backslash root "C:\\Delphi" gives backslash folders, while "/opt/cb3" gives slash folders.
  EXPECT_EQ(d1.vcl, "C:\\Delphi\\Source\\Vcl");
  EXPECT_EQ(d1.rtl, "C:\\Delphi\\Source\\Rtl");
  EXPECT_EQ(d1.include, "");
  EXPECT_EQ(ReadCompiler("C++Builder").include, "/opt/cb3/Include");
  EXPECT_EQ(ReadCompiler("C++Builder").vcl, "/opt/cb3/Source/Vcl");

  WriteCompiler("FPC", {"/fpc/vcl", "/fpc/rtl", ""});
  EXPECT_EQ(ReadCompiler("FPC").rtl, "/fpc/rtl");
  DeleteCompiler("FPC");
  EXPECT_EQ(ReadCompiler("FPC").rtl, "");
  // Names never reach other keys.
  EXPECT_FALSE(ValidCompilerName("\\Software\\Other"));
  EXPECT_FALSE(ValidCompilerName("a\\b"));
  EXPECT_FALSE(ValidCompilerName(""));
  EXPECT_THROW(WriteCompiler("\\Software\\Vesper", {}), Exception);
  // "..\\..\\Grep" contains '\\' and so reads as an empty compiler instead of opening another key.
  EXPECT_EQ(ReadCompiler("..\\..\\Grep").vcl, "");
  // FPC was deleted and two compilers remain, so no seeding runs and the count stays 2.
  EXPECT_EQ(LoadCompilers().size(), 2u);  // not seeded again
}

}  // namespace
}  // namespace vesper::grep
