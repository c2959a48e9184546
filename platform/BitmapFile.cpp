/*
 * Turns an in-memory device-independent bitmap into a BMP file. It works out where the pixels
 * start from the header size, the bit count, the colours used and the compression, then prefixes
 * the DIB with the 14-byte "BM" file header. An empty string means the input was too short, had an
 * unknown header size, or had a pixel offset past its end.
 */
#include "platform/BitmapFile.h"

#include <cstdint>

#include "platform/ByteReader.h"

namespace vesper {

std::string BitmapFileFromDib(std::string_view dib) {
  if (dib.size() < 12) return "";
  const TByteReader r(dib);
  const uint32_t headerSize = r.U32At(0, "the header size");
  uint64_t table = 0;
  if (headerSize == 12) {
    const uint16_t bits = r.U16At(10, "the bit count");
    // The 12-byte header's colour table has 3-byte entries, so 4 bits give 3 << 4 = 48 bytes and
    // an offset of 14 + 12 + 48 = 74.
    if (bits <= 8) table = 3ull << bits;
  } else if (headerSize == 40 || headerSize == 52 || headerSize == 56 || headerSize == 64 ||
             headerSize == 108 || headerSize == 124) {
    if (dib.size() < 40) return "";
    const uint16_t bits = r.U16At(14, "the bit count");
    const uint32_t compression = r.U32At(16, "the compression");
    const uint32_t used = r.U32At(32, "the colours used");
    // A non-zero colours-used count wins. Otherwise only 8 bits or fewer imply a full table: 8
    // bits with 0 used gives 256 × 4 = 1024 bytes and an offset of 14 + 40 + 1024 = 1078.
    uint64_t colours = used ? used : bits <= 8 ? 1ull << bits : 0;
    table = colours * 4;
    // Only the 40-byte header with compression 3 or 6 has 12 or 16 extra bytes after it. The
    // longer headers hold that data inside the header itself.
    if (headerSize == 40 && (compression == 3 || compression == 6)) table += compression == 3 ? 12 : 16;
  } else {
    return "";
  }
  const uint64_t offBits = 14 + headerSize + table;
  // The offset is measured in the finished file, which is the DIB plus 14 bytes, so it may equal
  // the file's size but not exceed it.
  if (offBits > dib.size() + 14) return "";
  std::string file = "BM";
  AppendLE(file, static_cast<uint32_t>(dib.size() + 14));
  AppendLE(file, uint32_t{0});
  AppendLE(file, static_cast<uint32_t>(offBits));
  file.append(dib);
  return file;
}

}  // namespace vesper
