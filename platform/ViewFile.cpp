/*
 * Backs the file viewer: a memory-mapped file, a sparse line index, line and hex-dump text, and
 * byte search. CountStep scans forward in chunks counting "\n" and records a (line, offset)
 * checkpoint about every 1024 lines or 64 KiB. LineStart and LineOfOffset count ahead as far as
 * they need, bisect the checkpoints, then scan the remaining bytes. cache_ remembers the last line
 * start found so nearby lookups continue from it. Open, Close and Refresh reset the index.
 */
#include "platform/ViewFile.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace vesper {

namespace {

// Checkpoint spacing: a new one once either limit is reached since the last, bounding the scan a
// lookup needs.
constexpr int64_t kCheckpointLines = 1024;
constexpr int64_t kCheckpointBytes = 64 * 1024;
// Bytes per read while counting; Find reads four times this per chunk.
constexpr size_t kChunk = 1 << 20;

// Case folding of the ANSI code page: ASCII and the accented letters.
const std::array<unsigned char, 256>& FoldTable() {
  // Built once on first use. A-Z and 0xC0..0xDE except 0xD7 gain 32 (0xC9 -> 0xE9), 0x8A, 0x8C and
  // 0x8E gain 16, and 0x9F maps to 0xFF; every other byte maps to itself.
  static const std::array<unsigned char, 256> table = [] {
    std::array<unsigned char, 256> t{};
    for (int c = 0; c < 256; ++c) {
      int f = c;
      if (c >= 'A' && c <= 'Z') f = c + 32;
      else if (c >= 0xC0 && c <= 0xDE && c != 0xD7) f = c + 32;
      else if (c == 0x8A || c == 0x8C || c == 0x8E) f = c + 16;
      else if (c == 0x9F) f = 0xFF;
      t[c] = static_cast<unsigned char>(f);
    }
    return t;
  }();
  return table;
}

void Fold(std::string& s) {
  const auto& t = FoldTable();
  for (char& c : s) c = static_cast<char>(t[static_cast<unsigned char>(c)]);
}

// Digits, ASCII letters, underscore, and every byte from 0xC0 up count as part of a word.
bool IsWordByte(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_' ||
         u >= 0xC0;
}

// Returns an index into the whole of `hay`, not relative to `from`; memmem is a C library
// extension, not standard C++.
size_t FindIn(const std::string& hay, size_t from, const std::string& needle) {
  if (from >= hay.size()) return std::string::npos;
  const void* p = memmem(hay.data() + from, hay.size() - from, needle.data(), needle.size());
  return p ? static_cast<size_t>(static_cast<const char*>(p) - hay.data()) : std::string::npos;
}

}  // namespace

// The offset field is 8 hex digits plus two spaces, so the first digit lands on column 11; 16
// bytes at 3 columns each less the final space end at column 57, and two spaces put the characters
// at column 60, 75 columns in all. Missing bytes are padded so the characters keep their column.
std::string FormatHexLine(int64_t offset, const char* bytes, int count) {
  static const char* digits = "0123456789ABCDEF";
  count = std::clamp(count, 0, kHexBytesPerLine);
  char head[24];
  std::snprintf(head, sizeof head, "%08llX  ", static_cast<unsigned long long>(offset));
  std::string line = head;
  for (int i = 0; i < kHexBytesPerLine; ++i) {
    if (i < count) {
      const auto b = static_cast<unsigned char>(bytes[i]);
      line += digits[b >> 4];
      line += digits[b & 15];
    } else {
      line += "  ";
    }
    if (i + 1 < kHexBytesPerLine) line += ' ';
  }
  line += "  ";
  for (int i = 0; i < count; ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    line += b >= 0x20 && b < 0x7F ? static_cast<char>(b) : '.';
  }
  return line;
}

// Example: columns 11 and 12 hold byte 0's digits and give 0; column 13, just past them, gives (13
// - 11 + 1) / 3 = 1; columns 58 and 59 give 16; column 65 gives 5.
int HexColumnToByteIndex(int c) {
  if (c >= kHexAsciiColumn) return std::min(c - kHexAsciiColumn, kHexBytesPerLine);
  if (c <= kHexFirstByteColumn) return 0;
  // Byte i's digits end at column HexByteColumn(i) + 1; past them is byte i + 1.
  return std::min((c - kHexFirstByteColumn + 1) / 3, kHexBytesPerLine);
}

// Indices outside 0..15 are clamped onto the first or last byte.
int HexByteColumn(int index) { return kHexFirstByteColumn + 3 * std::clamp(index, 0, 15); }

// --- file and index ----------------------------------------------------------

void TViewFile::Open(const std::string& path) {
  file_.Open(path);
  ResetIndex();
}

void TViewFile::Close() {
  file_.Close();
  ResetIndex();
}

