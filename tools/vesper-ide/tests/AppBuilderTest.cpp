#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QDockWidget>
#include <QTest>
#include <QTextBlock>
#include <QTreeWidget>

#include "ide/ExptIntf.h"
#include "ide/MenuTree.h"
#include "platform/Registry.h"
#include "tests/support/TestSupport.h"
#include "tools/vesper-ide/AppBuilder.h"
#include "tools/vesper-ide/CodeEditor.h"
#include "tools/vesper-ide/ExpertLoader.h"
#include "tools/vesper-ide/IdeToolServices.h"
#include "ui/Application.h"
#include "ui/ScriptedDialogs.h"

using namespace vesper;
using namespace vesper::ide_app;
using vesper::test::BuildDir;
using vesper::test::MakeTempSubdir;
using vesper::test::WriteFile;

namespace {

// The package list under the Delphi base key, which is the key BaseKeyFor(false) gives in these
// tests.
const char* kPackages = "\\Software\\Borland\\Delphi\\3.0\\Known Packages";

// Known Packages holds the fixture package alone.
void RegisterFixturePackage() {
  TRegistry reg;
  // Deleting first drops entries left by other tests, so LoadAll sees this one package only.
  reg.DeleteKey(kPackages);
  ASSERT_TRUE(reg.OpenKey(kPackages, true));
  reg.WriteString(BuildDir() + "/test-modules/fixturepkg.dpl", "Fixture package");
}

// Created once and never destroyed, shared by every test; argc and argv are static because Qt
// keeps referring to them for the application's lifetime.
QApplication& App() {
  static int argc = 1;
  static char name[] = "vesper_ide_tests";
  static char* argv[] = {name, nullptr};
  static TApplication* app = new TApplication(argc, argv);
  return *app;
}

// The IDE as main() assembles it.
struct Ide {
  // Declared before services, so the window exists when the services are built on it and outlives
  // them.
  AppBuilder window;
  IdeToolServices* services = new IdeToolServices(window, false);
  Ide() { ide::ToolServices() = services; }
  // The global is cleared before Release so nothing reaches the services once they are gone.
  ~Ide() {
    ide::ToolServices() = nullptr;
    services->Release();
  }
};

// Collects the object names of the menu-bar entries that carry a menu, in bar order.
QStringList TopMenuNames(QMainWindow& w) {
  QStringList names;
  for (QAction* a : w.menuBar()->actions())
    if (a->menu()) names << a->menu()->objectName();
  return names;
}

}  // namespace

TEST(StandInIde, LoadsPackagesFromTheRegistryAndReleasesTheirExperts) {
  App();
  RegisterFixturePackage();
  Ide ide;
  TScriptedDialogs dialogs;
  {
    ExpertLoader loader(ide.services, IdeToolServices::BaseKeyFor(false));
    EXPECT_TRUE(loader.LoadAll().empty());
    // The fixture package registers exactly one expert.
    ASSERT_EQ(loader.Experts().size(), 1u);
    ProcessMessages();  // the menu bar follows the tree on the next pass
    QStringList names = TopMenuNames(ide.window);
    int fixture = names.indexOf("FixtureRoot");
    ASSERT_GE(fixture, 0);
    // The package's menu lands directly before Help.
    EXPECT_EQ(names.value(fixture + 1), "HelpMenu");
    auto* item = ide.window.findChild<QAction*>("FixtureClick");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->shortcut(), QKeySequence("Ctrl+Alt+K"));
    // The click reaches the expert, whose exception the IDE shows.
    dialogs.ExpectMessage(mrOk).Text("fixture clicked 1").Type(mtError);
    // The expert throws on the click, and the IDE shows that exception as an error message
    // carrying the click count.
    item->trigger();
    dialogs.Verify();
  }
  // Leaving the loader's scope released the expert; after the next event pass its menu is gone
  // from the bar.
  ProcessMessages();
  EXPECT_EQ(TopMenuNames(ide.window).indexOf("FixtureRoot"), -1);
}

