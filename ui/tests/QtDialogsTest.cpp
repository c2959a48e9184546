// The default service's real Qt dialogs, built offscreen and closed by a
// zero-timeout timer that acts on the modal dialog as a user would.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/TestSupport.h"
#include "ui/FindDialog.h"
#include "ui/QtDialogs.h"
#include "ui/tests/UiTest.h"

using namespace vesper;

namespace {

// Runs the real TQtDialogs offscreen. WhenShown queues a zero-timeout timer, which fires only once
// the dialog's modal event loop is running, and hands the active modal widget to the check.
class QtDialogsTest : public test::UiTest {
 protected:
  // Runs `act` on the modal widget once the dialog is up.
  template <typename T>
  void WhenShown(std::function<void(T&)> act) {
    QTimer::singleShot(0, [act] {
      // qobject_cast gives null when the modal widget is not of the expected dialog type.
      auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
      ASSERT_NE(w, nullptr);
      act(*w);
    });
  }
  TQtDialogs dialogs_;
};

}  // namespace

TEST_F(QtDialogsTest, MessageBoxShowsTextButtonsAndReturnsTheChoice) {
  // The request maps to the box as follows. "\r" becomes "\n", and the text stays plain, so the
  // tags are not rendered. mtConfirmation gives the question icon. mbYesNoCancel gives three
  // buttons, and defaultButton mrCancel makes Cancel the default. Clicking No returns mrNo.
  WhenShown<QMessageBox>([](QMessageBox& box) {
    EXPECT_EQ(box.windowTitle(), "Language alteration");
    EXPECT_EQ(box.text(), "Changing <b>x</b> to another\nlanguage");
    EXPECT_EQ(box.textFormat(), Qt::PlainText);
    EXPECT_EQ(box.icon(), QMessageBox::Question);
    EXPECT_EQ(box.buttons().size(), 3);
    ASSERT_NE(box.defaultButton(), nullptr);
    EXPECT_EQ(box.standardButton(box.defaultButton()), QMessageBox::Cancel);
    box.button(QMessageBox::No)->click();
  });
  TMessageBoxRequest request;
  request.text = "Changing <b>x</b> to another\rlanguage";
  request.caption = "Language alteration";
  request.type = mtConfirmation;
  request.buttons = mbYesNoCancel;
  request.defaultButton = mrCancel;
  EXPECT_EQ(dialogs_.MessageBox(request), mrNo);
}

// Rejecting a box that offers Abort, Retry and Ignore returns mrAbort. mtError shows the critical
// icon.
TEST_F(QtDialogsTest, MessageBoxClosedWithoutAChoiceGivesTheSafeAnswer) {
  WhenShown<QMessageBox>([](QMessageBox& box) {
    EXPECT_EQ(box.icon(), QMessageBox::Critical);
    box.reject();
  });
  TMessageBoxRequest request;
  request.text = "Internal Error 12";
  request.type = mtError;
  request.buttons = mbAbortRetryIgnore;
  EXPECT_EQ(dialogs_.MessageBox(request), mrAbort);
}

TEST_F(QtDialogsTest, InputBoxReturnsTheText) {
  // The dialog starts with the text already in `value`. Accepted text is written back converted
  // from the QString.
  WhenShown<QInputDialog>([](QInputDialog& d) {
    EXPECT_EQ(d.windowTitle(), "Tab Size");
    EXPECT_EQ(d.labelText(), "Enter Tab Size");
    EXPECT_EQ(d.textValue(), "2");
    d.setTextValue(QString::fromUtf8("8\u00e9"));
    d.accept();
  });
  std::string value = "2";
  ASSERT_TRUE(dialogs_.InputQuery("Tab Size", "Enter Tab Size", value));
  EXPECT_EQ(value, "8\xe9");  // back in the ANSI code page
  // A rejected dialog returns false and leaves `value` as it was.
  WhenShown<QInputDialog>([](QInputDialog& d) { d.reject(); });
  EXPECT_FALSE(dialogs_.InputQuery("Tab Size", "Enter Tab Size", value));
  EXPECT_EQ(value, "8\xe9");
}

