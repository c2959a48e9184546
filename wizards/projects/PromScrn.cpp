/*
 * Runs the project manager window: a tree of folder and project nodes that is saved to and loaded
 * from outline files, and commands that open a chosen project in the IDE through the tool
 * services. Each node keeps its project path, its project flag and its last accepted caption in
 * column-0 data roles. NewNode, SetProject and UpdateIcon write that data with the tree's signals
 * blocked, so only user edits reach NodeEdited. Outline() flattens the tree into depth-tagged
 * entries and LoadTree rebuilds it, while fileName_ and modified_ track the outline on disk;
 * AskToSave or SaveBeforeReplace runs before the outline is replaced by another. The options are
 * read in the constructor, used to place the window on its first show, and written back by
 * CloseSteps at close.
 */
#include "wizards/projects/PromScrn.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

#include "ide/ToolIntf.h"
#include "platform/Files.h"
#include "platform/StrUtils.h"
#include "shared/aux/VesMrulist.h"
#include "shared/controls/VesAbout.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/DropTree.h"
#include "ui/NamedActions.h"
#include "ui/QtText.h"
#include "wizards/projects/PromInfo.h"

namespace vesper::projects {
namespace {

const int kPathRole = Qt::UserRole;         // the project file (OS bytes)
const int kProjectRole = Qt::UserRole + 1;  // true for a project
const int kCaptionRole = Qt::UserRole + 2;  // the caption before an edit
const char* const kNewFolder = "NewFolder";
const char* const kModifiedQuestion = "File has been modified, save ?";

QIcon StdIcon(QStyle::StandardPixmap pixmap) { return QApplication::style()->standardIcon(pixmap); }

// True when node is item itself or one of item's ancestors. MoveNode uses it to refuse a drop onto
// the dragged node or into its own subtree, since such a move would have no place left to go.
bool IsInside(const QTreeWidgetItem* item, const QTreeWidgetItem* node) {
  for (; item; item = item->parent())
    if (item == node) return true;
  return false;
}

// The caption of a project: its file name up to the first ".".
std::string ProjectCaption(const std::string& path) {
  // The name is cut at the first ".", not the last: "Main.Test.dpr" gives "Main". A name without
  // "." is kept whole, because find returns npos and substr then takes the rest.
  std::string name = ExtractFileName(path);
  return OutlineCaption(name.substr(0, name.find('.')));
}

// Refuses a path that would break the outline's lines.
void CheckProjectPath(const std::string& path) {
  if (!IsOutlinePath(path))
    throw EOutlineError("The project file " + path + " holds a line break and cannot be kept in an outline");
}

// Detaches `node` from its parent or the top level.
void TakeNode(QTreeWidget* tree, QTreeWidgetItem* node) {
  if (QTreeWidgetItem* parent = node->parent())
    parent->removeChild(node);
  else
    tree->takeTopLevelItem(tree->indexOfTopLevelItem(node));
}

// index may equal the child count, which appends the node at the end.
void InsertNode(QTreeWidget* tree, QTreeWidgetItem* parent, int index, QTreeWidgetItem* node) {
  if (parent)
    parent->insertChild(index, node);
  else
    tree->insertTopLevelItem(index, node);
}

// The node's position among its siblings. MoveNode uses it to put a dropped node just before a
// project target.
int IndexOf(QTreeWidget* tree, QTreeWidgetItem* node) {
  return node->parent() ? node->parent()->indexOfChild(node) : tree->indexOfTopLevelItem(node);
}

int ChildCount(QTreeWidget* tree, QTreeWidgetItem* parent) {
  return parent ? parent->childCount() : tree->topLevelItemCount();
}

}  // namespace

// Sizes come from the saved values only when SavePos is on and the value is not -1. The window
// then sits 8 pixels in from the right and bottom edges. Example: a 1024x768 screen, the size
// 380x440 and no saved position give left 1024-380-8 = 636 and top 768-440-8 = 320.
QRect PlaceWindow(const QRect& screen, const QSize& size, const TPromOptions& o) {
  int width = o.SavePos && o.Wi != -1 ? o.Wi : size.width();
  int height = o.SavePos && o.Ht != -1 ? o.Ht : size.height();
  // A saved size larger than the screen is halved once: a saved width of 1200 on a 1024-wide
  // screen becomes 600.
  if (width > screen.width()) width /= 2;
  if (height > screen.height()) height /= 2;
  int left = o.SavePos && o.TX != -1 ? o.TX : screen.width() - width - 8;
  int top = o.SavePos && o.TY != -1 ? o.TY : screen.height() - height - 8;
  // Clamping keeps the 8-pixel margin on the right and bottom and never lets left or top go below
  // 0. A saved TX of 900 with width 380 on 1024 is pulled back to 636.
  left = std::max(0, std::min(left, screen.width() - width - 8));
  top = std::max(0, std::min(top, screen.height() - height - 8));
  // The offsets are relative to the available area, so the screen's origin is added for screens
  // that do not start at 0,0.
  return QRect(screen.left() + left, screen.top() + top, width, height);
}

// The tree: moves its own nodes and takes project files from the desktop.
class TProjectTree : public TDropTree {
 public:
  explicit TProjectTree(TProjectManager& window) : window_(window) {}

