/*
 * Builds the IDE main window: one tab per open source file, each a CodeEditor, a dock listing the
 * open project and its units, and a menu bar drawn from a shared MenuNode tree. The standard menus
 * are added to that tree once in the constructor. Any later change to the tree fires OnChanged,
 * which leads to one posted RebuildMenus, so the Qt menus are regenerated from the tree rather
 * than edited in place. File commands go through OpenFile, CloseFile and AskToSave, which find
 * pages by expanded, case-insensitive path. The project lives in project_, and closing it closes
 * every editor page first.
 */
#include "tools/vesper-ide/AppBuilder.h"

#include <QCloseEvent>
#include <QDockWidget>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QTreeWidget>

#include "ide/ToolIntf.h"
#include "platform/Files.h"
#include "platform/Format.h"
#include "platform/StrUtils.h"
#include "tools/vesper-ide/CodeEditor.h"
#include "tools/vesper-ide/ExpertLoader.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/HotKey.h"
#include "ui/QtText.h"

namespace vesper::ide_app {

namespace {

// Each filter entry is a description|pattern pair, with pairs also joined by '|' and ';' between
// the patterns of one entry; the project extensions listed here are the ones FileOpen sends to
// OpenProject.
const char* kSourceFilter =
    "Pascal units (*.pas)|*.pas|Projects (*.dpr;*.dpk;*.mak)|*.dpr;*.dpk;*.mak|"
    "C++ files (*.cpp;*.h)|*.cpp;*.h|All files (*.*)|*.*";
// Used only by FileOpenProject.
const char* kProjectFilter = "Projects (*.dpr;*.dpk;*.mak)|*.dpr;*.dpk;*.mak|All files (*.*)|*.*";

// Second keys of menu items whose own key the desktop may take: Ctrl+Alt+F11
// switches virtual terminals under X.
struct SecondKey {
  // Compared with MenuNode::Name of each node in ShortcutsOf.
  const char* item;
  // Parsed by ide::TextToShortCut, so it has to use that function's key syntax.
  const char* key;
};
// Only the Project Manager item gets a second key; its first key, Ctrl+Alt+F11, is set in
// BuildStandardMenus.
constexpr SecondKey kSecondKeys[] = {{"ViewPrjMgrItem", "Shift+Alt+F11"}};

// Collects a node's Qt key sequences: its own ShortCut when that converts to a non-empty sequence,
// then the key of every kSecondKeys entry naming this node. For ViewPrjMgrItem the list is
// Ctrl+Alt+F11 then Shift+Alt+F11; a node with no shortcut and no entry gets an empty list.
QList<QKeySequence> ShortcutsOf(const ide::MenuNode& node) {
  QList<QKeySequence> keys;
  if (QKeySequence first = KeySequenceOfShortCut(node.ShortCut); !first.isEmpty()) keys << first;
  for (const SecondKey& second : kSecondKeys)
    if (node.Name == second.item) keys << KeySequenceOfShortCut(ide::TextToShortCut(second.key));
  return keys;
}

}  // namespace

// The menu root is created in the initializer so BuildStandardMenus can add to it. The widgets are
// built before the menus and the project view because RefreshProjectView and UpdateStatus use
// projectTree_, projectDock_ and cursorLabel_.
AppBuilder::AppBuilder(QWidget* parent)
    : QMainWindow(parent), menuRoot_(std::make_shared<ide::MenuNode>()) {
  setObjectName("AppBuilder");
  setWindowTitle("Vesper IDE");
  resize(1100, 720);

  tabs_ = new QTabWidget(this);
  tabs_->setObjectName("EditorPages");
  tabs_->setTabsClosable(true);
  tabs_->setDocumentMode(true);
  setCentralWidget(tabs_);
  // A tab's close button goes through CloseFile by the editor's name, so the save prompt applies
  // and Cancel keeps the tab.
  connect(tabs_, &QTabWidget::tabCloseRequested, this, [this](int i) {
    if (auto* e = qobject_cast<CodeEditor*>(tabs_->widget(i))) CloseFile(e->FileName());
  });
  connect(tabs_, &QTabWidget::currentChanged, this, [this] { UpdateStatus(); });

  projectTree_ = new QTreeWidget(this);
  projectTree_->setObjectName("ProjectView");
  projectTree_->setHeaderLabels({"File", "Path"});
  projectTree_->header()->setStretchLastSection(true);
  // Every item that RefreshProjectView adds stores its full path in UserRole of column 0;
  // activating it opens that path, and an empty path does nothing.
  connect(projectTree_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
    std::string path = FileNameFromQString(item->data(0, Qt::UserRole).toString());
    if (!path.empty()) RunGuarded([&] { OpenFile(path); });
  });
  projectDock_ = new QDockWidget("Project Manager", this);
  projectDock_->setObjectName("ProjectManagerDock");
  projectDock_->setWidget(projectTree_);
  addDockWidget(Qt::LeftDockWidgetArea, projectDock_);

