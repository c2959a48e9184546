// Freed modules leave the process, except those with windows: Qt keeps
// pointers into the code that used it, so those stay resident.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include "HostFixture.h"
#include "platform/Files.h"

namespace vesper::hosttest {
namespace {

bool StillLoaded(const std::string& path) {
  void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle != nullptr;
}

TEST(WizardModules, FreedModulesLeaveUnlessTheyHaveWindows) {
  for (const char* fixture : {"comstd", "classwiz", "dllfull"}) {
    std::string path = FixturePath(fixture);
    HMODULE module = LoadLibrary(path);
    ASSERT_TRUE(module) << path << ": " << GetLastModuleError();
    FreeLibrary(module);
    EXPECT_FALSE(StillLoaded(path)) << path;
  }
  std::vector<std::string> resident = {test::BuildDir() + "/lib/vesper/vesper.dpl"};
  std::string shipped = test::BuildDir() + "/lib/vesper/wizards/";
  for (const TSearchRec& r : FindFiles(shipped, "*.vwz", faAnyFile & ~faDirectory)) resident.push_back(shipped + r.Name);
  for (const std::string& path : resident) {
    auto dynamic = test::Run({"/usr/bin/readelf", "-d", path});
    EXPECT_NE(dynamic.out.find("NODELETE"), std::string::npos) << path << " is not marked resident";
  }
}

}  // namespace
}  // namespace vesper::hosttest
