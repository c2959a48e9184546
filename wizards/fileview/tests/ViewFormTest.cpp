/*
 * Drives the file viewer window end to end: opening files, switching and closing pages, find and
 * find next in text and hex mode, go to line, options that persist in the registry, printing to a
 * PDF, and the about box and help. Each test starts from FileViewTest's reset settings in a
 * temporary folder. It observes the window only through its actions, status panes, captions and
 * active viewer. Scripted dialogs answer the boxes the window opens, and Verify checks that each
 * expected box was shown.
 */
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QTabWidget>
#include <QToolBar>
#include <QUrl>

#include <cctype>
#include <sstream>

#include "FileViewTestSupport.h"
#include "tests/support/Drops.h"
#include "platform/Files.h"
#include "platform/StrUtils.h"
#include "platform/filer/FormConverter.h"
#include "ui/FileViewer.h"
#include "ui/ScriptedDialogs.h"
#include "wizards/fileview/core/ViewDocument.h"

namespace vesper::fileview::test {
namespace {

class ViewFormTest : public FileViewTest {
 protected:
  // Runs the event loop until the status shows the line count.
  static void WaitForCount(TViewForm& w) {
    // The count runs in the background while the pane shows "?", and the 1000-pass limit keeps a
    // stalled count from hanging the test, so the later expectations fail instead.
    for (int i = 0; i < 1000 && w.PanelText("sbLines") == "?"; ++i) ProcessMessages();
  }
};

// Builds the event a find dialog reports when its button is pressed; frDown searches forward, and
// without it the search goes backward.
TFindEvent Press(std::string find, TFindOptions options) {
  TFindEvent event;
  event.findText = std::move(find);
  event.options = options;
  return event;
}

const char* const kForm = "object Form1: TForm1\r\n  Caption = 'One'\r\nend\r\n";

TEST_F(ViewFormTest, StartsWithoutPagesAndTheirCommandsDisabled) {
  TViewForm w;
  EXPECT_EQ(w.windowTitle().toStdString(), "File View");
  EXPECT_EQ(w.PageCount(), 0);
  EXPECT_EQ(w.Viewer(), nullptr);
  // Each command that needs a page or content is off before any file is open, while the commands
  // that act on the window stay on.
  for (const char* name : {"fmPrint", "fmPpv", "emCopy", "emCopy2", "emSelAll", "smFind", "smFindNext", "smGoto",
                           "omhex", "omexTabs", "ClosePage", "epHex", "epGoto"})
    EXPECT_FALSE(Action(w, name)->isEnabled()) << name;
  for (const char* name : {"fmOpen", "fmExit", "omTabs", "omFont", "omRule", "hmTopics", "omAbout"})
    EXPECT_TRUE(Action(w, name)->isEnabled()) << name;
  // These checked marks come from the default settings the fixture restored, and WordStar keys
  // start off.
  for (const char* name : {"omexTabs", "omTb", "omSb", "omRule"}) EXPECT_TRUE(Action(w, name)->isChecked()) << name;
  EXPECT_FALSE(Action(w, "omWs")->isChecked());
  struct Key {
    const char* name;
    const char* key;
  } keys[] = {{"fmExit", "Alt+F4"}, {"emCopy", "Ctrl+Ins"}, {"emCopy2", "Ctrl+C"}, {"smFind", "Ctrl+F"},
              {"smFindNext", "F3"}, {"smGoto", "F4"},       {"omhex", "F8"}};
  for (const Key& k : keys) EXPECT_EQ(Action(w, k.name)->shortcut(), QKeySequence(k.key)) << k.name;
  EXPECT_EQ(Action(w, "smFindNext")->toolTip().toStdString(), "Find again");
  EXPECT_EQ(w.findChild<QToolBar*>("Tb")->height(), 28);
  auto* reopen = w.findChild<QMenu*>("MruMenu");
  ASSERT_TRUE(reopen);
  EXPECT_EQ(reopen->title().toStdString(), "&Reopen");
}

// A text page and the same file in hex: captions, status panes, and the
// line count shown as "?" until the background count is done.
TEST_F(ViewFormTest, TextAndHexPagesWithTheirStatus) {
  const std::string data = "unit Demo;\n\tinterface\n" + NumberedLines(3000);
  const std::string path = File("demo.pas", data);
  TViewForm w;
  TScriptedDialogs dialogs;
  // The open dialog must offer the default load filter, because the settings were reset.
  dialogs.ExpectOpen({path}).Text(kDefaultLoadFilter);
  Action(w, "fmOpen")->trigger();
  dialogs.Verify();
  ASSERT_EQ(w.PageCount(), 1);
  EXPECT_EQ(w.windowTitle().toStdString(), "File View - " + path);
  EXPECT_EQ(w.SheetCaption(0), "demo");
  EXPECT_EQ(w.PanelText("sbLines"), "?");  // still counting
  // The byte pane shows the file size at once, unlike the line count.
  EXPECT_EQ(w.PanelText("sbBytes"), std::to_string(data.size()));
  EXPECT_EQ(w.PanelText("sbRowCol"), "1:1");
  // The tab in "\tinterface" expands to the next stop at width 2, which gives two spaces.
  EXPECT_EQ(w.Viewer()->LineText(2), "  interface");  // tab width 2 from the settings
  WaitForCount(w);
  // Two header lines plus 3000 numbered lines, each ending in a line end, count as 3003, because
  // the empty line after the final line end counts too.
  EXPECT_EQ(w.PanelText("sbLines"), "3003");
  EXPECT_EQ(w.PanelText("sbText"), "");
  w.Viewer()->SetCaret(3, 4);
  EXPECT_EQ(w.PanelText("sbRowCol"), "3:4");

  Action(w, "omhex")->trigger();
  EXPECT_TRUE(w.Viewer()->HexMode());
  EXPECT_TRUE(Action(w, "epHex")->isChecked());
  // In hex each line holds 16 bytes, so the count is the byte count divided by 16 and rounded up.
  EXPECT_EQ(w.PanelText("sbLines"), std::to_string((data.size() + 15) / 16));
  EXPECT_EQ(w.Viewer()->LineText(1), "00000000  75 6E 69 74 20 44 65 6D 6F 3B 0A 09 69 6E 74 65  unit Demo;..inte");
  // The status names the byte the caret stands before, on the layout drawn.
  struct Case {
    int column;
    const char* offset;
  } cases[] = {{1, "00000010"},  {11, "00000010"}, {12, "00000010"}, {13, "00000011"}, {14, "00000011"},
               {57, "0000001F"}, {58, "00000020"}, {60, "00000010"}, {75, "0000001F"}, {76, "00000020"}};
  for (const Case& c : cases) {
    w.Viewer()->SetCaret(2, c.column);
    EXPECT_EQ(w.PanelText("sbText"), c.offset) << c.column;
  }
  Action(w, "epHex")->trigger();
  EXPECT_FALSE(w.Viewer()->HexMode());
  EXPECT_FALSE(Action(w, "omhex")->isChecked());
  EXPECT_EQ(w.PanelText("sbText"), "");
}

// Closing the middle page of three activates the one before it; closing the
// last page disables the page commands again.
TEST_F(ViewFormTest, SeveralPagesAndClosePage) {
  const std::string a = File("a.txt", "alpha\n"), b = File("b.txt", "beta\n"), c = File("c.log", "gamma\n");
  TViewForm w;
  // Each opened file becomes a new, active page, so the last one, index 2, is active.
  for (const std::string& f : {a, b, c}) w.OpenFile(f);
  ASSERT_EQ(w.PageCount(), 3);
  EXPECT_EQ(w.ActivePage(), 2);
  w.SetActivePage(1);
  EXPECT_EQ(w.windowTitle().toStdString(), "File View - " + b);
  EXPECT_EQ(w.Viewer()->LineText(1), "beta");
  EXPECT_EQ(w.focusWidget(), w.Viewer());  // keys go to the page shown
  Action(w, "ClosePage")->trigger();
  ASSERT_EQ(w.PageCount(), 2);
  EXPECT_EQ(w.ActivePage(), 0);
  EXPECT_EQ(w.windowTitle().toStdString(), "File View - " + a);
  EXPECT_EQ(w.SheetCaption(1), "c");
  // The first page has no page before it, so closing it makes the remaining page (c) active.
  w.SetActivePage(0);
  w.ClosePage();
  EXPECT_EQ(w.windowTitle().toStdString(), "File View - " + c);
  w.ClosePage();
  EXPECT_EQ(w.PageCount(), 0);
  EXPECT_EQ(w.windowTitle().toStdString(), "File View");
  EXPECT_FALSE(Action(w, "smFind")->isEnabled());
  EXPECT_FALSE(Action(w, "ClosePage")->isEnabled());
  // With no page left, the byte pane is cleared and does not keep the last file's size.
  EXPECT_EQ(w.PanelText("sbBytes"), "");

  TScriptedDialogs dialogs;  // a file that cannot be read adds no page
  dialogs.ExpectMessage(mrOk).Type(mtError);
  // OpenFile raises for a missing file, which the scripted error box expects, and the page count
  // then shows that nothing was added.
  RunGuarded([&] { w.OpenFile(dir_ + "/missing.txt"); });
  dialogs.Verify();
  EXPECT_EQ(w.PageCount(), 0);
  const std::string empty = File("empty.txt", "");
  w.OpenFile(empty);
  EXPECT_EQ(w.PanelText("sbBytes"), "0");
  // An empty file opens with 0 bytes, yet find and print stay off because there are no lines.
  EXPECT_FALSE(Action(w, "smFind")->isEnabled());
  EXPECT_FALSE(Action(w, "fmPrint")->isEnabled());
}

TEST_F(ViewFormTest, FindAndFindNextInTextAndHexMode) {
  const std::string path = File("find.txt", "one Needle\ntwo\nneedle three\nfour NEEDLE\n");
  TViewForm w;
  w.OpenFile(path);
  EXPECT_EQ(w.PanelText("sbLines"), "?");  // searches while counting
  TScriptedDialogs dialogs;
  dialogs.ExpectFind({Press("needle", frDown)}).Text("");
  Action(w, "smFind")->trigger();
  EXPECT_EQ(w.Viewer()->CaretLine(), 1);
  EXPECT_EQ(w.Viewer()->SelectedText(), "Needle");
  EXPECT_TRUE(Action(w, "smFindNext")->isEnabled());
  EXPECT_TRUE(Action(w, "emCopy")->isEnabled());
  Action(w, "emCopy")->trigger();
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "Needle");
  Action(w, "smFindNext")->trigger();
  EXPECT_EQ(w.Viewer()->CaretLine(), 3);
  Action(w, "smFindNext")->trigger();
  EXPECT_EQ(w.Viewer()->CaretLine(), 4);
  dialogs.ExpectMessage(mrOk).Text("Search string 'needle' not found").Type(mtInformation).Buttons(mbOK);
  Action(w, "smFindNext")->trigger();
  dialogs.Verify();

