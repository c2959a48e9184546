// The binary view of resource data: hex lines, character lines or the data
// as text lines, built a line at a time with progress in steps of 5 %.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vesper::resexplorer {

enum class TBinaryMode { Hex, Chars, Text };

inline constexpr size_t kHexLineBytes = 16;
inline constexpr size_t kHexLineWidth = 75;
inline constexpr size_t kCharLineWidth = 64;

// 16 bytes at `offset`: the offset in 8 hex digits, two blanks, each byte as
// two hex digits and a blank, a blank, the bytes as characters; a short line
// padded with blanks to 75 characters.
std::string HexLine(std::string_view bytes, uint32_t offset);
// Up to 64 bytes as characters, padded with blanks to 64.
std::string CharLine(std::string_view bytes);
// A byte as the character columns show it: "." below 0x20 and above 0x7F.
char ShownChar(unsigned char byte);
// bytes done * 100 / size in 64 bits; -1 when there is nothing to do.
int PercentDone(uint64_t done, uint64_t size);

using TBinaryLineSink = std::function<void(std::string_view line)>;
// Called with the percentage done whenever it reaches a new multiple of 5,
// and with the last such multiple after every kBinaryPollLines lines in
// between, so that a caller can keep its window alive; returning false stops
// the build.
using TBinaryProgress = std::function<bool(int percent)>;
inline constexpr size_t kBinaryPollLines = 4096;

// Hands every line of `data` in `mode` to `sink` (text lines end at CR LF,
// LF or CR). False when `progress` stopped it.
bool BuildBinaryLines(std::string_view data, TBinaryMode mode, const TBinaryLineSink& sink,
                      const TBinaryProgress& progress = {});
std::vector<std::string> BinaryLines(std::string_view data, TBinaryMode mode);

}  // namespace vesper::resexplorer