  cursorLabel_ = new QLabel(this);
  statusBar()->addPermanentWidget(cursorLabel_);

  // Set before the standard menus are added; the direct RebuildMenus call below shows the menus
  // without waiting for the event loop.
  menuRoot_->OnChanged = [this] { ScheduleMenuRebuild(); };
  BuildStandardMenus();
  RebuildMenus();
  RefreshProjectView();
}

// The tree is shared, since MenuRoot hands out copies of the pointer, and may outlive this window,
// so the callback into this window is cleared.
AppBuilder::~AppBuilder() { menuRoot_->OnChanged = nullptr; }

void AppBuilder::BuildStandardMenus() {
  using ide::AddMenuNode;
  using ide::TextToShortCut;
  // Turns a member command into a menu handler that ignores the menu item argument and runs the
  // command inside RunGuarded.
  auto cmd = [this](void (AppBuilder::*f)()) {
    return [this, f](ide::TIMenuItemIntf*) { RunGuarded([&] { (this->*f)(); }); };
  };
  auto file = AddMenuNode(menuRoot_, "&File", "FileMenu");
  AddMenuNode(file, "&Open...", "FileOpenItem", TextToShortCut("Ctrl+O"), cmd(&AppBuilder::FileOpen));
  AddMenuNode(file, "Open &Project...", "FileOpenProjectItem", TextToShortCut("Ctrl+F11"),
              cmd(&AppBuilder::FileOpenProject));
  AddMenuNode(file, "&Save", "FileSaveItem", TextToShortCut("Ctrl+S"), cmd(&AppBuilder::FileSave));
  AddMenuNode(file, "Save &As...", "FileSaveAsItem", 0, cmd(&AppBuilder::FileSaveAs));
  AddMenuNode(file, "&Close", "FileCloseItem", TextToShortCut("Ctrl+F4"), cmd(&AppBuilder::FileClose));
  AddMenuNode(file, "-", "FileSep1");
  AddMenuNode(file, "E&xit", "FileExitItem", 0, [this](ide::TIMenuItemIntf*) { close(); });

  auto edit = AddMenuNode(menuRoot_, "&Edit", "EditMenu");
  // Edit commands act on the active editor only, do nothing when no editor page is current, and
  // are not wrapped in RunGuarded.
  auto editCmd = [this](void (QPlainTextEdit::*f)()) {
    return [this, f](ide::TIMenuItemIntf*) {
      if (auto* e = ActiveEditor()) (e->*f)();
    };
  };
  AddMenuNode(edit, "&Undo", "EditUndoItem", TextToShortCut("Ctrl+Z"), editCmd(&QPlainTextEdit::undo));
  AddMenuNode(edit, "&Redo", "EditRedoItem", TextToShortCut("Shift+Ctrl+Z"), editCmd(&QPlainTextEdit::redo));
  AddMenuNode(edit, "-", "EditSep1");
  AddMenuNode(edit, "Cu&t", "EditCutItem", TextToShortCut("Ctrl+X"), editCmd(&QPlainTextEdit::cut));
  AddMenuNode(edit, "&Copy", "EditCopyItem", TextToShortCut("Ctrl+C"), editCmd(&QPlainTextEdit::copy));
  AddMenuNode(edit, "&Paste", "EditPasteItem", TextToShortCut("Ctrl+V"), editCmd(&QPlainTextEdit::paste));
  AddMenuNode(edit, "Select &All", "EditSelectAllItem", TextToShortCut("Ctrl+A"),
              editCmd(&QPlainTextEdit::selectAll));

  auto search = AddMenuNode(menuRoot_, "&Search", "SearchMenu");
  AddMenuNode(search, "&Find...", "SearchFindItem", TextToShortCut("Ctrl+F"), cmd(&AppBuilder::SearchFind));
  AddMenuNode(search, "Search &Again", "SearchAgainItem", TextToShortCut("F3"), cmd(&AppBuilder::SearchAgain));
  AddMenuNode(search, "&Go to Line Number...", "SearchGoToItem", TextToShortCut("Alt+G"),
              cmd(&AppBuilder::SearchGoToLine));

  auto view = AddMenuNode(menuRoot_, "&View", "ViewMenu");
  AddMenuNode(view, "&Project Manager", "ViewPrjMgrItem", TextToShortCut("Ctrl+Alt+F11"),
              [this](ide::TIMenuItemIntf*) { projectDock_->show(); projectDock_->raise(); });

  auto project = AddMenuNode(menuRoot_, "&Project", "ProjectMenu");
  AddMenuNode(project, "&Add to Project...", "ProjectAddItem", TextToShortCut("Shift+F11"),
              cmd(&AppBuilder::ProjectAdd));
  AddMenuNode(project, "&Close Project", "ProjectCloseItem", 0, [this](ide::TIMenuItemIntf*) { CloseProject(); });

  auto run = AddMenuNode(menuRoot_, "&Run", "RunMenu");
  // This item has no click handler. The Flags set below include mfVisible but not mfEnabled, so
  // FillMenu shows the item disabled.
  auto runItem = AddMenuNode(run, "&Run", "RunRunItem", TextToShortCut("F9"));
  runItem->Flags = ide::mfVisible;  // no compiler in the stand-in IDE

  auto component = AddMenuNode(menuRoot_, "&Component", "ComponentMenu");
  AddMenuNode(component, "Installed &Packages...", "ComponentPackagesItem", 0,
              cmd(&AppBuilder::ShowLoadedPackages));
  AddMenuNode(menuRoot_, "&Database", "DatabaseMenu");
  AddMenuNode(menuRoot_, "&Tools", "ToolsMenu");
  auto help = AddMenuNode(menuRoot_, "&Help", "HelpMenu");
  AddMenuNode(help, "&About...", "HelpAboutItem", 0, cmd(&AppBuilder::HelpAbout));
}