  // Hex mode: each find next moves on to the next match, to the end.
  Action(w, "omhex")->trigger();
  w.Viewer()->SetCaret(1, 1);
  std::vector<std::string> offsets;
  for (int i = 0; i < 3; ++i) {
    Action(w, "smFindNext")->trigger();
    offsets.push_back(IntToHex(w.Viewer()->CaretOffset(), 8));
  }
  // The caret ends after the match's first byte.
  EXPECT_EQ(offsets, (std::vector<std::string>{"00000005", "00000010", "00000022"}));
  dialogs.ExpectMessage(mrOk).Text("Search string 'needle' not found");
  Action(w, "smFindNext")->trigger();
  dialogs.Verify();

  // Backward from the start finds nothing; match case is the dialog's.
  Action(w, "omhex")->trigger();
  w.Viewer()->SetCaret(1, 1);
  // Without frDown the search goes backward, so from the file's start nothing is found, and the
  // dialog opens with the last text, "needle".
  dialogs.ExpectFind({Press("Needle", frMatchCase)}).Text("needle");
  dialogs.ExpectMessage(mrOk).Text("Search string 'Needle' not found");
  Action(w, "smFind")->trigger();
  dialogs.Verify();
  w.Viewer()->SetCaret(4, 1);
  dialogs.ExpectFind({Press("Needle", frMatchCase)});
  Action(w, "smFind")->trigger();
  EXPECT_EQ(w.Viewer()->CaretLine(), 1);
}

TEST_F(ViewFormTest, GoToLineCountsFirstAndRejectsBadNumbers) {
  TViewForm w;
  w.OpenFile(File("lines.txt", NumberedLines(5000)));
  EXPECT_EQ(w.PanelText("sbLines"), "?");
  TScriptedDialogs dialogs;
  // Go to line first finishes the count: 5000 numbered lines give 5001 lines, counting the empty
  // line after the last line end, and the prompt names that range.
  dialogs.ExpectInput("4321").Caption("Go to Line Number").Text("Enter Line Number (1 to 5001)");
  Action(w, "smGoto")->trigger();
  EXPECT_EQ(w.Viewer()->CaretLine(), 4321);
  EXPECT_EQ(w.PanelText("sbRowCol"), "4321:1");
  EXPECT_EQ(w.PanelText("sbLines"), "5001");
  // A non-number, a value below 1 and a value one past the last line are each refused with an
  // error box, and the caret stays where it was.
  for (const char* bad : {"abc", "0", "5002"}) {
    dialogs.ExpectInput(bad);
    dialogs.ExpectMessage(mrOk).Type(mtError);
    Action(w, "epGoto")->trigger();
    EXPECT_EQ(w.Viewer()->CaretLine(), 4321) << bad;
  }
  // A cancelled prompt, with no input, changes nothing.
  dialogs.ExpectInput(std::nullopt);
  Action(w, "smGoto")->trigger();
  EXPECT_EQ(w.Viewer()->CaretLine(), 4321);
}

// Binary forms (by content) are shown as their text, each page from a
// temporary file of its own that goes with the page.
TEST_F(ViewFormTest, FormsShownAsText) {
  // Unit1.dfm is a binary form and Unit2.bin is a resource form despite its name, while Unit3.DFM
  // holds the form as text and so opens as a plain file.
  const std::string bin = File("Unit1.dfm", ObjectTextToBinary(kForm));
  const std::string res = File("Unit2.bin", ObjectTextToResource(kForm));
  const std::string txt = File("Unit3.DFM", kForm);
  TViewForm w;
  for (const std::string& f : {bin, res, txt}) w.OpenFile(f);
  ASSERT_EQ(w.PageCount(), 3);
  EXPECT_TRUE(w.DocumentAt(0).IsForm());
  EXPECT_TRUE(w.DocumentAt(1).IsForm());
  EXPECT_FALSE(w.DocumentAt(2).IsForm());
  const std::string firstTemp = w.DocumentAt(0).ViewPath();
  EXPECT_TRUE(FileExists(firstTemp));  // the second form kept the first's text
  w.SetActivePage(0);
  EXPECT_EQ(w.windowTitle().toStdString(), "Form View - " + bin);
  EXPECT_EQ(w.Viewer()->LineText(2), "  Caption = 'One'");
  w.SetActivePage(1);
  EXPECT_EQ(w.windowTitle().toStdString(), "Form View - " + res);
  EXPECT_EQ(w.Viewer()->LineText(1), "object Form1: TForm1");
  w.SetActivePage(2);
  EXPECT_EQ(w.windowTitle().toStdString(), "File View - " + txt);
  w.SetActivePage(0);
  w.ClosePage();
  EXPECT_FALSE(FileExists(firstTemp));

  // This content fails to convert, so the error box shows and no page is added, which leaves two
  // pages.
  const std::string damaged = File("bad.dfm", "TPF0\x07TForm1");
  TScriptedDialogs dialogs;
  dialogs.ExpectMessage(mrOk).Type(mtError);
  RunGuarded([&] { w.OpenFile(damaged); });
  dialogs.Verify();
  EXPECT_EQ(w.PageCount(), 2);
}

TEST_F(ViewFormTest, DroppedFilesRunStringsAndRecentFiles) {
  const std::string a = File("a.txt", "a\n");
  const std::string form = File("form.bin", ObjectTextToBinary(kForm));
  TViewForm w;
  // Only local entries that exist and are not folders open, so the web URL and the folder are left
  // out and two pages remain; the caption takes the last path.
  DropUrls(w, {FileUrl(a), QUrl("https://example.com/x.txt"), FileUrl(dir_) /* a folder */, FileUrl(form)});
  ASSERT_EQ(w.PageCount(), 2);
  EXPECT_EQ(w.windowTitle().toStdString(), "View - " + form);
  EXPECT_EQ(w.Viewer()->LineText(1), "object Form1: TForm1");
  auto* reopen = w.findChild<QMenu*>("MruMenu");
  ASSERT_EQ(reopen->actions().size(), 2);

  TViewForm run;
  // Run strings open once they are posted and the event loop runs, and the missing file adds no
  // page.
  run.SetRunStrings({a, dir_ + "/missing.txt", form});
  run.PostRunStrings();
  ProcessMessages();
  EXPECT_EQ(run.PageCount(), 2);

  // Reopening from the list leaves its order alone.
  TViewForm again;
  // The recent-files list outlives the windows: a fresh window reads both entries, and entry 1
  // opens a.
  reopen = again.findChild<QMenu*>("MruMenu");
  ASSERT_EQ(reopen->actions().size(), 2);
  reopen->actions()[1]->trigger();
  EXPECT_EQ(again.windowTitle().toStdString(), "File View - " + a);
}

// Options act on the current viewer and persist in the registry.
TEST_F(ViewFormTest, OptionsApplyAndPersist) {
  const std::string path = File("tabs.txt", "a\tb\n");
  QFont chosen("Monospace", 15);
  {
    TViewForm w;
    w.OpenFile(path);
    TScriptedDialogs dialogs;
    dialogs.ExpectInput("4").Caption("Tab Size").Text("Enter Tab Size");
    // With tab size 4, the tab in "a\tb" moves b to the next stop at column 5, so three spaces
    // follow a.
    Action(w, "omTabs")->trigger();
    EXPECT_EQ(w.Viewer()->LineText(1), "a   b");
    dialogs.ExpectInput("x");
    dialogs.ExpectMessage(mrOk).Type(mtError);
    // A non-number is refused with an error box, and the tab size stays 4.
    Action(w, "omTabs")->trigger();
    EXPECT_EQ(w.Viewer()->TabSize(), 4);
    // With tab expansion turned off, the tab shows as a single space.
    Action(w, "omexTabs")->trigger();
    EXPECT_EQ(w.Viewer()->LineText(1), "a b");
    dialogs.ExpectFont(chosen);
    Action(w, "omFont")->trigger();
    EXPECT_EQ(w.Viewer()->font().pointSize(), 15);
    Action(w, "omRule")->trigger();
    EXPECT_FALSE(w.Viewer()->ShowRuler());
    Action(w, "omTb")->trigger();
    Action(w, "omWs")->trigger();
    // The controller's WordStar key table follows omWs.
    EXPECT_TRUE(w.Controller().Table("WordStar")->Active());
    dialogs.Verify();
  }
  TRegIniFile ini("Software\\Vesper");
  EXPECT_EQ(ini.ReadInteger("FileView", "TabWidth", 0), 4);
  EXPECT_FALSE(ini.ReadBool("FileView", "Ruler", true));
  EXPECT_FALSE(ini.ReadBool("FileView", "ToolBar", true));
  // A new window starts from the stored options: its checks show them before any file opens, and
  // the next viewer takes the stored tab size, ruler and font.
  TViewForm w;
  EXPECT_FALSE(Action(w, "omRule")->isChecked());
  EXPECT_FALSE(Action(w, "omTb")->isChecked());
  w.OpenFile(path);
  EXPECT_EQ(w.Viewer()->TabSize(), 4);
  EXPECT_FALSE(w.Viewer()->ShowRuler());
  EXPECT_EQ(w.Viewer()->font().pointSize(), 15);
}

// The detail rows of a printed PDF: the line numbers in order.
std::vector<int> PrintedRows(const std::string& pdf) {
  // Lays out the PDF as text; a row is a line whose first character other than space or form feed
  // starts a run of digits ending in a space or the line's end, which leaves out headings and
  // footers.
  RunResult text = vesper::test::Run({"/usr/bin/pdftotext", "-layout", pdf, "-"});
  EXPECT_EQ(text.exitCode, 0) << text.err;
  std::vector<int> rows;
  std::istringstream in(text.out);
  for (std::string line; std::getline(in, line);) {
    size_t i = line.find_first_not_of(" \f");
    if (i == std::string::npos || !std::isdigit(static_cast<unsigned char>(line[i]))) continue;
    size_t end = i;
    while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end]))) ++end;
    // Digits joined to other text are skipped and are not read as a row number.
    if (end < line.size() && line[end] != ' ') continue;
    rows.push_back(std::stoi(line.substr(i, end - i)));
  }
  return rows;
}

