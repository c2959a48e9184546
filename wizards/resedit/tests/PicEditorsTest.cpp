// The bitmap, icon and cursor editors with their pictures, driven as a user
// would over small picture files.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QElapsedTimer>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QThread>
#include <QTreeView>

#include <sys/stat.h>

#include "ResEditTestSupport.h"
#include "ui/Application.h"
#include "ui/QtText.h"
#include "ui/ScriptedDialogs.h"
#include "wizards/resedit/PicEditor.h"
#include "wizards/resedit/PictureView.h"
#include "wizards/resedit/ResEditr.h"
#include "wizards/resedit/ResListView.h"

namespace vesper::resedit {
namespace {

using test::BmpFile;
using test::IconFileBytes;
using test::ReadFile;
using test::WriteFile;

// Sets the text and then emits textEdited itself, because setText alone does not emit it, and the
// editors react to typing, such as name spacing and picture loading, only through that signal.
// ASSERT_TRUE in this void helper returns from the helper only, so the test goes on after
// recording the failure.
void Type(QWidget& parent, const char* field, const std::string& text) {
  auto* edit = parent.findChild<QLineEdit*>(field);
  ASSERT_TRUE(edit) << field;
  edit->setText(ToQString(text));
  emit edit->textEdited(edit->text());
}

// Any QAbstractButton is found by object name, so radio buttons, check boxes and push buttons all
// work; click() toggles a check box and emits clicked as a user press would.
void Click(QWidget& parent, const char* button) {
  auto* b = parent.findChild<QAbstractButton*>(button);
  ASSERT_TRUE(b) << button;
  b->click();
}

// Falls back to a button's caption, which is how the compression radio captions are read after the
// ratio test.
std::string Text(QWidget& parent, const char* name) {
  if (auto* edit = parent.findChild<QLineEdit*>(name)) return FromQString(edit->text());
  return FromQString(parent.findChild<QAbstractButton*>(name)->text());
}

// Runs the event loop until `done` holds (at most 5 s).
template <class F>
bool WaitFor(F done) {
  QElapsedTimer timer;
  timer.start();
  // Each round handles events for up to 20 ms, then sleeps 5 ms so a child process or file change
  // has time to happen; the final done() call reports the state after the last round even when
  // time ran out.
  while (!done() && timer.elapsed() < 5000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return done();
}

// The shebang line and mode 0755 let the file be launched directly as the image editor; the path
// is returned so the call can be passed straight to UseImageEditor.
std::string Script(const std::string& path, const std::string& body) {
  WriteFile(path, "#!/bin/sh\n" + body);
  chmod(path.c_str(), 0755);
  return path;
}

// The decoration icon is asked for a 32x32 pixmap, and the size that comes back keeps the
// picture's aspect: the 4x2 bitmap gives 32x16.
QSize RowIconSize(TResEditr& w, TResPage page, int row) {
  QModelIndex index = w.ListOf(page)->Report()->model()->index(row, 0);
  return index.data(Qt::DecorationRole).value<QIcon>().pixmap(32, 32).size();
}

// Each test gets its own temporary folder named after the test, holding a 4x2 and a 3x5 bitmap, an
// icon file and a cursor file that the editors load by name.
class PicEditorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApplication();
    test::ResetResEditSettings();
    dir_ = test::MakeTempSubdir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    WriteFile(dir_ + "/wide.bmp", BmpFile(4, 2));
    WriteFile(dir_ + "/tall.bmp", BmpFile(3, 5));
    WriteFile(dir_ + "/app.ico", IconFileBytes({{16, 24, 'a'}, {32, 24, 'b'}}));
    WriteFile(dir_ + "/hand.cur", IconFileBytes({{32, 1, 'c'}}, 2));
    // The first argument is nullptr, where ResCppModeTest passes its in-memory IDE.
    w_ = std::make_unique<TResEditr>(nullptr, "");
    w_->Project().SetFileName(dir_ + "/p.vrf");  // files are found beside the project
  }
  // Only ImageEditor changes, on a copy of the current settings; an empty program makes a double
  // click show the picture in a view dialog instead.
  void UseImageEditor(const std::string& program) {
    TResSettings settings = w_->Settings();
    settings.ImageEditor = program;
    w_->ApplySettings(settings);
  }
  // The page is selected before its editor is opened; the cast holds only for the bitmap, icon and
  // cursor pages.
  TPicEditor& Open(TResPage page) {
    w_->SelectPage(page);
    return *static_cast<TPicEditor*>(w_->OpenEditor(page));
  }
  // The name goes through Type so its spaces become underscores, and the file is typed last so the
  // picture loads from the final file name.
  void Fill(QWidget& e, const std::string& name, int id, const std::string& file) {
    Type(e, "edName", name);
    e.findChild<QSpinBox*>("edId")->setValue(id);
    Type(e, "edFile", file);
  }

