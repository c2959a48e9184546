/*
 * Tests the reading of icon, cursor and bitmap files into a TPicture, and the file check that the
 * picture editors use. Dib and Container build the files byte by byte with VrfBytes: Dib makes an
 * icon image with a header, masks, palette, colour rows and mask rows, and Container puts images
 * behind an icon or cursor directory. The tests check the decoded pixels (0xAARRGGBB, top row
 * first), which image is chosen, that damaged images raise EResCompileError, and the messages the
 * file check gives.
 */
#include <gtest/gtest.h>

#include "platform/Files.h"
#include "tests/support/TestSupport.h"
#include "wizards/resedit/core/PictureFile.h"
#include "wizards/resedit/core/ResCompiler.h"
#include "wizards/resedit/core/tests/ResFixtures.h"

namespace vesper::resedit {
namespace {

using test::BmpFile;
using test::VrfBytes;

// An icon image: header, colour masks, palette, colour rows and mask rows
// (bottom first). Three masks follow a 40-byte header; four (with alpha)
// make it a 56-byte one.
std::string Dib(int w, int bpp, const std::vector<uint32_t>& palette, const std::string& colours,
                const std::string& mask, uint32_t compression = 0, const std::vector<uint32_t>& masks = {}) {
  // The header is 40 bytes: size, width, twice the width as the height (colour rows plus mask
  // rows), 1 plane, the bit depth and the compression, then five dwords with the palette size
  // fourth. With four masks the size field says 56, which is 40 plus 16.
  VrfBytes b;
  b.dw(masks.size() == 4 ? 56 : 40).dw(uint32_t(w)).dw(uint32_t(2 * w)).w(1).w(uint16_t(bpp)).dw(compression);
  b.dw(0).dw(0).dw(0).dw(uint32_t(palette.size())).dw(0);
  for (uint32_t m : masks) b.dw(m);
  for (uint32_t c : palette) b.dw(c);
  return b.str() + colours + mask;
}

// An icon (type 1) or cursor (type 2, hot spot 1, 0) file of the images.
std::string Container(uint16_t type, const std::vector<std::pair<int, std::string>>& images) {
  VrfBytes head, body;
  head.w(0).w(type).w(uint16_t(images.size()));
  // The images start after the 6-byte directory header and one 16-byte entry per image, so with
  // three images the first starts at 54.
  uint32_t offset = uint32_t(6 + 16 * images.size());
  for (auto& [width, image] : images) {
    head.b(uint8_t(width)).b(uint8_t(width)).b(0).b(0);
    // The two words after the colour count and reserved byte hold planes and bit count for icons.
    // For cursors they hold the hot spot, here 1, 0.
    if (type == 1) head.w(1).w(24); else head.w(1).w(0);
    head.dw(uint32_t(image.size())).dw(offset + uint32_t(body.size()));
    body.raw(image);
  }
  return head.str() + body.str();
}

std::string Bytes(std::initializer_list<uint8_t> b) { return std::string(b.begin(), b.end()); }

// 2 x 2 at 24 bits: top row red, white; bottom row blue, green; the top-left
// pixel is transparent.
std::string TwoByTwo() {
  // Each 24-bit row is blue, green and red for each pixel, padded to 4 bytes, bottom row first:
  // (255,0,0) is blue and (0,0,255) is red.
  std::string colours = Bytes({255, 0, 0, 0, 255, 0, 0, 0}) + Bytes({0, 0, 255, 255, 255, 255, 0, 0});
  // The mask uses one bit per pixel, each row padded to 4 bytes. The 0x80 in the second, top row
  // marks the top-left pixel.
  std::string mask = Bytes({0, 0, 0, 0}) + Bytes({0x80, 0, 0, 0});
  return Dib(2, 24, {}, colours, mask);
}

TEST(PictureFile, DecodesIconImagesWithTheirMaskPaletteOrAlpha) {
  TPicture p = ReadPicture(TPictureKind::pkIcon, Container(1, {{2, TwoByTwo()}}), "a.ico");
  EXPECT_TRUE(p.Encoded.empty());
  EXPECT_EQ(p.Width, 2);
  EXPECT_EQ(p.Height, 2);
  // The transparent pixel keeps its colour with alpha 0, so it reads 0x00FF0000.
  EXPECT_EQ(p.Pixels, (std::vector<uint32_t>{0x00FF0000, 0xFFFFFFFF, 0xFF0000FF, 0xFF00FF00}));
  EXPECT_EQ(p.HotX, -1);

  // 1 bit with a palette; an index beyond a short palette is black; no mask
  // rows at all leaves every pixel opaque.
  std::string bits = Bytes({0x40, 0, 0, 0}) + Bytes({0x80, 0, 0, 0});
  p = ReadPicture(TPictureKind::pkIcon, Container(1, {{2, Dib(2, 1, {0x112233}, bits, "")}}), "b.ico");
  EXPECT_EQ(p.Pixels, (std::vector<uint32_t>{0xFF000000, 0xFF112233, 0xFF112233, 0xFF000000}));

  // 32 bits with alpha: the alpha channel decides, not the mask.
  std::string argb = Bytes({1, 2, 3, 0x80, 4, 5, 6, 0}) + Bytes({7, 8, 9, 0xFF, 10, 11, 12, 0x10});
  // The mask is all ones, yet only the alpha byte counts: bytes 7,8,9,FF become 0xFF090807.
  p = ReadPicture(TPictureKind::pkIcon, Container(1, {{2, Dib(2, 32, {}, argb, std::string(8, '\xFF'))}}), "c.ico");
  EXPECT_EQ(p.Pixels, (std::vector<uint32_t>{0xFF090807, 0x100C0B0A, 0x80030201, 0x00060504}));
}

// 2 x 2 pixels of 16 or 32 bits, top row first, as stored rows (bottom first).
std::string Rows(int bpp, const std::vector<uint32_t>& pixels) {
  VrfBytes b;
  // Writes the bottom row (pixels 2 and 3) first, then the top row.
  for (int i : {2, 3, 0, 1}) {
    if (bpp == 16) b.w(uint16_t(pixels[i]));
    else b.dw(pixels[i]);
  }
  return b.str();
}

// Each field is scaled to 8 bits. 0xC210 holds 16 in each 5-5-5 field, which gives 0x84, and its
// top bit is ignored. 0x0400 holds 32 of 63 green, which gives 0x82. The nibble 8 of 0x80F0 gives
// alpha 0x88. 0x20080200 holds 512 of 1023 in each field, which gives 0x80. Bits outside the
// masks, as in 0xAB000000, are dropped.
TEST(PictureFile, DecodesSixteenBitAndBitFieldImages) {
  constexpr uint32_t kBitfields = 3;
  const struct {
    const char* what;
    int bpp;
    uint32_t compression;
    std::vector<uint32_t> masks, stored, pixels;
  } cases[] = {
      {"16 bits, 5-5-5 when not bit fields", 16, 0, {},
       {0x7C00, 0x03E0, 0x001F, 0xC210}, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF848484}},
      {"16 bits, 5-6-5 masks", 16, kBitfields, {0xF800, 0x07E0, 0x001F},
       {0xF800, 0x07E0, 0x001F, 0x0400}, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF008200}},
      {"16 bits, 4-4-4-4 with an alpha mask", 16, kBitfields, {0x0F00, 0x00F0, 0x000F, 0xF000},
       {0xFF00, 0x80F0, 0x000F, 0x0000}, {0xFFFF0000, 0x8800FF00, 0x000000FF, 0x00000000}},
      {"32 bits, swapped masks, no alpha", 32, kBitfields, {0x0000FF, 0x00FF00, 0xFF0000},
       {0x00332211, 0xAB000000, 0x000000FF, 0x00FF0000}, {0xFF112233, 0xFF000000, 0xFFFF0000, 0xFF0000FF}},
      {"32 bits, 10-10-10 masks", 32, kBitfields, {0x3FF00000, 0x000FFC00, 0x000003FF},
       {0x3FF00000, 0x000FFC00, 0x000003FF, 0x20080200}, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF808080}},
  };
  for (auto& c : cases) {
    std::string image = Dib(2, c.bpp, {}, Rows(c.bpp, c.stored), "", c.compression, c.masks);
    TPicture p = ReadPicture(TPictureKind::pkIcon, Container(1, {{2, image}}), "a.ico");
    EXPECT_EQ(p.Pixels, c.pixels) << c.what;
  }
  // Without alpha the transparency mask applies as at other depths.
  std::string mask = Bytes({0, 0, 0, 0}) + Bytes({0x80, 0, 0, 0});
  // The top row is red and green, and the bottom row is blue and black. The mask makes the
  // top-left red transparent.
  std::string image = Dib(2, 16, {}, Rows(16, {0x7C00, 0x03E0, 0x001F, 0}), mask);
  EXPECT_EQ(ReadPicture(TPictureKind::pkIcon, Container(1, {{2, image}}), "a.ico").Pixels,
            (std::vector<uint32_t>{0x00FF0000, 0xFF00FF00, 0xFF0000FF, 0xFF000000}));
}

