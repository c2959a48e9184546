#include "wizards/grep/core/GrepSearch.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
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

// A form file by the name ".dfm" anywhere in its path, in any case.
bool IsFormFile(std::string_view fileName) {
  for (size_t at = fileName.find('.'); at != std::string_view::npos; at = fileName.find('.', at + 1)) {
    if (fileName.size() - at >= 4 && (fileName[at + 1] | 0x20) == 'd' && (fileName[at + 2] | 0x20) == 'f' &&
        (fileName[at + 3] | 0x20) == 'm')
      return true;
  }
  return false;
}

// A search path part with a leading "~" or "~/" in the home folder.
std::string ExpandHome(const std::string& part) {
  if (part != "~" && part.rfind("~/", 0) != 0) return part;
  const char* home = std::getenv("HOME");
  if (!home || !*home) return part;
  return ExcludeTrailingPathDelimiter(home) + part.substr(1);
}

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool MatchesOneMask(const std::string& name, const std::string& mask) {
  return mask == "*.*" || mask == "*" || MatchesMask(name, mask);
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

// A listed folder, open while files of it wait to be searched.
struct TGrepSearch::OpenFolder {
  DIR* dir;
  int fd;
  explicit OpenFolder(DIR* d) : dir(d), fd(::dirfd(d)) {}
  ~OpenFolder() { ::closedir(dir); }
  OpenFolder(const OpenFolder&) = delete;
  OpenFolder& operator=(const OpenFolder&) = delete;
};

// A regular file or, in a listing with sub-folders, a real folder.
struct TGrepSearch::Entry {
  std::string name;
  bool folder = false;
  FileKey key{};  // of a file
};

// Searches files with N-1 workers, each with its own engine, and the
// caller's thread: the caller finds the files, hands each file's record to
// the sink in the order the files came and, while the oldest record is not
// ready, searches the next file nobody has taken with its own engine. So N
// threads run for -j N, none waits on another while there is work, and the
// machine's cores are not oversubscribed. Files and their records share a
// ring of slots: when it is full the caller delivers records until it is
// half empty, so neither the walk nor the workers get more than the ring
// ahead of the sink, memory stays bounded, and an idle worker is woken
// once a batch of files waits (or the caller itself starts searching)
// rather than once per file.
class TGrepSearch::Pipeline {
 public:
  Pipeline(TGrepSearch& search, size_t jobs) : s_(search), ring_(std::max<size_t>(64, 16 * jobs)) {
    try {
      for (size_t w = 1; w < jobs; ++w) workers_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
      // Fewer workers, or none: then the caller searches.
    }
    s_.pipeline_ = this;
  }
  ~Pipeline() {
    End();
    s_.pipeline_ = nullptr;
  }
  Pipeline(const Pipeline&) = delete;
  Pipeline& operator=(const Pipeline&) = delete;

  void Add(Listed file) {
    if (workers_.empty()) {
      s_.SearchFile(file);
      s_.Delivered();
      return;
    }
    if (listed_ - delivered_ >= ring_.size()) {
      while (listed_ - delivered_ > ring_.size() / 2)
        if (!DeliverNext(true)) return;  // stopped
    }
    bool wake;
    {
      std::lock_guard lock(mutex_);
      ring_[listed_ % ring_.size()].file = std::move(file);
      ++listed_;
      wake = idle_ > 0 && listed_ - next_ >= kBatch;
    }
    if (wake) work_.notify_one();
    while (DeliverNext(false)) {
    }
  }

  // Delivers the records still due, unless stopped, and ends the workers.
  void Finish() {
    while (DeliverNext(true)) {
    }
    End();
  }

 private:
  struct Slot {
    Listed file;
    std::vector<TGrepHit> hits;
    std::string texts;
    std::vector<size_t> ends;  // of each hit's text in `texts`
    FileOutcome outcome;
    bool ready = false;
  };

  void End() {
    {
      std::lock_guard lock(mutex_);
      quit_ = true;
    }
    work_.notify_all();
    for (std::thread& worker : workers_) worker.join();
    workers_.clear();
  }

  void Work() {
    rx::FileSearch engine;
    std::string compileError;
    try {
      if (!s_.criteria_.binary) engine.Compile(s_.criteria_.expression, !s_.criteria_.caseSensitive);
    } catch (const std::exception& e) {
      compileError = e.what();
    }
    std::unique_lock lock(mutex_);
    for (;;) {
      ++idle_;
      work_.wait(lock, [&] { return quit_ || next_ < listed_; });
      --idle_;
      if (quit_) return;
      const size_t index = next_++;
      Slot& slot = ring_[index % ring_.size()];
      lock.unlock();
      Search(slot, engine, compileError);
      lock.lock();
      slot.ready = true;
      if (index == waitingFor_) ready_.notify_one();
    }
  }

  // Fills a taken slot's record by searching its file with `engine`.
  void Search(Slot& slot, rx::FileSearch& engine, const std::string& compileError) {
    slot.hits.clear();
    slot.texts.clear();
    slot.ends.clear();
    if (!compileError.empty()) {
      slot.outcome = FileOutcome{0, 0, true, compileError};
      return;
    }
    slot.outcome = s_.SearchOne(engine, slot.file, [&slot](const TGrepHit& hit, std::string_view text) {
      slot.hits.push_back(hit);
      slot.texts.append(text);
      slot.ends.push_back(slot.texts.size());
    });
  }

  // Whether the oldest record, `slot`, is ready (under the lock). With
  // `wait`, until it is: meanwhile the caller searches the files nobody has
  // taken, then waits for the worker on the oldest, pumping events.
  bool Ready(Slot& slot, std::unique_lock<std::mutex>& lock, bool wait) {
    while (!slot.ready) {
      if (!wait) return false;
      if (next_ < listed_) {
        if (idle_ > 0) work_.notify_one();
        Slot& taken = ring_[next_++ % ring_.size()];
        lock.unlock();
        Search(taken, *s_.engine_, {});
        s_.Pump();
        lock.lock();
        taken.ready = true;
      } else {
        waitingFor_ = delivered_;
        bool timedOut = ready_.wait_for(lock, std::chrono::milliseconds(20)) == std::cv_status::timeout;
        waitingFor_ = kNone;
        if (timedOut) {
          lock.unlock();
          s_.Pump();
          lock.lock();
        }
      }
      if (s_.stop_) return false;
    }
    return true;
  }

  // Hands the oldest record to the sink; false when there is none, it is
  // not ready and `wait` is false, or the search was stopped.
  bool DeliverNext(bool wait) {
    if (s_.stop_ || delivered_ == listed_) return false;
    Slot& slot = ring_[delivered_ % ring_.size()];
    {
      std::unique_lock lock(mutex_);
      if (!Ready(slot, lock, wait)) return false;
      slot.ready = false;
    }
    const std::string& file = slot.file.path;
    if (s_.OnScanning) s_.OnScanning(file);
    for (size_t h = 0, from = 0; h < slot.hits.size(); from = slot.ends[h++]) {
      s_.sink_->Hit(file, slot.hits[h], std::string_view(slot.texts).substr(from, slot.ends[h] - from));
      s_.Pump();
    }
    s_.FileFinished(file, slot.outcome);
    slot.file = Listed();
    if (slot.texts.capacity() > (1u << 20)) {
      slot.texts = std::string();
      slot.hits = std::vector<TGrepHit>();
      slot.ends = std::vector<size_t>();
    }
    ++delivered_;
    s_.Delivered();
    return true;
  }

  TGrepSearch& s_;
  std::vector<Slot> ring_;
  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable work_;   // a file was listed, or quit
  std::condition_variable ready_;  // a record is ready
  // Files listed, taken by a worker and delivered; listed_ and next_ change
  // under the mutex, delivered_ only on the caller's thread.
  size_t listed_ = 0, next_ = 0, delivered_ = 0;
  static constexpr size_t kNone = ~size_t{0};
  static constexpr size_t kBatch = 8;  // files waiting before an idle worker is woken
  size_t waitingFor_ = kNone;  // the record the caller waits for
  int idle_ = 0;               // workers waiting for a file
  bool quit_ = false;
};

TGrepSearch::TGrepSearch() = default;
TGrepSearch::~TGrepSearch() = default;

void TGrepSearch::Pump() {
  if (ProcessMessage) ProcessMessage();
}

void TGrepSearch::Stop() {
  if (searching_) stop_ = true;
}

void TGrepSearch::Delivered() {
  --remaining_;
  if (OnProgress) OnProgress(remaining_);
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
  remaining_ = 0;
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
    SearchListed();
  } else {
    searchFiles_.clear();
    masks_ = SplitTrimmed(criteria.fileSpec);
    std::optional<Pipeline> pipeline;
    if (criteria.jobs > 1) pipeline.emplace(*this, static_cast<size_t>(criteria.jobs));
    for (const std::string& part : SplitTrimmed(criteria.searchPath)) {
      filesSearched_ += ScanTree(IncludeTrailingPathDelimiter(ExpandHome(part)), criteria.subFolders);
      if (stop_) break;
    }
    if (pipeline) {
      if (OnFilesListed) OnFilesListed(filesSearched_);
      pipeline->Finish();
    } else if (!criteria.immediate) {
      SearchListed();
    }
  }
  elapsedMs_ = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  return TOutcome::Searched;
}

