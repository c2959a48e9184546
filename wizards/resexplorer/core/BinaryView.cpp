/*
 * Cuts resource data into display lines. NextLine picks the bytes of each line for the mode.
 * HexLine or CharLine formats them, while text lines pass through unchanged. BuildBinaryLines
 * hands each line to the sink and calls the optional progress callback only at a new 5 % step or
 * after a long run of lines with no report.
 */
#include "wizards/resexplorer/core/BinaryView.h"

#include <algorithm>

namespace vesper::resexplorer {
namespace {

const char kHexDigits[] = "0123456789ABCDEF";
// The hex digits of the bytes start after 8 offset digits and 2 blanks; the characters start at 10
// + 16 * 3 + 1 = 59, after one more blank.
constexpr size_t kHexBytesColumn = 10;
constexpr size_t kHexCharsColumn = 59;

// The next line of `data` from `pos` and where the one after it starts.
std::string_view NextLine(std::string_view data, size_t pos, size_t& next, TBinaryMode mode) {
  // Hex and character lines take fixed slices, the last one possibly short; text lines end at CR,
  // LF or CR LF, and the break is not part of the line.
  if (mode == TBinaryMode::Hex || mode == TBinaryMode::Chars) {
    size_t width = mode == TBinaryMode::Hex ? kHexLineBytes : kCharLineWidth;
    next = std::min(data.size(), pos + width);
    return data.substr(pos, next - pos);
  }
  size_t end = data.find_first_of("\r\n", pos);
  if (end == std::string_view::npos) end = data.size();
  next = end;
  // CR then LF is consumed as one break, but LF then CR counts as two, giving an empty line
  // between them; a break at the very end yields no empty last line.
  if (next < data.size() && data[next] == '\r') ++next;
  if (next < data.size() && data[next] == '\n') ++next;
  return data.substr(pos, end - pos);
}

}  // namespace

char ShownChar(unsigned char byte) { return byte < 0x20 || byte > 0x7F ? '.' : char(byte); }

std::string HexLine(std::string_view bytes, uint32_t offset) {
  std::string line(kHexLineWidth, ' ');
  // The most significant digit comes first: i = 0 takes bits 28 to 31.
  for (int i = 0; i < 8; ++i) line[size_t(i)] = kHexDigits[(offset >> (28 - 4 * i)) & 0xF];
  for (size_t i = 0; i < bytes.size() && i < kHexLineBytes; ++i) {
    auto b = static_cast<unsigned char>(bytes[i]);
    line[kHexBytesColumn + 3 * i] = kHexDigits[b >> 4];
    line[kHexBytesColumn + 3 * i + 1] = kHexDigits[b & 0xF];
    line[kHexCharsColumn + i] = ShownChar(b);
  }
  return line;
}

std::string CharLine(std::string_view bytes) {
  std::string line(kCharLineWidth, ' ');
  for (size_t i = 0; i < bytes.size() && i < kCharLineWidth; ++i) line[i] = ShownChar(static_cast<unsigned char>(bytes[i]));
  return line;
}

int PercentDone(uint64_t done, uint64_t size) {
  if (size == 0) return -1;
  return int(done * 100 / size);
}

bool BuildBinaryLines(std::string_view data, TBinaryMode mode, const TBinaryLineSink& sink,
                      const TBinaryProgress& progress) {
  int reported = -1;
  size_t unreported = 0;  // lines since the last call of progress
  for (size_t pos = 0, next = 0; pos < data.size(); pos = next) {
    std::string_view bytes = NextLine(data, pos, next, mode);
    switch (mode) {
      case TBinaryMode::Hex: sink(HexLine(bytes, uint32_t(pos))); break;
      case TBinaryMode::Chars: sink(CharLine(bytes)); break;
      case TBinaryMode::Text: sink(bytes); break;
    }
    if (!progress) continue;
    // next never passes data.size(), so percent runs 0 to 100; for 48 bytes in hex, three lines
    // give 33, 66 and 100, and only 100 is a new multiple of 5.
    int percent = PercentDone(next, data.size());
    bool step = percent % 5 == 0 && percent != reported;
    if (step) reported = percent;
    // Between steps the last multiple is repeated every kBinaryPollLines lines; before the first
    // step that is -1, which is reported as 0.
    if (step || ++unreported >= kBinaryPollLines) {
      unreported = 0;
      if (!progress(std::max(reported, 0))) return false;
    }
  }
  return true;
}

std::vector<std::string> BinaryLines(std::string_view data, TBinaryMode mode) {
  std::vector<std::string> lines;
  // Without a progress callback the build cannot stop, so its result is ignored.
  BuildBinaryLines(data, mode, [&](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

}  // namespace vesper::resexplorer
