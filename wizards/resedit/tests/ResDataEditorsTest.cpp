// The RCDATA, message-table and history editors, driven as a user would.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCheckBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

#include "ResEditTestSupport.h"
#include "ui/Application.h"
#include "ui/QtText.h"
#include "ui/ScriptedDialogs.h"
#include "wizards/resedit/core/tests/ResFixtures.h"
#include "wizards/resedit/RcDataEditor.h"
#include "wizards/resedit/ResEditr.h"
#include "wizards/resedit/ResListView.h"

namespace vesper::resedit {
namespace {

using test::Click;
using test::Type;

// No project file name is set here, so relative file names are only resolved in tests that set
// one.
class ResDataEditorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApplication();
    test::ResetResEditSettings();
    dir_ = test::MakeTempSubdir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    w_ = std::make_unique<TResEditr>(nullptr, "");
  }
  // The generic TItemEditor is enough here, since every check goes through named child widgets.
  TItemEditor& Open(TResPage page) {
    w_->SelectPage(page);
    return *w_->OpenEditor(page);
  }
  std::string Field(QWidget& editor, const char* name) {
    return FromQString(editor.findChild<QLineEdit*>(name)->text());
  }
  // Uses EXPECT rather than ASSERT because ASSERT_* can only return from a void function; a
  // missing child is recorded by name and null is returned.
  template <class T>
  T* Child(QWidget& editor, const char* name) {
    T* child = editor.findChild<T*>(name);
    EXPECT_TRUE(child) << name;
    return child;
  }
  int Row(TResPage page) { return w_->ListOf(page)->CurrentRow(); }

  std::string dir_;
  std::unique_ptr<TResEditr> w_;
};

