/*
 * Drives a whole TEditForm through its actions, its scripted dialogs and real files in the
 * fixture's temp folder. Covers command state, saving with the encoding and line ends kept, forms
 * edited as text, the questions asked on closing, find and replace across pages, options, status
 * panels, mail, drops, run strings, recent files and printing. TScriptedDialogs holds the answers
 * that the form's dialogs get, in the order the code asks them. A test that leaves an expected
 * dialog unanswered or asks an unexpected one shows up in Verify.
 */
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QMenu>
#include <QMimeData>
#include <QToolBar>
#include <QUrl>

#include <sys/stat.h>

#include <algorithm>

#include "NotePadTestSupport.h"
#include "tests/support/Drops.h"
#include "platform/Files.h"
#include "platform/filer/FormConverter.h"
#include "ui/ActionIcons.h"
#include "ui/ScriptedDialogs.h"
#include "wizards/notepad/core/NoteDocument.h"

namespace vesper::notepad::test {
namespace {

// The temp folder dir_, File and the other helpers come from NotePadTest.
class EditFormTest : public NotePadTest {};

// The two forms differ only in their Caption, so replacing One with Two turns kForm into kFormTwo.
const char* const kForm = "object Form1: TForm1\r\n  Caption = 'One'\r\nend\r\n";
const char* const kFormTwo = "object Form1: TForm1\r\n  Caption = 'Two'\r\nend\r\n";

TEST_F(EditFormTest, StartsWithoutPagesAndTheirCommandsDisabled) {
  TEditForm w;
  EXPECT_EQ(w.windowTitle().toStdString(), "Notepad");
  EXPECT_EQ(w.PageCount(), 0);
  EXPECT_EQ(w.Editor(), nullptr);
  // With no page, every command that needs an editor starts disabled.
  for (const char* name : {"fmSave", "fmSaveAs", "InsertFile1", "fmPrint", "fmPpv", "fmSend", "smFind", "smReplace",
                           "smFindNext", "smGoto", "emUndo", "emRedo", "emCut", "emCopy", "emPaste", "emSellAll"})
    EXPECT_FALSE(Action(w, name)->isEnabled()) << name;
  for (const char* name : {"fmNew", "fmOpen", "fmExit"}) EXPECT_TRUE(Action(w, name)->isEnabled()) << name;
  // These checked states match the settings defaults: FindAt, ToolBar and StatBar true, and
  // TabType Real.
  for (const char* name : {"omFindAt", "omTb", "omSb", "omRule", "RealTabs1"})
    EXPECT_TRUE(Action(w, name)->isChecked()) << name;
  for (const char* name : {"CreateBackupFile1", "AutoIndentation1", "omTrim", "omHints", "WordWrap1"})
    EXPECT_FALSE(Action(w, name)->isChecked()) << name;
  EXPECT_EQ(Action(w, "fmSaveAs")->text().toStdString(), "Save &as...");
  EXPECT_EQ(Action(w, "fmExit")->shortcut(), QKeySequence("Alt+F4"));
  EXPECT_EQ(Action(w, "smFindNext")->shortcut(), QKeySequence("F3"));
  EXPECT_EQ(Action(w, "emPaste")->toolTip().toStdString(), "Paste FROM clipbaord");
  EXPECT_EQ(w.findChild<QToolBar*>("Tb")->height(), 28);
  // Tool buttons show their own commands, not the style's unrelated pictures.
  auto image = [](const QIcon& icon) { return icon.pixmap(16, 16).toImage(); };
  // QIcon has no equality by content, so each icon is compared as a 16 by 16 image.
  const std::pair<const char*, TActionIcon> icons[] = {{"emCut", TActionIcon::Cut},   {"emCopy", TActionIcon::Copy},
                                                       {"emPaste", TActionIcon::Paste}, {"smFind", TActionIcon::Find},
                                                       {"fmPrint", TActionIcon::Print}, {"hmTopics", TActionIcon::Help}};
  for (auto [name, icon] : icons) EXPECT_EQ(image(Action(w, name)->icon()), image(ActionIcon(icon))) << name;
  auto* reopen = w.findChild<QMenu*>("MruMenu");
  ASSERT_TRUE(reopen);
  EXPECT_EQ(reopen->title().toStdString(), "&Reopen");
}

// Unchanged text goes back byte for byte; edited text keeps the file's
// encoding and line ends.
TEST_F(EditFormTest, SavesKeepBytesEncodingAndLineEnds) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string typed;  // UTF-8
    std::string saved;
    const char* status;
  } cases[] = {
      {"crlf.pas", "unit a;\r\nend.\r\n", "x", "xunit a;\r\nend.\r\n", "Windows-1252, CR LF"},
      {"lf.txt", "one\ntwo", "x", "xone\ntwo", "Windows-1252, LF"},
      {"utf8.txt", "caf\xC3\xA9\n", "\xC3\xBC", "\xC3\xBC" "caf\xC3\xA9\n", "UTF-8, LF"},
      {"cp1252.txt", "caf\xE9\r\n", "\xE2\x82\xAC", "\x80" "caf\xE9\r\n", "Windows-1252, CR LF"},
  };
  // One window is used for all cases, so the pages add up to four.
  TEditForm w;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = File(c.name, c.bytes);
    w.OpenFile(path);
    EXPECT_EQ(w.windowTitle().toStdString(), "Text Edit - " + path);
    EXPECT_EQ(w.PanelText("sbText"), c.status);
    // A save with no edit must give the file back byte for byte.
    EXPECT_TRUE(w.Save());
    EXPECT_EQ(ReadFile(path), c.bytes);
    TypeAt(*w.Editor(), 1, 1, c.typed);
    EXPECT_EQ(w.PanelText("sbStatus"), "Modified");
    EXPECT_TRUE(w.Save());
    // The typed character is stored in the file's own encoding, and the original line ends stay.
    EXPECT_EQ(ReadFile(path), c.saved);
    EXPECT_EQ(w.PanelText("sbStatus"), "");
  }
  EXPECT_EQ(w.PageCount(), 4);
  // lf.txt was the second case opened, so its page is index 1.
  w.OpenFile(dir_ + "/lf.txt");  // already open: its page is shown
  EXPECT_EQ(w.PageCount(), 4);
  EXPECT_EQ(w.ActivePage(), 1);
}

