/*
 * Drives the vesper rc command end to end and checks each run's exit code, stdout and stderr.
 * Projects are built step by step with new, add and set, so each call depends on what earlier
 * calls stored in the same .vrf file. The show command is then used to prove what was kept. One
 * test reads a checked-in project to check column padding, and the others work in fresh temporary
 * folders.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

namespace vesper::resedit {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Puts the binary and the rc subcommand in front, so Rc({"show", f}) runs vesper rc show f; args
// is taken by value, so the caller's vector stays as it was.
test::RunResult Rc(std::vector<std::string> args) {
  args.insert(args.begin(), {test::BinPath("vesper"), "rc"});
  return test::Run(args);
}

std::string FixtureBytes(const std::string& name) {
  return test::ReadFile(test::SourceDir() + "/wizards/resexplorer/core/tests/fixtures/" + name);
}

// Files of each kind in `dir`: logo.bmp, main.ico, hand.cur, ding.wav.
void WriteItemFiles(const std::string& dir) {
  test::WriteFile(dir + "/logo.bmp", FixtureBytes("picture.bmp"));
  test::WriteFile(dir + "/main.ico", FixtureBytes("icon.ico"));
  test::WriteFile(dir + "/hand.cur", FixtureBytes("pointer.cur"));
  // These eight bytes are enough here, because add is expected to accept them as rcdata of kind
  // sound.
  test::WriteFile(dir + "/ding.wav", "RIFFdata");
}

// Names and authors with letters outside ASCII (Windows-1252 in the file)
// keep the columns after them in line.
TEST(RcCommand, ShowPadsColumnsByCharacters) {
  auto r = Rc({"show", test::SourceDir() + "/wizards/resedit/cli/tests/fixtures/names.vrf"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Every name is nine characters, so the same 21-space gap after each one proves that padding
  // counts characters; counting UTF-8 bytes would leave IDS_GRÜSS one space short, because Ü takes
  // two bytes.
  const std::string gap(21, ' ');
  const std::string rows[] = {"  IDS_GR\u00DCSS" + gap + "1      1  Gr\u00FC\u00DFe\n",
                              "  IDS_PLAIN" + gap + "2      1  plain\n",
                              "  MSG_\u00C9COLE" + gap + "3 Success Nil 0x00000003\n",
                              " J\u00FCrgen       first\n", " Doc          second\n"};
  // In the author rows, Jürgen plus 7 spaces and Doc plus 10 spaces both reach 13 characters
  // before the comment.
  for (const std::string& row : rows) EXPECT_THAT(r.out, HasSubstr(row));
}

TEST(RcCommand, ShowListsWhatNewAndAddMade) {
  std::string dir = test::MakeTempSubdir("rc-show");
  std::string p = dir + "/p.vrf";
  WriteItemFiles(dir);
  ASSERT_EQ(Rc({"new", p}).exitCode, 0);
  // Order matters: facility Mine must exist before message 5 names it, and language 1031 must
  // exist before set gives message 5 its German text.
  const std::vector<std::vector<std::string>> adds = {
      {"add", p, "string", "10", "IDS_HELLO", "Hello\\n"},
      {"add", p, "bitmap", "65535", "IDB_LOGO", "logo.bmp", "--by-name", "--compression", "lzh"},
      {"add", p, "icon", "2", "IDI_MAIN", "main.ico", "--options", "PF"},
      {"add", p, "cursor", "3", "IDC_HAND", "hand.cur"},
      {"add", p, "rcdata", "4", "IDR_WAV", "ding.wav", "--kind", "sound"},
      {"add", p, "facility", "12", "Mine"},
      {"add", p, "message", "5", "IDM_FULL", "Disk full", "--severity", "Error", "--facility", "Mine"},
      {"add", p, "language", "1031"},
      {"set", p, "message", "5", "1031", "Platte voll"},
      {"set", p, "version", "FileVersion=1.2.99.99", "IncFileVersion", "CompanyName=Acme"},
      {"add", p, "history", "DOC", "first release"},
      {"set", p, "notes", "remember this"},
      {"set", p, "setting", "DefaultsInVrf=1", "BumpResId=10"},
  };
  for (auto& a : adds) {
    auto r = Rc(a);
    EXPECT_EQ(r.exitCode, 0) << a[2] << ": " << r.err;
  }
  auto r = Rc({"show", p});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  for (const std::string& expected :
       std::vector<std::string>{"IDS_HELLO                    10      1  Hello\\n", "IDB_LOGO                  65535 OMD by-name LZH " + dir + "/logo.bmp",
        "IDI_MAIN                      2 PF  by-id   " + dir + "/main.ico", std::string("IDC_HAND"),
        "IDR_WAV                       4 OMD Sound File",
        "IDM_FULL                      5 Error Mine 0xC00C0005", "[1031] Platte voll", "Languages: US English=1033 German=1031",
        "File version: 01.03.00.00", "CompanyName: Acme", "01.03.00.00  00.00.00.00", "first release",
        "remember this", "BumpResId=10"})
    EXPECT_THAT(r.out, HasSubstr(expected));

  EXPECT_EQ(Rc({"delete", p, "string", "10"}).exitCode, 0);
  EXPECT_THAT(Rc({"show", p}).out, Not(HasSubstr("IDS_HELLO")));
}

TEST(RcCommand, RefusalsAndBadFiles) {
  std::string dir = test::MakeTempSubdir("rc-bad");
  std::string p = dir + "/p.vrf";
  ASSERT_EQ(Rc({"new", p}).exitCode, 0);
  ASSERT_EQ(Rc({"add", p, "string", "1", "IDS_A", "a"}).exitCode, 0);
  // Exit 1 marks a refused request; exit 2 marks an unknown kind or a file that is missing or
  // unreadable as a project.
  struct Case { std::vector<std::string> args; int exit; std::string err; };
  // A fresh project already holds language 1033 and facility 255, so both are refused without
  // being added; id 1 and IDS_A clash with the string added above.
  const Case cases[] = {
      {{"add", p, "string", "1", "IDS_B", "b"}, 1, "Resource Id of 1 already exists"},
      {{"add", p, "string", "2", "IDS_A", "b"}, 1, "Resource Name of \"IDS_A\" already exists"},
      {{"add", p, "bitmap", "0", "IDB_A", "a.bmp"}, 1, "No Blank fields please."},
      {{"add", p, "history", "DOC", " "}, 1, "No point in adding nothing"},
      {{"add", p, "facility", "255", "Dup"}, 1, "Facility Code of 255 already exists"},
      {{"delete", p, "language", "1033"}, 1, "Can't delete the DEFAULT language"},
      {{"show", dir + "/none.vrf"}, 2, "not found"},
      {{"add", p, "widget", "1"}, 2, "unknown kind"},
  };
  for (auto& c : cases) {
    auto r = Rc(c.args);
    EXPECT_EQ(r.exitCode, c.exit) << c.err;
    EXPECT_THAT(r.err, HasSubstr(c.err));
  }
  test::WriteFile(dir + "/junk.vrf", "not a project");
  auto r = Rc({"show", dir + "/junk.vrf"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_THAT(r.err, HasSubstr("junk.vrf is not a valid resource file"));
}

}  // namespace
}  // namespace vesper::resedit
