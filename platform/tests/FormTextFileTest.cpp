/*
 * Checks TFormTextFile, which opens a binary form file as a text copy in a temporary file and
 * writes edited text back in the layout it read, either plain binary or with a resource header.
 * The fixture points TMPDIR at a folder of each test's own and puts the old value back afterwards,
 * so TempCount sees only that test's temporaries. The tests cover recognising binary forms by
 * content, round trips of edits with a .bak backup, keeping the read bytes when nothing changed,
 * refusing text that does not parse, and tying each temporary file's life to its form object.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Exception.h"
#include "platform/Files.h"
#include "platform/FormTextFile.h"
#include "platform/filer/Parser.h"
#include "tests/support/TestSupport.h"

using namespace vesper;
using vesper::test::MakeTempSubdir;
using vesper::test::ReadFile;
using vesper::test::WriteFile;

namespace {

// The text form used throughout; ObjectTextToBinary and ObjectTextToResource turn it into the two
// binary layouts.
const std::string kText = "object Form1: TForm1\r\n  Caption = 'One'\r\nend\r\n";

// Temporary files go to a folder of the test's own, so that leftovers show.
class FormTextFileTest : public ::testing::Test {
 protected:
  // Keeps the old TMPDIR for TearDown; an unset variable is kept as an empty string, and TearDown
  // then unsets it.
  void SetUp() override {
    const char* old = std::getenv("TMPDIR");
    oldTmp_ = old ? old : "";
    dir_ = MakeTempSubdir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A second folder, the test's name plus "_tmp", becomes TMPDIR, which the setenv below
    // overwrites.
    tmp_ = MakeTempSubdir(std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_tmp");
    setenv("TMPDIR", tmp_.c_str(), 1);
  }
  void TearDown() override {
    if (oldTmp_.empty()) unsetenv("TMPDIR");
    else setenv("TMPDIR", oldTmp_.c_str(), 1);
  }
  // Counts every entry in this test's temporary folder, hidden ones included.
  size_t TempCount() { return FindFiles(tmp_, "*", faHidden).size(); }

  std::string oldTmp_, dir_, tmp_;
};

}  // namespace

TEST_F(FormTextFileTest, WhatIsABinaryForm) {
  const std::string binary = ObjectTextToBinary(kText);
  struct Case {
    std::string data;
    bool form;
  } cases[] = {
      {binary, true},
      {ObjectTextToResource(kText), true},
      {kText, false},                                   // a form stored as text
      {"\xFF\xFEo\0b\0", false},                        // UTF-16 text starts with 0xFF too
      {std::string("\xFF\x0A\x00X\x00\x30\x10\x04\x00\x00\x00text", 15), false},  // another resource
      {"", false},
      {"TPF", false},
  };
  // Recognition goes by content alone: text, UTF-16 text, another resource, the empty string and
  // the short "TPF" are all rejected.
  for (const Case& c : cases) EXPECT_EQ(TFormTextFile::IsBinaryForm(c.data), c.form) << c.data;
  WriteFile(dir_ + "/Unit1.txt", binary);  // the name says nothing
  EXPECT_TRUE(TFormTextFile::IsBinaryFormFile(dir_ + "/Unit1.txt"));
  WriteFile(dir_ + "/Unit1.DFM", kText);
  EXPECT_FALSE(TFormTextFile::IsBinaryFormFile(dir_ + "/Unit1.DFM"));
}

// Edited as text and written back in the form it was read in, for both
// binary forms; the converter reads the result back.
TEST_F(FormTextFileTest, EditedTextGoesBackInTheFormRead) {
  // Once for each binary layout, each with its own file.
  for (bool header : {false, true}) {
    SCOPED_TRACE(header ? "resource header" : "plain binary");
    const std::string path = dir_ + (header ? "/res.dfm" : "/bin.dfm");
    WriteFile(path, header ? ObjectTextToResource(kText) : ObjectTextToBinary(kText));
    TFormTextFile form;
    form.Open(path);
    EXPECT_EQ(form.Kind(), header ? TFormFileKind::fkResource : TFormFileKind::fkBinary);
    EXPECT_EQ(ReadFile(form.TempFile()), kText);
    EXPECT_EQ(ExtractFileName(form.TempFile()).substr(0, 2), "ST");
    WriteFile(form.TempFile(), "object Form1: TForm1\r\n  Caption = 'Two'\r\nend\r\n");
    // With true, the previous bytes are expected in path + ".bak".
    form.SaveBack(true);
    const std::string saved = ReadFile(path);
    EXPECT_EQ(FormFileToText(saved), "object Form1: TForm1\r\n  Caption = 'Two'\r\nend\r\n");
    EXPECT_EQ(TFormTextFile::IsBinaryForm(saved), true);
    // Only the resource layout starts with 0xFF, so the first byte shows which layout was written
    // back.
    EXPECT_EQ(saved.substr(0, 1) == "\xFF", header);
    EXPECT_EQ(FormFileToText(ReadFile(path + ".bak")), kText);
  }
}

TEST_F(FormTextFileTest, UnchangedTextWritesTheBytesRead) {
  // Bytes after the form would not come through a conversion, so finding them after the save shows
  // that the read bytes were written unchanged.
  const std::string bytes = ObjectTextToBinary(kText) + "trailing bytes";
  WriteFile(dir_ + "/f.dfm", bytes);
  TFormTextFile form;
  form.Open(dir_ + "/f.dfm");
  form.SaveBack(false);
  EXPECT_EQ(ReadFile(dir_ + "/f.dfm"), bytes);
  // The form's own save does not count as a change. An atomic save of the same bytes then replaces
  // the file, and that does count.
  EXPECT_FALSE(form.ChangedOnDisk());
  SaveFileAtomic(dir_ + "/f.dfm", bytes);
  EXPECT_TRUE(form.ChangedOnDisk());
}

TEST_F(FormTextFileTest, TextThatDoesNotConvertLeavesTheForm) {
  const std::string bytes = ObjectTextToBinary(kText);
  WriteFile(dir_ + "/f.dfm", bytes);
  TFormTextFile form;
  form.Open(dir_ + "/f.dfm");
  // The Caption has no value, so this text does not parse.
  WriteFile(form.TempFile(), "object Form1: TForm1\r\n  Caption = \r\n");
  // The parser error comes before anything is written: the form keeps its bytes and no backup
  // appears.
  EXPECT_THROW(form.SaveBack(true), EParserError);
  EXPECT_EQ(ReadFile(dir_ + "/f.dfm"), bytes);
  EXPECT_FALSE(FileExists(dir_ + "/f.dfm.bak"));
}

// One temporary file per form, removed with it; nothing is left when a form
// does not convert.
TEST_F(FormTextFileTest, TemporaryFilesBelongToTheirForm) {
  WriteFile(dir_ + "/a.dfm", ObjectTextToBinary(kText));
  WriteFile(dir_ + "/b.dfm", ObjectTextToResource(kText));
  // A binary form cut to its first 12 bytes, which fails with EReadError when opened.
  WriteFile(dir_ + "/damaged.dfm", ObjectTextToBinary(kText).substr(0, 12));
  {
    TFormTextFile a, b;
    a.Open(dir_ + "/a.dfm");
    b.Open(dir_ + "/b.dfm");
    EXPECT_NE(a.TempFile(), b.TempFile());
    EXPECT_TRUE(FileExists(a.TempFile()));
    EXPECT_EQ(a.FormPath(), dir_ + "/a.dfm");
    EXPECT_EQ(TempCount(), 2u);
    TFormTextFile bad;
    // Neither failure opens bad or leaves a temporary file behind.
    EXPECT_THROW(bad.Open(dir_ + "/damaged.dfm"), EReadError);
    EXPECT_THROW(bad.Open(dir_ + "/missing.dfm"), EFOpenError);
    EXPECT_FALSE(bad.IsOpen());
    EXPECT_EQ(TempCount(), 2u);
    // Closing removes a's temporary at once; b's goes when b is destroyed at the end of the block.
    a.Close();
    EXPECT_FALSE(a.IsOpen());
    EXPECT_EQ(TempCount(), 1u);
  }
  EXPECT_EQ(TempCount(), 0u);
}