TEST_F(EditFormTest, NewPageSavedAsAFile) {
  TEditForm w;
  Action(w, "fmNew")->trigger();
  EXPECT_EQ(w.windowTitle().toStdString(), "Text Edit - UNTITLED");
  EXPECT_EQ(w.SheetCaption(0), "Untitled");
  EXPECT_EQ(w.focusWidget(), w.Editor());  // keys go to the new page
  TypeAt(*w.Editor(), 1, 1, "hello\n");
  TScriptedDialogs dialogs;
  const std::string path = dir_ + "/hello.txt";
  // Saving an untitled page goes to Save As, with a caption that names the page.
  dialogs.ExpectSave(path).Caption("Save Untitled As");
  Action(w, "fmSave")->trigger();
  dialogs.Verify();
  EXPECT_EQ(ReadFile(path), "hello\n");
  EXPECT_EQ(w.windowTitle().toStdString(), "Text Edit - " + path);
  EXPECT_EQ(w.SheetCaption(0), "hello");
  EXPECT_FALSE(w.Editor()->Modified());
}

// Decided by content: a binary form (with or without the resource header)
// is edited as text and saved back in its form; a form stored as text stays
// text.
TEST_F(EditFormTest, FormsEditedAsTextAndSavedInTheirForm) {
  // One file each of a binary form without header, a resource form and a text form. Their
  // extensions play no part in how they are treated.
  const std::string bin = File("Unit1.dfm", ObjectTextToBinary(kForm));
  const std::string res = File("Unit2.frm", ObjectTextToResource(kForm));
  const std::string txt = File("Unit3.DFM", kForm);
  TEditForm w;
  for (const std::string& f : {bin, res, txt}) w.OpenFile(f);
  ASSERT_EQ(w.PageCount(), 3);
  EXPECT_TRUE(w.DocumentAt(0).IsForm());
  EXPECT_TRUE(w.DocumentAt(1).IsForm());
  EXPECT_FALSE(w.DocumentAt(2).IsForm());
  EXPECT_NE(w.DocumentAt(0).EditPath(), w.DocumentAt(1).EditPath());
  EXPECT_TRUE(FileExists(w.DocumentAt(0).EditPath()));  // opening the second kept the first's
  w.SetActivePage(0);
  EXPECT_EQ(w.windowTitle().toStdString(), "Form View - " + bin);
  EXPECT_EQ(w.SheetCaption(0), "Unit1");
  EXPECT_EQ(w.PanelText("sbText"), "Binary form");
  EXPECT_EQ(w.Editor()->LineText(2), "  Caption = 'One'");
  for (int i = 0; i < 3; ++i) {
    w.SetActivePage(i);
    // Each page holds one "One", so a global replace counts 1.
    EXPECT_EQ(w.Editor()->Replace("One", "Two", soGlobal), 1);
    EXPECT_TRUE(w.Save());
  }
  // The binary form is still binary after the save, not rewritten as text.
  EXPECT_EQ(ReadFile(bin).substr(0, 4), "TPF0");
  EXPECT_EQ(FormFileToText(ReadFile(bin)), kFormTwo);
  // The resource form keeps its leading 0xFF byte, so it stays in resource form.
  EXPECT_EQ(ReadFile(res).substr(0, 1), "\xFF");
  EXPECT_EQ(ObjectResourceToText(ReadFile(res)), kFormTwo);
  EXPECT_EQ(ReadFile(txt), kFormTwo);

  TScriptedDialogs dialogs;
  w.SetActivePage(0);
  // Save As is refused for a form and returns false.
  dialogs.ExpectMessage(mrOk).Text("Save as inappropriate for a Delphi Form").Type(mtError).Buttons(mbOK);
  EXPECT_FALSE(w.SaveAs());
  // Text that does not convert: an error, the form as it was, the page still modified.
  const std::string saved = ReadFile(bin);
  // A word in front of "object" stops the text from converting.
  TypeAt(*w.Editor(), 1, 1, "garbage ");
  dialogs.ExpectMessage(mrOk).Type(mtError);
  EXPECT_FALSE(w.Save());
  dialogs.Verify();
  EXPECT_EQ(ReadFile(bin), saved);
  EXPECT_TRUE(w.Editor()->Modified());
  const std::string temp = w.DocumentAt(0).EditPath();
  // Answering No closes the page unsaved, and its form's temp file goes with it.
  dialogs.ExpectMessage(mrNo).Text("File has changed, do you wish to save?");
  EXPECT_TRUE(w.ClosePage());
  EXPECT_FALSE(FileExists(temp));
  // A damaged form adds no page.
  const std::string damaged = File("bad.dfm", ObjectTextToBinary(kForm).substr(0, 10));
  EXPECT_ANY_THROW(w.OpenFile(damaged));
  // Two pages are left after page 0 of the three was closed, and the failed open added none.
  EXPECT_EQ(w.PageCount(), 2);
}

