// The window over real units: options, sorting with lines, the loading
// flag, settings and font, files refused, the jump in the in-memory IDE,
// printing.
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QUrl>

#include <regex>

#include "FuncProcTestSupport.h"
#include "ide/MemoryToolServices.h"
#include "platform/Registry.h"
#include "shared/controls/VesAbout.h"
#include "tests/support/AboutBox.h"
#include "ui/Application.h"
#include "ui/ScriptedDialogs.h"
#include "wizards/funcproc/FuncProcWin.h"

namespace vesper::funcproc {
namespace {

using Entries = std::vector<TRoutineEntry>;

// Each test starts from stored defaults: SetUp deletes the window's settings key and clears the
// printer override.
class FuncProcWinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApplication();
    unsetenv("VESPER_PRINTER");
    TRegistry().DeleteKey("\\Software\\Vesper\\FuncProc");
  }
  // A null services pointer means no IDE is attached. The empty string is the module path that the
  // about box shows.
  std::unique_ptr<TFuncProc> Window(ide::TIToolServices* services = nullptr) {
    auto w = std::make_unique<TFuncProc>(services, "");
    w->ApplySettings();
    return w;
  }
  static std::string Label(TFuncProc& w, const char* name) {
    return w.findChild<QLabel*>(name)->text().toStdString();
  }
};

TEST_F(FuncProcWinTest, DefaultsAndSingleListSwitch) {
  auto w = Window();
  EXPECT_EQ(Label(*w, "Fl"), "Functions");
  EXPECT_TRUE(Action(*w, "tbInterface")->isChecked());
  EXPECT_TRUE(Action(*w, "smHideParams")->isChecked());
  EXPECT_TRUE(Action(*w, "smPrefix")->isChecked());
  EXPECT_FALSE(Action(*w, "smPrefix")->isEnabled());
  EXPECT_FALSE(Action(*w, "smByClass")->isChecked());
  EXPECT_FALSE(Action(*w, "smCloseOnLoad")->isChecked());
  for (const char* name : {"fmPrint", "fmPreview", "tbPrint", "tbPreview"}) EXPECT_FALSE(Action(*w, name)->isEnabled()) << name;
  EXPECT_EQ(Action(*w, "tbSingle")->toolTip().toStdString(), "Show single combined list of Functions and Procedures");
  w->resize(424, 400);
  w->show();
  ProcessMessages();
  QListWidget *funcs = w->List(rlFunctions), *procs = w->List(rlProcedures);
  // The two lists sit side by side with 8 pixels between them. Each one is (central width − 24) /
  // 2 wide, which leaves 8-pixel margins; a single list is central width − 16.
  EXPECT_EQ(procs->x(), funcs->x() + funcs->width() + 8);
  EXPECT_EQ(funcs->width(), (w->centralWidget()->width() - 24) / 2);

  // Switching to a single list hides the procedures list and its label, relabels the functions
  // list and enables the prefix option.
  Action(*w, "tbSingle")->trigger();
  EXPECT_EQ(Label(*w, "Fl"), "Functions/Procedures");
  EXPECT_FALSE(procs->isVisible());
  EXPECT_FALSE(w->findChild<QLabel*>("Pl")->isVisible());
  EXPECT_TRUE(Action(*w, "smPrefix")->isEnabled());
  EXPECT_EQ(Action(*w, "tbSingle")->toolTip().toStdString(), "Show seperate Functions and Procedures lists");
  EXPECT_EQ(funcs->width(), w->centralWidget()->width() - 16);
  EXPECT_EQ(w->ScanCount(), 0);  // no file: nothing to rescan
}

