/*
 * Tests the helpers that vet a unit file before it is scanned. LooksLikeText judges the first 31
 * bytes. Control bytes other than tab, CR, LF and form feed mean binary, while DEL, bytes above
 * 127, a byte order mark and empty input pass. CheckTextFile turns a binary verdict into an
 * Exception with the file name and lets a missing file fail with EFOpenError. UnitFileName maps a
 * form file to the unit beside it.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/Exception.h"
#include "tests/support/TestSupport.h"
#include "wizards/funcproc/core/UnitFile.h"

namespace vesper::funcproc {
namespace {

TEST(UnitFileTest, OnlyControlBytesOtherThanBlanksMeanBinary) {
  struct Case {
    std::string head;
    bool text;
  } cases[] = {
      {"unit A;\r\n\tinterface\f\n", true},
      {"unit Caf\xc3\xa9;  { UTF-8 }", true},         // bytes above 127
      {"unit \xe9t\xe9;  { 1252 accents }", true},
      {"\xef\xbb\xbfunit A;", true},                   // byte order mark
      {"", true},
      {std::string("MZ\x90\0\x03", 5), false},
      {"unit A;\x1a", false},
      {"unit A;\x7f", true},
      {std::string(31, 'a') + '\x01', true},            // past the bytes looked at
      {std::string(30, 'a') + '\x01', false},
  };
  for (const Case& c : cases) EXPECT_EQ(LooksLikeText(c.head), c.text) << c.head;
}

TEST(UnitFileTest, CheckTextFileRaisesTheMessage) {
  std::string dir = test::MakeTempSubdir("unitfile");
  test::WriteFile(dir + "/bin.pas", std::string("\x7f" "ELF\x02\x01\x01\0", 8));
  test::WriteFile(dir + "/utf8.pas", "unit Gr\xc3\xbc\xc3\x9f" "e;\ninterface\nend.\n");
  EXPECT_NO_THROW(CheckTextFile(dir + "/utf8.pas"));
  try {
    CheckTextFile(dir + "/bin.pas");
    ADD_FAILURE() << "binary accepted";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "File : " + dir + "/bin.pas does not appear to be a text file");
  }
  EXPECT_THROW(CheckTextFile(dir + "/missing.pas"), EFOpenError);
}

// The unit beside a form file is matched ignoring case in both base name and extension. With no
// unit present, the base name gets ".pas" appended. A .pas name comes back unchanged.
TEST(UnitFileTest, FormFileStandsForTheUnitBesideIt) {
  std::string dir = test::MakeTempSubdir("formunit");
  test::WriteFile(dir + "/Main.DFM", "");
  test::WriteFile(dir + "/main.PAS", "unit main;\n");
  test::WriteFile(dir + "/Other.dfm", "");
  test::WriteFile(dir + "/Other.pas", "unit Other;\n");
  EXPECT_EQ(UnitFileName(dir + "/Main.DFM"), dir + "/main.PAS");
  EXPECT_EQ(UnitFileName(dir + "/Other.dfm"), dir + "/Other.pas");
  EXPECT_EQ(UnitFileName(dir + "/Lone.dfm"), dir + "/Lone.pas");  // none beside: the name as it would be
  EXPECT_EQ(UnitFileName(dir + "/Main.pas"), dir + "/Main.pas");
}

}  // namespace
}  // namespace vesper::funcproc