// A file of N lines prints N rows, with or without its final line end, and
// while the viewer is still counting.
TEST_F(ViewFormTest, PrintsEveryLineToPdf) {
  const std::string pdf = dir_ + "/out.pdf";
  // The printer is sent to this PDF through the variable, and the fixture unsets it for the other
  // tests.
  setenv("VESPER_PRINTER", ("pdf:" + pdf).c_str(), 1);
  struct Case {
    const char* name;
    std::string data;
    int rows;
  } cases[] = {{"final.txt", "row a\n\nrow c\n", 3}, {"nofinal.txt", "row a\n\nrow c", 3},
               {"lineend.txt", "\n", 1}, {"long.txt", NumberedLines(150), 150}};
  TViewForm w;
  EXPECT_TRUE(Action(w, "fmPset")->isEnabled());
  TScriptedDialogs dialogs;
  // A trailing line end adds no printed row, so "\n" alone prints one row, and a last line without
  // a line end still prints.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    w.OpenFile(File(c.name, c.data));
    EXPECT_EQ(w.PanelText("sbLines"), "?");
    ASSERT_TRUE(Action(w, "fmPrint")->isEnabled());
    dialogs.ExpectPrint("");
    Action(w, "fmPrint")->trigger();
    dialogs.Verify();
    std::vector<int> expected;
    for (int i = 1; i <= c.rows; ++i) expected.push_back(i);
    // Only this case's rows may appear, so each print must replace the PDF's contents.
    EXPECT_EQ(PrintedRows(pdf), expected);
  }
  RunResult text = vesper::test::Run({"/usr/bin/pdftotext", "-layout", pdf, "-"});
  // These strings cover the report's column headings, its page and time footers, the last line's
  // text and the file name.
  for (const char* expected : {"FileName", "Line Num.", "Text", "Page #", "Printed at", "line 150", "long.txt"})
    EXPECT_NE(text.out.find(expected), std::string::npos) << expected;

  Action(w, "omhex")->trigger();  // hex lines print as shown
  dialogs.ExpectPrint("");
  Action(w, "fmPrint")->trigger();
  text = vesper::test::Run({"/usr/bin/pdftotext", "-layout", pdf, "-"});
  EXPECT_NE(text.out.find("6C 69 6E 65 20 31 0A 6C"), std::string::npos) << text.out.substr(0, 2000);
  bool previewed = false;
  // Print preview opens as a modal window, and this handler closes it with OK.
  dialogs.ExpectModal([&](QWidget&) {
    previewed = true;
    return mrOk;
  });
  Action(w, "fmPpv")->trigger();
  dialogs.Verify();
  EXPECT_TRUE(previewed);
}

TEST_F(ViewFormTest, AboutAndHelp) {
  TViewForm w;
  w.SetModulePath("/opt/vesper/vesfview.vwz");
  w.SetHelpFile(File("vesfview.html", "<html></html>"));
  TScriptedDialogs dialogs;
  dialogs.ExpectModal([](QWidget&) { return mrOk; }).Text("About FileView");
  Action(w, "omAbout")->trigger();
  dialogs.Verify();
  std::string opened;
  THelpViewer previous = SetHelpViewer([&](const std::string& url) {
    opened = url;
    return true;
  });
  Action(w, "hmTopics")->trigger();
  SetHelpViewer(previous);
  EXPECT_NE(opened.find("vesfview.html"), std::string::npos) << opened;
}

}  // namespace
}  // namespace vesper::fileview::test
