/*
 * The expert manager window: a sorted tree with two fixed roots, "Active Experts" and "Disabled
 * Experts", whose children mirror the entries that store_ keeps for one IDE. Open reads the
 * options and refills both roots from the store. Each change to an expert writes the store first
 * and then updates its node; the changes are adding, renaming in place, editing details, removing,
 * and enabling or disabling by command or drag. A node keeps its stored name, path, comment and
 * image index in item data roles. The updating_ flag wraps programmatic edits so the tree's
 * itemChanged signal is not taken for a user rename, and started_ records by name the experts
 * loaded into the running IDE.
 */
#include "wizards/experts/ExpertMgrWin.h"

#include <QAction>
#include <QCloseEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include "ide/ExptIntf.h"
#include "ide/ToolIntf.h"
#include "platform/Files.h"
#include "platform/Format.h"
#include "platform/Registry.h"
#include "platform/StrUtils.h"
#include "shared/controls/VesAbout.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/QtText.h"
#include "wizards/experts/ExpertDialogs.h"
#include "wizards/experts/core/ElfSymbols.h"

namespace vesper::experts {

namespace {

// Options live in the Experts and ExpertManager sections under this key.
const char* const kOptionsKey = "Software\\Vesper";
const char* const kAddFilter = "Borland IDE Experts (*.so;*.dll)|*.so;*.dll|All files (*.*)|*.*";

// Maps an image index to a style icon; any other index gives an empty icon.
QIcon TreeImage(int index) {
  QStyle* style = QApplication::style();
  switch (index) {
    case imgListClosed: return style->standardIcon(QStyle::SP_DirClosedIcon);
    case imgListOpen: return style->standardIcon(QStyle::SP_DirOpenIcon);
    case imgActive: return style->standardIcon(QStyle::SP_DialogApplyButton);
    case imgDisabled: return style->standardIcon(QStyle::SP_DialogCancelButton);
    case imgStarted: return style->standardIcon(QStyle::SP_MediaPlay);
    default: return {};
  }
}

// Files dropped from the desktop that may be expert libraries.
bool LooksLikeLibrary(const std::string& fileName) {
  // The extension is matched anywhere in the upper-cased name, so "libx.so.1" is also accepted.
  std::string upper = UpperCase(ExtractFileName(fileName));
  return upper.find(".DLL") != std::string::npos || upper.find(".SO") != std::string::npos;
}

// Nodes sort by name ignoring case.
class TExpertNode : public QTreeWidgetItem {
 public:
  using QTreeWidgetItem::QTreeWidgetItem;
  // This order is what sortItems applies: "beta" sorts before "Gamma".
  bool operator<(const QTreeWidgetItem& other) const override {
    return QString::compare(text(0), other.text(0), Qt::CaseInsensitive) < 0;
  }
};

}  // namespace

// ---------------------------------------------------------------- the tree

TExpertTree::TExpertTree(QWidget* parent) : QTreeWidget(parent) {
  setObjectName("TreeView");
  setHeaderHidden(true);
  setDragEnabled(true);
  setAcceptDrops(true);
  setDropIndicatorShown(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  // Renaming starts from the edit key or from a click on an already selected node.
  setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  setSortingEnabled(true);
  sortByColumn(0, Qt::AscendingOrder);
  setAutoScroll(true);
}

void TExpertTree::dragEnterEvent(QDragEnterEvent* event) {
  // Dragged files are accepted; a drag inside the tree takes the default handling.
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
  else QTreeWidget::dragEnterEvent(event);
}

void TExpertTree::dragMoveEvent(QDragMoveEvent* event) {
  if (event->mimeData()->hasUrls()) {
    event->acceptProposedAction();
    return;
  }
  // The current item counts as the dragged one, and only a node under a root may move.
  QTreeWidgetItem* dragged = currentItem();
  if (!dragged || !dragged->parent()) event->ignore();  // a root cannot be dragged
  else event->accept();
}

void TExpertTree::dropEvent(QDropEvent* event) {
  // A drop of files is handed to OnFiles under RunGuarded, so an error in the handler cannot
  // escape the event.
  std::vector<std::string> files = LocalFiles(event->mimeData());
  if (!files.empty()) {
    event->acceptProposedAction();
    if (OnFiles) RunGuarded([&] { OnFiles(files); });
    return;
  }
  // The window moves the node itself; the view's own move is not wanted.
  QTreeWidgetItem* target = itemAt(event->position().toPoint());
  QTreeWidgetItem* dragged = currentItem();
  // The drop is accepted with no action, so QTreeWidget neither moves nor copies the item; OnMove
  // moves it through the store.
  event->setDropAction(Qt::IgnoreAction);
  event->accept();
  if (dragged && target && OnMove) RunGuarded([&] { OnMove(dragged, target); });
}

void TExpertTree::keyPressEvent(QKeyEvent* event) {
  // While a name is being edited, Delete goes to the editor rather than removing the expert.
  if (!Editing() && event->key() == Qt::Key_Delete && OnDelete) {
    RunGuarded([&] { OnDelete(); });
    return;
  }
  QTreeWidget::keyPressEvent(event);
}

// -------------------------------------------------------------- the window

TExpertMgrWin::TExpertMgrWin(ide::TIToolServices* toolServices, TIdeKind ide, std::string modulePath, QWidget* parent)
    : QMainWindow(parent), toolServices_(toolServices), store_(std::move(ide)), modulePath_(std::move(modulePath)) {
  setObjectName("ExpertManager");
  setWindowTitle(ToQString("Expert Manager - " + store_.Ide().DisplayName));
  resize(460, 420);
  tv_ = new TExpertTree;
  auto* central = new QWidget;
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->addWidget(tv_);
  setCentralWidget(central);
  tv_->OnMove = [this](QTreeWidgetItem* dragged, QTreeWidgetItem* target) { MoveTo(dragged, target); };
  // Files that do not look like libraries are dropped silently; the name is edited only when
  // exactly one library is left, e.g. three dropped libraries are added without editing.
  tv_->OnFiles = [this](const std::vector<std::string>& files) {
    std::vector<std::string> libraries;
    for (const std::string& f : files)
      if (LooksLikeLibrary(f)) libraries.push_back(f);
    AddExpertFiles(libraries, libraries.size() == 1);
  };
  tv_->OnDelete = [this] { RemoveExpert(); };
  connect(tv_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* node, QTreeWidgetItem*) { TvChanged(node); });
  // itemChanged fires for any change to a node, icons included; TvEdited filters out those that
  // are not renames.
  connect(tv_, &QTreeWidget::itemChanged, this, Guarded([this](QTreeWidgetItem* node, int) { TvEdited(node); }));
  connect(tv_, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* node) {
    // Only the roots swap between closed and open folder icons.
    if (!node->parent()) node->setIcon(0, TreeImage(imgListOpen));
  });
  connect(tv_, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* node) {
    if (!node->parent()) node->setIcon(0, TreeImage(imgListClosed));
  });
  tv_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(tv_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { popup_->popup(tv_->viewport()->mapToGlobal(at)); });

  // Set while the roots are built, so their creation is not read as an edit.
  updating_ = true;
  activeRoot_ = new TExpertNode(tv_, QStringList{"Active Experts"});
  disabledRoot_ = new TExpertNode(tv_, QStringList{"Disabled Experts"});
  for (QTreeWidgetItem* root : {activeRoot_, disabledRoot_}) {
    // Roots take drops but can be neither edited nor dragged.
    root->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled);
    root->setIcon(0, TreeImage(imgListClosed));
  }
  updating_ = false;
  // The actions must exist before the menus and toolbar that add them, and the toolbar before
  // ReadOptions, which Open calls, sets its visibility.
  CreateActions();
  CreateMenus();
  CreateToolBar();
}

