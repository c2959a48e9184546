#include "wizards/grep/core/GrepSearch.h"

#include <sys/stat.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>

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

// Passes the engine's matching lines of one file on.
class TGrepSearch::EngineSink final : public rx::LineSink {
 public:
  explicit EngineSink(const HitReceiver& receive) : receive_(receive) {}
  void Matched(const rx::LineMatch& line) override { receive_(TGrepHit{line.number, line.fileOffset}, line.text); }

 private:
  const HitReceiver& receive_;
};

// What searching one file gave.
struct TGrepSearch::FileOutcome {
  int64_t hits = 0;
  int64_t lines = 0;  // text mode
  bool failed = false;
  std::string message;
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
  if (!engine_) engine_ = std::make_unique<rx::FileSearch>();
  if (!criteria.binary) {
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
  if (!criteria.immediate || criteria.usePreloaded) SearchListed();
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

void TGrepSearch::SearchListed() {
  remaining_ = static_cast<int>(searchFiles_.size());
  if (OnFilesListed) OnFilesListed(remaining_);
  if (criteria_.jobs > 1 && searchFiles_.size() > 1) return SearchInParallel();
  SearchInOrder();
}

void TGrepSearch::SearchInOrder() {
  for (const std::string& file : searchFiles_) {
    if (stop_) break;
    SearchFile(file);
    --remaining_;
    if (OnProgress) OnProgress(remaining_);
  }
}

// Workers take the files in order, each with its own engine, and record
// what they find; this thread hands each file's record to the sink in
// order. Workers stay at most a few files ahead of the sink, and records
// wait in a ring of that many slots, so memory is bounded by the files in
// flight.
void TGrepSearch::SearchInParallel() {
  struct Record {
    std::vector<TGrepHit> hits;
    std::string texts;
    std::vector<size_t> ends;
    FileOutcome outcome;
    bool ready = false;
  };
  const size_t count = searchFiles_.size();
  const size_t jobs = std::min(static_cast<size_t>(criteria_.jobs), count);
  const size_t ahead = 4 * jobs;
  std::vector<Record> ring(ahead);
  auto slot = [&](size_t i) -> Record& { return ring[i % ahead]; };
  std::mutex mutex;
  std::condition_variable changed;
  size_t next = 0, delivered = 0;
  bool quit = false;
  auto work = [&] {
    rx::FileSearch engine;
    std::string compileError;
    try {
      if (!criteria_.binary) engine.Compile(criteria_.expression, !criteria_.caseSensitive);
    } catch (const std::exception& e) {
      compileError = e.what();
    }
    for (;;) {
      std::unique_lock lock(mutex);
      changed.wait(lock, [&] { return quit || next >= count || next < delivered + ahead; });
      if (quit || next >= count) return;
      size_t i = next++;
      lock.unlock();
      Record record;
      if (!compileError.empty()) {
        record.outcome.failed = true;
        record.outcome.message = compileError;
      } else {
        record.outcome = SearchOne(engine, searchFiles_[i], [&](const TGrepHit& hit, std::string_view text) {
          record.hits.push_back(hit);
          record.texts.append(text);
          record.ends.push_back(record.texts.size());
        });
      }
      lock.lock();
      slot(i) = std::move(record);
      slot(i).ready = true;
      changed.notify_all();
    }
  };
  std::vector<std::thread> workers;
  try {
    for (size_t w = 0; w < jobs; ++w) workers.emplace_back(work);
  } catch (const std::system_error&) {
    if (workers.empty()) return SearchInOrder();  // no thread to be had
  }
  for (size_t i = 0; i < count && !stop_; ++i) {
    std::unique_lock lock(mutex);
    while (!slot(i).ready && !stop_) {
      if (changed.wait_for(lock, std::chrono::milliseconds(20)) == std::cv_status::timeout) {
        lock.unlock();
        Pump();
        lock.lock();
      }
    }
    if (!slot(i).ready) break;
    Record record = std::move(slot(i));
    slot(i) = Record();
    lock.unlock();
    const std::string& file = searchFiles_[i];
    if (OnScanning) OnScanning(file);
    for (size_t h = 0, from = 0; h < record.hits.size(); from = record.ends[h++]) {
      sink_->Hit(file, record.hits[h], std::string_view(record.texts).substr(from, record.ends[h] - from));
      Pump();
    }
    FileFinished(file, record.outcome);
    lock.lock();
    delivered = i + 1;
    changed.notify_all();
    lock.unlock();
    --remaining_;
    if (OnProgress) OnProgress(remaining_);
  }
  {
    std::lock_guard lock(mutex);
    quit = true;
  }
  changed.notify_all();
  for (std::thread& worker : workers) worker.join();
}

void TGrepSearch::SearchFile(const std::string& fileName) {
  if (OnScanning) OnScanning(fileName);
  FileOutcome outcome = SearchOne(*engine_, fileName, [&](const TGrepHit& hit, std::string_view text) {
    sink_->Hit(fileName, hit, text);
    Pump();
  });
  FileFinished(fileName, outcome);
}

// Searches one file, as bytes or as text (a form file in its text form),
// handing its hits to `receive`. Touches nothing but its arguments, so
// workers may run it at once with engines of their own.
TGrepSearch::FileOutcome TGrepSearch::SearchOne(rx::FileSearch& engine, const std::string& fileName,
                                                const HitReceiver& receive) const {
  FileOutcome outcome;
  auto fail = [&](std::string message) {
    outcome.failed = true;
    outcome.message = std::move(message);
    return outcome;
  };
  if (criteria_.usePreloaded && !IsRegularFile(fileName)) return fail("Cannot open file " + fileName);
  try {
    if (criteria_.binary) {
      TVesBinScan scan(fileName);
      scan.OnHit = [&](int64_t offset) { receive(TGrepHit{0, offset}, {}); };
      bool ignoreCase = !criteria_.caseSensitive;
      scan.SetPattern(ignoreCase ? UpperCase(criteria_.expression) : criteria_.expression, ignoreCase);
      outcome.hits = scan.Scan();
      return outcome;
    }
    std::string searched = IsFormFile(fileName) ? FormToTextTempFile(fileName) : std::string();
    struct Remove {
      const std::string& name;
      ~Remove() {
        if (!name.empty()) DeleteFile(name);
      }
    } remove{searched};
    EngineSink sink(receive);
    rx::SearchResult r = engine.Search(searched.empty() ? fileName.c_str() : searched.c_str(), sink);
    if (r.openError) return fail("Cannot open file " + fileName);
    outcome.hits = r.matches;
    outcome.lines = r.linesRead;
  } catch (const std::exception& e) {
    return fail(e.what());
  }
  return outcome;
}

// Reports a searched file and counts it: its result when it had hits, its
// error when it failed (the hits it gave are void then).
void TGrepSearch::FileFinished(const std::string& fileName, const FileOutcome& outcome) {
  Pump();
  if (outcome.failed) {
    sink_->FileError(fileName, outcome.message);
    return;
  }
  totalLines_ += outcome.lines;
  if (outcome.hits > 0) {
    files_.push_back(TFileResult{fileName, outcome.hits, outcome.lines, totalHits_});
    totalHits_ += outcome.hits;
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