  std::string dir_;
  std::unique_ptr<TResEditr> w_;
};

TEST_F(PicEditorsTest, BitmapEditorAddsUpdatesMovesDeletesAndRefusesFilesThatAreNoBitmaps) {
  TPicEditor& e = Open(rpBitmaps);
  EXPECT_EQ(e.windowTitle().toStdString(), "Bitmap Editor");
  EXPECT_EQ(Text(e, "edName"), "IDB_");
  EXPECT_TRUE(e.findChild<QRadioButton*>("rbLoadOnCall")->isChecked());
  EXPECT_TRUE(e.findChild<QCheckBox*>("cbDiscardable")->isChecked());
  EXPECT_TRUE(e.Picture()->Image().isNull());

  // Update on an empty list adds; options, by name and method reach the row.
  Fill(e, "IDB WIDE", 20, "wide.bmp");
  // The space typed in "IDB WIDE" has become an underscore.
  EXPECT_EQ(Text(e, "edName"), "IDB_WIDE");
  EXPECT_EQ(e.Picture()->Image().size(), QSize(4, 2));
  Click(e, "rbPreload");
  Click(e, "rbFixed");
  Click(e, "cbDiscardable");
  Click(e, "cbByName");
  Click(e, "rbCompLzh");
  Click(e, "btnUpdate");
  // The row columns are name, id, load and memory flags, by name, compression and file: preload
  // and fixed give "PF", by name gives "Y", and Lzh gives "Z".
  EXPECT_EQ(w_->ListRows(rpBitmaps), std::vector<std::string>{"IDB_WIDE | 20 | PF | Y | Z | wide.bmp"});
  EXPECT_TRUE(w_->Modified());
  Click(e, "btnClear");
  EXPECT_TRUE(e.Picture()->Image().isNull());
  // Clear also resets the compression to none.
  EXPECT_TRUE(e.findChild<QRadioButton*>("rbCompNone")->isChecked());
  Fill(e, "IDB_TALL", 3, "tall.bmp");
  Click(e, "btnAdd");
  // 65535 is accepted as an id, and an absolute file name is kept as typed rather than made
  // relative.
  Fill(e, "IDB_LAST", 65535, dir_ + "/tall.bmp");
  Click(e, "btnAdd");
  // The rows are ordered by id (3, 20, 65535) whatever the order of adding, and new entries get
  // the defaults "OMD", "N" and no compression.
  EXPECT_EQ(w_->ListRows(rpBitmaps),
            (std::vector<std::string>{"IDB_TALL | 3 | OMD | N |  | tall.bmp", "IDB_WIDE | 20 | PF | Y | Z | wide.bmp",
                                      "IDB_LAST | 65535 | OMD | N |  | " + dir_ + "/tall.bmp"}));

  // Refusals leave the project and the fields as typed.
  TScriptedDialogs dialogs;
  // Four refusals in turn: an id in use, a blank file, a file that is not found, and an icon given
  // as a bitmap.
  Fill(e, "IDB_NEW", 20, "wide.bmp");
  dialogs.ExpectMessage(mrOk).Text("Resource Id of 20 already exists").Type(mtError);
  Click(e, "btnAdd");
  Fill(e, "IDB_NEW", 21, "");
  dialogs.ExpectMessage(mrOk).Text("No Blank fields please.");
  Click(e, "btnAdd");
  Fill(e, "IDB_NEW", 21, "gone.bmp");
  dialogs.ExpectMessage(mrOk).Text("File gone.bmp not found").Type(mtError);
  Click(e, "btnAdd");
  Fill(e, "IDB_NEW", 21, "app.ico");
  // A missing file is named as typed, but an invalid one by its full path beside the project.
  dialogs.ExpectMessage(mrOk).Text("Bitmap " + dir_ + "/app.ico is Invalid");
  Click(e, "btnAdd");
  // Selecting row 0 loads IDB_TALL; the update with a cursor file is then refused and the row
  // keeps its file while the field keeps the typed name.
  w_->ListOf(rpBitmaps)->SetCurrentRow(0);
  Type(e, "edFile", "hand.cur");
  dialogs.ExpectMessage(mrOk).Text("Bitmap " + dir_ + "/hand.cur is Invalid");
  Click(e, "btnUpdate");
  dialogs.Verify();
  EXPECT_EQ(w_->ListRows(rpBitmaps).size(), 3u);
  EXPECT_EQ(w_->ListRows(rpBitmaps)[0], "IDB_TALL | 3 | OMD | N |  | tall.bmp");
  EXPECT_EQ(Text(e, "edFile"), "hand.cur");

  // Selecting a row loads it with its picture; an update to a new id moves it.
  w_->ListOf(rpBitmaps)->SetCurrentRow(1);
  EXPECT_EQ(Text(e, "edName"), "IDB_WIDE");
  EXPECT_TRUE(e.findChild<QRadioButton*>("rbCompLzh")->isChecked());
  EXPECT_TRUE(e.findChild<QCheckBox*>("cbByName")->isChecked());
  EXPECT_EQ(e.Picture()->Image().size(), QSize(4, 2));
  // With a new id of 1, the update moves the entry to the top and the selection follows it.
  e.findChild<QSpinBox*>("edId")->setValue(1);
  Click(e, "btnUpdate");
  EXPECT_EQ(w_->ListRows(rpBitmaps)[0], "IDB_WIDE | 1 | PF | Y | Z | wide.bmp");
  EXPECT_EQ(w_->ListOf(rpBitmaps)->CurrentRow(), 0);

  // The ratio test, and its captions going back when the file changes.
  Click(e, "btnTest");
  // After the test, each compression caption carries its ratio in parentheses; typing another file
  // puts the plain captions back.
  EXPECT_EQ(Text(e, "rbCompRle").substr(0, 6), "Rle ( ");
  EXPECT_EQ(Text(e, "rbCompLzh").substr(0, 6), "Lzh ( ");
  EXPECT_EQ(Text(e, "rbCompLzh").back(), ')');
  Type(e, "edFile", "tall.bmp");
  EXPECT_EQ(Text(e, "rbCompRle"), "Rle");
  Click(e, "btnClipLoadRes");
  // Because IDB_WIDE is stored by name, the snippet uses the quoted name; the icon and cursor
  // cases, not by name, use MakeIntResource.
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "LoadBitmap(HInstance,'IDB_WIDE')");