TEST_F(EditFormTest, ClosePageAsksAndKeepsThePageOnCancelOrAFailedSave) {
  TEditForm w;
  TScriptedDialogs dialogs;
  // Creates a file, opens it and types into it, so the page is modified.
  auto modifiedPage = [&](const std::string& name) {
    const std::string path = File(name, "text\n");
    w.OpenFile(path);
    TypeAt(*w.Editor(), 1, 1, "new ");
    return path;
  };
  const std::string ask = "File has changed, do you wish to save?";
  w.OpenFile(File("clean.txt", "x"));
  EXPECT_TRUE(w.ClosePage());  // unmodified: no question
  EXPECT_EQ(w.PageCount(), 0);

  std::string path = modifiedPage("a.txt");
  // Cancel keeps the page; No then closes it without writing.
  dialogs.ExpectMessage(mrCancel).Text(ask).Type(mtInformation).Buttons(mbYesNoCancel);
  EXPECT_FALSE(w.ClosePage());
  EXPECT_EQ(w.PageCount(), 1);
  dialogs.ExpectMessage(mrNo).Text(ask);
  EXPECT_TRUE(w.ClosePage());
  EXPECT_EQ(ReadFile(path), "text\n");

  path = modifiedPage("b.txt");
  // Yes saves the typed text and then closes the page.
  dialogs.ExpectMessage(mrYes).Text(ask);
  EXPECT_TRUE(w.ClosePage());
  EXPECT_EQ(ReadFile(path), "new text\n");

  // A new page whose Save As is cancelled: abandon or keep.
  Action(w, "fmNew")->trigger();
  TypeAt(*w.Editor(), 1, 1, "draft");
  dialogs.ExpectMessage(mrYes).Text(ask);
  // A nullopt cancels the save dialog, which leads to the abandon question. No keeps the page, and
  // Yes drops it.
  dialogs.ExpectSave(std::nullopt);
  dialogs.ExpectMessage(mrNo).Text("Abondon changes ?");
  EXPECT_FALSE(w.ClosePage());
  EXPECT_EQ(w.PageCount(), 1);
  dialogs.ExpectMessage(mrYes).Text(ask);
  dialogs.ExpectSave(std::nullopt);
  dialogs.ExpectMessage(mrYes).Text("Abondon changes ?");
  EXPECT_TRUE(w.ClosePage());
  EXPECT_EQ(w.PageCount(), 0);

  // A save that fails (the folder is gone) keeps the page on Cancel.
  const std::string gone = MakeTempSubdir("gone");
  WriteFile(gone + "/c.txt", "c\n");
  w.OpenFile(gone + "/c.txt");
  TypeAt(*w.Editor(), 1, 1, "x");
  // Once the folder is gone, the save sees the file as changed on disk. The write then fails, and
  // Cancel on the abandon question keeps the page.
  ASSERT_TRUE(DeleteFile(gone + "/c.txt") && RemoveDir(gone));
  dialogs.ExpectMessage(mrYes).Text(ask);
  dialogs.ExpectMessage(mrYes).Text(gone + "/c.txt has changed on disk since it was read. Overwrite it?");
  dialogs.ExpectMessage(mrOk).Type(mtError);  // the write error
  dialogs.ExpectMessage(mrCancel).Text("Abondon changes ?");
  EXPECT_FALSE(w.ClosePage());
  dialogs.Verify();
  EXPECT_EQ(w.PageCount(), 1);
  // The failed save leaves the page marked modified, so its text is not lost.
  EXPECT_TRUE(w.Editor()->Modified());
}