// ScanCount counts scans, and each option action triggers exactly one rescan while a file is
// loaded.
TEST_F(FuncProcWinTest, EachOptionRescansOnceAndListsSortedWithLines) {
  auto w = Window();
  ASSERT_TRUE(w->LoadFile(Unit("nullstream.pas"), false));
  EXPECT_EQ(w->windowTitle().toStdString(), Unit("nullstream.pas"));
  EXPECT_EQ(w->ScanCount(), 1);
  EXPECT_TRUE(std::regex_match(w->StatusText(), std::regex(R"(123 Lines scanned in \d+\.\d\d seconds)"))) << w->StatusText();
  EXPECT_EQ(w->Shown(rlProcedures),
            (Entries{{"Create  (TNullStream)", 43}, {"InvalidSeek  (TNullStream)", 38}, {"SetSize  (TNullStream)", 36}}));
  // After a load the first row of the functions list is selected.
  EXPECT_EQ(w->List(rlFunctions)->currentRow(), 0);

  Action(*w, "tbImplementation")->trigger();
  EXPECT_EQ(w->ScanCount(), 2);
  EXPECT_EQ(w->Shown(rlProcedures),
            (Entries{{"TNullStream.Create", 115}, {"TNullStream.InvalidSeek", 69}, {"TNullStream.SetSize", 57}}));

  Action(*w, "smHideParams")->trigger();
  EXPECT_EQ(w->ScanCount(), 3);
  EXPECT_EQ(w->Shown(rlFunctions)[2], (TRoutineEntry{"TNullStream.Read( var Buffer ; Count : LongInt) : Longint", 74}));

  Action(*w, "tbInterface")->trigger();
  Action(*w, "smByClass")->trigger();
  // Two actions above, two more scans: 3 becomes 5.
  EXPECT_EQ(w->ScanCount(), 5);
  EXPECT_EQ(w->Shown(rlProcedures)[2], (TRoutineEntry{"TNullStream SetSize ( Const AValue : Int64)", 36}));

  Action(*w, "smHideParams")->trigger();
  Action(*w, "tbBoth")->trigger();
  Action(*w, "tbSingle")->trigger();
  // Three actions, three scans: 5 becomes 8.
  EXPECT_EQ(w->ScanCount(), 8);
  Entries single = w->Shown(rlFunctions);
  // Both sections in one list: 10 functions plus 6 procedures.
  ASSERT_EQ(single.size(), 16u);
  // With prefixes every function sorts before every procedure, so the list runs from a function to
  // an implementation procedure.
  EXPECT_EQ(single.front(), (TRoutineEntry{"function TNullStream GetPosition ", 37}));
  EXPECT_EQ(single.back(), (TRoutineEntry{"procedure TNullStream.SetSize", 57}));
  EXPECT_EQ(w->List(rlProcedures)->count(), 0);

  Action(*w, "smPrefix")->trigger();
  EXPECT_EQ(w->ScanCount(), 9);
  // Without prefixes, procedures sort in among the functions, and Create now comes first.
  EXPECT_EQ(w->Shown(rlFunctions).front(), (TRoutineEntry{"TNullStream Create ", 43}));

  // A click shows the entry in the status bar.
  QListWidget* list = w->List(rlFunctions);
  // Emitting the signal stands in for a mouse click.
  emit list->itemClicked(list->item(1));
  EXPECT_EQ(w->StatusText(), list->item(1)->text().toStdString());
}

// The settings are stored before the window exists, so they are what it reads.
TEST_F(FuncProcWinTest, SettingsApplyWithoutRescanAndPersist) {
  TRegIniFile ini("Software\\Vesper");
  ini.WriteBool("FuncProc", "Both", true);
  ini.WriteBool("FuncProc", "Interface", false);
  ini.WriteBool("FuncProc", "SingleList", true);
  ini.WriteBool("FuncProc", "HideParams", false);
  ini.WriteBool("FuncProc", "ByClass", true);
  ini.WriteBool("FuncProc", "FpPrefix", false);
  ini.WriteBool("FuncProc", "CloseOnLoad", true);
  ini.WriteString("FuncProc", "FontName", "No Such Font Family");
  ini.WriteInteger("FuncProc", "FontHeight", -17);
  ini.WriteInteger("FuncProc", "FontColour", 0x0000FF);
  ini.WriteInteger("FuncProc", "FontStyle", 3);
  {
    TFuncProc w(nullptr, "");
    // The third argument false makes the load itself perform no scan.
    ASSERT_TRUE(w.LoadFile(Unit("nullstream.pas"), false, false));
    w.ApplySettings();
    EXPECT_EQ(w.ScanCount(), 0);  // the loading flag holds the option handlers back
    TFuncProcOptions o = w.Options();
    EXPECT_EQ(o.Section, sfBoth);
    // Both true with Interface false yields the both-sections filter.
    EXPECT_TRUE(o.SingleList && o.ByClass && !o.HideParams && !o.FpPrefix);
    QFont font = w.List(rlFunctions)->font();
    EXPECT_EQ(font.family(), QApplication::font().family());  // the stored font does not exist
    // A stored height of -17 becomes a pixel size of 17. Style 3 gives bold and italic. Colour
    // 0x0000FF shows red, so its low byte is the red part.
    EXPECT_EQ(font.pixelSize(), 17);
    EXPECT_TRUE(font.bold() && font.italic() && !font.underline());
    EXPECT_EQ(w.List(rlFunctions)->palette().color(QPalette::Text), QColor(255, 0, 0));
    w.Rescan();
    EXPECT_EQ(w.ScanCount(), 1);
    // The section change is written when the window closes, which is what the block after the
    // scope reads back.
    Action(w, "tbImplementation")->trigger();
    w.close();
  }
  TRegIniFile after("Software\\Vesper");
  EXPECT_FALSE(after.ReadBool("FuncProc", "Both", true));
  EXPECT_TRUE(after.ReadBool("FuncProc", "Implementation", false));
  EXPECT_FALSE(after.ReadBool("FuncProc", "Interface", true));
  EXPECT_TRUE(after.ReadBool("FuncProc", "CloseOnLoad", false));
  // The font name is written back as stored even though the list fell back to the application
  // font.
  EXPECT_EQ(after.ReadString("FuncProc", "FontName", ""), "No Such Font Family");
  EXPECT_EQ(after.ReadInteger("FuncProc", "FontHeight", 0), -17);
  EXPECT_EQ(after.ReadInteger("FuncProc", "FontSize", 0), 13);
  EXPECT_EQ(after.ReadInteger("FuncProc", "FontColour", 0), 0x0000FF);
  EXPECT_EQ(after.ReadInteger("FuncProc", "FontStyle", 0), 3);
}