  // Deleting the last row selects the new last; an empty list clears.
  w_->ListOf(rpBitmaps)->SetCurrentRow(2);
  // Rows are now IDB_WIDE, IDB_TALL, IDB_LAST; removing the last one selects the new last,
  // IDB_TALL.
  Click(e, "btnDelete");
  EXPECT_EQ(w_->ListOf(rpBitmaps)->CurrentRow(), 1);
  EXPECT_EQ(Text(e, "edName"), "IDB_TALL");
  Click(e, "btnDelete");
  Click(e, "btnDelete");
  EXPECT_TRUE(w_->Project().Bitmaps.Empty());
  // Once the list is empty, the editor falls back to the bare prefix with no picture.
  EXPECT_EQ(Text(e, "edName"), "IDB_");
  EXPECT_TRUE(e.Picture()->Image().isNull());
}

TEST_F(PicEditorsTest, BrowsingPicksTheFileAndTheDoubleClickShowsThePictureWithoutAnImageEditor) {
  TPicEditor& e = Open(rpBitmaps);
  TScriptedDialogs dialogs;
  // The scripted open dialog answers with an absolute path, which lands in the file field
  // unchanged.
  dialogs.ExpectOpen({dir_ + "/wide.bmp"});
  Click(e, "btnBrowse");
  EXPECT_EQ(Text(e, "edFile"), dir_ + "/wide.bmp");
  dialogs.ExpectModal([](QWidget& view) {
    EXPECT_EQ(view.windowTitle().toStdString(), "Bitmap View");
    EXPECT_EQ(view.findChild<TPictureView*>()->Image().size(), QSize(4, 2));
    return mrOk;
  });
  // With no image editor set, the double click opens a modal "Bitmap View" that shows the same
  // picture.
  e.PictureDoubleClick();
  dialogs.Verify();
}