void TViewFile::ResetIndex() {
  checkpoints_.assign(1, {0, 0});
  scanned_ = 0;
  newlines_ = 0;
  counted_ = file_.Size() == 0;
  cache_ = {0, 0};
}

// Any change the mapped file reports discards every checkpoint and the cache; counting then starts
// over.
bool TViewFile::Refresh() {
  if (!file_.IsOpen() || !file_.Refresh()) return false;
  ResetIndex();
  return true;
}

// The budget is checked only between chunks, so a step reads at least one chunk and may pass the
// budget by up to one chunk.
bool TViewFile::CountStep(size_t budget) {
  if (counted_) return true;
  static thread_local std::string buffer;
  buffer.resize(kChunk);
  size_t done = 0;
  while (!counted_ && done < budget) {
    const size_t n = file_.Read(scanned_, kChunk, buffer.data());
    if (n == 0) {
      // A read fault restarts the index through Refresh and returns false, so the caller keeps
      // stepping.
      if (file_.Faulted()) Refresh();
      else counted_ = true;  // the end
      return counted_;
    }
    const char* p = buffer.data();
    const char* end = p + n;
    while ((p = static_cast<const char*>(std::memchr(p, '\n', end - p))) != nullptr) {
      ++p;
      ++newlines_;
      // The byte after a newline starts line number newlines_, so the checkpoint pairs that
      // 0-based line with its start offset.
      const int64_t start = scanned_ + (p - buffer.data());
      const TCheckpoint& last = checkpoints_.back();
      if (newlines_ - last.line >= kCheckpointLines || start - last.offset >= kCheckpointBytes)
        checkpoints_.push_back({newlines_, start});
    }
    scanned_ += static_cast<int64_t>(n);
    done += n;
    // Reaching the size also ends counting, so the last chunk needs no extra empty read.
    if (scanned_ >= file_.Size()) counted_ = true;
  }
  return counted_;
}

void TViewFile::CountAll() {
  while (!CountStep(64 << 20)) {
  }
}

// The text after the last "\n" is a line too: "a\nb" and "a\n" both have 2 lines.
int64_t TViewFile::LinesKnown() const { return file_.Size() == 0 ? 0 : newlines_ + 1; }

int64_t TViewFile::LineCount() const { return counted_ ? LinesKnown() : -1; }

// Walks `lines` line ends forward from `offset` (which starts line `from`);
// returns the lines walked, leaving `offset` at the start of the last one.
int64_t TViewFile::ScanLines(int64_t from, int64_t lines, int64_t& offset) {
  // Reused per thread to avoid a fresh 64 KiB allocation per call.
  static thread_local std::string buffer;
  buffer.resize(64 * 1024);
  int64_t walked = 0;
  while (walked < lines) {
    const size_t n = file_.Read(offset, buffer.size(), buffer.data());
    if (n == 0) break;
    const char* p = buffer.data();
    const char* end = p + n;
    while (walked < lines) {
      const char* nl = static_cast<const char*>(std::memchr(p, '\n', end - p));
      if (!nl) {
        p = end;
        break;
      }
      p = nl + 1;
      ++walked;
    }
    // Moves past the last newline walked, or to the chunk's end when none remained in it.
    offset += p - buffer.data();
  }
  // Only a complete walk is cached, so cache_ always pairs a line with its real start.
  if (walked == lines) cache_ = {from + walked, offset};
  return walked;
}

int64_t TViewFile::LineStart(int64_t line) {
  if (line < 0) return -1;
  while (!counted_ && line > newlines_) CountStep();
  if (line >= LinesKnown()) return -1;
  auto it = std::upper_bound(checkpoints_.begin(), checkpoints_.end(), line,
                             [](int64_t l, const TCheckpoint& c) { return l < c.line; });
  TCheckpoint start = *(it - 1);
  if (cache_.line <= line && cache_.line >= start.line) start = cache_;
  int64_t offset = start.offset;
  if (ScanLines(start.line, line - start.line, offset) != line - start.line) return -1;
  return offset;
}

// Reads max + 1 bytes so a line of exactly `max` bytes still finds its "\n"; a "\r" is dropped
// only when the "\n" lies within the bytes read.
std::string TViewFile::LineBytes(int64_t line, size_t max) {
  const int64_t start = LineStart(line);
  if (start < 0) return "";
  std::string bytes(max + 1, '\0');
  bytes.resize(file_.Read(start, max + 1, bytes.data()));
  const size_t nl = bytes.find('\n');
  if (nl != std::string::npos) {
    bytes.resize(nl);
    if (!bytes.empty() && bytes.back() == '\r') bytes.pop_back();
  } else if (bytes.size() > max) {
    bytes.resize(max);
  }
  return bytes;
}

