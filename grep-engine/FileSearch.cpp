#include "grep-engine/FileSearch.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "grep-engine/TextReader.h"

namespace vesper::rx {
namespace {

// The buffer grows by doubling from here; a line longer than the buffer
// makes it grow until the line fits.
constexpr size_t kInitialRead = 256 * 1024;
constexpr size_t kInitialBuffer = kInitialRead + kInitialRead / 2;

std::string Message(const char* format, const char* a, const char* b = nullptr) {
  char text[1024];
  if (b)
    std::snprintf(text, sizeof text, format, a, b);
  else
    std::snprintf(text, sizeof text, format, a);
  return text;
}

}  // namespace

// The search buffer, kept between searches at its initial size so that
// searching many small files does not allocate for each; one grown for a
// long line is released after its search. Also the positions of the
// carriage returns dropped from the text, which turn text offsets into file
// offsets.
struct FileSearch::Buffer {
  uint8_t* data = nullptr;
  size_t size = 0;
  std::vector<uint32_t> chunkDrops;
  std::vector<int64_t> drops;  // text positions of line feeds that lost their CR
  ~Buffer() { std::free(data); }
};

FileSearch::FileSearch() : buffer_(std::make_unique<Buffer>()) {}
FileSearch::~FileSearch() = default;

std::string FileSearch::Compile(std::string_view pattern, bool fold) {
  if (matcher_ && pattern_ == pattern && fold_ == fold) return {};
  auto m = std::make_unique<FileMatcher>();
  std::string error = m->Compile(pattern, fold);
  if (!error.empty()) return error;
  matcher_ = std::move(m);
  pattern_ = pattern;
  fold_ = fold;
  return {};
}

SearchResult FileSearch::Search(const char* fileName, LineSink& sink) {
  return Search(AT_FDCWD, fileName, fileName, sink);
}

SearchResult FileSearch::Search(int dirFd, const char* name, const char* fileName, LineSink& sink) {
  if (!matcher_) throw MatchError("No expression compiled");
  FileMatcher& matcher = *matcher_;
  Buffer& buf = *buffer_;
  if (!buf.data) {
    buf.data = static_cast<uint8_t*>(std::malloc(kInitialBuffer + 1));
    if (!buf.data) throw MatchError(Message("Memory exhausted (%s)\n", std::strerror(ENOMEM)));
    buf.size = kInitialBuffer;
  }
  struct Restore {
    Buffer& b;
    ~Restore() {
      b.drops.clear();
      if (b.size != kInitialBuffer) {
        std::free(b.data);
        b.data = nullptr;
        b.size = 0;
      }
    }
  } restore{buf};

  SearchResult result;
  TextReader reader;
  if (int err = reader.Open(dirFd, name)) {
    result.openError = err;
    result.matches = err;
    return result;
  }

  size_t readSize = kInitialRead;
  int64_t total = 0;          // text bytes that have left the front of the buffer
  int64_t droppedBefore = 0;  // carriage returns dropped before them
  size_t dropAt = 0;          // drops before the last line reported
  int64_t lineNo = 1;
  size_t beg = 0, lim = 0;
  bool ended = false;
  for (;;) {
    // Keep the unfinished last line at the front and read after it.
    size_t residue = lim - beg;
    if (beg) std::memmove(buf.data, buf.data + beg, residue);
    total += static_cast<int64_t>(beg);
    beg = 0;
    lim = residue;
    if (!buf.drops.empty()) {
      size_t done = 0;
      while (done < buf.drops.size() && buf.drops[done] < total) ++done;
      droppedBefore += static_cast<int64_t>(done);
      buf.drops.erase(buf.drops.begin(), buf.drops.begin() + static_cast<ptrdiff_t>(done));
      dropAt = 0;
    }
    if (ended) break;
    if (readSize >= buf.size - residue) {
      size_t size = buf.size;
      while (size - residue <= readSize) {
        size *= 2;
        readSize *= 2;
      }
      auto* grown = static_cast<uint8_t*>(std::realloc(buf.data, size + 1));
      if (!grown) throw MatchError(Message("Memory exhausted (%s)", std::strerror(ENOMEM)));
      buf.data = grown;
      buf.size = size;
    }
    buf.chunkDrops.clear();
    long got = reader.Read(buf.data + residue, readSize, &buf.chunkDrops);
    if (got < 0) throw MatchError(Message("Read on %s failed (%s)\n", fileName, std::strerror(errno)));
    for (uint32_t at : buf.chunkDrops) buf.drops.push_back(total + static_cast<int64_t>(residue + at));
    lim += static_cast<size_t>(got);
    if (got == 0) {
      if (residue == 0) break;
      buf.data[lim++] = '\n';  // the residue never ends in a line feed
      ended = true;
    }
    const void* lastLf = memrchr(buf.data, '\n', lim);
    if (!lastLf) continue;
    const uint8_t* region = buf.data;
    const uint8_t* regionEnd = static_cast<const uint8_t*>(lastLf) + 1;
    const uint8_t* p = region;
    while (p < regionEnd) {
      bool backref = false;
      const uint8_t* m = matcher.Execute(p, regionEnd, lineNo, backref);
      if (!m) break;
      const void* prevLf = memrchr(p, '\n', static_cast<size_t>(m - p));
      const uint8_t* lineStart = prevLf ? static_cast<const uint8_t*>(prevLf) + 1 : p;
      const uint8_t* lineEnd = static_cast<const uint8_t*>(std::memchr(m, '\n', regionEnd - m)) + 1;
      p = lineEnd;
      if (backref && !matcher.Confirm(lineStart, static_cast<size_t>(lineEnd - lineStart))) {
        ++lineNo;  // not a match, but still a line
        continue;
      }
      ++result.matches;
      LineMatch line;
      line.number = lineNo;
      line.textOffset = total + (lineStart - region);
      while (dropAt < buf.drops.size() && buf.drops[dropAt] < line.textOffset) ++dropAt;
      line.fileOffset = line.textOffset + droppedBefore + static_cast<int64_t>(dropAt);
      line.text = std::string_view(reinterpret_cast<const char*>(lineStart), static_cast<size_t>(lineEnd - lineStart) - 1);
      sink.Matched(line);
      ++lineNo;
    }
    beg = static_cast<size_t>(regionEnd - buf.data);
  }
  result.linesRead = lineNo - 1;
  return result;
}

}  // namespace vesper::rx
