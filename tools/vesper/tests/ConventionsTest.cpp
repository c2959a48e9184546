// What every command shares: help, usage errors, "--", the version.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

namespace vesper {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Vesper puts the built binary's path in front of args and runs it with input on standard input.
// The result carries the exit code and both output streams.
test::RunResult Vesper(std::vector<std::string> args, const std::string& input = "") {
  args.insert(args.begin(), test::BinPath("vesper"));
  return test::Run(args, input);
}

TEST(Conventions, BareProgramHelpAndVersion) {
  auto bare = Vesper({});
  EXPECT_EQ(bare.exitCode, 2);
  EXPECT_EQ(bare.out, "");
  EXPECT_THAT(bare.err, HasSubstr("Commands:\n"));
  EXPECT_THAT(bare.err, HasSubstr("  grep "));

  auto help = Vesper({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  // Help must match the bare program's standard error byte for byte: the same overview, sent to
  // the other stream and with exit 0 instead of 2.
  EXPECT_EQ(help.out, bare.err);

  auto version = Vesper({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_THAT(version.out, StartsWith("vesper 1."));

  auto unknown = Vesper({"frobnicate"});
  EXPECT_EQ(unknown.exitCode, 2);
  EXPECT_EQ(unknown.err, "vesper: unknown command 'frobnicate'\nsee 'vesper --help'\n");
}

TEST(Conventions, UsageErrorsAreOneLineAndAPointer) {
  // Every listed command must reject an unknown option in the same way: exit 2, the same two-line
  // message on standard error and nothing on standard output.
  const std::vector<std::string> commands = {"grep", "res", "rc", "deps", "procs", "dfm", "reg", "regsvr", "run", "wizards"};
  for (const std::string& c : commands) {
    auto r = Vesper({c, "--no-such-option"});
    EXPECT_EQ(r.exitCode, 2) << c;
    EXPECT_EQ(r.err, "vesper " + c + ": unknown option '--no-such-option'\nsee 'vesper " + c + " --help'\n") << c;
    EXPECT_EQ(r.out, "") << c;

    // The help request comes after a positional argument, so it must still be found wherever it
    // stands.
    auto h = Vesper({c, "x", "--help"});
    EXPECT_EQ(h.exitCode, 0) << c;
    EXPECT_THAT(h.out, StartsWith("Usage: vesper " + c)) << c;
  }
}

TEST(Conventions, DoubleDashEndsTheOptions) {
  std::string dir = test::MakeTempSubdir("dashes");
  test::WriteFile(dir + "/a.txt", "plain\nuse -h for help\n");
  // "-h" after "--" is the pattern, not a request for help.
  auto r = Vesper({"grep", "--quiet", "--", "-h", dir + "/a.txt"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, dir + "/a.txt:2:use -h for help\n");
  // "--help" after "--" is a file name to the procs command.
  r = Vesper({"procs", "--", "--help"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err, "vesper procs: --help: Cannot open file --help\n");
}

}  // namespace
}  // namespace vesper
