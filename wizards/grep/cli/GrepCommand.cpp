// vesper grep: searches files with the grep engine through the search driver.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Files.h"
#include "tools/vesper/Command.h"
#include "wizards/grep/core/GrepSearch.h"

namespace vesper::cli {
namespace {

constexpr char kUsage[] =
    "Usage: vesper grep [-i] [-r] [--binary] [--files MASKS] PATTERN PATH...\n"
    "\n"
    "Searches the files named, or the files of the folders named (with -r also\n"
    "their sub-folders), for the extended regular expression PATTERN.\n"
    "Prints FILE:LINE:TEXT for each matching line, or FILE:OFFSET for each\n"
    "occurrence with --binary, then the summary line on stderr.\n"
    "\n"
    "  -i             ignore the case of ASCII letters\n"
    "  -r             search sub-folders too\n"
    "  --binary       search for the bytes of PATTERN (no expression)\n"
    "  --files MASKS  file masks separated by ';' (default *.*)\n"
    "\n"
    "Exit status: 0 when something matched, 1 when nothing did, 2 on an error.\n";

// Prints FILE:LINE:TEXT for each text hit and FILE:OFFSET for each binary
// one, as the hits come.
class Printer final : public grep::TGrepSink {
 public:
  void Hit(const std::string& fileName, const grep::TGrepHit& hit, std::string_view text) override {
    out_ = fileName;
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
    matched_ = true;
  }
  void FileError(const std::string&, const std::string& message) override {
    std::fflush(stdout);
    std::fprintf(stderr, "vesper grep: %s\n", message.c_str());
    failed_ = true;
  }
  bool Matched() const { return matched_; }
  bool Failed() const { return failed_; }

 private:
  std::string out_;
  bool matched_ = false;
  bool failed_ = false;
};

int RunGrep(const std::vector<std::string>& args) {
  static const Command* self = FindCommand("grep");
  if (WantsHelp(args)) {
    std::printf("%s", kUsage);
    return kExitOk;
  }
  grep::TGrepCriteria criteria;
  criteria.fileSpec = "*.*";
  std::vector<std::string> rest;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (!rest.empty() || a.empty() || a[0] != '-' || a == "-") {
      rest.push_back(a);
    } else if (a == "--") {
      rest.insert(rest.end(), args.begin() + static_cast<ptrdiff_t>(i) + 1, args.end());
      break;
    } else if (a == "-i") {
      criteria.caseSensitive = false;
    } else if (a == "-r") {
      criteria.subFolders = true;
    } else if (a == "--binary") {
      criteria.binary = true;
    } else if (a == "--files" && i + 1 < args.size()) {
      criteria.fileSpec = args[++i];
    } else {
      return UsageError(*self, "unknown option '" + a + "'");
    }
  }
  if (rest.size() < 2) return UsageError(*self, "a pattern and at least one path are needed");
  criteria.expression = rest[0];
  std::vector<std::string> files, folders;
  for (size_t i = 1; i < rest.size(); ++i) {
    if (DirectoryExists(rest[i]))
      folders.push_back(rest[i]);
    else
      files.push_back(rest[i]);
  }

  static char buffer[1 << 16];
  std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  Printer printer;
  // Files named directly form a pre-loaded list; folders are scanned.
  for (int pass = 0; pass < 2; ++pass) {
    grep::TGrepCriteria c = criteria;
    if (pass == 0) {
      if (files.empty()) continue;
      c.usePreloaded = true;
      c.preloaded = files;
    } else {
      if (folders.empty()) continue;
      for (const std::string& f : folders) c.searchPath += (c.searchPath.empty() ? "" : ";") + f;
    }
    grep::TGrepSearch search;
    auto outcome = search.Run(c, printer);
    std::fflush(stdout);
    if (outcome != grep::TGrepSearch::TOutcome::Searched) {
      std::fprintf(stderr, "%s\n", search.Message().c_str());
      return kExitError;
    }
    std::fprintf(stderr, "%s\n", search.SummaryText().c_str());
  }
  if (printer.Matched()) return kExitOk;
  return printer.Failed() ? kExitError : kExitNotFound;
}

VESPER_COMMAND("grep", "search files for an expression", kUsage, RunGrep);

}  // namespace
}  // namespace vesper::cli
