// `vesper rc compile`, `listing` and `library` end to end.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/Files.h"
#include "platform/Registry.h"
#include "tests/support/TestSupport.h"

namespace vesper::resedit {
namespace {

using ::testing::HasSubstr;

// Runs vesper rc with the given arguments; the reopened anonymous namespace later in this file
// reuses it, because both blocks share one translation unit.
test::RunResult Rc(std::vector<std::string> args) {
  args.insert(args.begin(), {test::BinPath("vesper"), "rc"});
  return test::Run(args);
}

TEST(RcCompileCommand, CompilesScriptsConstsAndListsErrors) {
  std::string dir = test::MakeTempSubdir("rc-compile");
  std::string p = dir + "/p.vrf";
  test::WriteFile(dir + "/d.bin", "data");
  ASSERT_EQ(Rc({"new", p}).exitCode, 0);
  ASSERT_EQ(Rc({"add", p, "string", "17", "IDS_A", "Say \"hi\""}).exitCode, 0);
  ASSERT_EQ(Rc({"add", p, "rcdata", "3", "IDR_D", "d.bin", "--compression", "rle"}).exitCode, 0);
  ASSERT_EQ(Rc({"add", p, "history", "DOC", "first"}).exitCode, 0);

  // With --script the .rc text is written too; the compiled result lands in p.R32 beside the
  // project, and the constants land in RES__IDS.PAS.
  auto r = Rc({"compile", p, "--script", dir + "/p.rc"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::string res = test::ReadFile(dir + "/p.R32");
  // The 12-byte marker, with zero bytes between its letters, is expected while the rle entry is
  // compressed; the --no-compression run below must lack even its first six bytes.
  EXPECT_NE(res.find(std::string("C\0M\0P\0R\0C\0D\0", 12)), std::string::npos);
  // Ids are zero-padded to five digits, so 17 is written as 00017.
  EXPECT_THAT(test::ReadFile(dir + "/RES__IDS.PAS"), HasSubstr("Const IDS_A = 00017;"));
  // Quotes inside an .rc string are doubled, so Say "hi" is written as "Say ""hi""".
  EXPECT_THAT(test::ReadFile(dir + "/p.rc"), HasSubstr("\"Say \"\"hi\"\"\""));

  ASSERT_EQ(Rc({"compile", p, "--no-compression"}).exitCode, 0);
  EXPECT_EQ(test::ReadFile(dir + "/p.R32").find(std::string("C\0M\0P", 6)), std::string::npos);

  // With strings, rcdata and the version block all left out, only the history entry remains.
  ASSERT_EQ(Rc({"compile", p, "--16", "--no-version", "--skip", "strings,rcdata"}).exitCode, 0);
  EXPECT_FALSE(FileExists(dir + "/p.R16"));  // nothing left to hold

  test::WriteFile(dir + "/gone.ico", test::ReadFile(test::SourceDir() + "/wizards/resexplorer/core/tests/fixtures/icon.ico"));
  ASSERT_EQ(Rc({"add", p, "icon", "1", "IDI_A", "gone.ico"}).exitCode, 0);
  // The icon is added while its file exists and is removed afterwards, so only compile finds it
  // missing; compile exits 1 and lists it under the error heading.
  DeleteFile(dir + "/gone.ico");
  r = Rc({"compile", p});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_THAT(r.err, HasSubstr("Resource Compiler Errors\nIcon : " + dir + "/gone.ico"));

  r = Rc({"listing", p, "strings"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr("Strings in : p.vrf\n"));
  // Listings written to stdout end their lines with \n alone.
  EXPECT_EQ(r.out.find('\r'), std::string::npos);
  ASSERT_EQ(Rc({"listing", p, "html", "--output", dir + "/h.htm"}).exitCode, 0);
  EXPECT_THAT(test::ReadFile(dir + "/h.htm"), HasSubstr("<td>first</td>"));
  r = Rc({"library", p, dir + "/Lib"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The library project file names the compiled p.R32 in its resource directive.
  EXPECT_THAT(test::ReadFile(dir + "/Lib.DPR"), HasSubstr("{$R p.R32}"));
}

// A project file that names a constants file outside its folder compiles
// into the folder and says so; `set setting` refuses such a name.
TEST(RcCompileCommand, ConstantsFileNeverLeavesTheProjectFolder) {
  std::string parent = test::MakeTempSubdir("rc-escape");
  std::string dir = parent + "/project";
  ForceDirectories(dir);
  std::string p = dir + "/p.vrf";
  ASSERT_EQ(Rc({"new", p, "--defaults"}).exitCode, 0);
  ASSERT_EQ(Rc({"add", p, "string", "1", "IDS_A", "a"}).exitCode, 0);
  // Set refuses the ../ name, so the loop below writes the bad names straight into the stored file
  // instead.
  auto r = Rc({"set", p, "setting", "ConstFileName=../escaped.pas"});
  EXPECT_NE(r.exitCode, 0);
  EXPECT_THAT(r.err, HasSubstr("Const file name contains invalid characters"));

  const std::string stored = test::ReadFile(p);
  // These bytes hold the default name as stored; the patch writes the new name's length into the
  // first byte and keeps the next three bytes as they were.
  const std::string field = std::string("\x0c\x18\xe0\x00", 4) + "RES__IDS.PAS";
  ASSERT_NE(stored.find(field), std::string::npos);
  for (std::string name : {std::string("../escaped.pas"), parent + "/absolute.pas"}) {
    std::string patched = stored;
    patched.replace(patched.find(field), field.size(), std::string(1, char(name.size())) + "\x18\xe0" +
                                                           std::string(1, '\0') + name);
    test::WriteFile(p, patched);
    // Removed before each compile, so the existence check below proves that this run wrote the
    // file.
    std::remove((dir + "/RES__IDS.PAS").c_str());
    r = Rc({"compile", p});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Compile still exits 0, warns on stderr and falls back to RES__IDS.PAS in the project folder;
    // neither the parent-relative name nor the absolute name may be created.
    EXPECT_THAT(r.err, HasSubstr("The constants file name \"" + name + "\" in " + p +
                                 " is not a plain file name: RES__IDS.PAS is used instead"));
    EXPECT_TRUE(FileExists(dir + "/RES__IDS.PAS"));
    EXPECT_FALSE(FileExists(parent + "/escaped.pas"));
    EXPECT_FALSE(FileExists(parent + "/absolute.pas"));
  }
}

}  // namespace
}  // namespace vesper::resedit

namespace vesper::resedit {
namespace {

// C++ mode: the constants file is the header named by ZeruzConstFile.
TEST(RcCompileCommand, CppWritesTheConstantsHeader) {
  std::string dir = test::MakeTempSubdir("rc-cpp");
  std::string p = dir + "/p.vrf";
  ASSERT_EQ(Rc({"new", p}).exitCode, 0);
  ASSERT_EQ(Rc({"add", p, "string", "17", "IDS_A", "a"}).exitCode, 0);
  // With --cpp a C++ header replaces RES__IDS.PAS; its include guard is the file name without the
  // dot (res__ids.h gives res__idsh), and its lines end in \r\n.
  auto r = Rc({"compile", p, "--cpp"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(FileExists(dir + "/p.R32"));
  EXPECT_FALSE(FileExists(dir + "/RES__IDS.PAS"));
  std::string header = test::ReadFile(dir + "/res__ids.h");
  // rfind with position 0 only matches at the start, so this checks that the header begins with
  // the dashed comment line.
  EXPECT_EQ(header.rfind("//-----", 0), 0u) << header;
  EXPECT_THAT(header, HasSubstr("#ifndef res__idsh\r\n#define res__idsh\r\n"));
  EXPECT_THAT(header, HasSubstr("#define IDS_A System::Word(17)"));

  // The registry value exists only for this run and is deleted before the assertion, so a failing
  // compile does not leave it behind for later tests.
  TRegIniFile("Software\\Vesper").WriteString("ReDefaults", "ZeruzConstFile", "ids.hpp");
  r = Rc({"compile", p, "--cpp", "--consts"});
  TRegistry().DeleteKey("\\Software\\Vesper\\ReDefaults");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_THAT(test::ReadFile(dir + "/ids.hpp"), HasSubstr("#ifndef idshpp"));
}

}  // namespace
}  // namespace vesper::resedit
