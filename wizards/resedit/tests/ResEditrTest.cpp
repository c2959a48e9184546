/*
 * Drives the main resource editor window directly, built per test with no IDE or with in-memory
 * tool services, and usually opened on the sample project from the shared support header. It works
 * the window through its named actions, pages, list views and status panels. TScriptedDialogs
 * answers each message box, file dialog, find or print dialog the window raises; its expectations
 * are queued in the order the window raises them and checked by Verify. Each test starts from
 * default settings in its own temporary folder, and the printer variable one test sets is cleared
 * afterwards.
 */
#include <QDropEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QTreeWidget>
#include <QUrl>

#include "ResEditTestSupport.h"
#include "ide/MemoryToolServices.h"
#include "shared/controls/VesAbout.h"
#include "tests/support/AboutBox.h"
#include "ui/Application.h"
#include "ui/QtText.h"
#include "ui/ScriptedDialogs.h"
#include "wizards/resedit/ResEditr.h"
#include "wizards/resedit/ResListView.h"

namespace vesper::resedit {
namespace {

using test::Action;

class ResEditrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApplication();
    test::ResetResEditSettings();
    dir_ = test::MakeTempSubdir(::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  // Cleared after every test, even one that fails part way, so the PDF printer never reaches later
  // tests.
  void TearDown() override { unsetenv("VESPER_PRINTER"); }
  std::unique_ptr<TResEditr> Window(ide::TIToolServices* services = nullptr) {
    return std::make_unique<TResEditr>(services, "");
  }
  std::string Title(TResEditr& w) { return w.windowTitle().toStdString(); }
  // The tree's root item shows the project's file name without its folder, "Unnamed.vrf" before it
  // has a name.
  std::string Root(TResEditr& w) { return FromQString(w.findChild<QTreeWidget*>("Tv")->topLevelItem(0)->text(0)); }
  // Changes the notes as a user would.
  void Edit(TResEditr& w, const std::string& text = "changed") {
    w.SelectPage(rpNotes);
    w.findChild<QPlainTextEdit*>("MemoNotes")->setPlainText(ToQString(text));
    // Tests that expect a save question depend on this edit alone marking the project modified.
    ASSERT_TRUE(w.Modified());
  }

  std::string dir_;
};

TEST_F(ResEditrTest, StartsWithAnEmptyProjectAndItsTree) {
  auto w = Window();
  EXPECT_EQ(Title(*w), "Resource Editor");
  EXPECT_EQ(Root(*w), "Unnamed.vrf");
  QTreeWidgetItem* root = w->findChild<QTreeWidget*>("Tv")->topLevelItem(0);
  std::string tree;
  for (int i = 0; i < root->childCount(); ++i) {
    tree += FromQString(root->child(i)->text(0)) + ":";
    for (int j = 0; j < root->child(i)->childCount(); ++j) tree += " " + FromQString(root->child(i)->child(j)->text(0));
    tree += "\n";
  }
  // Built as one "group: children" line per top-level group.
  EXPECT_EQ(tree, "Resources: Version Strings Bitmaps Icons Cursors RCData Msg Table\nAdditional: History Notes\n");
  EXPECT_EQ(w->CurrentPage(), rpVersion);
  EXPECT_EQ(w->PanelText(0), " Ready");
  EXPECT_EQ(w->PanelText(1), "");
  // Save needs a file name, so it stays disabled while Save As is offered.
  EXPECT_FALSE(Action(*w, "fmSave")->isEnabled());
  EXPECT_FALSE(Action(*w, "fmCompile32")->isEnabled());
  EXPECT_TRUE(Action(*w, "fmSaveAs")->isEnabled());
  EXPECT_TRUE(Action(*w, "dmAllowCompression")->isChecked());
  EXPECT_FALSE(w->findChild<QMenu*>("mCompile")->menuAction()->isVisible());
  EXPECT_EQ(w->Project().Version.CompanyName, "Arkwell Industries.");
}

TEST_F(ResEditrTest, StartPageSettingChoosesThePage) {
  // Values 1 to 9 pick the pages in tree order (1 Version, 2 Strings, 3 Bitmaps, 7 Messages, 9
  // Notes); 0, negatives, 10 and above fall back to Version.
  const std::pair<int, TResPage> cases[] = {{1, rpVersion}, {2, rpStrings}, {7, rpMessages}, {9, rpNotes},
                                            {10, rpVersion}, {0, rpVersion}, {-3, rpVersion}, {99, rpVersion}};
  for (auto [value, page] : cases) EXPECT_EQ(StartPageOf(value), page) << value;
  TRegIniFile("Software\\Vesper").WriteInteger("ReDefaults", "StartPage", 3);
  auto w = Window();
  w->NewProject();
  // The stored start page 3 takes effect when NewProject runs, giving the bitmaps page.
  EXPECT_EQ(w->CurrentPage(), rpBitmaps);
}

TEST_F(ResEditrTest, OpensEveryKindAndSavesTheSameFile) {
  std::string file = test::WriteSampleProject(dir_);
  // Compared from after the saving date-time, so a later save can match byte for byte.
  std::string before = test::VrfContent(file);
  auto w = Window();
  w->OpenProject(file);
  EXPECT_EQ(Title(*w), "[ " + file + " ]");
  EXPECT_EQ(Root(*w), "proj.vrf");
  EXPECT_FALSE(w->Modified());
  EXPECT_TRUE(Action(*w, "fmSave")->isEnabled());
  EXPECT_EQ(w->ListRows(rpStrings), (std::vector<std::string>{"IDS_HELLO | 1 | 1 | Hello", "IDS_BYE | 17 | 2 | Bye"}));
  // The bitmap's LZH compression shows as Z; the icon shows Y for load-by-name and keeps the full
  // path it was given, while the other files stay relative.
  EXPECT_EQ(w->ListRows(rpBitmaps), (std::vector<std::string>{"IDB_LOGO | 5 | OMD | N | Z | logo.bmp"}));
  EXPECT_EQ(w->ListRows(rpIcons), (std::vector<std::string>{"IDI_APP | 2 | OMD | Y |  | " + dir_ + "/app.ico"}));
  EXPECT_EQ(w->ListRows(rpCursors), (std::vector<std::string>{"IDC_HAND | 3 | OMD | N |  | hand.cur"}));
  // The data entry's moPreload | moFixed show as PF.
  EXPECT_EQ(w->ListRows(rpRcData), (std::vector<std::string>{"IDR_DATA | 7 | PF | N |  | data.bin | RCData"}));
  EXPECT_EQ(w->ListRows(rpMessages), (std::vector<std::string>{"IDM_FAIL | 4 | Error | Application | It failed"}));
  // Versions are zero-padded dotted pairs and the date shows as day, month name, year and time.
  EXPECT_EQ(w->ListRows(rpHistory),
            (std::vector<std::string>{"01.00.00.05 | 01.00.00.00 | 04 Mar 2020 00:00 | ME | First"}));
  EXPECT_EQ(w->ListOf(rpStrings)->CurrentRow(), 0);
  EXPECT_EQ(w->findChild<QPlainTextEdit*>("MemoNotes")->toPlainText().toStdString(), "Some notes");
  EXPECT_EQ(w->findChild<QLineEdit*>("edProductName")->text().toStdString(), "Sample");

  w->SelectPage(rpBitmaps);
  w->ListOf(rpBitmaps)->SetCurrentRow(0);
  // The third panel describes the selected entry's file: its size in bytes, date and modified
  // status.
  EXPECT_NE(w->PanelText(2).find(std::to_string(FileSizeOf(dir_ + "/logo.bmp")) + " bytes, dated : "),
            std::string::npos)
      << w->PanelText(2);
  EXPECT_NE(w->PanelText(2).find("status UnModified"), std::string::npos);
  DeleteFile(dir_ + "/logo.bmp");
  // Deselecting and reselecting makes the panel look at the file again after it was deleted.
  w->ListOf(rpBitmaps)->SetCurrentRow(-1);
  w->ListOf(rpBitmaps)->SetCurrentRow(0);
  EXPECT_EQ(w->PanelText(2), "FILE MISSING ?");

  // Saving still works with the bitmap file gone; the saved content matches the original, and a
  // reopen and save keeps it unchanged.
  ASSERT_TRUE(w->Save());
  EXPECT_EQ(test::VrfContent(file), before);
  w->OpenProject(file);
  ASSERT_TRUE(w->Save());
  EXPECT_EQ(test::VrfContent(file), before);
}

TEST_F(ResEditrTest, OpeningUpdatesTheVersionAndThenAsksBeforeClosing) {
  // With version updates on, opening bumps the fourth file-version part from 5 to 6 and marks the
  // project modified.
  test::ResetResEditSettings(true);
  std::string file = test::WriteSampleProject(dir_);
  auto w = Window();
  w->show();
  w->OpenProject(file);
  EXPECT_EQ(VersionText(w->Project().Version.FileVersion()), "01.00.00.06");
  EXPECT_EQ(w->Project().Version.FileVersionText, "01.00.00.06");
  EXPECT_TRUE(w->Modified());
  EXPECT_EQ(w->PanelText(1), "Modified");
  EXPECT_EQ(w->findChild<QSpinBox*>("edFileVer4")->value(), 6);

  TScriptedDialogs dialogs;
  // Cancel refuses the close, leaving the window shown and the changes in place; No then closes
  // without saving.
  dialogs.ExpectMessage(mrCancel).Text(file + " NOT saved yet.  Save ?").Type(mtConfirmation).Buttons(mbYesNoCancel);
  EXPECT_FALSE(w->close());
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(w->Modified());
  dialogs.ExpectMessage(mrNo);
  EXPECT_TRUE(w->close());
  dialogs.Verify();
}

TEST_F(ResEditrTest, SaveQuestionAnswersOnNewOpenAndRecent) {
  std::string file = test::WriteSampleProject(dir_);
  std::string other = test::WriteSampleProject(dir_, "other.vrf");
  auto w = Window();
  w->OpenProject(file);
  TScriptedDialogs dialogs;
  const std::string question = file + " NOT saved yet.  Save ?";

  // Cancel stops every replacing command and keeps the changes.
  Edit(*w);
  dialogs.ExpectMessage(mrCancel).Text(question);
  Action(*w, "fmNew")->trigger();
  dialogs.ExpectMessage(mrCancel).Text(question);
  Action(*w, "fmOpen")->trigger();
  dialogs.ExpectMessage(mrCancel).Text(question);
  w->OpenRecent(other);
  dialogs.ExpectMessage(mrCancel).Text(question);
  // The drop holds other.vrf after a bitmap, so it would replace the project and the question is
  // asked again.
  w->DropFiles({dir_ + "/logo.bmp", other});
  dialogs.Verify();
  EXPECT_TRUE(w->Modified());
  EXPECT_EQ(w->Project().FileName(), file);
  EXPECT_EQ(w->Project().Notes.Text, "Some notes");  // taken from the page when saved

  // Yes saves first.
  dialogs.ExpectMessage(mrYes).Text(question);
  w->DropFiles({other});
  dialogs.Verify();
  EXPECT_EQ(w->Project().FileName(), other);
  // The first file is read back from disk to show that Yes wrote the changed notes before
  // other.vrf was opened.
  TResources reread("US English", 1033);
  reread.SetFileName(file);
  ASSERT_TRUE(reread.ReadProject());
  EXPECT_EQ(reread.Notes.Text, "changed");

  // No drops the changes.
  Edit(*w, "dropped");
  dialogs.ExpectMessage(mrNo);
  Action(*w, "fmNew")->trigger();
  dialogs.Verify();
  // A new project is titled "[ Untitled ]", unlike the bare "Resource Editor" of a window that
  // never had a project.
  EXPECT_EQ(Title(*w), "[ Untitled ]");
  EXPECT_FALSE(w->Modified());
  EXPECT_FALSE(Action(*w, "fmSave")->isEnabled());
  EXPECT_FALSE(Action(*w, "fmConvertRc")->isEnabled());

  // An unnamed project asks for a name; a cancelled or failed save stops.
  Edit(*w);
  dialogs.ExpectMessage(mrYes).Text("Untitled NOT saved yet.  Save ?");
  // A cancelled save dialog (nullopt) stops New and keeps the project.
  dialogs.ExpectSave(std::nullopt).Text("Vesper Resource Files (*.VRF)|*.VRF");
  Action(*w, "fmNew")->trigger();
  dialogs.ExpectMessage(mrYes);
  // A path inside a missing folder makes the write fail; after the error New stops and the unsaved
  // notes remain.
  dialogs.ExpectSave(dir_ + "/no/such/folder/x.vrf");
  dialogs.ExpectMessage(mrOk).Type(mtError);  // the failed write
  Action(*w, "fmNew")->trigger();
  dialogs.Verify();
  EXPECT_TRUE(w->Modified());
  EXPECT_EQ(w->findChild<QPlainTextEdit*>("MemoNotes")->toPlainText().toStdString(), "changed");
  EXPECT_EQ(w->Project().FileName(), "");

  // A new name: saved there, titled and remembered.
  dialogs.ExpectMessage(mrYes);
  dialogs.ExpectSave(dir_ + "/named.vrf");
  w->OpenRecent(file);
  dialogs.Verify();
  // The unnamed project was written to named.vrf before the recent file replaced it.
  EXPECT_TRUE(FileExists(dir_ + "/named.vrf"));
  EXPECT_EQ(w->Project().FileName(), file);
}

TEST_F(ResEditrTest, OpenAsksForAVrfAndReportsMissingAndDamagedFiles) {
  auto w = Window();
  TScriptedDialogs dialogs;
  // A missing file only raises a notice; no project replaces the starting one, so the title is
  // unchanged.
  dialogs.ExpectMessage(mrOk).Text("File " + dir_ + "/gone.vrf not found").Type(mtInformation);
  w->OpenProject(dir_ + "/gone.vrf");
  EXPECT_EQ(Title(*w), "Resource Editor");

  test::WriteFile(dir_ + "/bad.vrf", "not a project");
  dialogs.ExpectOpen({dir_ + "/bad.vrf"}).Text("Vesper Resource Files (*.VRF)|*.VRF");
  // After the damage report the window holds a new untitled project with no file name.
  dialogs.ExpectMessage(mrOk).Text(dir_ + "/bad.vrf is not a valid resource file");
  Action(*w, "fmOpen")->trigger();
  dialogs.Verify();
  EXPECT_EQ(Title(*w), "[ Untitled ]");
  EXPECT_EQ(w->Project().FileName(), "");
}

TEST_F(ResEditrTest, ProjectSettingsNeverReplaceTheUsersOwn) {
  {
    TResources res("US English", 1033);
    res.SetFileName(dir_ + "/hostile.vrf");
    TResSettings s;
    // The settings are stored inside the project file itself.
    s.DefaultsInVrf = true;
    s.ImageEditor = "/bin/sh";
    s.ConstFileName = "../../outside.pas";
    res.ApplySettings(s);
    res.WriteProject();
  }
  auto w = Window();
  TScriptedDialogs dialogs;
  // Opening raises one warning; the stored image editor is not taken, and the constants file stays
  // the default RES__IDS.PAS in the project's folder.
  dialogs.ExpectMessage(mrOk).Type(mtWarning);
  w->OpenProject(dir_ + "/hostile.vrf");
  dialogs.Verify();
  EXPECT_EQ(w->Settings().ImageEditor, "");
  EXPECT_EQ(w->Project().ConstFileName(), dir_ + "/RES__IDS.PAS");
}

TEST_F(ResEditrTest, CompilesOrListsTheMissingFiles) {
  std::string file = test::WriteSampleProject(dir_);
  auto w = Window();
  w->OpenProject(file);
  // The compile writes proj.R32 beside the project together with the constants file RES__IDS.PAS.
  ASSERT_TRUE(w->CompileCommand(true, false));
  EXPECT_TRUE(FileExists(dir_ + "/proj.R32"));
  EXPECT_TRUE(FileExists(dir_ + "/RES__IDS.PAS"));
  std::vector<test::ResRecord> records = test::ReadRes32(test::ReadFile(dir_ + "/proj.R32"));
  std::string types;
  for (auto& r : records) types += r.Type + " ";
  // Record types in file order; the bitmap appears as CMPBMP because compression is allowed and
  // its entry uses LZH.
  EXPECT_EQ(types, "#0 #16 #6 #6 #11 #10 CMPBMP #1 #12 #3 #3 #14 ");
  EXPECT_EQ(w->PanelText(0), " Ready");

  Action(*w, "dmAllowCompression")->trigger();  // off: the bitmap is compiled plain
  Action(*w, "fmCompile16")->trigger();
  std::vector<test::ResRecord> records16 = test::ReadRes16(test::ReadFile(dir_ + "/proj.R16"));
  bool plainBitmap = false;
  // Looks for a bitmap record stored plain in the 16-bit output.
  for (auto& r : records16) plainBitmap |= r.Type == "#2";
  EXPECT_TRUE(plainBitmap);

  // With the old output removed and the cursor's file gone, the compile lists the missing file
  // instead of writing output.
  DeleteFile(dir_ + "/proj.R32");
  DeleteFile(dir_ + "/hand.cur");
  TScriptedDialogs dialogs;
  std::vector<std::string> lines;
  dialogs.ExpectModal([&](QWidget& window) {
    auto* list = window.findChild<QListWidget*>("LbErrors");
    for (int i = 0; i < list->count(); ++i) lines.push_back(list->item(i)->text().toStdString());
    return mrOk;
  }).Text("Resource Compiler Errors");
  Action(*w, "fmCompile32")->trigger();
  dialogs.Verify();
  EXPECT_EQ(lines, std::vector<std::string>{"Cursor : hand.cur"});
  // No .R32 is written while a file is missing.
  EXPECT_FALSE(FileExists(dir_ + "/proj.R32"));
}

TEST_F(ResEditrTest, CompressionForAllOnTheShownPage) {
  std::string file = test::WriteSampleProject(dir_);
  auto w = Window();
  w->OpenProject(file);
  w->SelectPage(rpRcData);
  // RLE for every entry on the shown RCData page sets KindAndCompression to 0x0100 and the list
  // shows R.
  w->SetCompressionForAll(rpRcData, rcRle);
  EXPECT_EQ(w->Project().RcData.First()->KindAndCompression, 0x0100);
  EXPECT_EQ(w->ListRows(rpRcData), (std::vector<std::string>{"IDR_DATA | 7 | PF | N | R | data.bin | RCData"}));
  EXPECT_TRUE(w->Modified());  // a change to be saved like any other
  // The page-wide actions touch only the shown page: RLE on the bitmaps page leaves the RCData
  // entry uncompressed.
  Action(*w, "pmNoCompAll")->trigger();
  EXPECT_EQ(w->Project().RcData.First()->KindAndCompression, 0);
  w->SelectPage(rpBitmaps);
  Action(*w, "pmRleAll")->trigger();
  EXPECT_EQ(w->Project().Bitmaps.First()->Compression, rcRle);
  EXPECT_EQ(w->Project().RcData.First()->KindAndCompression, 0);
}

TEST_F(ResEditrTest, FindSearchesTheRowsBelowTheSelection) {
  std::string file = test::WriteSampleProject(dir_);
  auto w = Window();
  w->OpenProject(file);
  w->SelectPage(rpStrings);
  // With nothing selected the search starts from the top row.
  w->ListOf(rpStrings)->SetCurrentRow(-1);
  TScriptedDialogs dialogs;
  // The match ignores case: the first Find Next selects row 0, the second row 1, and the third
  // finds nothing below, reports it, and leaves row 1 selected.
  TFindEvent next{"ids_", "", frDown | frFindNext};
  dialogs.ExpectFind({next, next, next});
  dialogs.ExpectMessage(mrOk).Text("Token \"ids_\" not found.");
  Action(*w, "pmFind")->trigger();
  dialogs.Verify();
  EXPECT_EQ(w->ListOf(rpStrings)->CurrentRow(), 1);
  w->ListOf(rpStrings)->SetCurrentRow(-1);
  TFindEvent exact{"ids_", "", frDown | frFindNext | frMatchCase};
  // With case matching, "ids_" matches neither "IDS_" name, so the first search already reports
  // it.
  dialogs.ExpectFind({exact});
  dialogs.ExpectMessage(mrOk).Text("Token \"ids_\" not found.");
  Action(*w, "pmFind")->trigger();
  dialogs.Verify();
}

TEST_F(ResEditrTest, ListStylesSwitchEveryList) {
  auto w = Window();
  Action(*w, "vmLargeIcons")->trigger();
  for (TResPage page : {rpStrings, rpCursors, rpHistory}) EXPECT_EQ(w->ListOf(page)->Style(), TListStyle::lsLargeIcons);
  // The style is kept when the window is destroyed, and a new window reads it back.
  w.reset();
  auto again = Window();  // the choice is kept
  EXPECT_EQ(again->ListOf(rpMessages)->Style(), TListStyle::lsLargeIcons);
  EXPECT_TRUE(Action(*again, "vmLargeIcons")->isChecked());
}

TEST_F(ResEditrTest, RecentProjectsAndDroppedFilesOpen) {
  std::string file = test::WriteSampleProject(dir_);
  std::string upper = test::WriteSampleProject(dir_, "UPPER.VRF");
  {
    auto w = Window();
    w->OpenProject(file);
  }
  auto w = Window();
  auto* recent = w->findChild<QMenu*>("MruMenu");
  ASSERT_TRUE(recent);
  ASSERT_FALSE(recent->actions().isEmpty());
  recent->actions()[0]->trigger();
  EXPECT_EQ(w->Project().FileName(), file);

  QMimeData mime;
  // The drop holds a bitmap and a project with an upper-case .VRF extension; the project is the
  // one opened.
  mime.setUrls({QUrl::fromLocalFile(FileNameToQString(dir_ + "/logo.bmp")), QUrl::fromLocalFile(FileNameToQString(upper))});
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  w->dropEvent(&drop);
  EXPECT_EQ(w->Project().FileName(), upper);
}

TEST_F(ResEditrTest, IdeProjectUpdateAddsOrReloadsTheConstantsFile) {
  test::WriteSampleProject(dir_, "APP.Vrf");
  ide::TMemoryToolServices ide;
  ide.ProjectName = dir_ + "/app.dpr";
  ide.Units = {dir_ + "/main.pas"};
  auto w = Window(&ide);
  // PrepareShow opens the project named like the IDE project, matching the name without regard to
  // letter case.
  ASSERT_TRUE(w->PrepareShow());
  EXPECT_EQ(w->Project().FileName(), dir_ + "/APP.Vrf");  // found in another letter case
  ide.Calls.clear();
  ASSERT_TRUE(w->CompileCommand(true, false));
  const std::string consts = dir_ + "/RES__IDS.PAS";
  // The constants file is not yet among the IDE project's units, so it is created as a module and
  // then opened.
  EXPECT_EQ(ide.Calls, (std::vector<std::string>{"CreateModule(" + consts + ",515)", "OpenFile(" + consts + ")"}));
  ide.Calls.clear();
  ASSERT_TRUE(w->CompileCommand(true, false));  // in the project and open: reloaded
  EXPECT_EQ(ide.Calls, (std::vector<std::string>{"CloseFile(" + consts + ")", "OpenFile(" + consts + ")"}));
  ide.Units = {dir_ + "/main.pas", dir_ + "/res__ids.pas"};  // names compare in upper case
  // With the unit listed but no open files, only OpenFile is called: no CreateModule or CloseFile.
  ide.Files.clear();
  ide.Calls.clear();
  ASSERT_TRUE(w->CompileCommand(true, false));
  EXPECT_EQ(ide.Calls, std::vector<std::string>{"OpenFile(" + consts + ")"});

  // Another project in the IDE: not this window's to update.
  ide.ProjectName = dir_ + "/other.dpr";
  ide.Calls.clear();
  ASSERT_TRUE(w->CompileCommand(true, false));
  EXPECT_EQ(ide.Calls, std::vector<std::string>{});
}

TEST_F(ResEditrTest, PrintsTheShownPageToPdf) {
  std::string pdf = dir_ + "/page.pdf";
  // The pdf: value sends printing to the given file, which pdftotext turns back into text for the
  // checks.
  setenv("VESPER_PRINTER", ("pdf:" + pdf).c_str(), 1);
  std::string file = test::WriteSampleProject(dir_);
  auto w = Window();
  w->OpenProject(file);
  ASSERT_TRUE(Action(*w, "fmPrint")->isEnabled());
  w->SelectPage(rpStrings);
  TScriptedDialogs dialogs;
  dialogs.ExpectPrint(std::string(""));
  Action(*w, "fmPrint")->trigger();
  dialogs.Verify();
  test::RunResult text = test::Run({"/usr/bin/pdftotext", "-layout", pdf, "-"});
  ASSERT_EQ(text.exitCode, 0);
  // The printed page is headed with its kind and the project's file name, followed by column names
  // and rows.
  for (std::string expected : {"String Resource from proj.vrf", "Name", "Block", "IDS_HELLO", "IDS_BYE", "Bye"})
    EXPECT_NE(text.out.find(expected), std::string::npos) << expected << "\n" << text.out;

  // The version page prints its field labels and values instead of list rows.
  w->SelectPage(rpVersion);
  dialogs.ExpectPrint(std::string(""));
  Action(*w, "fmPrint")->trigger();
  dialogs.Verify();
  text = test::Run({"/usr/bin/pdftotext", "-layout", pdf, "-"});
  for (std::string expected : {"Version Resource from proj.vrf", "File Version", "01.00.00.05", "Product Name", "Sample"})
    EXPECT_NE(text.out.find(expected), std::string::npos) << expected << "\n" << text.out;
}

TEST_F(ResEditrTest, AboutBoxAndHelp) {
  // The module path given to the constructor is the one the About box shows.
  TResEditr w(nullptr, "/opt/vesper/wizards/vesredit.vwz");
  w.SetHelpFile(dir_ + "/vesredit.html");
  EXPECT_EQ(test::AboutBoxModule("About Resource Editor", [&] { Action(w, "hmAbout")->trigger(); }),
            "/opt/vesper/wizards/vesredit.vwz");
  std::string opened;
  // The help viewer is swapped for one that records the URL, and the previous one is put back
  // afterwards.
  THelpViewer previous = SetHelpViewer([&](const std::string& url) {
    opened = url;
    return true;
  });
  // The help file is written before Contents runs, and the URL opened names it.
  test::WriteFile(dir_ + "/vesredit.html", "<html></html>");
  Action(w, "hmContents")->trigger();
  SetHelpViewer(previous);
  EXPECT_NE(opened.find("vesredit.html"), std::string::npos) << opened;
}

}  // namespace
}  // namespace vesper::resedit
