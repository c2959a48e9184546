// vesper dfm: converts form files between binary and text.
#include <cstdio>
#include <iostream>
#include <iterator>

#include "platform/Exception.h"
#include "platform/Files.h"
#include "platform/filer/FormConverter.h"
#include "tools/vesper/Command.h"

namespace vesper::cli {
namespace {

const char kUsage[] =
    "Usage: vesper dfm to-text IN [OUT]\n"
    "       vesper dfm to-binary IN [OUT] [--resource-header]\n"
    "\n"
    "Converts a form file. IN may be a binary form (\"TPF0\"), a binary form\n"
    "behind the 16-bit resource header, or a text form; its kind is found from\n"
    "its first bytes. IN \"-\" reads standard input. Without OUT, or with OUT\n"
    "\"-\", the result goes to standard output (text with LF line ends; a file\n"
    "gets CR LF); OUT is replaced atomically.\n"
    "\n"
    "  to-text            write the text form\n"
    "  to-binary          write the binary form\n"
    "  --resource-header  with to-binary: put the 16-bit resource header in front\n";

// Declared ahead so the registration below can take its address.
int RunDfm(const std::vector<std::string>& args);

VESPER_COMMAND("dfm", "convert form files between binary and text", kUsage, RunDfm);

// Looks the command up by the name it registered under; the result is dereferenced unchecked,
// relying on that registration.
const Command& Self() { return *FindCommand("dfm"); }

int RunDfm(const std::vector<std::string>& args) {
  // Only --resource-header is declared, so any other dash argument is a usage error; the
  // positionals are the conversion, IN and an optional OUT.
  TArgs a = ParseArgs(args, {{"--resource-header"}});
  if (!a.error.empty()) return UsageError(Self(), a.error);
  bool resourceHeader = a.Has("--resource-header");
  const std::vector<std::string>& positional = a.pos;
  if (positional.size() < 2 || positional.size() > 3) return UsageError(Self(), "expected a conversion, IN and OUT");
  const std::string& mode = positional[0];
  bool toText = mode == "to-text";
  if (!toText && mode != "to-binary") return UsageError(Self(), "unknown conversion '" + mode + "'");
  // The header option is refused with to-text rather than ignored.
  if (toText && resourceHeader) return UsageError(Self(), "--resource-header goes with to-binary");
  const std::string& in = positional[1];
  std::string out = positional.size() == 3 ? positional[2] : "-";
  try {
    std::string data = ReadInput(in);
    std::string result = toText ? FormFileToText(data) : FormFileToBinary(data, resourceHeader);
    // Only text bound for standard output gets LF line ends; a file keeps CR LF, and binary output
    // is written as produced.
    WriteOutput(out, toText && out == "-" ? LfLines(result) : result);
  } catch (const Exception& e) {
    // Standard input is named with the same text as kStdinName.
    return FileFail(in == "-" ? "(standard input)" : in, e.Message());
  }
  return kExitOk;
}

}  // namespace
}  // namespace vesper::cli
