/*
 * Tests the grep command by running the built vesper binary as a child process and checking its
 * stdout, stderr and exit code. The tree test compares its hits with GNU grep run as grep -rnE
 * under the C locale, ignoring line order, and checks that runs with -j give byte-identical
 * output. The other tests pin down long lines printed whole under any line ending, exit codes and
 * messages, unreadable files, standard input, NUL bytes inside a line, and the JSON form.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace {

using vesper::test::BinPath;
namespace vt = vesper::test;
using vesper::test::WriteFile;

// Sorting makes the comparison independent of the order in which each tool walks the folders; only
// the set of lines has to match.
std::vector<std::string> SortedLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  std::sort(lines.begin(), lines.end());
  return lines;
}

TEST(GrepCommand, TreeSearchMatchesGnuGrep) {
  if (vt::Run({"/usr/bin/env", "grep", "--version"}).exitCode != 0) GTEST_SKIP() << "no GNU grep";
  std::string root = vesper::test::MakeTempSubdir("gtree");
  mkdir((root + "/src").c_str(), 0755);
  mkdir((root + "/src/deep").c_str(), 0755);
  WriteFile(root + "/a.pas", "procedure Foo;\nbegin\nend;\n");
  WriteFile(root + "/src/b.pas", "unit b;\nprocedure Bar(x: Integer);\nend;");
  WriteFile(root + "/src/deep/c.inc", "{ inline }\nfunction inline: Integer;\nprocedure_x\n");
  // A line of 3000 bytes checks that a match far into a long line is found and the line is printed
  // whole.
  WriteFile(root + "/src/deep/d.txt", std::string(3000, 'p') + " procedure\n");
  const char* patterns[] = {"procedure", "^end;", "\\<inline\\>", "[A-Za-z]+\\(", "(ab|cd)\\1|Bar", "x$"};
  for (const char* pattern : patterns) {
    auto ours = vt::Run({BinPath("vesper"), "grep", "-r", pattern, root});
    // LC_ALL=C keeps GNU grep byte-based like the tool's ASCII-only classes; -n prints line
    // numbers and -E selects egrep syntax.
    auto theirs = vt::Run({"/usr/bin/env", "LC_ALL=C", "grep", "-rnE", pattern, root});
    EXPECT_EQ(ours.exitCode, theirs.exitCode) << pattern;
    EXPECT_EQ(SortedLines(ours.out), SortedLines(theirs.out)) << pattern;
    // Workers change nothing, not even the order.
    for (std::vector<std::string> jobs : {std::vector<std::string>{"-j", "1"}, {"-j", "3"}, {"-j2"}}) {
      std::vector<std::string> command{BinPath("vesper"), "grep"};
      command.insert(command.end(), jobs.begin(), jobs.end());
      command.insert(command.end(), {"-r", pattern, root});
      auto parallel = vt::Run(command);
      EXPECT_EQ(parallel.out, ours.out) << pattern << " " << jobs.back();
      EXPECT_EQ(parallel.exitCode, ours.exitCode);
    }
  }
  // "0" and "257" are out of range, and "x" and "2x" are not whole numbers; each must give exit
  // status 2.
  for (const char* bad : {"0", "x", "2x", "257"})
    EXPECT_EQ(vt::Run({BinPath("vesper"), "grep", "-j", bad, "key", root}).exitCode, 2) << bad;
  EXPECT_EQ(vt::Run({BinPath("vesper"), "grep", "-j0", "key", root}).exitCode, 2);
  EXPECT_EQ(vt::Run({BinPath("vesper"), "grep", "-ix", "key", root}).exitCode, 2);  // no value to attach
}

TEST(GrepCommand, LongLinesArePrintedWhole) {
  std::string root = vesper::test::MakeTempSubdir("glong");
  const std::string longLine = std::string(2000, 'q') + " key";
  const std::pair<const char*, std::string> files[] = {
      {"lf.txt", "a\nb\n" + longLine + "\nc\n"},
      {"crlf.txt", "a\r\nb\r\n" + longLine + "\r\nc\r\n"},
      {"mixed.txt", "a\r\nb\n" + longLine + "\r\nc\n"},
  };
  for (auto& [name, data] : files) {
    WriteFile(root + "/" + name, data);
    auto r = vt::Run({BinPath("vesper"), "grep", "key", root + "/" + name});
    EXPECT_EQ(r.out, root + "/" + name + ":3:" + longLine + "\n") << name;
  }
}

TEST(GrepCommand, ExitCodesAndMessages) {
  std::string root = vesper::test::MakeTempSubdir("gexit");
  WriteFile(root + "/a.txt", "Hello\r\nworld\r\n");
  auto r = vt::Run({BinPath("vesper"), "grep", "-i", "HELLO", root + "/a.txt"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, root + "/a.txt:1:Hello\n");
  // With -i, HELLO matches "Hello", and the CR is not part of the printed line; the summary on
  // stderr counts the file's 2 lines.
  EXPECT_NE(r.err.find("Scanned 2 lines in "), std::string::npos);
  r = vt::Run({BinPath("vesper"), "grep", "HELLO", root + "/a.txt"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "");
  r = vt::Run({BinPath("vesper"), "grep", "a[b", root});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err, "vesper grep: Expression Error : Unbalanced [\n");
  r = vt::Run({BinPath("vesper"), "grep", "--binary", "orl", root});
  EXPECT_EQ(r.exitCode, 0);
  // Binary offsets count from 1: in "Hello\r\nworld" the 'o' of "orl" is byte 9 (H=1 … \r=6, \n=7,
  // w=8).
  EXPECT_EQ(r.out, root + "/a.txt:9\n");
  // A pattern with no path is a usage error.
  r = vt::Run({BinPath("vesper"), "grep", "x"});
  EXPECT_EQ(r.exitCode, 2);
}

TEST(GrepCommand, UnreadableFilesQuietStdinAndNul) {
  std::string root = vesper::test::MakeTempSubdir("gmore");
  // The length argument keeps the bytes after the embedded NUL, which a plain C-string constructor
  // would drop.
  const std::string nulLine("key\0after nul", 13);
  WriteFile(root + "/a.txt", "x\n" + nulLine + "\n");
  // A match in one file and a file that cannot be read: exit 2, the error
  // in the frame, the hit still printed.
  auto r = vt::Run({BinPath("vesper"), "grep", "--quiet", "key", root + "/a.txt", root + "/missing.txt"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, root + "/a.txt:2:" + nulLine + "\n");
  EXPECT_EQ(r.err, "vesper grep: " + root + "/missing.txt: Cannot open file " + root + "/missing.txt\n");

  // The last argument is fed to the child as standard input; the hit is shown under "(standard
  // input)" rather than the copy's path.
  r = vt::Run({BinPath("vesper"), "grep", "--quiet", "-i", "SECOND", "-"}, "first\nsecond line\n");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "(standard input):2:second line\n");
  EXPECT_EQ(r.err, "");
}

TEST(GrepCommand, Json) {
  std::string root = vesper::test::MakeTempSubdir("gjson");
  WriteFile(root + "/a.txt", "say \"hi\"\tnow\nno\n");
  auto r = vt::Run({BinPath("vesper"), "grep", "--quiet", "--json", "hi", root + "/a.txt"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "[\n{\"file\":\"" + root + "/a.txt\",\"line\":1,\"text\":\"say \\\"hi\\\"\\tnow\"}\n]\n");
  r = vt::Run({BinPath("vesper"), "grep", "--quiet", "--json", "--binary", "no", root + "/a.txt"});
  // "no" sits at offsets 10 and 14: the tab is byte 9, so n is 10; the newline is 13, so the
  // second line's n is 14.
  EXPECT_EQ(r.out, "[\n{\"file\":\"" + root + "/a.txt\",\"offset\":10},\n{\"file\":\"" + root +
                       "/a.txt\",\"offset\":14}\n]\n");
  r = vt::Run({BinPath("vesper"), "grep", "--quiet", "--json", "absent", root + "/a.txt"});
  EXPECT_EQ(r.exitCode, 1);
  // Even with no hits the output is a complete, empty JSON array.
  EXPECT_EQ(r.out, "[]\n");
}

}  // namespace