TExpertMgrWin::~TExpertMgrWin() {
  // Experts started here stay with the IDE, which ends them when it goes.
  if (saveOnExit_) WriteOptions();
}

void TExpertMgrWin::CreateActions() {
  // Every action's handler runs under Guarded.
  auto make = [this](const char* name, const char* text, auto handler) {
    auto* action = new QAction(text, this);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, Guarded(handler));
    return action;
  };
  emAdd_ = make("emAdd", "&Add Expert...", [this] { emAddClick(); });
  emEdit_ = make("emEdit", "&Edit Details...", [this] { EditDetails(); });
  emRemove_ = make("emRemove", "&Remove Expert", [this] { RemoveExpert(); });
  emEnable_ = make("emEnable", "E&nable Expert", [this] { EnableExpert(); });
  emDisable_ = make("emDisable", "&Disable Expert", [this] { DisableExpert(); });
  emStart_ = make("emStart", "&Start Expert", [this] { StartSelectedExpert(); });
  emDefaults_ = make("emDefaults", "Defa&ults...", [this] { Defaults(); });
  pmEdit_ = make("pmEdit", "&Edit details...", [this] { EditDetails(); });
  emRemove_->setShortcut(QKeySequence(Qt::Key_Delete));
  emRemove_->setShortcutContext(Qt::WidgetShortcut);  // the tree's own Delete key does it
}