TEST(StandInIde, ReportsAPackageThatFailsAndGoesOn) {
  App();
  RegisterFixturePackage();
  {
    TRegistry reg;
    reg.OpenKey(kPackages, true);
    reg.WriteString(test::TempDir() + "/missing.dpl", "Missing");
    WriteFile(test::TempDir() + "/notalib.dpl", "not a library");
    reg.WriteString(test::TempDir() + "/notalib.dpl", "Broken");
  }
  Ide ide;
  ExpertLoader loader(ide.services, IdeToolServices::BaseKeyFor(false));
  auto failures = loader.LoadAll();
  // The missing file and the non-library file each give one message, while the fixture package
  // still loads its one expert.
  ASSERT_EQ(failures.size(), 2u);
  EXPECT_NE(failures[0].find("Can't load package"), std::string::npos);
  EXPECT_EQ(loader.Experts().size(), 1u);
}

TEST(StandInIde, ToolServicesActOnTheEditor) {
  App();
  std::string dir = MakeTempSubdir("ide");
  std::string text;
  // 200 lines each ended by CRLF; the buffer reports 201 lines because an empty line follows the
  // last line end.
  for (int i = 1; i <= 200; ++i) text += "line " + std::to_string(i) + "\r\n";
  WriteFile(dir + "/Unit1.pas", text);
  WriteFile(dir + "/P.dpr", "program P;\r\nuses\r\n  Unit1 in 'Unit1.pas';\r\nbegin\r\nend.\r\n");
  WriteFile(dir + "/Unit2.pas", "unit Unit2;\r\n");
  Ide ide;
  ide.window.resize(800, 600);
  ide.window.show();
  ide::TIToolServices* ts = ide.services;

  EXPECT_EQ(ts->GetBaseRegistryKey(), "Software\\Borland\\Delphi\\3.0");
  EXPECT_EQ(IdeToolServices(ide.window, true).GetBaseRegistryKey(), "Software\\Borland\\C++Builder\\3.0");
  ASSERT_TRUE(ts->OpenProject(dir + "/P.dpr"));
  EXPECT_EQ(ts->GetProjectName(), dir + "/P.dpr");
  ASSERT_EQ(ts->GetUnitCount(), 1);
  EXPECT_EQ(ts->GetUnitName(0), dir + "/Unit1.pas");

  ASSERT_TRUE(ts->OpenFile(dir + "/Unit1.pas"));
  // Lookup by file name ignores case.
  EXPECT_TRUE(ts->IsFileOpen(dir + "/UNIT1.PAS"));
  EXPECT_EQ(ts->GetCurrentFile(), dir + "/Unit1.pas");
  ide::InterfaceRef<ide::TIModuleInterface> module(ts->GetModuleInterface(dir + "/Unit1.pas"));
  ASSERT_TRUE(module);
  ide::InterfaceRef<ide::TIEditorInterface> editor(module->GetEditorInterface());
  EXPECT_EQ(editor->LinesInBuffer(), 201);
  ide::InterfaceRef<ide::TIEditView> view(editor->GetView(0));
  view->SetTopPos({1, 120});
  view->SetCursorPos({3, 125});
  ProcessMessages();
  EXPECT_EQ(view->GetCursorPos().Line, 125);
  EXPECT_EQ(view->GetCursorPos().Col, 3);
  EXPECT_EQ(view->GetTopPos().Line, 120);
  EXPECT_GT(view->GetViewSize().cy, 5);
  EXPECT_EQ(ide.window.ActiveEditor()->textCursor().block().text(), "line 125");

  // Adding an existing file to the project shows it and writes the uses
  // clause into the open project source.
  ASSERT_TRUE(ts->CreateModule(dir + "/Unit2.pas", ide::cmAddToProject | ide::cmShowSource | ide::cmExisting));
  EXPECT_EQ(ts->GetUnitCount(), 2);
  EXPECT_EQ(ts->GetCurrentFile(), dir + "/Unit2.pas");
  // Text() gives LF line ends, while the saved file below keeps the original CRLF.
  EXPECT_NE(ide.window.EditorOf(dir + "/P.dpr")->Text().find("Unit2 in 'Unit2.pas';"), std::string::npos);
  ASSERT_TRUE(ide.window.SaveFile(dir + "/P.dpr"));
  EXPECT_NE(test::ReadFile(dir + "/P.dpr").find("Unit2 in 'Unit2.pas';\r\n"), std::string::npos);

  EXPECT_TRUE(ts->CloseFile(dir + "/Unit2.pas"));
  EXPECT_FALSE(ts->IsFileOpen(dir + "/Unit2.pas"));
  EXPECT_EQ(ts->GetModuleInterface(dir + "/Unit2.pas"), nullptr);
  EXPECT_TRUE(ts->CloseProject());
  EXPECT_EQ(ts->GetProjectName(), "");
}