// The defaults are the IDR_ prefix, the RCData kind, load on call, moveable, discardable and no
// compression.
TEST_F(ResDataEditorsTest, RcDataEditorAddsUpdatesMovesAndDeletesWithKindOptionsAndCompression) {
  TItemEditor& e = Open(rpRcData);
  EXPECT_EQ(e.windowTitle().toStdString(), "RcData Editor");
  EXPECT_EQ(Field(e, "edName"), "IDR_");
  EXPECT_EQ(Child<QComboBox>(e, "cbResType")->currentText().toStdString(), "RCData");
  EXPECT_TRUE(Child<QRadioButton>(e, "rbLoadOnCall")->isChecked());
  EXPECT_TRUE(Child<QRadioButton>(e, "rbMoveable")->isChecked());
  EXPECT_TRUE(Child<QCheckBox>(e, "cbDiscardable")->isChecked());
  EXPECT_TRUE(Child<QRadioButton>(e, "rbCompNone")->isChecked());

  TScriptedDialogs dialogs;
  // A blank file is refused, and the fields stay as typed.
  Type(e, "edName", "IDR SOUND");
  Child<QSpinBox>(e, "edId")->setValue(4);
  dialogs.ExpectMessage(mrOk).Text("No Blank fields please.").Type(mtError);
  Click(e, "btnUpdate");
  dialogs.Verify();
  EXPECT_EQ(Field(e, "edName"), "IDR_SOUND");

  // The browse button offers the chosen kind's files; update on an empty list adds.
  Child<QComboBox>(e, "cbResType")->setCurrentIndex(rkSound);
  dialogs.ExpectOpen({dir_ + "/ding.wav"});
  Click(e, "btnBrowse");
  dialogs.Verify();
  EXPECT_EQ(Field(e, "edFile"), dir_ + "/ding.wav");
  // setChecked is used instead of a click so each option ends in a known state whatever it was
  // before.
  Child<QRadioButton>(e, "rbPreload")->setChecked(true);
  Child<QRadioButton>(e, "rbFixed")->setChecked(true);
  Child<QCheckBox>(e, "cbDiscardable")->setChecked(false);
  Child<QRadioButton>(e, "rbCompRle")->setChecked(true);
  Click(e, "btnUpdate");
  ASSERT_EQ(w_->Project().RcData.Count(), 1);
  // The kind and the compression are stored together in one field; the move later in this test
  // must keep the same 0x0101.
  EXPECT_EQ(w_->Project().RcData.First()->KindAndCompression, 0x0101);
  // RcData rows add a last column with the kind's description.
  EXPECT_EQ(w_->ListRows(rpRcData), std::vector<std::string>{"IDR_SOUND | 4 | PF | N | R | " + dir_ + "/ding.wav | Sound File"});
  EXPECT_TRUE(w_->Modified());

  Click(e, "btnClear");
  Type(e, "edName", "IDR_FORM");
  Child<QSpinBox>(e, "edId")->setValue(2);
  Type(e, "edFile", "main.dfm");
  Child<QComboBox>(e, "cbResType")->setCurrentIndex(rkForm);
  Click(e, "btnAdd");
  Click(e, "btnClear");
  Type(e, "edName", "IDR_BLOB");
  Child<QSpinBox>(e, "edId")->setValue(9);
  Type(e, "edFile", "blob.bin");
  Click(e, "btnAdd");
  // The rows are in id order (2, 4, 9), and the selection stays on the newest entry, row 2.
  EXPECT_EQ(w_->ListRows(rpRcData), (std::vector<std::string>{"IDR_FORM | 2 | OMD | N |  | main.dfm | DFM File",
                                                              "IDR_SOUND | 4 | PF | N | R | " + dir_ + "/ding.wav | Sound File",
                                                              "IDR_BLOB | 9 | OMD | N |  | blob.bin | RCData"}));
  EXPECT_EQ(Row(rpRcData), 2);

  // Refusals: an id or a name that exists.
  Type(e, "edName", "IDR_OTHER");
  Child<QSpinBox>(e, "edId")->setValue(4);
  // Only the text is checked here, not the message type.
  dialogs.ExpectMessage(mrOk).Text("Resource Id of 4 already exists");
  Click(e, "btnAdd");
  Type(e, "edName", "IDR_FORM");
  Child<QSpinBox>(e, "edId")->setValue(5);
  dialogs.ExpectMessage(mrOk).Text("Resource Name of \"IDR_FORM\" already exists");
  Click(e, "btnAdd");
  dialogs.Verify();
  EXPECT_EQ(w_->Project().RcData.Count(), 3);

  // Selecting loads the entry; an update to a new id moves it.
  w_->ListOf(rpRcData)->SetCurrentRow(1);
  EXPECT_EQ(Field(e, "edName"), "IDR_SOUND");
  EXPECT_TRUE(Child<QRadioButton>(e, "rbCompRle")->isChecked());
  EXPECT_FALSE(Child<QCheckBox>(e, "cbDiscardable")->isChecked());
  Child<QSpinBox>(e, "edId")->setValue(20);
  Click(e, "btnUpdate");
  EXPECT_EQ(w_->Project().RcData.Last()->Name, "IDR_SOUND");
  EXPECT_EQ(w_->Project().RcData.Last()->KindAndCompression, 0x0101);
  EXPECT_EQ(Row(rpRcData), 2);
  // The clipboard is cleared first, so the check sees only what the button copied.
  QApplication::clipboard()->clear();
  Click(e, "btnClipRes");
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "LoadStr(IDR_SOUND)");

  // Delete keeps the row index, then the last row, then clears.
  w_->ListOf(rpRcData)->SetCurrentRow(0);
  Click(e, "btnDelete");
  EXPECT_EQ(Row(rpRcData), 0);
  EXPECT_EQ(Field(e, "edName"), "IDR_BLOB");
  Click(e, "btnDelete");
  Click(e, "btnDelete");
  EXPECT_TRUE(w_->Project().RcData.Empty());
  // Once the list is empty, the name and the file are reset.
  EXPECT_EQ(Field(e, "edName"), "IDR_");
  EXPECT_EQ(Field(e, "edFile"), "");
}