void TExpertMgrWin::CreateMenus() {
  QMenu* file = menuBar()->addMenu("&File");
  file->setObjectName("mFile");
  file->addAction("E&xit", this, [this] { close(); })->setObjectName("fmExit");

  QMenu* edit = menuBar()->addMenu("&Edit");
  edit->setObjectName("mEdit");
  popup_ = new QMenu(this);
  popup_->setObjectName("Popup");
  // The Edit menu and the popup share every action except the edit-details item, which is emEdit_
  // in the menu and pmEdit_ in the popup.
  for (QMenu* menu : {edit, popup_}) {
    menu->addAction(emAdd_);
    menu->addAction(menu == edit ? emEdit_ : pmEdit_);
    menu->addAction(emRemove_);
    menu->addSeparator();
    menu->addAction(emEnable_);
    menu->addAction(emDisable_);
    menu->addSeparator();
    menu->addAction(emStart_);
    menu->addSeparator();
    menu->addAction(emDefaults_);
  }

  QMenu* help = menuBar()->addMenu("&Help");
  help->setObjectName("mHelp");
  help->addAction("&Contents", this, Guarded([this] { hmContentsClick(); }))->setObjectName("hmContents");
  help->addAction("&About", this, Guarded([this] { hmAboutClick(); }))->setObjectName("hmAbout");
}

void TExpertMgrWin::CreateToolBar() {
  tb_ = addToolBar("Tool Bar");
  tb_->setObjectName("ToolBar");
  tb_->setFixedHeight(28);
  tb_->setMovable(false);
  QStyle* s = style();
  auto button = [&](const char* name, QStyle::StandardPixmap icon, const char* hint, auto handler) {
    // The hint becomes the action's text; SetHints copies that text into the tooltip.
    QAction* a = tb_->addAction(s->standardIcon(icon), hint, this, Guarded(handler));
    a->setObjectName(name);
    return a;
  };
  tbAdd_ = button("tbAdd", QStyle::SP_FileDialogNewFolder, "Add Expert", [this] { emAddClick(); });
  tbEdit_ = button("tbEdit", QStyle::SP_FileDialogDetailedView, "Edit Expert", [this] { EditDetails(); });
  tbRemove_ = button("tbRemove", QStyle::SP_TrashIcon, "Remove Expert", [this] { RemoveExpert(); });
  tb_->addSeparator();
  tbEnable_ = button("tbEnable", QStyle::SP_DialogApplyButton, "Enable Expert", [this] { EnableExpert(); });
  tbDisable_ = button("tbDisable", QStyle::SP_DialogCancelButton, "Disable Expert", [this] { DisableExpert(); });
  tb_->addSeparator();
  // Defaults and Help are not kept in members, because UpdateCommands never changes them.
  button("tbDefaults", QStyle::SP_FileDialogInfoView, "Set Defaults", [this] { Defaults(); });
  button("tbHelp", QStyle::SP_DialogHelpButton, "Help Index", [this] { hmContentsClick(); });
}