 protected:
  // The drop is reported as a copy, so the view does not treat it as a move of its own after
  // MoveNode has placed the node. Drops that come from this tree move the current node; any other
  // drop adds the local files it carries. Errors are reported through RunGuarded and do not leave
  // the event.
  void dropEvent(QDropEvent* event) override {
    QTreeWidgetItem* target = itemAt(event->position().toPoint());
    event->setDropAction(Qt::CopyAction);
    event->accept();
    RunGuarded([&] {
      if (event->source() == this)
        window_.MoveNode(currentItem(), target);
      else
        window_.AddDroppedFiles(LocalFiles(event->mimeData()));
    });
  }

 private:
  TProjectManager& window_;
};

TProjectManager::TProjectManager(ide::TIToolServices* toolServices, std::string modulePath, bool cppBuilder,
                                 QWidget* parent)
    : QMainWindow(parent), toolServices_(toolServices), modulePath_(std::move(modulePath)), cppBuilder_(cppBuilder) {
  // The tree's own key presses go through eventFilter, where Return, plus, minus and Delete are
  // handled.
  setObjectName("ProjectManager");
  resize(380, 440);
  tv_ = new TProjectTree(*this);
  tv_->setObjectName("Projects");
  tv_->setExpandsOnDoubleClick(true);
  auto* client = new QWidget;
  auto* layout = new QVBoxLayout(client);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->addWidget(tv_);
  setCentralWidget(client);
  setAcceptDrops(true);
  // Events of the tree are passed to eventFilter, which handles its key presses.
  tv_->installEventFilter(this);

  CreateActions();
  CreateMenus();
  CreateToolBar();
  connect(tv_, &QTreeWidget::currentItemChanged, this, [this] { UpdateMenus(); });
  // itemChanged fires only for edits the user makes, because every change made in code blocks the
  // tree's signals. Guarded reports an error from NodeEdited instead of letting it escape the
  // signal.
  connect(tv_, &QTreeWidget::itemChanged, this, Guarded([this](QTreeWidgetItem* node, int) { NodeEdited(node); }));
  connect(tv_, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* node) { UpdateIcon(node); });
  connect(tv_, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* node) { UpdateIcon(node); });
  connect(tv_, &QTreeWidget::itemDoubleClicked, this, Guarded([this](QTreeWidgetItem* node, int) {
            if (IsProject(node)) OpenProjectNode(node);
          }));
  // The context menu is the "pmEdit" popup built in CreateMenus, so CreateMenus must run before
  // any request can arrive.
  connect(tv_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    findChild<QMenu*>("pmEdit")->popup(tv_->viewport()->mapToGlobal(pos));
  });

  // The options are read after the toolbar exists, because ApplyOptions shows or hides tb_.
  options_ = ReadPromOptions(cppBuilder_);
  debug_ = ReadDebugFlag();
  ApplyOptions();
  // An empty name gives the untitled caption, and the "[*]" mark in it follows SetModified.
  SetFileName("");
  UpdateMenus();
}

TProjectManager::~TProjectManager() = default;

