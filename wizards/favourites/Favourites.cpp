/*
 * Implements the favourite files main window: a folder tree, a list of the current folder's files,
 * and menus, tool bar, pop-ups and a two-panel status bar, all built from one table of named
 * actions. Paths and file entries live in list_, while folders exist only as tree items whose
 * kIdRole data holds their id; List() walks the tree and merges both into a TFavList for saving.
 * Each list row stores its index into list_.Entries, so every edit changes list_ first and then
 * rebuilds the rows with FillList. SetModified drives the status panel and caption, AskToSave
 * guards each action that would drop changes, and options and window geometry are read from the
 * registry on construction and written back at close and on destruction.
 */
#include "wizards/favourites/Favourites.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMimeDatabase>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>

#include "ide/ToolIntf.h"
#include "platform/Files.h"
#include "platform/Registry.h"
#include "shared/aux/VesMrulist.h"
#include "shared/controls/VesAbout.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/DropTree.h"
#include "ui/NamedActions.h"
#include "ui/QtText.h"
#include "wizards/favourites/Fprops.h"
#include "wizards/favourites/core/FavFile.h"
#include "wizards/favourites/core/FavLaunch.h"

namespace vesper::favourites {
namespace {

// With TRegIniFile, all options and geometry end up as values of the FavFiles section under this
// key.
const char* const kSettingsKey = "Software\\Vesper";
const char* const kSection = "FavFiles";
// Folder items keep their int32 folder id under this role, list rows keep their index into
// list_.Entries as a qulonglong.
const int kIdRole = Qt::UserRole;

QIcon StdIcon(QStyle::StandardPixmap pixmap) { return QApplication::style()->standardIcon(pixmap); }

// Folder image 0 (closed), and image 1 while selected.
QIcon FolderIcon() {
  // Built once on first use; the open-folder pixmap at 16 pixels is shown only for the selected
  // mode.
  static QIcon icon = [] {
    QIcon i = StdIcon(QStyle::SP_DirClosedIcon);
    i.addPixmap(StdIcon(QStyle::SP_DirOpenIcon).pixmap(16), QIcon::Selected);
    return i;
  }();
  return icon;
}

// The desktop's icon for the file's type (by its name).
QIcon FileIcon(const std::string& fileName) {
  // Keyed by MIME type name, so files of the same type share one lookup. MatchExtension decides by
  // name alone, so entries whose files are missing still get an icon. Fallbacks run from the theme
  // icon to the generic theme icon to the style's plain file icon.
  static std::map<QString, QIcon> cache;
  QMimeType type = QMimeDatabase().mimeTypeForFile(FileNameToQString(fileName), QMimeDatabase::MatchExtension);
  auto it = cache.find(type.name());
  if (it != cache.end()) return it->second;
  QIcon icon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
  if (icon.isNull()) icon = StdIcon(QStyle::SP_FileIcon);
  return cache.emplace(type.name(), icon).first->second;
}

// A row of the file list: sorts by the clicked column's text as the system
// compares texts.
class TFileRow : public QTreeWidgetItem {
 public:
  using QTreeWidgetItem::QTreeWidgetItem;
  bool operator<(const QTreeWidgetItem& other) const override {
    // Outside a widget the first column is compared; otherwise the column the list is sorted by,
    // using the locale's text order rather than raw code points.
    int column = treeWidget() ? treeWidget()->sortColumn() : 0;
    return text(column).localeAwareCompare(other.text(column)) < 0;
  }
};

// True when folder is the item itself or one of its ancestors; a null item gives false, which lets
// MoveFolder accept a drop on empty space.
bool IsInside(const QTreeWidgetItem* item, const QTreeWidgetItem* folder) {
  for (; item; item = item->parent())
    if (item == folder) return true;
  return false;
}

}  // namespace

// The folder tree: takes drags of its own folders, of list rows and of
// files from the desktop.
class TFolderTree : public TDropTree {
 public:
  // The window owns the splitter that holds this tree, so the reference outlives the tree.
  explicit TFolderTree(TFavourites& window) : window_(window) {}

