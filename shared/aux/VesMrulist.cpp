/*
 * Keeps an ordered list of recently used file names, mirrors it in registry values File1, File2,
 * and so on, and shows it in a sub-menu placed after a chosen File menu item. Every change to the
 * list goes through Save, which rewrites all values under the key, and then through Rebuild, which
 * recreates the menu entries. Setting either registry name reloads the list. Menu entries call
 * Choose with their position, which either drops a vanished file or hands the name to
 * OnMRUItemClick. CreateFileMenuMRU wires this up for a window.
 */
#include "shared/aux/VesMrulist.h"

#include <QAction>
#include <QMenu>

#include <algorithm>

#include "platform/Exception.h"
#include "platform/Files.h"
#include "platform/Registry.h"
#include "shared/aux/AuxRegistry.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/QtText.h"

namespace vesper {

namespace {

constexpr int kMostItems = 30;

// Maps a zero-based index to a value name: 0 gives "File1" and 29 gives "File30".
std::string ValueName(int index) { return "File" + std::to_string(index + 1); }

// "&1 /path/name" with the file name's own '&' doubled.
QString ItemCaption(int index, const std::string& fileName) {
  QString name = FileNameToQString(fileName);
  name.replace(QLatin1Char('&'), QStringLiteral("&&"));
  // Only the first nine entries get an accelerator: index 0 gives "&1 name", while index 9 gives
  // "10 name" with no mnemonic.
  QString number = index < 9 ? QStringLiteral("&%1").arg(index + 1) : QString::number(index + 1);
  return number + QLatin1Char(' ') + name;
}

}  // namespace

TVesMRUFileList::TVesMRUFileList(QObject* owner) : QObject(owner) {}

TVesMRUFileList::~TVesMRUFileList() {
  // The sub-menu is parented to the File menu, not to this object, so it is deleted here; the
  // QPointer is already null if the menu deleted it.
  if (submenu_) delete submenu_.data();
}

void TVesMRUFileList::SetSubmenuName(const std::string& name) {
  submenuName_ = name;
  if (submenu_) submenu_->setTitle(ToQString(name));
}

void TVesMRUFileList::SetFileMenu(QAction* item) {
  // A new File menu item drops the old sub-menu first; with no item, or no menu holding it, no
  // sub-menu exists afterwards.
  if (submenu_) delete submenu_.data();
  QMenu* menu = nullptr;
  if (item)
    for (QObject* object : item->associatedObjects())
      if ((menu = qobject_cast<QMenu*>(object))) break;
  if (!menu) return;
  submenu_ = new QMenu(ToQString(submenuName_), menu);
  submenu_->setObjectName(QStringLiteral("MRUSubmenu"));
  const QList<QAction*> actions = menu->actions();
  qsizetype at = actions.indexOf(item);
  // The sub-menu goes right after the item when another action follows it, otherwise at the end of
  // the menu.
  if (at >= 0 && at + 1 < actions.size())
    menu->insertMenu(actions[at + 1], submenu_);
  else
    menu->addMenu(submenu_);
  Rebuild();
}

void TVesMRUFileList::SetAutoSaveName(const std::string& key) {
  autoSaveName_ = key;
  Load();
}

void TVesMRUFileList::SetAutoSaveKey(const std::string& key) {
  autoSaveKey_ = key;
  Load();
}

void TVesMRUFileList::SetMaxItems(int count) {
  // Out-of-range counts are clamped, so 0 becomes 1 and 50 becomes 30. Only a limit below the
  // current count trims the oldest entries and saves.
  maxItems_ = std::clamp(count, 1, kMostItems);
  if (int(items_.size()) > maxItems_) {
    items_.resize(maxItems_);
    Save();
    Rebuild();
  }
}

void TVesMRUFileList::AddItem(const std::string& fileName) {
  if (fileName.empty()) return;
  // Erasing any earlier copy before inserting at the front moves a listed file to the top instead
  // of duplicating it.
  std::erase(items_, fileName);
  items_.insert(items_.begin(), fileName);
  if (int(items_.size()) > maxItems_) items_.resize(maxItems_);
  Save();
  Rebuild();
}

void TVesMRUFileList::RemoveItem(const std::string& fileName) {
  // A name that is not listed changes nothing and writes nothing to the registry.
  if (std::erase(items_, fileName) == 0) return;
  Save();
  Rebuild();
}

void TVesMRUFileList::Clear() {
  items_.clear();
  Save();
  Rebuild();
}

void TVesMRUFileList::Choose(int index) {
  if (index < 0 || index >= int(items_.size())) return;
  // The name is copied because RemoveItem erases the element before the message uses it.
  std::string fileName = items_[index];
  if (!FileExists(fileName)) {
    RemoveItem(fileName);
    MessageDlg("File " + fileName + " no longer exists. It was removed from the list.",
               mtWarning, mbOK);
    return;
  }
  if (OnMRUItemClick) OnMRUItemClick(*this, fileName);
}

std::string TVesMRUFileList::RegistryKey() const {
  // Without an AutoSaveName the list lives only in memory: Load reads nothing and Save writes
  // nothing. For example, "Software\App" with the default key gives "Software\App\MRUF".
  return autoSaveName_.empty() ? std::string() : autoSaveName_ + "\\" + autoSaveKey_;
}

void TVesMRUFileList::Load() {
  items_.clear();
  if (!RegistryKey().empty()) {
    // Values are read in order until the first missing one, so a gap ends the list. Empty values
    // and duplicates are skipped without counting, and reading stops once maxItems_ names are
    // kept.
    for (int i = 0; int(items_.size()) < maxItems_; ++i) {
      std::optional<std::string> file = ReadRegString(RegistryKey(), ValueName(i));
      if (!file) break;
      if (!file->empty() && std::find(items_.begin(), items_.end(), *file) == items_.end())
        items_.push_back(*file);
    }
  }
  Rebuild();
}

void TVesMRUFileList::Save() const {
  if (RegistryKey().empty()) return;
  TRegistry reg;
  reg.OpenKey("\\" + RegistryKey(), true);
  // Every value under the key is deleted first, so entries beyond the new length, left from a
  // longer earlier list, do not return on the next Load.
  for (const std::string& name : reg.GetValueNames()) reg.DeleteValue(name);
  for (size_t i = 0; i < items_.size(); ++i) reg.WriteString(ValueName(int(i)), items_[i]);
}

void TVesMRUFileList::Rebuild() {
  if (!submenu_) return;
  // An entry may be the one being triggered: let it go later.
  for (QAction* old : submenu_->actions()) {
    submenu_->removeAction(old);
    old->deleteLater();
  }
  for (size_t i = 0; i < items_.size(); ++i) {
    QAction* action = submenu_->addAction(ItemCaption(int(i), items_[i]));
    // Each entry captures its index, not the file name, so entries must be recreated whenever the
    // order changes; every mutating method does this through Rebuild.
    connect(action, &QAction::triggered, this, [this, i] { Choose(int(i)); });
  }
  // An empty list leaves the sub-menu visible but disabled.
  submenu_->setEnabled(!items_.empty());
}

TVesMRUFileList* CreateFileMenuMRU(QObject* owner, QAction* openItem, const std::string& autoSaveName,
                                   std::function<void(const std::string&)> open) {
  auto* mru = new TVesMRUFileList(owner);
  mru->setObjectName(QStringLiteral("Mru"));
  mru->SetFileMenu(openItem);
  // The menu is set before the save name, so the Load this triggers fills the new sub-menu at
  // once.
  mru->SetAutoSaveName(autoSaveName);
  if (mru->Submenu()) mru->Submenu()->setObjectName(QStringLiteral("MruMenu"));
  mru->OnMRUItemClick = [open = std::move(open)](TVesMRUFileList&, const std::string& fileName) {
    // Exceptions from the caller's open function are handled by RunGuarded instead of escaping
    // into the menu's signal dispatch.
    RunGuarded([&] { open(fileName); });
  };
  return mru;
}

}  // namespace vesper