TEST_F(QtDialogsTest, OpenAndSaveDialogsMapFiltersAndNames) {
  std::string dir = test::MakeTempSubdir("filedialogs");
  test::WriteFile(dir + "/a.pas", "");
  test::WriteFile(dir + "/b.txt", "");
  // The filter string becomes Qt name filters. The 1-based filterIndex 2 preselects the second of
  // them, and the chosen filter comes back as index 1. The file name comes back as an absolute
  // path in the initial directory.
  WhenShown<QFileDialog>([dir](QFileDialog& d) {
    EXPECT_EQ(d.windowTitle(), "Open");
    EXPECT_EQ(d.fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(d.nameFilters(), QStringList({"Text (*.txt)", "Pascal (*.pas *.inc)"}));
    EXPECT_EQ(d.selectedNameFilter(), "Pascal (*.pas *.inc)");
    EXPECT_EQ(d.directory().absolutePath(), QString::fromStdString(dir));
    d.selectNameFilter("Text (*.txt)");
    d.selectFile("b.txt");
    static_cast<QDialog&>(d).accept();  // as the Open button does
  });
  TFileDialogRequest open;
  open.filter = "Text|*.txt|Pascal|*.pas;*.inc";
  open.filterIndex = 2;
  open.initialDir = dir;
  ASSERT_TRUE(dialogs_.OpenDialog(open));
  EXPECT_EQ(open.fileName, dir + "/b.txt");
  EXPECT_EQ(open.filterIndex, 1);

  // The save dialog keeps the overwrite confirmation. It also adds defaultExt to a name without an
  // extension, so "list" becomes "list.fav" in the directory of the old file name.
  WhenShown<QFileDialog>([](QFileDialog& d) {
    EXPECT_EQ(d.windowTitle(), "Save Favourites");
    EXPECT_EQ(d.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_FALSE(d.testOption(QFileDialog::DontConfirmOverwrite));
    d.selectFile("list");
    static_cast<QDialog&>(d).accept();
  });
  TFileDialogRequest save;
  save.title = "Save Favourites";
  save.filter = "Favourite Files (*.fav)|*.fav";
  save.defaultExt = "fav";
  save.fileName = dir + "/old.fav";
  ASSERT_TRUE(dialogs_.SaveDialog(save));
  EXPECT_EQ(save.fileName, dir + "/list.fav");

  WhenShown<QFileDialog>([](QFileDialog& d) { d.reject(); });
  EXPECT_FALSE(dialogs_.SaveDialog(save));
}

// The dialog is not modal and sits at the requested position. A request without frDown searches
// backward. Each press reports one event: the options of the request, plus the checked boxes, plus
// the flag of the button pressed.
TEST_F(QtDialogsTest, FindDialogIsNonModalAndReportsEachPress) {
  QWidget owner;
  std::vector<TFindEvent> seen;
  TFindRequest request;
  request.findText = "Unit";
  request.options = frMatchCase;  // not down: searches backward
  request.owner = &owner;
  request.position = QPoint(150, 150);
  request.onFind = [&](const TFindEvent& e) { seen.push_back(e); };
  dialogs_.ShowFind(request);
  TFindDialogWin* find = dialogs_.FindDialog();
  ASSERT_NE(find, nullptr);
  EXPECT_FALSE(find->isModal());
  EXPECT_EQ(find->windowTitle(), "Find");
  EXPECT_EQ(find->pos(), QPoint(150, 150));
  find->findChild<QCheckBox*>("WholeWord")->setChecked(true);
  find->findChild<QPushButton*>("FindNext")->click();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].findText, "Unit");
  EXPECT_EQ(seen[0].options, frMatchCase | frWholeWord | frFindNext);
  EXPECT_TRUE(seen[0].Backward());

  find->findChild<QLineEdit*>("FindEdit")->clear();
  // An empty search text disables Find Next.
  EXPECT_FALSE(find->findChild<QPushButton*>("FindNext")->isEnabled());

  request.replace = true;
  request.replaceText = "Form";
  // The replace dialog reports frDown although the request has no frDown. Whole word, which was
  // checked on the old find dialog, is not carried over.
  dialogs_.ShowFind(request);  // replaces the find dialog
  TFindDialogWin* replace = dialogs_.FindDialog();
  ASSERT_NE(replace, nullptr);
  EXPECT_EQ(replace->windowTitle(), "Replace");
  replace->findChild<QPushButton*>("ReplaceAll")->click();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].replaceText, "Form");
  EXPECT_EQ(seen[1].options, frDown | frMatchCase | frReplaceAll);
  dialogs_.CloseFind();
  EXPECT_EQ(dialogs_.FindDialog(), nullptr);
}