namespace {

// A shown, active IDE window on a project "Demo.dpr" with one unit, the
// project source open in the editor that has the focus.
struct WithApp {
  WithApp() { App(); }
};

// WithApp is the first base so App() runs before Ide builds its window; dir is initialised after
// both bases and before the body writes the files.
struct ProjectIde : WithApp, Ide {
  std::string dir = MakeTempSubdir("keys");
  ProjectIde() {
    WriteFile(dir + "/Demo.dpr", "program Demo;\r\n\r\nuses\r\n  Unit1 in 'Unit1.pas';\r\n\r\nbegin\r\nend.\r\n");
    WriteFile(dir + "/Unit1.pas", "unit Unit1;\r\ninterface\r\nimplementation\r\nend.\r\n");
    WriteFile(dir + "/Unit2.pas", "unit Unit2;\r\ninterface\r\nimplementation\r\nend.\r\n");
    window.resize(800, 600);
    window.show();
    QApplication::setActiveWindow(&window);
    window.OpenProject(dir + "/Demo.dpr");
    Editor()->setFocus();
    ProcessMessages();
  }
  CodeEditor* Editor() { return window.ActiveEditor(); }
  // A key as the window system delivers it: to the focused widget, through
  // the shortcut map.
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    // keyClick on the focused widget lets the shortcut map see the key before the widget does.
    QTest::keyClick(focus, key, modifiers);
    ProcessMessages();
  }
  void Type(const char* text) {
    QTest::keyClicks(QApplication::focusWidget(), text);
    ProcessMessages();
  }
};

}  // namespace

