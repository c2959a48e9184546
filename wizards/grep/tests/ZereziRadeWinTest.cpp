// The grep window driven offscreen over a fixture tree: searches, the result
// tree and hit table, the viewer's highlight, the IDE jump, stopping and
// clearing in mid-search, the defaults and compilers, the reports.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ide/MemoryToolServices.h"
#include "platform/Files.h"
#include "platform/Registry.h"
#include "platform/filer/FormConverter.h"
#include "tests/support/Mnemonics.h"
#include "tests/support/TestSupport.h"
#include "ui/Application.h"
#include "ui/FileViewer.h"
#include "ui/ReportEngine.h"
#include "ui/ScriptedDialogs.h"
#include "wizards/grep/GrepDefaults.h"
#include "wizards/grep/GrepReports.h"
#include "wizards/grep/GrepResults.h"
#include "wizards/grep/ZereziRadeWin.h"

namespace vesper::grep {
namespace {

using test::MakeTempSubdir;
using test::WriteFile;

// A small source tree: tabs and UTF-8 on hit lines, a sub-folder, a binary
// form file, files the masks leave out.
struct Tree {
  std::string root = MakeTempSubdir("greptree");
  Tree() {
    // Fresh for each test: tests add files to it.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    WriteFile(root + "/Unit1.pas",
              "unit Unit1;\n\tvar größe: Integer;\tprocedure Alpha;\nprocedure Beta;\nend.");
    WriteFile(root + "/notes.txt", "no match here\r\nPROCEDURE upper\r\n");
    WriteFile(root + "/skip.dat", "procedure\n");
    mkdir((root + "/sub").c_str(), 0755);
    WriteFile(root + "/sub/Deep.pas", "procedure Deep;\n");
    WriteFile(root + "/sub/Form1.dfm",
              ObjectTextToBinary("object Form1: TForm1\r\n  Caption = 'procedure caption'\r\nend\r\n"));
  }
};

class ZereziRadeWinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApplication();
    TRegistry().DeleteKey("\\Software\\Vesper\\Grep");
  }
  std::unique_ptr<TZereziRadeWin> NewWindow(ide::TIToolServices* ide = nullptr) {
    auto w = std::make_unique<TZereziRadeWin>(ide, "");
    w->PrepareShow();
    return w;
  }
  // The texts of the file nodes, and of a file node's hits.
  static std::vector<std::string> FileNodes(TZereziRadeWin& w) {
    std::vector<std::string> out;
    auto& m = w.ResultModel();
    for (int i = 0; i < m.FileCount(); ++i) out.push_back(m.FileNode(i).data().toString().toStdString());
    return out;
  }
  static QModelIndex HitNode(TZereziRadeWin& w, int file, int hit) {
    return w.ResultModel().index(hit, 0, w.ResultModel().FileNode(file));
  }
  static QAction* Action(TZereziRadeWin& w, const char* name) { return w.findChild<QAction*>(name); }
  Tree tree;
};

TEST_F(ZereziRadeWinTest, SearchFillsTheTreeAndTheHitTable) {
  auto w = NewWindow();
  TScriptedDialogs dialogs;
  w->SetOptions(false, true, false);
  w->SetCriteria(tree.root, "procedure", "*.pas;*.txt;*.dfm");
  w->tbGrepClick();
  dialogs.Verify();
  EXPECT_EQ(FileNodes(*w), (std::vector<std::string>{"DEEP.PAS", "FORM1.DFM", "NOTES.TXT", "UNIT1.PAS"}));
  EXPECT_EQ(w->Search().TotalHits(), 5);
  auto& m = w->ResultModel();
  EXPECT_EQ(m.rowCount(m.FileNode(3)), 2);
  EXPECT_EQ(HitNode(*w, 3, 1).data().toString().toStdString(), "Line 3");
  // The first file is selected and its hits fill the table.
  EXPECT_EQ(w->windowTitle().toStdString(), tree.root + "/sub/Deep.pas");
  EXPECT_EQ(w->TableModel().RowTexts(0), (std::vector<std::string>{"1", "0", "procedure Deep;"}));
  EXPECT_EQ(w->StatusText().rfind("Scanned ", 0), 0u) << w->StatusText();
  EXPECT_TRUE(Action(*w, "tbPrint")->isEnabled() == PrinterExists());

  // Form files are shown as text in the table.
  w->Tree().setCurrentIndex(m.FileNode(1));
  EXPECT_EQ(w->TableModel().RowTexts(0)[2], "Caption = 'procedure caption'");
  // A file's hits: the table reads each line to its own line end.
  w->Tree().setCurrentIndex(m.FileNode(3));
  EXPECT_EQ(w->TableModel().RowTexts(0), (std::vector<std::string>{"2", "12", "var größe: Integer; procedure Alpha;"}));
  EXPECT_EQ(w->PaneText("sbLines"), "2");
  EXPECT_EQ(w->PaneText("SbTot"), "5");
}