TEST_F(PicEditorsTest, IconAndCursorEditorsKeepToTheirOwnKindOfFile) {
  const struct {
    TResPage page;
    const char *caption, *prefix, *file, *otherFile, *refusal, *clip;
    QSize size;
    QPoint hotSpot;
  } cases[] = {
      {rpIcons, "Icon Editor", "IDI_", "app.ico", "hand.cur", "/hand.cur is not an icon file",
       "LoadIcon(HInstance,MakeIntResource(IDI_A))", {32, 32}, {-1, -1}},
      {rpCursors, "Cursor Editor", "IDC_", "hand.cur", "app.ico", "/app.ico is not a cursor file",
       "LoadCursor(HInstance,MakeIntResource(IDC_A))", {32, 32}, {3, 4}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.caption);
    TPicEditor& e = Open(c.page);
    EXPECT_EQ(e.windowTitle().toStdString(), c.caption);
    EXPECT_EQ(Text(e, "edName"), c.prefix);
    // The icon and cursor editors have no Rle choice.
    EXPECT_EQ(e.findChild<QRadioButton*>("rbCompRle"), nullptr);
    TScriptedDialogs dialogs;
    // The other kind's file is refused with an error, and nothing is added.
    Fill(e, std::string(c.prefix) + "A", 2, c.otherFile);
    dialogs.ExpectMessage(mrOk).Text(dir_ + c.refusal).Type(mtError);
    Click(e, "btnAdd");
    dialogs.Verify();
    EXPECT_TRUE(w_->ListRows(c.page).empty());
    // Typing the right file loads its picture at once, with its hot spot.
    Type(e, "edFile", c.file);
    EXPECT_EQ(e.Picture()->Image().size(), c.size);
    EXPECT_EQ(e.Picture()->HotSpot(), c.hotSpot);
    Click(e, "btnAdd");
    Fill(e, std::string(c.prefix) + "B", 1, c.file);
    Click(e, "btnAdd");
    // B, id 1, sorts before A, id 2.
    EXPECT_EQ(w_->ListRows(c.page), (std::vector<std::string>{std::string(c.prefix) + "B | 1 | OMD | N |  | " + c.file,
                                                              std::string(c.prefix) + "A | 2 | OMD | N |  | " + c.file}));
    // Row 1 is A, so deleting it removes the last row and selects B.
    w_->ListOf(c.page)->SetCurrentRow(1);
    Click(e, "btnClipLoadRes");
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), c.clip);
    Click(e, "btnDelete");
    EXPECT_EQ(Text(e, "edName"), std::string(c.prefix) + "B");
  }
}

TEST_F(PicEditorsTest, AfterAnAddThePictureEditorsClipClearAndStepTheId) {
  // The settings are written before a new window is built, and the project name is set again on
  // that window, so its editor sees them.
  TRegIniFile ini("Software\\Vesper");
  ini.WriteBool("ReDefaults", "AutoIncId", true);
  ini.WriteInteger("ReDefaults", "BumpResId", 10);
  ini.WriteBool("ReDefaults", "ClearEdAdd", true);
  ini.WriteBool("ReDefaults", "AutoClip", true);
  w_ = std::make_unique<TResEditr>(nullptr, "");
  w_->Project().SetFileName(dir_ + "/p.vrf");
  TPicEditor& e = Open(rpCursors);
  Fill(e, "IDC_A", 5, "hand.cur");
  Click(e, "btnAdd");
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "LoadCursor(HInstance,MakeIntResource(IDC_A))");
  EXPECT_EQ(Text(e, "edFile"), "");
  EXPECT_TRUE(e.Picture()->Image().isNull());
  // AutoClip copied the snippet, ClearEdAdd emptied the file and the picture, and AutoIncId
  // stepped the id by BumpResId: 5 + 10 = 15.
  EXPECT_EQ(e.findChild<QSpinBox*>("edId")->value(), 15);
}

