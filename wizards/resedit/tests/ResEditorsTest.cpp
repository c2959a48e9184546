// The settings dialog and the item editors, driven as a user would.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolBar>

#include "ResEditTestSupport.h"
#include "ui/Application.h"
#include "ui/QtText.h"
#include "ui/ScriptedDialogs.h"
#include "wizards/resedit/ResEditr.h"
#include "wizards/resedit/ResListView.h"
#include "wizards/resedit/StrEditor.h"

namespace vesper::resedit {
namespace {

using test::Accept;
using test::Action;
using test::Click;
using test::Type;

// Each test gets default settings and its own temporary folder named after the test; windows are
// built without IDE services.
class ResEditorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApplication();
    test::ResetResEditSettings();
    dir_ = test::MakeTempSubdir(::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  std::unique_ptr<TResEditr> Window() { return std::make_unique<TResEditr>(nullptr, ""); }
  // The strings page is selected before the editor is opened, and the cast relies on
  // OpenEditor(rpStrings) giving the string editor.
  TStrEditor& Strings(TResEditr& w) {
    w.SelectPage(rpStrings);
    return *static_cast<TStrEditor*>(w.OpenEditor(rpStrings));
  }
  // Type emits textEdited so the editor's live handling runs as for keyboard input, such as
  // turning spaces in the name into underscores; the id spin box is set directly.
  void Fill(QWidget& editor, const char* name, int id, const char* text) {
    Type(editor, "edName", name);
    editor.findChild<QSpinBox*>("edId")->setValue(id);
    Type(editor, "edText", text);
  }
  std::string Field(QWidget& editor, const char* name) {
    return FromQString(editor.findChild<QLineEdit*>(name)->text());
  }
  int Id(QWidget& editor) { return editor.findChild<QSpinBox*>("edId")->value(); }

  std::string dir_;
};

TEST_F(ResEditorsTest, SettingsDialogRefusesBadConstantsNamesAndRoundTripsThroughTheRegistry) {
  // An out-of-range bump value of 9999 in the registry is read back as 500.
  TRegIniFile("Software\\Vesper").WriteInteger("ReDefaults", "BumpResId", 9999);
  {
    auto w = Window();
    EXPECT_EQ(w->Settings().BumpResId, 500);  // kept in its range
    TScriptedDialogs dialogs;
    dialogs.ExpectModal([&](QWidget& d) {
      EXPECT_EQ(d.windowTitle().toStdString(), "Default Settings");
      EXPECT_EQ(d.findChild<QCheckBox*>("cbAutoUpdate")->text().toStdString(), "Auto load RES__IDS.PAS");
      // A blank name and a name containing ".." are refused: each shows the error queued below and
      // leaves the dialog open, so Accept reports mrCancel.
      Type(d, "edConstFile", "");
      EXPECT_EQ(Accept(d), mrCancel);
      Type(d, "edConstFile", "../up.pas");
      EXPECT_EQ(Accept(d), mrCancel);
      Type(d, "edConstFile", "CONSTS.PAS");
      // The auto-load check box caption follows the constants file name as it is typed.
      EXPECT_EQ(d.findChild<QCheckBox*>("cbAutoUpdate")->text().toStdString(), "Auto load CONSTS.PAS");
      d.findChild<QRadioButton*>("rbStartPage2")->setChecked(true);
      d.findChild<QSpinBox*>("seBumpResId")->setValue(10);
      d.findChild<QCheckBox*>("cbToolbar")->setChecked(false);
      d.findChild<QRadioButton*>("rb16Bit")->setChecked(true);
      // Spaces become underscores as they are typed: "MY PFX " becomes "MY_PFX_".
      Type(d, "edStringPrefix", "MY PFX ");
      EXPECT_EQ(Field(d, "edStringPrefix"), "MY_PFX_");
      return Accept(d);
    });
    // The two errors are queued in the order the refusals happen: blank first, then invalid
    // characters.
    dialogs.ExpectMessage(mrOk).Text("Const file name may not be blank").Type(mtError);
    dialogs.ExpectMessage(mrOk).Text("Const file name contains invalid characters").Type(mtError);
    Action(*w, "dmOptions")->trigger();
    dialogs.Verify();
    // After OK the toolbar is hidden and the 16-bit choice reaches the current project.
    EXPECT_FALSE(w->findChild<QToolBar*>("Tb")->isVisibleTo(w.get()));
    EXPECT_EQ(w->Settings().StringPrefix, "MY_PFX_");
    EXPECT_FALSE(w->Project().Is32Bit);
    w->NewProject();
    w->Project().SetFileName(dir_ + "/p.vrf");
    // A constants file name without a folder is placed in the project's folder once the project
    // has a file name.
    EXPECT_EQ(w->Project().ConstFileName(), dir_ + "/CONSTS.PAS");

    dialogs.ExpectModal([&](QWidget& d) {  // Cancel discards
      d.findChild<QSpinBox*>("seBumpResId")->setValue(99);
      return mrCancel;
    });
    Action(*w, "dmOptions")->trigger();
    dialogs.Verify();
    EXPECT_TRUE(w->close());
  }
  // A new window reads the saved values back: start page 2 opens on the strings page, and the 99
  // set in the cancelled dialog was not kept.
  auto w = Window();
  EXPECT_EQ(w->Settings().StartPage, 2);
  EXPECT_EQ(w->Settings().BumpResId, 10);
  EXPECT_EQ(w->Settings().ConstFileName, "CONSTS.PAS");
  EXPECT_FALSE(w->Settings().Toolbar);
  EXPECT_FALSE(w->Settings().Res32Bit);
  EXPECT_EQ(w->Settings().StringPrefix, "MY_PFX_");
  EXPECT_EQ(w->CurrentPage(), rpStrings);
}

TEST_F(ResEditorsTest, StringEditorAddsUpdatesMovesAndDeletes) {
  auto w = Window();
  TStrEditor& e = Strings(*w);
  EXPECT_EQ(e.windowTitle().toStdString(), "String Editor");
  // A fresh editor proposes the name prefix "IDS_" and id 1.
  EXPECT_EQ(Field(e, "edName"), "IDS_");
  EXPECT_EQ(Id(e), 1);

  // Update on an empty list adds.
  Fill(e, "IDS_ONE", 20, "One");
  Click(e, "btnUpdate");
  // Each row is name | id | block | text; in every row shown here the block is id div 16 plus 1:
  // ids 3, 20, 40 and 50 give blocks 1, 2, 3 and 4.
  EXPECT_EQ(w->ListRows(rpStrings), std::vector<std::string>{"IDS_ONE | 20 | 2 | One"});
  EXPECT_TRUE(w->Modified());
  // "IDS ZERO" typed into the name field turns into "IDS_ZERO".
  Fill(e, "IDS ZERO", 3, "Zero");
  EXPECT_EQ(Field(e, "edName"), "IDS_ZERO");
  Click(e, "btnAdd");
  Fill(e, "IDS_TWO", 40, "Two");
  Click(e, "btnAdd");
  // Rows stay sorted by id whatever order they were added in, and the last added row (IDS_TWO, id
  // 40) is the selected one, at index 2.
  EXPECT_EQ(w->ListRows(rpStrings),
            (std::vector<std::string>{"IDS_ZERO | 3 | 1 | Zero", "IDS_ONE | 20 | 2 | One", "IDS_TWO | 40 | 3 | Two"}));
  EXPECT_EQ(w->ListOf(rpStrings)->CurrentRow(), 2);

  // Refusals leave the project and the fields alone.
  TScriptedDialogs dialogs;
  // Three refusals in turn: an id in use, a name in use, and text of spaces only, which counts as
  // blank.
  Fill(e, "IDS_NEW", 20, "x");
  dialogs.ExpectMessage(mrOk).Text("Resource Id of 20 already exists");
  Click(e, "btnAdd");
  Fill(e, "IDS_ONE", 21, "x");
  dialogs.ExpectMessage(mrOk).Text("Resource Name of \"IDS_ONE\" already exists");
  Click(e, "btnAdd");
  Fill(e, "IDS_NEW", 22, "  ");
  dialogs.ExpectMessage(mrOk).Text("No Blank fields please.");
  Click(e, "btnAdd");
  dialogs.Verify();
  EXPECT_EQ(w->ListRows(rpStrings).size(), 3u);
  // The refused input stays in the fields.
  EXPECT_EQ(Field(e, "edName"), "IDS_NEW");

  // Selecting a row loads it; an update to a new id moves the row.
  w->ListOf(rpStrings)->SetCurrentRow(1);
  EXPECT_EQ(Field(e, "edName"), "IDS_ONE");
  EXPECT_EQ(e.findChild<QSpinBox*>("udRow")->value(), 1);
  // Changing id 20 to 50 re-sorts the list; the row moves to index 2 and stays selected.
  Fill(e, "IDS_ONE", 50, "One more");
  Click(e, "btnUpdate");
  EXPECT_EQ(w->ListRows(rpStrings)[2], "IDS_ONE | 50 | 4 | One more");
  EXPECT_EQ(w->ListOf(rpStrings)->CurrentRow(), 2);
  // An update to an id another row holds (3) is refused just as an add is.
  dialogs.ExpectMessage(mrOk).Text("Resource Id of 3 already exists");
  Fill(e, "IDS_ONE", 3, "One more");
  Click(e, "btnUpdate");
  dialogs.Verify();

  // The row control walks the list.
  e.findChild<QSpinBox*>("udRow")->setValue(0);
  EXPECT_EQ(Field(e, "edName"), "IDS_ZERO");
  EXPECT_EQ(w->ListOf(rpStrings)->CurrentRow(), 0);

  // Deleting the last row selects the new last one; an empty list clears.
  w->ListOf(rpStrings)->SetCurrentRow(2);
  // Deleting the selected last row (IDS_ONE, now at index 2) selects the new last row, index 1,
  // which holds IDS_TWO.
  Click(e, "btnDelete");
  EXPECT_EQ(w->ListOf(rpStrings)->CurrentRow(), 1);
  EXPECT_EQ(Field(e, "edName"), "IDS_TWO");
  Click(e, "btnDelete");
  Click(e, "btnDelete");
  EXPECT_TRUE(w->Project().Strings.Empty());
  // Once the list is empty the fields return to the default prefix.
  EXPECT_EQ(Field(e, "edName"), "IDS_");
}

TEST_F(ResEditorsTest, AfterAnAddTheClipTheClearAndTheIdStepComeInThisOrder) {
  // All four after-add options are on: id stepping by 10, clearing the fields and copying a call
  // to the clipboard.
  TRegIniFile ini("Software\\Vesper");
  ini.WriteBool("ReDefaults", "AutoIncId", true);
  ini.WriteInteger("ReDefaults", "BumpResId", 10);
  ini.WriteBool("ReDefaults", "ClearEdAdd", true);
  ini.WriteBool("ReDefaults", "AutoClip", true);
  auto w = Window();
  TStrEditor& e = Strings(*w);
  Fill(e, "IDS_A", 5, "A");
  Click(e, "btnAdd");
  // The clip is taken before the fields clear, so it names IDS_A; the id then steps from 5 to 15.
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "LoadStr(IDS_A)");
  EXPECT_EQ(Field(e, "edName"), "IDS_");
  EXPECT_EQ(Field(e, "edText"), "");
  EXPECT_EQ(Id(e), 15);