TEST_F(ResDataEditorsTest, RcDataEditorKeepsAnUnknownKindAndTestsTheCompressionOfTheFile) {
  // 4000 equal bytes compress well, so both ratios come out above 0%.
  test::WriteFile(dir_ + "/same.bin", std::string(4000, 'a'));
  TRcDataEntry old;
  old.Id = 3;
  old.Name = "IDR_OLD";
  old.FileName = "same.bin";
  // An entry of an unknown kind is put straight into the project, and FillList shows it in the
  // list.
  old.KindAndCompression = rkOlderLayout;
  w_->Project().SetFileName(dir_ + "/p.vrf");
  w_->Project().RcData.Insert(old);
  w_->FillList(rpRcData, 0);
  TItemEditor& e = Open(rpRcData);
  // The combo shows no selection for the unknown kind, and the update keeps the stored kind
  // instead of taking one from the combo.
  EXPECT_EQ(Child<QComboBox>(e, "cbResType")->currentIndex(), -1);
  Type(e, "edName", "IDR_OLDER");
  Click(e, "btnUpdate");
  EXPECT_EQ(w_->Project().RcData.First()->KindAndCompression, rkOlderLayout);
  EXPECT_EQ(w_->ListRows(rpRcData), std::vector<std::string>{"IDR_OLDER | 3 | OMD | N |  | same.bin | Unknown"});

  // The file is found in the project folder; a change of the file resets the captions.
  Click(e, "btnTest");
  QString rle = Child<QRadioButton>(e, "rbCompRle")->text(), lzh = Child<QRadioButton>(e, "rbCompLzh")->text();
  EXPECT_TRUE(rle.startsWith("Rle ( ") && rle.endsWith("% )") && rle != "Rle ( 0% )") << rle.toStdString();
  EXPECT_TRUE(lzh.startsWith("Lzh ( ") && lzh.endsWith("% )") && lzh != "Lzh ( 0% )") << lzh.toStdString();
  // A change of file resets the captions, and testing a missing file leaves them plain.
  Type(e, "edFile", "missing.bin");
  EXPECT_EQ(Child<QRadioButton>(e, "rbCompRle")->text().toStdString(), "Rle");
  Click(e, "btnTest");
  EXPECT_EQ(Child<QRadioButton>(e, "rbCompLzh")->text().toStdString(), "Lzh");
}


TEST_F(ResDataEditorsTest, MessageEditorAddsUpdatesAndDeletesMessagesWithSeverityFacilityAndTexts) {
  TItemEditor& e = Open(rpMessages);
  EXPECT_EQ(e.windowTitle().toStdString(), "Message Table Editor");
  EXPECT_EQ(Field(e, "edName"), "IDM_");
  auto* text = Child<QPlainTextEdit>(e, "meText");
  // The long name checks that names are not cut off.
  Type(e, "edName", "IDM A VERY LONG NAME THAT GOES ON BEYOND THIRTY TWO");  // no length limit
  Child<QSpinBox>(e, "edId")->setValue(7);
  Child<QComboBox>(e, "cbSeverity")->setCurrentIndex(3);
  Child<QComboBox>(e, "cbFacility")->setCurrentText("Application");
  text->setPlainText("It broke\r\non two lines");
  Click(e, "btnUpdate");  // adds to the empty list
  ASSERT_EQ(w_->Project().Messages.Count(), 1);
  const TMessageEntry& m = *w_->Project().Messages.First();
  EXPECT_EQ(m.Name, "IDM_A_VERY_LONG_NAME_THAT_GOES_ON_BEYOND_THIRTY_TWO");
  // The full id packs the severity from bit 30, the facility from bit 16 and the id below:
  // severity 3, facility Application (4095) and id 7 give (3 << 30) + (4095 << 16) + 7.
  EXPECT_EQ(m.FullId, (3u << 30) + (4095u << 16) + 7);
  EXPECT_EQ(w_->Project().Messages.Text(m, 1033), "It broke\r\non two lines");  // line breaks as stored
  // The list shows the CR and the LF each as a space, hence the two spaces in the row.
  EXPECT_EQ(w_->ListRows(rpMessages),
            std::vector<std::string>{"IDM_A_VERY_LONG_NAME_THAT_GOES_ON_BEYOND_THIRTY_TWO | 7 | Error | Application | "
                                     "It broke  on two lines"});

  Click(e, "btnClear");
  Type(e, "edName", "IDM_LATER");
  Child<QSpinBox>(e, "edId")->setValue(2);
  text->setPlainText("Later");
  Click(e, "btnAdd");
  // Id 2 sorts before 7, so the new entry is row 0.
  EXPECT_EQ(Row(rpMessages), 0);
  TScriptedDialogs dialogs;
  dialogs.ExpectMessage(mrOk).Text("Resource Id of 7 already exists");
  Child<QSpinBox>(e, "edId")->setValue(7);
  Type(e, "edName", "IDM_NEW");
  Click(e, "btnAdd");
  dialogs.Verify();

  // Update in place, then a move to a new code.
  w_->ListOf(rpMessages)->SetCurrentRow(1);
  w_->ListOf(rpMessages)->SetCurrentRow(0);
  EXPECT_EQ(text->toPlainText().toStdString(), "Later");
  Child<QComboBox>(e, "cbSeverity")->setCurrentIndex(2);
  Click(e, "btnUpdate");
  // With severity 2 and facility 0 left by Clear, the full id is (2 << 30) + 2.
  EXPECT_EQ(w_->Project().Messages.First()->FullId, (2u << 30) + 2);
  Child<QSpinBox>(e, "edId")->setValue(9);
  // Id 9 moves IDM_LATER after id 7, to row 1; deleting it selects row 0.
  Click(e, "btnUpdate");
  EXPECT_EQ(w_->Project().Messages.Last()->Name, "IDM_LATER");
  EXPECT_EQ(Row(rpMessages), 1);
  Click(e, "btnDelete");
  EXPECT_EQ(Row(rpMessages), 0);
  EXPECT_EQ(Field(e, "edName"), "IDM_A_VERY_LONG_NAME_THAT_GOES_ON_BEYOND_THIRTY_TWO");
}