TEST_F(EditFormTest, ClosingTheWindowAsksForEveryModifiedPageAndCancelStopsIt) {
  const std::string a = File("a.txt", "a\n"), b = File("b.txt", "b\n"), c = File("c.txt", "c\n");
  TEditForm w;
  w.show();
  for (const std::string& f : {a, b, c}) w.OpenFile(f);
  w.SetActivePage(0);
  TypeAt(*w.Editor(), 1, 1, "x");
  w.SetActivePage(2);
  TypeAt(*w.Editor(), 1, 1, "x");
  w.SetActivePage(1);
  TScriptedDialogs dialogs;
  // Pages a and c are modified while b is active, and c is asked about before a. Cancel on a stops
  // the whole close, even after c's No, so c stays.
  dialogs.ExpectMessage(mrNo).Text("c has changed, save ?");
  dialogs.ExpectMessage(mrCancel).Text("a has changed, save ?");
  EXPECT_FALSE(w.close());
  dialogs.Verify();
  EXPECT_TRUE(w.isVisible());
  ASSERT_EQ(w.PageCount(), 3);  // nothing was thrown away
  EXPECT_TRUE(w.EditorAt(2)->Modified());
  // In the second round, Yes writes c, No leaves a as it was, and every page is closed.
  dialogs.ExpectMessage(mrYes).Text("c has changed, save ?");
  dialogs.ExpectMessage(mrNo).Text("a has changed, save ?");
  EXPECT_TRUE(w.close());
  EXPECT_EQ(w.PageCount(), 0);
  EXPECT_EQ(ReadFile(c), "xc\n");
  EXPECT_EQ(ReadFile(a), "a\n");
}

TEST_F(EditFormTest, WarnsBeforeOverwritingAFileChangedOnDisk) {
  const std::string path = File("shared.txt", "mine\n");
  TEditForm w;
  w.OpenFile(path);
  TypeAt(*w.Editor(), 1, 1, "my ");
  // Another writer replaces the file after it was read.
  SaveFileAtomic(path, "theirs\n");
  TScriptedDialogs dialogs;
  const std::string warning = path + " has changed on disk since it was read. Overwrite it?";
  dialogs.ExpectMessage(mrNo).Text(warning).Type(mtWarning).Buttons(mbYesNo);
  // No leaves the other writer's text on disk, and Save returns false.
  EXPECT_FALSE(w.Save());
  EXPECT_EQ(ReadFile(path), "theirs\n");
  dialogs.ExpectMessage(mrYes).Text(warning);
  EXPECT_TRUE(w.Save());
  // Yes writes the editor's text over the other writer's.
  EXPECT_EQ(ReadFile(path), "my mine\n");
  // The form's own write counts as the new read, so no warning follows.
  EXPECT_TRUE(w.Save());  // no warning for its own save
}

TEST_F(EditFormTest, CharactersTheFileCannotHoldAskForUtf8) {
  const std::string path = File("latin.txt", "caf\xE9\n");
  TEditForm w;
  w.OpenFile(path);
  TypeAt(*w.Editor(), 1, 1, "\xD0\x96");  // Cyrillic Zhe: not in Windows-1252
  TScriptedDialogs dialogs;
  const std::string question = "latin.txt holds characters that Windows-1252 cannot store. Save it as UTF-8?";
  // Cancel aborts the save, leaving the single-byte file untouched.
  dialogs.ExpectMessage(mrCancel).Text(question).Buttons(mbYesNoCancel);
  EXPECT_FALSE(w.Save());
  EXPECT_EQ(ReadFile(path), "caf\xE9\n");
  dialogs.ExpectMessage(mrYes).Text(question);
  EXPECT_TRUE(w.Save());
  // Yes rewrites the whole file as UTF-8, the old accented letter included, with the LF line end
  // kept.
  EXPECT_EQ(ReadFile(path), "\xD0\x96" "caf\xC3\xA9\n");
  EXPECT_EQ(w.PanelText("sbText"), "UTF-8, LF");
}