// Keeps at most one posted rebuild waiting. The flag blocks further posts until RebuildMenus
// clears it. For example, an expert adding five items causes five OnChanged calls but only one
// rebuild.
void AppBuilder::ScheduleMenuRebuild() {
  if (menuRebuildPending_) return;
  menuRebuildPending_ = true;
  PostCall(this, [this] { RebuildMenus(); });
}

// Clears the flag first, so a change made during or after this rebuild schedules a new one. It
// then discards every menu and action and regenerates them from the tree, which is why actions
// hold nodes only weakly. For top menus, visibility is set on the menu's action and enabling on
// the menu itself.
void AppBuilder::RebuildMenus() {
  menuRebuildPending_ = false;
  QMenuBar* bar = menuBar();
  bar->clear();
  for (auto& top : menuRoot_->Children) {
    QMenu* menu = bar->addMenu(ToQString(top->Caption));
    menu->setObjectName(ToQString(top->Name));
    menu->menuAction()->setObjectName(ToQString(top->Name) + "Action");
    menu->menuAction()->setVisible(top->Flags & ide::mfVisible);
    menu->setEnabled(top->Flags & ide::mfEnabled);
    FillMenu(menu, top);
  }
}

// Walks the tree recursively. A node with children becomes a submenu, a node captioned "-" becomes
// a separator, and any other node becomes an action with shortcuts and a click handler. Object
// name, flags and hint are then applied to whichever action resulted, so a submenu node's flags
// govern its menuAction.
void AppBuilder::FillMenu(QWidget* menuWidget, const std::shared_ptr<ide::MenuNode>& node) {
  auto* menu = static_cast<QMenu*>(menuWidget);
  for (auto& child : node->Children) {
    QAction* action;
    if (!child->Children.empty()) {
      QMenu* sub = menu->addMenu(ToQString(child->Caption));
      sub->setObjectName(ToQString(child->Name));
      FillMenu(sub, child);
      action = sub->menuAction();
    } else if (child->Caption == "-") {
      action = menu->addSeparator();
    } else {
      action = menu->addAction(ToQString(child->Caption));
      action->setShortcuts(ShortcutsOf(*child));
      // Captured weakly: if the node leaves the tree before the click, lock fails and the click
      // does nothing.
      std::weak_ptr<ide::MenuNode> weak = child;
      connect(action, &QAction::triggered, this, [weak] {
        auto n = weak.lock();
        if (!n || !n->OnClick) return;
        ide::InterfaceRef<ide::TIMenuItemIntf> item(ide::NewMenuItemObject(n, false));
        auto click = n->OnClick;  // the handler may rebuild the tree
        RunGuarded([&] { click(item.get()); });
      });
    }
    action->setObjectName(ToQString(child->Name));
    action->setEnabled(child->Flags & ide::mfEnabled);
    action->setVisible(child->Flags & ide::mfVisible);
    if (!child->Hint.empty()) action->setStatusTip(ToQString(child->Hint));
  }
}

