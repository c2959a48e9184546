// The file search over random data with a random pattern: the first byte
// gives the pattern length (and, in its top bit, case folding), the pattern
// follows, and the rest is the file.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "grep-engine/FileSearch.h"

namespace {
// Checks that lines come in order, each the bytes of the file at its offset.
struct Checker final : vesper::rx::LineSink {
  const uint8_t* file = nullptr;
  size_t size = 0;
  int64_t calls = 0, lastLine = 0, lastOffset = -1;
  void Matched(const vesper::rx::LineMatch& line) override {
    if (line.number <= lastLine || line.fileOffset <= lastOffset || line.textOffset > line.fileOffset) __builtin_trap();
    if (static_cast<size_t>(line.fileOffset) + line.text.size() > size) __builtin_trap();
    const uint8_t* at = file + line.fileOffset;
    if (line.fileOffset > 0 && at[-1] != '\n') __builtin_trap();
    if (std::memcmp(at, line.text.data(), line.text.size()) != 0) __builtin_trap();
    lastLine = line.number;
    lastOffset = line.fileOffset;
    ++calls;
  }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  size_t n = data[0] & 0x3F;
  bool fold = data[0] & 0x80;
  if (n > size - 1) n = size - 1;
  std::string pattern(reinterpret_cast<const char*>(data + 1), n);
  vesper::rx::FileSearch search;
  try {
    if (!search.Compile(pattern, fold).empty()) return 0;
  } catch (const vesper::rx::MatchError&) {
    return 0;
  }
  static int fd = memfd_create("grep_search", 0);
  if (fd < 0) return 0;
  if (ftruncate(fd, 0) != 0) return 0;
  size_t rest = size - 1 - n;
  if (pwrite(fd, data + 1 + n, rest, 0) != static_cast<ssize_t>(rest)) return 0;
  std::string path = "/proc/self/fd/" + std::to_string(fd);
  Checker checker;
  checker.file = data + 1 + n;
  checker.size = rest;
  try {
    vesper::rx::SearchResult r = search.Search(path.c_str(), checker);
    if (r.openError) return 0;
    if (r.matches != checker.calls || checker.lastLine > r.linesRead) __builtin_trap();
  } catch (const vesper::rx::MatchError&) {
  }
  return 0;
}
