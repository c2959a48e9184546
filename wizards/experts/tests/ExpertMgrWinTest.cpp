/*
 * Drives the expert manager window through its actions, its tree and scripted dialogs, checking
 * the registry after each step. TScriptedDialogs answers each expected message or modal dialog in
 * order, and Verify checks that all of them were shown. Recorded tells whether a fixture library
 * was loaded. The last test sets the global tool services pointer and an expert loader, so the
 * window works as it would inside a running IDE.
 */
#include <QCheckBox>
#include <QLineEdit>
#include <QToolBar>

#include "ExpertTestSupport.h"
#include "ide/ExptIntf.h"
#include "ide/MemoryToolServices.h"
#include "shared/controls/VesAbout.h"
#include "tests/support/AboutBox.h"
#include "tools/vesper-ide/ExpertLoader.h"
#include "ui/ScriptedDialogs.h"
#include "wizards/experts/ExpertDialogs.h"
#include "wizards/experts/ExpertMgrWin.h"

namespace vesper::experts {
namespace {

using test::Action;
using test::ExpertFixture;

const TIdeKind& Delphi3() { return *FindIdeKindByBit(4); }

class ExpertMgrWinTest : public test::ExpertTestBase {
 protected:
  // A null services pointer opens the window stand-alone, without Start; the module path given
  // here is what the about box shows.
  std::unique_ptr<TExpertMgrWin> Window(ide::TIToolServices* services = nullptr, const TIdeKind& ide = Delphi3()) {
    auto w = std::make_unique<TExpertMgrWin>(services, ide, "/opt/vesper/wizards/vesexpmg.vwz");
    w->Open();
    return w;
  }
  std::string valid = ExpertFixture("expvalid.so");
  std::string noentry = ExpertFixture("expnoentry.so");
  std::string fails = ExpertFixture("expfails.so");
};

TEST_F(ExpertMgrWinTest, FillsBothListsAndSetsTheCommandStates) {
  Put(active, "Tool", "/x/tool.so");
  Put(active, "a=b", "/x/c=d.so");
  Put(disabled, "Old", "/x/old.so");
  // The comment stored as "TOOL" matches Tool when case is ignored; "Tools" is no whole-name match
  // and is not shown.
  Put(comments, "TOOL", "mine");
  Put(comments, "Tools", "not for Tool");
  auto w = Window();
  EXPECT_EQ(w->windowTitle().toStdString(), "Expert Manager - Delphi 3.0");
  // Each line reads name = path, then the comment in brackets, then a number in parentheses that
  // differs between the two lists.
  EXPECT_EQ(w->Dump(),
            "Active Experts\n  a=b = /x/c=d.so (17)\n  Tool = /x/tool.so [mine] (17)\n"
            "Disabled Experts\n  Old = /x/old.so (18)\n");
  EXPECT_TRUE(w->ActiveRoot()->isExpanded());  // expand on load is the default
  EXPECT_EQ(w->findChild<QToolBar*>("ToolBar")->height(), 28);
  EXPECT_FALSE(Action(*w, "emStart")->isEnabled());

  // Which commands each selection allows (stand-alone: no Start).
  struct Case {
    QTreeWidgetItem* node;
    bool add, edit, enable, disable;
  } cases[] = {
      {w->ActiveRoot(), true, false, false, false},
      {w->DisabledRoot(), false, false, false, false},
      {w->FindExpert("Tool"), true, true, false, true},
      {w->FindExpert("Old"), true, true, true, false},
  };
  for (const Case& c : cases) {
    w->Select(c.node);
    std::string at = c.node->text(0).toStdString();
    EXPECT_EQ(Action(*w, "emAdd")->isEnabled(), c.add) << at;
    EXPECT_EQ(Action(*w, "tbAdd")->isEnabled(), c.add) << at;
    EXPECT_EQ(Action(*w, "emEdit")->isEnabled(), c.edit) << at;
    EXPECT_EQ(Action(*w, "pmEdit")->isEnabled(), c.edit) << at;
    EXPECT_EQ(Action(*w, "emRemove")->isEnabled(), c.edit) << at;
    EXPECT_EQ(Action(*w, "emEnable")->isEnabled(), c.enable) << at;
    EXPECT_EQ(Action(*w, "emDisable")->isEnabled(), c.disable) << at;
    EXPECT_FALSE(Action(*w, "emStart")->isEnabled()) << at;
  }
}

TEST_F(ExpertMgrWinTest, AddingChecksTheFileWithoutLoadingIt) {
  auto w = Window();
  TScriptedDialogs dialogs;
  dialogs.ExpectOpen({noentry});
  // The noentry library lacks the entry point that a version-300 IDE calls, so it is rejected
  // before any confirmation.
  dialogs.ExpectMessage(mrOk).Text(noentry + " is not a proper Expert DLL!").Type(mtError);
  Action(*w, "emAdd")->trigger();
  dialogs.ExpectOpen({valid});
  // Answering No still adds the expert, but into the disabled list, under its file name up to the
  // first dot.
  dialogs.ExpectMessage(mrNo).Text("Add Expert expvalid to Active Experts").Type(mtConfirmation).Buttons(mbYesNo);
  Action(*w, "emAdd")->trigger();
  dialogs.Verify();
  EXPECT_EQ(Get(disabled, "expvalid"), valid);
  EXPECT_EQ(Get(active, "expvalid"), "<none>");
  EXPECT_NE(w->Dump().find("Disabled Experts\n  expvalid = " + valid + " (18)\n"), std::string::npos) << w->Dump();
  EXPECT_EQ(Recorded(), "");  // checked, never loaded

  // The same name again is refused instead of overwriting the first.
  dialogs.ExpectOpen({valid});
  dialogs.ExpectMessage(mrOk).Text("Expert expvalid already exists").Type(mtWarning);
  Action(*w, "emAdd")->trigger();

  // Dropped files: libraries only, each added without opening its name.
  std::string other = test::MakeTempSubdir("drop") + "/expfails.so";
  test::WriteFile(other, test::ReadFile(fails));
  std::string notes = ExtractFilePath(other) + "notes.txt";
  test::WriteFile(notes, "text");
  dialogs.ExpectMessage(mrYes).Text("Add Expert expfails to Active Experts");
  // The text file is passed over without a dialog, since only one message is expected. The library
  // is confirmed and, with Yes, added to the active list.
  w->Tree()->OnFiles({notes, other});
  dialogs.Verify();
  EXPECT_EQ(Get(active, "expfails"), other);
  EXPECT_EQ(Recorded(), "");
}

TEST_F(ExpertMgrWinTest, RenamingKeepsTheCommentAndRefusesClashes) {
  Put(active, "Tool", "/x/tool.so");
  Put(disabled, "Old", "/x/old.so");
  Put(comments, "Tool", "mine");
  auto w = Window();
  QTreeWidgetItem* tool = w->FindExpert("Tool");
  TScriptedDialogs dialogs;
  // Changing the item's text is what commits a rename: the store moves the value and its comment
  // to the new name.
  tool->setText(0, "Hammer");  // as the in-place editor ends
  EXPECT_EQ(Get(active, "Tool"), "<none>");
  EXPECT_EQ(Get(active, "Hammer"), "/x/tool.so");
  EXPECT_EQ(Get(comments, "Hammer"), "mine");
  EXPECT_EQ(Get(comments, "Tool"), "<none>");

  dialogs.ExpectMessage(mrOk).Text("Expert OLD already exists").Type(mtWarning);
  // Both refused renames show the checker's message and put the item's text back to the last
  // accepted name.
  tool->setText(0, "OLD");  // a name of the other list, ignoring case
  dialogs.ExpectMessage(mrOk).Text("An expert needs a name");
  tool->setText(0, "");
  dialogs.Verify();
  EXPECT_EQ(tool->text(0).toStdString(), "Hammer");
  EXPECT_EQ(Get(active, "Hammer"), "/x/tool.so");
  EXPECT_EQ(Get(disabled, "Old"), "/x/old.so");
}

TEST_F(ExpertMgrWinTest, DisableEnableRemoveAndDetails) {
  Put(active, "Tool", valid);
  Put(comments, "Tool", "mine");
  auto w = Window();
  TScriptedDialogs dialogs;
  w->Select(w->FindExpert("Tool"));
  Action(*w, "emDisable")->trigger();  // stand-alone: no restart notice
  EXPECT_EQ(Get(active, "Tool"), "<none>");
  EXPECT_EQ(Get(disabled, "Tool"), valid);
  EXPECT_EQ(Get(comments, "Tool"), "mine");
  EXPECT_EQ(w->Dump(), "Active Experts\nDisabled Experts\n  Tool = " + valid + " [mine] (18)\n");

  w->MoveTo(w->FindExpert("Tool"), w->ActiveRoot());  // dragged onto the other root
  EXPECT_EQ(Get(active, "Tool"), valid);
  EXPECT_EQ(Get(disabled, "Tool"), "<none>");
  EXPECT_TRUE(Action(*w, "emDisable")->isEnabled());

  std::string dated;
  dialogs.ExpectModal([&](QWidget& window) {
    auto& info = static_cast<TExpertInfoDlg&>(window);
    EXPECT_EQ(info.Path(), valid);
    EXPECT_EQ(info.Comment(), "mine");
    EXPECT_NE(info.Size().find(" Bytes"), std::string::npos);
    dated = info.Dated();
    // The callback edits both fields before OK. The comment is saved, but the path to a missing
    // file fails the library check, so the old path stays.
    window.findChild<QLineEdit*>("edComment")->setText("changed");
    window.findChild<QLineEdit*>("edPath")->setText("/nowhere/x.so");
    return mrOk;
  }).Text("Expert Tool");
  dialogs.ExpectMessage(mrOk).Text("/nowhere/x.so is not a proper Expert DLL!");
  Action(*w, "emEdit")->trigger();
  dialogs.Verify();
  // The info dialog shows a real date rather than "Unknown" because the fixture file exists.
  EXPECT_NE(dated, "Unknown");
  EXPECT_EQ(Get(comments, "Tool"), "changed");
  EXPECT_EQ(Get(active, "Tool"), valid);  // the bad path was not taken

  w->Select(w->ActiveRoot());
  dialogs.ExpectMessage(mrOk).Text("Can't delete root items").Type(mtError);
  // RemoveExpert with a root selected shows an error and changes nothing.
  w->RemoveExpert();
  w->Select(w->FindExpert("Tool"));
  dialogs.ExpectMessage(mrNo).Text("Permanently remove Expert Tool ?");
  Action(*w, "emRemove")->trigger();
  // Answering No to the removal question leaves the value in place.
  EXPECT_EQ(Get(active, "Tool"), valid);
  dialogs.ExpectMessage(mrYes).Text("Permanently remove Expert Tool ?");
  Action(*w, "emRemove")->trigger();
  dialogs.Verify();
  EXPECT_EQ(Get(active, "Tool"), "<none>");
  EXPECT_EQ(Get(comments, "Tool"), "<none>");
  EXPECT_EQ(w->Dump(), "Active Experts\nDisabled Experts\n");
  // With the only expert gone, Edit is disabled.
  EXPECT_FALSE(Action(*w, "emEdit")->isEnabled());
}

TEST_F(ExpertMgrWinTest, DefaultsAndOptionsSavedOnExit) {
  auto w = Window();
  TScriptedDialogs dialogs;
  dialogs.ExpectModal([](QWidget& window) {
    window.findChild<QCheckBox*>("cbSaveOnExit")->setChecked(true);
    window.findChild<QCheckBox*>("cbToolBar")->setChecked(false);
    window.findChild<QCheckBox*>("cbExpand")->setChecked(false);
    return mrOk;
  }).Text("Defaults");
  Action(*w, "emDefaults")->trigger();
  dialogs.Verify();
  EXPECT_TRUE(w->findChild<QToolBar*>("ToolBar")->isHidden());
  TRegIniFile ini("Software\\Vesper");
  // SaveOnExit is written as soon as the dialog closes with OK, under the "ExpertManager" section.
  EXPECT_TRUE(ini.ReadBool("ExpertManager", "SaveOnExit", false));
  // Destroying the window writes the toolbar and expand options under "Experts", and Hints is
  // stored as true.
  w.reset();
  EXPECT_FALSE(ini.ReadBool("Experts", "ToolBar", true));
  EXPECT_FALSE(ini.ReadBool("Experts", "ExpOnLoad", true));
  EXPECT_TRUE(ini.ReadBool("Experts", "Hints", false));
  auto again = Window();
  // A fresh window reads the saved options back, so the toolbar stays hidden and items are not
  // expanded on load.
  EXPECT_TRUE(again->findChild<QToolBar*>("ToolBar")->isHidden());
  EXPECT_FALSE(again->ExpandOnLoad());
}

TEST_F(ExpertMgrWinTest, WarnsWhileTheEditedIdeRunsInAnotherProcess) {
  // The Delphi 3.0 lock is held while the checks run, as a running IDE of that kind would hold it.
  test::LockHolder running(Delphi3().BaseKey);
  ASSERT_TRUE(running.Held());
  TScriptedDialogs dialogs;
  dialogs.ExpectMessage(mrOk)
      .Text("Warning : Delphi 3.0 is running.\nAny changes made will not come into effect until Delphi 3.0 is restarted.")
      .Type(mtInformation);
  Window()->WarnIfIdeRunning();
  // The C++Builder 3.0 window checks its own lock, which nobody holds, so only one message
  // appears.
  Window(nullptr, *FindIdeKindByBit(16))->WarnIfIdeRunning();  // another kind: no warning
  dialogs.Verify();
}

TEST_F(ExpertMgrWinTest, AboutBoxShowsTheModule) {
  auto w = Window();
  // The about box reports the module path given to the window's constructor.
  EXPECT_EQ(test::AboutBoxModule("About Expert Manager", [&] { Action(*w, "hmAbout")->trigger(); }),
            "/opt/vesper/wizards/vesexpmg.vwz");
}

// Inside a running IDE: the stand-in IDE's loader with an in-memory IDE.
TEST_F(ExpertMgrWinTest, StartsExpertsInTheRunningIde) {
  Put(disabled, "Valid", valid);
  Put(disabled, "Fails", fails);
  Put(disabled, "NoEntry", noentry);
  ide::TMemoryToolServices services;
  TScriptedDialogs dialogs;
  {
    auto w = Window(&services);
    w->Select(w->FindExpert("Valid"));
    // Without the IDE's starter.
    dialogs.ExpectMessage(mrOk).Text("LibraryExpertProcedure not available!").Type(mtError);
    Action(*w, "emStart")->trigger();
    dialogs.Verify();
  }
  // Windows made after the global pointer is set can reach the starter. The pointer is cleared at
  // the end so no later test sees it.
  ide::ToolServices() = &services;
  {
    ide_app::ExpertLoader loader(&services, Delphi3().BaseKey);
    auto w = Window(&services);
    w->Select(w->FindExpert("Valid"));
    ASSERT_TRUE(Action(*w, "emStart")->isEnabled());
    Action(*w, "emStart")->trigger();
    EXPECT_TRUE(services.FindMenu("FixtureExpertMenu")) << services.DumpMenu();
    // Start loads the library in this process, which the fixture records, and its menu appears,
    // yet the expert stays in the disabled list.
    EXPECT_EQ(Recorded(), "loaded\n");
    EXPECT_EQ(w->FindExpert("Valid")->data(0, roImage).toInt(), int(imgStarted));
    EXPECT_EQ(Get(disabled, "Valid"), valid);  // started, still disabled

    // A library that was already started is not loaded a second time.
    dialogs.ExpectMessage(mrOk).Text("Expert Valid has already been dynamically loaded, can't load again");
    Action(*w, "emStart")->trigger();
    w->Select(w->FindExpert("NoEntry"));
    dialogs.ExpectMessage(mrOk).Text(noentry + " is not a valid Expert");
    Action(*w, "emStart")->trigger();
    w->Select(w->FindExpert("Fails"));
    // The failing library's error is raised to the tool services instead of being shown as a
    // dialog, so no message is expected here.
    Action(*w, "emStart")->trigger();  // the failure goes to the IDE
    ASSERT_EQ(services.RaisedMessages.size(), 1u);
    EXPECT_EQ(services.RaisedMessages[0], "The expert library refused to start");

    // Enabling starts; the library is already in: nothing more to do.
    w->Select(w->FindExpert("Valid"));
    Action(*w, "emEnable")->trigger();
    EXPECT_EQ(Get(active, "Valid"), valid);
    dialogs.ExpectMessage(mrOk).Text("Delphi 3.0 must be restarted before Expert Valid is removed from the IDE");
    // Disabling an expert that was started needs a restart of the IDE, and the window says so.
    Action(*w, "emDisable")->trigger();
    dialogs.ExpectMessage(mrYes).Text("Permanently remove Expert Valid ?");
    dialogs.ExpectMessage(mrOk).Text(
        "Expert Valid was dynamically loaded it will not be removed  from the IDE until Delphi is restarted.");
    Action(*w, "emRemove")->trigger();
    dialogs.Verify();
    // Closing the window does not unload the library: the menu is still there and nothing more was
    // recorded.
    w.reset();
    EXPECT_TRUE(services.FindMenu("FixtureExpertMenu"));  // the IDE keeps the expert after the window
    EXPECT_EQ(Recorded(), "loaded\n");
  }
  // The IDE ends it: terminate procedure, then the menu goes with the expert.
  EXPECT_EQ(Recorded(), "loaded\nterminated\n");
  EXPECT_FALSE(services.FindMenu("FixtureExpertMenu"));
  ide::ToolServices() = nullptr;
}

}  // namespace
}  // namespace vesper::experts