TEST_F(ResDataEditorsTest, MessageLanguagesAreAddedChangedAndDeletedOnlyWhenTheMessageIsStored) {
  TMessageResource& msgs = w_->Project().Messages;
  // The third and fourth arguments act as severity and facility, as the IDM_SYS checks in the
  // facilities test show.
  msgs.Insert(msgs.MakeEntry(1, "IDM_ONE", 0, 0, "One"));
  msgs.Insert(msgs.MakeEntry(2, "IDM_TWO", 0, 0, "Two"));
  w_->FillList(rpMessages, 0);
  TItemEditor& e = Open(rpMessages);
  auto* languages = Child<QTreeWidget>(e, "tvLanguages");
  auto* text = Child<QPlainTextEdit>(e, "meText");
  // Builds a modal handler that checks the picker's title and heading and then chooses a row.
  auto pick = [](const char* heading, int row) {
    return [=](QWidget& d) {
      EXPECT_EQ(d.windowTitle().toStdString(), "Message Table Available Langauges");
      EXPECT_EQ(d.findChild<QLabel*>("lbHeading")->text().toStdString(), heading);
      d.findChild<QListWidget*>("lbLanguages")->setCurrentRow(row);
      return mrOk;
    };
  };
  TScriptedDialogs dialogs;
  // An unsaved change refuses the language commands.
  text->setPlainText("One, changed");
  dialogs.ExpectMessage(mrOk).Text(kSaveMessageFirst);
  Click(e, "btnLangAdd");
  dialogs.Verify();
  Click(e, "btnUpdate");

  // Added (row 6: 1031 German): every message gets its name as the text.
  dialogs.ExpectModal(pick("Select New Language", 6));
  Click(e, "btnLangAdd");
  dialogs.Verify();
  ASSERT_EQ(msgs.Languages.size(), 2u);
  EXPECT_EQ(msgs.Text(*msgs.First(), 1031), "IDM_ONE");
  EXPECT_EQ(msgs.Text(*msgs.Last(), 1031), "IDM_TWO");
  EXPECT_EQ(msgs.Text(*msgs.First(), 1033), "One, changed");
  EXPECT_EQ(languages->topLevelItemCount(), 2);
  EXPECT_EQ(text->toPlainText().toStdString(), "IDM_ONE");  // the new language is shown
  // The German text typed here is not lost by switching to the default language; the following
  // update leaves German holding "Eins".
  text->setPlainText("Eins");
  languages->setCurrentItem(languages->topLevelItem(0));
  EXPECT_EQ(text->toPlainText().toStdString(), "One, changed");
  Click(e, "btnUpdate");
  EXPECT_EQ(msgs.Text(*msgs.First(), 1031), "Eins");
  EXPECT_TRUE(w_->Modified());

  // Changed (row 11: 1036 French) after the question; the text follows.
  languages->setCurrentItem(languages->topLevelItem(1));
  // Changing German to French needs a Yes, and the texts move to the new language.
  dialogs.ExpectModal(pick("Select Language to update German with", 11));
  dialogs.ExpectMessage(mrYes).Caption("Language alteration");
  Click(e, "btnLangChange");
  dialogs.Verify();
  EXPECT_EQ(msgs.Languages[1].Value, 1036u);
  EXPECT_EQ(msgs.Text(*msgs.First(), 1036), "Eins");

  // The default language stays; another goes after two Yes answers.
  languages->setCurrentItem(languages->topLevelItem(0));
  // Row 0, the default language, cannot be deleted; any other needs two Yes answers, and a No on
  // the second keeps it.
  dialogs.ExpectMessage(mrOk).Text("Can't delete the DEFAULT language");
  Click(e, "btnLangDelete");
  languages->setCurrentItem(languages->topLevelItem(1));
  dialogs.ExpectMessage(mrYes).Caption("Delete Language");
  dialogs.ExpectMessage(mrNo).Caption("Last chance !");
  Click(e, "btnLangDelete");
  EXPECT_EQ(msgs.Languages.size(), 2u);
  dialogs.ExpectMessage(mrYes).Caption("Delete Language");
  dialogs.ExpectMessage(mrYes).Caption("Last chance !");
  Click(e, "btnLangDelete");
  dialogs.Verify();
  EXPECT_EQ(msgs.Languages.size(), 1u);
  EXPECT_EQ(languages->topLevelItemCount(), 1);
}

