/*
 * Tests the folder-browse component against its Qt folder dialog: property defaults and clamping,
 * how a root-folder choice maps to a path, and what a scripted modal run does to the selection,
 * the OK button, the status text and the custom button. Each test gets a fresh temporary folder
 * holding one subfolder and one plain file, so a real folder, a file and a missing path can all be
 * selected. TScriptedDialogs takes over the modal run, and its callback inspects and drives the
 * open dialog before returning a result. Execute's return value and Directory then show what the
 * run kept. One test drives the dialog directly to check that a deep preselection stays scrolled
 * into view while folders load.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QPushButton>
#include <QTreeView>

#include <cstdlib>
#include <filesystem>

#include "shared/controls/FolderBrowserDialog.h"
#include "shared/controls/VesBrowseFolder.h"
#include "tests/support/TestSupport.h"
#include "ui/Application.h"
#include "ui/ScriptedDialogs.h"

namespace vesper {
namespace {

class BrowseFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    // The application object must exist before any widget is built.
    EnsureApplication();
    folder_ = test::MakeTempSubdir("browse");
    // A subfolder and a regular file give the later tests one path that OK must accept and one it
    // must refuse.
    std::filesystem::create_directory(folder_ + "/sub");
    test::WriteFile(folder_ + "/file.txt", "x");
  }
  std::string folder_;
};

TEST_F(BrowseFolderTest, PropertiesAndFlagValues) {
  TVesBrowseFolder browse;
  EXPECT_EQ(browse.RootFolder(), foDesktopExpanded);
  EXPECT_EQ(browse.CustomButtonWidth(), 75);
  EXPECT_TRUE(browse.CustomButtonEnabled());
  browse.SetCustomButtonWidth(120);
  EXPECT_EQ(browse.CustomButtonWidth(), 120);
  // A width of zero or below is not stored: it falls back to the default 75, as this check and the
  // next show.
  browse.SetCustomButtonWidth(0);
  EXPECT_EQ(browse.CustomButtonWidth(), 75);
  browse.SetCustomButtonWidth(-4);
  EXPECT_EQ(browse.CustomButtonWidth(), 75);

  // BrowseFlagsValue combines the set flags into one number, and no flags give zero.
  EXPECT_EQ(BrowseFlagsValue(0), 0u);
  EXPECT_EQ(BrowseFlagsValue(BrowseFlag(bfFileSysDirsOnly) | BrowseFlag(bfStatusText) |
                             BrowseFlag(bfBrowseForPrinter)),
            0x2005u);
  EXPECT_EQ(SH_FOLDERS_ARRAY[foDesktopExpanded], -1);
  EXPECT_EQ(SH_FOLDERS_ARRAY[foTemplates], 21);
}

TEST_F(BrowseFolderTest, RootFolderMapsToAFolderOrTheWholeTree) {
  // HOME is pointed at a temporary folder with a Desktop subfolder so the desktop choice resolves
  // to a known path, and the old value is kept to put back at the end.
  std::string home = test::MakeTempSubdir("home");
  std::filesystem::create_directory(home + "/Desktop");
  const char* oldHome = std::getenv("HOME");
  std::string saved = oldHome ? oldHome : "";
  setenv("HOME", home.c_str(), 1);
  // An empty root path means the whole tree rather than one folder; the expanded desktop gives it,
  // and so does a folder that does not exist here.
  EXPECT_EQ(RootPathOf(foDesktopExpanded), "");
  EXPECT_EQ(RootPathOf(foDesktop), home + "/Desktop");
  EXPECT_EQ(RootPathOf(foMyComputer), "/");
  EXPECT_EQ(RootPathOf(foNetwork), "");  // no such folder here

  TScriptedDialogs dialogs;
  TVesBrowseFolder browse;
  browse.SetRootFolder(foDesktop);
  // The modal callback only checks the dialog's root and cancels, so Execute reports false.
  dialogs.ExpectModal([&](QWidget& window) {
    EXPECT_EQ(dynamic_cast<TFolderBrowserDialog&>(window).Root(), home + "/Desktop");
    return mrCancel;
  });
  EXPECT_FALSE(browse.Execute());
  setenv("HOME", saved.c_str(), 1);
}

TEST_F(BrowseFolderTest, OkOnlyForARealFolderAndTheExtraButtonClicks) {
  TScriptedDialogs dialogs;
  TVesBrowseFolder browse;
  browse.SetDirectory(folder_);
  browse.SetTitle("Select the folder:");
  browse.SetShowPathInStatusArea(true);
  browse.SetCustomButtonVisible(true);
  browse.SetCustomButtonCaption("&Make Folder");
  // Width 0 resets to the default, which is why the live button later measures 75.
  browse.SetCustomButtonWidth(0);
  int initialized = 0, clicks = 0;
  TDialogHandle clickedOn = nullptr;
  std::vector<std::string> selections;
  // Each handler records what it saw, so the checks inside and after the modal run can tell how
  // often and on which window it fired.
  browse.OnInitialized = [&](TVesBrowseFolder&, TDialogHandle) { ++initialized; };
  browse.OnCustomButtonClick = [&](TVesBrowseFolder& sender, TDialogHandle handle) {
    EXPECT_EQ(&sender, &browse);
    ++clicks;
    clickedOn = handle;
  };
  browse.OnSelectionChanged = [&](TVesBrowseFolder&, TDialogHandle, const TItemIDList&,
                                  const std::string& path) { selections.push_back(path); };

  dialogs.ExpectModal([&](QWidget& window) {
    auto& dialog = dynamic_cast<TFolderBrowserDialog&>(window);
    // While the dialog runs, DialogHandle is the window itself and OnInitialized has already fired
    // once; after Execute returns, the handle is null again.
    EXPECT_EQ(browse.DialogHandle(), &window);
    EXPECT_EQ(initialized, 1);
    EXPECT_EQ(dialog.Title(), "Select the folder:");
    EXPECT_EQ(dialog.SelectedPath(), folder_);
    EXPECT_TRUE(dialog.OKEnabled());
    std::string shortened;
    // The status text must equal the path passed through CompressString with these arguments, so a
    // long temporary path is compared in its shortened form.
    CompressString(folder_, "/", "...", shortened, 35);
    EXPECT_EQ(dialog.StatusText(), shortened);

    // OK is enabled only for an existing folder: a missing path and a regular file both disable
    // it, and the subfolder enables it again.
    browse.SetSelectionPath(&window, folder_ + "/missing");
    EXPECT_FALSE(dialog.OKEnabled());
    browse.SetSelectionPath(&window, folder_ + "/file.txt");
    EXPECT_FALSE(dialog.OKEnabled());
    // SetSelectionPIDL is given a plain path here and still selects it, and SelectionPath follows.
    browse.SetSelectionPIDL(&window, folder_ + "/sub");
    EXPECT_TRUE(dialog.OKEnabled());
    EXPECT_EQ(browse.SelectionPath(), folder_ + "/sub");

    auto* button = window.findChild<QPushButton*>("CustomButton");
    EXPECT_EQ(button->text(), "&Make Folder");
    EXPECT_EQ(button->width(), 75);
    // Changing the caption while the dialog is open updates the live button.
    browse.SetCustomButtonCaption("&New");
    EXPECT_EQ(button->text(), "&New");
    button->click();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(clickedOn, &window);
    browse.SetCustomButtonEnabled(false);
    EXPECT_FALSE(button->isEnabled());
    // With sync on, enabling OK also enables the custom button and sets the CustomButtonEnabled
    // property back to true.
    browse.SetSyncCustomButton(true);
    browse.EnableOK(&window, true);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(browse.CustomButtonEnabled());

    window.findChild<QPushButton*>("OKButton")->click();
    return mrOk;
  });
  ASSERT_TRUE(browse.Execute());
  // After the run ends with mrOk, Directory holds the last selection and DisplayName holds its
  // last path component.
  EXPECT_EQ(browse.Directory(), folder_ + "/sub");
  EXPECT_EQ(browse.DisplayName(), "sub");
  EXPECT_EQ(browse.DialogHandle(), nullptr);
  // OnSelectionChanged fired first for the preselected folder and last for the subfolder.
  EXPECT_EQ(selections.front(), folder_);
  EXPECT_EQ(selections.back(), folder_ + "/sub");
}

// The folders come in the background; the preselected one, sorted last,
// must still be on screen once they are all there.
TEST_F(BrowseFolderTest, ThePreselectedFolderStaysInViewWhileFoldersLoad) {
  // Three levels of 40 folders each; the target sorts last at every level.
  std::string target = folder_;
  // Each level gets d100 to d139 and the next level goes inside d139, so the target is the last
  // entry at all three levels, the row that late sorting is most likely to push out of view.
  for (int level = 0; level < 3; ++level) {
    for (int i = 0; i < 40; ++i) std::filesystem::create_directory(target + "/d" + std::to_string(100 + i));
    target += "/d139";
  }
  TFolderBrowserDialog dialog;
  dialog.SetRoot(folder_);
  dialog.SelectPath(target);
  dialog.show();
  auto* tree = dialog.findChild<QTreeView*>("FolderTree");
  // loaded walks from the current row up to the root and requires every parent on the way to list
  // all 40 children.
  auto loaded = [&] {
    for (QModelIndex i = tree->currentIndex(); i.isValid() && i != tree->rootIndex(); i = i.parent())
      if (tree->model()->rowCount(i.parent()) < 40) return false;
    return true;
  };
  // inView requires the current row's rectangle to lie wholly inside the viewport.
  auto inView = [&] {
    QRect row = tree->visualRect(tree->currentIndex());
    return row.isValid() && tree->viewport()->rect().contains(row);
  };
  // Loading and late sorting take as long as the machine makes them: wait
  // until everything is there and the row has stayed in view for a while.
  QElapsedTimer clock, steady;
  clock.start();
  // Polls for up to 20 seconds. The steady timer restarts whenever the tree is incomplete or the
  // row is out of view, and the loop ends once both conditions have held for over 300 ms.
  while (clock.elapsed() < 20000) {
    ProcessMessages();
    if (!loaded() || !inView())
      steady.invalidate();
    else if (!steady.isValid())
      steady.start();
    else if (steady.elapsed() > 300)
      break;
  }
  EXPECT_TRUE(loaded());
  EXPECT_EQ(dialog.SelectedPath(), target);
  // On failure the row's y offset is printed to show where it ended up.
  EXPECT_TRUE(inView()) << tree->visualRect(tree->currentIndex()).y();
}

TEST_F(BrowseFolderTest, CancelOrNoFolderLeavesDirectory) {
  TScriptedDialogs dialogs;
  TVesBrowseFolder browse;
  // A missing directory is not preselected, so the dialog opens with nothing selected and even OK
  // makes Execute return false.
  browse.SetDirectory(folder_ + "/missing");  // not preselected
  dialogs.ExpectModal([&](QWidget& window) {
    EXPECT_EQ(dynamic_cast<TFolderBrowserDialog&>(window).SelectedPath(), "");
    EXPECT_EQ(window.findChild<QPushButton*>("CustomButton")->isVisible(), false);
    return mrOk;  // OK without a folder chooses nothing
  });
  EXPECT_FALSE(browse.Execute());
  // Cancel discards a selection made during the run, so Directory keeps its earlier value.
  dialogs.ExpectModal([&](QWidget& window) {
    browse.SetSelectionPath(&window, folder_);
    return mrCancel;
  });
  EXPECT_FALSE(browse.Execute());
  EXPECT_EQ(browse.Directory(), folder_ + "/missing");
}

}  // namespace
}  // namespace vesper