// For icons the widest entry wins (32 over 2 and 16), and an image that starts with the PNG
// signature is kept undecoded in Encoded. For cursors the first entry is used whatever its size.
TEST(PictureFile, PicksTheLargestIconImageAndTheFirstCursorImageWithItsHotSpot) {
  std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + "rest";
  std::string file = Container(1, {{2, TwoByTwo()}, {32, png}, {16, TwoByTwo()}});
  EXPECT_EQ(ReadPicture(TPictureKind::pkIcon, file, "a.ico").Encoded, png);
  TPicture cursor = ReadPicture(TPictureKind::pkCursor, Container(2, {{2, TwoByTwo()}, {32, png}}), "a.cur");
  EXPECT_EQ(cursor.Width, 2);
  EXPECT_EQ(cursor.HotX, 1);
  EXPECT_EQ(cursor.HotY, 0);
}

// Every case must throw EResCompileError. For example, "masks cut off" keeps 48 of the 52 bytes of
// header and masks, so the third mask is missing. "rows cut off" keeps only 12 of the 16 colour
// bytes.
TEST(PictureFile, DamagedImagesRaiseInsteadOfReadingPastTheirEnd) {
  std::string good = TwoByTwo();
  const std::pair<const char*, std::string> cases[] = {
      {"short header", good.substr(0, 39)},
      {"rows cut off", good.substr(0, 40 + 12)},
      {"header size beyond the image", VrfBytes().dw(4000).raw(good.substr(4)).str()},
      {"width 0", Dib(0, 24, {}, "", "")},
      {"width 300", Dib(300, 24, {}, std::string(300 * 300 * 4, 'x'), "")},
      {"compressed", Dib(2, 24, {}, std::string(16, 'x'), "", 1)},
      {"16 bits, rows cut off", Dib(2, 16, {}, std::string(7, 'x'), "")},
      {"bit fields on 24 bits", Dib(2, 24, {}, std::string(16, 'x'), "", 3, {0xFF0000, 0xFF00, 0xFF})},
      {"bit fields, masks cut off", Dib(2, 16, {}, "", "", 3, {0x7C00, 0x3E0, 0x1F}).substr(0, 48)},
      {"bit fields, header between 40 and 52",
       VrfBytes().dw(44).raw(Dib(2, 16, {}, std::string(8, 'x'), "", 3, {0x7C00, 0x3E0, 0x1F}).substr(4)).str()},
      {"zero colour mask", Dib(2, 16, {}, std::string(8, 'x'), "", 3, {0x7C00, 0, 0x1F})},
      {"overlapping masks", Dib(2, 16, {}, std::string(8, 'x'), "", 3, {0x7C00, 0x0FE0, 0x1F})},
      {"overlapping alpha mask",
       Dib(2, 32, {}, std::string(16, 'x'), "", 3, {0xFF0000, 0xFF00, 0xFF, 0xFF000001})},
      {"mask beyond 16 bits", Dib(2, 16, {}, std::string(8, 'x'), "", 3, {0x10000, 0x3E0, 0x1F})},
      {"mask with a gap", Dib(2, 16, {}, std::string(8, 'x'), "", 3, {0x5C00, 0x3E0, 0x1F})},
      {"palette of 257", Dib(2, 8, std::vector<uint32_t>(257), std::string(16, 'x'), "")},
  };
  for (auto& [what, image] : cases)
    EXPECT_THROW(ReadPicture(TPictureKind::pkIcon, Container(1, {{2, image}}), "d.ico"), EResCompileError) << what;
  // A file that starts with "MB" is rejected. A valid bitmap is returned whole in Encoded.
  EXPECT_THROW(ReadPicture(TPictureKind::pkBitmap, "MB" + std::string(20, '\0'), "d.bmp"), EResCompileError);
  EXPECT_EQ(ReadPicture(TPictureKind::pkBitmap, BmpFile(4, 2), "e.bmp").Encoded, BmpFile(4, 2));
}

