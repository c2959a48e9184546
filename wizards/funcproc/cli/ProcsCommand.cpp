// `vesper procs`: lists the routine headings of a Pascal unit as the
// functions-and-procedures window fills its lists.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/StrUtils.h"
#include "platform/Streams.h"
#include "tools/vesper/Command.h"
#include "wizards/funcproc/core/LexAnalyser.h"
#include "wizards/funcproc/core/RoutineFinder.h"
#include "wizards/funcproc/core/RoutineLists.h"

namespace vesper::cli {
namespace {

using namespace vesper::funcproc;

const char kUsage[] =
    "Usage: vesper procs FILE [--both|--implementation] [--params] [--by-class]\n"
    "                         [--single] [--no-prefix] [--json]\n"
    "\n"
    "Lists the functions and procedures of a Pascal unit (FILE \"-\": standard\n"
    "input): a line [functions], then one LINE<TAB>TEXT line per entry, then\n"
    "[procedures] and its entries (with --single one list, [single]). Each list\n"
    "is sorted ignoring case.\n"
    "\n"
    "  --both            scan interface and implementation (default: interface)\n"
    "  --implementation  scan the implementation only\n"
    "  --params          show parameters (default: hidden)\n"
    "  --by-class        class name first for methods declared in a class\n"
    "  --single          one combined list\n"
    "  --no-prefix       in single-list mode, no \"function \"/\"procedure \" prefix\n"
    "  --json            a JSON array, one object per entry:\n"
    "                    {\"list\":\"functions\"|\"procedures\"|\"single\",\"line\":N,\"text\":T}\n"
    "\n"
    "The line count and time go to stderr. A scanner error is reported on\n"
    "stderr, after the entries found before it, with exit code 1.\n";

// Writes the title line, then one line per entry, for example "[functions]\n12\tFoo\n", with the
// text passed through OutText.
void AppendList(std::string& out, const char* title, const std::vector<TRoutineEntry>& entries) {
  out += title;
  out += '\n';
  for (auto& e : entries) {
    out += std::to_string(e.Line);
    out += '\t';
    out += OutText(e.Text);
    out += '\n';
  }
}

// In single mode the combined entries are in the functions list and printed under [single]; the
// procedures list is not printed.
std::string Listing(TRoutineLists& lists, bool single) {
  std::string out;
  AppendList(out, single ? "[single]" : "[functions]", lists.Entries(rlFunctions));
  if (!single) AppendList(out, "[procedures]", lists.Entries(rlProcedures));
  return out;
}

void AppendJson(TJsonLines& lines, const char* list, const std::vector<TRoutineEntry>& entries) {
  // One object per entry, tagged with the list name given by WriteJson.
  for (auto& e : entries)
    lines.Add(TJsonObject().Str("list", list).Num("line", e.Line).Str("text", OutText(e.Text)).Text());
}

void WriteJson(TRoutineLists& lists, bool single) {
  TJsonLines lines;
  AppendJson(lines, single ? "single" : "functions", lists.Entries(rlFunctions));
  if (!single) AppendJson(lines, "procedures", lists.Entries(rlProcedures));
}

bool ParseProcsArgs(const std::vector<std::string>& args, std::string& file, TFuncProcOptions& o,
                    bool& json, std::string& error) {
  // All flags are plain switches with no value.
  TArgs a = ParseArgs(args, {{"--both"}, {"--implementation"}, {"--interface"}, {"--params"},
                             {"--by-class"}, {"--single"}, {"--no-prefix"}, {"--json"}});
  error = a.error;
  // The later tests win, so --interface beats --implementation, which beats --both, whatever their
  // order on the command line.
  if (a.Has("--both")) o.Section = sfBoth;
  if (a.Has("--implementation")) o.Section = sfImplementation;
  if (a.Has("--interface")) o.Section = sfInterface;
  // Each flag only moves an option away from the value the caller's TFuncProcOptions already
  // holds.
  if (a.Has("--params")) o.HideParams = false;
  if (a.Has("--by-class")) o.ByClass = true;
  if (a.Has("--single")) o.SingleList = true;
  if (a.Has("--no-prefix")) o.FpPrefix = false;
  json = a.Has("--json");
  // An argument error from ParseArgs is kept ahead of these two checks, and exactly one positional
  // FILE is required.
  if (error.empty() && a.pos.size() > 1) error = "only one FILE";
  if (error.empty() && a.pos.empty()) error = "FILE missing";
  if (error.empty()) file = a.pos[0];
  return error.empty();
}

// Declared first because kProcs refers to it before its definition.
int RunProcs(const std::vector<std::string>& args);

const Command kProcs{"procs", "list the functions and procedures of a Pascal unit", kUsage,
                     RunProcs};

int RunProcs(const std::vector<std::string>& args) {
  std::string file, error;
  TFuncProcOptions options;
  bool json = false;
  if (!ParseProcsArgs(args, file, options, json, error)) return UsageError(kProcs, error);
  std::string source;
  try {
    source = ReadInput(file);
  } catch (const Exception&) {
    return FileFail(file, "Cannot open file " + file);
  }

  TRoutineLists lists;
  TRoutineFinder finder(lists, options);
  auto start = std::chrono::steady_clock::now();
  int lines = 0;
  std::string scanError;
  try {
    TMemoryStream stream;
    stream.WriteString(source);
    // Rewound after writing, so Scan starts at the first byte of the source.
    stream.SetPosition(0);
    lines = finder.Scan(stream);
  } catch (const EParserError& e) {
    // Parser errors are kept so the entries found before them are still printed; any other
    // Exception fails at once with no output.
    scanError = e.Message();
  } catch (const Exception& e) {
    return FileFail(file, e.Message());
  }
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - start).count();
  if (json)
    WriteJson(lists, options.SingleList);
  else
    WriteStdout(Listing(lists, options.SingleList));
  // Flushed so the entries come out before any stderr message when both streams reach the same
  // terminal.
  std::fflush(stdout);
  if (!scanError.empty()) {
    // After a scan error the status line is not printed and the exit code is kExitNotFound.
    FileFail(file, scanError);
    return kExitNotFound;
  }
  // The line count and elapsed milliseconds go to stderr only after a clean scan.
  std::fprintf(stderr, "%s\n", ScanStatusText(lines, ms).c_str());
  return kExitOk;
}

VESPER_COMMAND(kProcs.name, kProcs.summary, kProcs.usage, kProcs.run);

}  // namespace
}  // namespace vesper::cli
