/*
 * Builds and maintains the IDE's Vesper menu around one wizard manager. The constructor loads the
 * manager from the registry (or makes an empty one) and checks the wizard files. It then inserts a
 * root menu at the Help menu's index, holding the manager item and a separator, and adds one item
 * per active non-resident wizard under parent submenus keyed by caption. Resident wizards run only
 * after that. UpdateMenus tears down and rebuilds the wizard items and parents, WizManChanged
 * saves and then rebuilds, and the destructor saves, unloads every wizard and releases all menu
 * items, the root last.
 */
#include "host/VesperManager.h"

#include "host/Main.h"
#include "host/WizUtils.h"
#include "ide/Menus.h"
#include "platform/Format.h"
#include "platform/StrUtils.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/HourGlass.h"

namespace vesper {

namespace {

const char* kVesperWizards = "Vesper Wizards";
const char* kAdditionalWizards = "Additional Wizards";
// Flags given to every item this expert inserts.
constexpr int kEnabledVisible = ide::mfEnabled | ide::mfVisible;

// Parent submenus are stored as the objects of a TStringList; this casts one back.
ide::TIMenuItemIntf* ItemAt(const TStringList& list, int index) {
  return static_cast<ide::TIMenuItemIntf*>(list.Objects(index));
}

}  // namespace

// Matches substrings of the upper-cased key. A key containing C++BUILDER gives ideCPPBuilder,
// otherwise ideDelphi; one containing 3.0 gives 300, otherwise 200. E.g. a key ending in
// C++Builder 3.0 gives ideCPPBuilder and 300, and an empty key gives ideDelphi and 200.
void IdeKindOfBaseKey(const std::string& baseKey, TIDEType& kind, int32_t& version) {
  std::string key = UpperCase(baseKey);
  kind = key.find("C++BUILDER") != std::string::npos ? TIDEType::ideCPPBuilder : TIDEType::ideDelphi;
  version = key.find("3.0") != std::string::npos ? 300 : 200;
}

TVesperExpert::TVesperExpert() {
  // Captions are looked up ignoring case, so Tools and TOOLS share one submenu.
  parentMenus_.SetCaseSensitive(false);
  try {
    CreateWizardManager();
    AddVesperMenu();
    AddVesperItems();
    UpdateMenus();
  } catch (...) {
    RemoveWizardItems();
    FreeParentMenuItems();
    if (managerItem_) managerItem_->Release();
    if (separatorItem_) separatorItem_->Release();
    if (rootItem_) rootItem_->Release();
    throw;
  }
  try {
    // Resident wizards start only once the menu is complete. A failure here is shown but does not
    // fail construction.
    manager_->LoadResidentWizards();
  } catch (...) {
    ShowCurrentException();
  }
}

TVesperExpert::~TVesperExpert() {
  // The form is freed before the manager it was given is destroyed.
  delete managerForm_;
  try {
    // Saving and unloading are tried separately, so a failed save still unloads the wizards.
    manager_->SaveToRegistry("");
  } catch (...) {
    ShowCurrentException();
  }
  try {
    manager_->UnloadAll();
  } catch (...) {
    ShowCurrentException();
  }
  // Wizard menu items are released while the manager still owns the wizards that hold them.
  RemoveWizardItems();
  manager_.reset();
  if (managerItem_) managerItem_->Release();
  if (separatorItem_) separatorItem_->Release();
  FreeParentMenuItems();
  if (rootItem_) rootItem_->Release();
  // The hook may hold code of the package, which goes after the expert.
  ShowExceptionHook() = nullptr;
}

void TVesperExpert::CreateWizardManager() {
  THourGlass hourGlass;
  try {
    // A failed or absent registry load falls back to a new empty manager.
    manager_ = TWizardManager::LoadFromRegistry("");
  } catch (...) {
    manager_.reset();
  }
  if (!manager_) manager_ = std::make_unique<TWizardManager>();
  manager_->OnWizardNotFound = [this](TWizardManager* sender, TWizard* wizard, bool& remove) {
    WizardNotFound(sender, wizard, remove);
  };
  ide::TIToolServices* services = ide::ToolServices();
  // Without tool services, the empty key selects ideDelphi version 200.
  IdeKindOfBaseKey(services ? services->GetBaseRegistryKey() : "", manager_->IDEType, manager_->IDEVersion);
  // This runs before the menu is built, so the items created afterwards reflect the checked list.
  manager_->CheckTimeStamps();
  // The check took the class announcements out of the registry: store the
  // wizards they added now, not only at a normal exit.
  try {
    manager_->SaveToRegistry("");
  } catch (...) {
    ShowCurrentException();
  }
}

void TVesperExpert::AddVesperMenu() {
  ide::TIToolServices* services = ide::ToolServices();
  // Each Error call raises and ends construction with its message.
  if (!services) Error("No tool services");
  ide::InterfaceRef<ide::TIMainMenuIntf> menu(services->GetMainMenu());
  if (!menu) Error("Unable to get main menu");
  ide::InterfaceRef<ide::TIMenuItemIntf> items(menu->GetMenuItems());
  if (!items) Error("Unable to get main menu items");
  ide::InterfaceRef<ide::TIMenuItemIntf> help(menu->FindMenuItem("HelpMenu"));
  if (!help) Error("Unable to find Help menu");
  // The root is inserted at the Help menu's own index.
  rootItem_ = items->InsertItem(help->GetIndex(), "&Vesper", "VespRootItem", "", 0, 0, 0, kEnabledVisible, nullptr);
  // A null root ends construction through EAbort, which carries no message of its own.
  if (!rootItem_) throw EAbort();
}

ide::TIMenuItemIntf* TVesperExpert::AddMenuItem(ide::TIMenuItemIntf* parent, int position,
                                                ide::TIMenuClickEvent click, const std::string& name,
                                                const std::string& caption) {
  return parent->InsertItem(position, caption, name, "", 0, 0, 0, kEnabledVisible, std::move(click));
}

void TVesperExpert::AddVesperItems() {
  managerItem_ = AddMenuItem(rootItem_, 0, [this](ide::TIMenuItemIntf* s) { WizardManagerClick(s); },
                             "VesperWizardsItem", "&Wizard Manager...");
  // A separator with no click handler; UpdateMenus sets its visibility.
  separatorItem_ = AddMenuItem(rootItem_, 0, nullptr, "VesperSp1", "-");
}

// Names come from a counter that only grows, so rebuilt menus get fresh names: VesWiz1Item,
// VesWiz2Item and so on.
std::string TVesperExpert::NewMenuName() { return Format("VesWiz%dItem", {++menuCounter_}); }

ide::TIMenuItemIntf* TVesperExpert::GetParentItem(const std::string& text) {
  // A wizard with an empty parent text is filed under Additional Wizards.
  std::string caption = text.empty() ? kAdditionalWizards : text;
  int index = parentMenus_.IndexOf(caption);
  if (index >= 0) return ItemAt(parentMenus_, index);
  // New parents go at insertionPosition_ within the root, which AddWizardItems sets before each
  // phase.
  ide::TIMenuItemIntf* item = AddMenuItem(rootItem_, insertionPosition_, nullptr, NewMenuName(), caption);
  if (!item) Error("Unable to add menu " + caption);
  // If recording the new item fails, the item is released, so none escapes the caption map.
  try {
    parentMenus_.AddObject(caption, item);
  } catch (...) {
    item->Release();
    throw;
  }
  return item;
}

// Drops one default parent if no wizard item went into it, so an empty default submenu does not
// stay.
void TVesperExpert::ReleaseEmptyDefaultParent(const std::string& caption) {
  int index = parentMenus_.IndexOf(caption);
  if (index < 0) return;
  ide::TIMenuItemIntf* item = ItemAt(parentMenus_, index);
  if (item->GetItemCount() > 0) return;
  parentMenus_.Delete(index);
  item->Release();
}

// Returns true when at least one wizard item was inserted. The two default parents are created
// first at position 0; parents named by wizards are then added at position 1. Wizards are walked
// from last to first, and each is inserted at index 0 of its parent.
bool TVesperExpert::AddWizardItems() {
  bool added = false;
  try {
    insertionPosition_ = 0;
    GetParentItem(kAdditionalWizards);
    GetParentItem(kVesperWizards);
    insertionPosition_ = 1;
    TWizards& wizards = manager_->Wizards();
    for (int i = wizards.Count() - 1; i >= 0; --i) {
      TWizard* w = wizards.Items(i);
      // Inactive wizards and resident wizards get no menu item; resident ones run at load instead.
      if (!w->Active() || w->WizardType == TWizardType::wtResident) continue;
      ide::TShortCut shortCut = ide::TextToShortCut(w->Shortcut);
      ide::TIMenuItemIntf* parent = GetParentItem(w->ParentMenuText);
      // The click handler holds the raw wizard pointer. The wizard keeps the item in MenuItem, so
      // the item is released with the wizard or by RemoveWizardItems.
      w->MenuItem = parent->InsertItem(0, w->MenuText, NewMenuName(), "", shortCut, 0, 0, kEnabledVisible,
                                       [w](ide::TIMenuItemIntf* sender) { w->MenuClick(sender); });
      added = true;
    }
  } catch (...) {
    // On failure, empty default parents are still dropped before rethrowing.
    ReleaseEmptyDefaultParent(kVesperWizards);
    ReleaseEmptyDefaultParent(kAdditionalWizards);
    throw;
  }
  ReleaseEmptyDefaultParent(kVesperWizards);
  ReleaseEmptyDefaultParent(kAdditionalWizards);
  return added;
}

void TVesperExpert::RemoveWizardItems() {
  // Also reached from the constructor's failure path, where the manager may not exist.
  if (!manager_) return;
  TWizards& wizards = manager_->Wizards();
  for (int i = 0; i < wizards.Count(); ++i) {
    TWizard* w = wizards.Items(i);
    if (w->MenuItem) w->MenuItem->Release();
    // Cleared so that neither a later pass nor the wizard's destructor releases the item a second
    // time.
    w->MenuItem = nullptr;
  }
}

void TVesperExpert::FreeParentMenuItems() {
  // UpdateMenus calls this after the wizard items inside these parents are gone.
  for (int i = 0; i < parentMenus_.Count(); ++i) ItemAt(parentMenus_, i)->Release();
  parentMenus_.Clear();
}

void TVesperExpert::UpdateMenus() {
  // There is nothing to rebuild when the root menu was never created.
  if (!rootItem_) return;
  RemoveWizardItems();
  FreeParentMenuItems();
  bool any = AddWizardItems();
  // The separator shows only when at least one wizard item exists.
  separatorItem_->SetFlags(ide::mfVisible, any ? ide::mfVisible : 0);
}

void TVesperExpert::WizManChanged() {
  // The menu follows the list even when the list cannot be stored.
  try {
    manager_->SaveToRegistry("");
  } catch (...) {
    UpdateMenus();
    throw;
  }
  UpdateMenus();
}

void TVesperExpert::SetUpManagerForm(TVesperManagerForm& form) {
  // The form receives a plain pointer; the expert keeps ownership of the manager.
  form.SetWizardManager(manager_.get());
  form.OnChanged = [this](TVesperManagerForm&) { WizManChanged(); };
  form.OnFreed = [this](TVesperManagerForm&) { FormFreed(); };
}

void TVesperExpert::WizardManagerClick(ide::TIMenuItemIntf*) {
  if (!managerForm_) {
    // Kept only once it is set up: a failure frees it and leaves none.
    auto form = std::make_unique<TVesperManagerForm>(WindowFromHandle(manager_->AppHandle()));
    SetUpManagerForm(*form);
    // From here the form owns itself and reports its end through FormFreed.
    managerForm_ = form.release();
  }
  // A later click shows the existing window rather than making another.
  managerForm_->ShowWindow();
}

void TVesperExpert::FormFreed() { managerForm_ = nullptr; }

void TVesperExpert::WizardNotFound(TWizardManager*, TWizard* wizard, bool& remove) {
  std::string text = Format("%s (%s) not found.\rRemove it?", {wizard->Name, wizard->DLLName()});
  // Answering No keeps the record but deactivates it, which force-unloads the wizard.
  remove = MessageDlg(text, mtConfirmation, mbYesNo) == mrYes;
  if (!remove) wizard->SetActive(false);
}

}  // namespace vesper