 protected:
  // Rows dragged from the file list are accepted too, so entries can be moved onto a folder.
  bool TakesDragsFrom(const QObject* source) const override {
    return TDropTree::TakesDragsFrom(source) || source == window_.lv_;
  }
  void dropEvent(QDropEvent* event) override {
    QPoint pos = event->position().toPoint();
    QTreeWidgetItem* target = itemAt(pos);
    TFavourites::TDropPlace place = TFavourites::dpLastSibling;
    if (target) {
      QRect rect = visualItemRect(target);
      // The place depends on the x position: left of the item's rectangle gives dpBefore, up to
      // the end of the label plus 12 pixels gives dpChild, and further right gives dpLastSibling.
      // For a rectangle starting at 20 with a 16-pixel icon and 50-pixel text, labelRight is 98: x
      // 10 inserts before, x 60 makes a child, x 120 appends after. Dropping on empty space keeps
      // dpLastSibling with a null target.
      int labelRight = rect.left() + iconSize().width() + fontMetrics().horizontalAdvance(target->text(0)) + 12;
      place = pos.x() < rect.left() ? TFavourites::dpBefore
              : pos.x() <= labelRight ? TFavourites::dpChild
                                      : TFavourites::dpLastSibling;
    }
    RunGuarded([&] { window_.DropOnTree(event, target, place); });
  }

 private:
  TFavourites& window_;
};

// toolServices_ is null when the window comes from Run; launching then goes through the desktop
// instead of the IDE.
TFavourites::TFavourites(ide::TIToolServices* toolServices, std::string modulePath, QWidget* parent)
    : QMainWindow(parent), toolServices_(toolServices), modulePath_(std::move(modulePath)) {
  setObjectName("Favourites");
  resize(640, 400);
  auto* tree = new TFolderTree(*this);
  tv_ = tree;
  tv_->setObjectName("Tv");
  // A QTreeWidget without root decoration serves as a multi-column list.
  lv_ = new QTreeWidget;
  lv_->setObjectName("Lv");
  lv_->setHeaderLabels({"File Name", "Execute", "Comments", "Path"});
  lv_->setRootIsDecorated(false);
  lv_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lv_->setSelectionBehavior(QAbstractItemView::SelectRows);
  lv_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lv_->setDragEnabled(true);
  // Rows can only be dragged out, to the folder tree, and offer a copy so the drag source never
  // removes anything itself.
  lv_->setDragDropMode(QAbstractItemView::DragOnly);
  lv_->setDefaultDropAction(Qt::CopyAction);
  lv_->setContextMenuPolicy(Qt::CustomContextMenu);
  lv_->header()->setSectionsClickable(true);
  lv_->setColumnWidth(0, 150);
  lv_->setColumnWidth(1, 90);
  lv_->setColumnWidth(2, 120);
  auto* splitter = new QSplitter;
  splitter->setObjectName("Splitter");
  splitter->addWidget(tv_);
  splitter->addWidget(lv_);
  splitter->setSizes({157, 483});
  setCentralWidget(splitter);
  setAcceptDrops(true);
  // These filters give Insert, Delete and Enter their own meaning in each view, see eventFilter.
  tv_->installEventFilter(this);
  lv_->installEventFilter(this);

  // Actions must exist before menus, tool bar and pop-ups look them up by name, and the status
  // panels before SetModified writes into them.
  CreateActions();
  CreateMenus();
  CreateToolBar();
  CreatePopups();
  CreateStatusBar();
  connect(tv_, &QTreeWidget::currentItemChanged, this, Guarded([this] {
            FillList();
            UpdateMenus();
          }));
  // Renaming a folder in place fires itemChanged and marks the list modified; tree rebuilds are
  // made under QSignalBlocker so they do not.
  connect(tv_, &QTreeWidget::itemChanged, this, [this] { SetModified(true); });
  connect(lv_, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateMenus(); });
  connect(lv_, &QTreeWidget::itemDoubleClicked, this, Guarded([this] { LaunchSelected(); }));
  connect(lv_->header(), &QHeaderView::sectionClicked, this, [this](int column) {
    // Clicking the sorted column while ascending flips it to descending; any other click sorts
    // ascending. Clicking column 1 three times gives ascending, descending, ascending. The column
    // and order are kept so FillList can reapply them.
    sortOrder_ = column == sortColumn_ && sortOrder_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    sortColumn_ = column;
    lv_->sortItems(column, sortOrder_);
    lv_->header()->setSortIndicatorShown(true);
    lv_->header()->setSortIndicator(column, sortOrder_);
  });

  // The pattern first offered by the new-files dialog; later it keeps what was last entered.
  lastNew_.FileName = "*.pas";
  // Settings first, since the default file and the expand option come from them. The default file
  // is not added to the recent list, and if loading it throws, the window stays as ClearList left
  // it.
  ReadSettings();
  ClearList();
  if (!options_.DefFavFile.empty()) RunGuarded([this] { OpenFile(options_.DefFavFile, false); });
  SetModified(false);
}

// Closing already wrote the settings; this also covers a window destroyed without a close event.
TFavourites::~TFavourites() { WriteSettings(); }

