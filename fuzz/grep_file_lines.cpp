// The hit table's line reader over any file: at every line start, before
// the start, at and past the end, the raw line is the file's bytes up to the
// next line end, the shown line has no line end and its tabs expanded, and
// the hex line is 75 characters showing the bytes at the offset.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "wizards/grep/core/FileLines.h"

using namespace vesper::grep;

namespace {

// A temporary folder, removed at exit.
struct TTempFolder {
  std::string path;
  TTempFolder() {
    char pattern[] = "/tmp/fuzz_grep_file_lines.XXXXXX";
    if (!mkdtemp(pattern)) abort();
    path = pattern;
  }
  ~TTempFolder() { std::filesystem::remove_all(path); }
};

const std::string& Folder() {
  static TTempFolder folder;
  return folder.path;
}

std::string Expected(std::string_view file, int64_t offset, size_t max) {
  if (offset < 0 || uint64_t(offset) >= file.size()) return {};
  std::string_view rest = file.substr(size_t(offset));
  rest = rest.substr(0, std::min(rest.find_first_of("\r\n"), max));
  return std::string(rest);
}

void Check(TVesFileLines& lines, std::string_view file, int64_t offset) {
  if (lines.ReadRawLine(offset) != Expected(file, offset, 65536)) abort();
  if (lines.ReadRawLine(offset, 3) != Expected(file, offset, 3)) abort();

  std::string raw = Expected(file, offset, TVesFileLines::kMaxLine);
  std::string shown = lines.ReadLine(offset);
  std::string expanded;
  for (char c : raw) expanded += c == '\t' ? std::string(TVesFileLines::kTabWidth - expanded.size() % TVesFileLines::kTabWidth, ' ') : std::string(1, c);
  if (shown != expanded) abort();

  std::string hex = lines.ReadHexLine(offset);
  if (hex.size() != 75) abort();
  static const char kHex[] = "0123456789ABCDEF";
  if (offset >= (int64_t(1) << 36)) return;  // a position of more than 9 digits reaches the bytes
  for (size_t i = 0; i < 16; ++i) {
    bool inFile = offset >= 0 && uint64_t(offset) + i < file.size();
    unsigned char b = inFile ? static_cast<unsigned char>(file[size_t(offset) + i]) : 0;
    std::string cell = inFile ? std::string{kHex[b >> 4], kHex[b & 15]} : std::string("  ");
    if (hex.substr(10 + i * 3, 2) != cell) abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view file(reinterpret_cast<const char*>(data), size);
  std::string path = Folder() + "/hits.txt";
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(file.data(), std::streamsize(file.size()));
  TVesFileLines lines(path);
  if (lines.FileSize() != int64_t(size)) abort();
  std::vector<int64_t> offsets = {-1, INT64_MIN, 0, int64_t(size), int64_t(size) + 1, int64_t(size) - 1};
  for (size_t i = 0; i < size && offsets.size() < 70; ++i)
    if (file[i] == '\n' || file[i] == '\r') offsets.push_back(int64_t(i) + 1);
  // Each read after a far one: a failed seek must not leave the last position in force.
  for (int64_t offset : offsets) {
    Check(lines, file, offset);
    Check(lines, file, size / 2);
  }
  return 0;
}
