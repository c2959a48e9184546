// The resource explorer's window, offscreen, over the image readers' fixtures.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QMenu>
#include <QMimeData>
#include <QTreeView>
#include <QTreeWidget>
#include <QUrl>

#include "platform/Files.h"
#include "platform/Registry.h"
#include "platform/filer/FormConverter.h"
#include "shared/controls/VesAbout.h"
#include "tests/support/AboutBox.h"
#include "tests/support/TestSupport.h"
#include "ui/Application.h"
#include "ui/FileViewer.h"
#include "ui/Pictures.h"
#include "ui/ScriptedDialogs.h"
#include "wizards/resexplorer/ResViewScrn.h"
#include "wizards/resexplorer/core/ResInfo.h"
#include "wizards/resexplorer/core/tests/ImageFixtures.h"

// The hand-built 16-bit images of the reader tests.
#include "wizards/resexplorer/core/tests/ImageFixtures.cpp"

namespace vesper::resexplorer {
namespace {

using test::ExeFixture;
using Rows = std::vector<std::vector<std::string>>;

// The title with no file open; opening a file appends its width and path.
const char* const kTitle = "Vesper - Resource Explorer";

// Sources kept in the tree, such as picture.bmp, which the BITMAP page must match pixel for pixel.
std::string SourceFixture(const std::string& name) {
  return test::SourceDir() + "/wizards/resexplorer/core/tests/fixtures/" + name;
}

// The window as the desktop's drag and drop reaches it.
class TTestScrn : public TResViewScrn {
 public:
  // The module path given here is what the About box reports, as the first test checks.
  TTestScrn() : TResViewScrn("/opt/vesper/wizards/vesrexpl.vwz") {}
  using TResViewScrn::dropEvent;
};

class ResViewScrnTest : public ::testing::Test {
 protected:
  // Clears the printer variable and the program's registry key before building the window, so a
  // printer or a saved view style, bar state or font from an earlier test does not carry over. The
  // window is made last so it reads the cleared state.
  void SetUp() override {
    EnsureApplication();
    unsetenv("VESPER_PRINTER");
    TRegistry().DeleteKey("\\Software\\Vesper\\Vesrexpl");
    w_ = std::make_unique<TTestScrn>();
  }
  // Actions and widgets are found by object name, so a renamed one comes back null and the test
  // fails when it is used.
  QAction* Action(const char* name) { return w_->findChild<QAction*>(name); }
  QTreeWidget* Tree() { return w_->findChild<QTreeWidget*>("Resources"); }
  std::vector<std::string> TypeNodes() {
    std::vector<std::string> names;
    for (int i = 0; i < Tree()->topLevelItemCount(); ++i) names.push_back(Tree()->topLevelItem(i)->text(0).toStdString());
    return names;
  }
  // An index of -1 returns the type node itself, any other index its child at that index; an
  // absent type records a failure and returns null.
  QTreeWidgetItem* Node(const std::string& type, int index = -1) {
    for (int i = 0; i < Tree()->topLevelItemCount(); ++i) {
      QTreeWidgetItem* node = Tree()->topLevelItem(i);
      if (node->text(0).toStdString() == type) return index < 0 ? node : node->child(index);
    }
    ADD_FAILURE() << "no type " << type;
    return nullptr;
  }
  // Selects a node as a click in the tree does.
  void Show(const std::string& type, int index = -1) { Tree()->setCurrentItem(Node(type, index)); }
  std::string Caption() { return w_->findChild<QLabel*>("ListViewCaption")->text().toStdString(); }
  std::string WriteTemp(const std::string& name, const std::string& data) {
    std::string path = test::MakeTempSubdir("scrn") + "/" + name;
    test::WriteFile(path, data);
    return path;
  }