TEST_F(ResDataEditorsTest, ALanguageTheListHoldsIsRefusedWithAMessageAndTheListStays) {
  TMessageResource& msgs = w_->Project().Messages;
  msgs.Insert(msgs.MakeEntry(1, "IDM_ONE", 0, 0, "One"));
  msgs.AddLanguage("German", 1031, {});
  w_->FillList(rpMessages, 0);
  TItemEditor& e = Open(rpMessages);
  auto* languages = Child<QTreeWidget>(e, "tvLanguages");
  auto pick = [](int row) {
    return [=](QWidget& d) {
      d.findChild<QListWidget*>("lbLanguages")->setCurrentRow(row);
      return mrOk;
    };
  };
  TScriptedDialogs dialogs;
  // Rows 6 (German) and 8 (U.S. English) of the picker are both listed.
  dialogs.ExpectModal(pick(6));
  dialogs.ExpectMessage(mrOk).Text("German is already in the list of languages");
  Click(e, "btnLangAdd");
  languages->setCurrentItem(languages->topLevelItem(1));
  dialogs.ExpectModal(pick(8));
  dialogs.ExpectMessage(mrOk).Text("U.S. English is already in the list of languages");
  Click(e, "btnLangChange");
  // Changing a language to itself is no refusal.
  dialogs.ExpectModal(pick(6));
  dialogs.ExpectMessage(mrNo).Caption("Language alteration");
  Click(e, "btnLangChange");
  dialogs.Verify();
  ASSERT_EQ(msgs.Languages.size(), 2u);
  EXPECT_EQ(msgs.Languages[1].Value, 1031u);
  EXPECT_EQ(languages->topLevelItemCount(), 2);
  EXPECT_FALSE(w_->Modified());
}

