// vesper wizinfo: reads a wizard module's information in a process of its
// own. The host runs it for a changed module of which its own process holds
// the older image (which a load in that process would return).
#include <cstdio>

#include "host/WizManager.h"
#include "platform/Modules.h"
#include "platform/StrUtils.h"
#include "tools/vesper/Command.h"

namespace vesper::cli {
namespace {

const char kUsage[] =
    "Usage: vesper wizinfo --register MODULE\n"
    "       vesper wizinfo MODULE CLASSID TYPE IDE-KIND IDE-VERSION NAME DESCRIPTION AUTHOR\n"
    "                      PARENT-MENU MENU-TEXT SHORTCUT\n"
    "\n"
    "(each of the six texts given as \":\" and the text with backslash, carriage\n"
    "return and line feed escaped as \\\\, \\r and \\n)\n"
    "\n"
    "--register calls the module's DllRegisterServer when it has one (and then\n"
    "prints \"com\") and prints \"entry\" when it exports GETINSTANCE007 or\n"
    "INITWIZARD007.\n"
    "\n"
    "Without it, reads the wizard information of MODULE (through CLASSID when\n"
    "not empty) as the host does, starting from the record's values given, and\n"
    "prints the six texts and the type number, a line each. The host runs both\n"
    "for a module that changed on disk while its process holds the old image.\n";

// Register loads the module and has a default TWizardManager register its COM server. It then
// checks the two exported entries and prints one line for each that applies: "com", then "entry".
// The module is freed both when RegisterCom throws and on the normal path.
int Register(const std::string& path) {
  HMODULE module = LoadLibrary(path);
  if (!module) return Fail("cannot load " + path + ": " + GetLastModuleError());
  bool com = false;
  try {
    com = TWizardManager().RegisterCom(module);
  } catch (const std::exception& e) {
    FreeLibrary(module);
    return Fail(e.what());
  }
  // The exports are looked up after RegisterCom, while the module is still loaded, and before the
  // single FreeLibrary.
  bool entry = GetProcAddress(module, kGetInstanceEntry) || GetProcAddress(module, kInitWizardEntry);
  FreeLibrary(module);
  if (com) std::puts("com");
  if (entry) std::puts("entry");
  return kExitOk;
}

// Only two shapes are accepted: "--register MODULE" as exactly two arguments, or exactly eleven
// positional arguments. Anything else, including "--register" with more arguments, is a usage
// error.
int RunWizInfo(const std::vector<std::string>& args) {
  if (args.size() == 2 && args[0] == "--register") return Register(args[1]);
  if (args.size() != 11) return UsageError(*FindCommand("wizinfo"));
  try {
    TWizardManager m;
    // Arguments 3 and 4 set the manager's IDE kind and version, and the wizard record is added to
    // this same manager.
    m.IDEType = TIDEType(StrToInt(args[3]));
    m.IDEVersion = StrToInt(args[4]);
    TWizard& w = *m.Wizards().Add();
    w.SetDLLName(args[0]);
    w.ClassID = args[1];
    int type = StrToInt(args[2]);
    // A type outside 0..2 falls back to wtStandard, so for example "7" reads as a standard wizard.
    w.WizardType = type >= 0 && type <= 2 ? TWizardType(type) : TWizardType::wtStandard;
    // These pointers point into w. Decoding writes arguments 5..10 straight into Name,
    // Description, Author, ParentMenuText, MenuText and Shortcut, and after Refresh the same
    // pointers read the record's new values back.
    std::string* texts[6] = {&w.Name, &w.Description, &w.Author, &w.ParentMenuText, &w.MenuText, &w.Shortcut};
    // One undecodable text makes the whole command a usage error before the module is read.
    for (int i = 0; i < 6; ++i)
      if (!DecodeWizardInfoArgument(args[size_t(5 + i)], *texts[i])) return UsageError(*FindCommand("wizinfo"));
    // Refresh reads the module's information starting from the decoded values. What it leaves in
    // the six fields and in WizardType is what gets printed.
    w.Refresh();
    std::string read[6];
    for (int i = 0; i < 6; ++i) read[i] = *texts[i];
    std::fputs(FormatWizardInfo(read, w.WizardType).c_str(), stdout);
    return kExitOk;
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
}

VESPER_COMMAND("wizinfo", "read a wizard module's information in a process of its own", kUsage, RunWizInfo);

}  // namespace
}  // namespace vesper::cli
