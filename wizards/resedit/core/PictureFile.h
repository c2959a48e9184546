// The pictures of bitmap, icon and cursor entries as the editors show them:
// the one image of the file that is drawn, as pixels (icon and cursor
// images) or as the encoded file (bitmaps and PNG images), with the cursor's
// hot spot. Everything is bounds-checked; damaged files raise.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "wizards/resedit/core/ResNotices.h"

namespace vesper::resedit {

enum class TPictureKind { pkBitmap, pkIcon, pkCursor };

struct TPicture {
  // A whole .BMP or PNG file for a decoder, when the image is one.
  std::string Encoded;
  // Otherwise Width x Height pixels, top row first, as 0xAARRGGBB.
  int Width = 0, Height = 0;
  std::vector<uint32_t> Pixels;
  int HotX = -1, HotY = -1;  // cursors only
};

// The image drawn of an icon or cursor file: the largest (then deepest)
// image of an icon, the first of a cursor (the one compiled). Raises
// EResCompileError naming `path` when the file or the image is damaged.
TPicture ReadIconPicture(TPictureKind kind, const std::string& bytes, const std::string& path);
// Any kind; a bitmap must start with "BM".
TPicture ReadPicture(TPictureKind kind, const std::string& bytes, const std::string& path);

// The editors' file check for an add or update: the file must exist (as
// given or in the project's folder), be of the editor's kind and readable
// as compiling reads it.
TResCheck CheckPictureFile(TPictureKind kind, const std::string& resolvedPath, const std::string& fileName);

}  // namespace vesper::resedit