void TProjectManager::CreateActions() {
  CreateNamedActions<TProjectManager>(this, actions_, {
      {"fmNew", "&New", "New", &TProjectManager::fmNewClick, QStyle::SP_FileIcon},
      {"fmOpen", "&Open", "Open Project File", &TProjectManager::fmOpenClick, QStyle::SP_DialogOpenButton},
      {"fmSave", "&Save", "Save Project File", nullptr, QStyle::SP_DialogSaveButton},
      {"fmSaveAs", "&Save As...", "Save As...", nullptr},
      {"fmExit", "E&xit", "Exit", &TProjectManager::fmExitClick},
      {"emInfo", "Project &Information", "Project Information",
       &TProjectManager::emInfoClick, QStyle::SP_MessageBoxInformation},
      {"emAddProject", "&Add Project", "Add Project",
       &TProjectManager::emAddProjectClick, QStyle::SP_FileDialogNewFolder},
      {"emEditProject", "&Edit Project", "Edit Project",
       &TProjectManager::emEditProjectClick, QStyle::SP_FileDialogDetailedView},
      {"emAddCurrent", "Add &Current Delphi Project", "Add current project",
       &TProjectManager::emAddCurrentClick, QStyle::SP_ArrowDown},
      {"emAddGroup", "Add Project &Group Folder", "Add Project group folder",
       &TProjectManager::emAddGroupClick, QStyle::SP_DirHomeIcon},
      {"emAddFolder", "Add Project &Folder", "Add Project folder",
       &TProjectManager::emAddFolderClick, QStyle::SP_DirClosedIcon},
      {"emDelete", "&Delete Folder or Project", "Delete Folder or Project",
       &TProjectManager::emDeleteClick, QStyle::SP_TrashIcon},
      {"emDefaults", "Defa&ults", "Change default settings",
       &TProjectManager::emDefaultsClick, QStyle::SP_FileDialogInfoView},
      {"hmContents", "&Contents", "Contents", &TProjectManager::hmContentsClick},
      {"hmIndex", "Help index", "Help index", &TProjectManager::hmIndexClick, QStyle::SP_DialogHelpButton},
      {"hmAbout", "&About", "About", &TProjectManager::hmAboutClick},
  });
  // The same action adds the IDE's current project in both IDEs; only its tool tip names
  // C++Builder.
  if (cppBuilder_) actions_["emAddCurrent"]->setToolTip("Add current C++Builder Project");
  // Save and Save As have no handler in the table above, so they are connected here through
  // Guarded.
  connect(actions_["fmSave"], &QAction::triggered, this, Guarded([this] { Save(); }));
  connect(actions_["fmSaveAs"], &QAction::triggered, this, Guarded([this] { SaveAs(); }));
  actions_["hmContents"]->setShortcut(QKeySequence::HelpContents);
}

void TProjectManager::CreateMenus() {
  auto add = [this](QMenu* menu, std::initializer_list<const char*> names) { AddNamedActions(menu, actions_, names); };
  QMenu* file = menuBar()->addMenu("&File");
  file->setObjectName("mFile");
  add(file, {"fmNew", "fmOpen"});
  // The list of recent files is placed after Open and stored under the Projmate key. Choosing an
  // entry calls OpenRecent, which does not add the file to the list again.
  mru_ = CreateFileMenuMRU(this, actions_["fmOpen"], "\\Software\\Vesper\\Projmate",
                           [this](const std::string& fileName) { OpenRecent(fileName); });
  add(file, {"fmSave", "fmSaveAs", "", "fmExit"});
  const std::initializer_list<const char*> editItems = {
      "emInfo", "", "emAddProject", "emEditProject", "emAddCurrent", "", "emAddGroup", "emAddFolder", "",
      "emDelete", "", "emDefaults"};
  QMenu* edit = menuBar()->addMenu("&Edit");
  edit->setObjectName("mEdit");
  add(edit, editItems);
  QMenu* help = menuBar()->addMenu("&Help");
  help->setObjectName("mHelp");
  add(help, {"hmContents", "hmAbout"});
  auto* popup = new QMenu(this);
  popup->setObjectName("pmEdit");
  // The context popup reuses the Edit menu's list, so both always offer the same commands.
  add(popup, editItems);
}

void TProjectManager::CreateToolBar() {
  tb_ = addToolBar("Tool Bar");
  tb_->setObjectName("ToolBar");
  tb_->setFixedHeight(28);
  tb_->setMovable(false);
  // The toolbar's events go through eventFilter too, so its tool tips can be held back when Hints
  // is off.
  tb_->installEventFilter(this);
  AddNamedToolButtons(tb_, actions_,
                      {"fmOpen", "fmSave", "", "emAddProject", "emEditProject", "emAddCurrent", "", "emAddGroup",
                       "emAddFolder", "emDelete", "", "emDefaults", "hmIndex"});
}

void TProjectManager::ApplyOptions() {
  tb_->setVisible(options_.ToolBar);
  ApplyOnTop(options_.OnTop);
}

void TProjectManager::ApplyOnTop(bool onTop) {
  // The flags are changed only when they differ from the wanted state, so the window is not hidden
  // and shown again for nothing.
  if (bool(windowFlags() & Qt::WindowStaysOnTopHint) == onTop) return;
  bool visible = isVisible();
  setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
  if (visible) show();  // changing the flags hides the window
}

