// Searching files with a compiled file matcher: a file is read in chunks
// into one growing buffer, whole lines are scanned, and each matching line
// is handed whole to a sink once. One FileSearch serves one search at a
// time; separate objects may search on separate threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "grep-engine/FileMatcher.h"

namespace vesper::rx {

struct LineMatch {
  int64_t number = 0;      // 1-based
  int64_t textOffset = 0;  // line start in the translated text (CR of CR LF dropped)
  int64_t fileOffset = 0;  // line start in the file
  // The whole line without its line end, valid during the call.
  std::string_view text;
};

class LineSink {
 public:
  virtual void Matched(const LineMatch& line) = 0;

 protected:
  ~LineSink() = default;
};

struct SearchResult {
  int64_t matches = 0;
  int openError = 0;  // the C library's error number when the file did not open
  int64_t linesRead = 0;
};

class FileSearch {
 public:
  FileSearch();
  ~FileSearch();
  FileSearch(const FileSearch&) = delete;
  FileSearch& operator=(const FileSearch&) = delete;

  // Compiles the pattern (FileMatcher::Compile: raises MatchError, returns
  // the back-reference compile's message). The matcher in force changes
  // only on success; compiling the pattern in force again keeps it and the
  // states it has built.
  std::string Compile(std::string_view pattern, bool fold);
  bool Compiled() const { return matcher_ != nullptr; }
  FileMatcher& Matcher() { return *matcher_; }

  // Searches the file `name` (relative to the folder `dirFd` when that is
  // not AT_FDCWD). Raises MatchError with the engine's message on a fatal
  // error; `fileName` names the file in it.
  SearchResult Search(int dirFd, const char* name, const char* fileName, LineSink& sink);
  SearchResult Search(const char* fileName, LineSink& sink);

 private:
  struct Buffer;
  std::unique_ptr<FileMatcher> matcher_;
  std::string pattern_;
  bool fold_ = false;
  std::unique_ptr<Buffer> buffer_;
};

}  // namespace vesper::rx
