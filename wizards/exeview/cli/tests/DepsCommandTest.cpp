// `vesper deps` over the fixtures.
#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

namespace vesper {
namespace {

using test::ExeFixture;

// Puts the binary's path before the arguments. `input` is given to the command as its standard
// input.
test::RunResult Vesper(std::vector<std::string> args, const std::string& input = "") {
  args.insert(args.begin(), test::BinPath("vesper"));
  return test::Run(args, input);
}

// In useapp.exe, PKGA.DPL is found in the fixture folder and expanded to PKGB.DPL. Its units
// Alpha, Mid and Zeta are read from PACKAGEINFO.
TEST(DepsCommand, TreeAndStops) {
  REQUIRE_EXE_FIXTURES();
  auto deps = Vesper({"deps", ExeFixture("useapp.exe"), "--recurse", "--system-dir", VESPER_EXE_FIXTURES});
  EXPECT_EQ(deps.exitCode, 0) << deps.err;
  EXPECT_EQ(deps.out, "Packages\n    PKGA.DPL\n        PKGB.DPL\nDLL's\nUnits\n    Alpha\n    Mid\n    Zeta\nUnknown\n");
  // Without package information: a warning, and the imports all the same.
  auto imports = Vesper({"deps", ExeFixture("app64.exe"), "--imports"});
  EXPECT_EQ(imports.exitCode, 0);
  EXPECT_EQ(imports.out, "Packages\nDLL's\n    DEP.DLL\n    KERNEL32.DLL\n        GetTickCount\n        Sleep\nUnits\nUnknown\n");
  EXPECT_EQ(imports.err, "vesper deps: " + ExeFixture("app64.exe") + ": warning: Resource PACKAGEINFO not found\n");
  // plainapp.exe has no units, yet its package is still expanded to PKGB.DPL.
  auto plain = Vesper({"deps", ExeFixture("plainapp.exe"), "--recurse", "--system-dir", VESPER_EXE_FIXTURES});
  EXPECT_EQ(plain.exitCode, 0) << plain.err;
  EXPECT_EQ(plain.out, "Packages\n    PKGA.DPL\n        PKGB.DPL\nDLL's\nUnits\nUnknown\n");
}

// A named import after an ordinal one, and imports in ".rdata", as objdump
// lists them.
TEST(DepsCommand, ImportsAfterAnOrdinalAndOutsideIdata) {
  REQUIRE_EXE_FIXTURES();
  // ordmix.dll's thunk array starts with an ordinal entry; it is passed over and FixtureAdd is
  // still listed.
  auto ordinal = Vesper({"deps", ExeFixture("ordapp32.exe"), "--imports"});
  EXPECT_EQ(ordinal.exitCode, 0) << ordinal.err;
  EXPECT_EQ(ordinal.out, "Packages\nDLL's\n    ORDMIX.DLL\n        FixtureAdd\nUnits\nUnknown\n");
  // The import table sits outside ".idata" here, yet the tree matches app64.exe's. objdump checks
  // the same names independently, in the letter case stored in the file.
  auto rdata = Vesper({"deps", ExeFixture("rdata64.exe"), "--imports"});
  EXPECT_EQ(rdata.exitCode, 0) << rdata.err;
  EXPECT_EQ(rdata.out, "Packages\nDLL's\n    DEP.DLL\n    KERNEL32.DLL\n        GetTickCount\n        Sleep\nUnits\nUnknown\n");
  auto objdump = test::Run({"/usr/bin/env", "x86_64-w64-mingw32-objdump", "-p", ExeFixture("rdata64.exe")});
  for (const char* listed : {"DLL Name: dep.dll", "DLL Name: KERNEL32.dll", "GetTickCount", "Sleep"})
    EXPECT_NE(objdump.out.find(listed), std::string::npos) << listed;
}

TEST(DepsCommand, Json) {
  REQUIRE_EXE_FIXTURES();
  // Each object names its parent by text, for example PKGB.DPL under "PKGA.DPL" at depth 2, and
  // roots get a raw null.
  auto deps = Vesper({"deps", ExeFixture("useapp.exe"), "--json", "--recurse", "--system-dir", VESPER_EXE_FIXTURES});
  EXPECT_EQ(deps.exitCode, 0) << deps.err;
  EXPECT_EQ(deps.out,
            "[\n"
            "{\"depth\":0,\"kind\":\"root\",\"text\":\"Packages\",\"parent\":null},\n"
            "{\"depth\":1,\"kind\":\"package\",\"text\":\"PKGA.DPL\",\"parent\":\"Packages\"},\n"
            "{\"depth\":2,\"kind\":\"package\",\"text\":\"PKGB.DPL\",\"parent\":\"PKGA.DPL\"},\n"
            "{\"depth\":0,\"kind\":\"root\",\"text\":\"DLL's\",\"parent\":null},\n"
            "{\"depth\":0,\"kind\":\"root\",\"text\":\"Units\",\"parent\":null},\n"
            "{\"depth\":1,\"kind\":\"unit\",\"text\":\"Alpha\",\"parent\":\"Units\"},\n"
            "{\"depth\":1,\"kind\":\"unit\",\"text\":\"Mid\",\"parent\":\"Units\"},\n"
            "{\"depth\":1,\"kind\":\"unit\",\"text\":\"Zeta\",\"parent\":\"Units\"},\n"
            "{\"depth\":0,\"kind\":\"root\",\"text\":\"Unknown\",\"parent\":null}\n"
            "]\n");
}

TEST(DepsCommand, StandardInput) {
  REQUIRE_EXE_FIXTURES();
  // Input read from standard input is named "(standard input)" in messages instead of a file name.
  auto deps = Vesper({"deps", "-", "--imports"}, test::ReadFile(ExeFixture("app64.exe")));
  EXPECT_EQ(deps.exitCode, 0) << deps.err;
  EXPECT_EQ(deps.out, "Packages\nDLL's\n    DEP.DLL\n    KERNEL32.DLL\n        GetTickCount\n        Sleep\nUnits\nUnknown\n");
  EXPECT_EQ(deps.err, "vesper deps: (standard input): warning: Resource PACKAGEINFO not found\n");
  // A two-byte input is not a readable image: the status is 2 and the message begins with the
  // standard-input name. The check below makes sure no name containing "vesper-stdin-" appears in
  // it.
  auto junk = Vesper({"deps", "-"}, "MZ");
  EXPECT_EQ(junk.exitCode, 2);
  EXPECT_EQ(junk.err.rfind("vesper deps: (standard input): ", 0), 0u) << junk.err;
  EXPECT_EQ(junk.err.find("vesper-stdin-"), std::string::npos) << junk.err;
}

// No FILE argument is a usage error.
TEST(DepsCommand, UsageError) { EXPECT_EQ(Vesper({"deps"}).exitCode, 2); }

}  // namespace
}  // namespace vesper