TEST_F(ResDataEditorsTest, FacilitiesAreEditedAtOnceAndAFacilityInUseStays) {
  TMessageResource& msgs = w_->Project().Messages;
  // The message starts with facility 255, shown as System.
  msgs.Insert(msgs.MakeEntry(1, "IDM_SYS", 1, 255, "Sys"));
  w_->FillList(rpMessages, 0);
  TItemEditor& e = Open(rpMessages);
  auto* facility = Child<QComboBox>(e, "cbFacility");
  EXPECT_EQ(facility->currentText().toStdString(), "System");
  TScriptedDialogs dialogs;
  dialogs.ExpectModal([&](QWidget& d) {
    EXPECT_EQ(d.windowTitle().toStdString(), "Edit Facilities");
    auto* list = d.findChild<QTreeWidget*>("lvFacilities");
    Type(d, "edFacility", "Net");
    d.findChild<QSpinBox*>("edCode")->setValue(255);
    // 255 is refused because System holds it, and 5000 because it lies outside 1 to 4095; 12 is
    // accepted.
    Click(d, "btnAdd");  // code in use
    d.findChild<QSpinBox*>("edCode")->setValue(5000);
    Click(d, "btnAdd");  // out of range
    d.findChild<QSpinBox*>("edCode")->setValue(12);
    Click(d, "btnAdd");
    EXPECT_EQ(list->topLevelItemCount(), 4);
    // The editor's facility combo gets the new facility while the dialog is still open.
    EXPECT_EQ(facility->count(), 4);  // the editor's list follows at once
    list->setCurrentItem(list->topLevelItem(1));  // System, used by IDM_SYS
    // System is refused because IDM_SYS uses it; the message gives the code in hex, FF.
    Click(d, "btnDelete");
    Type(d, "edFacility", "Kernel");
    d.findChild<QSpinBox*>("edCode")->setValue(254);
    // The modification to Kernel, code 254, takes effect at once and is not undone by the Cancel,
    // so the message's facility and full id change.
    Click(d, "btnModify");
    return mrCancel;
  });
  dialogs.ExpectMessage(mrOk).Text("Facility Code of 255 already exists");
  dialogs.ExpectMessage(mrOk).Text("Facility Code must be from 1 to 4095");
  dialogs.ExpectMessage(mrOk).Text("Can't delete System(FF) already in use in Message Table (IDM_SYS)");
  Click(e, "btnFacility");
  dialogs.Verify();
  EXPECT_EQ(msgs.First()->Facility, 254u);
  EXPECT_EQ(msgs.First()->FullId, (1u << 30) + (254u << 16) + 1);
  EXPECT_EQ(w_->ListRows(rpMessages), std::vector<std::string>{"IDM_SYS | 1 | Information | Kernel | Sys"});
  EXPECT_EQ(facility->currentText().toStdString(), "Kernel");
  EXPECT_TRUE(w_->Modified());
}