TEST_F(EditFormTest, FindAndReplaceGoOnThroughThePages) {
  TEditForm w;
  w.OpenFile(File("p1.txt", "alpha needle\nbeta\n"));
  w.OpenFile(File("p2.txt", "gamma\nneedle delta needle\n"));
  w.SetActivePage(0);
  w.Editor()->SetCaret(1, 1);
  TScriptedDialogs dialogs;
  // Each Press gives a search text and flags. The dialog starts empty because nothing is selected.
  dialogs.ExpectFind({Press("needle", frDown | frFindNext)}).Caption("Find").Text("");
  Action(w, "smFind")->trigger();
  EXPECT_EQ(w.ActivePage(), 0);
  EXPECT_EQ(w.Editor()->SelectedText(), "needle");
  Action(w, "smFindNext")->trigger();
  EXPECT_EQ(w.ActivePage(), 1);
  EXPECT_EQ(w.Editor()->CaretLine(), 2);
  EXPECT_EQ(w.Editor()->CaretColumn(), 7);
  Action(w, "smFindNext")->trigger();
  // The second "needle" fills columns 14 to 19, so the caret is at 20.
  EXPECT_EQ(w.Editor()->CaretColumn(), 20);
  // After the last page there is no match left: a message, and the page stays.
  dialogs.ExpectMessage(mrOk).Text("Search string 'needle' not found").Type(mtInformation);
  Action(w, "smFindNext")->trigger();
  dialogs.Verify();
  EXPECT_EQ(w.ActivePage(), 1);
  // Backward (not "down") goes back to the pages before.
  dialogs.ExpectFind({Press("ALPHA", frFindNext)});
  w.Editor()->SetCaret(1, 1);
  Action(w, "smFind")->trigger();
  EXPECT_EQ(w.ActivePage(), 0);
  EXPECT_EQ(w.Editor()->SelectedText(), "alpha");
  // Match case and whole words.
  dialogs.ExpectFind({Press("needl", frDown | frFindNext | frWholeWord)});
  dialogs.ExpectMessage(mrOk).Text("Search string 'needl' not found");
  Action(w, "smFind")->trigger();

  // The replace dialog's find button finds without a message and hands its
  // text to the find dialog.
  w.Editor()->SetCaret(1, 1);
  // The replace dialog's find goes from page 0 on to "gamma" on page 1.
  dialogs.ExpectFind({Press("gamma", frDown | frFindNext)}).Caption("Replace");
  Action(w, "smReplace")->trigger();
  EXPECT_EQ(w.ActivePage(), 1);
  EXPECT_EQ(w.Editor()->SelectedText(), "gamma");
  // Find Next then searches for "gamma" again and finds no more.
  dialogs.ExpectMessage(mrOk).Text("Search string 'gamma' not found");
  Action(w, "smFindNext")->trigger();
  dialogs.Verify();

  // Replace once goes on to the next page; Replace All does its page.
  w.SetActivePage(0);
  w.Editor()->SetCaret(1, 1);
  // The first Replace changes page 0's only "needle". The second goes on to page 1's first one,
  // and Replace All does the rest of page 1.
  dialogs.ExpectFind({Press("needle", frDown | frReplace, "pin"), Press("needle", frDown | frReplace, "pin"),
                      Press("needle", frDown | frReplaceAll, "pin")});
  Action(w, "smReplace")->trigger();
  dialogs.Verify();
  EXPECT_EQ(w.EditorAt(0)->Utf8Text(), "alpha pin\nbeta\n");
  EXPECT_EQ(w.EditorAt(1)->Utf8Text(), "gamma\npin delta pin\n");
  EXPECT_EQ(w.ActivePage(), 1);
  // The dialog opens with the last search text, and nothing is left to replace.
  dialogs.ExpectFind({Press("needle", frDown | frReplaceAll, "x")}).Text("needle");
  dialogs.ExpectMessage(mrOk).Text("Search string 'needle' not found");
  Action(w, "smReplace")->trigger();
  dialogs.Verify();

  // "Find at Cursor": a selection on one line becomes the text; one over
  // two lines leaves the previous text.
  w.Editor()->SetSelection(2, 5, 2, 10);
  dialogs.ExpectFind({}).Text("delta");
  Action(w, "smFind")->trigger();
  w.Editor()->SetSelection(1, 1, 2, 3);
  // A selection over two lines leaves the previous text, "delta".
  dialogs.ExpectFind({}).Text("delta");
  Action(w, "smFind")->trigger();
}

