/*
 * Turns the bytes of bitmap, icon and cursor files into what the editors draw, and checks files
 * before they are added. Icons and cursors go through ReadIconFile, and ChosenImage picks one
 * directory entry. That image is kept encoded when it is PNG; otherwise TDibImage decodes it into
 * top-row-first 0xAARRGGBB pixels. TDibImage checks sizes, masks, palette and row extents in its
 * constructor, so Pixels reads without further checks. Damage raises EResCompileError, which
 * CheckPictureFile turns into a refusal.
 */
#include "wizards/resedit/core/PictureFile.h"

#include <string_view>

#include "platform/ByteReader.h"
#include "platform/Files.h"
#include "platform/Format.h"
#include "wizards/resedit/core/IconFile.h"
#include "wizards/resedit/core/ResCompiler.h"

namespace vesper::resedit {

namespace {

constexpr uint16_t kIconType = 1, kCursorType = 2;

[[noreturn]] void Damaged(const std::string& path, const std::string& detail) {
  throw EResCompileError("Icon or cursor file " + path + " is damaged (" + detail + ")");
}

// A stored 0 means 256, so a stored 0 gives 256 and a stored 48 gives 48.
int Extent(uint8_t stored) { return stored == 0 ? 256 : stored; }

size_t ChosenImage(TPictureKind kind, const TIconFile& f) {
  size_t best = 0;
  if (kind == TPictureKind::pkCursor) return best;
  for (size_t i = 1; i < f.Entries.size(); ++i) {
    const TIconDirEntry &e = f.Entries[i], &b = f.Entries[best];
    // The wider image wins, and equal widths go to the higher bit count; on a full tie the earlier
    // entry stays. For example, 32 wide at 8 bits loses to 32 wide at 32 bits, and both lose to 48
    // wide at 8 bits.
    if (Extent(e.Width) > Extent(b.Width) || (Extent(e.Width) == Extent(b.Width) && e.BitCount > b.BitCount))
      best = i;
  }
  return best;
}

constexpr uint32_t kBiRgb = 0, kBiBitfields = 3;

// One colour channel of a 16- or 32-bit pixel: the bits `Mask` selects,
// scaled to 0..255. A zero mask gives 0.
struct TChannel {
  uint32_t Mask = 0;
  int Shift = 0, Bits = 0;

  uint32_t Of(uint32_t pixel) const {
    if (Bits == 0) return 0;
    // Channels of 8 or more bits keep their top 8 bits, and narrower ones are scaled with
    // rounding; for example, with mask 0x03E0 (Shift 5, Bits 5), value 31 gives (31*255+15)/31 =
    // 255 and value 16 gives 132.
    uint32_t v = (pixel & Mask) >> Shift;
    if (Bits >= 8) return v >> (Bits - 8);
    uint32_t top = (1u << Bits) - 1;
    return (v * 255 + top / 2) / top;
  }
};

// A device-independent bitmap of an icon image: the header, the colour
// masks (bit-field images), the palette, the colour rows and the
// transparency mask rows, bottom row first.
class TDibImage {
 public:
  TDibImage(std::string_view image, const std::string& path) : d_(image) {
    if (d_.size() < 40) Damaged(path, "the image header runs past the end");
    uint32_t headerSize = U32(0);
    int32_t width = int32_t(U32(4)), height = int32_t(U32(8));
    bpp_ = U16(14);
    uint32_t compression = U32(16);
    if (headerSize < 40 || headerSize > d_.size()) Damaged(path, "bad image header size");
    // The stored height covers both the colour rows and the mask rows, so it is halved; for
    // example, a 32-row image is stored as 64.
    if (width < 1 || width > 256 || height < 2 || height / 2 > 256) Damaged(path, "bad image size");
    if (bpp_ != 1 && bpp_ != 4 && bpp_ != 8 && bpp_ != 16 && bpp_ != 24 && bpp_ != 32)
      Damaged(path, "unsupported colour depth");
    // Bit-field masks are accepted only at 16 or 32 bits per pixel; any other compression is
    // refused.
    if (compression != kBiRgb && !(compression == kBiBitfields && (bpp_ == 16 || bpp_ == 32)))
      Damaged(path, "compressed image");
    w_ = width;
    h_ = height / 2;
    uint64_t tableAt = headerSize;
    if (compression == kBiBitfields) {
      // Masks follow a 40-byte header and lie inside any larger one, which
      // may carry an alpha mask too.
      if (headerSize == 40) tableAt += 12;
      else if (headerSize < 52) Damaged(path, "bad image header size");
      // With a 40-byte header the three masks take bytes 40 to 51, so any palette starts at 52.
      if (tableAt > d_.size()) Damaged(path, "the colour masks run past the end");
      SetMasks(path, U32(40), U32(44), U32(48), headerSize >= 56 ? U32(52) : 0);
    } else if (bpp_ == 16) {
      SetMasks(path, 0x7C00, 0x03E0, 0x001F, 0);
    } else if (bpp_ == 32) {
      SetMasks(path, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000);
    }
    uint64_t colours = U32(32);
    // A zero colour count means the full palette for the depth, for example 16 entries at 4 bits;
    // depths above 8 bits have no palette.
    if (bpp_ <= 8 && colours == 0) colours = 1u << bpp_;
    if (bpp_ > 8) colours = 0;
    if (colours > 256) Damaged(path, "bad palette size");
    palette_ = tableAt;
    paletteCount_ = uint32_t(colours);
    // Rows are padded to whole 4-byte words; for example, width 20 at 4 bits gives (80+31)/32*4 =
    // 12 bytes, and its 1-bit mask row gives (20+31)/32*4 = 4 bytes.
    colourRow_ = (uint64_t(w_) * bpp_ + 31) / 32 * 4;
    maskRow_ = (uint64_t(w_) + 31) / 32 * 4;
    colourBits_ = palette_ + colours * 4;
    maskBits_ = colourBits_ + colourRow_ * h_;
    // The colour rows must fit, but the mask rows may be absent, and then no pixel is transparent.
    if (maskBits_ > d_.size()) Damaged(path, "the image rows run past the end");
    hasMask_ = maskBits_ + maskRow_ * h_ <= d_.size();
  }