void TExpertMgrWin::ReadOptions() {
  TRegIniFile ini(kOptionsKey);
  // Hints, expand-on-load and the toolbar default to on, and SaveOnExit to off.
  SetHints(ini.ReadBool("Experts", "Hints", true));
  expandOnLoad_ = ini.ReadBool("Experts", "ExpOnLoad", true);
  tb_->setVisible(ini.ReadBool("Experts", "Toolbar", true));
  saveOnExit_ = ini.ReadBool("ExpertManager", "SaveOnExit", false);
}

void TExpertMgrWin::WriteOptions() {
  try {
    // Any registry failure is swallowed, so closing the window cannot fail here.
    TRegIniFile ini(kOptionsKey);
    ini.WriteBool("Experts", "Hints", hints_);
    ini.WriteBool("Experts", "ExpOnLoad", expandOnLoad_);
    ini.WriteBool("Experts", "ToolBar", !tb_->isHidden());
  } catch (const std::exception&) {
    // Options that cannot be written are not worth a failure at close.
  }
}

void TExpertMgrWin::SetHints(bool on) {
  hints_ = on;
  // With hints off the tooltips are cleared and their display time drops to 1 ms; -1 restores the
  // default time.
  for (QAction* a : tb_->actions()) a->setToolTip(on ? a->text() : QString());
  tb_->setToolTipDuration(on ? -1 : 1);
}

void TExpertMgrWin::Open() {
  // The options are read first, because expandOnLoad_ is needed below.
  ReadOptions();
  updating_ = true;
  // The old nodes are taken out and deleted under updating_, so nothing is read as a rename.
  for (QTreeWidgetItem* root : {activeRoot_, disabledRoot_}) qDeleteAll(root->takeChildren());
  FillList(activeRoot_, TExpertList::elActive, imgActive);
  FillList(disabledRoot_, TExpertList::elDisabled, imgDisabled);
  tv_->sortItems(0, Qt::AscendingOrder);
  updating_ = false;
  // Top-level item 0 is "Active Experts", since the roots sort by name, so a root rather than an
  // expert gets selected.
  if (activeRoot_->childCount() + disabledRoot_->childCount() > 0) tv_->setCurrentItem(tv_->topLevelItem(0));
  if (expandOnLoad_) tv_->expandAll();
  tv_->setFocus();
  // The actions are set last, to match that selection.
  UpdateCommands();
}

void TExpertMgrWin::FillList(QTreeWidgetItem* root, TExpertList list, int image) {
  for (const TExpertEntry& entry : store_.Read(list)) AddNode(root, entry, image);
}

QTreeWidgetItem* TExpertMgrWin::AddNode(QTreeWidgetItem* root, const TExpertEntry& entry, int image) {
  // The caller's flag is saved and restored, so a call made inside Open's updating_ block leaves
  // it set.
  bool was = updating_;
  updating_ = true;
  auto* node = new TExpertNode(root);
  node->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled);
  node->setText(0, ToQString(entry.Name));
  // roName keeps the stored name apart from the display text, so TvEdited can tell whether an edit
  // changed it.
  node->setData(0, roName, ToQString(entry.Name));
  node->setData(0, roPath, FileNameToQString(entry.Path));
  node->setData(0, roComment, ToQString(entry.Comment));
  node->setToolTip(0, FileNameToQString(entry.Path));
  SetImage(node, image);
  updating_ = was;
  return node;
}

void TExpertMgrWin::SetImage(QTreeWidgetItem* node, int image) {
  bool was = updating_;
  updating_ = true;
  // The index is kept in roImage so Dump can print it.
  node->setData(0, roImage, image);
  node->setIcon(0, TreeImage(image));
  updating_ = was;
}