TEST(StandInIde, AddToProjectChangesTheOpenProjectSource) {
  ProjectIde ide;
  TScriptedDialogs dialogs;
  // Ctrl+End then typing appends after "end.", so the editor is already modified before the unit
  // is added.
  ide.Key(Qt::Key_End, Qt::ControlModifier);
  ide.Type("{ edited }");
  // Project | Add to Project (Shift+F11) while the source is open and edited.
  dialogs.ExpectOpen({ide.dir + "/Unit2.pas"});
  ide.Key(Qt::Key_F11, Qt::ShiftModifier);
  dialogs.Verify();
  CodeEditor* source = ide.window.EditorOf(ide.dir + "/Demo.dpr");
  ASSERT_NE(source, nullptr);
  EXPECT_TRUE(source->document()->isModified());
  EXPECT_NE(source->Text().find("  Unit1 in 'Unit1.pas',\n  Unit2 in 'Unit2.pas';"), std::string::npos) << source->Text();
  EXPECT_NE(source->Text().find("end.\n{ edited }"), std::string::npos);
  // The unit goes into the open editor only; the file on disk changes at the Ctrl+S below, with
  // CRLF line ends.
  EXPECT_EQ(test::ReadFile(ide.dir + "/Demo.dpr").find("Unit2"), std::string::npos);  // not written behind the editor
  source->setFocus();
  ide.Key(Qt::Key_S, Qt::ControlModifier);
  std::string saved = test::ReadFile(ide.dir + "/Demo.dpr");
  EXPECT_NE(saved.find("  Unit2 in 'Unit2.pas';\r\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("{ edited }"), std::string::npos) << saved;
  EXPECT_EQ(ide.window.Project().Units.size(), 2u);
}

TEST(StandInIde, AddToProjectWritesAClosedProjectSource) {
  ProjectIde ide;
  TScriptedDialogs dialogs;
  // With the project source closed, the new unit is written straight to disk and the file is not
  // opened for it.
  ASSERT_TRUE(ide.window.CloseFile(ide.dir + "/Demo.dpr"));
  ide.window.OpenFile(ide.dir + "/Unit1.pas");
  ide.Editor()->setFocus();
  dialogs.ExpectOpen({ide.dir + "/Unit2.pas"});
  ide.Key(Qt::Key_F11, Qt::ShiftModifier);
  dialogs.Verify();
  EXPECT_NE(test::ReadFile(ide.dir + "/Demo.dpr").find("  Unit2 in 'Unit2.pas';\r\n"), std::string::npos);
  EXPECT_FALSE(ide.window.IsFileOpen(ide.dir + "/Demo.dpr"));
}

TEST(StandInIde, CloseProjectClearsTheTitle) {
  ProjectIde ide;
  EXPECT_EQ(ide.window.windowTitle(), "Vesper IDE - Demo.dpr");
  ASSERT_TRUE(ide.window.CloseProject());
  EXPECT_EQ(ide.window.windowTitle(), "Vesper IDE");
}

// A wizard's item as the host adds it: its shortcut works from the editor
// as from every other part of the window.
TEST(StandInIde, WizardShortcutsWorkFromTheEditor) {
  ProjectIde ide;
  int clicks = 0;
  auto vesper = ide::AddMenuNode(ide.window.MenuRoot(), "&Vesper", "VespRootItem");
  auto group = ide::AddMenuNode(vesper, "Vesper Wizards", "VesWiz2Item");
  ide::AddMenuNode(group, "&Exe View", "VesWiz3Item", ide::TextToShortCut("Ctrl+Alt+E"),
                   [&](ide::TIMenuItemIntf*) { ++clicks; });
  // Set in the manager: a key the editor has a meaning for (select to the end).
  ide::AddMenuNode(group, "&Grep", "VesWiz4Item", ide::TextToShortCut("Shift+Ctrl+End"),
                   [&](ide::TIMenuItemIntf*) { clicks += 10; });
  // Rebuilding the bar from the tree creates the new actions with their shortcuts.
  ide.window.RebuildMenus();
  ide.Editor()->setFocus();
  const std::string before = ide.Editor()->Text();
  ide.Key(Qt::Key_E, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(clicks, 1);
  // Shift+Ctrl+End would select to the end in the editor; the wizard's action takes the key
  // instead, so no selection and no text change follow.
  ide.Key(Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(clicks, 11);
  EXPECT_FALSE(ide.Editor()->textCursor().hasSelection());
  EXPECT_EQ(ide.Editor()->Text(), before);  // the editor took no key
  ide.window.findChild<QTreeWidget*>("ProjectView")->setFocus();
  ide.Key(Qt::Key_E, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(clicks, 12);
  // The editor's own keys still work.
  ide.Editor()->setFocus();
  // No action owns Ctrl+Shift+Right, so the editor still handles it.
  ide.Key(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_TRUE(ide.Editor()->textCursor().hasSelection());
}

TEST(StandInIde, FindWithOptionsFindNextAndNotFound) {
  ProjectIde ide;
  ide.Editor()->SetText("alpha Beta\nbeta\nalphabet beta\n");
  ide.Editor()->SetCursorPosition(1, 1);
  TScriptedDialogs dialogs;
  TFindEvent press;
  press.findText = "beta";
  press.options = frDown | frMatchCase | frFindNext;
  dialogs.ExpectFind({press});
  ide.Key(Qt::Key_F, Qt::ControlModifier);
  dialogs.Verify();
  EXPECT_EQ(ide.Editor()->CursorLine(), 2);  // "Beta" on line 1 differs in case
  ide.Key(Qt::Key_F3);
  EXPECT_EQ(ide.Editor()->CursorLine(), 3);
  EXPECT_EQ(ide.Editor()->CursorColumn(), 14);
  // Nothing further down: said, with where it searched; no wrapping.
  dialogs.ExpectMessage(mrOk).Text("Search string 'beta' not found between line 3 and the end of Demo.dpr");
  ide.Key(Qt::Key_F3);
  dialogs.Verify();
  EXPECT_EQ(ide.Editor()->CursorLine(), 3);
  // Whole words, upwards: "alphabet" is passed over.
  press.findText = "alpha";
  press.options = frWholeWord | frFindNext;
  dialogs.ExpectFind({press});
  ide.Key(Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(ide.Editor()->CursorLine(), 1);
  dialogs.ExpectMessage(mrOk).Text("Search string 'alpha' not found between line 1 and the start of Demo.dpr");
  ide.Key(Qt::Key_F3);
  dialogs.Verify();
}

// Ctrl+Alt+F11 never reaches a program under X; Shift+Alt+F11 does.
TEST(StandInIde, ProjectManagerHasASecondKey) {
  ProjectIde ide;
  auto* dock = ide.window.findChild<QDockWidget*>("ProjectManagerDock");
  auto* item = ide.window.findChild<QAction*>("ViewPrjMgrItem");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->shortcuts(), (QList<QKeySequence>{QKeySequence("Ctrl+Alt+F11"), QKeySequence("Shift+Alt+F11")}));
  dock->hide();
  ide.Editor()->setFocus();
  // Shift+Alt+F11, the action's second key, brings the hidden dock back.
  ide.Key(Qt::Key_F11, Qt::ShiftModifier | Qt::AltModifier);
  EXPECT_TRUE(dock->isVisible());
}

TEST(StandInIde, DumpMenuShowsWhatThePackagesAdded) {
  RegisterFixturePackage();
  auto r = test::Run({test::BinPath("vesper-ide"), "--dump-menu"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  size_t fixture = r.out.find("&Fixture [FixtureRoot]\n  &Click Me [FixtureClick] Ctrl+Alt+K\n");
  ASSERT_NE(fixture, std::string::npos) << r.out;
  // The fixture block is 61 characters long; the first newline at or after 40 past its start ends
  // the Click Me line, so Help must start on the very next line.
  EXPECT_EQ(r.out.find("&Help [HelpMenu]"), r.out.find('\n', fixture + 40) + 1);
  EXPECT_NE(r.out.find("&Run [RunRunItem] F9 (disabled)"), std::string::npos);
}

// The run script's set-up: the host package in Known Packages and a wizard
// module registered with `vesper regsvr`; the IDE then shows "&Vesper"
// directly before Help with the wizard's item and shortcut.
TEST(StandInIde, HostPackageAddsTheVesperMenu) {
  {
    TRegistry reg;
    reg.DeleteKey(kPackages);
    // Deleting the Vesper key starts the wizard manager with no saved list.
    reg.DeleteKey("\\Software\\Vesper");
    ASSERT_TRUE(reg.OpenKey(kPackages, true));
    reg.WriteString(BuildDir() + "/lib/vesper/vesper.dpl", "Vesper Wizard Manager");
  }
  auto regsvr = test::Run({test::BinPath("vesper"), "regsvr", BuildDir() + "/test-modules/comstd.vwz"});
  ASSERT_EQ(regsvr.exitCode, 0) << regsvr.err;
  auto r = test::Run({test::BinPath("vesper-ide"), "--dump-menu"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("&Tools [ToolsMenu]\n&Vesper [VespRootItem]\n"
                       "  Vesper Wizards [VesWiz2Item]\n"
                       "    &comstd [VesWiz3Item] Ctrl+Alt+Q\n"
                       "  - [VesperSp1]\n"
                       "  &Wizard Manager... [VesperWizardsItem]\n"
                       "&Help [HelpMenu]\n"),
            std::string::npos)
      << r.out << r.err;
  // The announcement was taken into the list, which was saved at exit.
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly("\\Software\\Vesper"));
  EXPECT_GT(reg.GetDataSize("WizardInfo"), 0);
  // Passes when the New key is missing, cannot be opened or holds no values.
  EXPECT_FALSE(reg.KeyExists("\\Software\\Vesper\\COMWizards\\New") &&
               reg.OpenKeyReadOnly("\\Software\\Vesper\\COMWizards\\New") && !reg.GetValueNames().empty());
}