TEST_F(EditFormTest, MarkersAndGoToLine) {
  TEditForm w;
  w.OpenFile(File("lines.txt", "1\n2\nthree\n4\n5"));
  TVesRulerTextFileEditor& e = *w.Editor();
  e.SetCaret(3, 2);
  // A second toggle clears the marker, and going to a cleared marker does not move the caret.
  Action(w, "ToggleMarker3")->trigger();
  EXPECT_TRUE(e.IsMarkerSet(3));
  Action(w, "ToggleMarker3")->trigger();
  EXPECT_FALSE(e.IsMarkerSet(3));
  e.SetCaret(1, 1);
  Action(w, "GotoMarker3")->trigger();
  EXPECT_EQ(e.CaretLine(), 1);
  e.SetCaret(3, 2);
  Action(w, "ToggleMarker3")->trigger();
  e.SetCaret(5, 1);
  // Going to the marker restores both the line and the column it was set at.
  Action(w, "GotoMarker3")->trigger();
  EXPECT_EQ(e.CaretLine(), 3);
  EXPECT_EQ(e.CaretColumn(), 2);

  TScriptedDialogs dialogs;
  // The file has no trailing newline, so it has five lines, and the prompt's range is 1 to 5.
  dialogs.ExpectInput("4").Caption("Go to Line Number").Text("Enter Line Number (1 to 5)");
  Action(w, "smGoto")->trigger();
  EXPECT_EQ(e.CaretLine(), 4);
  // Go to Line puts the caret at column 1.
  EXPECT_EQ(e.CaretColumn(), 1);
  dialogs.ExpectInput("9");
  Action(w, "smGoto")->trigger();
  EXPECT_EQ(e.CaretLine(), 4);
  dialogs.ExpectInput("four");
  dialogs.ExpectMessage(mrOk).Type(mtError);  // not a number
  Action(w, "smGoto")->trigger();
  dialogs.Verify();
  EXPECT_EQ(e.CaretLine(), 4);
}

TEST_F(EditFormTest, OptionsApplyToEveryEditorAndPersist) {
  const std::string path = File("opt.txt", "text\n");
  {
    TEditForm w;
    w.OpenFile(path);
    Action(w, "fmNew")->trigger();
    TScriptedDialogs dialogs;
    dialogs.ExpectInput("4").Caption("Tab Size").Text("Enter Tab Size");
    Action(w, "TabSize1")->trigger();
    dialogs.ExpectInput("60").Caption("Word Wrap Column").Text("Word Wrap at Column:");
    Action(w, "WrapAtColumn1")->trigger();
    QFont font("Monospace");
    font.setPointSize(15);
    dialogs.ExpectFont(font);
    Action(w, "Font1")->trigger();
    for (const char* name : {"AutoIndentation1", "CreateBackupFile1", "FixedTabs1", "omRule", "WordWrap1",
                             "WordStarCommands1", "omTrim"})
      Action(w, name)->trigger();
    dialogs.Verify();
    // A page made after the changes gets them too.
    Action(w, "fmNew")->trigger();  // a page made after the changes
    ASSERT_EQ(w.PageCount(), 3);
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      TVesRulerTextFileEditor& e = *w.EditorAt(i);
      EXPECT_EQ(e.TabSize(), 4);
      EXPECT_EQ(e.WrapColumn(), 60);
      EXPECT_EQ(e.font().pointSize(), 15);
      EXPECT_TRUE(e.AutoIndent());
      EXPECT_EQ(e.TabType(), TTabType::Fixed);
      EXPECT_FALSE(e.ShowRuler());
      EXPECT_TRUE(e.WordWrap());
      EXPECT_TRUE(e.TrimTrailing());
      EXPECT_TRUE(e.CreateBackup());
      // Every editor shares the form's controller, so the WordStar table is switched on once for
      // all of them.
      EXPECT_EQ(&e.Controller(), &w.Controller());
    }
    EXPECT_TRUE(w.Controller().Table("WordStar")->Active());
    // A tab size of 0 is rejected with an error, and the tab size stays 4.
    dialogs.ExpectInput("0").Caption("Tab Size");
    dialogs.ExpectMessage(mrOk).Type(mtError);
    Action(w, "TabSize1")->trigger();
    EXPECT_EQ(w.EditorAt(0)->TabSize(), 4);
    w.SetActivePage(0);
    TypeAt(*w.Editor(), 1, 1, "more ");
    EXPECT_TRUE(w.Save());
    // The backup holds the file as it was before this save.
    EXPECT_EQ(ReadFile(path + ".bak"), "text\n");
    EXPECT_TRUE(w.CloseAll());
  }
  TEditForm again;
  for (const char* name : {"AutoIndentation1", "CreateBackupFile1", "FixedTabs1", "WordWrap1", "omTrim"})
    EXPECT_TRUE(Action(again, name)->isChecked()) << name;
  Action(again, "fmNew")->trigger();
  // Tab size, wrap column and font come back for a new page.
  EXPECT_EQ(again.Editor()->TabSize(), 4);
  EXPECT_EQ(again.Editor()->WrapColumn(), 60);
  EXPECT_EQ(again.Editor()->font().pointSize(), 15);
}

