// `vesper rc`: replacing projects, texts in the code page, add checks,
// compiles that leave entries out, listings and JSON.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Files.h"
#include "tests/support/TestSupport.h"

namespace vesper::resedit {
namespace {

using ::testing::HasSubstr;

// Same runner as in the other rc tests: the binary and rc come first, followed by the given
// arguments.
test::RunResult Rc(std::vector<std::string> args) {
  args.insert(args.begin(), {test::BinPath("vesper"), "rc"});
  return test::Run(args);
}

std::string FixtureBytes(const std::string& name) {
  return test::ReadFile(test::SourceDir() + "/wizards/resexplorer/core/tests/fixtures/" + name);
}

// Encodes UTF-16 little-endian, low byte first, to match the bytes in the compiled file: €
// (0x20AC) becomes 0xAC then 0x20. Each char16_t is taken alone, so text outside the basic plane
// has to be given as its two surrogates.
std::string Utf16(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) out += char(c & 0xFF), out += char(c >> 8);
  return out;
}

TEST(RcTexts, NewRefusesAnExistingProjectWithoutForce) {
  std::string p = test::MakeTempSubdir("rc-new") + "/p.vrf";
  ASSERT_EQ(Rc({"new", p}).exitCode, 0);
  ASSERT_EQ(Rc({"add", p, "string", "1", "IDS_KEEP", "kept"}).exitCode, 0);
  // A second new on the same path exits 1 with this exact message and keeps the stored string;
  // only --force replaces the project with an empty one.
  auto r = Rc({"new", p});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "vesper rc: " + p + ": the project exists; 'vesper rc new --force' replaces it\n");
  EXPECT_THAT(Rc({"show", p}).out, HasSubstr("IDS_KEEP"));
  EXPECT_EQ(Rc({"new", p, "--force"}).exitCode, 0);
  EXPECT_THAT(Rc({"show", p}).out, testing::Not(HasSubstr("IDS_KEEP")));
}

TEST(RcTexts, ArgumentsAreConvertedToTheCodePage) {
  std::string dir = test::MakeTempSubdir("rc-utf8");
  std::string p = dir + "/p.vrf";
  ASSERT_EQ(Rc({"new", p}).exitCode, 0);
  // The arguments arrive as UTF-8; ü, ß and € all have to map into Windows-1252 for the add to
  // succeed.
  auto r = Rc({"add", p, "string", "101", "S_UNI", "Grüße €"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_EQ(Rc({"set", p, "version", "LegalCopyright=© Acme"}).exitCode, 0);
  // Stored as Windows-1252 bytes.
  EXPECT_NE(test::ReadFile(p).find("Gr\xFC\xDF" "e \x80"), std::string::npos);
  // Shown as UTF-8, compiled as UTF-16.
  EXPECT_THAT(Rc({"show", p}).out, HasSubstr("Grüße €"));
  ASSERT_EQ(Rc({"compile", p}).exitCode, 0);
  std::string compiled = test::ReadFile(dir + "/p.R32");
  // Both the string table text and the version text must appear as UTF-16.
  EXPECT_NE(compiled.find(Utf16(u"Gr\u00FC\u00DFe \u20AC")), std::string::npos);
  EXPECT_NE(compiled.find(Utf16(u"\u00A9 Acme")), std::string::npos);

  // A character Windows-1252 lacks is refused, named, and nothing changes.
  r = Rc({"add", p, "string", "102", "S_RU", "Жук"});
  // The add fails with exit 2 before anything is written, so S_UNI stays and S_RU never appears.
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err, "vesper rc: the character 'Ж' (U+0416) is not in the code page 1252\n");
  EXPECT_THAT(Rc({"show", p}).out, testing::Not(HasSubstr("S_RU")));
}

TEST(RcChecks, AddRefusesWhatTheEditorWould) {
  std::string dir = test::MakeTempSubdir("rc-add");
  std::string p = dir + "/p.vrf";
  test::WriteFile(dir + "/notes.txt", "just text, not a picture\n");
  test::WriteFile(dir + "/logo.bmp", FixtureBytes("picture.bmp"));
  test::WriteFile(dir + "/form.dfm", "object F: TF\nend\n");
  ASSERT_EQ(Rc({"new", p}).exitCode, 0);
  // The cases cover a missing file, plain text given as a bitmap, a bitmap given as an icon, a
  // form without a resource header, and names that are not identifiers, one of them starting with
  // a digit.
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"bitmap", "1", "IDB_A", dir + "/none.bmp"}, "File " + dir + "/none.bmp not found"},
      {{"bitmap", "1", "IDB_A", dir + "/notes.txt"}, "Bitmap " + dir + "/notes.txt is Invalid"},
      {{"icon", "1", "IDI_A", dir + "/logo.bmp"}, "Icon or cursor file " + dir + "/logo.bmp is damaged"},
      {{"rcdata", "1", "IDR_A", dir + "/form.dfm", "--kind", "dfm"},
       dir + "/form.dfm is not a form file with a resource header"},
      {{"bitmap", "1", "bad name!", dir + "/logo.bmp"}, "'bad name!' is not an identifier"},
      {{"string", "1", "1ST", "text"}, "'1ST' is not an identifier"},
  };
  // Each case gets add and the project path in front; it must exit 1 and report the path before
  // the reason.
  for (auto& c : cases) {
    std::vector<std::string> args = {"add", p};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto r = Rc(args);
    EXPECT_EQ(r.exitCode, 1) << c.err;
    EXPECT_THAT(r.err, HasSubstr("vesper rc: " + p + ": " + c.err));
  }
  // Blanks become "_" as in the editor, and a relative file name is stored
  // with its full path.
  std::string relative = std::filesystem::relative(dir + "/logo.bmp").string();
  // The rename is reported on stderr, but the add still exits 0; show then lists the bitmap as
  // by-id with compression none.
  auto r = Rc({"add", p, "bitmap", "2", "IDB LOGO", relative});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "vesper rc: " + p + ": the name 'IDB LOGO' is stored as IDB_LOGO\n");
  EXPECT_THAT(Rc({"show", p}).out, HasSubstr("IDB_LOGO                      2 OMD by-id   none " + dir + "/logo.bmp"));
}