  Click(e, "btnClipFmtStr");
  // The format clip uses the name field as it stands, here the cleared "IDS_".
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "FmtLoadStr(IDS_,[ ])");
  // Deselecting and reselecting makes row 0 load into the fields again.
  w->ListOf(rpStrings)->SetCurrentRow(-1);
  w->ListOf(rpStrings)->SetCurrentRow(0);
  Click(e, "btnCopy");
  // Copy writes name|id|text.
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "IDS_A|5|A");
  // Paste splits at the first two bars only, so the text keeps its own bar: "Bee|s".
  QApplication::clipboard()->setText("IDS_B|7|Bee|s");
  Click(e, "btnPaste");
  EXPECT_EQ(Field(e, "edName"), "IDS_B");
  EXPECT_EQ(Id(e), 7);
  EXPECT_EQ(Field(e, "edText"), "Bee|s");
}

TEST_F(ResEditorsTest, OneEditorPerKindWhichTheWindowForgetsWhenClosed) {
  std::string file = test::WriteSampleProject(dir_);
  auto w = Window();
  w->OpenProject(file);
  w->SelectPage(rpStrings);
  w->ListOf(rpStrings)->SetCurrentRow(1);
  // The insert action opens the string editor loaded from the selected row 1, IDS_BYE.
  Action(*w, "tbInsert")->trigger();
  TItemEditor* first = w->Editor(rpStrings);
  ASSERT_TRUE(first);
  EXPECT_EQ(Field(*first, "edName"), "IDS_BYE");
  // Asking again still leaves a single editor recorded for the page, the one returned.
  TItemEditor* second = w->OpenEditor(rpStrings);
  EXPECT_NE(second, nullptr);
  EXPECT_EQ(w->Editor(rpStrings), second);
  second->close();
  ProcessMessages();
  // The closed editor is deleted later, so deferred deletions are flushed before checking that the
  // window cleared its pointer.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(w->Editor(rpStrings), nullptr);
  // A new project closes the open editors.
  w->OpenEditor(rpStrings);
  w->NewProject();
  EXPECT_EQ(w->Editor(rpStrings), nullptr);
}

}  // namespace
}  // namespace vesper::resedit
