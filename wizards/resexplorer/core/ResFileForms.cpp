/*
 * Rebuilds stand-alone file forms from raw resource data. These are single-image icon files, icon
 * or cursor files built from a group and its images, bitmap files with a computed file header,
 * string-table blocks as id/text pairs or lines, and 16-bit resource records holding a form. Image
 * sizes and colour counts come from ReadIconImage, which handles PNG images and DIB headers of 12
 * bytes or of 40 bytes and more. Header fields go through Header, so a short resource reads zeros
 * instead of failing. Group and string data go through TByteReader, whose reads past the data
 * raise. Both directory writers use a 6-byte header followed by 16 bytes per image.
 */
#include "wizards/resexplorer/core/ResFileForms.h"

#include <algorithm>

#include "platform/ByteReader.h"
#include "platform/CodePage.h"
#include "platform/StrUtils.h"
#include "platform/filer/FormConverter.h"
#include "wizards/resexplorer/core/ResInfo.h"

namespace vesper::resexplorer {
namespace {

// The first `count` bytes of `data`, zero-filled where the data stop: the
// header fields of a short resource read as 0.
std::string Header(std::string_view data, size_t count) {
  // Example: 10 bytes of data with count 40 give those 10 bytes followed by 30 zero bytes.
  std::string header(data.substr(0, count));
  header.resize(count, '\0');
  return header;
}

// Palette sizes for 1, 4 and 8 bits per pixel; 0 for any other depth.
uint32_t DefaultColours(unsigned bits) { return bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0; }

struct IconImage {
  unsigned width = 0, height = 0, colours = 0, planes = 1, bits = 0;
};

// The size and depth of an icon image: a DIB (height counts both masks) or a PNG.
IconImage ReadIconImage(std::string_view image) {
  IconImage info;
  // A PNG is recognised by its 8-byte signature; its width and height are the big-endian dwords at
  // 16 and 20, and its depth is reported as 32.
  if (image.size() >= 24 && image.substr(0, 8) == "\x89PNG\r\n\x1a\n") {
    auto be = [&](size_t at) {
      return uint32_t(uint8_t(image[at])) << 24 | uint32_t(uint8_t(image[at + 1])) << 16 |
             uint32_t(uint8_t(image[at + 2])) << 8 | uint32_t(uint8_t(image[at + 3]));
    };
    info.width = be(16);
    info.height = be(20);
    info.bits = 32;
    return info;
  }
  const std::string bytes = Header(image, 40);
  const TByteReader r(bytes);
  uint32_t header = r.U32At(0, "the header size");
  // A 12-byte header holds 16-bit width and height, while a header of 40 bytes or more holds
  // 32-bit ones and a colours-used field at 32. In both cases the height is halved because it
  // covers the image and its mask, so 64 becomes 32.
  if (header == 12 && image.size() >= 12) {
    info.width = r.U16At(4, "the width");
    info.height = r.U16At(6, "the height") / 2;
    info.planes = r.U16At(8, "the planes");
    info.bits = r.U16At(10, "the bit count");
  } else if (header >= 40 && image.size() >= header) {
    info.width = r.U32At(4, "the width");
    info.height = r.U32At(8, "the height") / 2;
    info.planes = r.U16At(12, "the planes");
    info.bits = r.U16At(14, "the bit count");
    info.colours = r.U32At(32, "the colours used");
  } else {
    throw EExeImage("Invalid icon or cursor data");
  }
  // A colours-used of 0 or above 255 is replaced: depths under 8 bits get their full palette and
  // deeper images get 0. For example, 4 bits with 0 gives 16, and 8 bits gives 0.
  if (info.colours == 0 || info.colours > 255) info.colours = info.bits < 8 ? DefaultColours(info.bits) : 0;
  return info;
}

}  // namespace

std::string IconFileFromResource(std::string_view data, bool cursor) {
  // A cursor image starts with its hot spot (two words).
  std::string_view image = cursor ? data.substr(std::min<size_t>(4, data.size())) : data;
  IconImage info = ReadIconImage(image);
  std::string out;
  // A 6-byte header and then one 16-byte entry, which is why the image offset written below is 22.
  AppendLE<uint16_t>(out, 0);
  AppendLE<uint16_t>(out, 1);  // icon file
  AppendLE<uint16_t>(out, 1);  // one image
  // Sizes and colour counts of 256 or more are stored as 0, since the byte fields cannot hold
  // them.
  out.push_back(char(info.width >= 256 ? 0 : info.width));
  out.push_back(char(info.height >= 256 ? 0 : info.height));
  out.push_back(char(info.colours >= 256 ? 0 : info.colours));
  out.push_back(0);
  // A planes value of 0 is written as 1.
  AppendLE<uint16_t>(out, uint16_t(info.planes ? info.planes : 1));
  AppendLE<uint16_t>(out, uint16_t(info.bits));
  AppendLE<uint32_t>(out, uint32_t(image.size()));
  AppendLE<uint32_t>(out, 22);
  out.append(image);
  return out;
}

std::string GroupFileFromResource(std::string_view group, bool cursor,
                                  const std::function<std::optional<std::string>(uint16_t id)>& image) {
  // The group: reserved, type, count, then 14 bytes per image.
  TByteReader r(group);
  // A non-zero reserved word rejects the whole group.
  if (r.U16("the group's reserved word") != 0) throw EExeImage("Invalid icon or cursor group");
  r.U16("the group's type");
  unsigned count = r.U16("the group's image count");
  std::vector<std::pair<std::string_view, std::string>> found;  // group entry, image
  for (unsigned i = 0; i < count; ++i) {
    // The image id is the last word of each 14-byte entry. Ids whose image is missing are dropped,
    // and the count written later is the number kept.
    std::string_view entry = r.Bytes(14, "a group entry");
    if (std::optional<std::string> data = image(TByteReader(entry).U16At(12, "the image id")))
      found.emplace_back(entry, std::move(*data));
  }
  std::string out, images;
  AppendLE<uint16_t>(out, 0);
  AppendLE<uint16_t>(out, cursor ? 2 : 1);
  AppendLE<uint16_t>(out, uint16_t(found.size()));
  // Image data begin after the 6-byte header and 16 bytes per kept entry. For example, with two
  // kept images the first starts at 38 and the second at 38 plus the first's size.
  uint32_t offset = uint32_t(6 + 16 * found.size());
  for (auto& [entry, bytes] : found) {
    std::string_view data = bytes;
    if (cursor) {
      // Group entry: width, height (both masks), planes, bits; the image
      // starts with the hot spot, which the file keeps in its directory.
      const TByteReader e(entry), hotSpot(data);
      unsigned width = e.U16At(0, "the width"), height = e.U16At(2, "the height") / 2;
      // The colour count comes from the image itself, read past its 4-byte hot spot.
      unsigned colours = ReadIconImage(data.substr(std::min<size_t>(4, data.size()))).colours;
      out.push_back(char(width >= 256 ? 0 : width));
      out.push_back(char(height >= 256 ? 0 : height));
      out.push_back(char(colours >= 256 ? 0 : colours));
      out.push_back(0);
      // The hot spot takes the place of planes and bits in the file's entry. It is cut from the
      // image data, so sizes and offsets count only the image.
      AppendLE<uint16_t>(out, hotSpot.U16At(0, "the hot spot"));
      AppendLE<uint16_t>(out, hotSpot.U16At(2, "the hot spot"));
      data = data.substr(4);
    } else {
      out.append(entry.substr(0, 8));  // width, height, colours, reserved, planes, bits
    }
    AppendLE<uint32_t>(out, uint32_t(data.size()));
    AppendLE<uint32_t>(out, offset);
    offset += uint32_t(data.size());
    images.append(data);
  }
  return out + images;
}

// The file-size field is `size` + 14, where `size` is the parameter rather than the length of
// `data`.
std::string BitmapFileFromResource(std::string_view data, uint32_t size) {
  const std::string bytes = Header(data, 40);
  const TByteReader r(bytes);
  uint32_t header = r.U32At(0, "the header size");
  uint64_t pixels;
  if (header >= 40) {
    // An info header (or a later, larger one) and its colour table; with
    // bit-field compression a 40-byte header is followed by three masks.
    uint32_t colours = r.U32At(32, "the colours used");
    if (colours == 0) colours = DefaultColours(r.U16At(14, "the bit count"));
    uint32_t masks = (header == 40 && r.U32At(16, "the compression") == 3) ? 12 : 0;
    // The pixel offset counts the 14-byte file header, the info header, any masks and 4 bytes per
    // colour. Example: a 40-byte header at 8 bits with colours used 0 gives 14 + 40 + 4 * 256 =
    // 1078.
    pixels = 14 + uint64_t(header) + masks + 4ull * colours;
  } else {
    // A 12-byte core header gives 14 + 12 = 26, then 3 bytes per palette entry; at 4 bits that is
    // 26 + 48 = 74.
    pixels = 26 + 3ull * DefaultColours(r.U16At(10, "the bit count"));
  }
  std::string out = "BM";
  AppendLE<uint32_t>(out, size + 14);
  // Two reserved words, always zero.
  AppendLE<uint16_t>(out, 0);
  AppendLE<uint16_t>(out, 0);
  AppendLE<uint32_t>(out, uint32_t(pixels));
  out.append(data);
  return out;
}

uint16_t StringTableFirstId(const TResourceItem& item) {
  // Blocks are numbered from 1 and hold 16 strings each, so block 3 starts at id 32. The 16-bit id
  // carries a high flag bit, which is stripped here.
  uint16_t block = item.IsUnicode ? uint16_t(item.OrdinalId) : uint16_t(item.Id & 0x7FFF);
  return uint16_t((block - 1) * 16);
}

std::vector<std::pair<uint16_t, std::string>> StringTableEntries(std::string_view data, uint16_t firstId,
                                                                  bool unicode, bool utf8) {
  std::vector<std::pair<uint16_t, std::string>> entries;
  TByteReader r(data);
  size_t unit = unicode ? 2 : 1;
  // At most 16 strings are read. Each is a length (a word for UTF-16, a byte otherwise) followed
  // by that many units, and a length beyond the remaining data is clipped to it.
  for (unsigned i = 0; i < 16 && r.Remaining() >= unit; ++i) {
    size_t length = unicode ? r.U16("a string length") : r.U8("a string length");
    length = std::min<size_t>(length, r.Remaining() / unit);
    std::string text;
    if (unicode) {
      std::u16string wide(length, u'\0');
      for (char16_t& c : wide) c = r.U16("a string");
      text = utf8 ? Utf16ToUtf8(wide) : Utf16ToAnsi(wide);
    } else {
      text.assign(r.Bytes(length, "a string"));
      if (utf8) text = AnsiToUtf8(text);
    }
    // Empty strings are left out but still use up an id: if the first string is empty and the
    // second is "A", the one entry gets firstId + 1.
    if (length) entries.emplace_back(uint16_t(firstId + i), std::move(text));
  }
  return entries;
}

std::string StringTableText(std::string_view data, uint16_t firstId, bool unicode) {
  std::string out;
  // Without `utf8` the text stays in the ANSI code page; ids are written in decimal.
  for (auto& [id, text] : StringTableEntries(data, firstId, unicode))
    out += std::to_string(id) + "," + text + "\r\n";
  return out;
}

std::string FormResourceRecord(const std::string& name, std::string_view data) {
  std::string out;
  // The record is laid out as ReadRes16Records reads one. It starts with 0xFF and type id 10
  // (RCDATA in FixedTypeName), then the upper-cased name cut to 63 bytes and zero-terminated, then
  // a flags word, the size and the data.
  out.push_back(char(0xFF));
  AppendLE<uint16_t>(out, 10);
  out += UpperCase(name).substr(0, 63);
  out.push_back('\0');
  AppendLE<uint16_t>(out, 0x1030);
  AppendLE<uint32_t>(out, uint32_t(data.size()));
  out.append(data);
  return out;
}

// Conversion is left wholly to ObjectBinaryToText, and any exception it raises passes through.
std::string FormDataToText(std::string_view data) { return ObjectBinaryToText(data); }

}  // namespace vesper::resexplorer