// The directory and its one entry take 22 bytes, so cutting at 30 leaves only 8 bytes of the
// image, which is reported as damaged.
TEST(PictureFile, TheEditorsFileCheckWantsAnExistingFileOfTheirKind) {
  std::string dir = test::MakeTempSubdir("picture-file-check");
  test::WriteFile(dir + "/a.bmp", BmpFile(4, 2));
  test::WriteFile(dir + "/a.ico", Container(1, {{2, TwoByTwo()}}));
  test::WriteFile(dir + "/a.cur", Container(2, {{2, TwoByTwo()}}));
  test::WriteFile(dir + "/cut.ico", Container(1, {{2, TwoByTwo()}}).substr(0, 30));
  const struct {
    TPictureKind kind;
    std::string file, message;
  } cases[] = {
      {TPictureKind::pkBitmap, "a.bmp", ""},
      {TPictureKind::pkIcon, "a.ico", ""},
      {TPictureKind::pkCursor, "a.cur", ""},
      {TPictureKind::pkBitmap, "", "File gone.bmp not found"},
      {TPictureKind::pkBitmap, "a.ico", "Bitmap " + dir + "/a.ico is Invalid"},
      {TPictureKind::pkIcon, "a.cur", dir + "/a.cur is not an icon file"},
      {TPictureKind::pkCursor, "a.bmp", dir + "/a.bmp is not a cursor file"},
      {TPictureKind::pkIcon, "cut.ico", "Icon or cursor file " + dir + "/cut.ico is damaged"},
  };
  for (auto& c : cases) {
    // An empty path is reported as not found under the name given in the third argument. Only the
    // start of each message is compared, so a message may carry more text after it.
    TResCheck check = CheckPictureFile(c.kind, c.file.empty() ? "" : dir + "/" + c.file, c.file.empty() ? "gone.bmp" : c.file);
    EXPECT_EQ(bool(check), c.message.empty()) << c.file;
    EXPECT_EQ(check.Message.substr(0, c.message.size()), c.message) << c.file;
  }
}

}  // namespace
}  // namespace vesper::resedit