void TFavourites::CreateActions() {
  // Entries with no handler are connected by hand below, because Save and SaveAs return a result
  // and Exit has to go through close.
  CreateNamedActions<TFavourites>(this, actions_, {
      {"fmNew", "&New", "New Favourites file", &TFavourites::fmNewClick, QStyle::SP_FileIcon},
      {"fmOpen", "&Open...", "Open Favourites file", &TFavourites::fmOpenClick, QStyle::SP_DialogOpenButton},
      {"fmSave", "&Save", "Save File", nullptr, QStyle::SP_DialogSaveButton},
      {"fmSaveAs", "Save &As...", "", nullptr},
      {"emNewRootFolder", "New Root &Folder", "Add Root folder",
       &TFavourites::emNewRootFolderClick, QStyle::SP_DirHomeIcon},
      {"emNewSubFolder", "New &Sub Folder", "Add Sub-Folder",
       &TFavourites::emNewSubFolderClick, QStyle::SP_FileDialogNewFolder},
      {"emDeleteFolder", "&Delete Folder", "Delete Folder", &TFavourites::emDeleteFolderClick, QStyle::SP_TrashIcon},
      {"emNewFiles", "&New File(s)...", "New files", &TFavourites::emNewFilesClick, QStyle::SP_FileDialogStart},
      {"emEditFiles", "&Edit File(s)...", "Edit Files(s)",
       &TFavourites::emEditFilesClick, QStyle::SP_FileDialogDetailedView},
      {"emDeleteFiles", "De&lete File(s)...", "Delete File(s)",
       &TFavourites::emDeleteFilesClick, QStyle::SP_DialogDiscardButton},
      {"emRename", "&Rename", "", &TFavourites::emRenameClick},
      {"emDefaults", "De&faults...", "Set defaults", &TFavourites::emDefaultsClick, QStyle::SP_FileDialogInfoView},
      {"hmContents", "&Contents", "Help", &TFavourites::hmContentsClick, QStyle::SP_DialogHelpButton},
      {"hmAbout", "&About...", "", &TFavourites::hmAboutClick},
      {"fmExit", "E&xit", "Exit application", nullptr, QStyle::SP_DialogCloseButton},
      {"pmLaunch", "&Open", "", &TFavourites::LaunchSelected},
      {"pmOpenFolder", "Open containing &folder", "", &TFavourites::OpenContainingFolder},
  });
  connect(actions_["fmSave"], &QAction::triggered, this, Guarded([this] { Save(); }));
  connect(actions_["fmSaveAs"], &QAction::triggered, this, Guarded([this] { SaveAs(); }));
  // close() goes through closeEvent, so unsaved changes are asked for first.
  connect(actions_["fmExit"], &QAction::triggered, this, [this] { close(); });
  actions_["hmContents"]->setShortcut(QKeySequence::HelpContents);
}

void TFavourites::CreateMenus() {
  auto add = [this](QMenu* menu, std::initializer_list<const char*> names) { AddNamedActions(menu, actions_, names); };
  QMenu* file = menuBar()->addMenu("&File");
  file->setObjectName("mFile");
  add(file, {"fmNew", "fmOpen"});
  // The recent-file entries sit after Open in the File menu; picking one goes through OpenRecent,
  // which asks to save first.
  mru_ = CreateFileMenuMRU(this, actions_["fmOpen"], "\\Software\\Vesper\\FavFiles\\Mru",
                           [this](const std::string& fileName) { OpenRecent(fileName); });
  add(file, {"fmSave", "fmSaveAs", "", "fmExit"});
  QMenu* edit = menuBar()->addMenu("&Edit");
  edit->setObjectName("mEdit");
  add(edit, {"emNewRootFolder", "emNewSubFolder", "emDeleteFolder", "", "emNewFiles", "emEditFiles", "emDeleteFiles",
             "", "emRename", "", "emDefaults"});
  QMenu* help = menuBar()->addMenu("&Help");
  help->setObjectName("mHelp");
  add(help, {"hmContents", "hmAbout"});
}

void TFavourites::CreateToolBar() {
  tb_ = addToolBar("Tool Bar");
  tb_->setObjectName("Tb");
  tb_->setFixedHeight(28);
  tb_->setMovable(false);
  AddNamedToolButtons(tb_, actions_,
                      {"fmNew", "fmOpen", "fmSave", "", "emNewRootFolder", "emNewSubFolder", "emDeleteFolder", "",
                       "emNewFiles", "emEditFiles", "emDeleteFiles", "", "emDefaults", "hmContents", "fmExit"});
}