  std::unique_ptr<TTestScrn> w_;
};

TEST_F(ResViewScrnTest, StartsEmptyWithItsCommandsDisabled) {
  EXPECT_EQ(w_->windowTitle().toStdString(), kTitle);
  EXPECT_EQ(w_->Page(), vpBlank);
  // Every command that needs an open file starts disabled.
  for (const char* name : {"miFileClose", "miFileSave", "miSaveView", "miEditCopy", "mfPrint", "mfPrintPv", "tbSave",
                           "tbSaveView", "tbCopy", "tbPrint", "tbPreview"})
    EXPECT_FALSE(Action(name)->isEnabled()) << name;
  EXPECT_TRUE(Action("miBinAsHex")->isChecked());
  EXPECT_TRUE(Action("tbDetails")->isChecked());
  EXPECT_EQ(Action("miEditCopy")->shortcuts(),
            (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_Insert)}));
  // AboutBoxModule triggers the action and returns the module path the box shows.
  EXPECT_EQ(test::AboutBoxModule("About Compiled Resources", [&] { Action("hmAbout")->trigger(); }),
            "/opt/vesper/wizards/vesrexpl.vwz");
}

TEST_F(ResViewScrnTest, TreeAndTypeListingsOfExecutablesAndResourceFiles) {
  REQUIRE_EXE_FIXTURES();
  for (const char* name : {"app32.exe", "app64.exe", "app.res"}) {
    SCOPED_TRACE(name);
    w_->OpenFile(ExeFixture(name));
    // The title is the base text, the width in parentheses, the path, then a trailing space.
    EXPECT_EQ(w_->windowTitle().toStdString(), std::string(kTitle) + " -> (32Bit) " + ExeFixture(name) + " ");
    // Icon and cursor groups are left out; forms are found in executables only.
    std::vector<std::string> types = TypeNodes();
    std::vector<std::string> expected{"BITMAP", "CURSOR", "ICON", "RCDATA", "STRINGS", "VERSION", "WAVE"};
    // FORMS sorts between CURSOR and ICON, hence position 2.
    if (std::string(name) != "app.res") expected.insert(expected.begin() + 2, "FORMS");
    EXPECT_EQ(types, expected);
    // The first type is shown: its items with offset and size.
    const TResourceItem* picture = w_->Image()->FindItem("BITMAP", "PICTURE");
    char offset[16], size[16];
    // The list prints offsets as 7 upper-case hex digits and sizes as 5, zero padded; for example,
    // 0x1A30 becomes 0001A30.
    std::snprintf(offset, sizeof offset, "%.7X", unsigned(picture->Offset));
    std::snprintf(size, sizeof size, "%.5X", unsigned(picture->Size));
    EXPECT_EQ(w_->Page(), vpList);
    EXPECT_EQ(w_->ListMode(), lmTypeContents);
    EXPECT_EQ(w_->ListColumns(), (std::vector<std::string>{"Name", "Offset", "Size"}));
    EXPECT_EQ(w_->ListRows(), (Rows{{"PICTURE", offset, size}}));
    EXPECT_EQ(Caption(), " BITMAP");
    // Opening a file shows the first type's listing, with its item count and the first item's
    // offset in the status bar.
    EXPECT_EQ(w_->PanelText("sbInfo"), " 1 object(s)");
    char offsetText[32];
    std::snprintf(offsetText, sizeof offsetText, " Offset: %X", unsigned(picture->Offset));
    EXPECT_EQ(w_->PanelText("sbText"), offsetText);
    for (const char* enabled : {"miFileClose", "miFileSave", "miSaveView", "miEditCopy", "tbSave", "tbCopy"})
      EXPECT_TRUE(Action(enabled)->isEnabled()) << enabled;
    // Selecting a type node lists that type's items; STRINGS has three blocks.
    Show("STRINGS");
    EXPECT_EQ(w_->ListRows().size(), 3u);
    EXPECT_EQ(w_->PanelText("sbInfo"), " 3 object(s)");
  }
  // A 16-bit executable, its forms apart from the rest of its RCDATA.
  std::string ne = test::BuildNe({{{10, ""}, {{{2, ""}, "TPF0 form"}, {{10, ""}, "raw"}}}, {{14, ""}, {{{1, ""}, "g"}}}});
  w_->OpenFile(WriteTemp("old.exe", ne));
  // A 16-bit image shows 16Bit in the title.
  EXPECT_EQ(w_->windowTitle().toStdString(), std::string(kTitle) + " -> (16Bit) " + w_->Image()->FileName() + " ");
  // Type 14 is left out like the 32-bit files' icon groups, so only the two split type-10 listings
  // remain.
  EXPECT_EQ(TypeNodes(), (std::vector<std::string>{"FORMS", "RCDATA"}));
}

