// vesper grep: searches files with the grep engine through the search driver.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>
#include <thread>
#include <string_view>
#include <vector>

#include "platform/Files.h"
#include "tools/vesper/Command.h"
#include "wizards/grep/core/GrepSearch.h"

namespace vesper::cli {
namespace {

// Implements the grep command line tool. RunGrep parses the options into one search criteria,
// sorts the PATH arguments into named files and folders, and runs the search driver up to twice:
// first over the named files as a pre-loaded list, then over the folders joined into one search
// path. Both runs report to the same Printer, which writes each text hit to stdout as it arrives,
// hands JSON objects to its lines_, and records whether anything matched or any file failed.
// Standard input is read through a TInputFile copy, and the Printer shows that copy's path under
// the standard-input name. The exit code comes from the Printer's two flags once both runs are
// done.
constexpr char kUsage[] =
    "Usage: vesper grep [-i] [-r] [-j N] [--binary] [--files MASKS] [--quiet]\n"
    "                   [--json] [--] PATTERN PATH...\n"
    "\n"
    "Searches the files named, or the files of the folders named (with -r also\n"
    "their sub-folders), for the regular expression PATTERN. A PATH \"-\" is\n"
    "standard input. Prints FILE:LINE:TEXT for each matching line (the whole\n"
    "line, as its bytes are), or FILE:OFFSET for each occurrence with --binary;\n"
    "then the summary line on stderr. \"--\" before a PATTERN that starts with\n"
    "\"-\".\n"
    "\n"
    "  -i             ignore the case of ASCII letters\n"
    "  -r             search sub-folders too\n"
    "  -j N           search N files at once (default: the number of cores);\n"
    "                 each file's lines still come together, files in order\n"
    "  --binary       search for the bytes of PATTERN (no expression); offsets\n"
    "                 count from 1\n"
    "  --files MASKS  file masks separated by ';' (default *.*)\n"
    "  --quiet        no summary line\n"
    "  --json         a JSON array, one object per hit:\n"
    "                 {\"file\":F,\"line\":N,\"text\":T} or {\"file\":F,\"offset\":N}\n"
    "\n"
    "Expressions (egrep style):\n"
    "  .  any byte but a line feed     [abc] [^a-z]  a bracket of bytes\n"
    "  *  +  ?  repeat what precedes  |  alternation  ( )  grouping\n"
    "  ^  $  start and end of a line  \\1..\\9  back-reference to a group\n"
    "  \\<  start of a word   \\>  end of a word   \\b  end of a word as well\n"
    "  \\B  not at a word edge   \\w \\W  a letter or digit (ASCII), and not one\n"
    "  \\ before any other byte takes it literally (\\. \\( \\| \\\\).\n"
    "No interval braces ({n,m} are literal bytes) and no [[:class:]] names; a\n"
    "backslash inside brackets is an ordinary byte; with -i brackets are not\n"
    "folded ([A-Z] then matches lower-case letters only). Words are ASCII letters\n"
    "and digits (no underscore). A Ctrl-Z byte ends a text file.\n"
    "\n"
    "Exit status: 0 when something matched, 1 when nothing did, 2 on an error or\n"
    "when any file could not be read.\n";

// Uses the core count, falls back to 1 when hardware_concurrency reports 0 (unknown), and caps it
// at 256 so the default stays in the range -j accepts; 512 cores would give 256.
int DefaultJobs() {
  unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : static_cast<int>(std::min(cores, 256u));
}

// Accepts only a whole decimal number from 1 to 256: from_chars must consume every byte, so "2x"
// fails on its trailing byte, while "0" and "257" fail the range check; jobs is left unchanged on
// failure.
bool ParseJobs(const std::string& text, int& jobs) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > 256) return false;
  jobs = value;
  return true;
}

// Prints the hits as they come, as text lines or JSON objects.
class Printer final : public grep::TGrepSink {
 public:
  Printer(bool json, std::string stdinFile) : json_(json), stdinFile_(std::move(stdinFile)), lines_(json) {}