// Scans the tabs linearly, comparing each editor's stored name with the expanded argument and
// ignoring case, so "Main.pas" and "MAIN.PAS" in the same folder find the same page; returns -1
// when no page matches.
int AppBuilder::IndexOf(const std::string& fileName) const {
  std::string full = ExpandFileName(fileName);
  for (int i = 0; i < tabs_->count(); ++i)
    if (auto* e = qobject_cast<CodeEditor*>(tabs_->widget(i)); e && SameText(e->FileName(), full)) return i;
  return -1;
}

CodeEditor* AppBuilder::EditorOf(const std::string& fileName) const {
  int i = IndexOf(fileName);
  return i < 0 ? nullptr : qobject_cast<CodeEditor*>(tabs_->widget(i));
}

CodeEditor* AppBuilder::ActiveEditor() const { return qobject_cast<CodeEditor*>(tabs_->currentWidget()); }

std::string AppBuilder::CurrentFile() const {
  auto* e = ActiveEditor();
  return e ? e->FileName() : std::string();
}

bool AppBuilder::IsFileOpen(const std::string& fileName) const { return IndexOf(fileName) >= 0; }

// Reuses an existing page for the same file, or else loads the file into a new editor; either way
// that page becomes current. If loading throws, the half-built editor is deleted and the error
// rethrown, so no empty tab is left. Returns true whenever it does not throw.
bool AppBuilder::OpenFile(const std::string& fileName) {
  std::string full = ExpandFileName(fileName);
  int i = IndexOf(full);
  if (i < 0) {
    auto* editor = new CodeEditor(tabs_);
    try {
      editor->LoadFile(full);
    } catch (...) {
      delete editor;
      throw;
    }
    editor->setObjectName("Editor");
    connect(editor, &QPlainTextEdit::cursorPositionChanged, this, [this] { UpdateStatus(); });
    // Looks the tab up by editor each time, since indexes shift as other tabs close. The text
    // comes from the editor's current name, so it follows a Save As, and " *" is appended while
    // the document is modified.
    connect(editor->document(), &QTextDocument::modificationChanged, this, [this, editor](bool modified) {
      int k = tabs_->indexOf(editor);
      if (k >= 0) tabs_->setTabText(k, FileNameToQString(ExtractFileName(editor->FileName())) + (modified ? " *" : ""));
    });
    i = tabs_->addTab(editor, FileNameToQString(ExtractFileName(full)));
    tabs_->setTabToolTip(i, FileNameToQString(full));
  }
  tabs_->setCurrentIndex(i);
  UpdateStatus();
  return true;
}

// Returns false only when the user cancels. Yes saves under the current name, No discards the
// changes, and an unmodified editor passes without a prompt.
bool AppBuilder::AskToSave(CodeEditor* editor) {
  if (!editor->document()->isModified()) return true;
  TModalResult r = MessageDlg("Save changes to " + editor->FileName() + "?", mtConfirmation, mbYesNoCancel);
  if (r == mrCancel) return false;
  if (r == mrYes) editor->SaveFile(editor->FileName());
  return true;
}

// removeTab only detaches the page; the widget itself is freed later through deleteLater.
bool AppBuilder::CloseFile(const std::string& fileName) {
  int i = IndexOf(fileName);
  if (i < 0) return false;
  auto* editor = qobject_cast<CodeEditor*>(tabs_->widget(i));
  if (!AskToSave(editor)) return false;
  tabs_->removeTab(i);
  editor->deleteLater();
  UpdateStatus();
  return true;
}

// Saves under the editor's stored name rather than the argument; returns false when the file has
// no page.
bool AppBuilder::SaveFile(const std::string& fileName) {
  auto* e = EditorOf(fileName);
  if (!e) return false;
  e->SaveFile(e->FileName());
  return true;
}