TEST_F(ResViewScrnTest, PicturesStringsVersionsAndForms) {
  REQUIRE_EXE_FIXTURES();
  w_->OpenFile(ExeFixture("app32.exe"));
  TPicture expected;
  expected.LoadFromFile(SourceFixture("picture.bmp"));
  Show("BITMAP", 0);
  EXPECT_EQ(w_->Page(), vpImage);
  // A reference held across the loop; each Show replaces the viewer's picture, so Width reads the
  // current one.
  const TPicture& shown = w_->findChild<TImageView*>("ImageViewer")->Picture();
  // Both images are converted to one pixel format so that a difference in format alone does not
  // fail the check.
  EXPECT_EQ(shown.Image().convertToFormat(QImage::Format_ARGB32), expected.Image().convertToFormat(QImage::Format_ARGB32));
  EXPECT_EQ(Caption(), " BITMAP: PICTURE");
  const TResourceItem* bitmap = w_->Image()->FindItem("BITMAP", "PICTURE");
  char status[64];
  std::snprintf(status, sizeof status, " Offset: %X  Size: %X", unsigned(bitmap->Offset), unsigned(bitmap->Size));
  EXPECT_EQ(w_->PanelText("sbText"), status);
  EXPECT_EQ(w_->PanelText("sbInfo"), "");
  for (const char* type : {"ICON", "CURSOR"}) {
    Show(type, 0);
    EXPECT_EQ(w_->Page(), vpImage) << type;
    EXPECT_EQ(shown.Width(), 16) << type;
  }

  Show("STRINGS", 1);  // block two
  EXPECT_EQ(w_->ListMode(), lmStrings);
  EXPECT_EQ(w_->ListColumns(), (std::vector<std::string>{"Ordinal", "String", ""}));
  // Block two covers ordinals from 16 and holds only 17 here, with two values per row under the
  // three column titles.
  EXPECT_EQ(w_->ListRows(), (Rows{{"17", "Block two"}}));
  EXPECT_EQ(Caption(), " STRINGS: 2");
  Show("STRINGS", 2);
  ASSERT_EQ(w_->ListRows().size(), 1u);
  EXPECT_EQ(w_->ListRows()[0][1].size(), 300u);  // a long string whole

  Show("VERSION", 0);
  EXPECT_EQ(w_->ListMode(), lmVersion);
  EXPECT_EQ(w_->ListColumns(), (std::vector<std::string>{"Title", "Value"}));
  Rows rows = w_->ListRows();
  ASSERT_EQ(rows.size(), 19u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"File Version", "01.02.03.04"}));
  EXPECT_EQ(rows[5], (std::vector<std::string>{"Language", "U.S. English"}));  // 1033 of 1031 and 1033
  EXPECT_EQ(rows[7], (std::vector<std::string>{"Company Name", "Vesper Test"}));
  // Double-clicking a version row does nothing.
  QTreeWidgetItem* before = Tree()->currentItem();
  // Sets a current row, then fires the signal directly, without real mouse input.
  w_->findChild<QTreeView*>("ListViewDetails")->setCurrentIndex(w_->findChild<QTreeView*>("ListViewDetails")->model()->index(1, 0));
  emit w_->findChild<QTreeView*>("ListViewDetails")->doubleClicked({});
  EXPECT_EQ(Tree()->currentItem(), before);

  // A form as text; the binary modes are off meanwhile and back afterwards.
  Action("miBinAsAscii")->trigger();
  Show("FORMS", 0);
  // While a form is shown as text, all three binary modes are disabled and unchecked; the ASCII
  // choice made before returns for the next raw item.
  EXPECT_EQ(w_->Page(), vpBinary);
  EXPECT_EQ(w_->BinaryText(), "object MainForm: TMainForm\r\n  Left = 300\r\n  Caption = 'Hello'\r\nend\r\n");
  for (const char* mode : {"miBinAsHex", "miBinAsAscii", "miBinAsText"}) {
    EXPECT_FALSE(Action(mode)->isEnabled()) << mode;
    EXPECT_FALSE(Action(mode)->isChecked()) << mode;
  }
  Show("RCDATA", 1);  // "raw data\0" as 64-character lines
  // ASCII mode prints 64 characters a line, the zero byte as a dot, and pads the short last line
  // with 55 spaces to 64 before the CRLF.
  EXPECT_EQ(w_->BinaryText(), "raw data." + std::string(55, ' ') + "\r\n");
  EXPECT_TRUE(Action("miBinAsAscii")->isChecked());
  EXPECT_TRUE(Action("miBinAsHex")->isEnabled());
  EXPECT_FALSE(Action("miBinAsHex")->isChecked());
}

