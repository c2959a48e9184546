/*
 * Tests TNoteDocument against real files in a temp folder: the names and captions of new, text and
 * form documents, the way a failed open leaves the document, and a binary form's round trip
 * through its text file. Also checks the settings' defaults, a write and read round trip, and the
 * fallbacks for bad stored values. The form test uses a name without a form extension, to show
 * that detection goes by content.
 */
#include <gtest/gtest.h>

#include "platform/Files.h"
#include "platform/Registry.h"
#include "platform/TextFile.h"
#include "platform/filer/FormConverter.h"
#include "tests/support/TestSupport.h"
#include "wizards/notepad/core/NoteDocument.h"
#include "wizards/notepad/core/NotePadSettings.h"

namespace vesper::notepad {
namespace {

using test::MakeTempSubdir;
using test::ReadFile;
using test::WriteFile;

const std::string kForm = "object Form1: TForm1\r\n  Left = 1\r\nend\r\n";

TEST(NoteDocument, NewAndTextFiles) {
  TNoteDocument doc;
  EXPECT_TRUE(doc.IsUntitled());
  EXPECT_EQ(doc.Caption(), "Text Edit - UNTITLED");
  EXPECT_EQ(doc.SheetCaption(), "Untitled");
  std::string dir = MakeTempSubdir("notedoc");
  WriteFile(dir + "/Unit1.DFM", kForm);  // a form stored as text is a text file
  doc.Open(dir + "/Unit1.DFM");
  EXPECT_FALSE(doc.IsForm());
  EXPECT_FALSE(doc.IsUntitled());
  EXPECT_EQ(doc.EditPath(), dir + "/Unit1.DFM");
  EXPECT_EQ(doc.Caption(), "Text Edit - " + dir + "/Unit1.DFM");
  EXPECT_EQ(doc.SheetCaption(), "Unit1");
  WriteFile(dir + "/.profile", "x");
  doc.Open(dir + "/.profile");
  EXPECT_EQ(doc.SheetCaption(), ".profile");
  EXPECT_ANY_THROW(doc.Open(dir + "/missing.pas"));
  EXPECT_EQ(doc.Path(), dir + "/.profile");  // unchanged by the failure
  doc.SavedAs(dir + "/other.txt");
  EXPECT_EQ(doc.Path(), dir + "/other.txt");
}

TEST(NoteDocument, BinaryFormByContentThroughItsTextFile) {
  std::string dir = MakeTempSubdir("noteform");
  std::string path = dir + "/form.bin";  // no ".DFM" in the name
  // Writes the text form in its binary resource form, so Open has to convert it.
  WriteFile(path, ObjectTextToResource(kForm));
  TNoteDocument doc;
  doc.Open(path);
  ASSERT_TRUE(doc.IsForm());
  EXPECT_EQ(doc.Caption(), "Form View - " + path);
  EXPECT_EQ(doc.SheetCaption(), "form");
  const std::string temp = doc.EditPath();
  EXPECT_NE(temp, path);
  EXPECT_EQ(ReadFile(temp), kForm);
  TTextFile editorFile;  // what the editor of the page read: the text file
  editorFile.Load(temp);
  // Both the form and its text file are fresh, so nothing counts as changed yet.
  EXPECT_FALSE(doc.ChangedOnDisk(editorFile));
  WriteFile(temp, "object Form1: TForm1\r\n  Left = 2\r\nend\r\n");
  // Stands in for the editor's save: the text file changed, and Saved writes it back into the form
  // file at path.
  doc.Saved(false);
  EXPECT_EQ(ObjectResourceToText(ReadFile(path)), "object Form1: TForm1\r\n  Left = 2\r\nend\r\n");
  doc.SavedAs(dir + "/x.dfm");  // a form keeps its name
  EXPECT_EQ(doc.Path(), path);
  // The same bytes written again still count as a change, so the check does not compare contents.
  // The form file is checked here, not the editor's text file.
  SaveFileAtomic(path, ReadFile(path));
  EXPECT_TRUE(doc.ChangedOnDisk(editorFile));
  doc.New();
  EXPECT_FALSE(FileExists(temp));  // the text file goes with the form
}

TEST(NotePadSettings, DefaultsRoundTripAndRanges) {
  // The section is removed first, so Read sees only defaults.
  TRegistry().DeleteKey("\\Software\\Vesper\\NotePad");
  TNotePadSettings s;
  s.Read();
  EXPECT_FALSE(s.Trim || s.Hints || s.AutoIndent || s.Backup || s.Wrap);
  EXPECT_TRUE(s.FindAt && s.ToolBar && s.StatBar);
  EXPECT_EQ(s.TabType, TNoteTabKind::Real);
  EXPECT_EQ(s.TabWidth, 2);
  EXPECT_EQ(s.WrapCol, 80);
  EXPECT_EQ(s.LoadFilter, kDefaultLoadFilter);
  s.Backup = true;
  s.TabType = TNoteTabKind::Fixed;
  s.TabWidth = 4;
  s.WrapCol = 72;
  s.LoadFilter = "Text|*.txt";
  s.Write();
  TNotePadSettings back;
  back.Read();
  EXPECT_TRUE(back.Backup);
  EXPECT_EQ(back.TabType, TNoteTabKind::Fixed);
  EXPECT_EQ(back.TabWidth, 4);
  EXPECT_EQ(back.WrapCol, 72);
  EXPECT_EQ(back.LoadFilter, "Text|*.txt");
  TRegIniFile ini("Software\\Vesper");
  // Bad values are written directly, the way a hand edit would, to reach Read's fallbacks.
  ini.WriteString("NotePad", "TabType", "x");
  ini.WriteInteger("NotePad", "TabWidth", -5);
  ini.WriteInteger("NotePad", "WrapCol", 1 << 30);
  back.Read();
  EXPECT_EQ(back.TabType, TNoteTabKind::Smart);
  // -5 is clamped up to 1, and 1 << 30 is clamped down to the maximum.
  EXPECT_EQ(back.TabWidth, 1);
  EXPECT_EQ(back.WrapCol, kMaxWrapColumn);
}

}  // namespace
}  // namespace vesper::notepad