void TExpertMgrWin::SetNodeName(QTreeWidgetItem* node, const std::string& name) {
  bool was = updating_;
  updating_ = true;
  node->setText(0, ToQString(name));
  node->setData(0, roName, ToQString(name));
  updating_ = was;
}

TExpertEntry TExpertMgrWin::EntryOf(QTreeWidgetItem* node) const {
  // Rebuilds the entry from the item data roles rather than from the display text.
  return {FromQString(node->data(0, roName).toString()), FileNameFromQString(node->data(0, roPath).toString()),
          FromQString(node->data(0, roComment).toString())};
}

TExpertList TExpertMgrWin::ListOf(QTreeWidgetItem* node) const {
  // Any node not directly under activeRoot_ counts as disabled, a root included.
  return node->parent() == activeRoot_ ? TExpertList::elActive : TExpertList::elDisabled;
}

QTreeWidgetItem* TExpertMgrWin::SelectedExpert() const {
  QTreeWidgetItem* node = tv_->currentItem();
  // No selection or a selected root gives nullptr.
  return node && node->parent() ? node : nullptr;
}

QTreeWidgetItem* TExpertMgrWin::FindExpert(const std::string& name) const {
  for (QTreeWidgetItem* root : {activeRoot_, disabledRoot_})
    for (int i = 0; i < root->childCount(); ++i)
      if (FromQString(root->child(i)->data(0, roName).toString()) == name) return root->child(i);
  return nullptr;
}

// Passing nullptr lists every name; passing a node leaves it out, so a rename is not refused as a
// clash with itself.
std::vector<std::string> TExpertMgrWin::NamesExcept(QTreeWidgetItem* node) const {
  std::vector<std::string> names;
  for (QTreeWidgetItem* root : {activeRoot_, disabledRoot_})
    for (int i = 0; i < root->childCount(); ++i)
      if (root->child(i) != node) names.push_back(FromQString(root->child(i)->data(0, roName).toString()));
  return names;
}

void TExpertMgrWin::Select(QTreeWidgetItem* node) {
  tv_->setCurrentItem(node);
  tv_->scrollToItem(node);
  UpdateCommands();
}

void TExpertMgrWin::TvChanged(QTreeWidgetItem*) { UpdateCommands(); }

void TExpertMgrWin::UpdateCommands() {
  QTreeWidgetItem* node = tv_->currentItem();
  bool any = activeRoot_->childCount() + disabledRoot_->childCount() > 0;
  bool expert = any && node && node->parent();
  bool active = expert && node->parent() == activeRoot_;
  bool disabled = expert && node->parent() == disabledRoot_;
  for (QAction* a : {emEdit_, pmEdit_, tbEdit_, emRemove_, tbRemove_}) a->setEnabled(expert);
  // Add is disabled only while the "Disabled Experts" root itself is current: with that root
  // selected Add is off, and with an expert under it Add is on.
  for (QAction* a : {emAdd_, tbAdd_}) a->setEnabled(node != disabledRoot_);
  for (QAction* a : {emDisable_, tbDisable_}) a->setEnabled(active);
  for (QAction* a : {emEnable_, tbEnable_}) a->setEnabled(disabled);
  // Start is offered only for a disabled expert.
  emStart_->setEnabled(disabled && !StandAlone());  // starting needs the running IDE
}

// ----------------------------------------------------------------- commands

bool TExpertMgrWin::CheckLibrary(const std::string& path) {
  // The library must export the entry point named for this IDE version; otherwise an error is
  // shown and false is returned.
  if (ElfExportsFunction(path, ExpertEntryPoint(store_.Ide().Version))) return true;
  MessageDlg(Format("%s is not a proper Expert DLL!", {path}), mtError, mbOK);
  return false;
}