TEST_F(ResViewScrnTest, BinaryViewModes) {
  REQUIRE_EXE_FIXTURES();
  w_->OpenFile(ExeFixture("app64.exe"));
  Show("RCDATA", 1);
  EXPECT_EQ(w_->Page(), vpBinary);
  // One hex line: eight offset digits, two spaces, nine byte pairs, then 23 spaces (21 for the
  // seven missing bytes and 2 before the text column), then 16 text columns, 9 used plus 7 spaces.
  std::string hex = "00000000  72 61 77 20 64 61 74 61 00" + std::string(23, ' ') + "raw data." + std::string(7, ' ');
  EXPECT_EQ(w_->BinaryText(), hex + "\r\n");
  EXPECT_EQ(w_->findChild<TFileViewer*>("BinView")->LineText(1), hex);
  EXPECT_EQ(Caption(), " RCDATA: 10");
  Action("miBinAsText")->trigger();
  // Text mode writes the bytes as they are, the zero byte included, followed by CRLF.
  EXPECT_EQ(w_->BinaryText(), std::string("raw data\0\r\n", 11));
  EXPECT_TRUE(Action("miBinAsText")->isChecked());
  EXPECT_FALSE(Action("miBinAsHex")->isChecked());
  Action("miBinAsText")->trigger();  // the checked item: nothing changes
  EXPECT_TRUE(Action("miBinAsText")->isChecked());
  Action("miBinAsHex")->trigger();
  EXPECT_EQ(w_->BinaryText(), hex + "\r\n");
  // A type outside the fixed names: the binary view leaves both panes empty.
  Show("WAVE", 0);
  EXPECT_EQ(w_->BinaryText().substr(0, 18), "00000000  52 49 46");
  EXPECT_EQ(w_->PanelText("sbInfo"), "");
  EXPECT_EQ(w_->PanelText("sbText"), "");
  EXPECT_EQ(Caption(), " WAVE: CHIME");
}

// A 100 MB item: events keep flowing while its view is built, with the
// progress in the status bar; Esc stops the build, and a finished one shows
// the whole item.
TEST_F(ResViewScrnTest, LargeItemsConvertWhileTheWindowStaysResponsive) {
  // 100 MiB of 'x' in a single RCDATA item.
  const size_t size = 100u << 20;
  std::string file = WriteTemp("big.res", test::BuildRes16({{{10, ""}, {1, ""}, std::string(size, 'x')}}));
  w_->OpenFile(file);
  w_->show();
  // The window is shown and made active so the Esc key click reaches it.
  QApplication::setActiveWindow(w_.get());
  // A timer's ticks measure the longest stretch without events. The bound
  // allows for a loaded machine; a conversion that stops pumping events goes
  // well past it (the whole item takes over a second to convert).
  const qint64 kLongestGapMs = 1000;
  QElapsedTimer clock;
  qint64 last = 0, longest = 0;
  std::vector<std::string> progress;
  bool escAt20 = false;
  QTimer ticker;
  ticker.setInterval(5);
  // Each tick records the gap since the previous tick, logs each new status text once, and presses
  // Esc the first time the status reads 20 %.
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    longest = std::max(longest, clock.elapsed() - last);
    last = clock.elapsed();
    std::string text = w_->PanelText("sbInfo");
    if (progress.empty() || progress.back() != text) progress.push_back(text);
    if (escAt20 && text == "Processed 20 %") {
      escAt20 = false;
      QTest::keyClick(w_.get(), Qt::Key_Escape);
    }
  });
  // Selecting the type node first makes the next selection of item 0 a change, which starts a new
  // build. The ticker runs only during that second Show, which returns once the build ends or
  // stops.
  auto convert = [&] {
    Show("RCDATA");
    progress.clear();
    longest = last = 0;
    clock.start();
    ticker.start();
    Show("RCDATA", 0);
    ticker.stop();
    // The longest gap is recorded with the test's output for later comparison.
    RecordProperty("longest_ms", int(longest));
  };

  escAt20 = true;
  convert();  // hex lines
  EXPECT_FALSE(escAt20);
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), "Processed 20 %");  // stopped before the next step
  // A stopped build leaves the blank page and clears the progress text.
  EXPECT_EQ(w_->Page(), vpBlank);
  EXPECT_EQ(w_->PanelText("sbInfo"), "");
  EXPECT_LT(longest, kLongestGapMs);

  Action("miBinAsAscii")->trigger();
  convert();
  EXPECT_EQ(w_->Page(), vpBinary);
  // ASCII lines hold 64 bytes plus CRLF: 100 MiB / 64 = 1,638,400 lines of 66 bytes each.
  EXPECT_EQ(w_->findChild<TFileViewer*>("BinView")->ByteCount(), int64_t(size / 64 * 66));
  EXPECT_EQ(progress.back(), "Processed 100 %");
  EXPECT_LT(longest, kLongestGapMs);
  w_.reset();
  DeleteFile(file);
}

