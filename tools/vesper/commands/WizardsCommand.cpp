// vesper wizards: the host's wizard list in the registry ("WizardInfo"):
// list it, run a check pass as the host's start-up does, add or remove a
// module, set the wizard folder.
#include <cstdio>

#include "host/WizManager.h"
#include "platform/Files.h"
#include "tools/vesper/Command.h"

namespace vesper::cli {
namespace {

const char kUsage[] =
    "Usage: vesper wizards list\n"
    "       vesper wizards check\n"
    "       vesper wizards add FILE\n"
    "       vesper wizards remove NAME\n"
    "       vesper wizards dir FOLDER\n"
    "\n"
    "list    the host's wizards: name, type, state, module and version\n"
    "check   reads new and changed wizard modules and stores the list\n"
    "add     adds a wizard module to the list\n"
    "remove  removes a wizard (by name or module) from the list\n"
    "dir     sets the wizard folder and reads the modules in it\n";

// LoadManager falls back to an empty manager when the registry yields none. In that case list
// prints nothing, and add and dir begin a new list.
std::unique_ptr<TWizardManager> LoadManager() {
  std::unique_ptr<TWizardManager> m = TWizardManager::LoadFromRegistry();
  return m ? std::move(m) : std::make_unique<TWizardManager>();
}

// Save stores the list and then unloads every module. It always returns kExitOk, so callers can
// return its result directly.
int Save(TWizardManager& m) {
  m.SaveToRegistry();
  m.UnloadAll();
  return kExitOk;
}

// The folder line is printed only when a folder is set. Each wizard then gets one tab-separated
// line: name, type, state, module and version.
int List(TWizardManager& m) {
  if (!m.WizardDirectory().empty()) std::printf("Wizard folder: %s\n", m.WizardDirectory().c_str());
  for (int i = 0; i < m.Wizards().Count(); ++i) {
    TWizard* w = m.Wizards().Items(i);
    std::printf("%s\t%s\t%s\t%s\t%s\n", w->Name.c_str(), WizardTypeName(w->WizardType),
                w->Active() ? "active" : "inactive", w->DLLName().c_str(), w->Version.c_str());
  }
  return kExitOk;
}

// The path is expanded once, and that same expanded form is passed to CheckWizard and used for the
// lookup afterwards. Success is judged by whether the module is now in the list, not by anything
// CheckWizard returns.
int Add(TWizardManager& m, const std::string& file) {
  std::string path = ExpandFileName(file);
  if (!FileExists(path)) return FileFail(path, "does not exist");
  m.CheckWizard(path);
  if (!m.Wizards().FindByFileName(path)) return FileFail(path, "is not a Vesper Wizard");
  return Save(m);
}

int Remove(TWizardManager& m, const std::string& name) {
  TWizard* w = m.Wizards().FindByName(name);
  // A NAME that matches no wizard's name is tried again as a module path.
  if (!w) w = m.Wizards().FindByFileName(ExpandFileName(name));
  if (!w) {
    Warn("no wizard " + name);
    return kExitNotFound;
  }
  m.Wizards().Remove(w);
  return Save(m);
}

int RunWizards(const std::vector<std::string>& given) {
  const Command& self = *FindCommand("wizards");
  TArgs parsed = ParseArgs(given, {});
  if (!parsed.error.empty()) return UsageError(self, parsed.error);
  const std::vector<std::string>& args = parsed.pos;
  if (args.empty()) return UsageError(self, "expected list, check, add, remove or dir");
  const std::string& verb = args[0];
  // add, remove and dir need exactly one argument; every other verb needs none. An unknown verb
  // therefore passes this check only on its own ("wizards frob" reaches the final unknown-action
  // error), while "wizards frob x" is rejected here as "frob takes no argument".
  bool needsArg = verb == "add" || verb == "remove" || verb == "dir";
  if (args.size() != (needsArg ? 2u : 1u)) return UsageError(self, verb + (needsArg ? " takes one argument" : " takes no argument"));
  try {
    std::unique_ptr<TWizardManager> m = LoadManager();
    if (verb == "list") return List(*m);
    if (verb == "check") {
      // Save's result is ignored here, and List then prints the stored list. List only reads the
      // records, so the modules that Save unloaded are not needed.
      m->CheckTimeStamps();
      Save(*m);
      return List(*m);
    }
    if (verb == "add") return Add(*m, args[1]);
    if (verb == "remove") return Remove(*m, args[1]);
    if (verb == "dir") {
      std::string folder = ExpandFileName(args[1]);
      if (!DirectoryExists(folder)) return FileFail(folder, "is not a folder");
      m->SetWizardDirectory(folder);
      return Save(*m);
    }
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
  // This is reached only for a verb that none of the branches above recognise.
  return UsageError(self, "unknown action '" + verb + "'");
}

VESPER_COMMAND("wizards", "list, check and edit the host's wizard list", kUsage, RunWizards);

}  // namespace
}  // namespace vesper::cli