void TExpertMgrWin::emAddClick() {
  TFileDialogRequest request;
  request.filter = kAddFilter;
  request.stateKey = "ExpertManager";
  request.owner = this;
  // A single picked file is added, and its name is then opened for editing.
  if (Dialogs().OpenDialog(request)) AddExpertFiles({request.fileName}, true);
}

void TExpertMgrWin::AddExpertFiles(const std::vector<std::string>& files, bool editName) {
  // Files are added in the given order, and each may raise its own messages.
  for (const std::string& file : files) AddExpertFile(file, editName);
}

void TExpertMgrWin::AddExpertFile(const std::string& file, bool editName) {
  if (!CheckLibrary(file)) return;
  std::string name = ExpertNameOfFile(file);
  // CheckExpertName returns an empty string when the name is acceptable, else the message to show.
  std::string refused = CheckExpertName(name, NamesExcept(nullptr));
  if (!refused.empty()) {
    MessageDlg(refused, mtWarning, mbOK);
    return;
  }
  // Yes puts the expert under Active Experts, No under Disabled Experts.
  bool active = MessageDlg("Add Expert " + name + " to Active Experts", mtConfirmation, mbYesNo) == mrYes;
  TExpertList list = active ? TExpertList::elActive : TExpertList::elDisabled;
  store_.Write(list, name, file);
  QTreeWidgetItem* node = AddNode(active ? activeRoot_ : disabledRoot_, {name, file, ""}, active ? imgActive : imgDisabled);
  // The parent is expanded so the new node can be seen; Select then updates the actions.
  node->parent()->setExpanded(true);
  Select(node);
  // A new active expert is started at once, without the already-loaded message.
  if (active) StartExpert(node, true);
  // The in-place edit reports back through itemChanged to TvEdited.
  if (editName) tv_->editItem(node, 0);
}

void TExpertMgrWin::TvEdited(QTreeWidgetItem* node) {
  // Changes made under updating_ and changes to roots are ignored.
  if (updating_ || !node || !node->parent()) return;
  std::string name = FromQString(node->text(0));
  // Only a text that differs from roName counts as a rename.
  if (name != FromQString(node->data(0, roName).toString())) RenameExpert(node, name);
}

void TExpertMgrWin::RenameExpert(QTreeWidgetItem* node, const std::string& newName) {
  TExpertEntry entry = EntryOf(node);
  if (newName == entry.Name) return;
  std::string refused = CheckExpertName(newName, NamesExcept(node));
  if (!refused.empty()) {
    // A refused name is put back under updating_, so the revert does not re-enter TvEdited.
    SetNodeName(node, entry.Name);
    MessageDlg(refused, mtWarning, mbOK);
    return;
  }
  TExpertEntry renamed{newName, entry.Path, entry.Comment};
  store_.Rename(ListOf(node), entry.Name, renamed);
  SetNodeName(node, newName);
  // Names in started_ follow the rename, so IsStarted still finds the expert.
  for (std::string& s : started_)
    if (SameText(s, entry.Name)) s = newName;
  // The new name may change the sort position.
  tv_->sortItems(0, Qt::AscendingOrder);
  Select(node);
  // Starting is quiet, so an expert already started under its old name just stays as it is.
  if (ListOf(node) == TExpertList::elActive) StartExpert(node, true);
}

void TExpertMgrWin::EditDetails() {
  QTreeWidgetItem* node = SelectedExpert();
  if (!node) return;
  TExpertEntry entry = EntryOf(node);
  // The dialog's check is CheckLibrary, so a picked file that fails shows the same error.
  TExpertInfoDlg dialog(entry.Name, entry.Path, entry.Comment, [this](const std::string& p) { return CheckLibrary(p); },
                        this);
  if (Dialogs().ShowModal(dialog) != mrOk) return;
  std::string path = dialog.Path();
  // A path typed into the field is checked here too; a failing path is dropped, but the comment is
  // still saved.
  if (path != entry.Path && CheckLibrary(path)) {
    store_.Write(ListOf(node), entry.Name, path);
    node->setData(0, roPath, FileNameToQString(path));
    node->setToolTip(0, FileNameToQString(path));
  }
  node->setData(0, roComment, ToQString(dialog.Comment()));
  // The comment is written on every OK, even when unchanged, and it is keyed by name alone.
  store_.WriteComment(entry.Name, dialog.Comment());
}