TEST_F(ZereziRadeWinTest, TheViewerSelectsTheMatchAcrossTabsAndUtf8) {
  auto w = NewWindow();
  w->SetOptions(false, false, false);  // case-insensitive
  w->SetCriteria(tree.root, "PROC[a-z]+", "*.pas");
  TScriptedDialogs dialogs;
  w->tbGrepClick();
  w->Tree().setCurrentIndex(HitNode(*w, 0, 0));
  TRulerFileViewer& v = w->Viewer();
  ASSERT_TRUE(v.IsOpen());
  EXPECT_EQ(v.SelectedText(), "procedure");
  EXPECT_EQ(v.CaretLine(), 2);
  // Columns as displayed: a tab to 8, "var größe: Integer;" (19), a tab to 32.
  EXPECT_EQ(v.CaretColumn(), 42);
  w->Tree().setCurrentIndex(HitNode(*w, 0, 1));
  EXPECT_EQ(v.SelectedText(), "procedure");
  EXPECT_EQ(v.CaretLine(), 3);

  // The hit stays in view, far down and far right: also when it is selected
  // while the viewer page is hidden and the window got smaller meanwhile.
  std::string longUnit;
  for (int i = 1; i < 300; ++i) longUnit += "// line " + std::to_string(i) + "\n";
  WriteFile(tree.root + "/Long.pas", longUnit + std::string(150, ' ') + "procedure Far;\n");
  auto hitInView = [&v] {
    return v.TopLine() <= 300 && 300 < v.TopLine() + v.VisibleLines() &&
           v.FirstVisibleColumn() <= v.CaretColumn() &&
           v.CaretColumn() < v.FirstVisibleColumn() + v.VisibleColumns();
  };
  w->SetCriteria(tree.root, "Far", "Long.pas");
  w->resize(800, 600);
  w->show();
  w->tbGrepClick();
  w->Tree().setCurrentIndex(HitNode(*w, 0, 0));
  ProcessMessages();
  ASSERT_EQ(v.CaretLine(), 300);
  EXPECT_EQ(v.CaretColumn(), 164);  // after "Far"
  EXPECT_TRUE(hitInView()) << v.TopLine() << " " << v.FirstVisibleColumn();
  w->Tree().setCurrentIndex(w->ResultModel().FileNode(0));  // the hit table
  ProcessMessages();
  ASSERT_FALSE(v.isVisible());
  w->resize(700, 300);
  ProcessMessages();
  w->Tree().setCurrentIndex(HitNode(*w, 0, 0));
  ProcessMessages();
  ASSERT_TRUE(v.isVisible());
  EXPECT_TRUE(hitInView()) << v.TopLine() << " " << v.VisibleLines();
  w->resize(500, 250);  // and when the shown viewer gets smaller
  ProcessMessages();
  EXPECT_TRUE(hitInView()) << v.TopLine() << " " << v.FirstVisibleColumn();

  // A form file's hit is shown in its text form.
  w->SetOptions(true, true, false);
  w->SetCriteria(tree.root, "caption'", "*.dfm");
  w->tbGrepClick();
  w->Tree().setCurrentIndex(HitNode(*w, 0, 0));
  EXPECT_EQ(v.SelectedText(), "caption'");
  EXPECT_NE(v.FileName(), tree.root + "/sub/Form1.dfm");
}

