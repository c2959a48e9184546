/*
 * Reads package and expert-library file names from the current user's registry under the base key,
 * loads each module and lets it register experts through a callback that appends to the one live
 * loader held in g_loader. The constructor installs the static RegisterExpert and StartExpert into
 * the IDE's registrar and starter hooks, and the destructor unloads everything and clears those
 * hooks, so only one loader should exist at a time. Each module is recorded in modules_ before its
 * entry point runs, so UnloadAll frees it even when that entry point fails.
 */
#include "tools/vesper-ide/ExpertLoader.h"

#include "platform/Exception.h"
#include "platform/Modules.h"
#include "platform/Registry.h"

namespace vesper::ide_app {

namespace {
ExpertLoader* g_loader = nullptr;

// Returns name and string-data pairs for every value of the key under HKEY_CURRENT_USER; a key
// that cannot be opened yields an empty list, so a missing section loads nothing.
std::vector<std::pair<std::string, std::string>> ValuesOf(const std::string& key) {
  std::vector<std::pair<std::string, std::string>> values;
  TRegistry reg;
  reg.SetRootKey(HKEY_CURRENT_USER);
  if (!reg.OpenKeyReadOnly(key)) return values;
  for (auto& name : reg.GetValueNames()) values.emplace_back(name, reg.ReadString(name));
  return values;
}
}  // namespace

ExpertLoader::ExpertLoader(ide::TIToolServices* services, std::string baseKey)
    : services_(services), baseKey_(std::move(baseKey)) {
  g_loader = this;
  ide::LibraryExpertRegistrar() = &ExpertLoader::RegisterExpert;
  ide::LibraryExpertStarter() = &ExpertLoader::StartExpert;
}

ExpertLoader::~ExpertLoader() {
  UnloadAll();
  ide::LibraryExpertRegistrar() = nullptr;
  ide::LibraryExpertStarter() = nullptr;
  if (g_loader == this) g_loader = nullptr;
}

// Static so it can be handed to libraries as a plain function; it appends to whichever loader is
// current and returns false when there is none or the expert is null.
bool ExpertLoader::RegisterExpert(ide::TIExpert* expert) {
  if (!g_loader || !expert) return false;
  g_loader->experts_.push_back(expert);
  return true;
}

std::vector<std::string> ExpertLoader::LoadAll() {
  std::vector<std::string> failures;
  // Packages load before expert libraries. For packages the value name is the file; for experts
  // the value name is only a label and the data is the file. Each failure becomes one message and
  // the loop goes on.
  for (auto& [file, description] : ValuesOf(baseKey_ + "\\Known Packages")) {
    try {
      LoadPackage(file);
    } catch (const std::exception& e) {
      failures.push_back("Can't load package " + file + ".\n" + e.what());
    }
  }
  for (auto& [name, file] : ValuesOf(baseKey_ + "\\Experts")) {
    try {
      LoadExpertLibrary(file);
    } catch (const std::exception& e) {
      failures.push_back("Can't load expert " + name + " (" + file + ").\n" + e.what());
    }
  }
  return failures;
}

void ExpertLoader::LoadPackage(const std::string& fileName) {
  HMODULE module = LoadLibrary(fileName);
  if (!module) throw Exception(GetLastModuleError());
  auto reg = reinterpret_cast<ide::TPackageRegisterProc>(GetProcAddress(module, ide::kPackageRegisterEntryPoint));
  if (!reg) {
    FreeLibrary(module);
    throw Exception("The package has no Register procedure");
  }
  // Recorded before Register runs, so the module is still freed at exit if Register throws.
  modules_.push_back({fileName, "package", module, nullptr});
  reg();
}

void ExpertLoader::LoadExpertLibrary(const std::string& fileName) {
  if (StartExpertLibrary(fileName) == ide::TExpertStartResult::srNoEntryPoint)
    throw Exception(std::string("The library does not export ") + ide::kExpertEntryPoint);
}

ide::TExpertStartResult ExpertLoader::StartExpertLibrary(const std::string& fileName) {
  // Returns without loading again, so a library later started through StartExpert is not loaded
  // twice.
  if (IsModuleLoaded(fileName)) return ide::TExpertStartResult::srAlreadyLoaded;
  HMODULE module = LoadLibrary(fileName);
  if (!module) throw Exception(GetLastModuleError());
  auto init = reinterpret_cast<ide::TInitExpertProc>(GetProcAddress(module, ide::kExpertEntryPoint));
  if (!init) {
    FreeLibrary(module);
    return ide::TExpertStartResult::srNoEntryPoint;
  }
  modules_.push_back({fileName, "expert", module, nullptr});
  // init receives the address of this record's Terminate field to fill in; a false result throws
  // but leaves the module recorded for UnloadAll.
  if (!init(services_, &ExpertLoader::RegisterExpert, &modules_.back().Terminate))
    throw Exception("The expert library refused to start");
  return ide::TExpertStartResult::srStarted;
}

ide::TExpertStartResult ExpertLoader::StartExpert(const std::string& fileName) {
  if (!g_loader) throw Exception("The IDE is not loading experts");
  return g_loader->StartExpertLibrary(fileName);
}

void ExpertLoader::UnloadAll() {
  // Experts first (the host saves and unloads its wizards as its expert
  // goes), then the libraries' terminate procedures, then the modules.
  while (!experts_.empty()) {
    ide::TIExpert* e = experts_.back();
    experts_.pop_back();
    // A throwing Release is swallowed so the remaining experts are still released.
    try {
      e->Release();
    } catch (...) {
    }
  }
  // Every terminate procedure runs, newest module first, before any library is freed.
  for (auto it = modules_.rbegin(); it != modules_.rend(); ++it)
    if (it->Terminate) it->Terminate();
  while (!modules_.empty()) {
    FreeLibrary(static_cast<HMODULE>(modules_.back().Handle));
    modules_.pop_back();
  }
}

ExpertLoader* CurrentExpertLoader() { return g_loader; }

std::string LoadedModulesReport() {
  if (!g_loader || g_loader->Modules().empty()) return "No packages or experts are installed.";
  std::string text = "Installed packages and experts:\n";
  for (auto& m : g_loader->Modules()) text += "\n" + m.Kind + ": " + m.FileName;
  text += "\n\nExperts registered:";
  for (auto* e : g_loader->Experts()) text += "\n" + e->GetName() + " (" + e->GetIDString() + ")";
  return text;
}

}  // namespace vesper::ide_app