TEST_F(ResViewScrnTest, RowsGoToTheirOwnNodesWhenNamesRepeat) {
  REQUIRE_EXE_FIXTURES();
  // The resource file holds item 3 in two languages: two items "0003".
  w_->OpenFile(ExeFixture("app.res"));
  Show("RCDATA");
  Rows rows = w_->ListRows();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0][0], "0003");
  EXPECT_EQ(rows[1][0], "0003");
  auto* list = w_->findChild<QTreeView*>("ListViewDetails");
  // Row 1 is the second 0003, so the double click must select the tree's second child, not the
  // first node with that name.
  list->setCurrentIndex(list->model()->index(1, 0));
  emit list->doubleClicked(list->currentIndex());
  QTreeWidgetItem* current = Tree()->currentItem();
  EXPECT_EQ(current, Node("RCDATA", 1));
  EXPECT_TRUE(Node("RCDATA")->isExpanded());
  // In hex mode the text column starts at 59 (8 offset digits, 2 spaces and 49 for the byte pairs
  // and gap), and this record's data reads english.
  EXPECT_EQ(w_->BinaryText().substr(59, 7), "english");  // german comes first
}

TEST_F(ResViewScrnTest, ViewStylesAndBars) {
  REQUIRE_EXE_FIXTURES();
  w_->OpenFile(ExeFixture("app32.exe"));
  Show("STRINGS");
  Action("tbLargeIcons")->trigger();
  EXPECT_EQ(w_->ListViewStyle(), vsIcon);
  // Large icons switch the stacked list to its icon page.
  EXPECT_EQ(w_->findChild<QStackedWidget*>("ListView")->currentWidget()->objectName(), "ListViewIcons");
  Action("miViewList")->trigger();
  EXPECT_EQ(w_->ListViewStyle(), vsList);
  EXPECT_TRUE(Action("tbList")->isChecked());
  EXPECT_FALSE(Action("tbLargeIcons")->isChecked());
  auto* view = w_->findChild<QMenu*>("mView");
  // Fires aboutToShow as opening the menu would, then checks the marks against the current style
  // and bars.
  emit view->aboutToShow();
  EXPECT_TRUE(Action("miViewList")->isChecked());
  EXPECT_FALSE(Action("miViewDetails")->isChecked());
  EXPECT_TRUE(Action("miViewToolbar")->isChecked());
  Action("miViewToolbar")->trigger();
  EXPECT_TRUE(w_->findChild<QToolBar*>("ToolBar")->isHidden());
  Action("miViewStatusBar")->trigger();
  EXPECT_TRUE(w_->findChild<QStatusBar*>("StatusBar")->isHidden());
  w_->close();
  // Style and bars are kept.
  TTestScrn again;
  EXPECT_EQ(again.ListViewStyle(), vsList);
  EXPECT_TRUE(again.findChild<QToolBar*>("ToolBar")->isHidden());
}