// Reads the project file before closing the current project, so a read that throws leaves the old
// project and its pages untouched. Returns false when the user cancels a save prompt during the
// close; on success it opens the project source in an editor.
bool AppBuilder::OpenProject(const std::string& fileName) {
  ProjectFile p = ReadProjectFile(fileName);
  if (!CloseProject()) return false;
  project_ = std::move(p);
  OpenFile(project_.FileName);
  RefreshProjectView();
  return true;
}

// With no project it returns true and leaves the pages open. Otherwise it closes pages from the
// last one, so removals do not shift pages still to be visited. It stops at the first cancelled
// prompt, keeping the project and the lower-index pages open.
bool AppBuilder::CloseProject() {
  if (!HasProject()) return true;
  for (int i = tabs_->count() - 1; i >= 0; --i)
    if (auto* e = qobject_cast<CodeEditor*>(tabs_->widget(i)); e && !CloseFile(e->FileName())) return false;
  project_ = ProjectFile{};
  RefreshProjectView();
  UpdateStatus();
  return true;
}

// Returns false only when no project is open. A unit already listed (expanded path, compared
// case-insensitively) counts as success with no change.
bool AppBuilder::AddToProject(const std::string& fileName) {
  if (!HasProject()) return false;
  std::string full = ExpandFileName(fileName);
  for (auto& u : project_.Units)
    if (SameText(u, full)) return true;
  // An open project source takes the unit in its editor, saved with the
  // user's other changes; a closed one is written at once.
  if (auto* e = EditorOf(project_.FileName))
    e->SetText(AddUnitToProjectText(e->Text(), project_.FileName, full));
  else
    AddUnitToProjectSource(project_.FileName, full);
  // The list is updated only after the project source has taken the unit.
  project_.Units.push_back(full);
  RefreshProjectView();
  return true;
}

// Rebuilds the tree from project_: one root for the project source and one child per unit. Each
// item carries its full path in UserRole for the activation handler set in the constructor.
void AppBuilder::RefreshProjectView() {
  projectTree_->clear();
  if (!HasProject()) {
    projectDock_->setWindowTitle("Project Manager");
    return;
  }
  projectDock_->setWindowTitle("Project Manager - " + FileNameToQString(ExtractFileName(project_.FileName)));
  auto* root = new QTreeWidgetItem(projectTree_, {FileNameToQString(ExtractFileName(project_.FileName)),
                                                  FileNameToQString(project_.FileName)});
  root->setData(0, Qt::UserRole, FileNameToQString(project_.FileName));
  for (auto& u : project_.Units) {
    auto* item = new QTreeWidgetItem(root, {FileNameToQString(ExtractFileName(u)), FileNameToQString(u)});
    item->setData(0, Qt::UserRole, FileNameToQString(u));
  }
  root->setExpanded(true);
  projectTree_->resizeColumnToContents(0);
}

// The label shows the 1-based line and column, e.g. "12: 5", and is blank with no editor. The
// title becomes "Vesper IDE - Name.dpr" while a project is open.
void AppBuilder::UpdateStatus() {
  auto* e = ActiveEditor();
  cursorLabel_->setText(e ? QString("%1: %2").arg(e->CursorLine()).arg(e->CursorColumn()) : QString());
  std::string title = "Vesper IDE";
  if (HasProject()) title += " - " + ExtractFileName(project_.FileName);
  setWindowTitle(FileNameToQString(title));
}

// Prompts for each modified page in tab order. The first Cancel keeps the window open, even if
// earlier pages were already saved.
void AppBuilder::closeEvent(QCloseEvent* event) {
  for (int i = 0; i < tabs_->count(); ++i)
    if (auto* e = qobject_cast<CodeEditor*>(tabs_->widget(i)); e && !AskToSave(e)) {
      event->ignore();
      return;
    }
  event->accept();
}

// Each selected file with a project extension goes to OpenProject, and any other file to OpenFile.
// Selection order matters: when a project is already open, OpenProject first closes every page.
void AppBuilder::FileOpen() {
  TFileDialogRequest r;
  r.filter = kSourceFilter;
  r.multiSelect = true;
  r.stateKey = "IDE.Open";
  r.owner = this;
  if (!Dialogs().OpenDialog(r)) return;
  for (auto& f : r.files) {
    std::string ext = ExtractFileExt(f);
    if (SameText(ext, ".dpr") || SameText(ext, ".dpk") || SameText(ext, ".mak")) OpenProject(f);
    else OpenFile(f);
  }
}