// ---------------------------------------------------------------- nodes

bool TProjectManager::IsProject(const QTreeWidgetItem* node) { return node && node->data(0, kProjectRole).toBool(); }

// Folders carry no path data, so they give "" here, as a null node does.
std::string TProjectManager::ProjectPath(const QTreeWidgetItem* node) {
  return node ? FileNameFromQString(node->data(0, kPathRole).toString()) : "";
}

QTreeWidgetItem* TProjectManager::CurrentNode() const { return tv_->currentItem(); }

void TProjectManager::SelectNode(QTreeWidgetItem* node) { tv_->setCurrentItem(node); }

// Walks the indices from the top level down: {0, 2} is the third child of the first top-level
// node. Any index out of range gives null.
QTreeWidgetItem* TProjectManager::Node(std::initializer_list<int> path) const {
  QTreeWidgetItem* node = nullptr;
  for (int index : path) {
    node = node ? node->child(index) : tv_->topLevelItem(index);
    if (!node) return nullptr;
  }
  return node;
}

QTreeWidgetItem* TProjectManager::NewNode(QTreeWidgetItem* parent, int index, const std::string& caption) {
  // Signals are blocked, so setting the text does not reach NodeEdited as if the user had renamed
  // the node.
  QSignalBlocker block(tv_);
  auto* node = new QTreeWidgetItem;
  QString text = ToQString(OutlineCaption(caption));
  node->setText(0, text);
  // The caption is also stored in kCaptionRole, which is what NodeEdited compares a later edit
  // against.
  node->setData(0, kCaptionRole, text);
  node->setFlags(node->flags() | Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
  // A negative index appends the node after its parent's last child.
  InsertNode(tv_, parent, index < 0 ? ChildCount(tv_, parent) : index, node);
  UpdateIcon(node);
  return node;
}

void TProjectManager::SetProject(QTreeWidgetItem* node, const std::string& path) {
  // A path with a line break throws before the node is changed in any way.
  CheckProjectPath(path);
  QSignalBlocker block(tv_);
  node->setData(0, kPathRole, FileNameToQString(path));
  node->setData(0, kProjectRole, true);
  UpdateIcon(node);
}

void TProjectManager::UpdateIcon(QTreeWidgetItem* node) {
  QSignalBlocker block(tv_);
  // Projects get the file icon; folders get the open or closed folder icon to match their
  // expansion, which is why the expand and collapse signals call this.
  QStyle::StandardPixmap image = IsProject(node)      ? QStyle::SP_FileIcon
                                 : node->isExpanded() ? QStyle::SP_DirOpenIcon
                                                      : QStyle::SP_DirClosedIcon;
  node->setIcon(0, StdIcon(image));
}

TOutline TProjectManager::Outline() const {
  TOutline outline;
  // Walks the tree depth first with each node's depth: a root holding one folder with one project
  // gives the depths 0, 1 and 2. LoadTree rebuilds the same shape from this list.
  auto walk = [&](auto& self, QTreeWidgetItem* node, int depth) -> void {
    outline.push_back({depth, FromQString(node->text(0)), IsProject(node), ProjectPath(node)});
    for (int i = 0; i < node->childCount(); ++i) self(self, node->child(i), depth + 1);
  };
  for (int i = 0; i < tv_->topLevelItemCount(); ++i) walk(walk, tv_->topLevelItem(i), 0);
  return outline;
}

void TProjectManager::LoadTree(const TOutline& outline) {
  tv_->clear();
  std::vector<QTreeWidgetItem*> parents;  // the last node of each depth
  for (const TOutlineNode& n : outline) {
    // The chain of parents is cut back to the entry's depth, and negative depths count as 0.
    // Example: after the depths 0, 1, 2, an entry of depth 1 cuts the chain to the depth-0 node
    // and becomes its child.
    parents.resize(std::min(parents.size(), static_cast<size_t>(std::max(n.Depth, 0))));
    QTreeWidgetItem* node = NewNode(parents.empty() ? nullptr : parents.back(), -1, n.Caption);
    if (n.IsProject) SetProject(node, n.Path);
    parents.push_back(node);
  }
}

void TProjectManager::NodeEdited(QTreeWidgetItem* node) {
  QString before = node->data(0, kCaptionRole).toString();
  std::string caption = OutlineCaption(FromQString(node->text(0)));
  // The typed text is normalized with OutlineCaption first. When the result equals the stored
  // caption, the old text is put back and nothing counts as modified.
  if (ToQString(caption) == before) {
    // Only the text's bytes changed, or an edit left it as it was.
    QSignalBlocker block(tv_);
    node->setText(0, before);
    return;
  }
  RenameNode(node, caption);
}

void TProjectManager::RenameNode(QTreeWidgetItem* node, const std::string& caption) {
  QString text = ToQString(OutlineCaption(caption));
  {
    QSignalBlocker block(tv_);
    node->setText(0, text);
    node->setData(0, kCaptionRole, text);
  }
  SetModified(true);
  // A caption shared with a sibling only brings a warning; the rename stays and the outline is
  // still marked modified.
  QTreeWidgetItem* parent = node->parent();
  for (int i = 0; i < ChildCount(tv_, parent); ++i) {
    QTreeWidgetItem* sibling = parent ? parent->child(i) : tv_->topLevelItem(i);
    if (sibling != node && sibling->text(0) == text) {
      MessageDlg("Item " + FromQString(text) + " already exists", mtWarning, mbOK);
      break;
    }
  }
}

QTreeWidgetItem* TProjectManager::AddProject(const std::string& path, bool edit) {
  CheckProjectPath(path);
  // An empty tree first gets a root named for the IDE with a "New Folder" under it, and the new
  // project goes into that folder.
  if (tv_->topLevelItemCount() == 0) {
    NewNode(nullptr, -1, cppBuilder_ ? "C++Builder Projects" : "Delphi Projects");
    QTreeWidgetItem* folder = NewNode(tv_->topLevelItem(0), -1, "New Folder");
    tv_->topLevelItem(0)->setExpanded(true);
    tv_->setCurrentItem(folder);
  }
  QTreeWidgetItem* parent = tv_->currentItem();
  // With a project selected, the new project becomes its sibling rather than its child.
  if (IsProject(parent)) parent = parent->parent();
  QTreeWidgetItem* node = NewNode(parent, -1, ProjectCaption(path));
  SetProject(node, path);
  if (parent) parent->setExpanded(true);
  tv_->setCurrentItem(node);
  SetModified(true);
  // Opening the editor lets the user rename the node at once; the rename goes through NodeEdited.
  if (edit) tv_->editItem(node);
  return node;
}

QTreeWidgetItem* TProjectManager::AddFolder(bool topLevel, bool edit) {
  QTreeWidgetItem* parent = topLevel ? nullptr : tv_->currentItem();
  // A project cannot hold children, so with a project selected the folder goes into that project's
  // parent.
  if (IsProject(parent)) parent = parent->parent();
  QTreeWidgetItem* node = NewNode(parent, -1, kNewFolder);
  if (parent) parent->setExpanded(true);
  tv_->setCurrentItem(node);
  SetModified(true);
  if (edit) tv_->editItem(node);
  return node;
}

bool TProjectManager::MoveNode(QTreeWidgetItem* node, QTreeWidgetItem* target) {
  // A missing node or target, or a target inside the moved node's own subtree, leaves the tree
  // unchanged and returns false.
  if (!node || !target || IsInside(target, node)) return false;
  bool expanded = node->isExpanded();
  TakeNode(tv_, node);
  // On a project the node goes just before it among its siblings; on a folder it goes at the end
  // of that folder's children.
  if (IsProject(target))
    InsertNode(tv_, target->parent(), IndexOf(tv_, target), node);
  else if (target->childCount() > 0)
    target->addChild(node);
  else
    target->insertChild(0, node);
  if (!IsProject(target)) target->setExpanded(true);
  // The expansion is set again from the value saved before the node was taken out of the tree.
  node->setExpanded(expanded);
  tv_->setCurrentItem(node);
  SetModified(true);
  return true;
}

void TProjectManager::AddDroppedFiles(const std::vector<std::string>& files) {
  std::vector<std::string> projects;
  for (const std::string& file : files) {
    // Only .MAK files are kept for C++Builder, and only .DPR and .DPK otherwise, compared in upper
    // case.
    std::string ext = UpperCase(ExtractFileExt(file));
    if (cppBuilder_ ? ext == ".MAK" : ext == ".DPR" || ext == ".DPK") projects.push_back(file);
  }
  for (const std::string& project : projects)
    RunGuarded([&] { AddProject(project, files.size() == 1); });
  activateWindow();
  raise();
}

// ---------------------------------------------------------------- outlines

void TProjectManager::SetFileName(const std::string& fileName) {
  fileName_ = fileName;
  setWindowTitle(fileName.empty() ? QString("Project Manager[*]")
                                  : "Project Manager - " + FileNameToQString(fileName) + "[*]");
}

void TProjectManager::SetModified(bool modified) {
  modified_ = modified;
  setWindowModified(modified);
}

void TProjectManager::ClearTree() {
  QSignalBlocker block(tv_);
  tv_->clear();
}

void TProjectManager::LoadFile(const std::string& fileName, bool expand) {
  TOutline outline = LoadOutlineFile(fileName);  // raises before anything changes
  LoadTree(outline);
  if (expand) tv_->expandAll();
  if (tv_->topLevelItemCount() > 0) tv_->setCurrentItem(tv_->topLevelItem(0));
}

bool TProjectManager::AskToSave() {
  // With unsaved changes, Yes returns the result of Save, No returns true, and Cancel or a closed
  // dialog returns false.
  if (!modified_) return true;
  switch (MessageDlg(kModifiedQuestion, mtConfirmation, mbYesNoCancel)) {
    case mrYes: return Save();
    case mrNo: return true;
    default: return false;
  }
}

bool TProjectManager::SaveBeforeReplace() {
  if (!modified_) return true;
  // A named outline is saved without asking; an untitled one asks first through AskToSave.
  return fileName_.empty() ? AskToSave() : SaveFile(fileName_);
}

bool TProjectManager::OpenOutline(const std::string& name, bool fromDialog) {
  std::string fileName = Trim(name);
  // Opening the outline that is already loaded, or a refused save, returns false and changes
  // nothing.
  if (fileName == fileName_ || !SaveBeforeReplace()) return false;
  if (FileExists(fileName)) {
    LoadFile(fileName, options_.ExpOnLoad);
    // Only files picked in the Open dialog are added to the list of recent files.
    if (fromDialog) mru_->AddItem(fileName);
  } else {
    // A name with no file behind it starts an empty outline that takes that name, so the next Save
    // creates the file.
    ClearTree();
  }
  SetFileName(fileName);
  SetModified(false);
  UpdateMenus();
  return true;
}

bool TProjectManager::SaveFile(const std::string& fileName) {
  try {
    // A failed write shows its message and returns false; the file name and the modified state
    // stay as they were.
    SaveOutlineFile(fileName, Outline());
  } catch (...) {
    MessageDlg(ExceptionMessage(std::current_exception()), mtError, mbOK);
    return false;
  }
  SetFileName(fileName);
  SetModified(false);
  UpdateMenus();
  return true;
}

bool TProjectManager::Save() { return fileName_.empty() ? SaveAs() : SaveFile(fileName_); }

bool TProjectManager::SaveAs() {
  bool unnamed = fileName_.empty();
  // An empty name, meaning the dialog was cancelled, and a failed save both return false.
  const std::string fileName = SaveFileName(this, kOutlineFilter, "Projmate", "otl", fileName_);
  if (fileName.empty() || !SaveFile(fileName)) return false;
  // The offer to make the file the default profile comes only the first time an untitled outline
  // is given a name.
  if (unnamed && MessageDlg("Set " + fileName + " as Default Profile ?", mtConfirmation, mbYesNoCancel) == mrYes)
    options_.ProFile = fileName;
  return true;
}

bool TProjectManager::CloseQuery() { return AskToSave(); }

void TProjectManager::CloseSteps() {
  // Stay-on-top and drops are turned off first. The options are then written only when SaveOnExit
  // is set, and the geometry is taken from the window only when SavePos is set.
  setWindowFlag(Qt::WindowStaysOnTopHint, false);
  setAcceptDrops(false);
  if (!options_.SaveOnExit) return;
  if (options_.SavePos) {
    options_.TX = x();
    options_.TY = y();
    options_.Wi = width();
    options_.Ht = height();
  }
  try {
    WritePromOptions(options_, cppBuilder_);
  } catch (const std::exception&) {
    // Options that cannot be written are not worth a failure at close.
  }
}

// ---------------------------------------------------------------- commands

void TProjectManager::fmNewClick() {
  // A refused save keeps the current outline; otherwise the tree is emptied and the window is
  // untitled and unmodified.
  if (!AskToSave()) return;
  ClearTree();
  SetFileName("");
  SetModified(false);
  UpdateMenus();
}

void TProjectManager::fmOpenClick() {
  const std::string fileName = OpenFileName(this, kOutlineFilter, "Projmate", "otl");
  if (!fileName.empty()) OpenOutline(fileName, true);
}

// Outlines opened from the recent list are not added to it again.
void TProjectManager::OpenRecent(const std::string& fileName) { OpenOutline(fileName, false); }

void TProjectManager::fmExitClick() {
  // Stay-on-top is dropped before the window closes.
  ApplyOnTop(false);
  close();
}

std::string TProjectManager::ChooseProject(const std::string& start) {
  // The filter follows the IDE: .mak files for C++Builder, .dpr and .dpk otherwise.
  return OpenFileName(this,
                      cppBuilder_ ? "C++Builder Projects (*.mak)|*.MAK"
                                  : "Delphi Projects (*.dpr)|*.DPR|Package projects (*.dpk) | *.DPK",
                      "ProjmateProjects", "", start);
}

void TProjectManager::emAddProjectClick() {
  std::string file = ChooseProject("");
  if (!file.empty()) AddProject(file, true);
}

void TProjectManager::emEditProjectClick() {
  QTreeWidgetItem* node = tv_->currentItem();
  // Any node without children can be edited here, so choosing a file for an empty folder turns
  // that folder into a project.
  if (!node || node->childCount() > 0) return;
  std::string file = ChooseProject(ProjectPath(node));
  if (file.empty()) return;
  SetProject(node, file);
  SetModified(true);
  UpdateMenus();
}

void TProjectManager::emAddCurrentClick() {
  // Without tool services, or when the IDE gives no project name, nothing is added.
  std::string project = toolServices_ ? toolServices_->GetProjectName() : "";
  if (!project.empty()) AddProject(project, true);
}

void TProjectManager::emAddGroupClick() { AddFolder(true, true); }

void TProjectManager::emAddFolderClick() { AddFolder(false, true); }

void TProjectManager::emDeleteClick() {
  QTreeWidgetItem* node = tv_->currentItem();
  if (!node) return;
  std::string caption = FromQString(node->text(0));
  // The question names the project's path for a project, and the caption for a folder, with a
  // stronger warning when the folder is not empty.
  std::string question = IsProject(node)          ? "Delete project " + ProjectPath(node) + " from PROJMATE"
                         : node->childCount() > 0 ? "Folder : " + caption + " contains items, Delete ?"
                                                  : "Delete Folder : " + caption + " ?";
  if (MessageDlg(question, mtConfirmation, mbYesNo) != mrYes) return;
  // Deleting the item also removes it from the tree together with all its children.
  delete node;
  SetModified(true);
  UpdateMenus();
}

void TProjectManager::OpenProjectNode(QTreeWidgetItem* node) {
  if (!toolServices_ || !IsProject(node)) return;
  std::string path = ProjectPath(node);
  if (debug_) ShowMessage(std::to_string(Outline().size()) + " Projects");
  // The IDE's project stays open when the new one cannot be opened.
  if (!FileExists(path)) {
    MessageDlg("Project file " + path + " not found", mtError, mbOK);
    return;
  }
  // The IDE's project is closed only after the new file is known to exist; when closing fails, the
  // new project is not opened.
  if (!toolServices_->CloseProject()) {
    MessageDlg("Previous project not closed", mtInformation, mbOK);
    return;
  }
  if (debug_) ShowMessage("Closed Existing Project");
  bool opened = toolServices_->OpenProject(path);
  if (debug_) ShowMessage((opened ? "Opened " : "Failed to open ") + path);
  // The window closes only when the project actually opened and CloseOnLoad is set.
  if (opened && options_.CloseOnLoad) close();
}

void TProjectManager::emInfoClick() {
  QTreeWidgetItem* node = tv_->currentItem();
  if (!IsProject(node)) return;
  TDprInfo dialog(this);
  dialog.LoadProject(ProjectPath(node), FromQString(node->text(0)));
  Dialogs().ShowModal(dialog);
}

void TProjectManager::emDefaultsClick() {
  TPromDefa dialog(this);
  dialog.SetOptions(options_);
  // Anything but OK leaves the options unchanged and writes nothing.
  if (Dialogs().ShowModal(dialog) != mrOk) return;
  TPromOptions chosen = dialog.Options();
  // The new profile is held back: every other option applies at once, while the profile becomes
  // current only if the loaded outline can be saved or dropped first.
  std::string profile = chosen.ProFile;
  chosen.ProFile = options_.ProFile;
  options_ = chosen;
  ApplyOptions();
  if (profile != options_.ProFile && SaveBeforeReplace()) {
    options_.ProFile = profile;
    // A profile file that does not exist only changes the window's file name; the tree keeps what
    // it showed.
    if (FileExists(profile)) {
      LoadFile(profile, options_.ExpOnLoad);
      SetModified(false);
    }
    SetFileName(profile);
  }
  UpdateMenus();
  // SaveOnExit is written at once, so turning it off holds even though the options will not be
  // written at close.
  WriteSaveOnExit(options_.SaveOnExit);
}

void TProjectManager::hmContentsClick() { ShowHelp(helpFile_); }

void TProjectManager::hmIndexClick() { ShowHelp(helpFile_, 1); }

void TProjectManager::hmAboutClick() {
  ShowAboutBox(this, modulePath_, "About Project Manager");
}

void TProjectManager::UpdateMenus() {
  QTreeWidgetItem* node = tv_->currentItem();
  // Info needs a project, Add Folder needs a folder, and both kinds of Add Project need a tree
  // that is not empty.
  bool project = IsProject(node);
  bool nodes = tv_->topLevelItemCount() > 0;
  actions_["emInfo"]->setEnabled(project);
  actions_["emAddFolder"]->setEnabled(node && !project);
  actions_["emAddProject"]->setEnabled(nodes);
  actions_["emAddCurrent"]->setEnabled(nodes);
  // The menu's edit is for projects; the tool bar's for any node without children.
  actions_["emEditProject"]->setEnabled(project);
  // The toolbar button is found through its action and enabled for any node without children,
  // unlike the menu entry above, which needs a project.
  if (QWidget* button = tb_->widgetForAction(actions_["emEditProject"]))
    button->setEnabled(node && node->childCount() == 0);
}

// ---------------------------------------------------------------- showing and closing

void TProjectManager::FirstShow() {
  // Without a screen, a 1024x768 area is assumed for placing the window.
  QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect(0, 0, 1024, 768);
  setGeometry(PlaceWindow(screen, size(), options_));
  ApplyOptions();
  setAcceptDrops(true);
  if (options_.ProFile.empty()) return;
  // With SaveTs on, the saved Expanded flag decides the expansion; otherwise ExpOnLoad does.
  bool expand = options_.SaveTs ? options_.Expanded : options_.ExpOnLoad;
  SetFileName(options_.ProFile);
  try {
    // A profile that fails to load leaves an empty tree with the profile's name, and the error is
    // reported without stopping the show.
    LoadFile(options_.ProFile, expand);
  } catch (...) {
    ClearTree();
    HandleException();
  }
  SetModified(false);
  UpdateMenus();
}

void TProjectManager::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Closing dropped stay-on-top; a later show takes it up again.
  if (options_.OnTop) PostCall(this, [this] { ApplyOnTop(options_.OnTop); });
  // shown_ makes the placement and the profile load run only on the first show.
  if (shown_) return;
  shown_ = true;
  FirstShow();
}