// A binary file is refused with an error message and a missing file without one. Neither sets a
// file name.
TEST_F(FuncProcWinTest, FilesRefusedAcceptedAndFormsFollowed) {
  std::string dir = test::MakeTempSubdir("funcprocfiles");
  test::WriteFile(dir + "/tool.exe", std::string("MZ\x90\0\x03\0\0\0", 8) + "procedure X;");
  test::WriteFile(dir + "/Gr\xc3\xbc\xc3\x9f" "e.pas",
                  "unit Gr\xc3\xbc\xc3\x9f" "e; { f\xc3\xbcr Stra\xc3\x9f" "e }\ninterface\nprocedure Caf\xc3\xa9Gru\xc3\x9f;\n"
                  "function Zahl: Integer;\nimplementation\nend.\n");
  test::WriteFile(dir + "/Main.DFM", std::string("TPF0\0", 5));
  test::WriteFile(dir + "/main.PAS", "unit main;\ninterface\nprocedure FormShown;\nimplementation\nend.\n");
  auto w = Window();
  TScriptedDialogs dialogs;
  dialogs.ExpectMessage(mrOk).Type(mtError).Text("File : " + dir + "/tool.exe does not appear to be a text file");
  EXPECT_FALSE(w->LoadFile(dir + "/tool.exe", true));
  EXPECT_FALSE(w->LoadFile(dir + "/missing.pas", true));  // silently
  dialogs.Verify();
  EXPECT_TRUE(w->FileName().empty());

  ASSERT_TRUE(w->LoadFile(dir + "/Gr\xc3\xbc\xc3\x9f" "e.pas", true));
  EXPECT_EQ(w->Shown(rlProcedures).size(), 1u);  // the identifier stops at the first byte above 127
  EXPECT_EQ(w->Shown(rlFunctions), (Entries{{"Zahl ", 4}}));

  // A form file loads the unit beside it, and that unit becomes the file name.
  ASSERT_TRUE(w->LoadFile(dir + "/Main.DFM", false));
  EXPECT_EQ(w->FileName(), dir + "/main.PAS");
  EXPECT_EQ(w->Shown(rlProcedures), (Entries{{"FormShown ", 3}}));
}