// Lists a folder, sorted by name: its regular files (links followed) and,
// when asked, its real folders (not links, so no loops); no hidden names,
// devices or FIFOs. The listing gives the entry types; only links and
// entries of unknown type are looked up.
std::shared_ptr<TGrepSearch::OpenFolder> TGrepSearch::ListFolder(const std::string& folder, bool withFolders,
                                                                 std::vector<Entry>& entries) {
  entries.clear();
  DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!d) return nullptr;
  std::shared_ptr<OpenFolder> open;
  try {
    open = std::make_shared<OpenFolder>(d);
  } catch (...) {
    ::closedir(d);
    throw;
  }
  struct stat st;
  const uint64_t dev = ::fstat(open->fd, &st) == 0 ? static_cast<uint64_t>(st.st_dev) : 0;
  while (const struct dirent* e = ::readdir(d)) {
    const char* name = e->d_name;
    if (name[0] == '.') continue;  // hidden, and the folder and its parent
    Entry entry{name, false, FileKey{dev, static_cast<uint64_t>(e->d_ino)}};
    unsigned char type = e->d_type;
    if (type == DT_UNKNOWN || type == DT_LNK) {
      if (::fstatat(open->fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
      const bool link = S_ISLNK(st.st_mode);
      if (link && ::fstatat(open->fd, name, &st, 0) != 0) continue;
      entry.key = FileKey{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
      type = S_ISREG(st.st_mode) ? DT_REG : S_ISDIR(st.st_mode) && !link ? DT_DIR : DT_UNKNOWN;
    }
    if (type == DT_DIR && withFolders)
      entry.folder = true;
    else if (type != DT_REG)
      continue;
    entries.push_back(std::move(entry));
  }
  std::sort(entries.begin(), entries.end(), [](const Entry& x, const Entry& y) { return x.name < y.name; });
  return open;
}

// Scans a folder (and, with sub-folders, its tree) from one listing of it:
// the files matching each mask in turn, then each sub-folder depth-first.
int TGrepSearch::ScanTree(const std::string& folder, bool subFolders) {
  std::vector<Entry> entries;
  int found;
  {
    std::shared_ptr<OpenFolder> dir = ListFolder(folder, subFolders, entries);
    if (!dir) return 0;
    found = ScanFolder(folder, dir, entries);
  }  // the folder stays open while files of it wait for a worker
  if (subFolders && !stop_) found += ScanSubFolders(folder, entries);
  return found;
}

int TGrepSearch::ScanFolder(const std::string& folder, const std::shared_ptr<OpenFolder>& dir,
                            const std::vector<Entry>& entries) {
  int found = 0;
  for (const std::string& mask : masks_) {
    for (const Entry& entry : entries) {
      if (entry.folder || !MatchesOneMask(entry.name, mask)) continue;
      if (!FoundFile(folder, dir, entry)) continue;
      ++found;
      Pump();
      if (stop_) return found;
    }
  }
  return found;
}

int TGrepSearch::ScanSubFolders(const std::string& folder, const std::vector<Entry>& entries) {
  int found = 0;
  int count = 0;
  for (const Entry& entry : entries) {
    if (stop_) break;
    if (++count % 15 == 0) Pump();
    if (entry.folder) found += ScanTree(folder + entry.name + "/", true);
  }
  return found;
}

// Takes a listed file once, not seen before under another name or mask.
bool TGrepSearch::FoundFile(const std::string& folder, const std::shared_ptr<OpenFolder>& dir, const Entry& entry) {
  if (!seen_.insert(entry.key).second) return false;
  if (pipeline_) {
    ++remaining_;
    pipeline_->Add(Listed{folder + entry.name, dir, folder.size()});
  } else if (criteria_.immediate) {
    SearchFile(Listed{folder + entry.name, dir, folder.size()});
  } else {
    searchFiles_.push_back(folder + entry.name);
  }
  return true;
}

void TGrepSearch::SearchListed() {
  remaining_ = static_cast<int>(searchFiles_.size());
  if (OnFilesListed) OnFilesListed(remaining_);
  std::optional<Pipeline> pipeline;
  if (criteria_.jobs > 1 && searchFiles_.size() > 1)
    pipeline.emplace(*this, std::min(static_cast<size_t>(criteria_.jobs), searchFiles_.size()));
  for (const std::string& file : searchFiles_) {
    if (stop_) break;
    if (pipeline) {
      pipeline->Add(Listed{file, nullptr, 0});
    } else {
      SearchFile(Listed{file, nullptr, 0});
      Delivered();
    }
  }
  if (pipeline) pipeline->Finish();
}

void TGrepSearch::SearchFile(const Listed& file) {
  if (OnScanning) OnScanning(file.path);
  FileOutcome outcome = SearchOne(*engine_, file, [&](const TGrepHit& hit, std::string_view text) {
    sink_->Hit(file.path, hit, text);
    Pump();
  });
  FileFinished(file.path, outcome);
}

// Searches one file, as bytes or as text (a form file in its text form),
// handing its hits to `receive`. Touches nothing but its arguments, so
// workers may run it at once with engines of their own.
TGrepSearch::FileOutcome TGrepSearch::SearchOne(rx::FileSearch& engine, const Listed& file,
                                                const HitReceiver& receive) const {
  const std::string& fileName = file.path;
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
    rx::SearchResult r;
    if (!searched.empty())
      r = engine.Search(searched.c_str(), sink);
    else if (file.folder)
      r = engine.Search(file.folder->fd, fileName.c_str() + file.nameAt, fileName.c_str(), sink);
    else
      r = engine.Search(fileName.c_str(), sink);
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
