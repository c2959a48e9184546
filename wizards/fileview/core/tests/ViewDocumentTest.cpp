/*
 * Unit tests for the document behind one page and for the stored viewer options, using real files
 * under a temporary folder and real registry values.
 */
#include <gtest/gtest.h>

#include "platform/Files.h"
#include "platform/Registry.h"
#include "platform/filer/FormConverter.h"
#include "tests/support/TestSupport.h"
#include "wizards/fileview/core/FileViewSettings.h"
#include "wizards/fileview/core/ViewDocument.h"

namespace vesper::fileview {
namespace {

using test::MakeTempSubdir;
using test::ReadFile;
using test::WriteFile;

const std::string kForm = "object Form1: TForm1\r\n  Left = 1\r\nend\r\n";

// What is a form is decided by content: a folder named ".DFM" or a form
// stored as text does not make one, and each form page has its own text file.
TEST(ViewDocument, FormsByContentEachWithItsOwnTextFile) {
  // The folder's name ends in .DFM, so a check by name would take the text form inside it for a
  // binary one.
  const std::string dir = MakeTempSubdir("viewdoc.DFM");
  const std::string text = dir + "/Unit1.DFM";
  WriteFile(text, kForm);
  TViewDocument plain;
  plain.Open(text);
  EXPECT_FALSE(plain.IsForm());
  EXPECT_EQ(plain.ViewPath(), text);
  EXPECT_EQ(plain.Caption(), "File View - " + text);
  EXPECT_EQ(plain.SheetCaption(), "Unit1");

  const std::string bin = dir + "/form.bin";
  const std::string res = dir + "/form2.res";
  // The same form is stored in two binary encodings, one plain and one as a resource, and neither
  // name marks it as a form.
  WriteFile(bin, ObjectTextToBinary(kForm));
  WriteFile(res, ObjectTextToResource(kForm));
  std::string firstTemp;
  {
    TViewDocument first, second;
    first.Open(bin);
    second.Open(res);
    ASSERT_TRUE(first.IsForm() && second.IsForm());
    EXPECT_EQ(first.Caption(), "Form View - " + bin);
    EXPECT_EQ(first.SheetCaption(), "form");
    firstTemp = first.ViewPath();
    EXPECT_NE(firstTemp, second.ViewPath());
    EXPECT_EQ(ReadFile(firstTemp), kForm);  // opening the second kept the first's
    EXPECT_EQ(ReadFile(second.ViewPath()), kForm);
    // The "ST" passed to the converter shows up at the front of the temporary file's name.
    EXPECT_EQ(ExtractFileName(firstTemp).substr(0, 2), "ST");
  }
  EXPECT_FALSE(FileExists(firstTemp));  // gone with its page

  // This content fails to convert, and damaged first holds a plain file so that an unchanged Path
  // can be seen.
  WriteFile(bin, "TPF0\x05garbage");
  TViewDocument damaged;
  damaged.Open(text);
  EXPECT_ANY_THROW(damaged.Open(bin));
  EXPECT_EQ(damaged.Path(), text);  // unchanged by the failure
}

TEST(FileViewSettings, DefaultsRoundTripAndRanges) {
  // The section is removed first so that Read finds nothing stored and every field takes its
  // default.
  TRegistry().DeleteKey("\\Software\\Vesper\\FileView");
  TFileViewSettings s;
  s.Read();
  EXPECT_TRUE(s.Ruler && s.ToolBar && s.StatBar);
  EXPECT_EQ(s.TabWidth, 2);
  EXPECT_EQ(s.LoadFilter, kDefaultLoadFilter);
  s.Ruler = false;
  s.TabWidth = 5;
  s.LoadFilter = "All|*.*";
  s.Write();
  TFileViewSettings back;
  back.Read();
  EXPECT_FALSE(back.Ruler);
  EXPECT_EQ(back.TabWidth, 5);
  EXPECT_EQ(back.LoadFilter, "All|*.*");
  TRegIniFile ini("Software\\Vesper");
  // Writing values behind the struct's back checks Read's repairs: -7 is clamped to 1 and an empty
  // filter falls back to the default.
  ini.WriteInteger("FileView", "TabWidth", -7);
  ini.WriteString("FileView", "LoadFilter", "");
  back.Read();
  EXPECT_EQ(back.TabWidth, 1);
  EXPECT_EQ(back.LoadFilter, kDefaultLoadFilter);
}

}  // namespace
}  // namespace vesper::fileview