void TFavourites::CreatePopups() {
  auto popup = [this](const char* name, std::initializer_list<const char*> actions) {
    auto* menu = new QMenu(this);
    menu->setObjectName(name);
    AddNamedActions(menu, actions_, actions);
    return menu;
  };
  QMenu* treeMenu = popup("pmTree", {"emNewRootFolder", "emNewSubFolder", "emRename", "emDeleteFolder", "", "emNewFiles"});
  QMenu* listMenu = popup("pmList", {"pmLaunch", "pmOpenFolder", "", "emNewFiles", "emEditFiles", "emDeleteFiles"});
  connect(tv_, &QWidget::customContextMenuRequested, this,
          [this, treeMenu](const QPoint& pos) { treeMenu->popup(tv_->viewport()->mapToGlobal(pos)); });
  connect(lv_, &QWidget::customContextMenuRequested, this,
          [this, listMenu](const QPoint& pos) { listMenu->popup(lv_->viewport()->mapToGlobal(pos)); });
}

void TFavourites::CreateStatusBar() {
  statusBar()->setObjectName("Sb");
  statusBar()->setSizeGripEnabled(false);
  // Panel 0 shows the fixed label "Modified", panel 1 its value, which SetModified switches
  // between "Yes" and "No"; the names come out as SbPanel0 and SbPanel1.
  for (const char* text : {"Modified", "No"}) {
    auto* panel = new QLabel(text);
    panel->setObjectName(QString("SbPanel%1").arg(panels_.size()));
    panel->setMinimumWidth(60);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    statusBar()->addWidget(panel);
    panels_.push_back(panel);
  }
}

void TFavourites::ReadSettings() {
  TRegIniFile ini(kSettingsKey);
  options_.DefFavFile = ini.ReadString(kSection, "DefFavFile", "");
  options_.DefExpOnLoad = ini.ReadBool(kSection, "DefExpOnLoad", true);
  options_.DefAutoPick = ini.ReadBool(kSection, "DefAutoPick", true);
  int width = ini.ReadInteger(kSection, "Width", -1), height = ini.ReadInteger(kSection, "Height", -1);
  // Size is applied only from 200 by 150 upwards and position only when both coordinates are
  // non-negative, so a first run keeps 640 by 400 and the system's placement.
  if (width >= 200 && height >= 150) resize(width, height);
  int left = ini.ReadInteger(kSection, "Left", -1), top = ini.ReadInteger(kSection, "Top", -1);
  if (left >= 0 && top >= 0) move(left, top);
}

void TFavourites::WriteSettings() {
  try {
    TRegIniFile ini(kSettingsKey);
    ini.WriteString(kSection, "DefFavFile", options_.DefFavFile);
    ini.WriteBool(kSection, "DefExpOnLoad", options_.DefExpOnLoad);
    ini.WriteBool(kSection, "DefAutoPick", options_.DefAutoPick);
    ini.WriteInteger(kSection, "Left", x());
    ini.WriteInteger(kSection, "Top", y());
    ini.WriteInteger(kSection, "Width", width());
    ini.WriteInteger(kSection, "Height", height());
  } catch (const std::exception&) {
    // Options that cannot be written are not worth a failure at close.
  }
}

// ---------------------------------------------------------------- the list

TFavList TFavourites::List() const {
  // Starts from a copy of list_'s paths and entries, then appends folders in pre-order with -1 as
  // the parent of top-level ones, so each parent comes before its children as FillTree needs.
  TFavList list = list_;
  auto walk = [&](auto& self, QTreeWidgetItem* item, int32_t parentId) -> void {
    int32_t id = item->data(0, kIdRole).toInt();
    list.Folders.push_back({parentId, id, FromQString(item->text(0))});
    for (int i = 0; i < item->childCount(); ++i) self(self, item->child(i), id);
  };
  for (int i = 0; i < tv_->topLevelItemCount(); ++i) walk(walk, tv_->topLevelItem(i), -1);
  return list;
}

void TFavourites::SetModified(bool modified) {
  modified_ = modified;
  // Guards the calls made before CreateStatusBar has added both panels.
  if (panels_.size() > 1) panels_[1]->setText(modified ? "Yes" : "No");
  UpdateCaption();
}

void TFavourites::UpdateCaption() {
  setWindowTitle("Favourite Files - " + (fileName_.empty() ? QString("Unnamed") : FileNameToQString(fileName_)));
}

void TFavourites::ClearList() {
  list_ = {};
  // Folder ids start again from 1 for an empty list.
  nextId_ = 1;
  fileName_.clear();
  // Without the blocker, clearing would fire currentItemChanged and itemChanged, refilling the
  // list and marking it modified.
  QSignalBlocker block(tv_);
  tv_->clear();
  lv_->clear();
  SetModified(false);
  UpdateMenus();
}

