/*
 * Parses an icon or cursor file held in memory into its header, image count and directory entries,
 * and copies each image's bytes from the offset and size its entry gives. A byte reader does the
 * reads. Any read past the end becomes a byte-read error, which ReadIconFile turns into the same
 * damaged-file compile error that a zero image count raises.
 */
#include "wizards/resedit/core/IconFile.h"

#include "platform/ByteReader.h"
#include "wizards/resedit/core/ResCompiler.h"

namespace vesper::resedit {

namespace {

[[noreturn]] void Damaged(const std::string& path, const std::string& detail) {
  throw EResCompileError("Icon or cursor file " + path + " is damaged (" + detail + ")");
}

TIconFile ReadChecked(const std::string& bytes, const std::string& path) {
  TIconFile f;
  TByteReader r(bytes, path);
  f.Header = r.Bytes(6, "the header");
  f.Count = r.U16At(4, "the image count");
  if (f.Count == 0) Damaged(path, "no image");
  // The whole directory, 16 bytes per entry, must lie inside the file before any entry is parsed;
  // for example, 3 images need bytes 6 to 53.
  r.BytesAt(6, uint64_t(f.Count) * 16, "the image directory");
  for (size_t i = 0; i < f.Count; ++i) {
    TIconDirEntry e;
    r.Fields("a directory entry", e.Width, e.Height, e.ColorCount, e.Reserved, e.Planes, e.BitCount,
             e.BytesInRes, e.ImageOffset);
    e.Image = r.BytesAt(e.ImageOffset, e.BytesInRes, "image " + std::to_string(i + 1));
    f.Entries.push_back(std::move(e));
  }
  return f;
}

}  // namespace

TIconFile ReadIconFile(const std::string& bytes, const std::string& path) {
  try {
    return ReadChecked(bytes, path);
  } catch (const EByteReadError& e) {
    Damaged(path, e.What + " at offset " + std::to_string(e.Offset) + " runs past the end");
  }
}

}  // namespace vesper::resedit
