/*
 * Tests for the wizard manager window. Each test installs wizard fixture modules, opens a form on
 * the fixture's manager, and drives it through its click handlers, keys sent to the list and
 * dialogs scripted with TScriptedDialogs. It then checks the rows, the enabled state of buttons
 * and actions, the manager's records, the wizards' logged calls and how often the form reported a
 * change. The later tests go through TVesperExpert and the in-memory IDE's menu instead, so they
 * find the window among the top-level widgets rather than through form_. Every form and expert
 * reaches the IDE through ide::ToolServices(), which SetUp points at ide_ before anything is
 * created.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QStyle>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <ctime>
#include <unistd.h>
#include <utime.h>

#include "host/Main.h"
#include "host/VesperDefaults.h"
#include "host/VesperManager.h"
#include "host/WizData.h"
#include "host/WizardOptions.h"
#include "host/tests/HostFixture.h"
#include "shared/controls/FolderBrowserDialog.h"
#include "ide/MemoryToolServices.h"
#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/Format.h"
#include "ui/ActionIcons.h"
#include "ui/Application.h"
#include "ui/HotKey.h"
#include "ui/QtText.h"
#include "ui/ScriptedDialogs.h"

namespace vesper::hosttest {
namespace {

class ManagerFormTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    EnsureApplication();
    // Forms and experts reach the IDE's menu and services through this global pointer, so it must
    // be set before Open or any expert is created, and cleared in TearDown.
    ide::ToolServices() = &ide_;
  }
  void TearDown() override {
    // form_ is null here when the form freed itself, because OnFreed cleared it, and deleting null
    // does nothing. The form goes before the services pointer is cleared, so it can still reach
    // them while it is destroyed.
    delete form_;
    ide::ToolServices() = nullptr;
    HostTest::TearDown();
  }
  // A form on a manager holding the fixtures, in this order.
  TVesperManagerForm& Open(std::initializer_list<const char*> fixtures) {
    // Each path returned by Install is checked into the manager before the form exists, so the
    // form's first display already holds these records in this order.
    for (const char* f : fixtures) Manager().CheckWizard(Install(f));
    form_ = new TVesperManagerForm;
    // changes_ counts OnChanged calls, and tests compare it with the number of actions expected to
    // alter the stored list.
    form_->OnChanged = [this](TVesperManagerForm&) { ++changes_; };
    form_->OnFreed = [this](TVesperManagerForm&) { form_ = nullptr; };
    form_->SetWizardManager(&Manager());
    return *form_;
  }
  QTreeWidget& List() { return *form_->ListView(); }
  QTreeWidgetItem* Row(int i) { return List().topLevelItem(i); }
  // Sets the current item to each row whose column 0 matches, so with duplicate texts the last one
  // wins. When nothing matches, the selection stays as it was.
  void Select(const std::string& description) {
    for (int i = 0; i < List().topLevelItemCount(); ++i)
      if (FromQString(Row(i)->text(0)) == description) List().setCurrentItem(Row(i));
  }
  // Records are found by their module path under wizardDir_. Throwing here ends the test at once
  // instead of dereferencing null in the caller.
  TWizard& Record(const std::string& fixture) {
    TWizard* w = Manager().Wizards().FindByFileName(wizardDir_ + "/" + fixture + ".vwz");
    if (!w) throw Exception("no record for " + fixture);
    return *w;
  }
  // Column `column` of every row, top to bottom.
  std::vector<std::string> Column(int column) {
    std::vector<std::string> texts;
    for (int i = 0; i < List().topLevelItemCount(); ++i) texts.push_back(FromQString(Row(i)->text(column)));
    return texts;
  }
  // Column 3 is the Status column. "(no row)" is returned when no row matches, so a failed
  // comparison prints a readable value.
  std::string StatusOf(const std::string& description) {
    for (int i = 0; i < List().topLevelItemCount(); ++i)
      if (FromQString(Row(i)->text(0)) == description) return FromQString(Row(i)->text(3));
    return "(no row)";
  }
  // Tool buttons are looked up first and popup items second, because popup items exist only as
  // QActions.
  bool Enabled(const char* name) {
    if (auto* b = form_->findChild<QToolButton*>(name)) return b->isEnabled();
    return form_->findChild<QAction*>(name)->isEnabled();
  }
  // Press and release are sent straight to the list widget, so the keys reach it whether or not it
  // has focus.
  void Press(int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&List(), &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(&List(), &release);
  }
  // Matches a whole logged call string exactly, not a part of one.
  bool Logged(const std::string& call) {
    auto calls = Calls();
    return std::find(calls.begin(), calls.end(), call) != calls.end();
  }

  ide::TMemoryToolServices ide_;
  TVesperManagerForm* form_ = nullptr;
  int changes_ = 0;
};

TEST_F(ManagerFormTest, ListsEveryRecordWithItsColumns) {
  Open({"comstd", "dllfull"});
  EXPECT_EQ(FromQString(form_->windowTitle()), "Vesper Wizard Manager");
  QStringList headers;
  for (int i = 0; i < List().columnCount(); ++i) headers << List().headerItem()->text(i);
  EXPECT_EQ(headers.join('|'), "Wizard|Sub-Menu|Menu text|Status|Shortcut|Author|Version info");
  ASSERT_EQ(List().topLevelItemCount(), 2);
  EXPECT_EQ(Column(0), (std::vector<std::string>{"Fixture comstd", ""}));
  EXPECT_EQ(Column(1), (std::vector<std::string>{"Vesper Wizards", ""}));
  EXPECT_EQ(Column(2), (std::vector<std::string>{"&comstd", "&Plain"}));
  EXPECT_EQ(Column(3), (std::vector<std::string>{"Unloaded", "Unloaded"}));
  EXPECT_EQ(Column(4), (std::vector<std::string>{"Ctrl+Alt+Q", ""}));
  EXPECT_EQ(Row(0)->checkState(0), Qt::Checked);
  // The version-info column is only required to contain " Build ", since the rest of its text
  // comes from the fixture module.
  EXPECT_NE(Column(6)[0].find(" Build "), std::string::npos) << Column(6)[0];

  // Nothing selected: only Refresh works on the list.
  EXPECT_FALSE(Enabled("sbRemove"));
  EXPECT_FALSE(Enabled("sbEdit"));
  EXPECT_FALSE(Enabled("pmEdit"));
  EXPECT_TRUE(Enabled("sbRefresh"));
  EXPECT_FALSE(Enabled("sbUnload"));
  // The first row is selected only when the form is shown, which is why the Remove state is
  // checked before and after this call.
  form_->show();
  // Showing selects the first row, whose file is in the status bar, and
  // fits the width to the tool bar.
  EXPECT_EQ(form_->SelectedWizard(), &Record("comstd"));
  auto* panel = form_->StatusBar()->findChild<QLabel*>("StatusPanel");
  EXPECT_EQ(FileNameFromQString(panel->text()), Record("comstd").DLLName());
  EXPECT_TRUE(Enabled("sbRemove"));
  auto* about = form_->findChild<QToolButton*>("sbAbout");
  // The window's width is the right edge of the last tool button, sbAbout, in form coordinates
  // plus a 12-pixel margin.
  EXPECT_EQ(form_->width(), about->mapTo(form_, QPoint(0, 0)).x() + about->width() + 12);
}

TEST_F(ManagerFormTest, AddChecksTheChosenModule) {
  Open({});
  std::string path = Install("classwiz", dir_);
  TScriptedDialogs dialogs;
  // ExpectOpen scripts the next open dialog's answer as a list of chosen paths and also checks
  // that dialog's caption and filter text.
  dialogs.ExpectOpen({path}).Caption("Add Specific Wizard").Text("Vesper Wizards (*.vwz)|*.vwz");
  form_->AddClick();
  // An empty list is the answer of a cancelled dialog.
  dialogs.ExpectOpen({});  // cancelled: nothing happens
  form_->AddClick();
  // A module that is no wizard is not listed, and the user is told why.
  std::string nothing = Install("nothing", dir_);
  dialogs.ExpectOpen({nothing});
  dialogs.ExpectMessage(mrOk).Text(nothing + " is not a Vesper Wizard").Type(mtError);
  // The tool button's click reaches the same handler as AddClick. The rejected module gets an
  // error message instead of a row.
  form_->findChild<QToolButton*>("sbAdd")->click();
  dialogs.Verify();
  EXPECT_EQ(Column(0), std::vector<std::string>{"Fixture classwiz"});
  // The expected count covers all three add attempts: the accepted module, the cancelled dialog
  // and the rejected module.
  EXPECT_EQ(changes_, 2);
}

TEST_F(ManagerFormTest, SelectionSurvivesRefreshAndAddSelectsTheNewWizard) {
  Open({"comstd", "dllfull"});
  Select("Fixture comstd");
  ASSERT_EQ(form_->SelectedWizard(), &Record("comstd"));
  Record("comstd").TimeStamp = 1;  // reread on refresh
  form_->findChild<QToolButton*>("sbRefresh")->click();
  EXPECT_EQ(form_->SelectedWizard(), &Record("comstd"));
  EXPECT_TRUE(Enabled("sbEdit"));
  EXPECT_TRUE(Enabled("sbRemove"));
  std::string path = Install("classwiz", dir_);
  TScriptedDialogs dialogs;
  dialogs.ExpectOpen({path});
  form_->findChild<QToolButton*>("sbAdd")->click();
  // After a successful Add, the new record is the one selected, not the record selected before.
  ASSERT_NE(form_->SelectedWizard(), nullptr);
  EXPECT_EQ(form_->SelectedWizard()->DLLName(), path);
  EXPECT_TRUE(Enabled("sbEdit"));
  // Cancelled: the selection stays where it was.
  dialogs.ExpectOpen({});
  form_->AddClick();
  EXPECT_EQ(form_->SelectedWizard()->DLLName(), path);
}

// Help and the other actions show icons that mean them, drawn when the icon
// theme has none: never the style's unrelated stand-ins.
TEST_F(ManagerFormTest, ToolButtonIconsMeanTheirActions) {
  const QString theme = QIcon::themeName();
  // With no icon theme, the form has to fall back to its drawn icons. The theme is restored at the
  // end because EXPECT failures do not stop the test.
  QIcon::setThemeName(QString());
  // The icons are compared as 24×24 images, since QIcon has no comparison of its content.
  auto image = [](const QIcon& icon) { return icon.pixmap(24, 24).toImage(); };
  Open({});
  QIcon help = form_->findChild<QToolButton*>("sbHelp")->icon();
  EXPECT_EQ(image(help), image(DrawnActionIcon(TActionIcon::Help)));
  EXPECT_NE(image(help), image(form_->style()->standardIcon(QStyle::SP_DialogHelpButton)));
  EXPECT_NE(image(help), image(form_->style()->standardIcon(QStyle::SP_DialogCancelButton)));
  QIcon::setThemeName(theme);
}

TEST_F(ManagerFormTest, RemoveAsksAndARefusingWizardStays) {
  Open({"comsticky", "comstd"});
  // Loading comsticky makes it a wizard that must be asked before unloading, and that wizard
  // refuses.
  Record("comsticky").GetVesperWizard();
  EXPECT_EQ(StatusOf("Fixture comsticky"), "Loaded");
  TScriptedDialogs dialogs;
  Select("Fixture comsticky");
  dialogs.ExpectMessage(mrYes)
      .Text("Are you sure you want to remove Fixture comsticky")
      .Type(mtInformation)
      .Buttons(mbYesNo);
  form_->RemoveClick();
  // The logged AboutToUnload shows that the wizard was asked. Its refusal keeps the row and the
  // record, and no change is reported.
  EXPECT_TRUE(Logged("comsticky AboutToUnload 2 0"));
  EXPECT_EQ(List().topLevelItemCount(), 2);
  EXPECT_EQ(changes_, 0);

  Select("Fixture comstd");
  dialogs.ExpectMessage(mrNo);
  // Delete answered No keeps both rows. The Backspace below, answered Yes, removes comstd, so both
  // keys lead to the remove prompt.
  Press(Qt::Key_Delete);
  EXPECT_EQ(List().topLevelItemCount(), 2);
  dialogs.ExpectMessage(mrYes);
  Press(Qt::Key_Backspace);
  dialogs.Verify();
  EXPECT_EQ(Column(0), std::vector<std::string>{"Fixture comsticky"});
  EXPECT_EQ(Manager().Wizards().Count(), 1);
  // After the removal nothing is selected, so Remove turns disabled.
  EXPECT_EQ(form_->SelectedWizard(), nullptr);
  EXPECT_FALSE(Enabled("sbRemove"));
  EXPECT_EQ(changes_, 1);
}

// Refresh checks the records from the last: the selected missing one is
// removed, then the changed one is re-read and reports its status. The
// removed record's row must be gone by then (the address sanitizer sees any
// read of the freed record).
TEST_F(ManagerFormTest, ARecordRemovedDuringRefreshTakesItsRowAtOnce) {
  Open({"comstd", "classwiz"});
  form_->show();
  Select("Fixture classwiz");
  // Deleting classwiz's module makes Refresh drop that record, while comstd's forced stamp makes
  // Refresh reread that one.
  std::remove(Record("classwiz").DLLName().c_str());
  TWizard* changed = &Record("comstd");
  changed->TimeStamp = 1;
  std::vector<int> rowsSeen;
  auto showStatus = Manager().OnWizardStatusChange;
  // The wrapper records the row count whenever comstd's status is reported and then calls the
  // original handler, so the window still updates. A first count of 1 proves the removed record's
  // row was gone before the reread reported anything.
  Manager().OnWizardStatusChange = [&](TWizardManager* m, TWizard* w) {
    if (w == changed) rowsSeen.push_back(List().topLevelItemCount());
    showStatus(m, w);
  };
  form_->RefreshClick();
  ASSERT_FALSE(rowsSeen.empty());
  EXPECT_EQ(rowsSeen.front(), 1);
  EXPECT_EQ(Column(0), std::vector<std::string>{"Fixture comstd"});
  EXPECT_EQ(Manager().Wizards().Count(), 1);
}

TEST_F(ManagerFormTest, EditWritesTheOptionsDialogsValues) {
  Open({"comstd", "comnorun", "classwiz"});
  // The lower-cased parent menu is meant to merge with comstd's "Vesper Wizards". In list order,
  // comstd, comnorun and classwiz give "Vesper Wizards", "Tools" and a case-only duplicate, so the
  // box holds two entries and keeps the first spelling.
  Record("classwiz").ParentMenuText = "vesper wizards";
  Record("comnorun").ParentMenuText = "Tools";
  Select("Fixture comstd");
  TScriptedDialogs dialogs;
  dialogs.ExpectModal([](QWidget& w) {
           auto& options = dynamic_cast<TWizardOptionsForm&>(w);
           QComboBox* parents = options.ParentMenuBox();
           // Distinct parents in list order, compared ignoring case.
           EXPECT_EQ(parents->count(), 2);
           EXPECT_EQ(parents->itemText(0), "Vesper Wizards");
           EXPECT_EQ(parents->itemText(1), "Tools");
           EXPECT_EQ(parents->currentText(), "Vesper Wizards");
           EXPECT_EQ(options.ShortcutKey()->HotKey(), ide::TextToShortCut("Ctrl+Alt+Q"));
           parents->setEditText("Tools");
           options.MenuTextEdit()->setText("&Renamed");
           options.ShortcutKey()->SetHotKey(ide::TextToShortCut("Shift+Ctrl+F5"));
           return mrOk;
         })
      .Caption("Fixture comstd Options");
  // The accepted dialog writes the parent menu, the menu text and the shortcut to the record and
  // to its row. The cancelled one that follows leaves "&Renamed" in place.
  form_->EditClick();
  dialogs.ExpectModal([](QWidget& w) {
    dynamic_cast<TWizardOptionsForm&>(w).MenuTextEdit()->setText("&Dropped");
    return mrCancel;
  });
  form_->EditClick();
  dialogs.Verify();
  TWizard& w = Record("comstd");
  EXPECT_EQ(w.ParentMenuText, "Tools");
  EXPECT_EQ(w.MenuText, "&Renamed");
  EXPECT_EQ(w.Shortcut, "Shift+Ctrl+F5");
  EXPECT_EQ(FromQString(form_->RowOf(&w)->text(2)), "&Renamed");
  EXPECT_EQ(changes_, 2);
}

// Keys typed into the shortcut field: a combination is taken, plain Enter
// closes the dialog with OK and plain Escape cancels it.
TEST_F(ManagerFormTest, EnterAndEscapeInTheShortcutFieldCloseTheOptionsDialog) {
  Open({"comstd"});
  Select("Fixture comstd");
  TScriptedDialogs dialogs;
  // typeInto builds a scripted answer. The dialog is shown and made active so that QTest's key
  // clicks reach the focused shortcut field, and the answer is read from the dialog's own result
  // after the closing key.
  auto typeInto = [](Qt::Key closing) {
    return [closing](QWidget& w) {
      auto& options = dynamic_cast<TWizardOptionsForm&>(w);
      options.show();
      QApplication::setActiveWindow(&options);
      options.ShortcutKey()->setFocus();
      QTest::keyClick(options.ShortcutKey(), Qt::Key_E, Qt::ControlModifier | Qt::AltModifier);
      EXPECT_EQ(options.ShortcutKey()->HotKey(), ide::TextToShortCut("Ctrl+Alt+E"));
      QTest::keyClick(options.ShortcutKey(), closing);
      EXPECT_FALSE(options.isVisible());
      EXPECT_EQ(options.ShortcutKey()->HotKey(), ide::TextToShortCut("Ctrl+Alt+E"));
      return options.result() == QDialog::Accepted ? mrOk : mrCancel;
    };
  };
  dialogs.ExpectModal(typeInto(Qt::Key_Escape));
  form_->EditClick();
  // Escape cancelled the dialog, so the record keeps its old shortcut even though the field held
  // Ctrl+Alt+E.
  EXPECT_EQ(Record("comstd").Shortcut, "Ctrl+Alt+Q");
  dialogs.ExpectModal(typeInto(Qt::Key_Return));
  form_->EditClick();
  dialogs.Verify();
  EXPECT_EQ(Record("comstd").Shortcut, "Ctrl+Alt+E");
}

TEST_F(ManagerFormTest, UnloadAndUnloadAllLeaveResidentAndRefusingWizards) {
  Open({"comstd", "comresident", "comsticky", "classwiz"});
  Manager().LoadResidentWizards();
  for (const char* f : {"comstd", "comsticky"}) Record(f).GetVesperWizard();
  EXPECT_EQ(Column(3), (std::vector<std::string>{"Loaded", "Resident", "Loaded", "Unloaded"}));

  // The popup with nothing selected.
  List().clearSelection();
  // PmPopup updates the popup actions' texts and enabled states, so it is called again after each
  // change of selection before they are read.
  form_->PmPopup();
  auto* unload = form_->findChild<QAction*>("pmUnload");
  EXPECT_EQ(unload->text(), "Unload");
  EXPECT_FALSE(unload->isEnabled());
  EXPECT_TRUE(Enabled("pmUnloadAll"));
  Select("Fixture comresident");
  form_->PmPopup();
  // A resident wizard is named in the item's text but cannot be unloaded from it.
  EXPECT_EQ(unload->text(), "Unload Fixture comresident");
  EXPECT_FALSE(unload->isEnabled());
  Select("Fixture comstd");
  form_->PmPopup();
  EXPECT_EQ(unload->text(), "Unload Fixture comstd");
  EXPECT_TRUE(unload->isEnabled());
  unload->trigger();
  EXPECT_EQ(StatusOf("Fixture comstd"), "Unloaded");
  EXPECT_FALSE(Enabled("sbUnload"));

  Record("comstd").GetVesperWizard();
  form_->findChild<QAction*>("pmUnloadAll")->trigger();
  // Unload All leaves the resident wizard and comsticky, which refuses, loaded. Only comstd goes
  // back to Unloaded.
  EXPECT_EQ(Column(3), (std::vector<std::string>{"Unloaded", "Resident", "Loaded", "Unloaded"}));
  EXPECT_TRUE(Logged("comsticky AboutToUnload 5 0"));
  form_->PmPopup();
  EXPECT_TRUE(Enabled("pmUnloadAll"));  // the refusing wizard is still loaded
  // Loading and unloading never report a change of the stored list.
  EXPECT_EQ(changes_, 0);
}

TEST_F(ManagerFormTest, RefreshRereadsChangedModules) {
  Open({"comstd"});
  Record("comstd").Description = "Stale";
  Record("comstd").TimeStamp = 1;
  // DisplayWizards rebuilds the rows from the records without reading any module, so the stale
  // description shows until Refresh rereads the changed module.
  form_->DisplayWizards();
  EXPECT_EQ(Column(0), std::vector<std::string>{"Stale"});
  form_->RefreshClick();
  EXPECT_EQ(Column(0), std::vector<std::string>{"Fixture comstd"});
  EXPECT_EQ(changes_, 1);
}

TEST_F(ManagerFormTest, OptionsChangeTheWizardFolder) {
  Open({"comstd"});
  Manager().SetWizardDirectory(wizardDir_);
  std::string other = test::MakeTempSubdir("options-folder");
  Install("classwiz", other);
  TScriptedDialogs dialogs;
  // The options dialog starts on the manager's folder. Accepting another folder makes the manager
  // read it, so classwiz from that folder is listed after comstd.
  dialogs.ExpectModal([&](QWidget& w) {
           auto& defs = dynamic_cast<TVesperDefs&>(w);
           EXPECT_EQ(defs.WizardDirectory(), wizardDir_);
           defs.SetWizardDirectory(other);
           return mrOk;
         })
      .Caption("Vesper Options");
  form_->OptionsClick();
  dialogs.Verify();
  EXPECT_EQ(Manager().WizardDirectory(), other);
  EXPECT_EQ(Column(0), (std::vector<std::string>{"Fixture comstd", "Fixture classwiz"}));
  EXPECT_EQ(changes_, 1);
}

TEST_F(ManagerFormTest, OptionsBrowseButtonPutsTheChosenFolderInTheEdit) {
  TVesperDefs defs;
  defs.SetWizardDirectory(wizardDir_);
  defs.show();
  QRect edit = defs.FolderEdit()->geometry(), button = defs.BrowseButton()->geometry();
  // QRect::right() is left + width − 1, so the + 1 gives the pixel after the edit and the + 2 is
  // the gap before the button.
  EXPECT_EQ(button.left(), edit.right() + 1 + 2);  // square, as high as the edit, beside it
  EXPECT_EQ(button.top(), edit.top());
  EXPECT_EQ(button.height(), edit.height());
  EXPECT_EQ(button.width(), button.height());
  defs.hide();
  std::string chosen = test::MakeTempSubdir("browsed");
  TScriptedDialogs dialogs;
  dialogs.ExpectModal([&](QWidget& window) {
    auto& browser = dynamic_cast<TFolderBrowserDialog&>(window);
    // Cancelling the browser leaves the edit's folder unchanged, even though another path was
    // selected in it.
    EXPECT_EQ(browser.SelectedPath(), wizardDir_);  // starts on the edit's folder
    browser.SelectPath(chosen);
    return mrCancel;
  });
  defs.BrowseClick();
  EXPECT_EQ(defs.WizardDirectory(), wizardDir_);
  dialogs.ExpectModal([&](QWidget& window) {
    dynamic_cast<TFolderBrowserDialog&>(window).SelectPath(chosen);
    return mrOk;
  });
  defs.BrowseClick();
  dialogs.Verify();
  EXPECT_EQ(defs.WizardDirectory(), chosen);
}

TEST_F(ManagerFormTest, PropertiesUseTheWizardsOwnEditorOrTheInformationDialog) {
  Open({"dllfull", "comstd"});
  // dllfull's row is matched by its empty description. Its own property editor runs, which also
  // loads it.
  Select("");  // dllfull has no description
  form_->PropertiesClick();
  EXPECT_TRUE(Logged("dllfull EditProperties"));
  EXPECT_EQ(StatusOf(""), "Loaded");

  Select("Fixture comstd");
  TScriptedDialogs dialogs;
  std::string size = Format("%d Bytes", {FileSizeOf(Record("comstd").DLLName())});
  struct tm local = {};
  // This is the local time 04 March 2021 05:06. tm_mon counts from 0, so 2 is March, and tm_isdst
  // −1 lets mktime decide on daylight saving. The result becomes both the access and the
  // modification time of the module.
  local.tm_year = 2021 - 1900;
  local.tm_mon = 2;
  local.tm_mday = 4;
  local.tm_hour = 5;
  local.tm_min = 6;
  local.tm_isdst = -1;
  struct utimbuf times;
  times.actime = times.modtime = mktime(&local);
  utime(Record("comstd").DLLName().c_str(), &times);
  dialogs.ExpectModal([&](QWidget& w) {
           auto& info = dynamic_cast<TWizInfo&>(w);
           EXPECT_EQ(info.FieldText("Description"), "Fixture comstd");
           EXPECT_EQ(info.FieldText("Parent Menu"), "Vesper Wizards");
           EXPECT_EQ(info.FieldText("Short Cut"), "Ctrl+Alt+Q");
           EXPECT_EQ(info.FieldText("Author"), "Vesper tests");
           EXPECT_EQ(info.FieldText("Size"), size);
           EXPECT_EQ(info.FieldText("Dated"), "04 Mar 2021 @ 05:06");
           return mrCancel;
         })
      .Caption("Fixture.comstd");
  form_->PropertiesClick();
  dialogs.Verify();

  std::remove(Record("comstd").DLLName().c_str());
  // A dialog built on a record whose module is gone shows "File not found" as its date and an
  // empty size.
  TWizInfo missing(Record("comstd"));
  EXPECT_EQ(missing.FieldText("Dated"), "File not found");
  EXPECT_EQ(missing.FieldText("Size"), "");
}

TEST_F(ManagerFormTest, SpaceTogglesWithoutNotifyingAndTheCheckBoxNotifies) {
  Open({"comstd", "classwiz"});
  Select("Fixture comstd");
  // Space toggles the selected record's active state without reporting a change. A second Space
  // turns it back on.
  Press(Qt::Key_Space);
  EXPECT_FALSE(Record("comstd").Active());
  EXPECT_EQ(Row(0)->checkState(0), Qt::Unchecked);
  EXPECT_EQ(changes_, 0);
  Press(Qt::Key_Space);
  EXPECT_TRUE(Record("comstd").Active());

  // setCheckState raises the same item change as a click on the box, and that path reports one
  // change.
  Row(1)->setCheckState(0, Qt::Unchecked);  // as a click on the box does
  EXPECT_FALSE(Record("classwiz").Active());
  EXPECT_EQ(changes_, 1);
}

TEST_F(ManagerFormTest, DoubleClickRunsTheWizard) {
  Open({"comstd"});
  Select("Fixture comstd");
  ClearCalls();
  // A double click executes the selected wizard, which loads it.
  form_->ListViewDblClick();
  EXPECT_TRUE(Logged("comstd Execute"));
  EXPECT_EQ(StatusOf("Fixture comstd"), "Loaded");
}

TEST_F(ManagerFormTest, ColumnClickSortsByThatColumn) {
  Open({"comstd", "comresident", "classwiz", "comnorun"});
  Manager().LoadResidentWizards();
  Record("comnorun").GetVesperWizard();
  // Emitting sectionClicked stands in for a header click. The Status column sorts as text, so
  // Loaded < Resident < Unloaded, and the two unloaded rows follow.
  List().header()->sectionClicked(3);
  EXPECT_EQ(Column(3), (std::vector<std::string>{"Loaded", "Resident", "Unloaded", "Unloaded"}));
  List().header()->sectionClicked(0);
  EXPECT_EQ(Column(0), (std::vector<std::string>{"Fixture classwiz", "Fixture comnorun", "Fixture comresident",
                                                 "Fixture comstd"}));
}

TEST_F(ManagerFormTest, HelpOpensTheManagersContext) {
  Open({});
  std::string opened;
  // The help viewer is replaced so the requested URL can be read, and the previous one is put back
  // before the checks. The help file is written first so that it exists when HelpClick runs.
  THelpViewer previous = SetHelpViewer([&](const std::string& url) {
    opened = url;
    return true;
  });
  test::WriteFile(form_->HelpFile(), "<html></html>");
  form_->HelpClick();
  SetHelpViewer(previous);
  std::remove(form_->HelpFile().c_str());
  EXPECT_EQ(ExtractFileName(form_->HelpFile()), "vesper.html");
  EXPECT_NE(opened.find("vesper.html#ctx-1000"), std::string::npos) << opened;
}

// The expert opens the window from its menu item; every change saves the
// list and rebuilds the menu; closing frees the window.
TEST_F(ManagerFormTest, TheExpertsMenuOpensTheWindowAndChangesReachTheMenu) {
  {
    TWizardManager m;
    m.CheckWizard(Install("comstd"));
    // The stored list is saved by a temporary manager, and the expert created next is expected to
    // read it. Unchecking a row must rebuild the IDE menu and save the list again, and after the
    // window is deleted the menu item must open a fresh one.
    m.SaveToRegistry("");
  }
  auto* expert = new TVesperExpert;
  ASSERT_TRUE(ide_.ClickMenu("VesperWizardsItem"));
  TVesperManagerForm* form = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* f = dynamic_cast<TVesperManagerForm*>(w); f && f->isVisible()) form = f;
  ASSERT_NE(form, nullptr);
  EXPECT_NE(ide_.DumpMenu().find("&comstd"), std::string::npos);
  form->ListView()->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
  EXPECT_EQ(ide_.DumpMenu().find("&comstd"), std::string::npos);
  auto saved = TWizardManager::LoadFromRegistry("");
  ASSERT_TRUE(saved);
  EXPECT_FALSE(saved->Wizards().Items(0)->Active());
  delete form;  // as closing does
  ASSERT_TRUE(ide_.ClickMenu("VesperWizardsItem"));  // a new window
  expert->Release();
}

// The process holds a resident module that is then replaced on disk: Refresh
// reads the new module's texts in a child process (a load here would give the
// old image), the window says that the new version needs a restart, and the
// record keeps running the loaded code.
TEST_F(ManagerFormTest, AReplacedResidentModuleIsReadAnewAndMarkedForARestart) {
  std::string path = wizardDir_ + "/comwin.vwz";
  // The manager reads version 1 under the file name comwin.vwz. Executing it loads that code, and
  // after the unload the record shows Unloaded without needing a restart.
  test::WriteFile(path, test::ReadFile(FixturePath("comwinv1")));
  Open({});
  Manager().CheckWizard(path);
  form_->DisplayWizards();
  TWizard* w = Manager().Wizards().FindByFileName(path);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->Description, "Fixture comwinv1");
  w->Execute();
  w->Unload(TUnloadingReason::urDeactivating, true);
  EXPECT_FALSE(w->NeedsRestart());
  EXPECT_EQ(Column(3), std::vector<std::string>{"Unloaded"});

  test::WriteFile(path + ".new", test::ReadFile(FixturePath("comwinv2")));
  // The rename replaces the directory entry instead of writing into the file that was loaded. Age
  // then moves the file's time, so its stamp no longer matches the stored one.
  ASSERT_EQ(std::rename((path + ".new").c_str(), path.c_str()), 0);
  Age(path, 3600);
  ClearCalls();
  form_->RefreshClick();
  w = Manager().Wizards().FindByFileName(path);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->Description, "Fixture comwinv2");
  EXPECT_EQ(w->MenuText, "&comwinv2");
  EXPECT_EQ(w->TimeStamp, FileAge(path));
  EXPECT_TRUE(Logged("comwinv2 GetWizardInfo"));  // the child read the new file
  EXPECT_FALSE(Logged("comwinv1 GetWizardInfo"));
  EXPECT_TRUE(w->NeedsRestart());
  EXPECT_EQ(Column(3), std::vector<std::string>{"Changed"});
  Select("Fixture comwinv2");
  auto* panel = form_->StatusBar()->findChild<QLabel*>("StatusPanel");
  // The status panel of a record that needs a restart names the module path and says when the new
  // version takes effect.
  EXPECT_EQ(FromQString(panel->text()), path + " changed: the new version runs after a restart");
  ClearCalls();
  w->Execute();  // the loaded code still runs
  EXPECT_TRUE(Logged("comwinv1 Execute"));
  // Another pass finds the record up to date and does not read it again.
  ClearCalls();
  form_->RefreshClick();
  EXPECT_EQ(Manager().Wizards().FindByFileName(path)->Description, "Fixture comwinv2");
  EXPECT_FALSE(Logged("comwinv2 GetWizardInfo"));
}

// A removed record takes its menu item with it, and the menu is rebuilt,
// even when the list cannot be stored: no item is left whose click reaches
// the freed record.
TEST_F(ManagerFormTest, ARemovedRecordsMenuItemGoesWhenTheListCannotBeStored) {
  std::string missing;
  {
    TWizardManager m;
    m.CheckWizard(Install("comstd"));
    // classwiz's module path is kept so it can be deleted after the expert has built its menu.
    m.CheckWizard(missing = Install("classwiz"));
    m.SaveToRegistry("");
  }
  auto* expert = new TVesperExpert;
  std::string menu = ide_.DumpMenu();
  ASSERT_NE(menu.find("&Class"), std::string::npos) << menu;
  std::string stale;
  // stale ends up holding the name of an item under the root's sub-menus whose caption is not
  // comstd's, which is classwiz's item.
  for (auto& parent : ide_.FindMenu("VespRootItem")->Children)
    for (auto& item : parent->Children)
      if (item->Caption != "&comstd") stale = item->Name;
  ASSERT_FALSE(stale.empty());
  ASSERT_TRUE(ide_.ClickMenu("VesperWizardsItem"));
  TVesperManagerForm* form = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* f = dynamic_cast<TVesperManagerForm*>(w); f && f->isVisible()) form = f;
  ASSERT_NE(form, nullptr);

  std::remove(missing.c_str());
  // The hive's lock file turned into a folder: every write of the registry fails.
  std::string lock = std::string(std::getenv("VESPER_HOME")) + "/registry/HKEY_CURRENT_USER.lock";
  std::remove(lock.c_str());
  // With the lock file replaced by a folder, the Refresh below removes the missing record after
  // the Yes answer and then throws when it tries to store the list.
  ASSERT_TRUE(ForceDirectories(lock));
  TScriptedDialogs dialogs;
  dialogs.ExpectMessage(mrYes).Buttons(mbYesNo);
  EXPECT_THROW(form->RefreshClick(), Exception);
  dialogs.Verify();
  // The lock folder is removed so the rest of the test can write the registry again.
  rmdir(lock.c_str());
  // Clicking the stale item name must fail, and each item left must still run, which shows the
  // menu was rebuilt after the removal.
  EXPECT_FALSE(ide_.ClickMenu(stale));
  EXPECT_EQ(ide_.DumpMenu().find(stale), std::string::npos) << ide_.DumpMenu();
  ClearCalls();
  for (auto& parent : ide_.FindMenu("VespRootItem")->Children)
    for (auto& item : parent->Children) EXPECT_TRUE(ide_.ClickMenu(item->Name));
  EXPECT_TRUE(Logged("comstd Execute"));
  delete form;
  expert->Release();
}

// The expert keeps a manager window only once it is set up: a failure frees
// the window, and the next click opens a working one.
class FailingSetUpExpert : public TVesperExpert {
 public:
  // The number of set-ups still to fail. Each call uses one, so with 1 the first call throws and
  // the next one succeeds.
  int failures = 1;

 protected:
  // The base set-up runs before the throw, so a form that fails here has been set up fully and
  // must still be freed by the expert.
  void SetUpManagerForm(TVesperManagerForm& form) override {
    TVesperExpert::SetUpManagerForm(form);
    if (failures-- > 0) throw Exception("Set-up failed");
  }
};

TEST_F(ManagerFormTest, AManagerWindowThatFailsToSetUpIsFreedAndForgotten) {
  {
    TWizardManager m;
    m.CheckWizard(Install("comstd"));
    m.SaveToRegistry("");
  }
  auto forms = [] {
    std::vector<TVesperManagerForm*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* f = dynamic_cast<TVesperManagerForm*>(w)) found.push_back(f);
    return found;
  };
  size_t before = forms().size();
  auto* expert = new FailingSetUpExpert;
  EXPECT_THROW(ide_.ClickMenu("VesperWizardsItem"), Exception);
  // The failed click leaves no extra top-level form, so the window was freed. The next click opens
  // one on the expert's manager.
  EXPECT_EQ(forms().size(), before);
  ASSERT_TRUE(ide_.ClickMenu("VesperWizardsItem"));
  ASSERT_EQ(forms().size(), before + 1);
  TVesperManagerForm* form = forms().back();
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->WizardManager(), expert->WizardManager());
  EXPECT_EQ(form->ListView()->topLevelItemCount(), 1);
  delete form;
  expert->Release();
}

}  // namespace
}  // namespace vesper::hosttest