void TFavourites::FillTree(const TFavList& list) {
  QSignalBlocker block(tv_);
  tv_->clear();
  std::map<int32_t, QTreeWidgetItem*> items;
  for (const TFavFolder& f : list.Folders) {
    // A folder whose parent has not been met earlier in the list makes at() throw
    // std::out_of_range.
    auto* item = f.ParentId == -1 ? new QTreeWidgetItem(tv_) : new QTreeWidgetItem(items.at(f.ParentId));
    item->setText(0, ToQString(f.Caption));
    item->setData(0, kIdRole, f.Id);
    item->setIcon(0, FolderIcon());
    item->setFlags(item->flags() | Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
    items[f.Id] = item;
  }
}

// Rows whose entry index is in select come out selected, and the first of them becomes current
// without changing the selection. With no current folder the list stays empty.
void TFavourites::FillList(const std::vector<size_t>& select) {
  lv_->clear();
  int32_t folder = SelectedFolderId();
  if (folder < 0) return;
  QTreeWidgetItem* current = nullptr;
  for (size_t i : EntriesIn(list_, {folder})) {
    const TFileEntry& e = list_.Entries[i];
    auto* row = new TFileRow(lv_);
    row->setText(0, FileNameToQString(e.FileName));
    row->setText(1, ExecMethodText(e.Method));
    row->setText(2, ToQString(e.Comment));
    // PathIndex picks the entry's directory from list_.Paths.
    row->setText(3, FileNameToQString(list_.Paths[size_t(e.PathIndex)]));
    row->setIcon(0, FileIcon(e.FileName));
    row->setData(0, kIdRole, qulonglong(i));
    if (std::find(select.begin(), select.end(), i) != select.end()) {
      row->setSelected(true);
      if (!current) current = row;
    }
  }
  // Keeps the order the user last chose by clicking a header.
  if (sortColumn_ >= 0) lv_->sortItems(sortColumn_, sortOrder_);
  if (current) lv_->setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
  UpdateMenus();
}

void TFavourites::OpenFile(const std::string& fileName, bool addToMru) {
  TFavList list = LoadFavFile(fileName);  // raises before anything changes
  ClearList();
  list_.Paths = list.Paths;
  list_.Entries = list.Entries;
  FillTree(list);
  // New folders get ids above all loaded ones: ids 1, 2 and 5 give nextId_ 6.
  nextId_ = MaxFolderId(list) + 1;
  fileName_ = fileName;
  if (options_.DefExpOnLoad) tv_->expandAll();
  // Making the first folder current fills the file list through currentItemChanged.
  if (tv_->topLevelItemCount() > 0) tv_->setCurrentItem(tv_->topLevelItem(0));
  if (addToMru) mru_->AddItem(fileName);
  SetModified(false);
  UpdateMenus();
}

// A failed save is reported and returns false, leaving the name and the modified flag as they
// were, so AskToSave then cancels the pending action.
bool TFavourites::SaveFile(const std::string& fileName) {
  try {
    SaveFavFile(fileName, List());
  } catch (...) {
    HandleException();
    return false;
  }
  fileName_ = fileName;
  mru_->AddItem(fileName);
  SetModified(false);
  UpdateMenus();
  return true;
}

// Without a name this asks for one; cancelling that dialog returns false.
bool TFavourites::Save() { return fileName_.empty() ? SaveAs() : SaveFile(fileName_); }

bool TFavourites::SaveAs() {
  const std::string fileName = SaveFileName(this, kFavFilter, "FavFiles", "fav", fileName_);
  return !fileName.empty() && SaveFile(fileName);
}

// True when nothing would be lost, on No, or on Yes with a successful save; Cancel gives false so
// the caller stops.
bool TFavourites::AskToSave(const std::string& question) {
  if (!modified_) return true;
  switch (MessageDlg(question, mtConfirmation, mbYesNoCancel)) {
    case mrYes: return Save();
    case mrNo: return true;
    default: return false;
  }
}

std::string TFavourites::CurrentName() const { return fileName_.empty() ? "Unnamed" : fileName_; }

bool TFavourites::CloseQuery() { return AskToSave("File " + CurrentName() + " has been modified, save changes ?"); }

void TFavourites::fmNewClick() {
  if (!AskToSave(CurrentName() + " has been modified, save changes ?")) return;
  ClearList();
}

void TFavourites::fmOpenClick() {
  if (!AskToSave(CurrentName() + " has been modified, save changes ?")) return;
  const std::string fileName = OpenFileName(this, kFavFilter, "FavFiles", "fav");
  if (!fileName.empty()) OpenFile(fileName);
}

void TFavourites::OpenRecent(const std::string& fileName) {
  if (!AskToSave(CurrentName() + " has been modified, save changes ?")) return;
  OpenFile(fileName);
}

// ---------------------------------------------------------------- folders

QTreeWidgetItem* TFavourites::AddFolder(QTreeWidgetItem* parent, const std::string& caption, bool edit) {
  // The new item goes straight into the tree, so signals are blocked while its text is set; the
  // modified flag is set explicitly below instead.
  QTreeWidgetItem* item;
  {
    QSignalBlocker block(tv_);
    item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tv_);
    item->setText(0, ToQString(caption));
    item->setData(0, kIdRole, nextId_++);
    item->setIcon(0, FolderIcon());
    item->setFlags(item->flags() | Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
  }
  if (parent) parent->setExpanded(true);
  // Making the new folder current shows its empty file list; with edit set, the name editor opens
  // at once.
  tv_->setCurrentItem(item);
  if (edit) tv_->editItem(item);
  SetModified(true);
  return item;
}

// Linear search over the whole tree; returns the first item with the id, or null.
QTreeWidgetItem* TFavourites::FolderItem(int32_t id) const {
  for (QTreeWidgetItemIterator it(tv_); *it; ++it)
    if ((*it)->data(0, kIdRole).toInt() == id) return *it;
  return nullptr;
}

int32_t TFavourites::SelectedFolderId() const {
  QTreeWidgetItem* item = tv_->currentItem();
  return item ? item->data(0, kIdRole).toInt() : -1;
}

void TFavourites::SelectFolder(int32_t id) {
  if (QTreeWidgetItem* item = FolderItem(id)) tv_->setCurrentItem(item);
}

void TFavourites::emNewRootFolderClick() { AddFolder(nullptr, "New Folder", true); }

// With no current folder this adds a root folder, which is why UpdateMenus enables it on an empty
// tree.
void TFavourites::emNewSubFolderClick() { AddFolder(tv_->currentItem(), "New Folder", true); }

void TFavourites::emRenameClick() {
  if (QTreeWidgetItem* item = tv_->currentItem()) tv_->editItem(item);
}

void TFavourites::emDeleteFolderClick() {
  QTreeWidgetItem* item = tv_->currentItem();
  if (!item) return;
  std::vector<int32_t> ids;
  // The iterator walks the rest of the tree in pre-order; IsInside stops it at the first item
  // outside the subtree. For folder A with children B and C, ids is A, B, C and the question reads
  // "Delete A it has 2 sub-folders containing N files ?".
  for (QTreeWidgetItemIterator it(item); *it && IsInside(*it, item); ++it) ids.push_back((*it)->data(0, kIdRole).toInt());
  std::vector<size_t> entries = EntriesIn(list_, ids);
  std::string question = "Delete " + FromQString(item->text(0));
  if (ids.size() > 1) question += " it has " + std::to_string(ids.size() - 1) + " sub-folders";
  if (!entries.empty()) question += " containing " + std::to_string(entries.size()) + " files";
  question += " ?";
  if (MessageDlg(question, mtConfirmation, mbYesNoCancel) != mrYes) return;
  // The entries go first while their folder ids are still known; deleting the item also deletes
  // all its sub-folders.
  DeleteEntries(list_, entries);
  delete item;
  lv_->clear();
  SetModified(true);
  FillList();
  UpdateMenus();
}

bool TFavourites::MoveFolder(QTreeWidgetItem* folder, QTreeWidgetItem* target, TDropPlace place) {
  // A target inside the moved folder would make it its own ancestor, so that move is refused.
  if (!folder || IsInside(target, folder)) return false;
  // The expanded state is taken before the item leaves the tree and is set again after it is put
  // back.
  bool expanded = folder->isExpanded();
  QTreeWidgetItem* parent = folder->parent();
  if (parent)
    parent->removeChild(folder);
  else
    tv_->takeTopLevelItem(tv_->indexOfTopLevelItem(folder));
  // dpChild appends as the target's last child, dpBefore inserts at the target's index under the
  // same parent, and anything else appends after the target's siblings or, without a target, at
  // the end of the top level.
  QTreeWidgetItem* targetParent = target ? target->parent() : nullptr;
  if (target && place == dpChild) {
    target->addChild(folder);
    target->setExpanded(true);
  } else if (target && place == dpBefore) {
    if (targetParent)
      targetParent->insertChild(targetParent->indexOfChild(target), folder);
    else
      tv_->insertTopLevelItem(tv_->indexOfTopLevelItem(target), folder);
  } else if (targetParent) {
    targetParent->addChild(folder);
  } else {
    tv_->addTopLevelItem(folder);
  }
  folder->setExpanded(expanded);
  tv_->setCurrentItem(folder);
  SetModified(true);
  return true;
}

// ---------------------------------------------------------------- files

std::vector<size_t> TFavourites::SelectedEntries() const {
  // Indexes into list_.Entries, in the list's current display order.
  std::vector<size_t> indexes;
  for (int i = 0; i < lv_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = lv_->topLevelItem(i);
    if (row->isSelected()) indexes.push_back(size_t(row->data(0, kIdRole).toULongLong()));
  }
  return indexes;
}

void TFavourites::SelectEntries(const std::vector<size_t>& indexes) {
  lv_->clearSelection();
  QTreeWidgetItem* current = nullptr;
  for (int i = 0; i < lv_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = lv_->topLevelItem(i);
    size_t index = size_t(row->data(0, kIdRole).toULongLong());
    if (std::find(indexes.begin(), indexes.end(), index) == indexes.end()) continue;
    row->setSelected(true);
    if (!current) current = row;
  }
  if (current) lv_->setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
}

// Each row's four column texts joined by " | ", one string per row.
std::vector<std::string> TFavourites::ListRows() const {
  std::vector<std::string> rows;
  for (int i = 0; i < lv_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = lv_->topLevelItem(i);
    rows.push_back(FromQString(row->text(0) + " | " + row->text(1) + " | " + row->text(2) + " | " + row->text(3)));
  }
  return rows;
}

void TFavourites::emNewFilesClick() {
  int32_t folder = SelectedFolderId();
  if (folder < 0) return;
  TFprops dialog(this);
  dialog.SetFields(lastNew_);
  dialog.SetAutoPick(options_.DefAutoPick);
  if (Dialogs().ShowModal(dialog) != mrOk) return;
  TEntryFields fields = dialog.Fields();
  // The comment is not carried over to the next new-files dialog; the other fields are.
  lastNew_ = fields;
  lastNew_.Comment.clear();
  // The new rows come out selected after the refill.
  std::vector<size_t> added = AddMatchingFiles(list_, folder, fields, options_.DefAutoPick);
  SetModified(true);
  FillList(added);
}

void TFavourites::emEditFilesClick() {
  std::vector<size_t> selected = SelectedEntries();
  if (selected.empty()) return;
  TFprops dialog(this);
  // The first selected entry's fields seed the dialog even when several are selected.
  dialog.SetFields(FieldsOf(list_, list_.Entries[selected[0]]));
  dialog.SetMultiple(selected.size() > 1);
  dialog.SetAutoPick(options_.DefAutoPick);
  // Taken after every setter, so it matches what the dialog shows rather than the entry itself.
  TEntryFields before = dialog.Fields();  // as the dialog shows them
  if (Dialogs().ShowModal(dialog) != mrOk) return;
  std::vector<size_t> edited = ApplyEdit(list_, selected, before, dialog.Fields(), options_.DefAutoPick);
  SetModified(true);
  FillList(edited);
}

void TFavourites::emDeleteFilesClick() {
  std::vector<size_t> selected = SelectedEntries();
  if (selected.empty()) return;
  // One entry gives "Delete File are your sure ?", two or more add the "s".
  std::string question = std::string("Delete File") + (selected.size() > 1 ? "s" : "") + " are your sure ?";
  if (MessageDlg(question, mtConfirmation, mbYesNo, mrNone, "Favourite Files") != mrYes) return;
  DeleteEntries(list_, selected);
  SetModified(true);
  FillList();
}

void TFavourites::MoveEntries(const std::vector<size_t>& indexes, int32_t folderId) {
  for (size_t i : indexes)
    if (i < list_.Entries.size()) list_.Entries[i].FolderId = folderId;
  SetModified(true);
  FillList();
}

void TFavourites::AddDroppedFiles(const std::vector<std::string>& files) {
  // Dropped files go into the current folder; with none, the drop is ignored.
  int32_t folder = SelectedFolderId();
  if (folder < 0) return;
  std::vector<size_t> added = AddFiles(list_, folder, files);
  // The list counts as modified only when at least one file was added.
  if (!added.empty()) SetModified(true);
  FillList(added);
  // The drop usually comes from another application, so the window is brought to the front.
  activateWindow();
  raise();
}

void TFavourites::DropOnTree(QDropEvent* event, QTreeWidgetItem* target, TDropPlace place) {
  // Copy is reported whatever the source, so a drag source never deletes the dragged data itself.
  event->setDropAction(Qt::CopyAction);
  event->accept();
  // A drag from the tree moves the current folder, one from the list moves the selected entries
  // into the target folder, and anything else is files from outside: the target becomes current
  // and they are added there. A list drop on empty space does nothing.
  if (event->source() == tv_) {
    MoveFolder(tv_->currentItem(), target, place);
  } else if (event->source() == lv_) {
    if (target) MoveEntries(SelectedEntries(), target->data(0, kIdRole).toInt());
  } else {
    if (target) tv_->setCurrentItem(target);
    AddDroppedFiles(LocalFiles(event->mimeData()));
  }
}

void TFavourites::dragEnterEvent(QDragEnterEvent* event) {
  // Only drags carrying local files are accepted over the window itself.
  if (!LocalFiles(event->mimeData()).empty()) event->acceptProposedAction();
}

void TFavourites::dropEvent(QDropEvent* event) {
  event->acceptProposedAction();
  RunGuarded([&] { AddDroppedFiles(LocalFiles(event->mimeData())); });
}

// ---------------------------------------------------------------- launching

void TFavourites::LaunchSelected() {
  // Launches the current row only, not every selected one.
  QTreeWidgetItem* row = lv_->currentItem();
  if (!row) return;
  const TFileEntry& e = list_.Entries.at(size_t(row->data(0, kIdRole).toULongLong()));
  TIDEOpeners ide;
  // IDE openers are set only when the window came from the IDE; PlanLaunch is told whether they
  // exist.
  if (toolServices_) {
    ide.OpenFile = [this](const std::string& f) { return toolServices_->OpenFile(f); };
    ide.OpenProject = [this](const std::string& f) { return toolServices_->OpenProject(f); };
  }
  try {
    RunLaunch(PlanLaunch(FullName(list_, e), e.Method, e.Program, toolServices_ != nullptr), ide);
  } catch (const ELaunchError& error) {
    // Only launch errors are shown here; other exceptions go on to the caller.
    MessageDlg(error.Message(), mtError, mbOK);
  }
}

void TFavourites::OpenContainingFolder() {
  QTreeWidgetItem* row = lv_->currentItem();
  if (!row) return;
  const TFileEntry& e = list_.Entries.at(size_t(row->data(0, kIdRole).toULongLong()));
  try {
    RunLaunch(PlanOpenFolder(ExtractFilePath(FullName(list_, e))), {});
  } catch (const ELaunchError& error) {
    MessageDlg(error.Message(), mtError, mbOK);
  }
}

// ---------------------------------------------------------------- the rest

void TFavourites::emDefaultsClick() {
  TDefs4FavF dialog(this);
  dialog.SetOptions(options_);
  // Options change only on OK and reach the registry when the window closes.
  if (Dialogs().ShowModal(dialog) == mrOk) options_ = dialog.Options();
}

void TFavourites::hmAboutClick() {
  ShowAboutBox(this, modulePath_, "About Favourite Files");
}

void TFavourites::hmContentsClick() { ShowHelp(helpFile_); }

// An index outside the two panels makes at() throw std::out_of_range.
std::string TFavourites::PanelText(int index) const { return FromQString(panels_.at(size_t(index))->text()); }

void TFavourites::UpdateMenus() {
  bool folder = SelectedFolderId() >= 0;
  bool rows = !lv_->selectedItems().isEmpty();
  // Save needs a file name; an unnamed list is saved through Save As.
  actions_["fmSave"]->setEnabled(!fileName_.empty());
  actions_["emNewSubFolder"]->setEnabled(folder || tv_->topLevelItemCount() == 0);
  for (const char* name : {"emDeleteFolder", "emRename", "emNewFiles"}) actions_[name]->setEnabled(folder);
  for (const char* name : {"emEditFiles", "emDeleteFiles", "pmLaunch", "pmOpenFolder"}) actions_[name]->setEnabled(rows);
}

bool TFavourites::eventFilter(QObject* watched, QEvent* event) {
  // Only key presses on the two views are handled here; everything else goes to the base class.
  if (event->type() != QEvent::KeyPress || (watched != tv_ && watched != lv_)) return QMainWindow::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  // Ctrl and Alt combinations go on to the shortcuts unhandled.
  if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
  bool handled = true;
  RunGuarded([&] {
    switch (key->key()) {
      // Insert and Delete act on folders in the tree and on files in the list; Enter only launches
      // from the list, leaving the tree's own handling in place.
      case Qt::Key_Insert: watched == tv_ ? emNewSubFolderClick() : emNewFilesClick(); break;
      case Qt::Key_Delete: watched == tv_ ? emDeleteFolderClick() : emDeleteFilesClick(); break;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        if (watched == lv_)
          LaunchSelected();
        else
          handled = false;
        break;
      default: handled = false;
    }
  });
  return handled;
}

void TFavourites::closeEvent(QCloseEvent* event) {
  // A refusal ignores the event, so the window stays open with its changes.
  if (!CloseQuery()) {
    event->ignore();
    return;
  }
  WriteSettings();
  QMainWindow::closeEvent(event);
}

}  // namespace vesper::favourites