TEST_F(ResViewScrnTest, SavedResourcesReadBackAsTheirFiles) {
  REQUIRE_EXE_FIXTURES();
  w_->OpenFile(ExeFixture("app64.exe"));
  std::string dir = test::MakeTempSubdir("saved");
  TScriptedDialogs dialogs;
  // Selects an item, scripts the save dialog to answer with a path, checks the filter list it
  // offers, saves, and returns the path.
  auto save = [&](const std::string& type, int index, const std::string& name) {
    Show(type, index);
    dialogs.ExpectSave(dir + "/" + name).Text(
        "Other Resource (*.*)|*.*|Bitmaps (*.BMP)|*.BMP|Icons (*.ICO)|*.ICO|Cursor (*.CUR)|*.CUR|"
        "Forms(*.DFM)|*.DFM|Text Files(*.TXT)|*.TXT");
    Action("miFileSave")->trigger();
    dialogs.Verify();
    return dir + "/" + name;
  };
  TPicture picture;
  // Each saved file must load back as a picture of its own kind: a bitmap, then a 16-pixel icon
  // and cursor.
  picture.LoadFromFile(save("BITMAP", 0, "p.bmp"));
  EXPECT_EQ(picture.Kind(), TPictureKind::Bitmap);
  picture.LoadFromFile(save("ICON", 0, "i.ico"));
  EXPECT_EQ(picture.Kind(), TPictureKind::Icon);
  EXPECT_EQ(picture.Width(), 16);
  picture.LoadFromFile(save("CURSOR", 0, "c.cur"));
  EXPECT_EQ(picture.Width(), 16);
  EXPECT_EQ(ObjectResourceToText(test::ReadFile(save("FORMS", 0, "f.dfm"))),
            "object MainForm: TMainForm\r\n  Left = 300\r\n  Caption = 'Hello'\r\nend\r\n");
  // A string block saves as ordinal,text lines ended by CRLF.
  EXPECT_EQ(test::ReadFile(save("STRINGS", 0, "s.txt")), "1,First string\r\n2,Second\r\n");

  // From a type listing: its selected row.
  Show("RCDATA");
  dialogs.ExpectSave(dir + "/raw.bin");
  Action("tbSave")->trigger();
  dialogs.Verify();
  EXPECT_EQ(test::ReadFile(dir + "/raw.bin"), "german");
  // A type listing without a selected row has nothing to save.
  w_->findChild<QTreeView*>("ListViewDetails")->selectionModel()->clearSelection();
  dialogs.ExpectMessage(mrOk).Text("Unable to save selected resource");
  Action("miFileSave")->trigger();
  dialogs.Verify();
  // On the picture page Save View saves the resource.
  Show("BITMAP", 0);
  dialogs.ExpectSave(dir + "/view.bmp");
  Action("miSaveView")->trigger();
  dialogs.Verify();
  EXPECT_EQ(test::ReadFile(dir + "/view.bmp"), test::ReadFile(dir + "/p.bmp"));
}

TEST_F(ResViewScrnTest, DamagedItemsShowTheirMessageAndNeverEmptyASavedFile) {
  // A 16-bit resource file with an icon that is no icon image.
  std::string res = test::BuildRes16({{{3, ""}, {1, ""}, "not an icon"}, {{10, ""}, {2, ""}, "raw"}});
  std::string path = WriteTemp("bad.res", res);
  w_->OpenFile(path);
  // A picture that fails to decode leaves the page blank and sets FailureText, while the caption
  // still names the item.
  Show("ICON", 0);
  EXPECT_EQ(w_->Page(), vpBlank);
  EXPECT_FALSE(w_->FailureText().empty());
  EXPECT_EQ(Caption(), " ICON: 0001");

  std::string target = test::MakeTempSubdir("keep") + "/old.ico";
  test::WriteFile(target, "precious");
  TScriptedDialogs dialogs;
  // The save is refused with an error message, and the existing file keeps its content.
  dialogs.ExpectSave(target);
  dialogs.ExpectMessage(mrOk).Type(mtError);
  Action("miFileSave")->trigger();
  dialogs.Verify();
  EXPECT_EQ(test::ReadFile(target), "precious");

  // The next item shows normally again.
  Show("RCDATA", 0);
  EXPECT_EQ(w_->Page(), vpBinary);
  // Showing a good item clears the earlier failure text.
  EXPECT_TRUE(w_->FailureText().empty());
}

