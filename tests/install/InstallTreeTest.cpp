// The installed tree: `cmake --install` into a fresh prefix, then the
// programs, the package and a wizard module run from there alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/Registry.h"
#include "tests/support/TestSupport.h"

namespace vesper {
namespace {

class InstallTree : public ::testing::Test {
 protected:
  // The install runs once for the whole suite into a fresh prefix. Its result is kept, so each
  // test's SetUp fails with the install output instead of reinstalling.
  static void SetUpTestSuite() {
    prefix_ = test::MakeTempSubdir("prefix");
    installed_ = test::Run({VESPER_CMAKE, "--install", test::BuildDir(), "--prefix", prefix_});
  }
  void SetUp() override { ASSERT_EQ(installed_.exitCode, 0) << installed_.out << installed_.err; }

  static std::string Path(const std::string& rel) { return prefix_ + "/" + rel; }

  static std::string prefix_;
  static test::RunResult installed_;
};
std::string InstallTree::prefix_;
test::RunResult InstallTree::installed_;

TEST_F(InstallTree, HasTheLayout) {
  for (const char* rel : {"bin/vesper", "bin/vesper-ide", "lib/vesper/vesper.dpl", "lib/vesper/vesper.html",
                          "lib/vesper/libvesperplatform.so", "lib/vesper/libvespercontract.so",
                          "lib/vesper/wizards/vespeview.vwz", "lib/vesper/wizards/vespeview.html",
                          "share/applications/vesper-ide.desktop"})
    EXPECT_TRUE(FileExists(Path(rel))) << rel;
  // The desktop entry must start the installed IDE by its absolute path inside this prefix, with a
  // %F file list, on a line of its own.
  std::string entry = test::ReadFile(Path("share/applications/vesper-ide.desktop"));
  EXPECT_NE(entry.find("\nExec=" + Path("bin/vesper-ide") + " %F\n"), std::string::npos) << entry;
}

// Every program and library finds the others relative to itself, and a
// wizard module needs no host library.
TEST_F(InstallTree, RunPathsAreRelative) {
  for (const char* rel : {"bin/vesper", "bin/vesper-ide", "lib/vesper/vesper.dpl", "lib/vesper/libvesperhost.so",
                          "lib/vesper/wizards/vespeview.vwz"}) {
    // readelf -d lists the dynamic section. Each binary must carry an RPATH entry, and no path in
    // it may begin with '/', either at its start or after a ':' separator, so every search path is
    // relative.
    test::RunResult r = test::Run({"/usr/bin/env", "readelf", "-d", Path(rel)});
    // Without readelf the whole test is skipped rather than failed.
    if (r.exitCode != 0) GTEST_SKIP() << "no readelf";
    EXPECT_NE(r.out.find("(RPATH)"), std::string::npos) << rel;
    EXPECT_EQ(r.out.find("[/"), std::string::npos) << rel << "\n" << r.out;
    EXPECT_EQ(r.out.find(":/"), std::string::npos) << rel << "\n" << r.out;
    // A wizard module must not depend on the host library.
    if (std::string(rel).find(".vwz") != std::string::npos)
      EXPECT_EQ(r.out.find("libvesperhost"), std::string::npos) << r.out;
  }
}

TEST_F(InstallTree, RegistersAndShowsTheWizard) {
  test::RunResult help = test::Run({Path("bin/vesper"), "help"});
  EXPECT_EQ(help.exitCode, 0) << help.err;
  // The help listing must include the deps command.
  EXPECT_NE(help.out.find("  deps "), std::string::npos) << help.out;

  std::string module = Path("lib/vesper/wizards/vespeview.vwz");
  test::RunResult regsvr = test::Run({Path("bin/vesper"), "regsvr", module});
  ASSERT_EQ(regsvr.exitCode, 0) << regsvr.err;
  test::RunResult reg = test::Run({Path("bin/vesper"), "reg", "set",
                                   "HKEY_CURRENT_USER\\Software\\Borland\\Delphi\\3.0\\Known Packages",
                                   Path("lib/vesper/vesper.dpl"), "string", "Vesper Wizard Manager"});
  ASSERT_EQ(reg.exitCode, 0) << reg.err;
  // regsvr must have recorded the module's class under the COMWizards key, with the installed
  // module path as its value.
  TRegistry classes;
  ASSERT_TRUE(classes.OpenKeyReadOnly("\\Software\\Vesper\\COMWizards"));
  EXPECT_EQ(classes.ReadString("{5E6F7746-C7D1-11D0-A95C-0060973CF3D5}"), module);

  // --dump-menu prints the menu tree indented two spaces per level, with each object name in
  // brackets and any shortcut after it; the wizard must appear under Vesper Wizards with
  // Ctrl+Alt+E.
  test::RunResult ide = test::Run({Path("bin/vesper-ide"), "--dump-menu"});
  EXPECT_EQ(ide.exitCode, 0) << ide.err;
  EXPECT_NE(ide.out.find("&Vesper [VespRootItem]\n"
                         "  Vesper Wizards [VesWiz2Item]\n"
                         "    &Exe View [VesWiz3Item] Ctrl+Alt+E\n"),
            std::string::npos)
      << ide.out << ide.err;
}

}  // namespace
}  // namespace vesper
