/*
 * Tests the readers and the scan against the fixture images. ReadImports is checked against fixed
 * lists and against objdump's import listing, and ReadPackageUnits against a package and two
 * libraries. TrimDecoratedName is checked on edge lengths, ScanIt trees through TreeText with the
 * fixture folder as search folder, and FindModuleFile's case-insensitive lookup. A patched copy of
 * app64.exe checks how a damaged import table is reported.
 */
#include "wizards/exeview/core/ExeImports.h"

#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <set>
#include <sstream>

#include "tests/support/TestSupport.h"
#include "wizards/resexplorer/core/Exe32img.h"
#include "wizards/exeview/core/ExeDepends.h"

namespace vesper::exeview {

using namespace resexplorer;
namespace {

using test::ExeFixture;
using Strings = std::vector<std::string>;

// Copies in list order, so the comparisons also check the sorted order.
Strings ToVector(const TStringList& list) {
  Strings out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(list.At(i));
  return out;
}

Strings Imports(const std::string& path) {
  TExe32Image image(path);
  return ToVector(ReadImports(image));
}

TEST(ExeImports, ByNameAndByOrdinal) {
  REQUIRE_EXE_FIXTURES();
  // dep.dll is imported by ordinal only: kept, with no function.
  for (const char* name : {"app64.exe", "app32.exe"}) {
    SCOPED_TRACE(name);
    // "dep.dll" sorts before "KERNEL32.dll" case-insensitively. As an ordinal-only module it is
    // kept with an empty function.
    EXPECT_EQ(Imports(ExeFixture(name)), (Strings{"dep.dll\t", "KERNEL32.dll\tGetTickCount", "KERNEL32.dll\tSleep"}));
  }
  EXPECT_EQ(Imports(ExeFixture("lib32.dll")), (Strings{"KERNEL32.dll\tGetTickCount", "USER32.dll\tMessageBeep"}));
  // ReadImports keeps the decorated name; only ScanIt trims it.
  EXPECT_EQ(Imports(ExeFixture("pkga.dpl")), (Strings{"KERNEL32.dll\tGetTickCount", "pkgb.dpl\tInit@1A2B3C4D"}));
  // Ordinal 7 comes first in ordmix.dll's array: passed over, not the end.
  EXPECT_EQ(Imports(ExeFixture("ordapp32.exe")), (Strings{"ordmix.dll\tFixtureAdd"}));
  // The import table is found through the data directory in a section of
  // any name.
  EXPECT_EQ(Imports(ExeFixture("rdata64.exe")), Imports(ExeFixture("app64.exe")));
}

// objdump's import listing: module and function name pairs.
std::set<std::string> ObjdumpImports(const std::string& path) {
  auto r = test::Run({"/usr/bin/env", "x86_64-w64-mingw32-objdump", "-p", path});
  std::set<std::string> entries;
  std::string module;
  std::istringstream in(r.out);
  std::regex member(R"(^\s+[0-9a-f]+\s+\d+\s+(\S+)$)");
  for (std::string line; std::getline(in, line);) {
    if (auto at = line.find("DLL Name: "); at != std::string::npos) {
      module = line.substr(at + 10);
      continue;
    }
    std::smatch m;
    if (!module.empty() && std::regex_search(line, m, member) && m[1] != "<none>") entries.insert(module + "\t" + m[1].str());
    if (line.empty()) module.clear();
  }
  return entries;
}

TEST(ExeImports, AgreeWithObjdump) {
  REQUIRE_EXE_FIXTURES();
  for (const char* name :
       {"app64.exe", "app32.exe", "lib64.dll", "lib32.dll", "pkga.dpl", "pkgb.dpl", "ordapp32.exe", "rdata64.exe"}) {
    SCOPED_TRACE(name);
    std::set<std::string> ours;
    for (auto& e : Imports(ExeFixture(name)))
      if (e.back() != '\t') ours.insert(e);
    auto theirs = ObjdumpImports(ExeFixture(name));
    EXPECT_FALSE(theirs.empty());
    EXPECT_EQ(ours, theirs);
  }
}

TEST(ExeImports, PackageUnits) {
  REQUIRE_EXE_FIXTURES();
  TExe32Image package(ExeFixture("pkga.dpl"));
  // ReadPackageUnits leaves out the first contained unit, so these are the rest, sorted.
  EXPECT_EQ(ToVector(ReadPackageUnits(package)), (Strings{"Alpha", "Mid", "Zeta"}));
  // ADD_FAILURE marks a read that did not throw; the message must be the reader's not-found text.
  for (const char* name : {"lib64.dll", "dep64.dll"}) {
    TExe32Image image(ExeFixture(name));
    try {
      ReadPackageUnits(image);
      ADD_FAILURE() << name;
    } catch (const EResNotFound& e) {
      EXPECT_EQ(e.Message(), "Resource PACKAGEINFO not found");
    }
  }
}

TEST(ExeImports, DecoratedNames) {
  struct {
    const char* in;
    const char* out;
  } cases[] = {{"Init@1A2B3C4D", "Init"}, {"@A@12345678", "@A"}, {"F@12345678", "F"}, {"Fo@1234567", "Fo@1234567"},
               {"Plain", "Plain"}, {"Name@1234567", "Name@1234567"}};
  for (auto& c : cases) EXPECT_EQ(TrimDecoratedName(c.in), c.out) << c.in;
}

// The search folder gets a trailing '/', as ScanIt's expansion expects. `out` receives a copy of
// the full result.
std::string Tree(const std::string& path, bool imports, bool deps, TScanResult* out = nullptr) {
  TExe32Image image(path);
  TScanOptions options;
  options.ShowImports = imports;
  options.ShowDependencies = deps;
  options.SearchFolder = std::string(VESPER_EXE_FIXTURES) + "/";
  TScanResult result = ScanIt(image, options);
  if (out) *out = result;
  return TreeText(result.Roots);
}

TEST(ExeDepends, PackagesImportingEachOther) {
  REQUIRE_EXE_FIXTURES();
  TScanResult result;
  // PKGA.DPL appears under PKGB.DPL because `visited` starts with PKGB only. PKGA's own import of
  // pkgb.dpl then stops. ImportCount counts the two entries.
  EXPECT_EQ(Tree(ExeFixture("pkga.dpl"), true, true, &result),
            "Packages\n"
            "    PKGB.DPL\n"
            "        Init\n"
            "        PKGA.DPL\n"
            "DLL's\n"
            "    KERNEL32.DLL\n"
            "        GetTickCount\n"
            "Units\n"
            "    Alpha\n"
            "    Mid\n"
            "    Zeta\n"
            "Unknown\n");
  EXPECT_EQ(result.Error, "");
  EXPECT_EQ(result.ImportCount, 2);
  EXPECT_EQ(result.UnitCount, 3);
  EXPECT_EQ(Tree(ExeFixture("useapp.exe"), false, true),
            "Packages\n    PKGA.DPL\n        PKGB.DPL\nDLL's\nUnits\n    Alpha\n    Mid\n    Zeta\nUnknown\n");
  // Without dependencies only the direct import is listed.
  EXPECT_EQ(Tree(ExeFixture("useapp.exe"), false, false),
            "Packages\n    PKGA.DPL\nDLL's\nUnits\n    Alpha\n    Mid\n    Zeta\nUnknown\n");
}

TEST(ExeDepends, LibraryWithoutPackageInformation) {
  REQUIRE_EXE_FIXTURES();
  // The scan goes on without units, with the reader's message as a warning.
  const std::string app64 = "Packages\nDLL's\n    DEP.DLL\n    KERNEL32.DLL\n        GetTickCount\n        Sleep\nUnits\nUnknown\n";
  for (const char* name : {"app64.exe", "rdata64.exe"}) {
    SCOPED_TRACE(name);
    TScanResult result;
    EXPECT_EQ(Tree(ExeFixture(name), true, true, &result), app64);
    EXPECT_EQ(result.Warning, "Resource PACKAGEINFO not found");
    EXPECT_EQ(result.Error, "");
    EXPECT_EQ(result.ImportCount, 3);
  }
  // Its packages' dependencies are still expanded.
  TScanResult result;
  EXPECT_EQ(Tree(ExeFixture("plainapp.exe"), false, true, &result),
            "Packages\n    PKGA.DPL\n        PKGB.DPL\nDLL's\nUnits\nUnknown\n");
  EXPECT_EQ(result.Warning, "Resource PACKAGEINFO not found");
  // `result` is overwritten: useapp.exe has units, so the warning is empty again.
  EXPECT_NE(Tree(ExeFixture("useapp.exe"), false, true, &result).find("Units\n    Alpha"), std::string::npos);
  EXPECT_EQ(result.Warning, "");
}

TEST(ExeDepends, DamagedImportTable) {
  REQUIRE_EXE_FIXTURES();
  std::string pe = test::ReadFile(ExeFixture("app64.exe"));
  uint32_t idata;
  {
    TExe32Image image(ExeFixture("app64.exe"));
    idata = image.FindSection(".idata")->PointerToRawData;
  }
  // Overwrites the name field, 12 bytes into the first descriptor at the start of ".idata", in a
  // copy of the file. Reading that name then fails, and ScanIt reports it as Error.
  std::memcpy(&pe[idata + 12], "\xF0\xFF\xFF\x7F", 4);  // first module's name address
  std::string path = test::MakeTempSubdir("damaged") + "/damaged.exe";
  test::WriteFile(path, pe);
  TScanResult result;
  // Empty roots render as an empty string.
  EXPECT_EQ(Tree(path, true, true, &result), "");
  EXPECT_EQ(result.Error, "Internal Error 12 scanning .idata in " + path);
  EXPECT_EQ(result.ImportCount, 0);
}

TEST(ExeDepends, ModulesFoundWithoutRegardToCase) {
  REQUIRE_EXE_FIXTURES();
  std::string dir = std::string(VESPER_EXE_FIXTURES) + "/";
  // A name asked for in upper case finds the lower-case file on disk. An empty folder gives "".
  EXPECT_EQ(FindModuleFile(dir, "PKGA.DPL"), dir + "pkga.dpl");
  EXPECT_EQ(FindModuleFile(dir, "absent.dll"), "");
  EXPECT_EQ(FindModuleFile("", "pkga.dpl"), "");
}

}  // namespace
}  // namespace vesper::exeview
