/*
 * Implements the wizard base's side of the host contract and the registration of wizard factories.
 * The host calls Initialize first, which records its arguments and publishes the tool services
 * globally; GetWizardInfo then copies the identity texts into the host's buffers.
 * RegisterWizardFactory creates a factory of the wizard-marking type and, on its first call, hooks
 * the COM server's registration. Registering or unregistering the module then writes or deletes
 * one value per wizard class identifier under two HKEY_CURRENT_USER keys, each value holding the
 * module path with an upper-cased drive letter.
 */
#include "plugin-runtime/VesperComWizard.h"

#include <cctype>

#include "platform/Files.h"
#include "platform/Registry.h"

namespace vesper {

TVesperComWizard::TVesperComWizard() = default;

int32_t TVesperComWizard::Initialize(TInitReason reason, ide::TIToolServices* toolServices, TIDEType ideType,
                                     int32_t ideVersion, HWND appHandle) {
  Reason = reason;
  ToolServices = toolServices;
  // DLLName comes from the module's own path lookup, not from the host's arguments; ModulePath
  // falls back to the same lookup while Initialize has not run.
  DLLName = GetDLLName();
  IDEType = ideType;
  IDEVersion = ideVersion;
  AppHandle = appHandle;
  // Storing the tool services in the global accessor lets code outside this object reach them; a
  // later Initialize of another wizard overwrites it.
  ide::ToolServices() = toolServices;
  return 0;
}

void TVesperComWizard::GetWizardInfo(unsigned char* name, int32_t nameMax, unsigned char* description,
                                     int32_t descriptionMax, unsigned char* author, int32_t authorMax,
                                     unsigned char* parentMenuText, int32_t parentMenuTextMax,
                                     unsigned char* menuText, int32_t menuTextMax, unsigned char* shortcut,
                                     int32_t shortcutMax, TWizardType*) {
  // A class created without an identity leaves every buffer untouched, so the host sees whatever
  // it put there.
  if (!identity_) return;
  SetShortString(name, nameMax, identity_->Name);
  SetShortString(description, descriptionMax, identity_->Description);
  SetShortString(author, authorMax, identity_->Author);
  SetShortString(parentMenuText, parentMenuTextMax, identity_->ParentMenuText);
  SetShortString(menuText, menuTextMax, identity_->MenuText);
  SetShortString(shortcut, shortcutMax, identity_->Shortcut);
}

std::string TVesperComWizard::ModulePath() const { return DLLName.empty() ? GetDLLName() : DLLName; }

std::string TVesperComWizard::HelpFile(const std::string& name) const {
  return ExtractFilePath(ModulePath()) + name;
}

bool TVesperComWizard::GetInterface(const TIID& iid, void** obj) {
  // The template lists IVesperRunStrings, but queries for it fail on wizards that do not override
  // HasRunStrings; every other IID goes to the base lookup.
  if (iid == IVesperRunStrings::IID && !HasRunStrings()) return false;
  return TComObjectWith::GetInterface(iid, obj);
}

std::string AnnouncedModulePath(std::string path) {
  // Only a path whose second character is a colon has its first character upper-cased:
  // "c:\x\w.dll" becomes "C:\x\w.dll", while "\\host\share" or a one-character string comes back
  // unchanged. The cast to unsigned char keeps toupper defined for bytes above 127.
  if (path.size() > 1 && path[1] == ':') path[0] = char(std::toupper(static_cast<unsigned char>(path[0])));
  return path;
}

TVesperComManager::TVesperComManager() : dllName_(AnnouncedModulePath(GetDLLName())) {}

void TVesperComManager::UpdateRegistry(bool doRegister) {
  // New is handled before its parent key. When registering, a key that cannot be opened or created
  // throws and ends the loop; when unregistering, a missing key is skipped.
  for (const char* sub : {"\\Software\\Vesper\\COMWizards\\New", "\\Software\\Vesper\\COMWizards"}) {
    TRegistry reg;
    reg.SetRootKey(HKEY_CURRENT_USER);
    if (!reg.OpenKey(sub, doRegister)) {
      if (doRegister) throw ERegistryException(std::string("Unable to create key ") + sub);
      continue;
    }
    for (auto& f : ComServer().Factories()) {
      // Only factories created through RegisterWizardFactory are announced; other COM classes in
      // the same server stay out of both keys.
      if (!dynamic_cast<TVesperComObjectFactory*>(f.get())) continue;
      // The value name is the class identifier's string form and its data is the module path, so a
      // module with two wizards writes two values into each key.
      std::string name = GUIDToString(f->ClassID());
      if (doRegister)
        reg.WriteString(name, dllName_);
      else
        reg.DeleteValue(name);
    }
  }
}

TVesperComObjectFactory* RegisterWizardFactory(TComObjectFactory::TComClass comClass, const std::string& className,
                                               const TGUID& classID, const std::string& description) {
  // The hook is installed only while none is set, so later registrations reuse it and a handler
  // set beforehand is kept; each call builds a fresh manager that reads the module path at that
  // moment.
  if (!ComServer().OnRegister)
    ComServer().OnRegister = [](bool doRegister) { TVesperComManager().UpdateRegistry(doRegister); };
  // Every wizard class gets a multi-instance, apartment-threaded factory created on the module's
  // COM server.
  return new TVesperComObjectFactory(ComServer(), std::move(comClass), classID, className, description,
                                     ciMultiInstance, tmApartment);
}

}  // namespace vesper