// The offset is clamped to 0..Size(); newlines strictly before it are counted, so an offset at a
// line's first byte gives that line.
int64_t TViewFile::LineOfOffset(int64_t offset) {
  offset = std::clamp<int64_t>(offset, 0, std::max<int64_t>(0, Size()));
  while (!counted_ && scanned_ <= offset) CountStep();
  auto it = std::upper_bound(checkpoints_.begin(), checkpoints_.end(), offset,
                             [](int64_t o, const TCheckpoint& c) { return o < c.offset; });
  const TCheckpoint cp = *(it - 1);
  int64_t line = cp.line;
  std::string buffer(64 * 1024, '\0');
  for (int64_t at = cp.offset; at < offset;) {
    const size_t want = static_cast<size_t>(std::min<int64_t>(offset - at, 64 * 1024));
    const size_t n = file_.Read(at, want, buffer.data());
    if (n == 0) break;
    line += std::count(buffer.data(), buffer.data() + n, '\n');
    at += static_cast<int64_t>(n);
  }
  return line;
}

int64_t TViewFile::HexLineCount() const {
  // Rounds up: 17 bytes give 2 lines, 16 give 1, an empty file 0.
  return (Size() + kHexBytesPerLine - 1) / kHexBytesPerLine;
}

std::string TViewFile::HexLine(int64_t line) {
  if (line < 0 || line >= HexLineCount()) return "";
  char bytes[kHexBytesPerLine];
  const int64_t offset = line * kHexBytesPerLine;
  const size_t n = file_.Read(offset, kHexBytesPerLine, bytes);
  return FormatHexLine(offset, bytes, static_cast<int>(n));
}

// --- search ------------------------------------------------------------------

int64_t TViewFile::Find(const std::string& pattern, int64_t from, bool backward, bool matchCase,
                        bool wholeWord) {
  // A pattern longer than the file cannot match.
  const int64_t size = Size();
  const auto m = static_cast<int64_t>(pattern.size());
  if (m == 0 || m > size) return -1;
  std::string needle = pattern;
  if (!matchCase) Fold(needle);
  std::string chunk;
  // A match counts when its neighbours are not word bytes (whole words only).
  auto accept = [&](int64_t at) {
    if (!wholeWord) return true;
    char c;
    if (at > 0 && file_.Read(at - 1, 1, &c) == 1 && IsWordByte(c)) return false;
    if (at + m < size && file_.Read(at + m, 1, &c) == 1 && IsWordByte(c)) return false;
    return true;
  };
  // A short read ends the whole search with -1 rather than searching a partial chunk.
  auto load = [&](int64_t at, int64_t count) {
    chunk.resize(static_cast<size_t>(count));
    chunk.resize(file_.Read(at, chunk.size(), chunk.data()));
    if (!matchCase) Fold(chunk);
    return static_cast<int64_t>(chunk.size()) == count;
  };
  // Each forward chunk is m - 1 bytes longer than the step, so a match straddling a boundary lies
  // wholly in the earlier chunk: with m = 5, a match at at + step - 1 ends by at + step + 3,
  // inside it.
  const auto step = static_cast<int64_t>(kChunk) * 4;
  if (!backward) {
    for (int64_t at = std::max<int64_t>(0, from); at + m <= size; at += step) {
      const int64_t count = std::min(size - at, step + m - 1);
      if (!load(at, count)) return -1;
      for (size_t pos = 0;;) {
        pos = FindIn(chunk, pos, needle);
        if (pos == std::string::npos) break;
        const int64_t found = at + static_cast<int64_t>(pos);
        if (accept(found)) return found;
        // Searching resumes one byte on, so overlapping matches after a rejected one are still
        // tried.
        ++pos;
      }
    }
    return -1;
  }
  // Backward: chunks from the end of the range down; the last match of a chunk wins.
  int64_t end = std::min(size, from - 1 + m);  // a match must start before `from`
  while (end - m >= 0) {
    // Chunks reach m - 1 bytes back past the step so matches crossing into the previous range are
    // whole.
    const int64_t at = std::max<int64_t>(0, end - step - (m - 1));
    if (!load(at, end - at)) return -1;
    int64_t best = -1;
    for (size_t pos = 0;;) {
      pos = FindIn(chunk, pos, needle);
      if (pos == std::string::npos) break;
      const int64_t found = at + static_cast<int64_t>(pos);
      // The last accepted match in a chunk is kept, the one nearest `from`; earlier chunks are
      // searched only when this one has none.
      if (accept(found)) best = found;
      ++pos;
    }
    if (best >= 0) return best;
    if (at == 0) break;
    // The next chunk ends m - 1 bytes past this one's start, so every match starting before `at`
    // fits in it.
    end = at + m - 1;
  }
  return -1;
}

}  // namespace vesper