TEST_F(EditFormTest, StatusTexts) {
  TEditForm w;
  w.show();
  w.OpenFile(File("st.txt", "ab\ncd\n"));
  // Without this, the top line would not be known yet.
  ProcessMessages();  // laid out: the first line is at the top
  EXPECT_EQ(w.PanelText("sbKey"), "Ins");
  w.Editor()->SetCaret(2, 2);
  EXPECT_EQ(w.PanelText("sbRowCol"), "2:2");
  // "ab\ncd\n" counts as three lines because the final newline starts an empty one; it is six
  // bytes.
  EXPECT_EQ(w.PanelText("sbLines"), "3");
  EXPECT_EQ(w.PanelText("sbTopLine"), "1");
  EXPECT_EQ(w.PanelText("sbBytes"), "6");
  EXPECT_EQ(w.PanelText("sbStatus"), "");
  TypeAt(*w.Editor(), 1, 1, "x");
  EXPECT_EQ(w.PanelText("sbStatus"), "Modified");
  // One typed character adds one byte.
  EXPECT_EQ(w.PanelText("sbBytes"), "7");
  w.Editor()->SetInsertMode(false);
  EXPECT_EQ(w.PanelText("sbKey"), "Ovr");
  Action(w, "fmNew")->trigger();
  // A new page shows its own insert mode, and its panels are empty.
  EXPECT_EQ(w.PanelText("sbKey"), "Ins");
  for (const char* name : {"sbRowCol", "sbLines", "sbTopLine", "sbBytes", "sbStatus"})
    EXPECT_EQ(w.PanelText(name), "") << name;
  // Find needs text, so it is off on the empty new page.
  EXPECT_FALSE(Action(w, "smFind")->isEnabled());  // an empty text
  w.SetActivePage(0);
  EXPECT_TRUE(Action(w, "smFind")->isEnabled());
}

// A large file still loading is saved or closed whole.
TEST_F(EditFormTest, LargeFileSavedOrClosedWhileLoading) {
  std::string raw;
  // About 2 MiB of numbered lines, so OpenFile returns while loading goes on.
  for (int n = 1; raw.size() < (size_t(2) << 20); ++n) raw += "line " + std::to_string(n) + "\n";
  const std::string path = File("large.txt", raw);
  TEditForm w;
  w.OpenFile(path);
  ASSERT_TRUE(w.Editor()->Loading());
  EXPECT_EQ(w.PanelText("sbStatus"), "Loading");
  TypeAt(*w.Editor(), 1, 1, "x");
  EXPECT_TRUE(w.Save());
  // The save covers the whole file, not just the part loaded so far.
  EXPECT_EQ(ReadFile(path), "x" + raw);
  EXPECT_EQ(w.PanelText("sbBytes"), std::to_string(raw.size() + 1));
  // The count is the number of newlines plus one, for the empty last line.
  EXPECT_EQ(w.PanelText("sbLines"), std::to_string(std::count(raw.begin(), raw.end(), '\n') + 1));

  w.OpenFile(File("other.txt", raw));
  ASSERT_TRUE(w.Editor()->Loading());
  // An unmodified page that is still loading closes without a question, and its file is left as it
  // was.
  EXPECT_TRUE(w.close());
  EXPECT_EQ(w.PageCount(), 0);
  EXPECT_EQ(ReadFile(dir_ + "/other.txt"), raw);
}

TEST_F(EditFormTest, InsertFileAtTheCaretLeavesTheClipboard) {
  // The clipboard is set beforehand to show that inserting a file does not go through it.
  QApplication::clipboard()->setText("keep");
  const std::string other = File("other.txt", "caf\xC3\xA9\r\n");
  TEditForm w;
  w.OpenFile(File("main.txt", "one\n"));
  w.Editor()->SetCaret(1, 1);
  TScriptedDialogs dialogs;
  dialogs.ExpectOpen({other});
  Action(w, "InsertFile1")->trigger();
  dialogs.Verify();
  // The inserted CR LF text goes in before "one", and its line end reads as a plain newline.
  EXPECT_EQ(w.Editor()->Utf8Text(), "caf\xC3\xA9\none\n");
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "keep");
}