void TProjectManager::closeEvent(QCloseEvent* event) {
  bool mayClose = false;
  // An exception from CloseQuery leaves mayClose false, so the window stays open.
  RunGuarded([&] { mayClose = CloseQuery(); });
  if (!mayClose) {
    event->ignore();
    return;
  }
  CloseSteps();
  QMainWindow::closeEvent(event);
}

bool TProjectManager::eventFilter(QObject* watched, QEvent* event) {
  // Returning true swallows the toolbar's tool tip events, so tips are hidden whenever Hints is
  // off.
  if (watched == tb_ && event->type() == QEvent::ToolTip) return !options_.Hints;
  if (watched != tv_ || event->type() != QEvent::KeyPress)
    return QMainWindow::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  QTreeWidgetItem* node = tv_->currentItem();
  // Keys pressed with Ctrl or Alt, and any key when no node is current, go on to the tree's own
  // handling.
  if (!node || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) return false;
  bool handled = true;
  RunGuarded([&] {
    switch (key->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        // Return opens a project in the IDE and expands a folder.
        if (IsProject(node))
          OpenProjectNode(node);
        else
          node->setExpanded(true);
        break;
      case Qt::Key_Plus: node->setExpanded(true); break;
      case Qt::Key_Minus: node->setExpanded(false); break;
      case Qt::Key_Delete: emDeleteClick(); break;
      // Keys not listed here return false, so the tree still handles them itself.
      default: handled = false;
    }
  });
  return handled;
}

void TProjectManager::dragEnterEvent(QDragEnterEvent* event) {
  // Only drags that carry local files are accepted by the window.
  if (!LocalFiles(event->mimeData()).empty()) event->acceptProposedAction();
}

void TProjectManager::dropEvent(QDropEvent* event) {
  event->acceptProposedAction();
  // The window takes drops outside the tree as well and adds the project files among them.
  RunGuarded([&] { AddDroppedFiles(LocalFiles(event->mimeData())); });
}

}  // namespace vesper::projects
