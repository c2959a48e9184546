// vesper wizinfo: reads a wizard module's information in a process of its
// own. The host runs it for a changed module of which its own process holds
// the older image (which a load in that process would return).
#include <cstdio>

#include "host/WizManager.h"
#include "platform/StrUtils.h"
#include "tools/vesper/Command.h"

namespace vesper::cli {
namespace {

const char kUsage[] =
    "Usage: vesper wizinfo MODULE CLASSID TYPE IDE-KIND IDE-VERSION NAME DESCRIPTION AUTHOR\n"
    "                      PARENT-MENU MENU-TEXT SHORTCUT\n"
    "\n"
    "Reads the wizard information of MODULE (through CLASSID when not empty) as\n"
    "the host does, starting from the record's values given, and prints the six\n"
    "texts and the type number, a line each. The host uses it for modules that\n"
    "changed on disk while loaded.\n";

int RunWizInfo(const std::vector<std::string>& args) {
  if (args.size() != 11) return UsageError(*FindCommand("wizinfo"));
  try {
    TWizardManager m;
    m.IDEType = TIDEType(StrToInt(args[3]));
    m.IDEVersion = StrToInt(args[4]);
    TWizard& w = *m.Wizards().Add();
    w.SetDLLName(args[0]);
    w.ClassID = args[1];
    int type = StrToInt(args[2]);
    w.WizardType = type >= 0 && type <= 2 ? TWizardType(type) : TWizardType::wtStandard;
    std::string* texts[6] = {&w.Name, &w.Description, &w.Author, &w.ParentMenuText, &w.MenuText, &w.Shortcut};
    for (int i = 0; i < 6; ++i) *texts[i] = args[size_t(5 + i)];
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