  TPicture Pixels() const {
    TPicture p;
    p.Width = w_;
    p.Height = h_;
    p.Pixels.resize(size_t(w_) * h_);
    bool alpha = false;
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) {
        uint32_t pixel = Colour(x, y);
        // Any non-zero alpha byte means the image carries its own transparency and the mask is
        // ignored; otherwise each pixel is made opaque unless its mask bit is set.
        alpha = alpha || (pixel >> 24) != 0;
        p.Pixels[size_t(y) * w_ + x] = pixel;
      }
    if (alpha) return p;
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) {
        uint32_t& pixel = p.Pixels[size_t(y) * w_ + x];
        pixel = (pixel & 0xFFFFFF) | (Transparent(x, y) ? 0u : 0xFF000000u);
      }
    return p;
  }

 private:
  uint8_t Byte(uint64_t at) const { return uint8_t(d_[at]); }
  uint16_t U16(uint64_t at) const { return LoadLE<uint16_t>(d_.data() + at); }
  uint32_t U32(uint64_t at) const { return LoadLE<uint32_t>(d_.data() + at); }
  // Rows are stored bottom first.
  uint64_t Row(uint64_t base, uint64_t stride, int y) const { return base + stride * uint64_t(h_ - 1 - y); }

  // Each mask a run of set bits within the pixel; no two share a bit. The
  // colour masks must not be zero, the alpha mask may.
  void SetMasks(const std::string& path, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha) {
    uint32_t inPixel = bpp_ == 32 ? 0xFFFFFFFFu : 0xFFFFu, used = 0;
    const uint32_t masks[] = {red, green, blue, alpha};
    for (int i = 0; i < 4; ++i) {
      uint32_t m = masks[i];
      if (m == 0 && i < 3) Damaged(path, "an empty colour mask");
      if ((m & ~inPixel) != 0) Damaged(path, "a colour mask wider than the pixel");
      if ((m & used) != 0) Damaged(path, "overlapping colour masks");
      used |= m;
      TChannel& c = channels_[i];
      c.Mask = m;
      if (m == 0) continue;
      while (((m >> c.Shift) & 1) == 0) ++c.Shift;
      while (c.Shift + c.Bits < 32 && ((m >> (c.Shift + c.Bits)) & 1) != 0) ++c.Bits;
      // Shift finds the lowest set bit and Bits the run above it, and any set bit past the run is
      // a gap; for example, 0x0F00 gives Shift 8 and Bits 4, while 0x0F0F is refused.
      if (c.Shift + c.Bits < 32 && (m >> (c.Shift + c.Bits)) != 0) Damaged(path, "a colour mask with gaps");
    }
  }