TEST(RcChecks, CompileThatLeavesEntriesOutFails) {
  std::string dir = test::MakeTempSubdir("rc-left");
  std::string p = dir + "/p.vrf";
  test::WriteFile(dir + "/a.bmp", FixtureBytes("picture.bmp"));
  test::WriteFile(dir + "/b.bmp", FixtureBytes("picture.bmp"));
  ASSERT_EQ(Rc({"new", p}).exitCode, 0);
  ASSERT_EQ(Rc({"add", p, "bitmap", "1", "IDB_A", dir + "/a.bmp"}).exitCode, 0);
  ASSERT_EQ(Rc({"add", p, "bitmap", "2", "IDB_B", dir + "/b.bmp"}).exitCode, 0);
  // The first compile proves both bitmaps are valid before one of them is damaged.
  ASSERT_EQ(Rc({"compile", p}).exitCode, 0);
  test::WriteFile(dir + "/a.bmp", "damaged");
  auto r = Rc({"compile", p});
  // One damaged bitmap leaves out both bitmap entries, each named on its own stderr line, and the
  // compile exits 1.
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_THAT(r.err, HasSubstr("Bitmap " + dir + "/a.bmp is Invalid"));
  EXPECT_THAT(r.err, HasSubstr("vesper rc: " + p + ": left out: Bitmap IDB_A: " + dir + "/a.bmp\n"));
  EXPECT_THAT(r.err, HasSubstr("vesper rc: " + p + ": left out: Bitmap IDB_B: " + dir + "/b.bmp\n"));
}

TEST(RcTexts, ListingsAndJson) {
  std::string dir = test::MakeTempSubdir("rc-list");
  std::string p = dir + "/p.vrf";
  ASSERT_EQ(Rc({"new", p}).exitCode, 0);
  ASSERT_EQ(Rc({"add", p, "history", "DOC", "Grüße"}).exitCode, 0);
  ASSERT_EQ(Rc({"add", p, "string", "7", "IDS_X", "tab\there"}).exitCode, 0);
  // Output - sends the html to stdout as UTF-8 and creates no file named -; a real file gets
  // Windows-1252 text and \r\n line ends instead.
  auto r = Rc({"listing", p, "html", "--output", "-"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr("charset=utf-8\""));
  EXPECT_THAT(r.out, HasSubstr("<td>Grüße</td>"));
  EXPECT_FALSE(FileExists("-"));
  ASSERT_EQ(Rc({"listing", p, "html", "--output", dir + "/h.htm"}).exitCode, 0);
  std::string file = test::ReadFile(dir + "/h.htm");
  EXPECT_THAT(file, HasSubstr("charset=windows-1252\""));
  EXPECT_THAT(file, HasSubstr("<td>Gr\xFC\xDF" "e</td>\r\n"));

  r = Rc({"show", p, "--json"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The JSON opens with the version entry, and each object shown starts on a new line; the tab in
  // the string is escaped as \t, and the history text stays UTF-8.
  EXPECT_THAT(r.out, testing::StartsWith("[\n{\"kind\":\"version\",\"present\":"));
  EXPECT_THAT(r.out, HasSubstr("\n{\"kind\":\"string\",\"id\":7,\"name\":\"IDS_X\",\"text\":\"tab\\there\"}"));
  EXPECT_THAT(r.out, HasSubstr("\"author\":\"DOC\",\"comments\":\"Grüße\"}"));
}

}  // namespace
}  // namespace vesper::resedit