TEST_F(ResViewScrnTest, AFailedOpenChangesNothing) {
  REQUIRE_EXE_FIXTURES();
  TScriptedDialogs dialogs;
  // ExpectOpen scripts the answer of the next open dialog.
  dialogs.ExpectOpen({ExeFixture("app32.exe")});
  Action("miFileOpen")->trigger();
  std::string title = w_->windowTitle().toStdString();
  Show("STRINGS", 0);
  Rows rows = w_->ListRows();
  // Three failures: an MZ file too short, a resource file that is none, and a missing path.
  for (const std::string& bad : {WriteTemp("junk.exe", "MZ but nothing else"), WriteTemp("junk.res", "0123456789abcdef"),
                                 std::string("/no/such/file.exe")}) {
    SCOPED_TRACE(bad);
    dialogs.ExpectOpen({bad});
    dialogs.ExpectMessage(mrOk).Type(mtError);
    Action("miFileOpen")->trigger();
    dialogs.Verify();
    // After each failure the old title, listing, selection and image remain.
    EXPECT_EQ(w_->windowTitle().toStdString(), title);
    EXPECT_EQ(w_->ListRows(), rows);
    EXPECT_EQ(Tree()->currentItem(), Node("STRINGS", 0));
    EXPECT_EQ(w_->Image()->FileName(), ExeFixture("app32.exe"));
  }
  // Prompts in order are: open app32, open junk.exe, its error, open junk.res, its error. Index 4
  // is therefore the resource-file error.
  EXPECT_EQ(dialogs.Prompts()[4].text, "Not a valid resource file");
}

TEST_F(ResViewScrnTest, RecentFilesDropAndClose) {
  REQUIRE_EXE_FIXTURES();
  TScriptedDialogs dialogs;
  dialogs.ExpectOpen({ExeFixture("app32.exe")});
  Action("miFileOpen")->trigger();
  dialogs.ExpectOpen({ExeFixture("app.res")});
  Action("tbOpen")->trigger();
  dialogs.Verify();
  auto* reopen = w_->findChild<QMenu*>("MruMenu");
  // The reopen menu lists both files, the newer app.res at 0 and app32.exe at 1.
  ASSERT_EQ(reopen->actions().size(), 2);
  reopen->actions()[1]->trigger();
  EXPECT_EQ(w_->Image()->FileName(), ExeFixture("app32.exe"));

  QMimeData mime;
  // Of the two URLs only the local file is opened; the web address is passed over.
  mime.setUrls({QUrl("https://example.org/x"), QUrl::fromLocalFile(QString::fromStdString(ExeFixture("lib64.dll")))});
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  w_->dropEvent(&drop);
  EXPECT_EQ(w_->Image()->FileName(), ExeFixture("lib64.dll"));

  // Close empties the tree, title, page and caption, and disables the file commands.
  Action("miFileClose")->trigger();
  EXPECT_EQ(w_->Image(), nullptr);
  EXPECT_EQ(w_->windowTitle().toStdString(), kTitle);
  EXPECT_EQ(Tree()->topLevelItemCount(), 0);
  EXPECT_EQ(w_->Page(), vpBlank);
  EXPECT_FALSE(Action("miFileSave")->isEnabled());
  EXPECT_EQ(Caption(), "");
}

TEST_F(ResViewScrnTest, SaveAndCopyTheView) {
  REQUIRE_EXE_FIXTURES();
  w_->OpenFile(ExeFixture("app32.exe"));
  Show("VERSION", 0);
  std::string dir = test::MakeTempSubdir("view");
  TScriptedDialogs dialogs;
  // Save View on the version page offers text files only.
  dialogs.ExpectSave(dir + "/version.txt").Text("Text Files (*.txt)|*.txt");
  Action("miSaveView")->trigger();
  dialogs.Verify();
  std::string text = test::ReadFile(dir + "/version.txt");
  // Each row, empty values left out, ended twice.
  EXPECT_EQ(text.rfind("File Version,01.02.03.04\r\n\r\nProduct Version,05.06.07.08\r\n\r\nFile OS,VOS_NT_WINDOWS32\r\n\r\n", 0),
            0u) << text;
  // An empty value leaves its title alone, without a comma.
  EXPECT_NE(text.find("\r\nFile Date\r\n\r\n"), std::string::npos);
  Action("miEditCopy")->trigger();
  // Copy puts the same text on the clipboard that Save View writes.
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), text);

  Show("RCDATA", 0);
  Action("miEditCopy")->trigger();
  // On the binary page, Copy and Save View both take the view's text.
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), w_->BinaryText());
  dialogs.ExpectSave(dir + "/hex.txt");
  Action("tbSaveView")->trigger();
  dialogs.Verify();
  EXPECT_EQ(test::ReadFile(dir + "/hex.txt"), w_->BinaryText());

  Show("BITMAP", 0);
  Action("miEditCopy")->trigger();
  // On the picture page, Copy puts an image of the shown size on the clipboard.
  EXPECT_EQ(QApplication::clipboard()->image().size(), w_->findChild<TImageView*>("ImageViewer")->Picture().Image().size());
}