TEST_F(PicEditorsTest, TheImageEditorRunsBesideTheWindowAndThePictureFollowsTheFile) {
  TPicEditor& e = Open(rpBitmaps);
  // The file does not exist yet; it is written and typed again so the picture and the row's icon
  // come from it.
  Fill(e, "IDB_PIC", 1, "pic.bmp");
  WriteFile(dir_ + "/pic.bmp", BmpFile(4, 2));
  Type(e, "edFile", "pic.bmp");
  Click(e, "btnAdd");
  EXPECT_EQ(RowIconSize(*w_, rpBitmaps, 0), QSize(32, 16));
  // Changes the picture, waits for "go", changes it again and ends.
  std::string log = dir_ + "/args.log";
  // The script logs its working folder, its argument count and first argument, copies the 3x5
  // bitmap over the file, waits up to 100 × 0.05 s for "go", then copies the 4x2 bitmap back.
  UseImageEditor(Script(dir_ + "/paint", "printf '%s\\n' \"$PWD\" \"$#\" \"$1\" > '" + log + "'\n" +
                                              "cp tall.bmp \"$1\"\n"
                                              "i=0; while [ ! -e go ] && [ $i -lt 100 ]; do sleep 0.05; i=$((i+1)); done\n"
                                              "cp wide.bmp \"$1\"\n"));
  e.PictureDoubleClick();  // returns at once
  // The picture follows the file while the script is still waiting, so the editor is not blocked
  // on the program.
  EXPECT_TRUE(WaitFor([&] { return e.Picture()->Image().size() == QSize(3, 5); }));
  // The program runs in the project folder with one argument, the absolute path of the file.
  EXPECT_EQ(ReadFile(log), dir_ + "\n1\n" + dir_ + "/pic.bmp\n");
  // The row icon is redrawn for the 3x5 picture: taller than wide, so full height and narrower.
  EXPECT_EQ(RowIconSize(*w_, rpBitmaps, 0).height(), 32);
  EXPECT_LT(RowIconSize(*w_, rpBitmaps, 0).width(), 32);
  // Releasing the script makes it write the 4x2 bitmap, and the picture follows again.
  WriteFile(dir_ + "/go", "");
  EXPECT_TRUE(WaitFor([&] { return e.Picture()->Image().size() == QSize(4, 2); }));
}

TEST_F(PicEditorsTest, AnImageEditorThatCannotRunIsReportedAndOneNamedByAProjectFileIsNeverRun) {
  TPicEditor& e = Open(rpIcons);
  Fill(e, "IDI_APP", 1, "app.ico");
  Click(e, "btnAdd");
  std::string noInterpreter = dir_ + "/broken";
  WriteFile(noInterpreter, "#!/no/such/interpreter\n");
  chmod(noInterpreter.c_str(), 0755);
  // A path that does not exist and a script whose interpreter does not exist are each reported as
  // an error; WaitFor is used because the report may arrive only after the launch has failed.
  for (const std::string& program : {dir_ + "/no-such-editor", noInterpreter}) {
    TScriptedDialogs dialogs;
    UseImageEditor(program);
    dialogs.ExpectMessage(mrOk).Text(program + " failed to execute").Type(mtError);
    e.PictureDoubleClick();
    EXPECT_TRUE(WaitFor([&] { return dialogs.PendingCount() == 0; })) << program;
  }

  // A project whose stored settings name a program: opening it takes none
  // of them, so the picture is only shown.
  UseImageEditor("");
  // This script creates the INJECTED file if it is ever run.
  std::string hostile = Script(dir_ + "/hostile", "touch '" + dir_ + "/INJECTED'\n");
  // The project is written with its defaults stored in the file and with ImageEditor naming the
  // script, and then opened in the window.
  TResources res("US English", 1033);
  res.SetFileName(dir_ + "/stored.vrf");
  res.DefaultsInProject = true;
  res.Settings.DefaultsInVrf = true;
  res.Settings.ImageEditor = hostile;
  TIconEntry icon;
  icon.Id = 1;
  icon.Name = "IDI_APP";
  icon.FileName = "app.ico";
  res.Icons.Insert(icon);
  res.WriteProject();
  w_->OpenProject(res.FileName());
  TPicEditor& opened = Open(rpIcons);
  EXPECT_EQ(Text(opened, "edName"), "IDI_APP");
  TScriptedDialogs dialogs;
  dialogs.ExpectModal([](QWidget& view) {
    EXPECT_EQ(view.windowTitle().toStdString(), "Bitmap View");
    return mrOk;
  });
  // The view dialog appears, so no program was taken from the opened project.
  opened.PictureDoubleClick();
  dialogs.Verify();
  // The pause leaves time for a launched process to create the marker before its absence is
  // checked.
  QThread::msleep(100);
  EXPECT_FALSE(FileExists(dir_ + "/INJECTED"));
}

}  // namespace
}  // namespace vesper::resedit