TEST_F(ZereziRadeWinTest, BinaryModeShowsOffsetsAndHex) {
  std::string folder = MakeTempSubdir("grepbin");
  WriteFile(folder + "/data.bin", std::string("\x01\x02MARK\x00zzMARK", 13));
  auto w = NewWindow();
  w->SetOptions(true, false, true);
  w->SetCriteria(folder, "MARK", "*.bin");
  TScriptedDialogs dialogs;
  w->tbGrepClick();
  ASSERT_EQ(w->Hits().Count(), 2u);
  EXPECT_EQ(HitNode(*w, 0, 1).data().toString().toStdString(), "Offset 10");
  EXPECT_EQ(w->TableModel().RowTexts(0)[1], "2");
  EXPECT_EQ(w->TableModel().RowTexts(0)[2].substr(0, 12), "4D 41 52 4B ");
  w->Tree().setCurrentIndex(HitNode(*w, 0, 1));
  EXPECT_TRUE(w->Viewer().HexMode());
  EXPECT_TRUE(w->Viewer().HasSelection());
  // No editor for a binary hit.
  ide::TMemoryToolServices ide;
  w->SetToolServices(&ide);
  dialogs.ExpectMessage(mrOk).Text("File is binary, can't use Delphi Editor");
  w->OpenHitInIde(HitNode(*w, 0, 1));
}

TEST_F(ZereziRadeWinTest, AHitOpensInTheIdeWithTheCursorOnItsLine) {
  for (bool delphi3 : {true, false}) {
    ide::TMemoryToolServices ide;
    auto w = NewWindow(&ide);
    w->SetHostFlags(!delphi3, delphi3);
    w->SetOptions(true, false, false);
    w->SetCriteria(tree.root, "Beta", "*.pas");
    TScriptedDialogs dialogs;
    w->tbGrepClick();
    w->OpenHitInIde(HitNode(*w, 0, 0));
    std::string file = tree.root + "/Unit1.pas";
    ASSERT_TRUE(ide.Files.count(file)) << "not opened";
    EXPECT_EQ(ide.Files[file].Cursor.Line, 3);
    EXPECT_EQ(ide.Files[file].Top.Line, 1);
  }
}

TEST_F(ZereziRadeWinTest, StopClearAndASecondSearchDuringASearch) {
  std::string folder = MakeTempSubdir("grepmany");
  for (int i = 0; i < 60; ++i) WriteFile(folder + "/f" + std::to_string(100 + i) + ".txt", "hit\nhit\n");
  auto w = NewWindow();
  w->SetPumpInterval(0);
  w->SetCriteria(folder, "hit", "*.txt");
  TScriptedDialogs dialogs;
  int passes = 0;
  w->OnPump = [&] {
    if (++passes == 1) w->tbGrepClick();  // ignored: one search at a time
    if (w->ResultModel().FileCount() == 3) w->tbStopClick();
  };
  w->tbGrepClick();
  EXPECT_FALSE(w->Searching());
  EXPECT_GE(w->ResultModel().FileCount(), 3);
  EXPECT_LT(w->ResultModel().FileCount(), 60);
  int kept = w->ResultModel().FileCount();
  EXPECT_EQ(w->Hits().Count(), size_t(kept) * 2);

  // Clear in mid-search stops the search and clears after it returned.
  w->OnPump = [&] {
    if (w->ResultModel().FileCount() == 2) Action(*w, "tbClear")->trigger();
  };
  w->tbGrepClick();
  for (int i = 0; i < 5; ++i) ProcessMessages();
  EXPECT_EQ(w->ResultModel().FileCount(), 0);
  EXPECT_EQ(w->Hits().Count(), 0u);
  EXPECT_EQ(w->StatusText(), " Ready");

  // Close in mid-search waits for the search; the window then closes.
  w->show();
  w->OnPump = [&] {
    if (w->ResultModel().FileCount() == 2) w->close();
  };
  w->tbGrepClick();
  for (int i = 0; i < 5; ++i) ProcessMessages();
  EXPECT_FALSE(w->isVisible());
}

