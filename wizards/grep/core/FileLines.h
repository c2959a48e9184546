// TVesFileLines: reads the text of a hit from its file for the hit table:
// the line at an offset (ending at a carriage return or a line feed, tabs
// expanded) or a 16-byte hex line.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Streams.h"

namespace vesper::grep {

class TVesFileLines : public TFileStream {
 public:
  static constexpr size_t kMaxLine = 1024;
  static constexpr int kTabWidth = 2;

  // Opens the file read-only; raises EFOpenError when it cannot be opened.
  explicit TVesFileLines(const std::string& fileName);

  // The line from `offset`: at most 1024 bytes, up to the first carriage
  // return or line feed, each tab expanded to the next multiple of 2 columns.
  std::string ReadLine(int64_t offset);
  // The bytes of the line from `offset` as they are, up to its line end
  // (at most `max` bytes).
  std::string ReadRawLine(int64_t offset, size_t max = 65536);
  // 16 bytes from `offset` as a 75-character line: the position "%.08x",
  // from column 10 each byte as two upper-case hex digits and a blank, from
  // column 59 the bytes as characters ('.' below 32 and above 127). An
  // offset before the start gives 75 blanks.
  std::string ReadHexLine(int64_t offset);
  int64_t FileSize();

 private:
  // Reads up to `count` bytes at `offset`; none before the start or when the
  // file cannot seek there (never from the last position).
  size_t ReadAt(int64_t offset, void* buffer, size_t count);
};

// The file node's text: the upper-case file name, with `fullPath` followed
// by " ( FOLDER )"; a text over 75 characters keeps the folder's first 32
// and last characters around "..." so that it is exactly 75 long.
std::string FileNodeText(const std::string& fileName, bool fullPath);

}  // namespace vesper::grep