TEST_F(EditFormTest, SendStartsTheMailProgramWithTheTextAsItsArgument) {
  const std::string bin = MakeTempSubdir("mailbin");
  const std::string args = dir_ + "/args";
  // A fake mail program that writes each of its arguments, ended by NUL, to args and exits with
  // MAIL_EXIT. Only its own folder is put on PATH.
  WriteFile(bin + "/xdg-email", "#!/bin/sh\nprintf '%s\\0' \"$@\" > '" + args + "'\nexit $MAIL_EXIT\n");
  chmod((bin + "/xdg-email").c_str(), 0755);
  const std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
  setenv("PATH", bin.c_str(), 1);
  setenv("MAIL_EXIT", "0", 1);
  TEditForm w;
  // The text holds shell characters, to show it is passed as one argument and not expanded.
  w.OpenFile(File("mail.txt", "hi; $(rm -rf x)\nthere"));
  // UpdateMenus looks the mail program up on PATH again.
  w.UpdateMenus();
  ASSERT_TRUE(Action(w, "fmSend")->isEnabled());
  auto waitFor = [](const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 5000) ProcessMessages();
  };
  Action(w, "fmSend")->trigger();
  // Waits up to five seconds for the arguments file, and for the MailProcess child to be gone.
  waitFor([&] { return FileExists(args) && !w.findChild<QObject*>("MailProcess"); });
  // The length is given because of the NULs inside. "--body", then the text with each line ended
  // by CR LF, the last one included, as a single argument: 32 bytes in all.
  EXPECT_EQ(ReadFile(args), std::string("--body\0hi; $(rm -rf x)\r\nthere\r\n\0", 32));
  TScriptedDialogs dialogs;
  // A nonzero exit shows "Error sending mail".
  setenv("MAIL_EXIT", "3", 1);
  dialogs.ExpectMessage(mrOk).Text("Error sending mail").Type(mtError);
  Action(w, "fmSend")->trigger();
  waitFor([&] { return dialogs.PendingCount() == 0; });
  dialogs.Verify();
  // dir_ has no mail program, so Send turns off.
  setenv("PATH", dir_.c_str(), 1);  // no mail program
  w.UpdateMenus();
  EXPECT_FALSE(Action(w, "fmSend")->isEnabled());
  setenv("PATH", oldPath.c_str(), 1);
}

TEST_F(EditFormTest, DroppedFilesAndRunStringsOpenPages) {
  const std::string a = File("a.txt", "a\n");
  const std::string form = File("form.bin", ObjectTextToBinary(kForm));
  TEditForm w;
  // The web URL is skipped; only the two local files open.
  DropUrls(w, {FileUrl(a), QUrl("https://example.com/x.txt"), FileUrl(form)});
  ASSERT_EQ(w.PageCount(), 2);
  EXPECT_TRUE(w.DocumentAt(1).IsForm());  // by its content
  EXPECT_EQ(w.Editor()->LineText(1), "object Form1: TForm1");

  TEditForm run;
  run.SetRunStrings({a, dir_ + "/missing.txt", form});
  // The run strings are opened later by the event loop, so ProcessMessages must run before
  // counting.
  run.PostRunStrings();
  ProcessMessages();
  EXPECT_EQ(run.PageCount(), 2);
  auto* reopen = run.findChild<QMenu*>("MruMenu");
  // The missing file opened nothing and adds no recent entry, so there are two.
  EXPECT_EQ(reopen->actions().size(), 2);
}

TEST_F(EditFormTest, RecentFilesReopen) {
  const std::string a = File("a.txt", "a\n"), b = File("b.txt", "b\n");
  {
    TEditForm w;
    w.OpenFile(a);
    w.OpenFile(b);
  }
  TEditForm w;
  auto* reopen = w.findChild<QMenu*>("MruMenu");
  ASSERT_EQ(reopen->actions().size(), 2);
  // b was opened last and comes first, so entry 1 is a.
  reopen->actions()[1]->trigger();
  EXPECT_EQ(w.windowTitle().toStdString(), "Text Edit - " + a);
}

TEST_F(EditFormTest, PrintsEveryLineToPdf) {
  const std::string pdf = dir_ + "/out.pdf";
  // Sends printing to out.pdf, which pdftotext reads back below.
  setenv("VESPER_PRINTER", ("pdf:" + pdf).c_str(), 1);
  TEditForm w;
  // Page setup needs no page.
  EXPECT_TRUE(Action(w, "fmPsd")->isEnabled());
  w.OpenFile(File("print.pas", "unit Printed;\n\tinterface\nend.\n"));
  ASSERT_TRUE(Action(w, "fmPrint")->isEnabled());
  TScriptedDialogs dialogs;
  dialogs.ExpectPrint("");
  Action(w, "fmPrint")->trigger();
  dialogs.Verify();
  // -layout keeps the header labels and the lines as text, so they can be searched for.
  RunResult text = vesper::test::Run({"/usr/bin/pdftotext", "-layout", pdf, "-"});
  ASSERT_EQ(text.exitCode, 0);
  for (std::string expected : {"FileName", "Line Num.", "Text", "Page #", "Printed at", "unit Printed;", "interface",
                               "end.", "print.pas"})
    EXPECT_NE(text.out.find(expected), std::string::npos) << expected << "\n" << text.out;
  bool previewed = false;
  // The preview is a modal window; the callback records that it was shown and closes it with mrOk.
  dialogs.ExpectModal([&](QWidget&) {
    previewed = true;
    return mrOk;
  });
  Action(w, "fmPpv")->trigger();
  dialogs.Verify();
  EXPECT_TRUE(previewed);
}

}  // namespace
}  // namespace vesper::notepad::test
