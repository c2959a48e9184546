/*
 * Turns hit offsets into display text. Every reader seeks through ReadAt, which reads nothing for
 * a negative or unreachable offset, so a bad offset gives an empty line. ReadRawLine then keeps
 * reading with plain Read calls from the position ReadAt left. FileNodeText builds a node label
 * from a path alone.
 */
#include "wizards/grep/core/FileLines.h"

#include <fcntl.h>

#include <algorithm>
#include <cstdio>

#include "platform/Files.h"
#include "platform/StrUtils.h"

namespace vesper::grep {

TVesFileLines::TVesFileLines(const std::string& fileName) : TFileStream(fileName, fmOpenRead) {}

std::string TVesFileLines::ReadLine(int64_t offset) {
  char buffer[kMaxLine];
  size_t n = ReadAt(offset, buffer, sizeof buffer);
  std::string line;
  for (size_t i = 0; i < n && buffer[i] != '\r' && buffer[i] != '\n'; ++i) {
    if (buffer[i] == '\t')
      line.append(kTabWidth - line.size() % kTabWidth, ' ');
    else
      line += buffer[i];
  }
  return line;
}

std::string TVesFileLines::ReadRawLine(int64_t offset, size_t max) {
  std::string line;
  char buffer[4096];
  size_t n = ReadAt(offset, buffer, std::min(sizeof buffer, max));
  while (n > 0) {
    for (size_t i = 0; i < n; ++i)
      if (buffer[i] == '\r' || buffer[i] == '\n') return line.append(buffer, i);
    line.append(buffer, n);
    // Continues from where the last read stopped; the request shrinks as the line grows, so the
    // line never exceeds `max` bytes.
    n = Read(buffer, std::min(sizeof buffer, max - line.size()));
  }
  return line;
}

std::string TVesFileLines::ReadHexLine(int64_t offset) {
  if (offset < 0) return std::string(75, ' ');
  unsigned char bytes[16];
  size_t n = ReadAt(offset, bytes, sizeof bytes);
  char position[20];
  std::snprintf(position, sizeof position, "%.08llx", static_cast<unsigned long long>(offset));
  std::string line = position;
  line.resize(75, ' ');
  static const char kHex[] = "0123456789ABCDEF";
  for (size_t i = 0; i < n; ++i) {
    line[10 + i * 3] = kHex[bytes[i] >> 4];
    line[11 + i * 3] = kHex[bytes[i] & 15];
    line[59 + i] = bytes[i] < 32 || bytes[i] > 127 ? '.' : static_cast<char>(bytes[i]);
  }
  return line;
}

int64_t TVesFileLines::FileSize() { return Size(); }

size_t TVesFileLines::ReadAt(int64_t offset, void* buffer, size_t count) {
  if (offset < 0 || Seek(offset, SeekOrigin::Beginning) != offset) return 0;
  return Read(buffer, count);
}

std::string FileNodeText(const std::string& fileName, bool fullPath) {
  std::string name = UpperCase(ExtractFileName(fileName));
  if (!fullPath) return name.substr(0, 75);
  std::string folder = UpperCase(ExtractFilePath(fileName));
  std::string text = name + " ( " + ExcludeTrailingPathDelimiter(folder) + " )";
  if (text.size() <= 75) return text;
  // The tail is sized so the text is 75 long: a 10-character name gives 25, and 10 + 3 + 32 + 3 +
  // 25 + 2 = 75.
  size_t tail = name.size() < 35 ? 35 - name.size() : 0;
  tail = std::min(tail, folder.size());
  text = name + " ( " + folder.substr(0, 32) + "..." + folder.substr(folder.size() - tail) + " )";
  return text.substr(0, 75);
}

}  // namespace vesper::grep