// The first window opens a.pas and then b.inc. A second window, created after the first has
// closed, finds both in its reopen menu.
TEST_F(FuncProcWinTest, OpenDialogDropAndRecentFiles) {
  std::string dir = test::MakeTempSubdir("funcprocopen");
  test::WriteFile(dir + "/a.pas", "unit a;\ninterface\nfunction Alpha: Integer;\nimplementation\nend.\n");
  test::WriteFile(dir + "/b.inc", "procedure Beta;\n");
  {
    auto w = Window();
    TScriptedDialogs dialogs;
    dialogs.ExpectOpen({dir + "/a.pas"}).Text(
        "Pascal files (*.pas;*.dpr;*.dpk;*.inc)|*.pas;*.dpr;*.dpk;*.inc|All files (*.*)|*.*");
    Action(*w, "tbOpen")->trigger();
    dialogs.Verify();
    EXPECT_EQ(w->Shown(rlFunctions), (Entries{{"Alpha ", 3}}));

    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(dir + "/b.inc"))});
    // A drop reaches the window that accepted the drag's entry.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.get(), &drop);
    EXPECT_EQ(w->FileName(), dir + "/b.inc");
    EXPECT_EQ(w->Shown(rlProcedures), (Entries{{"Beta ", 1}}));
    // Closing the window stores the recent files that the second window reads.
    w->close();
  }
  auto w = Window();
  auto* reopen = w->findChild<QMenu*>("MruMenu");
  // Two entries, the most recent first; triggering the second reopens a.pas with a single scan.
  ASSERT_EQ(reopen->actions().size(), 2);
  EXPECT_TRUE(reopen->actions()[0]->text().endsWith("b.inc"));
  reopen->actions()[1]->trigger();
  EXPECT_EQ(w->FileName(), dir + "/a.pas");
  EXPECT_EQ(w->ScanCount(), 1);
}

TEST_F(FuncProcWinTest, ScanErrorKeepsTheEntriesFound) {
  std::string dir = test::MakeTempSubdir("funcprocerror");
  test::WriteFile(dir + "/bad.pas", "unit bad;\ninterface\nprocedure A;\nprocedure B;\nconst S = 'open\nprocedure C;\n");
  auto w = Window();
  TScriptedDialogs dialogs;
  std::string message;
  dialogs.ExpectMessage(mrOk).Type(mtError);
  ASSERT_TRUE(w->LoadFile(dir + "/bad.pas", false));
  dialogs.Verify();
  ASSERT_EQ(dialogs.Prompts().size(), 1u);
  EXPECT_NE(dialogs.Prompts()[0].text.find("line 5"), std::string::npos) << dialogs.Prompts()[0].text;
  EXPECT_EQ(w->StatusText(), dialogs.Prompts()[0].text);
  EXPECT_EQ(w->Shown(rlProcedures), (Entries{{"A ", 3}, {"B ", 4}}));
}

// The scroll extent covers at least the width of the longest text measured in 'a' characters, so
// the longer function texts give a larger extent than the procedures.
TEST_F(FuncProcWinTest, ScrollExtentFollowsTheLongestTextAndTheFont) {
  auto w = Window();
  Action(*w, "smHideParams")->trigger();
  ASSERT_TRUE(w->LoadFile(Unit("nullstream.pas"), false));
  int narrow = w->ScrollExtent(rlFunctions);
  size_t longest = 0;
  for (auto& e : w->Shown(rlFunctions)) longest = std::max(longest, e.Text.size());
  QFontMetrics metrics(w->List(rlFunctions)->font());
  EXPECT_GE(narrow, metrics.horizontalAdvance(QString(int(longest), 'a')));
  EXPECT_GT(narrow, w->ScrollExtent(rlProcedures));

  QFont big = w->List(rlFunctions)->font();
  big.setPixelSize(40);
  TScriptedDialogs dialogs;
  dialogs.ExpectFont(big, Qt::darkBlue).Text("#000000");  // offers the stored colour
  w->findChild<QAction*>("pmFont")->trigger();
  dialogs.Verify();
  // The chosen font and colour apply to the procedures list as well, not only to the functions
  // list.
  EXPECT_EQ(w->List(rlProcedures)->font().pixelSize(), 40);
  EXPECT_EQ(w->List(rlProcedures)->palette().color(QPalette::Text), QColor(Qt::darkBlue));
  // Moving from the default size to 40 pixels more than doubles the extent.
  EXPECT_GT(w->ScrollExtent(rlFunctions), narrow * 2);
}

