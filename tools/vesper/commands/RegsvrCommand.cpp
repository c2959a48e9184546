// vesper regsvr [-u] MODULE: registers or unregisters an in-process server
// module by calling its DllRegisterServer or DllUnregisterServer.
#include <cstdio>

#include "platform/Com.h"
#include "platform/Files.h"
#include "platform/Modules.h"
#include "tools/vesper/Command.h"

namespace vesper::cli {
namespace {

const char kUsage[] =
    "Usage: vesper regsvr [-u] MODULE\n"
    "\n"
    "Registers MODULE (calls its DllRegisterServer), or with -u unregisters it\n"
    "(DllUnregisterServer). A wizard module announces its wizards to the host.\n";

// RunRegsvr needs exactly one MODULE path, with -u choosing the entry. It loads the module, calls
// the entry once and frees the module before any result is printed.
int RunRegsvr(const std::vector<std::string>& args) {
  const Command& self = *FindCommand("regsvr");
  TArgs a = ParseArgs(args, {{"-u"}});
  if (!a.error.empty()) return UsageError(self, a.error);
  bool unregister = a.Has("-u");
  if (a.pos.size() != 1) return UsageError(self, "one MODULE is needed");
  std::string path = ExpandFileName(a.pos[0]);
  const char* entry = unregister ? "DllUnregisterServer" : "DllRegisterServer";
  HMODULE module = LoadLibrary(path);
  if (!module) return FileFail(path, "cannot load: " + GetLastModuleError());
  auto proc = GetProcAddressAs<TDllRegisterServer>(module, entry);
  // A missing entry leaves hr as S_OK. That value is never checked, because the missing-entry test
  // below returns first; the test waits until after FreeLibrary so that the module is released on
  // every path.
  HRESULT hr = proc ? proc() : S_OK;
  FreeLibrary(module);
  if (!proc) return FileFail(path, std::string("no entry point ") + entry);
  try {
    // Any std::exception that OleCheck throws for hr becomes a file failure whose message names
    // the entry and carries the exception's text.
    OleCheck(hr);
  } catch (const std::exception& e) {
    return FileFail(path, std::string(entry) + " failed: " + e.what());
  }
  std::printf("%s in %s succeeded.\n", entry, path.c_str());
  return kExitOk;
}

VESPER_COMMAND("regsvr", "register or unregister a COM server module", kUsage, RunRegsvr);

}  // namespace
}  // namespace vesper::cli