TEST_F(ZereziRadeWinTest, CriteriaErrorsAndNoMatches) {
  auto w = NewWindow();
  TScriptedDialogs dialogs;
  w->SetCriteria("", "x", "*.*");
  dialogs.ExpectMessage(mrOk).Text("Path is empty, can't Grep").Type(mtError);
  w->tbGrepClick();
  w->SetCriteria(tree.root, "(*)", "*.pas");
  dialogs.ExpectMessage(mrOk).Type(mtError);
  w->tbGrepClick();
  EXPECT_EQ(dialogs.Prompts().back().text.rfind("Expression Error : ", 0), 0u);
  w->SetOptions(true, false, false);
  w->SetCriteria(tree.root + ";", "nowhere", "*.pas");
  dialogs.ExpectMessage(mrOk).Text("No matches found  ( Case ? )");
  w->tbGrepClick();
  EXPECT_EQ(w->Search().FilesSearched(), 1);  // the path's empty part is not "/"
  w->SetCriteria(tree.root, "x", "*.none");
  dialogs.ExpectMessage(mrOk).Text("No Files Found");
  w->tbGrepClick();
}

TEST_F(ZereziRadeWinTest, SettingsAndHistoriesPersist) {
  {
    auto w = NewWindow();
    TScriptedDialogs dialogs;
    w->SetOptions(true, true, false);
    w->SetCriteria(tree.root, "Alpha", "*.pas");
    w->tbGrepClick();
    w->show();
    w->close();
  }
  EXPECT_EQ(LoadHistory(THistory::Tokens), std::vector<std::string>{"Alpha"});
  EXPECT_EQ(LoadHistory(THistory::Paths), std::vector<std::string>{tree.root + "/"});
  auto w = NewWindow();
  EXPECT_TRUE(w->Settings().caseSens);
  EXPECT_TRUE(w->Settings().recurse);
  EXPECT_EQ(w->findChild<QComboBox*>("cbToken")->currentText().toStdString(), "Alpha");
  TScriptedDialogs dialogs;
  dialogs.ExpectMessage(mrYes).Text("Clear Token History").Caption("Grep Expert").DefaultButton(mrNo);
  w->ClearHistory(THistory::Tokens);
  EXPECT_EQ(w->findChild<QComboBox*>("cbToken")->count(), 0);
  EXPECT_EQ(w->findChild<QComboBox*>("cbFileSpec")->count(), 1);
}

// The stored font colour (0x00BBGGRR) and style reach the viewer; the font
// dialog offers the colour and what it returns is stored at close.
TEST_F(ZereziRadeWinTest, ViewerFontColourFromTheSettingsThroughTheFontDialogAndBack) {
  {
    TRegIniFile ini("\\Software\\Vesper");
    ini.WriteInteger("Grep", "FontColour", 0x0000FF);
    ini.WriteInteger("Grep", "FontStyle", 1);
  }
  auto w = NewWindow();
  TRulerFileViewer& viewer = w->Viewer();
  EXPECT_EQ(viewer.palette().color(QPalette::Text), QColor(255, 0, 0));
  EXPECT_TRUE(viewer.font().bold());

  TScriptedDialogs dialogs;
  QFont chosen = viewer.font();
  chosen.setItalic(true);
  dialogs.ExpectFont(chosen, QColor(0, 128, 0)).Text("#ff0000");  // offers the stored colour
  Action(*w, "tbFont")->trigger();
  dialogs.Verify();
  EXPECT_EQ(viewer.palette().color(QPalette::Text), QColor(0, 128, 0));
  w->show();
  w->close();
  TGrepSettings stored = LoadGrepSettings(false);
  EXPECT_EQ(stored.fontColour, 0x008000);
  EXPECT_EQ(stored.fontStyle, 3);
}