void TExpertMgrWin::RemoveExpert() {
  QTreeWidgetItem* node = tv_->currentItem();
  if (!node) return;
  if (!node->parent()) {
    MessageDlg("Can't delete root items", mtError, mbOK);
    return;
  }
  TExpertEntry entry = EntryOf(node);
  // Nothing changes unless the user answers Yes.
  if (MessageDlg(Format("Permanently remove Expert %s ?", {entry.Name}), mtConfirmation, mbYesNo) != mrYes) return;
  // A started expert is still removed from the store, but the user is told it stays loaded.
  if (IsStarted(entry.Name))
    MessageDlg("Expert " + entry.Name + " was dynamically loaded " + "it will not be removed " +
                   " from the IDE until Delphi is " + "restarted.",
               mtWarning, mbOK);
  store_.Remove(ListOf(node), entry.Name);
  // Deleting the item removes it from the tree; its name stays in started_.
  delete node;
  UpdateCommands();
}

void TExpertMgrWin::MoveNode(QTreeWidgetItem* node, bool enable) {
  TExpertEntry entry = EntryOf(node);
  QTreeWidgetItem* to = enable ? activeRoot_ : disabledRoot_;
  // Moving to the list it is already in does nothing.
  if (node->parent() == to) return;
  store_.Move(enable ? TExpertList::elActive : TExpertList::elDisabled, entry);
  // updating_ covers the reparenting and is cleared after it, not restored.
  updating_ = true;
  node->parent()->removeChild(node);
  to->addChild(node);
  updating_ = false;
  // The Active or Disabled image replaces a Started one.
  SetImage(node, enable ? imgActive : imgDisabled);
  to->setExpanded(true);
  tv_->sortItems(0, Qt::AscendingOrder);
  Select(node);
  // Enabling also starts the expert; disabling inside an IDE explains that a restart is needed.
  if (enable) {
    StartExpert(node, true);
  } else if (!StandAlone()) {
    MessageDlg(Format("%s must be restarted before Expert %s is removed from the IDE", {store_.Ide().DisplayName, entry.Name}),
               mtInformation, mbOK);
  }
}

void TExpertMgrWin::EnableExpert() {
  QTreeWidgetItem* node = SelectedExpert();
  if (node && node->parent() == disabledRoot_) MoveNode(node, true);
}

void TExpertMgrWin::DisableExpert() {
  QTreeWidgetItem* node = SelectedExpert();
  if (node && node->parent() == activeRoot_) MoveNode(node, false);
}

void TExpertMgrWin::MoveTo(QTreeWidgetItem* dragged, QTreeWidgetItem* target) {
  if (!dragged || !dragged->parent() || !target) return;
  // A drop target may be a root or an expert; its root decides the list, e.g. an active expert
  // dropped onto any node under "Disabled Experts" is disabled.
  QTreeWidgetItem* root = target->parent() ? target->parent() : target;
  if (root != dragged->parent()) MoveNode(dragged, root == activeRoot_);
}

bool TExpertMgrWin::IsStarted(const std::string& name) const {
  // Names are compared with SameText.
  for (const std::string& s : started_)
    if (SameText(s, name)) return true;
  return false;
}

void TExpertMgrWin::StartSelectedExpert() {
  if (QTreeWidgetItem* node = SelectedExpert()) StartExpert(node, false);
}

