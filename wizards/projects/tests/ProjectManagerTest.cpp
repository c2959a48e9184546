/*
 * Drives the project manager window, TProjectManager, through its actions, tree key events, drops
 * and dialogs. TScriptedDialogs queues each expected message, open, save or modal dialog with the
 * answer it gives, and Verify checks the queue. Each test gets reset options and a temporary
 * folder named after it. Window builds a window, optionally on an in-memory IDE, and opens an
 * outline that starts unmodified. The tests cover opening and saving, the save-before-discard
 * questions, edits, deletes, moves, desktop drops, the add commands, opening projects in the IDE,
 * the information dialog, default profiles and window placement.
 */
#include <QCheckBox>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>

#include "ProjectsTestSupport.h"
#include "tests/support/Drops.h"
#include "ide/MemoryToolServices.h"
#include "platform/Files.h"
#include "shared/aux/VesMrulist.h"
#include "ui/QtText.h"
#include "ui/ScriptedDialogs.h"
#include "wizards/projects/PromInfo.h"
#include "wizards/projects/PromScrn.h"

namespace vesper::projects {
namespace {

using test::Action;

// The question that New, Open, opening a recent file and closing ask before dropping unsaved
// changes.
const char* const kQuestion = "File has been modified, save ?";

// Two groups; the first holds a folder with two projects, the second one
// project and an empty folder.
const std::string kSample =
    "Delphi Projects\r\n"
    "\tTools\r\n"
    "\t\tEditor\x01/src/Editor.dpr\r\n"
    "\t\tViewer\x01/src/Viewer.dpk\r\n"
    "Games\r\n"
    "\tChess\x01/games/Chess.dpr\r\n"
    "\tEmpty\r\n";

class ProjectManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApplication();
    test::ResetProjectOptions();
    // Naming the folder after the running test keeps one test's files from meeting another's.
    dir_ = test::MakeTempSubdir(::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  std::string WriteOtl(const std::string& name, const std::string& text = kSample) {
    test::WriteFile(dir_ + "/" + name, text);
    return dir_ + "/" + name;
  }
  // A window with `file` opened (no question: it starts unmodified).
  std::unique_ptr<TProjectManager> Window(const std::string& file = "", ide::TIToolServices* ide = nullptr,
                                          bool cppBuilder = false) {
    auto w = std::make_unique<TProjectManager>(ide, "", cppBuilder);
    if (!file.empty()) EXPECT_TRUE(w->OpenOutline(file, true));
    return w;
  }
  static QTreeWidget* Tree(TProjectManager& w) { return w.findChild<QTreeWidget*>("Projects"); }
  static std::vector<std::string> Captions(TProjectManager& w) {
    std::vector<std::string> captions;
    // One '>' per depth level comes before each caption, so the flat list shows the tree: Editor
    // at depth 2 becomes ">>Editor".
    for (const TOutlineNode& n : w.Outline()) captions.push_back(std::string(size_t(n.Depth), '>') + n.Caption);
    return captions;
  }

  std::string dir_;
};

TEST_F(ProjectManagerTest, OpensShowsAndSavesAnOutlineByteForByte) {
  std::string file = WriteOtl("sample.otl");
  auto w = Window(file);
  // "[*]" is Qt's placeholder for the modified marker, shown only while the window is modified.
  EXPECT_EQ(w->windowTitle().toStdString(), "Project Manager - " + file + "[*]");
  EXPECT_EQ(w->FileName(), file);
  EXPECT_FALSE(w->Modified());
  // Node takes child indexes from the top level down, so {0, 0, 1} is Viewer: the second child of
  // Tools, in the first group.
  EXPECT_EQ(w->CurrentNode(), w->Node({0}));
  EXPECT_TRUE(w->Node({1})->isExpanded());  // "ExpOnLoad"
  EXPECT_EQ(TProjectManager::ProjectPath(w->Node({0, 0, 1})), "/src/Viewer.dpk");
  // Opening puts the file first in the recent-files list.
  EXPECT_EQ(w->findChild<TVesMRUFileList*>("Mru")->Items().at(0), file);
  EXPECT_EQ(w->findChild<QToolBar*>("ToolBar")->height(), 28);
  EXPECT_EQ(Action(*w, "emAddCurrent")->toolTip(), "Add current project");
  ASSERT_TRUE(w->SaveFile(dir_ + "/copy.otl"));
  EXPECT_EQ(test::ReadFile(dir_ + "/copy.otl"), kSample);

  // Menu state follows the selection.
  struct {
    std::initializer_list<int> node;
    bool info, addFolder, toolEdit;
  } cases[] = {{{0}, false, true, false}, {{0, 0, 0}, true, false, true}, {{1, 1}, false, true, true}};
  for (auto& c : cases) {
    w->SelectNode(w->Node(c.node));
    EXPECT_EQ(Action(*w, "emInfo")->isEnabled(), c.info);
    EXPECT_EQ(Action(*w, "emEditProject")->isEnabled(), c.info);
    EXPECT_EQ(Action(*w, "emAddFolder")->isEnabled(), c.addFolder);
    EXPECT_EQ(w->findChild<QWidget*>("tb_emEditProject")->isEnabled(), c.toolEdit);
  }
  // Opening the current file again does nothing; a missing file gives an
  // empty tree under that name.
  EXPECT_FALSE(w->OpenOutline(" " + dir_ + "/copy.otl ", false));
  EXPECT_TRUE(w->OpenOutline(dir_ + "/none.otl", false));
  EXPECT_TRUE(w->Outline().empty());
  EXPECT_EQ(w->FileName(), dir_ + "/none.otl");
  EXPECT_FALSE(Action(*w, "emAddProject")->isEnabled());
}

TEST_F(ProjectManagerTest, UnsavedWorkQuestionsStopOnCancelAndOnAFailedSave) {
  std::string file = WriteOtl("sample.otl");
  std::string other = WriteOtl("other.otl", "Other\r\n");
  auto w = Window(file);
  // AddFolder(true, false) adds a top-level folder, saved as "NewFolder", and marks the outline
  // modified.
  w->AddFolder(true, false);
  TOutline changed = w->Outline();
  TScriptedDialogs dialogs;
  // New and closing ask; Cancel keeps everything.
  dialogs.ExpectMessage(mrCancel).Text(kQuestion).Buttons(mbYesNoCancel);
  Action(*w, "fmNew")->trigger();
  dialogs.ExpectMessage(mrCancel).Text(kQuestion);
  EXPECT_FALSE(w->close());
  dialogs.Verify();
  EXPECT_EQ(w->Outline(), changed);

  // A save that fails (a folder is where the file was) stops New, Open,
  // the close and a new default profile.
  DeleteFile(file);
  // A folder where the file was makes every save fail, so each command below shows an error and
  // goes no further.
  CreateDir(file);
  dialogs.ExpectMessage(mrYes).Text(kQuestion);
  dialogs.ExpectMessage(mrOk).Type(mtError);
  Action(*w, "fmNew")->trigger();
  // Open asks no question for a named outline. The file is picked first, then the save fails and
  // the open stops.
  dialogs.ExpectOpen({other});
  dialogs.ExpectMessage(mrOk).Type(mtError);
  Action(*w, "fmOpen")->trigger();
  dialogs.ExpectMessage(mrYes).Text(kQuestion);
  dialogs.ExpectMessage(mrOk).Type(mtError);
  EXPECT_FALSE(w->close());
  // The Defaults dialog names a new profile. Switching profiles saves first, so the failed save
  // leaves ProFile empty.
  dialogs.ExpectModal([&](QWidget& d) {
    d.findChild<QLineEdit*>("edProFile")->setText(QString::fromStdString(other));
    return mrOk;
  });
  dialogs.ExpectMessage(mrOk).Type(mtError);
  Action(*w, "emDefaults")->trigger();
  dialogs.Verify();
  EXPECT_EQ(w->FileName(), file);
  EXPECT_EQ(w->Outline(), changed);
  EXPECT_EQ(w->Options().ProFile, "");
  RemoveDir(file);

  // Open saves a named outline to its file without asking.
  dialogs.ExpectOpen({other});
  Action(*w, "fmOpen")->trigger();
  dialogs.Verify();
  EXPECT_EQ(LoadOutlineFile(file), changed);
  EXPECT_EQ(Captions(*w), (std::vector<std::string>{"Other"}));

  // An unnamed outline asks; cancelling the Save As stops, a name saves.
  dialogs.ExpectMessage(mrNo).Text(kQuestion);
  // No drops the folder just added, so New empties the tree.
  w->AddFolder(true, false);
  Action(*w, "fmNew")->trigger();
  EXPECT_TRUE(w->Outline().empty());
  w->AddFolder(true, false);
  dialogs.ExpectMessage(mrYes).Text(kQuestion);
  // A cancelled Save As stops the open of the recent file, and the outline stays unnamed.
  dialogs.ExpectSave(std::nullopt);
  w->OpenRecent(file);
  EXPECT_EQ(w->FileName(), "");
  dialogs.ExpectMessage(mrYes).Text(kQuestion);
  dialogs.ExpectSave(dir_ + "/fresh.otl").Text(kOutlineFilter);
  // Naming an unnamed outline offers it as the default profile. No leaves ProFile empty, and the
  // recent file is then opened.
  dialogs.ExpectMessage(mrNo).Text("Set " + dir_ + "/fresh.otl as Default Profile ?").Buttons(mbYesNoCancel);
  w->OpenRecent(file);
  dialogs.Verify();
  EXPECT_EQ(test::ReadFile(dir_ + "/fresh.otl"), "NewFolder\r\n");
  EXPECT_EQ(w->FileName(), file);
  EXPECT_EQ(w->Options().ProFile, "");
}

TEST_F(ProjectManagerTest, EveryChangeSetsModifiedAndDeletesAskFirst) {
  std::string file = WriteOtl("sample.otl");
  auto w = Window(file);
  TScriptedDialogs dialogs;
  auto reload = [&] {
    w = Window(file);
    EXPECT_FALSE(w->Modified());
  };
  // Rename, with the warning for a sibling of the same name (the name stays).
  dialogs.ExpectMessage(mrOk).Text("Item Viewer already exists").Type(mtWarning).Buttons(mbOK);
  // The rename goes through although a sibling has that name; the warning only informs.
  w->RenameNode(w->Node({0, 0, 0}), "Viewer");
  EXPECT_TRUE(w->Modified());
  EXPECT_EQ(w->Node({0, 0, 0})->text(0), "Viewer");
  reload();
  // A caption edited in the tree; control bytes become blanks.
  w->Node({1})->setText(0, "Fun\tGames");
  EXPECT_TRUE(w->Modified());
  // Games is the fifth node in the flat list (Delphi Projects, Tools, Editor, Viewer, Games),
  // hence index 4.
  EXPECT_EQ(w->Outline()[4].Caption, "Fun Games");
  reload();
  EXPECT_TRUE(w->MoveNode(w->Node({1, 0}), w->Node({0})));
  EXPECT_TRUE(w->Modified());
  reload();

  // Delete: the question fits the node; No keeps it; the key sets modified too.
  struct {
    std::initializer_list<int> node;
    std::string question;
  } cases[] = {{{0, 0, 1}, "Delete project /src/Viewer.dpk from PROJMATE"},
               {{0}, "Folder : Delphi Projects contains items, Delete ?"},
               {{1, 1}, "Delete Folder : Empty ?"}};
  // The question names the node: a project by its path, a group with children as containing items,
  // and an empty folder plainly. Answering No each time leaves the outline equal to the file.
  for (auto& c : cases) {
    w->SelectNode(w->Node(c.node));
    dialogs.ExpectMessage(mrNo).Text(c.question).Buttons(mbYesNo).Type(mtConfirmation);
    Action(*w, "emDelete")->trigger();
  }
  dialogs.Verify();
  EXPECT_FALSE(w->Modified());
  EXPECT_EQ(w->Outline(), LoadOutlineFile(file));
  w->SelectNode(w->Node({0}));
  dialogs.ExpectMessage(mrYes);
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  // The Delete key runs the same delete as the action. Yes removes the first group with its whole
  // subtree.
  QApplication::sendEvent(Tree(*w), &del);
  dialogs.Verify();
  EXPECT_TRUE(w->Modified());
  EXPECT_EQ(Captions(*w), (std::vector<std::string>{"Games", ">Chess", ">Empty"}));
}

TEST_F(ProjectManagerTest, DragAndDropInsideTheTree) {
  std::string file = WriteOtl("sample.otl");
  auto w = Window(file);
  // On a project: before it. On a folder with children: last child. On an
  // empty folder: its child.
  EXPECT_TRUE(w->MoveNode(w->Node({1, 0}), w->Node({0, 0, 1})));
  EXPECT_EQ(Captions(*w), (std::vector<std::string>{"Delphi Projects", ">Tools", ">>Editor", ">>Chess", ">>Viewer",
                                                     "Games", ">Empty"}));
  // Editor dropped on its own group, which has children, becomes the last child, after Tools.
  // Tools dropped on the empty folder Empty then becomes its only child.
  EXPECT_TRUE(w->MoveNode(w->Node({0, 0, 0}), w->Node({0})));
  EXPECT_TRUE(w->MoveNode(w->Node({0, 0}), w->Node({1, 0})));
  EXPECT_EQ(Captions(*w), (std::vector<std::string>{"Delphi Projects", ">Editor", "Games", ">Empty", ">>Tools",
                                                     ">>>Chess", ">>>Viewer"}));
  // The moved node becomes current, and its new parent is expanded.
  EXPECT_EQ(w->CurrentNode(), w->Node({1, 0, 0}));
  EXPECT_TRUE(w->Node({1, 0})->isExpanded());
  // Never into itself or its own subtree, never onto nothing.
  TOutline before = w->Outline();
  // {1, 0, 0, 1} is Viewer under Tools under Empty, inside Games, so Games may not move there.
  EXPECT_FALSE(w->MoveNode(w->Node({1}), w->Node({1, 0, 0, 1})));
  EXPECT_FALSE(w->MoveNode(w->Node({1}), w->Node({1})));
  EXPECT_FALSE(w->MoveNode(w->Node({1}), nullptr));
  EXPECT_EQ(w->Outline(), before);
  // A top-level node dropped on a top-level project goes before it.
  ASSERT_TRUE(w->SaveFile(file));
  ASSERT_TRUE(w->OpenOutline(WriteOtl("top.otl", "Solo\x01/s.dpr\r\nF\r\n"), false));
  // Both nodes are top level, and Solo is a project, so F goes before it.
  EXPECT_TRUE(w->MoveNode(w->Node({1}), w->Node({0})));
  EXPECT_EQ(Captions(*w), (std::vector<std::string>{"F", "Solo"}));
}

// The window with `files` dropped on it from the desktop.
class TDropTarget : public TProjectManager {
 public:
  // The subclass only adds Drop, which hands the files to test::DropUrls as file URLs, the way a
  // desktop drop arrives.
  explicit TDropTarget(bool cppBuilder) : TProjectManager(nullptr, "", cppBuilder) {}
  void Drop(const std::vector<std::string>& files) {
    QList<QUrl> urls;
    for (const std::string& f : files) urls.push_back(test::FileUrl(f));
    test::DropUrls(*this, urls);
  }
};

TEST_F(ProjectManagerTest, ProjectFilesDroppedFromTheDesktopByExtension) {
  TDropTarget delphi(false);
  delphi.show();
  // In Pascal mode only .dpr and .dpk, in any case, are taken; .txt, .bak and .mak are skipped. An
  // empty tree first gets a group and a New Folder. Each caption is the file name up to its first
  // dot, so Two.Pkg.DPK becomes Two.
  delphi.Drop({dir_ + "/One.dpr", dir_ + "/notes.txt", dir_ + "/Two.Pkg.DPK", dir_ + "/old.dpr.bak", dir_ + "/Cb.mak"});
  EXPECT_EQ(Captions(delphi), (std::vector<std::string>{"Delphi Projects", ">New Folder", ">>One", ">>Two"}));
  EXPECT_EQ(TProjectManager::ProjectPath(delphi.Node({0, 0, 1})), dir_ + "/Two.Pkg.DPK");
  EXPECT_TRUE(delphi.Modified());
  // Two files: no caption editor; one file: its caption is being edited.
  EXPECT_EQ(Tree(delphi)->findChild<QLineEdit*>(), nullptr);
  delphi.Drop({dir_ + "/Three.dpr"});
  // A single dropped file becomes current, and its caption editor opens.
  EXPECT_EQ(delphi.CurrentNode(), delphi.Node({0, 0, 2}));
  EXPECT_NE(Tree(delphi)->findChild<QLineEdit*>(), nullptr);

  TDropTarget cpp(true);
  cpp.Drop({dir_ + "/One.dpr", dir_ + "/Cb.mak"});
  // In C++ mode only the .mak is taken, and the group and tool tip are named for that mode.
  EXPECT_EQ(Captions(cpp), (std::vector<std::string>{"C++Builder Projects", ">New Folder", ">>Cb"}));
  EXPECT_EQ(Action(cpp, "emAddCurrent")->toolTip(), "Add current C++Builder Project");

  // A path that would break the outline's lines is refused.
  TScriptedDialogs dialogs;
  dialogs.ExpectMessage(mrOk).Type(mtError);
  // The path with a line feed is refused with an error, and the next file is still added.
  cpp.Drop({dir_ + "/Bad\nName.mak", dir_ + "/Good.mak"});
  dialogs.Verify();
  EXPECT_EQ(Captions(cpp).back(), ">>Good");
  EXPECT_NO_THROW(WriteOutline(cpp.Outline()));
}

TEST_F(ProjectManagerTest, AddCommandsBuildTheTree) {
  ide::TMemoryToolServices ide;
  auto w = Window("", &ide);
  TScriptedDialogs dialogs;
  w->AddFolder(true, false);  // "Add Project Group Folder"
  // The Text check is on the filter that the open dialog offers for .dpr and .dpk.
  dialogs.ExpectOpen({dir_ + "/Main.App.dpr"}).Text("Delphi Projects (*.dpr)|*.DPR|Package projects (*.dpk) | *.DPK");
  Action(*w, "emAddProject")->trigger();
  ide.ProjectName = dir_ + "/Current.dpr";
  w->SelectNode(w->Node({0}));
  // Add Folder nests under the selected group, and the new folder becomes current, so Add Current,
  // which takes the IDE's ProjectName, goes under it.
  Action(*w, "emAddFolder")->trigger();
  Action(*w, "emAddCurrent")->trigger();
  EXPECT_EQ(Captions(*w), (std::vector<std::string>{"NewFolder", ">Main", ">NewFolder", ">>Current"}));
  // Edit Project replaces the path and keeps the caption; it starts at the old one.
  w->SelectNode(w->Node({0, 0}));
  dialogs.ExpectOpen({dir_ + "/Other.dpk"});
  Action(*w, "emEditProject")->trigger();
  dialogs.Verify();
  // The open dialog starts at the project's old path.
  EXPECT_EQ(dialogs.Prompts().back().value, dir_ + "/Main.App.dpr");
  EXPECT_EQ(w->Outline()[1], (TOutlineNode{1, "Main", true, dir_ + "/Other.dpk"}));
  EXPECT_TRUE(w->Modified());
}

class TRefusingIDE : public ide::TMemoryToolServices {
 public:
  // An IDE whose CloseProject records the call and fails, so no project may be opened after it.
  bool CloseProject() override {
    Calls.push_back("CloseProject");
    return false;
  }
};

TEST_F(ProjectManagerTest, OpensProjectsInTheIDEOnlyWhenTheyExist) {
  std::string project = dir_ + "/Editor.dpr";
  test::WriteFile(project, "program Editor;\r\nend.\r\n");
  std::string file = WriteOtl("ide.otl", "Group\r\n\tEditor\x01" + project + "\r\n\tGone\x01" + dir_ + "/Gone.dpr\r\n");
  ide::TMemoryToolServices ide;
  auto w = Window(file, &ide);
  w->SelectNode(w->Node({0, 0}));
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  // Return on a project closes the IDE's project first and then opens the selected one.
  QApplication::sendEvent(Tree(*w), &enter);
  EXPECT_EQ(ide.Calls, (std::vector<std::string>{"CloseProject", "OpenProject(" + project + ")"}));
  EXPECT_EQ(ide.ProjectName, project);

  // A missing project leaves the IDE's project open.
  TScriptedDialogs dialogs;
  ide.Calls.clear();
  dialogs.ExpectMessage(mrOk).Text("Project file " + dir_ + "/Gone.dpr not found").Type(mtError);
  w->OpenProjectNode(w->Node({0, 1}));
  dialogs.Verify();
  // The path is checked on disk before the IDE is called, so a missing file makes no call.
  EXPECT_TRUE(ide.Calls.empty());
  // Enter on a folder expands it; folders never open anything.
  w->Node({0})->setExpanded(false);
  w->SelectNode(w->Node({0}));
  QApplication::sendEvent(Tree(*w), &enter);
  EXPECT_TRUE(w->Node({0})->isExpanded());
  QKeyEvent minus(QEvent::KeyPress, Qt::Key_Minus, Qt::NoModifier);
  // Minus collapses the current folder.
  QApplication::sendEvent(Tree(*w), &minus);
  EXPECT_FALSE(w->Node({0})->isExpanded());
  EXPECT_TRUE(ide.Calls.empty());

  // An IDE that keeps its project; the debug trace.
  TRefusingIDE refusing;
  // With the Debug value set, each open shows trace messages around the IDE calls.
  TRegIniFile("Software").WriteBool("Vesper", "Debug", true);
  auto traced = Window(file, &refusing);
  dialogs.ExpectMessage(mrOk).Text("3 Projects");
  dialogs.ExpectMessage(mrOk).Text("Previous project not closed").Type(mtInformation);
  // With the refusing IDE, the open stops once CloseProject fails.
  traced->OpenProjectNode(traced->Node({0, 0}));
  dialogs.ExpectMessage(mrOk).Text("3 Projects");
  dialogs.ExpectMessage(mrOk).Text("Closed Existing Project");
  dialogs.ExpectMessage(mrOk).Text("Opened " + project);
  // With the in-memory IDE the close succeeds, so the trace goes on through the open.
  traced->SetToolServices(&ide);
  traced->OpenProjectNode(traced->Node({0, 0}));
  dialogs.Verify();
  EXPECT_EQ(refusing.Calls, (std::vector<std::string>{"CloseProject"}));
}

TEST_F(ProjectManagerTest, CloseOnLoadClosesTheWindow) {
  std::string project = dir_ + "/A.dpr";
  test::WriteFile(project, "program A;\r\n");
  // With CloseOnLoad, a double-click that opens a project also hides the window.
  TRegIniFile("Software\\Vesper").WriteBool("Projmate", "CloseOnLoad", true);
  ide::TMemoryToolServices ide;
  auto w = Window(WriteOtl("a.otl", "A\x01" + project + "\r\n"), &ide);
  w->show();
  emit Tree(*w)->itemDoubleClicked(w->Node({0}), 0);
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(ide.ProjectName, project);
}

TEST_F(ProjectManagerTest, ProjectInformationOfTheSelectedProject) {
  // The built module itself carries version texts: a project that builds it.
  std::string project = dir_ + "/vesprojm.dpr";
  test::WriteFile(project, "library vesprojm;\r\n{$E vwz}\r\nuses\r\n  PromScrn in 'PromScrn.pas' {ProjectManager};\r\n");
  // The module copies the wizard module built with the tests, so its version texts are not
  // "(None)".
  test::WriteFile(dir_ + "/vesprojm.vwz", test::ReadFile(VESPER_WIZARD_MODULE));
  test::WriteFile(dir_ + "/Plain.dpr", "program Plain;\r\nuses\r\n  Unit1 in 'Unit1.pas';\r\n");
  test::WriteFile(dir_ + "/Plain.exe", "MZ");
  auto w = Window(WriteOtl("info.otl", "Mine\x01" + project + "\r\nPlain\x01" + dir_ + "/Plain.dpr\r\n"));
  TScriptedDialogs dialogs;
  dialogs.ExpectModal([&](QWidget& d) {
    // The modal is the TDprInfo dialog, and FieldText reads a shown value by its field name.
    auto& info = static_cast<TDprInfo&>(d);
    EXPECT_EQ(info.FieldText("Path"), project);
    EXPECT_EQ(info.FieldText("Kind"), "vwz");
    EXPECT_EQ(info.FieldText("BuiltName"), dir_ + "/vesprojm.vwz");
    EXPECT_NE(info.FieldText("Built"), "File Missing");
    EXPECT_NE(info.FieldText("Version"), "(None)");
    EXPECT_NE(info.FieldText("Version"), "");
    auto* units = d.findChild<QTreeWidget*>("Units");
    // A Pascal project's third column is Class; a C++ project shows Form Name instead.
    EXPECT_EQ(units->headerItem()->text(2), "Class");
    EXPECT_EQ(units->topLevelItemCount(), 1);
    EXPECT_EQ(units->topLevelItem(0)->text(2), "ProjectManager");
    return mrOk;
  }).Text("Project information for : Mine");
  dialogs.ExpectModal([&](QWidget& d) {
    auto& info = static_cast<TDprInfo&>(d);
    EXPECT_EQ(info.FieldText("Kind"), "EXE");
    EXPECT_EQ(info.FieldText("Version"), "(None)");
    EXPECT_EQ(info.FieldText("Release"), "(None)");
    EXPECT_EQ(d.findChild<QTreeWidget*>("Units")->topLevelItem(0)->text(2), "?");
    return mrOk;
  });
  w->SelectNode(w->Node({0}));
  Action(*w, "emInfo")->trigger();
  w->SelectNode(w->Node({1}));
  Action(*w, "emInfo")->trigger();
  dialogs.Verify();

  TDprInfo cpp;
  // The dialog can load a project directly. A missing .mak still gets the C++ columns, File
  // Missing dates and an empty version.
  cpp.LoadProject(dir_ + "/Gone.mak", "Gone");
  EXPECT_EQ(cpp.findChild<QTreeWidget*>("Units")->headerItem()->text(2), "Form Name");
  EXPECT_EQ(cpp.FieldText("Updated"), "File Missing");
  EXPECT_EQ(cpp.FieldText("Built"), "File Missing");
  EXPECT_EQ(cpp.FieldText("Version"), "");
}

TEST_F(ProjectManagerTest, DefaultsProfileAndExpandRules) {
  std::string first = WriteOtl("first.otl");
  std::string second = WriteOtl("second.otl", "Second\r\n\tChild\r\n");
  // first.otl becomes the default profile, loaded at the window's first show.
  test::ResetProjectOptions(first);
  {
    auto w = Window();
    w->show();  // the first show loads the default profile, expanded ("ExpOnLoad")
    EXPECT_EQ(w->FileName(), first);
    EXPECT_TRUE(w->Node({1})->isExpanded());
    w->AddFolder(true, false);
    TScriptedDialogs dialogs;
    dialogs.ExpectModal([&](QWidget& d) {
      EXPECT_EQ(d.windowTitle(), "Defaults");
      EXPECT_TRUE(d.findChild<QCheckBox*>("cbExpOnLoad")->isChecked());
      d.findChild<QCheckBox*>("cbExpOnLoad")->setChecked(false);
      d.findChild<QCheckBox*>("cbToolbar")->setChecked(false);
      d.findChild<QCheckBox*>("cbSaveOnExit")->setChecked(false);
      // The profile name is given with blanks around it; it is trimmed, as FileName shows below.
      d.findChild<QLineEdit*>("edProFile")->setText(QString::fromStdString(" " + second + " "));
      return mrOk;
    });
    Action(*w, "emDefaults")->trigger();
    dialogs.Verify();
    // The changed outline went to its file; the new profile is loaded.
    EXPECT_EQ(Captions(*w), (std::vector<std::string>{"Second", ">Child"}));
    EXPECT_FALSE(w->Node({0})->isExpanded());
    // Before the new profile was loaded, the modified outline was saved to first.otl with its
    // added NewFolder.
    EXPECT_EQ(LoadOutlineFile(first).back().Caption, "NewFolder");
    EXPECT_EQ(w->FileName(), second);
    EXPECT_FALSE(w->findChild<QToolBar*>("ToolBar")->isVisible());
    // "SaveOnExit" is written at once, and nothing else at close.
    EXPECT_FALSE(TRegIniFile("Software\\Vesper").ReadBool("Projmate", "SaveOnExit", true));
    EXPECT_TRUE(w->close());
    // So the stored ProFile is still first.otl, though the window moved to second.
    EXPECT_EQ(TRegIniFile("Software\\Vesper").ReadString("Projmate", "ProFile", ""), first);
  }
  // "SaveTs": the next load is expanded, whatever "ExpOnLoad" says.
  test::ResetProjectOptions(second);
  TRegIniFile ini("Software\\Vesper");
  ini.WriteBool("Projmate", "ExpOnLoad", false);
  {
    auto w = Window();
    w->show();
    // With ExpOnLoad and SaveTs both off, the tree loads collapsed and Options().Expanded stays
    // false.
    EXPECT_FALSE(w->Node({0})->isExpanded());
    TPromOptions o = w->Options();
    EXPECT_FALSE(o.Expanded);
    EXPECT_TRUE(w->close());
  }
  ini.WriteBool("Projmate", "SaveTs", true);
  {
    auto w = Window();
    w->show();
    EXPECT_TRUE(w->close());  // writes "Expanded"
  }
  // With SaveTs on, the close stored the tree's expanded state, and the next show restores it.
  EXPECT_TRUE(ini.ReadBool("Projmate", "Expanded", false));
  auto w = Window();
  w->show();
  EXPECT_TRUE(w->Node({0})->isExpanded());
}

TEST_F(ProjectManagerTest, MissingDefaultProfileShowsAnErrorAndAnEmptyTree) {
  test::ResetProjectOptions(dir_ + "/gone.otl");
  TScriptedDialogs dialogs;
  dialogs.ExpectMessage(mrOk).Text("Cannot open file " + dir_ + "/gone.otl").Type(mtError);
  auto w = Window();
  w->show();
  dialogs.Verify();
  EXPECT_TRUE(w->Outline().empty());
  // The profile that could not be opened still becomes the file name, so a save writes there.
  EXPECT_EQ(w->FileName(), dir_ + "/gone.otl");
}

TEST_F(ProjectManagerTest, SaveAsOfAnUnnamedOutlineOffersTheDefaultProfile) {
  auto w = Window();
  w->AddFolder(true, false);
  TScriptedDialogs dialogs;
  dialogs.ExpectSave(dir_ + "/mine.otl");
  dialogs.ExpectMessage(mrYes).Text("Set " + dir_ + "/mine.otl as Default Profile ?");
  Action(*w, "fmSaveAs")->trigger();
  dialogs.ExpectSave(dir_ + "/again.otl");  // named now: no question
  Action(*w, "fmSaveAs")->trigger();
  dialogs.Verify();
  // Yes made the first name the default profile, and the second Save As only changed the file
  // name.
  EXPECT_EQ(w->Options().ProFile, dir_ + "/mine.otl");
  EXPECT_EQ(w->FileName(), dir_ + "/again.otl");
  EXPECT_EQ(test::ReadFile(dir_ + "/again.otl"), "NewFolder\r\n");
}

TEST_F(ProjectManagerTest, PlacementKeepsTheWindowOnTheScreen) {
  QRect screen(0, 0, 1280, 800);
  TPromOptions saved;
  saved.SavePos = true;
  struct {
    const char* name;
    TPromOptions options;
    QSize size;
    QRect expected;
  } cases[] = {
      {"bottom-right corner", TPromOptions{}, {300, 420}, {972, 372, 300, 420}},
      {"saved values", [&] { auto o = saved; o.TX = 10, o.TY = 20, o.Wi = 400, o.Ht = 300; return o; }(), {300, 420},
       {10, 20, 400, 300}},
      {"-1 keeps each default", [&] { auto o = saved; o.TX = 10; return o; }(), {300, 420}, {10, 372, 300, 420}},
      {"saved but SavePos off", [&] { auto o = saved; o.SavePos = false, o.TX = 10; return o; }(), {300, 420},
       {972, 372, 300, 420}},
      {"larger than the screen", TPromOptions{}, {2000, 1000}, {272, 292, 1000, 500}},
      {"moved back inside", [&] { auto o = saved; o.TX = 1200, o.TY = 790; return o; }(), {300, 420},
       {972, 372, 300, 420}},
  };
  // Without saved values the window sits at the bottom right, 8 pixels in: 1280 - 300 - 8 = 972
  // and 800 - 420 - 8 = 372. A saved field of -1 keeps its default. A 2000x1000 window comes out
  // as 1000x500 at 272, 292. A saved corner that leaves the window off screen falls back to the
  // default.
  for (auto& c : cases) EXPECT_EQ(PlaceWindow(screen, c.size, c.options), c.expected) << c.name;
}

}  // namespace
}  // namespace vesper::projects