TEST_F(ZereziRadeWinTest, DefaultsAndCompilersRoundTrip) {
  auto w = NewWindow();
  ASSERT_EQ(w->Compilers(), std::vector<std::string>{"Delphi 1.0"});
  TScriptedDialogs dialogs;
  dialogs.ExpectModal([&](QWidget& window) {
    auto& d = static_cast<TGrepDefaults&>(window);
    // A name with a backslash or an existing name is refused; the dialog stays.
    dialogs.ExpectModal([&](QWidget& nameWindow) {
      auto& n = static_cast<TGetCompName&>(nameWindow);
      auto* edit = n.findChild<QLineEdit*>("CompName");
      edit->setText("\\Software\\Other");
      dialogs.ExpectMessage(mrOk).Type(mtError);
      n.done(QDialog::Accepted);
      edit->setText(" Delphi 1.0 ");
      dialogs.ExpectMessage(mrOk).Text("Compiler Delphi 1.0 already exists");
      n.done(QDialog::Accepted);
      edit->setText(" FPC ");
      return mrOk;
    });
    d.AddClick();
    d.findChild<QLineEdit*>("RtlDir")->setText("/fpc/rtl");
    emit d.findChild<QLineEdit*>("RtlDir")->textEdited("/fpc/rtl");
    d.findChild<QLineEdit*>("VclDir")->setText("/fpc/vcl");
    // Another compiler with changes pending: asked, and stored on Yes.
    dialogs.ExpectMessage(mrYes).Text("Save path changes ?").Buttons(mbYesNoCancel);
    d.SelectCompiler("Delphi 1.0");
    auto* genOps = d.findChild<QListWidget*>("GenOps");
    genOps->item(5)->setCheckState(Qt::Checked);  // add folders to the path
    d.findChild<QCheckBox*>("FullPath")->setChecked(true);
    return mrOk;
  });
  w->ShowDefaults();
  dialogs.Verify();
  EXPECT_EQ(ReadCompiler("FPC").rtl, "/fpc/rtl");
  EXPECT_EQ(ReadCompiler("FPC").vcl, "/fpc/vcl");
  EXPECT_EQ(w->Compilers(), (std::vector<std::string>{"Delphi 1.0", "FPC"}));
  EXPECT_TRUE(w->Settings().addToPath);
  EXPECT_TRUE(w->Settings().fullPath);

  // The folder buttons follow the compiler; adding to the path once only.
  w->ChooseCompiler("FPC");
  w->SetCriteria("/src", "x", "*.*");
  w->SetSearchPathFrom(w->Folders().rtl);
  w->SetSearchPathFrom(w->Folders().rtl);
  EXPECT_EQ(w->findChild<QLineEdit*>("lPathName")->text().toStdString(), "/src;/fpc/rtl");
  w->SaveDefaults();
  EXPECT_TRUE(LoadGrepSettings(false).fullPath);
}

// Collects what a report prints, row by row.
std::vector<std::vector<std::string>> Rows(TReport& report) {
  std::vector<std::vector<std::string>> rows;
  TReportData data;
  for (report.onDataStart(data); !data.eof; report.onDataSkip(data)) rows.push_back(data.values);
  return rows;
}

TEST_F(ZereziRadeWinTest, ReportsToPdf) {
  auto w = NewWindow();
  w->SetOptions(true, false, false);
  w->SetCriteria(tree.root, "procedure", "*.pas");
  TScriptedDialogs dialogs;
  w->tbGrepClick();
  auto hits = HitsReport(tree.root + "/Unit1.pas", "procedure", w->TableModel());
  EXPECT_EQ(Rows(*hits), (std::vector<std::vector<std::string>>{{"2", "var größe: Integer; procedure Alpha;"},
                                                                 {"3", "procedure Beta;"}}));
  std::string pdf = MakeTempSubdir("grepreport") + "/hits.pdf";
  EXPECT_EQ(hits->PrintToPdf(pdf), 1);
  EXPECT_GT(FileSizeOf(pdf), 500);

  // The text report prints the last line though it has no line end.
  w->Tree().setCurrentIndex(HitNode(*w, 0, 0));
  auto text = TextReport(tree.root + "/Unit1.pas", w->Viewer());
  auto rows = Rows(*text);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"1", "unit Unit1;"}));
  EXPECT_EQ(rows[3], (std::vector<std::string>{"4", "end."}));
  EXPECT_EQ(text->PrintToPdf(MakeTempSubdir("grepreport2") + "/text.pdf"), 1);

  // A file that ends in a line end has no empty line after it.
  w->SetCriteria(tree.root + "/sub", "Deep", "*.pas");
  w->tbGrepClick();
  w->Tree().setCurrentIndex(HitNode(*w, 0, 0));
  EXPECT_EQ(Rows(*TextReport(tree.root + "/sub/Deep.pas", w->Viewer())).size(), 1u);
}