void AppBuilder::FileOpenProject() {
  TFileDialogRequest r;
  r.filter = kProjectFilter;
  r.stateKey = "IDE.OpenProject";
  r.owner = this;
  if (Dialogs().OpenDialog(r)) OpenProject(r.fileName);
}

void AppBuilder::FileSave() {
  if (auto* e = ActiveEditor()) e->SaveFile(e->FileName());
}

// After SaveFile the editor keeps the new name. Tab text and tooltip are set here because
// modificationChanged fires only when the modified state changes, which does not happen when an
// unmodified page is saved.
void AppBuilder::FileSaveAs() {
  auto* e = ActiveEditor();
  if (!e) return;
  TFileDialogRequest r;
  r.filter = kSourceFilter;
  r.fileName = e->FileName();
  r.stateKey = "IDE.Save";
  r.owner = this;
  if (!Dialogs().SaveDialog(r)) return;
  e->SaveFile(r.fileName);
  tabs_->setTabText(tabs_->currentIndex(), FileNameToQString(ExtractFileName(r.fileName)));
  tabs_->setTabToolTip(tabs_->currentIndex(), FileNameToQString(r.fileName));
}

void AppBuilder::FileClose() {
  if (auto* e = ActiveEditor()) CloseFile(e->FileName());
}

// Seeds the dialog with the selection when it lies on one line (selectedText marks line breaks
// with ParagraphSeparator), and otherwise with the last find text. Only the direction, case and
// whole-word bits carry over. Each Find stores the whole event in lastFind_ and searches, so
// SearchAgain repeats it.
void AppBuilder::SearchFind() {
  auto* e = ActiveEditor();
  if (!e) return;
  TFindRequest request;
  const QString selected = e->textCursor().selectedText();
  request.findText = selected.isEmpty() || selected.contains(QChar::ParagraphSeparator) ? lastFind_.findText
                                                                                         : FromQString(selected);
  request.options = lastFind_.options & (frDown | frMatchCase | frWholeWord);
  request.owner = this;
  request.onFind = [this](const TFindEvent& event) {
    lastFind_ = event;
    RunGuarded([this] { FindNext(); });
  };
  Dialogs().ShowFind(std::move(request));
}

// Opens the dialog when there is nothing to repeat yet.
void AppBuilder::SearchAgain() {
  if (lastFind_.findText.empty())
    SearchFind();
  else
    FindNext();
}

bool AppBuilder::FindNext() {
  auto* e = ActiveEditor();
  if (!e || lastFind_.findText.empty()) return false;
  QTextDocument::FindFlags flags;
  if (lastFind_.Backward()) flags |= QTextDocument::FindBackward;
  if (lastFind_.MatchCase()) flags |= QTextDocument::FindCaseSensitively;
  if (lastFind_.WholeWord()) flags |= QTextDocument::FindWholeWords;
  // Read before find, because a match moves the cursor.
  const int line = e->CursorLine();
  if (e->find(ToQString(lastFind_.findText), flags)) return true;
  ShowMessage(Format("Search string '%s' not found between line %d and the %s of %s",
                     {lastFind_.findText, line, lastFind_.Backward() ? "start" : "end",
                      ExtractFileName(e->FileName())}));
  return false;
}

// The number goes to SetCursorPosition, which puts lines below 1 on the first line and lines past
// the end on the last.
void AppBuilder::SearchGoToLine() {
  auto* e = ActiveEditor();
  if (!e) return;
  std::string text;
  if (!Dialogs().InputQuery("Go to Line Number", "Enter new line number:", text, this)) return;
  int line = StrToInt(text);
  e->SetCursorPosition(line, 1);
  e->centerCursor();
}

// Reports a missing project to the user; AddToProject on its own would only return false.
void AppBuilder::ProjectAdd() {
  if (!HasProject()) {
    ShowMessage("No project is open");
    return;
  }
  TFileDialogRequest r;
  r.filter = kSourceFilter;
  r.stateKey = "IDE.AddToProject";
  r.owner = this;
  if (Dialogs().OpenDialog(r)) AddToProject(r.fileName);
}

void AppBuilder::ShowLoadedPackages() { ShowMessage(LoadedModulesReport()); }

void AppBuilder::HelpAbout() {
  ShowMessage("Vesper IDE\n\nA small source editor that hosts the Vesper wizards.\nBase registry key: " +
              ide::ToolServices()->GetBaseRegistryKey());
}

}  // namespace vesper::ide_app
