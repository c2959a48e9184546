// `vesper deps` over the fixtures.
#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

namespace vesper {
namespace {

using test::ExeFixture;

test::RunResult Vesper(std::vector<std::string> args) {
  args.insert(args.begin(), test::BinPath("vesper"));
  return test::Run(args);
}

TEST(DepsCommand, TreeAndStops) {
  REQUIRE_EXE_FIXTURES();
  auto deps = Vesper({"deps", ExeFixture("useapp.exe"), "--recurse", "--system-dir", VESPER_EXE_FIXTURES});
  EXPECT_EQ(deps.exitCode, 0) << deps.err;
  EXPECT_EQ(deps.out, "Packages\n    PKGA.DPL\n        PKGB.DPL\nDLL's\nUnits\n    Alpha\n    Mid\n    Zeta\nUnknown\n");
  auto imports = Vesper({"deps", ExeFixture("app64.exe"), "--imports"});
  EXPECT_EQ(imports.exitCode, 1);
  EXPECT_EQ(imports.out, "Packages\nDLL's\n    DEP.DLL\n    KERNEL32.DLL\n        GetTickCount\n        Sleep\nUnits\nUnknown\n");
  EXPECT_EQ(imports.err, "vesper: Resource PACKAGEINFO not found\n");
}

TEST(DepsCommand, UsageError) { EXPECT_EQ(Vesper({"deps"}).exitCode, 2); }

}  // namespace
}  // namespace vesper