  void Hit(const std::string& fileName, const grep::TGrepHit& hit, std::string_view text) override {
    // The conditional yields a new string either way, and the const reference keeps that temporary
    // alive for the whole call.
    const std::string& shown = fileName == stdinFile_ ? std::string(kStdinName) : fileName;
    matched_ = true;
    if (json_) {
      TJsonObject o;
      o.Str("file", shown);
      // A line of 0 marks a binary hit, which has a byte offset in place of a line number and
      // text.
      if (hit.line == 0)
        o.Num("offset", hit.offset);
      else
        o.Num("line", hit.line).Str("text", text);
      lines_.Add(o.Text());
      return;
    }
    // out_ is reused for every hit so its buffer is kept, and the line goes out in one fwrite with
    // an explicit size, so text holding NUL bytes is written whole.
    out_ = shown;
    out_ += ':';
    if (hit.line == 0) {
      out_ += std::to_string(hit.offset);
    } else {
      out_ += std::to_string(hit.line);
      out_ += ':';
      out_ += text;
    }
    out_ += '\n';
    std::fwrite(out_.data(), 1, out_.size(), stdout);
  }
  void FileError(const std::string& fileName, const std::string& message) override {
    // An unreadable file is reported through FileFail and sets failed_, which turns the exit code
    // into 2 even when other files matched.
    FileFail(fileName == stdinFile_ ? std::string(kStdinName) : fileName, message);
    failed_ = true;
  }
  // Must be called once at the end so the JSON output is finished; with no hits the tests expect
  // "[]".
  void Close() { lines_.Close(); }
  bool Matched() const { return matched_; }
  bool Failed() const { return failed_; }

 private:
  bool json_;
  std::string stdinFile_;
  TJsonLines lines_;
  std::string out_;
  bool matched_ = false;
  bool failed_ = false;
};

int RunGrep(const std::vector<std::string>& args) {
  const Command& self = *FindCommand("grep");
  TArgs a = ParseArgs(args, {{"-i"}, {"-r"}, {"-j", true}, {"--binary"}, {"--files", true}, {"--quiet"}, {"--json"}});
  if (!a.error.empty()) return UsageError(self, a.error);
  int jobs = DefaultJobs();
  // -j is checked before the positional count, so a bad -j value is a usage error even when the
  // pattern and paths are there.
  if (a.Has("-j") && !ParseJobs(a.Opt("-j"), jobs)) return UsageError(self, "-j needs a number from 1 to 256");
  if (a.pos.size() < 2) return UsageError(self, "a pattern and at least one path are needed");
  grep::TGrepCriteria criteria;
  criteria.fileSpec = a.Opt("--files", "*.*");
  criteria.caseSensitive = !a.Has("-i");
  criteria.subFolders = a.Has("-r");
  criteria.binary = a.Has("--binary");
  criteria.expression = a.pos[0];
  criteria.jobs = jobs;
  criteria.immediate = true;  // no file count to show first

  bool readsStdin = false;
  for (size_t i = 1; i < a.pos.size(); ++i) readsStdin = readsStdin || a.pos[i] == "-";
  // The copy of standard input is asked for only when some PATH is "-"; every "-" then maps to
  // this one copy's path.
  TInputFile stdinCopy(readsStdin ? "-" : "");
  std::vector<std::string> files, folders;
  for (size_t i = 1; i < a.pos.size(); ++i) {
    const std::string& path = a.pos[i];
    if (path == "-")
      files.push_back(stdinCopy.Path());
    else if (DirectoryExists(path))
      folders.push_back(path);
    else
      files.push_back(path);
  }

  // A 64 KiB fully buffered stdout; it is static because setvbuf needs the buffer to stay valid
  // for as long as the stream uses it.
  static char buffer[1 << 16];
  std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  Printer printer(a.Has("--json"), stdinCopy.IsCopy() ? stdinCopy.Path() : std::string());
  // Files named directly form a pre-loaded list; folders are scanned.
  for (int pass = 0; pass < 2; ++pass) {
    // Each pass works on its own copy of the criteria, so the pre-loaded list of pass 0 never
    // reaches pass 1.
    grep::TGrepCriteria c = criteria;
    if (pass == 0) {
      if (files.empty()) continue;
      c.usePreloaded = true;
      c.preloaded = files;
    } else {
      if (folders.empty()) continue;
      // The folders are joined with ';' into one search path: folders a and b give "a;b".
      for (const std::string& f : folders) c.searchPath += (c.searchPath.empty() ? "" : ";") + f;
    }
    grep::TGrepSearch search;
    // Both passes share the printer, so matched_ and failed_ add up over both runs.
    auto outcome = search.Run(c, printer);
    // Any outcome other than Searched, such as the "Unbalanced [" expression error, stops at once;
    // the JSON is closed and stdout flushed before the message, so hits already found are kept.
    if (outcome != grep::TGrepSearch::TOutcome::Searched) {
      printer.Close();
      std::fflush(stdout);
      return Fail(search.Message());
    }
    // stdout is flushed before the summary goes to stderr, so a terminal shows the hits ahead of
    // the summary.
    std::fflush(stdout);
    if (!a.Has("--quiet")) std::fprintf(stderr, "%s\n", search.SummaryText().c_str());
  }
  printer.Close();
  std::fflush(stdout);
  // An unreadable file outranks a match: 2, then 0 when anything matched, otherwise 1.
  if (printer.Failed()) return kExitError;
  return printer.Matched() ? kExitOk : kExitNotFound;
}

VESPER_COMMAND("grep", "search files for an expression", kUsage, RunGrep);

}  // namespace
}  // namespace vesper::cli
