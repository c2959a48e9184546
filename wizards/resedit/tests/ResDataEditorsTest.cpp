// The RCDATA, message-table and history editors, driven as a user would.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

#include "ResEditTestSupport.h"
#include "ui/Application.h"
#include "ui/QtText.h"
#include "ui/ScriptedDialogs.h"
#include "wizards/resedit/RcDataEditor.h"
#include "wizards/resedit/ResEditr.h"
#include "wizards/resedit/ResListView.h"

namespace vesper::resedit {
namespace {

using test::Click;
using test::Type;

class ResDataEditorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApplication();
    test::ResetResEditSettings();
    dir_ = test::MakeTempSubdir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    w_ = std::make_unique<TResEditr>(nullptr, "");
  }
  TItemEditor& Open(TResPage page) {
    w_->SelectPage(page);
    return *w_->OpenEditor(page);
  }
  std::string Field(QWidget& editor, const char* name) {
    return FromQString(editor.findChild<QLineEdit*>(name)->text());
  }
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
  Child<QRadioButton>(e, "rbPreload")->setChecked(true);
  Child<QRadioButton>(e, "rbFixed")->setChecked(true);
  Child<QCheckBox>(e, "cbDiscardable")->setChecked(false);
  Child<QRadioButton>(e, "rbCompRle")->setChecked(true);
  Click(e, "btnUpdate");
  ASSERT_EQ(w_->Project().RcData.Count(), 1);
  EXPECT_EQ(w_->Project().RcData.First()->KindAndCompression, 0x0101);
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
  EXPECT_EQ(w_->ListRows(rpRcData), (std::vector<std::string>{"IDR_FORM | 2 | OMD | N |  | main.dfm | DFM File",
                                                              "IDR_SOUND | 4 | PF | N | R | " + dir_ + "/ding.wav | Sound File",
                                                              "IDR_BLOB | 9 | OMD | N |  | blob.bin | RCData"}));
  EXPECT_EQ(Row(rpRcData), 2);

  // Refusals: an id or a name that exists.
  Type(e, "edName", "IDR_OTHER");
  Child<QSpinBox>(e, "edId")->setValue(4);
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
  EXPECT_EQ(Field(e, "edName"), "IDR_");
  EXPECT_EQ(Field(e, "edFile"), "");
}

TEST_F(ResDataEditorsTest, RcDataEditorKeepsAnUnknownKindAndTestsTheCompressionOfTheFile) {
  test::WriteFile(dir_ + "/same.bin", std::string(4000, 'a'));
  TRcDataEntry old;
  old.Id = 3;
  old.Name = "IDR_OLD";
  old.FileName = "same.bin";
  old.KindAndCompression = rkOlderLayout;
  w_->Project().SetFileName(dir_ + "/p.vrf");
  w_->Project().RcData.Insert(old);
  w_->FillList(rpRcData, 0);
  TItemEditor& e = Open(rpRcData);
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
  Type(e, "edFile", "missing.bin");
  EXPECT_EQ(Child<QRadioButton>(e, "rbCompRle")->text().toStdString(), "Rle");
  Click(e, "btnTest");
  EXPECT_EQ(Child<QRadioButton>(e, "rbCompLzh")->text().toStdString(), "Lzh");
}

}  // namespace
}  // namespace vesper::resedit