TEST_F(ResDataEditorsTest, HistoryEditorRecordsTheVersionPageAndWalksTheHistory) {
  TVersionResource& v = w_->Project().Version;
  v.SetFileVersion({1, 2, 3, 4});
  v.SetProductVersion({5, 6, 0, 0});
  v.SetInternalDate(EncodeDate(2021, 7, 9) + EncodeTime(13, 45, 0, 0));
  TItemEditor& e = Open(rpHistory);
  EXPECT_EQ(e.windowTitle().toStdString(), "History Editor");
  // The author defaults to "DOC", and the field keeps at most 12 characters.
  EXPECT_EQ(Field(e, "edAuthor"), "DOC");
  Type(e, "edAuthor", "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(Field(e, "edAuthor"), "ABCDEFGHIJKL");  // at most 12
  TScriptedDialogs dialogs;
  // An empty comment is refused with an information message, even for the update that would add to
  // an empty list.
  dialogs.ExpectMessage(mrOk).Text("No point in adding nothing").Type(mtInformation);
  Click(e, "btnUpdate");  // an empty list: the update adds
  dialogs.Verify();
  Type(e, "edMod", "First");
  Click(e, "btnUpdate");
  // Each entry records the version at the time it is added, so the second row shows 1.2.3.5.
  v.SetFileVersion({1, 2, 3, 5});
  Type(e, "edAuthor", "ME");
  Type(e, "edMod", "Second");
  Click(e, "btnAdd");
  EXPECT_EQ(w_->ListRows(rpHistory),
            (std::vector<std::string>{"01.02.03.04 | 05.06.00.00 | 09 Jul 2021 13:45 | ABCDEFGHIJKL | First",
                                      "01.02.03.05 | 05.06.00.00 | 09 Jul 2021 13:45 | ME | Second"}));
  EXPECT_EQ(Row(rpHistory), 1);
  EXPECT_TRUE(w_->Modified());

  // The Up and Down keys in the comment walk the list.
  QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
  QApplication::sendEvent(e.findChild<QLineEdit*>("edMod"), &up);
  EXPECT_EQ(Row(rpHistory), 0);
  EXPECT_EQ(Field(e, "edMod"), "First");
  // After the move, the first status panel reads " 0".
  EXPECT_EQ(w_->PanelText(0), " 0");
  QApplication::sendEvent(e.findChild<QLineEdit*>("edMod"), &up);  // nothing above the first
  EXPECT_EQ(Row(rpHistory), 0);

  // An update changes author and comment only.
  dialogs.ExpectMessage(mrOk).Text("No point in updating with nothing").Type(mtInformation);
  // A comment of spaces only counts as nothing.
  Type(e, "edMod", " ");
  Click(e, "btnUpdate");
  dialogs.Verify();
  Type(e, "edMod", "First, amended");
  Click(e, "btnUpdate");
  // The version and date columns are kept; only the author and the comment change.
  EXPECT_EQ(w_->ListRows(rpHistory)[0], "01.02.03.04 | 05.06.00.00 | 09 Jul 2021 13:45 | ABCDEFGHIJKL | First, amended");

  Click(e, "btnDelete");
  // Deleting row 0 keeps the index, and "Second" moves up into it.
  EXPECT_EQ(Row(rpHistory), 0);
  EXPECT_EQ(Field(e, "edMod"), "Second");
  Click(e, "btnDelete");
  EXPECT_TRUE(w_->Project().History.Empty());
  // Once the list is empty, the author returns to "DOC".
  EXPECT_EQ(Field(e, "edAuthor"), "DOC");
}

TEST_F(ResDataEditorsTest, ANewProjectWithAnEntryOfEachKindCompilesAndReopensAsTheSameFile) {
  // The file is written before the RcData entry names it, so saving and compiling can read it.
  test::WriteFile(dir_ + "/data.bin", "abcabcabcabc");
  TItemEditor& rc = Open(rpRcData);
  Type(rc, "edName", "IDR_DATA");
  Child<QSpinBox>(rc, "edId")->setValue(3);
  Type(rc, "edFile", "data.bin");
  Child<QRadioButton>(rc, "rbCompLzh")->setChecked(true);
  Click(rc, "btnAdd");
  TItemEditor& msg = Open(rpMessages);
  Type(msg, "edName", "IDM_OOPS");
  Child<QSpinBox>(msg, "edId")->setValue(12);
  Child<QComboBox>(msg, "cbSeverity")->setCurrentIndex(2);
  Child<QPlainTextEdit>(msg, "meText")->setPlainText("Oops");
  Click(msg, "btnAdd");
  TItemEditor& hist = Open(rpHistory);
  Type(hist, "edMod", "Made");
  Click(hist, "btnAdd");

  const std::string file = dir_ + "/new.vrf";
  TScriptedDialogs dialogs;
  dialogs.ExpectSave(file);
  ASSERT_TRUE(w_->SaveAs());
  dialogs.Verify();
  ASSERT_TRUE(w_->CompileCommand(true, false));
  std::vector<std::string> types;
  for (const test::ResRecord& r : test::ReadRes32(test::ReadFile(dir_ + "/new.R32"))) types.push_back(r.Type);
  // The compiled file holds four records, with types in this order.
  EXPECT_EQ(types, (std::vector<std::string>{"#0", "#16", "#11", "CMPRCD"}));
  const std::string saved = test::VrfContent(file);

  // A second window opens the saved file; its lists must match and a plain save must write the
  // same content back.
  TResEditr reopened(nullptr, "");
  reopened.OpenProject(file);
  for (TResPage page : {rpRcData, rpMessages, rpHistory}) EXPECT_EQ(reopened.ListRows(page), w_->ListRows(page));
  ASSERT_TRUE(reopened.Save());
  EXPECT_EQ(test::VrfContent(file), saved);
}

// A caption with a mnemonic shows its '&' unless it has a field to move to.
TEST_F(ResDataEditorsTest, EveryEditorCaptionWithAMnemonicHasItsField) {
  // On each of the seven editors, any label caption containing '&' must have a buddy widget.
  for (TResPage page : {rpStrings, rpBitmaps, rpIcons, rpCursors, rpRcData, rpMessages, rpHistory}) {
    TItemEditor& editor = Open(page);
    for (QLabel* label : editor.findChildren<QLabel*>()) {
      if (label->text().contains('&')) {
        EXPECT_TRUE(label->buddy()) << page << ": " << FromQString(label->text());
      }
    }
  }
}

}  // namespace
}  // namespace vesper::resedit