  uint32_t Colour(int x, int y) const {
    uint64_t row = Row(colourBits_, colourRow_, y);
    if (bpp_ == 32 || bpp_ == 16) {
      uint32_t raw = bpp_ == 32 ? U32(row + uint64_t(x) * 4) : U16(row + uint64_t(x) * 2);
      return channels_[3].Of(raw) << 24 | channels_[0].Of(raw) << 16 | channels_[1].Of(raw) << 8 | channels_[2].Of(raw);
    }
    if (bpp_ == 24) {
      uint64_t at = row + uint64_t(x) * 3;
      // The three bytes are read as blue, green, red and give 0x00RRGGBB.
      return uint32_t(Byte(at)) | uint32_t(Byte(at + 1)) << 8 | uint32_t(Byte(at + 2)) << 16;
    }
    uint64_t bit = uint64_t(x) * bpp_;
    // Palette pixels are packed high bits first; for example, at 4 bits and x = 3, bit 12 is in
    // byte 1, and the shift 8-4-4 = 0 picks its low nibble.
    unsigned index = (Byte(row + bit / 8) >> (8 - bpp_ - bit % 8)) & ((1u << bpp_) - 1);
    // An index past the palette gives black, and the palette entry's top byte is dropped.
    return index < paletteCount_ ? U32(palette_ + index * 4) & 0xFFFFFF : 0;
  }

  bool Transparent(int x, int y) const {
    if (!hasMask_) return false;
    return (Byte(Row(maskBits_, maskRow_, y) + uint64_t(x) / 8) >> (7 - x % 8)) & 1;
  }

  std::string_view d_;
  int w_ = 0, h_ = 0;
  uint16_t bpp_ = 0;
  TChannel channels_[4];  // red, green, blue, alpha
  uint32_t paletteCount_ = 0;
  uint64_t palette_ = 0, colourRow_ = 0, maskRow_ = 0, colourBits_ = 0, maskBits_ = 0;
  bool hasMask_ = false;
};

bool IsPng(std::string_view image) { return image.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8); }

}  // namespace

TPicture ReadIconPicture(TPictureKind kind, const std::string& bytes, const std::string& path) {
  TIconFile file = ReadIconFile(bytes, path);
  const TIconDirEntry& chosen = file.Entries[ChosenImage(kind, file)];
  TPicture picture;
  if (IsPng(chosen.Image))
    picture.Encoded = chosen.Image;
  else
    picture = TDibImage(chosen.Image, path).Pixels();
  if (kind == TPictureKind::pkCursor) {
    picture.HotX = chosen.Planes;
    picture.HotY = chosen.BitCount;
  }
  return picture;
}

TPicture ReadPicture(TPictureKind kind, const std::string& bytes, const std::string& path) {
  if (kind != TPictureKind::pkBitmap) return ReadIconPicture(kind, bytes, path);
  // Only a length of at least 14 and the "BM" start are checked; the whole file is passed on for
  // the decoder.
  if (bytes.size() < 14 || bytes[0] != 'B' || bytes[1] != 'M') throw EResCompileError(Format("Bitmap %s is Invalid", {path}));
  TPicture picture;
  picture.Encoded = bytes;
  return picture;
}

TResCheck CheckPictureFile(TPictureKind kind, const std::string& resolvedPath, const std::string& fileName) {
  if (resolvedPath.empty()) return TResCheck::Refuse("File " + fileName + " not found");
  try {
    std::string bytes = ReadFileBytes(resolvedPath);
    uint16_t wanted = kind == TPictureKind::pkIcon ? kIconType : kCursorType;
    // Icon and cursor files must start with a zero word and then type 1 for icons or 2 for
    // cursors.
    if (kind != TPictureKind::pkBitmap &&
        (bytes.size() < 6 || LoadLE<uint16_t>(bytes.data()) != 0 || LoadLE<uint16_t>(bytes.data() + 2) != wanted))
      return TResCheck::Refuse(
          Format(kind == TPictureKind::pkIcon ? "%s is not an icon file" : "%s is not a cursor file", {resolvedPath}));
    // What compiling reads; an image that cannot be drawn only leaves the preview empty.
    if (kind == TPictureKind::pkBitmap)
      ReadPicture(kind, bytes, resolvedPath);
    else
      ReadIconFile(bytes, resolvedPath);
  } catch (const Exception& e) {
    return TResCheck::Refuse(e.Message());
  }
  return {};
}

}  // namespace vesper::resedit
