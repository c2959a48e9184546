// The grep search driver without a user interface: checks the criteria,
// prepares the engine, finds the files (folders split at ';', masks split at
// ';', optionally sub-folders depth-first, or a pre-loaded list), searches
// each as text through the grep engine or as bytes through TVesBinScan,
// hands the hits to a sink and keeps the per-file results and the totals.
// A stop request takes effect between files. With more than one job that
// many workers search the files while the folders are still being walked,
// and each file's results still reach the sink whole and in search order.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "grep-engine/FileSearch.h"
#include "platform/Files.h"

namespace vesper::grep {

// One hit. Text hits: the line number and the file position of the line
// start. Binary hits: line 0 and the 1-based file position of the
// occurrence.
struct TGrepHit {
  int64_t line = 0;
  int64_t offset = 0;
};

struct TFileResult {
  std::string fileName;
  int64_t hits = 0;
  int64_t lineCount = 0;  // text mode
  int64_t firstHit = 0;   // the number of hits reported before this file's
};

// Receives a search's results on the thread that runs the search, file by
// file in search order: a file's hits, then FileDone when it had hits, or
// FileError when it could not be searched (hits it gave before are void).
class TGrepSink {
 public:
  virtual ~TGrepSink() = default;
  // `text`: the whole matching line without its line end, valid during the
  // call; empty for a binary hit.
  virtual void Hit(const std::string& fileName, const TGrepHit& hit, std::string_view text) = 0;
  virtual void FileDone(const TFileResult&) {}
  virtual void FileError(const std::string& /*fileName*/, const std::string& /*message*/) {}
};

// Keeps the hits, 16 bytes each, for a window that builds its nodes and
// texts only when they are shown.
class THitList final : public TGrepSink {
 public:
  void Hit(const std::string&, const TGrepHit& hit, std::string_view) override { hits_.push_back(hit); }
  void FileDone(const TFileResult&) override { fileStart_ = hits_.size(); }
  void FileError(const std::string&, const std::string&) override { hits_.resize(fileStart_); }

  void Clear();
  size_t Count() const { return hits_.size(); }
  const TGrepHit& operator[](size_t i) const { return hits_[i]; }
  // The hit's text in the hit list: "Line %d", or "Offset %d" for a binary hit.
  std::string Text(size_t i) const;

 private:
  std::vector<TGrepHit> hits_;
  size_t fileStart_ = 0;
};

struct TGrepCriteria {
  std::string searchPath;  // folders separated by ';'
  std::string fileSpec;    // masks separated by ';'
  std::string expression;
  bool caseSensitive = true;
  bool binary = false;
  bool subFolders = false;
  bool immediate = false;  // search each file as soon as it is found
  bool usePreloaded = false;
  std::vector<std::string> preloaded;  // files to search instead of scanning
  int jobs = 1;  // workers searching files at once
};

class TGrepSearch {
 public:
  enum class TOutcome { Searched, EmptyCriteria, ExpressionError };

  TGrepSearch();
  ~TGrepSearch();
  TGrepSearch(const TGrepSearch&) = delete;
  TGrepSearch& operator=(const TGrepSearch&) = delete;

  // Hooks for a window; all optional.
  std::function<void()> ProcessMessage;  // handle one pending message
  std::function<void(const std::string& fileName)> OnScanning;
  std::function<void(int remaining)> OnProgress;
  // The number of files collected, before they are searched (not called
  // when each file is searched as soon as it is found). With more than one
  // job the files are searched while they are found, and this is called
  // when the walk ends.
  std::function<void(int count)> OnFilesListed;

  // Results go to `sink`; the files with hits are also kept (Files()).
  TOutcome Run(const TGrepCriteria& criteria, TGrepSink& sink);
  // Sets the stop flag while a search runs.
  void Stop();
  bool Searching() const { return searching_; }

  // The message of an EmptyCriteria or ExpressionError outcome.
  const std::string& Message() const { return message_; }
  const std::vector<TFileResult>& Files() const { return files_; }
  int64_t TotalHits() const { return totalHits_; }
  int64_t TotalLines() const { return totalLines_; }
  int FilesSearched() const { return filesSearched_; }
  bool HighlightReady() const { return highlightReady_; }
  int64_t ElapsedMs() const { return elapsedMs_; }

  // "%2.02f seconds" under a minute, else "%d Mins and %2.02f seconds".
  static std::string TimingText(int64_t ms);
  // "Scanned %0.0n lines in %s", or "Scanned %d Files in %s" when no lines.
  std::string SummaryText() const;
  // "No Files Found", "No matches found " (+ " ( Case ? )"), or empty.
  std::string NoResultText() const;

 private:
  class EngineSink;
  class Pipeline;
  struct FileOutcome;
  struct Entry;
  struct OpenFolder;
  // A file to search. While the walk lists files, also the folder it lies
  // in, kept open so the file opens by its name in it.
  struct Listed {
    std::string path;
    std::shared_ptr<OpenFolder> folder;
    size_t nameAt = 0;  // where its name starts in `path`
  };
  struct FileKey {
    uint64_t dev, ino;
    bool operator==(const FileKey&) const = default;
  };
  struct FileKeyHash {
    size_t operator()(const FileKey& k) const { return std::hash<uint64_t>()(k.ino * 0x9E3779B97F4A7C15ull ^ k.dev); }
  };
  using HitReceiver = std::function<void(const TGrepHit&, std::string_view)>;
  void Pump();
  void Delivered();
  static std::shared_ptr<OpenFolder> ListFolder(const std::string& folder, bool withFolders, std::vector<Entry>& entries);
  int ScanTree(const std::string& folder, bool subFolders);
  int ScanFolder(const std::string& folder, const std::shared_ptr<OpenFolder>& dir, const std::vector<Entry>& entries);
  int ScanSubFolders(const std::string& folder, const std::vector<Entry>& entries);
  bool FoundFile(const std::string& folder, const std::shared_ptr<OpenFolder>& dir, const Entry& entry);
  void SearchListed();
  void SearchFile(const Listed& file);
  FileOutcome SearchOne(rx::FileSearch& engine, const Listed& file, const HitReceiver& receive) const;
  void FileFinished(const std::string& fileName, const FileOutcome& outcome);

  TGrepCriteria criteria_;
  bool searching_ = false;
  std::atomic<bool> stop_ = false;
  bool highlightReady_ = false;
  std::string message_;
  TGrepSink* sink_ = nullptr;
  std::unique_ptr<rx::FileSearch> engine_;
  std::vector<TFileResult> files_;
  std::vector<std::string> searchFiles_;
  std::vector<std::string> masks_;
  Pipeline* pipeline_ = nullptr;  // the workers while a walk feeds them
  std::unordered_set<FileKey, FileKeyHash> seen_;  // the files taken
  int64_t totalHits_ = 0;
  int64_t totalLines_ = 0;
  int filesSearched_ = 0;
  int64_t elapsedMs_ = 0;
  int remaining_ = 0;
};

}  // namespace vesper::grep