// quietWhenLoaded hides only the already-loaded messages; a missing entry point is still reported.
void TExpertMgrWin::StartExpert(QTreeWidgetItem* node, bool quietWhenLoaded) {
  // Stand-alone, there is no IDE to load into, so this returns at once.
  if (StandAlone()) return;
  TExpertEntry entry = EntryOf(node);
  const std::string loaded = "Expert " + entry.Name + " has already been " + "dynamically loaded, can't load again";
  if (IsStarted(entry.Name)) {
    if (!quietWhenLoaded) MessageDlg(loaded, mtError, mbOK);
    return;
  }
  ide::TExpertStarterProc starter = ide::LibraryExpertStarter();
  // Without a starter procedure nothing can be loaded, and the user is told so.
  if (!starter) {
    MessageDlg("LibraryExpertProcedure not available!", mtError, mbOK);
    return;
  }
  try {
    switch (starter(entry.Path)) {
      case ide::TExpertStartResult::srStarted:
        // Only a successful start records the name and shows the Started image.
        started_.push_back(entry.Name);
        SetImage(node, imgStarted);
        break;
      case ide::TExpertStartResult::srAlreadyLoaded:
        if (!quietWhenLoaded) MessageDlg(loaded, mtError, mbOK);
        break;
      case ide::TExpertStartResult::srNoEntryPoint:
        MessageDlg(Format("%s is not a valid Expert", {entry.Path}), mtError, mbOK);
        break;
    }
  } catch (const std::exception& e) {
    // Exceptions from the starter are passed to the IDE through its tool services.
    toolServices_->RaiseException(e.what());
  }
}

void TExpertMgrWin::Defaults() {
  // The current state goes into the dialog in TExpertOptions field order.
  TExpertDefaultsDlg dialog({saveOnExit_, expandOnLoad_, !tb_->isHidden(), hints_}, this);
  if (Dialogs().ShowModal(dialog) != mrOk) return;
  TExpertOptions options = dialog.Options();
  SetHints(options.Hints);
  expandOnLoad_ = options.ExpandOnLoad;
  // The toolbar is shown or hidden only when its state differs from the choice.
  if (options.ToolBar == tb_->isHidden()) tb_->setVisible(options.ToolBar);
  saveOnExit_ = options.SaveOnExit;
  // SaveOnExit is stored at once; the other options only at close, and only when it is on.
  TRegIniFile(kOptionsKey).WriteBool("ExpertManager", "SaveOnExit", saveOnExit_);
}

void TExpertMgrWin::WarnIfIdeRunning() {
  const TIdeKind& ide = store_.Ide();
  if (!IsIdeRunning(ide)) return;
  // One display name is swapped for a longer label in the warning.
  std::string name = ide.DisplayName == "Delphi" ? "Delphi 2.0" : ide.DisplayName;
  MessageDlg(Format("Warning : %s is running.\nAny changes made will not come into effect until %s is restarted.",
                    {name, name}),
             mtInformation, mbOK);
}

void TExpertMgrWin::hmContentsClick() { ShowHelp(helpFile_); }

void TExpertMgrWin::hmAboutClick() {
  ShowAboutBox(this, modulePath_, "About Expert Manager");
}

// Plain-text form of the tree: each root on its own line, then lines such as "  Name = path
// [comment] (image index)"; the brackets are left out when there is no comment.
std::string TExpertMgrWin::Dump() const {
  std::string out;
  for (int r = 0; r < tv_->topLevelItemCount(); ++r) {
    QTreeWidgetItem* root = tv_->topLevelItem(r);
    out += FromQString(root->text(0)) + "\n";
    for (int i = 0; i < root->childCount(); ++i) {
      QTreeWidgetItem* node = root->child(i);
      TExpertEntry e = EntryOf(node);
      out += "  " + e.Name + " = " + e.Path;
      if (!e.Comment.empty()) out += " [" + e.Comment + "]";
      out += " (" + std::to_string(node->data(0, roImage).toInt()) + ")\n";
    }
  }
  return out;
}

void TExpertMgrWin::closeEvent(QCloseEvent* event) {
  // Moving focus commits the editor, so a pending rename still reaches TvEdited before the window
  // closes.
  if (tv_->Editing()) tv_->setFocus();  // ends an edit first
  QMainWindow::closeEvent(event);
}

}  // namespace vesper::experts
