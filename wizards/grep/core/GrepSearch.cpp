#include "wizards/grep/core/GrepSearch.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#include "grep-engine/rxscan32.h"
#include "platform/Exception.h"
#include "platform/Files.h"
#include "platform/Format.h"
#include "platform/StrUtils.h"
#include "wizards/grep/core/BinScan.h"
#include "wizards/grep/core/FormText.h"

namespace vesper::grep {
namespace {

std::vector<std::string> SplitTrimmed(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t end = text.find(';', start);
    std::string part = Trim(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (!part.empty()) parts.push_back(part);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return parts;
}

bool IsFormFile(const std::string& fileName) { return UpperCase(fileName).find(".DFM") != std::string::npos; }

// A search path part with a leading "~" or "~/" in the home folder.
std::string ExpandHome(const std::string& part) {
  if (part != "~" && part.rfind("~/", 0) != 0) return part;
  const char* home = std::getenv("HOME");
  if (!home || !*home) return part;
  return ExcludeTrailingPathDelimiter(home) + part.substr(1);
}

// A real folder to descend into: not a symbolic link, so no loops.
bool IsRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsPlainFolder(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

void THitList::Clear() {
  hits_.clear();
  fileStart_ = 0;
}

std::string THitList::Text(size_t i) const {
  const TGrepHit& h = hits_[i];
  return h.line ? "Line " + std::to_string(h.line) : "Offset " + std::to_string(h.offset);
}

// Passes the engine's matching lines of one file to the search's sink.
class TGrepSearch::EngineSink final : public rx::LineSink {
 public:
  EngineSink(TGrepSearch& search, const std::string& fileName) : search_(search), fileName_(fileName) {}
  void Matched(const rx::LineMatch& line) override {
    search_.sink_->Hit(fileName_, TGrepHit{line.number, line.fileOffset}, line.text);
    search_.Pump();
  }

 private:
  TGrepSearch& search_;
  const std::string& fileName_;
};

TGrepSearch::TGrepSearch() = default;
TGrepSearch::~TGrepSearch() = default;

void TGrepSearch::Pump() {
  if (ProcessMessage) ProcessMessage();
}

void TGrepSearch::Stop() {
  if (searching_) stop_ = true;
}

TGrepSearch::TOutcome TGrepSearch::Run(const TGrepCriteria& criteria, TGrepSink& sink) {
  criteria_ = criteria;
  message_.clear();
  if (!criteria.usePreloaded && Trim(criteria.searchPath).empty()) message_ = "Path";
  else if (Trim(criteria.expression).empty()) message_ = "Expression";
  else if (!criteria.usePreloaded && Trim(criteria.fileSpec).empty()) message_ = "FileSpec";
  if (!message_.empty()) {
    message_ += " is empty, can't Grep";
    return TOutcome::EmptyCriteria;
  }
  const bool ignoreCase = !criteria.caseSensitive;
  if (!criteria.binary) {
    if (!engine_) engine_ = std::make_unique<rx::FileSearch>();
    std::string error;
    try {
      error = engine_->Compile(criteria.expression, ignoreCase);
    } catch (const rx::MatchError& e) {
      error = e.what();
    } catch (const std::bad_alloc&) {
      error = "Memory exhausted";
    }
    if (!error.empty()) {
      message_ = Format("Expression Error : %s", {error});
      return TOutcome::ExpressionError;
    }
  }
  std::string highlight = ignoreCase ? UpperCase(criteria.expression) : criteria.expression;
  highlightReady_ = InitGrep(highlight.c_str()) == 0;

  sink_ = &sink;
  files_.clear();
  totalLines_ = 0;
  totalHits_ = 0;
  filesSearched_ = 0;
  auto start = std::chrono::steady_clock::now();
  stop_ = false;
  searching_ = true;
  struct Reset {
    TGrepSearch& s;
    ~Reset() {
      s.searching_ = false;
      s.sink_ = nullptr;
      if (!s.criteria_.usePreloaded) s.searchFiles_.clear();
    }
  } reset{*this};

  seen_.clear();
  if (criteria.usePreloaded) {
    searchFiles_ = criteria.preloaded;
    filesSearched_ = static_cast<int>(searchFiles_.size());
  } else {
    searchFiles_.clear();
    for (const std::string& part : SplitTrimmed(criteria.searchPath)) {
      filesSearched_ += ScanTree(IncludeTrailingPathDelimiter(ExpandHome(part)), criteria.subFolders);
      if (stop_) break;
    }
  }
  if (!criteria.immediate || criteria.usePreloaded) {
    remaining_ = static_cast<int>(searchFiles_.size());
    if (OnFilesListed) OnFilesListed(remaining_);
    for (const std::string& file : searchFiles_) {
      if (stop_) break;
      SearchFile(file);
      --remaining_;
      if (OnProgress) OnProgress(remaining_);
    }
  }
  elapsedMs_ = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  return TOutcome::Searched;
}

// Scans a folder (and, with sub-folders, its tree) from one listing of it:
// the files matching each mask in turn, then each sub-folder depth-first.
int TGrepSearch::ScanTree(const std::string& folder, bool subFolders) {
  std::vector<TSearchRec> entries = FindFiles(folder, "*.*", subFolders ? unsigned{faDirectory} : 0u);
  int found = ScanFolder(folder, entries);
  if (subFolders && !stop_) found += ScanSubFolders(folder, entries);
  return found;
}

int TGrepSearch::ScanFolder(const std::string& folder, const std::vector<TSearchRec>& entries) {
  int found = 0;
  for (const std::string& mask : SplitTrimmed(criteria_.fileSpec)) {
    for (const TSearchRec& rec : entries) {
      if ((rec.Attr & faDirectory) || !MatchesMask(rec.Name, mask)) continue;
      if (!FoundFile(folder + rec.Name)) continue;
      ++found;
      Pump();
      if (stop_) return found;
    }
  }
  return found;
}

int TGrepSearch::ScanSubFolders(const std::string& folder, const std::vector<TSearchRec>& entries) {
  int found = 0;
  int count = 0;
  for (const TSearchRec& rec : entries) {
    if (stop_) break;
    if (++count % 15 == 0) Pump();
    if (!(rec.Attr & faDirectory) || rec.Name.empty() || rec.Name[0] == '.') continue;
    if (!IsPlainFolder(folder + rec.Name)) continue;
    found += ScanTree(folder + rec.Name + "/", true);
  }
  return found;
}

// Takes a listed file once: a regular file (a FIFO or device would block
// or never end) not seen before under another name or mask.
bool TGrepSearch::FoundFile(const std::string& fileName) {
  struct stat st;
  if (::stat(fileName.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (!seen_.insert({static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)}).second) return false;
  if (criteria_.immediate)
    SearchFile(fileName);
  else
    searchFiles_.push_back(fileName);
  return true;
}

// Searches one file as text, a form file in its text form.
rx::SearchResult TGrepSearch::SearchText(const std::string& fileName) {
  std::string searched = IsFormFile(fileName) ? FormToTextTempFile(fileName) : std::string();
  struct Remove {
    const std::string& name;
    ~Remove() {
      if (!name.empty()) DeleteFile(name);
    }
  } remove{searched};
  EngineSink sink(*this, fileName);
  return engine_->Search(searched.empty() ? fileName.c_str() : searched.c_str(), sink);
}

void TGrepSearch::SearchFile(const std::string& fileName) {
  if (OnScanning) OnScanning(fileName);
  int64_t hits = 0;
  int64_t lines = 0;
  if (criteria_.usePreloaded && !IsRegularFile(fileName)) {
    Pump();
    sink_->FileError(fileName, "Cannot open file " + fileName);
    return;
  }
  try {
    if (criteria_.binary) {
      TVesBinScan scan(fileName);
      scan.OnHit = [&](int64_t offset) {
        sink_->Hit(fileName, TGrepHit{0, offset}, {});
        Pump();
      };
      bool ignoreCase = !criteria_.caseSensitive;
      scan.SetPattern(ignoreCase ? UpperCase(criteria_.expression) : criteria_.expression, ignoreCase);
      hits = scan.Scan();
    } else {
      rx::SearchResult r = SearchText(fileName);
      if (r.openError) {
        Pump();
        sink_->FileError(fileName, "Cannot open file " + fileName);
        return;
      }
      hits = r.matches;
      lines = r.linesRead;
      totalLines_ += lines;
    }
  } catch (const std::exception& e) {
    Pump();
    sink_->FileError(fileName, e.what());
    return;
  }
  Pump();
  if (hits > 0) {
    files_.push_back(TFileResult{fileName, hits, lines, totalHits_});
    totalHits_ += hits;
    sink_->FileDone(files_.back());
  }
}

std::string TGrepSearch::TimingText(int64_t ms) {
  double seconds = static_cast<double>(ms) / 1000.0;
  if (ms < 60000) return Format("%2.02f seconds", {seconds});
  int64_t minutes = ms / 60000;
  return Format("%d Mins and %2.02f seconds", {minutes, static_cast<double>(ms % 60000) / 1000.0});
}

std::string TGrepSearch::SummaryText() const {
  if (totalLines_ > 0) return Format("Scanned %0.0n lines in %s", {static_cast<double>(totalLines_), TimingText(elapsedMs_)});
  return Format("Scanned %d Files in %s", {filesSearched_, TimingText(elapsedMs_)});
}

std::string TGrepSearch::NoResultText() const {
  if (filesSearched_ == 0) return "No Files Found";
  if (!files_.empty()) return "";
  return criteria_.caseSensitive ? "No matches found  ( Case ? )" : "No matches found ";
}

}  // namespace vesper::grep
