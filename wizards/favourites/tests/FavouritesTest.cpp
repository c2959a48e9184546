/*
 * Tests the favourites window end to end through its actions, dialogs and public helpers. The
 * tests cover loading and saving, the questions about unsaved changes, folder and entry editing,
 * drag and drop, launching, and the defaults kept in the registry. Each test gets reset options
 * and a temporary folder named after itself. TScriptedDialogs answers dialogs in the order they
 * are expected, and Verify checks that every expected dialog appeared. Launches outside the IDE
 * are captured by TArgvLog.
 */
#include <QCheckBox>
#include <QDropEvent>
#include <QKeyEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>

#include "FavTestSupport.h"
#include "tests/support/AboutBox.h"
#include "tests/support/Drops.h"
#include "ide/MemoryToolServices.h"
#include "shared/aux/VesMrulist.h"
#include "shared/controls/VesAbout.h"
#include "ui/ScriptedDialogs.h"
#include "wizards/favourites/core/tests/ArgvLog.h"

namespace vesper::favourites {
namespace {

using test::Action;
using test::FillProps;

class FavouritesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApplication();
    test::ResetFavOptions();
    // Naming the folder after the test keeps the files of different tests apart.
    dir_ = test::MakeTempSubdir(::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  // A list of two top folders (ids 1 and 7, 7 with a child 3) holding files
  // of `dir_`.
  std::string WriteSample(const std::string& name = "sample.fav") {
    for (const char* f : {"a.pas", "b.txt", "c.dpr"}) test::WriteFile(dir_ + "/" + f, "");
    TFavList l;
    // Folder 3 sits under 7 and follows its parent, as the tree order of a list requires.
    l.Folders = {{-1, 1, "Sources"}, {-1, 7, "Docs"}, {7, 3, "Old"}};
    l.Paths = {dir_ + "/"};
    l.Entries = {{1, "a.pas", 0, emIDEOpen, "", "unit"},
                 {7, "b.txt", 0, emExecute, "", "notes"},
                 {1, "c.dpr", 0, emIDEProject, "", ""}};
    // The stored list must already be sorted by name. Plain comparison is enough here because
    // every name is lower case.
    std::sort(l.Entries.begin(), l.Entries.end(), [](auto& a, auto& b) { return a.FileName < b.FileName; });
    std::string file = dir_ + "/" + name;
    SaveFavFile(file, l);
    return file;
  }
  std::unique_ptr<TFavourites> Window(ide::TIToolServices* services = nullptr) {
    // An empty module name is passed here; only the about box test passes a real one.
    return std::make_unique<TFavourites>(services, "");
  }
  QTreeWidget* Tree(TFavourites& w) { return w.findChild<QTreeWidget*>("Tv"); }
  QTreeWidget* List(TFavourites& w) { return w.findChild<QTreeWidget*>("Lv"); }

  std::string dir_;
};

TEST_F(FavouritesTest, CaptionsColumnsAndDefaults) {
  auto w = Window();
  EXPECT_EQ(w->windowTitle().toStdString(), "Favourite Files - Unnamed");
  EXPECT_EQ(w->PanelText(0), "Modified");
  EXPECT_EQ(w->PanelText(1), "No");
  EXPECT_EQ(w->findChild<QToolBar*>("Tb")->height(), 28);
  QTreeWidgetItem* header = List(*w)->headerItem();
  EXPECT_EQ(header->text(0) + "," + header->text(1) + "," + header->text(2) + "," + header->text(3),
            "File Name,Execute,Comments,Path");
  EXPECT_EQ(Action(*w, "fmNew")->toolTip(), "New Favourites file");
  EXPECT_EQ(Action(*w, "emEditFiles")->toolTip(), "Edit Files(s)");
  EXPECT_EQ(Action(*w, "fmExit")->toolTip(), "Exit application");
  // Save is off for an untouched unnamed list, and New Files is off while no folder exists.
  EXPECT_FALSE(Action(*w, "fmSave")->isEnabled());
  EXPECT_FALSE(Action(*w, "emNewFiles")->isEnabled());
  EXPECT_TRUE(Action(*w, "emNewSubFolder")->isEnabled());  // the tree is empty
  EXPECT_EQ(w->Options(), TFavOptions{});
}

TEST_F(FavouritesTest, LoadsShowsAndSavesTheSameBytes) {
  std::string file = WriteSample();
  auto w = Window();
  w->OpenFile(file);
  EXPECT_EQ(w->windowTitle().toStdString(), "Favourite Files - " + file);
  // Loading selects the first folder. Its entries are listed in name order, with the path in the
  // last column.
  EXPECT_EQ(w->SelectedFolderId(), 1);
  EXPECT_TRUE(Tree(*w)->topLevelItem(1)->isExpanded());  // "DefExpOnLoad"
  EXPECT_EQ(w->ListRows(), (std::vector<std::string>{"a.pas | IDE Open | unit | " + dir_ + "/",
                                                     "c.dpr | IDE Project |  | " + dir_ + "/"}));
  w->SelectFolder(7);
  EXPECT_EQ(w->ListRows(), (std::vector<std::string>{"b.txt | Execute | notes | " + dir_ + "/"}));
  EXPECT_TRUE(Action(*w, "fmSave")->isEnabled());
  std::string copy = dir_ + "/copy.fav";
  // Saving under a new name writes byte-identical content and makes that name the window's file.
  ASSERT_TRUE(w->SaveFile(copy));
  EXPECT_EQ(test::ReadFile(copy), test::ReadFile(file));
  EXPECT_EQ(w->FileName(), copy);
  // The largest id loaded was 7: the next folder is 8.
  QTreeWidgetItem* added = w->AddFolder(nullptr, "New Folder", false);
  EXPECT_EQ(added->data(0, Qt::UserRole).toInt(), 8);
  // Adding a folder marks the list modified in the second status panel.
  EXPECT_EQ(w->PanelText(1), "Yes");
}

TEST_F(FavouritesTest, AFileThatIsNoListIsRefusedAndTheListStays) {
  std::string file = WriteSample();
  std::string bad = dir_ + "/bad.fav";
  std::string bytes = test::ReadFile(file);
  // Cutting the last three bytes damages a real list, and "just text" lacks the signature.
  test::WriteFile(bad, bytes.substr(0, bytes.size() - 3));
  test::WriteFile(dir_ + "/text.fav", "just text");
  auto w = Window();
  w->OpenFile(file);
  TScriptedDialogs dialogs;
  // The open dialog must be shown with kFavFilter as its filter.
  dialogs.ExpectOpen({dir_ + "/text.fav"}).Text(kFavFilter);
  dialogs.ExpectMessage(mrOk).Text(dir_ + "/text.fav is not a Favourites File").Type(mtError);
  dialogs.ExpectOpen({bad});
  dialogs.ExpectMessage(mrOk).Type(mtError);
  Action(*w, "fmOpen")->trigger();
  Action(*w, "fmOpen")->trigger();
  dialogs.Verify();
  // Only the start of the damaged-file message is checked; the offset and reason after it vary.
  EXPECT_EQ(dialogs.Prompts().back().text.rfind(bad + " is a damaged Favourites File: ", 0), 0u);
  EXPECT_EQ(w->FileName(), file);
  EXPECT_EQ(w->List(), LoadFavFile(file));
}

TEST_F(FavouritesTest, UnsavedListQuestionsStopOnCancelAndOnAFailedSave) {
  std::string file = WriteSample();
  std::string other = WriteSample("other.fav");
  auto w = Window();
  w->OpenFile(file);
  w->AddFolder(nullptr, "Extra", false);
  TFavList changed = w->List();
  const std::string newQuestion = file + " has been modified, save changes ?";
  TScriptedDialogs dialogs;
  // New, Open and a recent file: Cancel keeps everything and asks nothing more.
  dialogs.ExpectMessage(mrCancel).Text(newQuestion).Buttons(mbYesNoCancel);
  Action(*w, "fmNew")->trigger();
  dialogs.ExpectMessage(mrCancel).Text(newQuestion);
  Action(*w, "fmOpen")->trigger();
  dialogs.ExpectMessage(mrCancel).Text(newQuestion);
  w->OpenRecent(other);
  // Closing: Cancel keeps the window open.
  dialogs.ExpectMessage(mrCancel).Text("File " + file + " has been modified, save changes ?");
  // close() returns false because Cancel kept the window open.
  EXPECT_FALSE(w->close());
  dialogs.Verify();
  EXPECT_EQ(w->List(), changed);
  EXPECT_TRUE(w->Modified());

  // Yes with a save that fails stops too (a folder is where the file was).
  DeleteFile(file);
  // A folder standing where the file was makes the save fail, so an error is shown and New stops.
  CreateDir(file);
  dialogs.ExpectMessage(mrYes).Text(newQuestion);
  dialogs.ExpectMessage(mrOk).Type(mtError);
  Action(*w, "fmNew")->trigger();
  // The folder is removed so that the next save can succeed.
  RemoveDir(file);
  dialogs.Verify();
  EXPECT_EQ(w->List(), changed);

  // Yes saves, then the new list is empty and unnamed.
  dialogs.ExpectMessage(mrYes).Text(newQuestion);
  // Yes saves to the current name first; after that, New clears both the list and its name.
  Action(*w, "fmNew")->trigger();
  dialogs.Verify();
  EXPECT_EQ(LoadFavFile(file), changed);
  EXPECT_EQ(w->List(), TFavList{});
  EXPECT_EQ(w->windowTitle().toStdString(), "Favourite Files - Unnamed");

  // An unnamed list saves through Save As; cancelling that stops.
  w->AddFolder(nullptr, "Fresh", false);
  dialogs.ExpectMessage(mrYes).Text("Unnamed has been modified, save changes ?");
  // A cancelled Save As leaves the unnamed list in place and stops the recent file from opening.
  dialogs.ExpectSave(std::nullopt);
  w->OpenRecent(other);
  dialogs.ExpectMessage(mrYes).Text("Unnamed has been modified, save changes ?");
  // Saving as fresh.fav lets other.fav open, and both names enter the recent-file list, newest
  // first.
  dialogs.ExpectSave(dir_ + "/fresh.fav");
  w->OpenRecent(other);
  dialogs.Verify();
  EXPECT_EQ(w->FileName(), other);
  EXPECT_EQ(LoadFavFile(dir_ + "/fresh.fav").Folders, (std::vector<TFavFolder>{{-1, 1, "Fresh"}}));
  auto* mru = w->findChild<TVesMRUFileList*>("Mru");
  EXPECT_EQ(mru->Items().at(0), other);
  EXPECT_EQ(mru->Items().at(1), dir_ + "/fresh.fav");
}

TEST_F(FavouritesTest, FoldersAreAddedDeletedAndMovedButNeverIntoThemselves) {
  auto w = Window();
  QTreeWidgetItem* top = w->AddFolder(nullptr, "Top", false);
  // The new folder goes under the current folder, Top.
  Action(*w, "emNewSubFolder")->trigger();  // under Top, caption being edited
  QTreeWidgetItem* sub = Tree(*w)->currentItem();
  EXPECT_EQ(sub->parent(), top);
  EXPECT_EQ(sub->text(0), "New Folder");
  QTreeWidgetItem* deep = w->AddFolder(sub, "Deep", false);
  QTreeWidgetItem* second = w->AddFolder(nullptr, "Second", false);

  // Moving Top into its own grandchild, or onto itself, is refused and changes nothing.
  EXPECT_FALSE(w->MoveFolder(top, deep, TFavourites::dpChild));
  EXPECT_FALSE(w->MoveFolder(top, top, TFavourites::dpBefore));
  // dpChild appends as the last child, so Second follows New Folder at index 1.
  EXPECT_TRUE(w->MoveFolder(second, top, TFavourites::dpChild));
  EXPECT_EQ(second->parent(), top);
  EXPECT_EQ(top->indexOfChild(second), 1);
  // dpBefore moves Second in front of New Folder inside the same parent.
  EXPECT_TRUE(w->MoveFolder(second, sub, TFavourites::dpBefore));
  EXPECT_EQ(top->indexOfChild(second), 0);
  // dpLastSibling moves Deep to the end of Top's own level, making it the second top folder.
  EXPECT_TRUE(w->MoveFolder(deep, top, TFavourites::dpLastSibling));
  EXPECT_EQ(Tree(*w)->indexOfTopLevelItem(deep), 1);
  std::vector<TFavFolder> folders = w->List().Folders;
  // Ids stay those given at creation: Top 1, New Folder 2, Deep 3, Second 4. Parents follow the
  // moves, and folders come out in tree order.
  EXPECT_EQ(folders, (std::vector<TFavFolder>{{-1, 1, "Top"}, {1, 4, "Second"}, {1, 2, "New Folder"}, {-1, 3, "Deep"}}));

  // Files in Top and Second: the question counts sub-folders and files.
  test::WriteFile(dir_ + "/x.pas", "");
  test::WriteFile(dir_ + "/y.pas", "");
  w->SelectFolder(1);
  w->AddDroppedFiles({dir_ + "/x.pas", dir_});  // the folder is skipped
  w->SelectFolder(4);
  // The dropped folder and the missing file are skipped, leaving three entries in all.
  w->AddDroppedFiles({dir_ + "/x.pas", dir_ + "/y.pas", dir_ + "/missing.pas"});
  EXPECT_EQ(w->List().Entries.size(), 3u);
  TScriptedDialogs dialogs;
  // The counts cover everything under Top: its sub-folders Second and New Folder, and the files of
  // Top and Second. No and Cancel both keep Top.
  dialogs.ExpectMessage(mrNo).Text("Delete Top it has 2 sub-folders containing 3 files ?").Buttons(mbYesNoCancel);
  dialogs.ExpectMessage(mrCancel).Text("Delete Top it has 2 sub-folders containing 3 files ?");
  // Deep holds nothing, so its question has no counts.
  dialogs.ExpectMessage(mrYes).Text("Delete Deep ?");
  dialogs.ExpectMessage(mrYes);
  w->SelectFolder(1);
  Action(*w, "emDeleteFolder")->trigger();
  Action(*w, "emDeleteFolder")->trigger();
  w->SelectFolder(3);
  Action(*w, "emDeleteFolder")->trigger();
  EXPECT_EQ(w->List().Folders.size(), 3u);
  w->SelectFolder(1);
  // Yes removes Top together with its sub-folders and all their entries.
  Action(*w, "emDeleteFolder")->trigger();
  dialogs.Verify();
  // The path stays in the table after every entry using it is gone.
  EXPECT_EQ(w->List(), (TFavList{{}, {dir_ + "/"}, {}}));
}

TEST_F(FavouritesTest, NewFilesChecksTheDialogAndAddsEveryMatch) {
  for (const char* f : {"one.pas", "two.PAS", "three.txt"}) test::WriteFile(dir_ + "/" + f, "");
  auto w = Window();
  w->AddFolder(nullptr, "Top", false);
  TScriptedDialogs dialogs;
  dialogs.ExpectModal([&](QWidget& d) {
    EXPECT_EQ(d.windowTitle(), "File properties");
    // The dialog starts with the spec *.pas and the method group off, because methods are
    // automatic.
    EXPECT_EQ(d.findChild<QComboBox*>("cbSpec")->currentText(), "*.pas");
    EXPECT_FALSE(d.findChild<QWidget*>("gbMethod")->isEnabled());  // automatic choice
    // Each invalid fill shows an error and keeps the dialog open, so FillProps reports mrCancel.
    // The messages are expected in the same order below.
    EXPECT_EQ(FillProps(d, {.path = "", .spec = ""}), mrCancel);
    EXPECT_EQ(FillProps(d, {.spec = "sub/*.pas"}), mrCancel);
    EXPECT_EQ(FillProps(d, {.spec = "*.pas"}), mrCancel);
    EXPECT_EQ(FillProps(d, {.path = (dir_ + "/nowhere").c_str()}), mrCancel);
    // The fields are all valid, but *.none matches no file in dir_.
    EXPECT_EQ(FillProps(d, {.path = dir_.c_str(), .spec = "*.none"}), mrCancel);
    // The path stays from the fill before, so only the spec and comment change.
    return FillProps(d, {.spec = "*.pas", .comment = "mine"});
  });
  dialogs.ExpectMessage(mrOk).Text("You must supply a file spec").Type(mtError);
  dialogs.ExpectMessage(mrOk).Text("A file spec cannot name a folder: sub/*.pas");
  dialogs.ExpectMessage(mrOk).Text("You must supply a Path");
  dialogs.ExpectMessage(mrOk).Text("Folder " + dir_ + "/nowhere does not exist");
  dialogs.ExpectMessage(mrOk).Text("Can't find any files like " + dir_ + "/*.none");
  Action(*w, "emNewFiles")->trigger();
  dialogs.Verify();
  EXPECT_EQ(w->ListRows(), (std::vector<std::string>{"one.pas | IDE Open | mine | " + dir_ + "/",
                                                     "two.PAS | IDE Open | mine | " + dir_ + "/"}));
  // The added entries become the selection.
  EXPECT_EQ(w->SelectedEntries(), (std::vector<size_t>{0, 1}));
  // The dialog starts with the last path and spec next time; a chosen
  // method counts when the choice is not automatic.
  TRegIniFile("Software\\Vesper").WriteBool("FavFiles", "DefAutoPick", false);
  auto manual = Window();
  manual->AddFolder(nullptr, "Top", false);
  dialogs.ExpectModal([&](QWidget& d) {
    // With automatic choice off the method group is on. The program field is enabled only once
    // Execute With is picked.
    EXPECT_TRUE(d.findChild<QWidget*>("gbMethod")->isEnabled());
    EXPECT_FALSE(d.findChild<QWidget*>("edProgram")->isEnabled());
    FillProps(d, {.path = dir_.c_str(), .spec = "three.txt", .method = "rbExecWith"});
    EXPECT_TRUE(d.findChild<QWidget*>("edProgram")->isEnabled());
    return FillProps(d, {.program = "/usr/bin/less"});
  });
  Action(*manual, "emNewFiles")->trigger();
  dialogs.ExpectModal([&](QWidget& d) {
    // The path returns with its trailing delimiter, as NormalizePath gives it.
    EXPECT_EQ(d.findChild<QLineEdit*>("edPath")->text().toStdString(), dir_ + "/");
    EXPECT_EQ(d.findChild<QComboBox*>("cbSpec")->currentText(), "three.txt");
    return mrCancel;
  });
  Action(*manual, "emNewFiles")->trigger();
  dialogs.Verify();
  // This window's path table started empty, so the entry's path index is 0.
  EXPECT_EQ(manual->List().Entries, (std::vector<TFileEntry>{{1, "three.txt", 0, emExecuteWith, "/usr/bin/less", ""}}));
}

TEST_F(FavouritesTest, EditingSeveralFilesChangesOnlyWhatWasChanged) {
  TRegIniFile("Software\\Vesper").WriteBool("FavFiles", "DefAutoPick", false);
  std::string file = WriteSample();
  auto w = Window();
  w->OpenFile(file);  // Sources: a.pas (IDE Open, "unit"), c.dpr (IDE Project, "")
  // The indexes refer to entries of the whole list: 0 is a.pas and 2 is c.dpr, the two entries of
  // Sources.
  w->SelectEntries({0, 2});
  TScriptedDialogs dialogs;
  dialogs.ExpectModal([&](QWidget& d) {
    // With several entries the spec is off and empty.
    EXPECT_FALSE(d.findChild<QComboBox*>("cbSpec")->isEnabled());
    EXPECT_EQ(d.findChild<QComboBox*>("cbSpec")->currentText(), "");
    EXPECT_EQ(d.findChild<QLineEdit*>("edComment")->text(), "unit");  // the first entry's
    return FillProps(d, {.comment = "both"});  // not checked with several entries
  });
  Action(*w, "emEditFiles")->trigger();
  dialogs.Verify();
  EXPECT_EQ(w->ListRows(), (std::vector<std::string>{"a.pas | IDE Open | both | " + dir_ + "/",
                                                     "c.dpr | IDE Project | both | " + dir_ + "/"}));
  EXPECT_TRUE(w->Modified());
  // One entry: its name and method change, the path is checked.
  w->SelectEntries({2});
  // The new name refers to a file that exists before the dialog's single-entry checks run.
  test::WriteFile(dir_ + "/d.pas", "");
  dialogs.ExpectModal([&](QWidget& d) {
    EXPECT_EQ(d.findChild<QComboBox*>("cbSpec")->currentText(), "c.dpr");
    return FillProps(d, {.spec = "d.pas", .method = "rbShell"});
  });
  Action(*w, "emEditFiles")->trigger();
  dialogs.Verify();
  // The renamed entry shows the Execute method picked with rbShell, and keeps the comment from the
  // earlier edit.
  EXPECT_EQ(w->ListRows()[1], "d.pas | Execute | both | " + dir_ + "/");
}

TEST_F(FavouritesTest, DeletesFilesOnlyOnYes) {
  auto w = Window();
  w->OpenFile(WriteSample());
  TScriptedDialogs dialogs;
  // Entries 0 and 2 are the two rows shown for Sources.
  w->SelectEntries({0, 2});
  dialogs.ExpectMessage(mrNo).Text("Delete Files are your sure ?").Caption("Favourite Files").Buttons(mbYesNo);
  Action(*w, "emDeleteFiles")->trigger();
  dialogs.Verify();
  EXPECT_EQ(w->ListRows().size(), 2u);
  dialogs.ExpectMessage(mrYes).Text("Delete Files are your sure ?");
  Action(*w, "emDeleteFiles")->trigger();
  dialogs.Verify();
  EXPECT_TRUE(w->ListRows().empty());
  // Only b.txt, in Docs, remains in the list.
  EXPECT_EQ(w->List().Entries.size(), 1u);
}

TEST_F(FavouritesTest, RowsDraggedToAFolderMoveAndColumnsSort) {
  auto w = Window();
  w->OpenFile(WriteSample());
  w->MoveEntries({0}, 3);  // a.pas into Old
  EXPECT_EQ(w->ListRows(), (std::vector<std::string>{"c.dpr | IDE Project |  | " + dir_ + "/"}));
  w->SelectFolder(3);
  ASSERT_EQ(w->ListRows().size(), 1u);
  w->SelectFolder(1);
  // Dropping adds new entries rather than moving existing ones, so a.pas comes back to Sources
  // next to b.txt.
  w->AddDroppedFiles({dir_ + "/b.txt", dir_ + "/a.pas"});
  auto names = [&] {
    std::vector<std::string> n;
    for (auto& r : w->ListRows()) n.push_back(r.substr(0, r.find(' ')));
    return n;
  };
  QHeaderView* header = List(*w)->header();
  emit header->sectionClicked(1);  // Execute: ascending
  // Ascending by method text puts Execute before IDE Open and IDE Project.
  EXPECT_EQ(names(), (std::vector<std::string>{"b.txt", "a.pas", "c.dpr"}));
  emit header->sectionClicked(1);  // again: descending
  EXPECT_EQ(names(), (std::vector<std::string>{"c.dpr", "a.pas", "b.txt"}));
}

TEST_F(FavouritesTest, FilesDroppedFromTheDesktopJoinTheSelectedFolder) {
  auto w = std::make_unique<TFavourites>(nullptr, "");
  w->OpenFile(WriteSample());
  // The folder URL is skipped, and b.txt joins Sources between a.pas and c.dpr.
  test::DropUrls(*w, {test::FileUrl(dir_ + "/b.txt"), test::FileUrl(dir_)});
  EXPECT_EQ(w->ListRows().size(), 3u);
  EXPECT_EQ(w->ListRows()[1], "b.txt | Execute |  | " + dir_ + "/");
}

TEST_F(FavouritesTest, LaunchesInTheIDEOrWithProgramsAndReportsFailures) {
  test::TArgvLog log;
  std::string file = WriteSample();
  ide::TMemoryToolServices services;
  auto w = Window(&services);
  w->OpenFile(file);
  w->SelectEntries({0});
  Action(*w, "pmLaunch")->trigger();  // a.pas: IDE Open
  w->SelectEntries({2});
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(List(*w), &enter);  // c.dpr: IDE Project
  // Both IDE methods go through the tool services, and no program is started.
  EXPECT_EQ(services.Calls, (std::vector<std::string>{"OpenFile(" + dir_ + "/a.pas)", "OpenProject(" + dir_ + "/c.dpr)"}));
  EXPECT_TRUE(log.NothingRan());

  // Without the IDE the desktop opens them; hostile names stay one argument.
  auto outside = Window();
  outside->AddFolder(nullptr, "Top", false);
  std::vector<std::string> files;
  for (const std::string& name : test::TArgvLog::HostileNames()) {
    test::WriteFile(dir_ + "/" + name + ".pas", "");
    files.push_back(dir_ + "/" + name + ".pas");
  }
  outside->AddDroppedFiles(files);
  for (size_t i = 0; i < files.size(); ++i) {
    // Rows are sorted by name, so the row selected by i need not be files[i]. The check only
    // requires that the argument is one of the names.
    outside->SelectEntries({i});
    outside->LaunchSelected();
    std::vector<std::string> argv = log.Take();
    ASSERT_EQ(argv.size(), 3u);
    EXPECT_EQ(argv[1], "xdg-open");
    EXPECT_NE(std::find(files.begin(), files.end(), argv[2]), files.end()) << argv[2];
  }
  outside->SelectEntries({0});
  Action(*outside, "pmOpenFolder")->trigger();
  // The folder of entry 0 is opened with xdg-open, passed without its trailing delimiter.
  EXPECT_EQ(log.Take(), (std::vector<std::string>{dir_, "xdg-open", dir_}));
  EXPECT_FALSE(FileExists(dir_ + "/pwned"));

  TScriptedDialogs dialogs;
  // With a.pas deleted, launching it shows the not-found text as an error message.
  DeleteFile(dir_ + "/a.pas");
  dialogs.ExpectMessage(mrOk).Text("File " + dir_ + "/a.pas not found").Type(mtError);
  w->SelectEntries({0});
  w->LaunchSelected();
  dialogs.Verify();
}

TEST_F(FavouritesTest, DefaultsAreEditedAndKeptInTheRegistry) {
  std::string file = WriteSample();
  {
    auto w = Window();
    TScriptedDialogs dialogs;
    dialogs.ExpectModal([&](QWidget& d) {
      EXPECT_EQ(d.windowTitle(), "Favourite Files Defaults");
      d.findChild<QLineEdit*>("edDefFile")->setText(QString::fromStdString(file));
      d.findChild<QCheckBox*>("cbExpOnLoad")->setChecked(false);
      d.findChild<QCheckBox*>("cbAutoPick")->setChecked(false);
      return mrOk;
    });
    Action(*w, "emDefaults")->trigger();
    dialogs.Verify();
    EXPECT_EQ(w->Options(), (TFavOptions{file, false, false}));
  }
  TRegIniFile ini("Software\\Vesper");
  // Leaving the block destroyed the window, yet the values stay in the registry.
  EXPECT_EQ(ini.ReadString("FavFiles", "DefFavFile", ""), file);
  EXPECT_FALSE(ini.ReadBool("FavFiles", "DefExpOnLoad", true));
  auto w = Window();  // opens the default list, not expanded
  EXPECT_EQ(w->FileName(), file);
  // Opening the default list on start does not mark it modified.
  EXPECT_FALSE(w->Modified());
  EXPECT_FALSE(Tree(*w)->topLevelItem(1)->isExpanded());
}

TEST_F(FavouritesTest, AboutBoxShowsTheModule) {
  // The about box shows the module name given to the window.
  TFavourites w(nullptr, "/opt/vesper/wizards/vesfavor.vwz");
  EXPECT_EQ(test::AboutBoxModule("About Favourite Files", [&] { Action(w, "hmAbout")->trigger(); }),
            "/opt/vesper/wizards/vesfavor.vwz");
}

}  // namespace
}  // namespace vesper::favourites