// The text colour sits beside the effects; a cancelled dialog leaves it.
TEST_F(QtDialogsTest, FontDialogOffersTheTextColourBesideTheEffects) {
  // The swatch colour is the centre pixel of the button's 16×16 icon.
  auto swatch = [](QPushButton& b) { return b.icon().pixmap(16, 16).toImage().pixelColor(8, 8); };
  auto chooseColour = [swatch](QFontDialog& d, QColor before, QColor chosen) {
    auto* button = d.findChild<QPushButton*>("btnColour");
    ASSERT_NE(button, nullptr);
    // The colour button shares its parent with the first check box, which puts it among the effect
    // boxes.
    EXPECT_EQ(button->parentWidget(), d.findChild<QCheckBox*>()->parentWidget());
    EXPECT_EQ(swatch(*button), before);
    // Clicking opens a modal colour picker. This inner timer answers the picker while the outer
    // dialog stays open.
    QTimer::singleShot(0, [chosen] {
      auto* picker = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(picker, nullptr);
      picker->setCurrentColor(chosen);
      picker->accept();
    });
    button->click();
    EXPECT_EQ(swatch(*button), chosen);
  };
  TFontRequest request;
  request.font = QFont("Monospace", 10);
  // With an invalid colour in the request there is no colour button, and the colour stays invalid
  // after the dialog is accepted.
  WhenShown<QFontDialog>([](QFontDialog& d) {
    EXPECT_EQ(d.findChild<QPushButton*>("btnColour"), nullptr);  // none asked for
    d.accept();
  });
  ASSERT_TRUE(dialogs_.FontDialog(request));
  EXPECT_FALSE(request.colour.isValid());

  request.colour = Qt::red;
  WhenShown<QFontDialog>([&](QFontDialog& d) {
    chooseColour(d, Qt::red, Qt::blue);
    d.accept();
  });
  ASSERT_TRUE(dialogs_.FontDialog(request));
  EXPECT_EQ(request.colour, QColor(Qt::blue));
  // A rejected dialog returns false and keeps the colour from the last accepted run, even though
  // blue was changed to green in the picker.
  WhenShown<QFontDialog>([&](QFontDialog& d) {
    chooseColour(d, Qt::blue, Qt::green);
    d.reject();
  });
  EXPECT_FALSE(dialogs_.FontDialog(request));
  EXPECT_EQ(request.colour, QColor(Qt::blue));
}

// Confirming the dialog as it opens gives the font it was given.
TEST_F(QtDialogsTest, FontDialogConfirmedAtOnceKeepsTheFont) {
  // Both weights are checked, because confirming at once must not change family, point size,
  // weight or style.
  for (bool bold : {false, true}) {
    TFontRequest request;
    request.font = QFont("DejaVu Sans Mono", 10);
    request.font.setBold(bold);
    WhenShown<QFontDialog>([](QFontDialog& d) { d.accept(); });
    ASSERT_TRUE(dialogs_.FontDialog(request));
    EXPECT_EQ(request.font.family(), "DejaVu Sans Mono");
    EXPECT_EQ(request.font.pointSize(), 10);
    EXPECT_EQ(request.font.bold(), bold);
    EXPECT_FALSE(request.font.italic());
  }
}

// ShowModal shows the window as application-modal and returns whatever SetModalResult stores, then
// hides the window. A QDialog rejected with no result set gives mrCancel, and the same dialog can
// be shown again.
TEST_F(QtDialogsTest, ShowModalRunsUntilTheWindowSetsItsResult) {
  QWidget window;
  window.setWindowTitle("Exe View");
  QTimer::singleShot(0, [&] {
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowModality(), Qt::ApplicationModal);
    SetModalResult(window, mrYes);
  });
  EXPECT_EQ(dialogs_.ShowModal(window), mrYes);
  EXPECT_FALSE(window.isVisible());

  QDialog dialog;
  QTimer::singleShot(0, [&] { dialog.reject(); });
  EXPECT_EQ(dialogs_.ShowModal(dialog), mrCancel);
  QTimer::singleShot(0, [&] { SetModalResult(dialog, mrNo); });
  EXPECT_EQ(dialogs_.ShowModal(dialog), mrNo);
}

// Dialogs go through the dialogs service: only its default implementation
// (and tests that inspect it) may use Qt's dialog classes.
TEST(DialogsService, NothingElseUsesQtDialogsDirectly) {
  namespace fs = std::filesystem;
  // The names are matched as plain substrings, so a mention in a comment or a string counts as
  // well.
  const char* names[] = {"QMessageBox", "QFileDialog", "QInputDialog", "QFontDialog",
                         "QColorDialog", "QPrintDialog", "QPageSetupDialog",
                         "QPrintPreviewDialog"};
  const fs::path root = test::SourceDir();
  std::vector<std::string> offenders;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    const fs::path& p = it->path();
    std::string rel = p.lexically_relative(root).generic_string();
    // Hidden directories and directories whose names start with "build" are not searched.
    if (it->is_directory() &&
        (p.filename().string().starts_with(".") || p.filename().string().starts_with("build"))) {
      it.disable_recursion_pending();
      continue;
    }
    std::string ext = p.extension().string();
    if (ext != ".cpp" && ext != ".h") continue;
    // Only the default service and the UI tests may name these classes.
    if (rel == "ui/QtDialogs.cpp" || rel.starts_with("ui/tests/")) continue;
    std::ifstream in(p);
    std::stringstream text;
    text << in.rdbuf();
    for (const char* name : names)
      if (text.str().find(name) != std::string::npos) offenders.push_back(rel + ": " + name);
  }
  EXPECT_TRUE(offenders.empty()) << testing::PrintToString(offenders);
}