TEST_F(ResViewScrnTest, EditorFontIsFixedPitchAndKept) {
  TScriptedDialogs dialogs;
  // The scripted font dialog answers with a 13-point monospace font.
  QFont font("Monospace", 13);
  dialogs.ExpectFont(font);
  Action("miEdFont")->trigger();
  dialogs.Verify();
  auto* view = w_->findChild<TFileViewer*>("BinView");
  EXPECT_EQ(view->font().pointSize(), 13);
  // Closing keeps the font, and a new window reads it back.
  w_->close();
  TTestScrn again;
  EXPECT_EQ(again.findChild<TFileViewer*>("BinView")->font().pointSize(), 13);
}

std::string PdfText(const std::string& pdf) {
  // -layout keeps each printed row on one line so its words can be found as written.
  test::RunResult text = test::Run({"/usr/bin/pdftotext", "-layout", pdf, "-"});
  EXPECT_EQ(text.exitCode, 0) << text.err;
  return text.out;
}

TEST_F(ResViewScrnTest, ReportsOfListsPicturesAndBinaryViews) {
  REQUIRE_EXE_FIXTURES();
  if (!FileExists("/usr/bin/pdftotext")) GTEST_SKIP() << "pdftotext is missing";
  std::string dir = test::MakeTempSubdir("reports");
  // The pdf: setting sends print output to that file.
  setenv("VESPER_PRINTER", ("pdf:" + dir + "/out.pdf").c_str(), 1);
  w_ = std::make_unique<TTestScrn>();  // sees the printer
  w_->OpenFile(ExeFixture("app32.exe"));
  EXPECT_TRUE(Action("mfPset")->isEnabled());
  TScriptedDialogs dialogs;
  auto print = [&] {
    dialogs.ExpectPrint("");
    Action("mfPrint")->trigger();
    dialogs.Verify();
    return PdfText(dir + "/out.pdf");
  };
  Show("STRINGS");  // three columns
  std::string firstOffset = w_->ListRows().at(0).at(1);
  // The report header is Resource Explorer, the width, the path, then the shown type after "in".
  std::string header = "Resource Explorer -> (32Bit) " + ExeFixture("app32.exe") + "  in STRINGS";
  EXPECT_EQ(w_->ReportHeader(), header);
  std::string pdf = print();
  // Column titles, the first row's offset, and the page footer words must appear in the text.
  for (std::string expected : {std::string("Resource"), std::string("Name"), std::string("Offset"), std::string("Size"),
                               firstOffset, std::string("Page"), std::string("Dated")})
    EXPECT_NE(pdf.find(expected), std::string::npos) << expected << "\n" << pdf;
  Show("VERSION", 0);  // two columns
  pdf = print();
  // For an item, the header names the item after "in"; the version item is 1.
  for (const char* expected : {"Title", "Value", "Company Name", "Vesper Test", "in 1"})
    EXPECT_NE(pdf.find(expected), std::string::npos) << expected << "\n" << pdf;
  Show("FORMS", 0);  // editor lines with their numbers from 0
  pdf = print();
  for (const char* expected : {"Line Num", "Text", "0 object MainForm: TMainForm", "3 end"})
    EXPECT_NE(pdf.find(expected), std::string::npos) << expected << "\n" << pdf;
  Show("BITMAP", 0);  // one page with the picture
  pdf = print();
  EXPECT_NE(pdf.find("in PICTURE"), std::string::npos) << pdf;
  // Unset here as well, so no window built after this test prints to the file.
  unsetenv("VESPER_PRINTER");
}

}  // namespace
}  // namespace vesper::resexplorer
