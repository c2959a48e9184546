// `vesper res` over the fixtures.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

namespace vesper {
namespace {

using test::ExeFixture;
using ::testing::HasSubstr;

// args is taken by value, so putting the binary path in front leaves the caller's vector as it
// was; input goes to test::Run with the full command line.
test::RunResult Vesper(std::vector<std::string> args, const std::string& input = "") {
  args.insert(args.begin(), test::BinPath("vesper"));
  return test::Run(args, input);
}

// Expected outputs live beside the core tests, while ExeFixture names the executables and resource
// files the command reads.
std::string Fixture(const std::string& name) {
  return test::ReadFile(test::SourceDir() + "/wizards/resexplorer/core/tests/fixtures/" + name);
}

TEST(ResCommand, ListSaveAndText) {
  REQUIRE_EXE_FIXTURES();
  auto list = Vesper({"res", "list", ExeFixture("app32.exe")});
  ASSERT_EQ(list.exitCode, 0) << list.err;
  // A listing starts with a line ending in the bitness, then each type on its own line with its
  // items indented by four blanks.
  EXPECT_THAT(list.out, HasSubstr("(32Bit)\nBITMAP\n    PICTURE "));
  EXPECT_THAT(list.out, HasSubstr("\nFORMS\n    MAINFORM "));
  // Sizes print as five hex digits, so 0x30 shows as 00030.
  EXPECT_THAT(list.out, HasSubstr(" 00030\n"));  // the form's size, 48

  std::string out = test::MakeTempSubdir("save") + "/icon.ico";
  auto save = Vesper({"res", "save", ExeFixture("app64.exe"), "icon", "1", out});
  ASSERT_EQ(save.exitCode, 0) << save.err;
  EXPECT_EQ(test::ReadFile(out), Fixture("icon.ico"));

  // Block 2 holds ids 16 to 31, so its one string, id 17, comes out as an id,text row; the block
  // number may carry leading zeros.
  auto strings = Vesper({"res", "text", ExeFixture("app.res"), "STRINGS", "0002"});
  EXPECT_EQ(strings.out, "17,Block two\n");
  // Standard output has LF line ends.
  auto form = Vesper({"res", "text", ExeFixture("app32.exe"), "forms", "mainform"});
  // Type and name match without regard to case: forms and mainform find FORMS and MAINFORM.
  EXPECT_EQ(form.out, "object MainForm: TMainForm\n  Left = 300\n  Caption = 'Hello'\nend\n");
  auto version = Vesper({"res", "text", ExeFixture("lib64.dll"), "version", "1"});
  // Version fields print as a label padded with blanks, then the value.
  EXPECT_THAT(version.out, HasSubstr("Company Name       Vesper Test\n"));
}

// "-" reads standard input, an executable or a resource file by its content.
TEST(ResCommand, StandardInput) {
  REQUIRE_EXE_FIXTURES();
  auto exe = Vesper({"res", "list", "-"}, test::ReadFile(ExeFixture("app64.exe")));
  EXPECT_EQ(exe.exitCode, 0) << exe.err;
  // The two listings differ only in how the source is named: the file listing starts with the
  // path, which is replaced by (standard input) before the comparison.
  EXPECT_EQ(exe.out, Vesper({"res", "list", ExeFixture("app64.exe")}).out.replace(0, ExeFixture("app64.exe").size(),
                                                                                  "(standard input)"));
  struct Case {
    std::string fixture;
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {"app.res", {"res", "text", "-", "strings", "2"}, "17,Block two\n"},
      {"app32.exe", {"res", "text", "-", "strings", "2"}, "17,Block two\n"},
      {"app.res", {"res", "save", "-", "GROUP ICON", "1", "-"}, Fixture("icon.ico")},
  };
  // Both an executable and a resource file are recognised from standard input, and a second - as
  // the output path sends saved data to standard output.
  for (auto& c : cases) {
    auto r = Vesper(c.args, test::ReadFile(ExeFixture(c.fixture)));
    EXPECT_EQ(r.exitCode, 0) << c.fixture << ": " << r.err;
    EXPECT_EQ(r.out, c.out) << c.fixture;
  }
  auto junk = Vesper({"res", "list", "-"}, "neither an executable nor resources");
  EXPECT_EQ(junk.exitCode, 2);
  EXPECT_EQ(junk.err, "vesper res: (standard input): Not a valid resource file\n");
  // The MZ signature alone passes the first check but fails later; the message must still name
  // standard input and must not contain vesper-stdin-.
  auto damaged = Vesper({"res", "list", "-"}, "MZ");
  EXPECT_EQ(damaged.exitCode, 2);
  EXPECT_THAT(damaged.err, ::testing::StartsWith("vesper res: (standard input): "));
  EXPECT_THAT(damaged.err, ::testing::Not(HasSubstr("vesper-stdin-")));
}

TEST(ResCommand, OneNamingForEveryFileKind) {
  REQUIRE_EXE_FIXTURES();
  auto exe = Vesper({"res", "list", ExeFixture("app64.exe")});
  auto res = Vesper({"res", "list", ExeFixture("app.res")});
  // A resource file is listed as 32-bit, and type names read the same for both file kinds.
  EXPECT_THAT(exe.out, HasSubstr("(64Bit)\n"));
  EXPECT_THAT(res.out, HasSubstr("(32Bit)\n"));
  for (const char* type : {"\nGROUP ICON\n", "\nGROUP CURSOR\n", "\nSTRINGS\n", "\nVERSION\n"}) {
    EXPECT_THAT(exe.out, HasSubstr(type));
    EXPECT_THAT(res.out, HasSubstr(type));
  }
  // Numbered items match with or without the padding of the file kind,
  // types with or without blanks.
  struct Case {
    std::string file, type, item;
  } cases[] = {{"app.res", "strings", "2"},   {"app.res", "STRINGS", "0002"}, {"app64.exe", "strings", "0002"},
               {"app32.exe", "Strings", "02"}};
  // Item 2 written as 2, 02 or 0002, with the type in any case, finds the same block in both file
  // kinds.
  for (auto& c : cases) {
    auto r = Vesper({"res", "text", ExeFixture(c.file), c.type, c.item});
    EXPECT_EQ(r.out, "17,Block two\n") << c.file << " " << c.type << " " << c.item << ": " << r.err;
  }
  // groupicon without a blank still names GROUP ICON; --raw saves the group as stored, a 6-byte
  // header plus one 14-byte entry, so 20 bytes for one image.
  auto group = Vesper({"res", "save", ExeFixture("app.res"), "groupicon", "0001", "-", "--raw"});
  EXPECT_EQ(group.exitCode, 0) << group.err;
  EXPECT_EQ(group.out.size(), 6u + 14u);
}

TEST(ResCommand, GroupsSaveAsCompleteFiles) {
  REQUIRE_EXE_FIXTURES();
  // Without --raw a group is rebuilt into a whole .ico or .cur file, and the result must match
  // byte for byte whatever file kind it came from.
  for (const char* file : {"app64.exe", "app32.exe", "app.res"}) {
    auto icon = Vesper({"res", "save", ExeFixture(file), "GROUP ICON", "1", "-"});
    EXPECT_EQ(icon.exitCode, 0) << icon.err;
    EXPECT_EQ(icon.out, Fixture("icon.ico")) << file;
    auto cursor = Vesper({"res", "save", ExeFixture(file), "GROUP CURSOR", "2", "-"});
    EXPECT_EQ(cursor.exitCode, 0) << cursor.err;
    EXPECT_EQ(cursor.out, Fixture("pointer.cur")) << file;
  }
}

TEST(ResCommand, StringRowsStayOneLine) {
  std::string dir = test::MakeTempSubdir("resesc");
  // A 32-bit resource file with one string block (block 1: ids 0-15):
  // id 1 "a<LF>b<TAB>c\d", id 2 "Grüße €" as UTF-16.
  std::u16string one = u"a\nb\tc\\d", two = u"Gr\u00FC\u00DFe \u20AC \u0416";
  // String data for block 1: one length-prefixed little-endian UTF-16 string per id 0 to 15, with
  // id 0 and ids 3 to 15 empty.
  std::string data;
  auto put16 = [&](char16_t c) { data += char(c & 0xFF), data += char(c >> 8); };
  put16(0);
  put16(char16_t(one.size()));
  for (char16_t c : one) put16(c);
  put16(char16_t(two.size()));
  for (char16_t c : two) put16(c);
  for (int i = 3; i < 16; ++i) put16(0);
  std::string file(32, '\0');
  // Header size 32 at byte 4, and type and name both given as ordinal 0 after an 0xFFFF marker.
  file[4] = 32, file[8] = file[9] = file[12] = file[13] = char(0xFF);  // the empty first record
  std::string header;
  auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) header += char(v >> (8 * i)); };
  // The record header: data size, header size 32, type and name as 0xFFFF followed by the ordinal,
  // then four more dwords, eight in all to match the 32.
  put32(uint32_t(data.size()));
  put32(32);
  put32(0x0006FFFF);  // type 6
  put32(0x0001FFFF);  // name 1
  put32(0), put32(0x04090030), put32(0), put32(0);
  while (data.size() % 4) data += '\0';
  // The padding was added after the data size went into the header, so it aligns the record to 4
  // bytes without counting as data.
  test::WriteFile(dir + "/s.res", file + header + data);
  auto r = Vesper({"res", "text", dir + "/s.res", "STRINGS", "1"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // Line break, tab and backslash are escaped so each id stays on one row; the other characters
  // come out unchanged.
  EXPECT_EQ(r.out, "1,a\\nb\\tc\\\\d\n2,Gr\u00FC\u00DFe \u20AC \u0416\n");
}

TEST(ResCommand, Languages) {
  REQUIRE_EXE_FIXTURES();
  for (const char* file : {"app64.exe", "app.res"}) {
    auto list = Vesper({"res", "list", ExeFixture(file), "--languages"});
    EXPECT_EQ(list.exitCode, 0) << list.err;
    // The name column keeps each file kind's padding: four digits in a resource file, none in an
    // executable.
    std::string name = std::string(file) == "app.res" ? "0003" : "3";
    for (const char* lang : {" 1031\n", " 1033\n"})
      EXPECT_THAT(list.out, testing::ContainsRegex("\n    " + name + " +[0-9A-F]+ [0-9A-F]+" + lang)) << file;
    auto german = Vesper({"res", "save", ExeFixture(file), "RCDATA", "3", "-", "--lang", "1031"});
    EXPECT_EQ(german.out, "german") << file << german.err;
    auto english = Vesper({"res", "save", ExeFixture(file), "RCDATA", "3", "-", "--lang", "1033"});
    EXPECT_EQ(english.out, "english") << file << english.err;
    // Asking for a language the item lacks fails with exit code 2 instead of falling back to
    // another language.
    auto none = Vesper({"res", "save", ExeFixture(file), "RCDATA", "3", "-", "--lang", "1036"});
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_THAT(none.err, HasSubstr("no resource RCDATA 3 in language 1036"));
  }
  auto json = Vesper({"res", "list", ExeFixture("app64.exe"), "--languages", "--json"});
  // JSON gives the name as listed and the id as a number.
  EXPECT_THAT(json.out, HasSubstr("\"name\":\"3\",\"id\":3,"));
  EXPECT_THAT(json.out, HasSubstr("\"language\":1031}"));
}

TEST(ResCommand, Json) {
  REQUIRE_EXE_FIXTURES();
  auto r = Vesper({"res", "list", ExeFixture("app64.exe"), "--json"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_THAT(r.out, ::testing::StartsWith("[\n{\"type\":"));
  EXPECT_THAT(r.out, HasSubstr("{\"type\":\"BITMAP\",\"name\":\"PICTURE\",\"offset\":"));
  EXPECT_THAT(r.out, HasSubstr("{\"type\":\"STRINGS\",\"name\":\"2\",\"id\":2,\"offset\":"));
  auto res = Vesper({"res", "list", ExeFixture("app.res"), "--json"});
  // A resource file's padded name still yields id 2.
  EXPECT_THAT(res.out, HasSubstr("{\"type\":\"STRINGS\",\"name\":\"0002\",\"id\":2,\"offset\":"));
}

TEST(ResCommand, Errors) {
  REQUIRE_EXE_FIXTURES();
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"res", "list", ExeFixture("dep64.dll")}, "vesper res: FILE: No resources in this file.\n"},
      {{"res", "text", ExeFixture("app64.exe"), "RCDATA", "10"}, "vesper res: FILE: no text form for resources of type RCDATA\n"},
      {{"res", "save", ExeFixture("app64.exe"), "ICON", "9", "/tmp/x"}, "vesper res: FILE: no resource ICON 9\n"},
      {{"res", "list"}, "vesper res: list takes 1 arguments\nsee 'vesper res --help'\n"},
  };
  for (auto& c : cases) {
    auto r = Vesper(c.args);
    // c.args.back() identifies the failing case.
    EXPECT_EQ(r.exitCode, 2) << c.args.back();
    std::string expected = c.message;
    // FILE stands for the path in args[2]; the message for the call without a file has no FILE, so
    // args[2] is never read for it.
    if (auto at = expected.find("FILE"); at != std::string::npos) expected.replace(at, 4, c.args[2]);
    EXPECT_EQ(r.err, expected);
  }
}

TEST(ResCommand, ViewPrintsTheBinaryViewLines) {
  REQUIRE_EXE_FIXTURES();
  std::string file = ExeFixture("app.res");
  // "raw data" and a zero byte.
  auto hex = Vesper({"res", "view", file, "RCDATA", "10"});
  ASSERT_EQ(hex.exitCode, 0) << hex.err;
  // Nine bytes fill columns 10 to 35, so 23 blanks reach column 59; nine characters, the zero byte
  // shown as a dot, and 7 blanks make 75.
  EXPECT_EQ(hex.out, "00000000  72 61 77 20 64 61 74 61 00" + std::string(23, ' ') + "raw data." + std::string(7, ' ') + "\n");
  auto lines = Vesper({"res", "view", file, "rcdata", "10", "--lines"});
  // --lines gives 64-character lines: 9 characters and 55 blanks.
  EXPECT_EQ(lines.out, "raw data." + std::string(55, ' ') + "\n");
  auto text = Vesper({"res", "view", ExeFixture("app64.exe"), "WAVE", "CHIME", "--text"});
  EXPECT_EQ(text.out, "RIFFdata\n");
  // Display options exclude each other; giving two fails with exit code 2.
  auto both = Vesper({"res", "view", file, "RCDATA", "10", "--hex", "--text"});
  EXPECT_EQ(both.exitCode, 2);
  EXPECT_THAT(both.err, HasSubstr("choose one of"));
  auto missing = Vesper({"res", "view", file, "RCDATA", "99"});
  EXPECT_EQ(missing.exitCode, 2);
}

}  // namespace
}  // namespace vesper