TEST_F(FuncProcWinTest, DoubleClickMovesTheIdeCursor) {
  ide::TMemoryToolServices services;
  services.Files[Unit("nullstream.pas")].ViewSize = {80, 20};
  auto w = Window(&services);
  Action(*w, "tbImplementation")->trigger();
  ASSERT_TRUE(w->LoadFile(Unit("nullstream.pas"), false));
  QListWidget* procs = w->List(rlProcedures);
  ASSERT_EQ(procs->item(2)->text().toStdString(), "TNullStream.SetSize");
  // Emitting itemActivated stands in for a double-click.
  emit procs->itemActivated(procs->item(2));
  const ide::MemoryFile& file = services.Files[Unit("nullstream.pas")];
  EXPECT_EQ(file.Cursor.Line, 57);
  EXPECT_EQ(file.Cursor.Col, 1);
  EXPECT_EQ(file.Top.Line, 47);  // the line in the middle of the view

  // Not open in the IDE: opened first. Near the top the view starts at line 1.
  services.Files.clear();
  // With Files cleared the unit is not open in the IDE, and the window opens it first, as the
  // recorded OpenFile call shows.
  emit procs->itemActivated(procs->item(1));
  EXPECT_NE(std::find(services.Calls.begin(), services.Calls.end(), "OpenFile(" + Unit("nullstream.pas") + ")"),
            services.Calls.end());
  EXPECT_EQ(services.Files[Unit("nullstream.pas")].Cursor.Line, 69);

  Action(*w, "tbInterface")->trigger();
  emit procs->itemActivated(procs->item(0));
  EXPECT_EQ(services.Files[Unit("nullstream.pas")].Cursor.Line, 43);
  EXPECT_EQ(services.Files[Unit("nullstream.pas")].Top.Line, 31);

  // With close-on-load checked, a jump hides the window afterwards.
  w->show();
  Action(*w, "smCloseOnLoad")->trigger();
  emit w->List(rlFunctions)->itemActivated(w->List(rlFunctions)->item(0));
  EXPECT_FALSE(w->isVisible());
}

// With no services the activation moves no cursor, and the window stays visible even with
// close-on-load checked.
TEST_F(FuncProcWinTest, WithoutTheIdeADoubleClickDoesNothing) {
  auto w = Window();
  ASSERT_TRUE(w->LoadFile(Unit("nullstream.pas"), false));
  w->show();
  Action(*w, "smCloseOnLoad")->trigger();
  emit w->List(rlFunctions)->itemActivated(w->List(rlFunctions)->item(0));
  EXPECT_TRUE(w->isVisible());
}

// VESPER_PRINTER set to "pdf:" plus a path sends printing to that PDF file. Print and preview stay
// disabled until a file is loaded.
TEST_F(FuncProcWinTest, PrintToPdfAndPreview) {
  std::string pdf = test::MakeTempSubdir("funcprocprint") + "/procs.pdf";
  setenv("VESPER_PRINTER", ("pdf:" + pdf).c_str(), 1);
  auto w = Window();
  EXPECT_TRUE(Action(*w, "fmPrintSetup")->isEnabled());
  EXPECT_FALSE(Action(*w, "fmPrint")->isEnabled());
  Action(*w, "tbBoth")->trigger();
  ASSERT_TRUE(w->LoadFile(Unit("testutils.pas"), false));
  ASSERT_TRUE(Action(*w, "tbPrint")->isEnabled());
  TScriptedDialogs dialogs;
  dialogs.ExpectPrint(std::string(""));
  Action(*w, "fmPrint")->trigger();
  dialogs.Verify();
  // pdftotext with -layout keeps each printed line's number and text on one row of output, which
  // the regex below relies on.
  test::RunResult text = test::Run({"/usr/bin/pdftotext", "-layout", pdf, "-"});
  ASSERT_EQ(text.exitCode, 0);
  for (std::string expected : std::vector<std::string>{"File Name", "testutils.pas", "Dated", "Page #", "Line Num", "Text",
                               "function QueryInterface", "(TNoRefCountObject)", "procedure FreeObjects"})
    EXPECT_NE(text.out.find(expected), std::string::npos) << expected << "\n" << text.out;
  EXPECT_TRUE(std::regex_search(text.out, std::regex(R"(\b109 +procedure FreeObjects)"))) << text.out;

  // The preview is closed with cancel, and the printer override is removed for later tests.
  dialogs.ExpectModal([](QWidget&) { return mrCancel; });
  Action(*w, "tbPreview")->trigger();
  dialogs.Verify();
  unsetenv("VESPER_PRINTER");
}

TEST_F(FuncProcWinTest, AboutBoxShowsTheModule) {
  // The module path given to the constructor is what the about box shows.
  TFuncProc w(nullptr, "/opt/vesper/wizards/vesprocs.vwz");
  EXPECT_EQ(test::AboutBoxModule("About Function/Procedures", [&] { Action(w, "hmAbout")->trigger(); }),
            "/opt/vesper/wizards/vesprocs.vwz");
}

}  // namespace
}  // namespace vesper::funcproc
