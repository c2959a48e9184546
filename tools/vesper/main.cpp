/*
 * Dispatches vesper's command line. It handles no arguments, --help/-h and --version at the top
 * level, then looks up the named command, drops the name and either prints that command's usage
 * for a help request or runs it. An exception escaping a command becomes a Fail result.
 */
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "tools/vesper/Command.h"

#ifndef VESPER_VERSION
#define VESPER_VERSION "unknown"
#endif

using namespace vesper::cli;

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    // No command: the overview on stderr, as a usage error.
    PrintOverview(stderr);
    return kExitError;
  }
  if (args[0] == "--help" || args[0] == "-h") {
    PrintOverview(stdout);
    return kExitOk;
  }
  if (args[0] == "--version") {
    std::printf("vesper %s\n", VESPER_VERSION);
    return kExitOk;
  }
  const Command* command = FindCommand(args[0]);
  if (!command) {
    std::fprintf(stderr, "vesper: unknown command '%s'\nsee 'vesper --help'\n", args[0].c_str());
    return kExitError;
  }
  // The command is recorded before the help check and the run; the tests expect its messages to
  // begin "vesper NAME:".
  SetCurrentCommand(command->name);
  args.erase(args.begin());
  // Only the arguments after the command name are checked, so "grep x --help" prints grep's usage
  // and exits 0.
  if (WantsHelp(args)) {
    std::printf("%s", command->usage);
    return kExitOk;
  }
  try {
    return command->run(args);
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
}
