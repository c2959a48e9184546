/*
 * Runs the dfm command's to-binary and to-text conversions through the built binary and compares
 * the results with ObjectTextToResource and ObjectTextToBinary applied to the same form text. It
 * also checks line ends on standard output against those in a file, reading from standard input,
 * and the exit codes and messages for bad input or bad options.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/filer/FormConverter.h"
#include "tests/support/TestSupport.h"

using namespace vesper;
using namespace vesper::test;

namespace {

// kText is the expected canonical text, with CR LF line ends. The input written to a.txt differs
// from it (a concatenated 'Hel' + 'lo' and a one-line collection), so the round trip also checks
// normalisation.
const char kText[] = "object Form1: TForm1\r\n  Caption = 'Hello'\r\n  Items = <\r\n    item\r\n      X = 1\r\n    end>\r\nend\r\n";

}  // namespace

TEST(DfmCommand, ConvertsBothWays) {
  std::string dir = MakeTempSubdir("dfm");
  WriteFile(dir + "/a.txt", "object Form1: TForm1\n  Caption = 'Hel' + 'lo'\n  Items = <item X = 1 end>\nend\n");
  // With --resource-header the output must equal ObjectTextToResource(kText). Without it, as
  // checked further down, it equals ObjectTextToBinary(kText).
  RunResult r = vesper::test::Run({BinPath("vesper"), "dfm", "to-binary", dir + "/a.txt", dir + "/a.dfm", "--resource-header"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::string dfm = ReadFile(dir + "/a.dfm");
  EXPECT_EQ(dfm, ObjectTextToResource(kText));

  // Standard output has LF line ends; a file keeps CR LF.
  r = vesper::test::Run({BinPath("vesper"), "dfm", "to-text", dir + "/a.dfm"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::string lf = kText;
  // Removing every CR from kText gives the LF-only text expected on standard output.
  std::erase(lf, '\r');
  EXPECT_EQ(r.out, lf);
  r = vesper::test::Run({BinPath("vesper"), "dfm", "to-text", dir + "/a.dfm", dir + "/a.txt"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(ReadFile(dir + "/a.txt"), kText);

  // Standard input, and the header dropped without the option.
  r = vesper::test::Run({BinPath("vesper"), "dfm", "to-binary", "-"}, dfm);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, ObjectTextToBinary(kText));
}

TEST(DfmCommand, ReportsErrors) {
  std::string dir = MakeTempSubdir("dfmbad");
  WriteFile(dir + "/bad.txt", "object Form1: TForm1\n  Caption = ,\nend\n");
  RunResult r = vesper::test::Run({BinPath("vesper"), "dfm", "to-binary", dir + "/bad.txt", dir + "/out.dfm"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("Invalid property value on line 2"), std::string::npos) << r.err;
  // A failed conversion must not leave an output file behind.
  EXPECT_FALSE(std::ifstream(dir + "/out.dfm").good());

  // Without a file argument the command still exits 2 on this input.
  r = vesper::test::Run({BinPath("vesper"), "dfm", "to-text"}, "TPF0\x06TForm1");
  EXPECT_EQ(r.exitCode, 2);
  // The explicit length 11 makes the std::string hold all 11 bytes, and the error must name offset
  // 11, the end of that input.
  r = vesper::test::Run({BinPath("vesper"), "dfm", "to-text", "-"}, std::string("TPF0\x06TForm1", 11));
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("at offset 11"), std::string::npos) << r.err;
  // to-text does not accept --resource-header, and an unknown direction such as "sideways" is also
  // rejected; both exit 2.
  r = vesper::test::Run({BinPath("vesper"), "dfm", "to-text", "-", "--resource-header"});
  EXPECT_EQ(r.exitCode, 2);
  r = vesper::test::Run({BinPath("vesper"), "dfm", "sideways", "-"});
  EXPECT_EQ(r.exitCode, 2);
}
