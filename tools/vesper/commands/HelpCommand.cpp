/*
 * Runs `vesper help`: with no argument it prints the overview, with one known command name that
 * command's usage text, and anything else is a usage error.
 */
#include <cstdio>

#include "tools/vesper/Command.h"

namespace vesper::cli {
namespace {

int RunHelp(const std::vector<std::string>& args) {
  if (args.empty()) {
    PrintOverview(stdout);
    return kExitOk;
  }
  const Command* c = FindCommand(args[0]);
  if (!c || args.size() > 1) return UsageError(*FindCommand("help"), "unknown command '" + args[0] + "'");
  std::printf("%s", c->usage);
  return kExitOk;
}

VESPER_COMMAND("help", "describe the commands", "Usage: vesper help [COMMAND]\n", RunHelp);

}  // namespace
}  // namespace vesper::cli
