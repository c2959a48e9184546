// Project information: the input is a project source (read as a Pascal
// ".dpr" and as a C++ project's ".cpp"), a NUL and the project's ".DOF" text. Never crashes; the module is named after the
// project and found beside it or in the options file's output folder.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/Files.h"
#include "wizards/projects/core/ProjectInfo.h"

using namespace vesper;
using namespace vesper::projects;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = [] {
    std::string d = GetTempDir() + "/projinfo_fuzz_" + std::to_string(getpid());
    ForceDirectories(d);
    return d + "/";
  }();
  std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t nul = input.find('\0');
  SaveFileAtomic(dir + "Proj.dpr", input.substr(0, nul));
  SaveFileAtomic(dir + "Proj.cpp", input.substr(0, nul));
  if (nul == std::string_view::npos)
    DeleteFile(dir + "Proj.dof");
  else
    SaveFileAtomic(dir + "Proj.dof", input.substr(nul + 1));
  for (const char* project : {"Proj.dpr", "Proj.mak"}) {
    TProjectInfo info = ReadProjectInfo(dir + project);
    if (info.Extension.empty() || info.BuiltName.rfind(dir + "Proj.", 0) != 0) std::abort();
    if (!info.BuiltFile.empty() && ExtractFileName(info.BuiltFile).size() != ExtractFileName(info.BuiltName).size())
      std::abort();
  }
  return 0;
}