// The menus keep their letters over the criteria's captions; Alt+X reaches
// the expression box, whose letter is its own.
TEST_F(ZereziRadeWinTest, MnemonicsOpenTheMenusAndReachTheCriteria) {
  auto w = NewWindow();
  test::ExpectMnemonicsWork(*w);
  QTest::keyClick(w.get(), Qt::Key_X, Qt::AltModifier);
  auto* token = w->findChild<QComboBox*>("cbToken");
  EXPECT_TRUE(w->focusWidget() == token || token->isAncestorOf(w->focusWidget()));
}

}  // namespace
}  // namespace vesper::grep

namespace vesper::grep {
namespace {

// A large search for a measurement by hand (not run by default):
//   vesgrepw_tests --gtest_also_run_disabled_tests --gtest_filter='*FreePascal*'
TEST(ZereziRadeWinLarge, DISABLED_FreePascalSources) {
  const std::string root = "/usr/share/fpcsrc";
  if (!DirectoryExists(root)) GTEST_SKIP() << "no " << root;
  EnsureApplication();
  TZereziRadeWin w(nullptr, "");
  w.PrepareShow();
  w.show();
  TScriptedDialogs dialogs;
  w.SetOptions(false, true, false);
  w.SetCriteria(root, "procedure", "*.pas;*.pp;*.inc");
  QElapsedTimer clock;
  clock.start();
  w.tbGrepClick();
  int64_t total = clock.elapsed();
  EXPECT_GT(w.Search().TotalHits(), 100000);
  std::printf("hits %lld in %d files, %lld ms; first file node after %lld ms; longest gap between event-loop passes %lld ms\n",
              static_cast<long long>(w.Search().TotalHits()), w.ResultModel().FileCount(),
              static_cast<long long>(total), static_cast<long long>(w.FirstNodeMs()),
              static_cast<long long>(w.LongestPumpGap()));
  // The file with the most hits opens and shows its hits at once.
  auto& m = w.ResultModel();
  int biggest = 0;
  for (int i = 1; i < m.FileCount(); ++i)
    if (m.rowCount(m.FileNode(i)) > m.rowCount(m.FileNode(biggest))) biggest = i;
  QElapsedTimer open;
  open.start();
  w.Tree().setCurrentIndex(m.FileNode(biggest));
  w.Tree().expand(m.FileNode(biggest));
  w.Tree().setCurrentIndex(m.index(m.rowCount(m.FileNode(biggest)) - 1, 0, m.FileNode(biggest)));
  ProcessMessages();
  std::printf("%d hits of one file: expanded, last hit shown in the viewer in %lld ms\n",
              m.rowCount(m.FileNode(biggest)), static_cast<long long>(open.elapsed()));
}

// A million hits in one file: the search, its file node, the hit table and
// the expanded node stay quick (not run by default).
TEST(ZereziRadeWinLarge, DISABLED_AMillionHits) {
  EnsureApplication();
  std::string folder = MakeTempSubdir("million");
  std::string text;
  for (int i = 0; i < 1000000; ++i) text += "a hit on line " + std::to_string(i) + "\n";
  WriteFile(folder + "/big.txt", text);
  TZereziRadeWin w(nullptr, "");
  w.PrepareShow();
  w.show();
  TScriptedDialogs dialogs;
  w.SetCriteria(folder, "hit", "*.txt");
  QElapsedTimer clock;
  clock.start();
  w.tbGrepClick();
  int64_t searched = clock.elapsed();
  ASSERT_EQ(w.Search().TotalHits(), 1000000);
  auto& m = w.ResultModel();
  clock.restart();
  w.Tree().expand(m.FileNode(0));
  w.Tree().setCurrentIndex(m.index(999999, 0, m.FileNode(0)));
  ProcessMessages();
  std::printf("1000000 hits: searched in %lld ms, longest gap %lld ms; node expanded and last hit shown in %lld ms\n",
              static_cast<long long>(searched), static_cast<long long>(w.LongestPumpGap()),
              static_cast<long long>(clock.elapsed()));
}

}  // namespace
}  // namespace vesper::grep
