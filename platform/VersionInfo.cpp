/*
 * Finds a version resource inside a PE image, by walking its resource directory, or inside an ELF
 * file, by a named section, copies its bytes out, and answers path queries over the nested blocks.
 * ExtractVersionResource picks the reader by the leading magic bytes and runs it under Safely, so
 * a read past the data that raises EByteReadError becomes a plain false. VerQueryValue reads the
 * root block and descends one path part at a time with FindChild. VerQueryFixed,
 * VerQueryTranslations and VerQueryString decode the value bytes it returns. The block readers
 * clamp a value that overruns its block instead of rejecting it.
 */
#include "platform/VersionInfo.h"

#include <cstring>

#include "platform/ByteReader.h"
#include "platform/CodePage.h"
#include "platform/MappedFile.h"
#include "platform/PeResources.h"
#include "platform/StrUtils.h"

namespace vesper {

namespace {

// Reads that give false instead of raising when the data is damaged.
template <class Read>
bool Safely(Read read) {
  // Only EByteReadError is turned into false; any other exception still reaches the caller.
  try {
    return read();
  } catch (const EByteReadError&) {
    return false;
  }
}

// Rounds up to the next multiple of 4, e.g. 5 -> 8 and 8 -> 8, matching the 32-bit padding between
// a block's key, value and children.
uint64_t Align4(uint64_t v) { return (v + 3) & ~uint64_t(3); }

// --- PE: the first RT_VERSION resource ---

bool PeRvaToOffset(const TByteReader& b, uint64_t sections, unsigned count, uint32_t rva, uint64_t& off) {
  // A section covers the RVA when it lies within VirtualSize, or within SizeOfRawData when
  // VirtualSize is 0. Example: VirtualAddress 0x2000, PointerToRawData 0x600, rva 0x2010 gives off
  // 0x610.
  for (unsigned i = 0; i < count; ++i) {
    uint64_t at = sections + uint64_t(i) * kImageSectionHeaderSize;
    if (!b.Has(at, kImageSectionHeaderSize)) return false;
    const TImageSectionHeader s = ReadSectionHeader(b, at);
    uint32_t size = s.VirtualSize ? s.VirtualSize : s.SizeOfRawData;
    if (rva >= s.VirtualAddress && rva - s.VirtualAddress < size) {
      off = uint64_t(s.PointerToRawData) + (rva - s.VirtualAddress);
      // `off` is set even when the result is false: an RVA inside the virtual size but past the
      // raw data has no bytes in the file.
      return rva - s.VirtualAddress < s.SizeOfRawData;
    }
  }
  return false;
}

bool PeVersion(const TByteReader& b, std::string& data) {
  // The dword at 0x3C gives the NT headers; 24 bytes cover the 4-byte signature and the 20-byte
  // file header, whose section count is at +6 and optional header size at +20.
  uint32_t nt = b.U32At(0x3C, "the header offset");
  if (!b.Has(nt, 24) || b.Data().substr(nt, 4) != std::string_view("PE\0\0", 4)) return false;
  unsigned count = b.U16At(nt + 6, "the section count");
  unsigned optSize = b.U16At(nt + 20, "the optional header size");
  uint64_t opt = nt + 24;
  uint16_t magic = b.U16At(opt, "the optional header");
  // The data directories start 112 bytes into a PE32+ (0x20B) optional header and 96 into a PE32
  // one; the dword just before them is their count.
  uint64_t dirs = opt + (magic == 0x20B ? 112 : 96);
  if (magic != 0x10B && magic != 0x20B) return false;
  uint32_t dirCount = b.U32At(dirs - 4, "the data directory count");
  // The resource directory is entry 2, 8 bytes per entry, so at dirs + 16; it must also lie inside
  // the declared optional header.
  if (dirCount < 3 || !b.Has(dirs + 16, 8) || dirs + 24 > opt + optSize) return false;
  uint32_t rsrcRva = b.U32At(dirs + 16, "the resource directory");
  uint64_t root;
  // The section table follows the optional header directly, so its declared size, not the magic,
  // places it.
  uint64_t sections = opt + optSize;
  if (!rsrcRva || !PeRvaToOffset(b, sections, count, rsrcRva, root)) return false;
  // Type 16, its first name, its first language: each must be a sub-directory
  // except the last, which is a data entry.
  TPeResourceTree tree(b, root);
  std::optional<TPeResEntry> e = tree.Find(0, 16);
  if (!e || !e->IsDirectory()) return false;
  e = tree.Find(e->TargetOffset(), std::nullopt);
  if (!e || !e->IsDirectory()) return false;
  e = tree.Find(e->TargetOffset(), std::nullopt);
  if (!e || e->IsDirectory()) return false;
  // The data entry's RVA is translated through the same section table, and all of its Size bytes
  // must be in the file before they are copied.
  TPeResData entry = tree.Data(e->Target);
  uint64_t off;
  if (!PeRvaToOffset(b, sections, count, entry.Rva, off) || !b.Has(off, entry.Size)) return false;
  data.assign(b.Data().substr(off, entry.Size));
  return true;
}

// --- ELF: the ".rsrc_version" section ---

bool ElfVersion(const TByteReader& b, std::string& data) {
  const std::string_view d = b.Data();
  // Byte 4 of the ELF identification is the class (2 for 64-bit) and byte 5 the data encoding (1
  // for little-endian).
  bool is64 = d.size() > 4 && d[4] == 2;
  if (d.size() < 6 || d[5] != 1) return false;  // little-endian only
  uint64_t shoff = is64 ? b.U64At(0x28, "the section table offset") : b.U32At(0x20, "the section table offset");
  unsigned shentsize = b.U16At(is64 ? 0x3A : 0x2E, "the section header size");
  unsigned shnum = b.U16At(is64 ? 0x3C : 0x30, "the section count");
  unsigned shstrndx = b.U16At(is64 ? 0x3E : 0x32, "the section name index");
  // The header size must reach the standard entry size so the fixed field offsets stay inside each
  // entry, and the name table index must be a real section.
  if (shentsize < (is64 ? 64u : 40u) || shstrndx >= shnum) return false;
  auto header = [&](unsigned i) { return shoff + uint64_t(i) * shentsize; };
  auto offsetOf = [&](uint64_t h) {
    return is64 ? b.U64At(h + 0x18, "a section header") : b.U32At(h + 0x10, "a section header");
  };
  auto sizeOf = [&](uint64_t h) {
    return is64 ? b.U64At(h + 0x20, "a section header") : b.U32At(h + 0x14, "a section header");
  };
  // Headers are contiguous, so checking the last one covers the table; shnum is at least 1 here
  // because shstrndx < shnum.
  if (!b.Has(header(shnum - 1), shentsize)) return false;
  uint64_t strtab = offsetOf(header(shstrndx)), strsize = sizeOf(header(shstrndx));
  if (!b.Has(strtab, strsize)) return false;
  // The terminating NUL is part of the match, so a longer name that merely begins with
  // ".rsrc_version" is not taken.
  const std::string_view wanted(".rsrc_version\0", 14);
  for (unsigned i = 0; i < shnum; ++i) {
    uint64_t h = header(i);
    uint32_t name = b.U32At(h, "a section header");
    // The name must leave all 14 bytes of `wanted` inside the string table.
    if (name >= strsize || strsize - name < wanted.size()) continue;
    if (d.substr(strtab + name, wanted.size()) != wanted) continue;
    uint64_t off = offsetOf(h), size = sizeOf(h);
    // The first section with the name decides: if its bytes are not in the file, no later section
    // is tried.
    if (!b.Has(off, size)) return false;
    data.assign(d.substr(off, size));
    return true;
  }
  return false;
}

// --- version blocks ---

struct Block {
  // Offsets are into the whole resource data; end is start plus the block's length field.
  uint64_t start = 0, end = 0;  // whole block
  std::u16string key;
  // value and valueSize are in bytes; children is where the first child block would begin.
  uint64_t value = 0, valueSize = 0;
  uint64_t children = 0;
};

// Header: length, value length, type, then a NUL-terminated UTF-16 key. For text blocks (type 1)
// the value length counts UTF-16 units, so it is doubled. Example: key "VS_VERSION_INFO" at 6 ends
// at 38, so the value starts at Align4(38) = 40.
bool ReadBlock(const TByteReader& b, uint64_t at, uint64_t limit, Block& out) {
  if (!b.Has(at, 6) || at + 6 > limit) return false;
  uint16_t len = b.U16At(at, "a block"), valueLen = b.U16At(at + 2, "a block"), type = b.U16At(at + 4, "a block");
  if (len < 6 || at + len > limit) return false;
  out.start = at;
  out.end = at + len;
  out.key.clear();
  uint64_t p = at + 6;
  for (;; p += 2) {
    if (p + 2 > out.end) return false;
    char16_t c = b.U16At(p, "a block key");
    if (!c) break;
    out.key += c;
  }
  out.value = Align4(p + 2);
  out.valueSize = type == 1 ? uint64_t(valueLen) * 2 : valueLen;
  // An overlong value is clamped to the block's end rather than failing the read.
  if (out.value > out.end) out.value = out.end;
  if (out.valueSize > out.end - out.value) out.valueSize = out.end - out.value;
  out.children = Align4(out.value + out.valueSize);
  return true;
}

// Siblings follow each other at 4-byte-aligned offsets up to the parent's end; one unreadable
// child ends the search with false, and the first key that matches is returned.
bool FindChild(const TByteReader& b, const Block& parent, std::string_view key, Block& out) {
  uint64_t p = parent.children;
  while (p < parent.end) {
    Block c;
    if (!ReadBlock(b, p, parent.end, c)) return false;
    if (SameText(Utf16ToUtf8(c.key), key)) {
      out = c;
      return true;
    }
    p = Align4(c.end);
  }
  return false;
}

}  // namespace

bool ExtractVersionResource(std::string_view image, std::string& data) {
  TByteReader b(image);
  // Both readers need at least 0x40 bytes, so the fixed header offsets they read first are
  // present.
  if (image.size() >= 0x40 && image.substr(0, 2) == "MZ") return Safely([&] { return PeVersion(b, data); });
  if (image.size() >= 0x40 && image.substr(0, 4) == "\x7F" "ELF") return Safely([&] { return ElfVersion(b, data); });
  return false;
}

// Only an open failure becomes false; other exceptions from mapping or extraction reach the
// caller.
bool GetFileVersionInfo(const std::string& fileName, std::string& data) {
  TMappedFile file;
  try {
    file.Open(fileName);
  } catch (const EFOpenError&) {
    return false;
  }
  return ExtractVersionResource(file.View(), data);
}

// Empty path parts are skipped, so "\" stays on the root block and yields its value, the fixed
// block.
bool VerQueryValue(std::string_view data, std::string_view subBlock, std::string_view& value) {
  TByteReader b(data);
  Block cur;
  if (!ReadBlock(b, 0, data.size(), cur)) return false;
  for (auto& part : SplitString(subBlock, '\\')) {
    if (part.empty()) continue;
    Block next;
    if (!FindChild(b, cur, part, next)) return false;
    cur = next;
  }
  // The result is a view into `data` and is valid only while `data` is.
  value = data.substr(cur.value, cur.valueSize);
  return true;
}

TVSFixedFileInfo DecodeFixedFileInfo(std::string_view value) {
  TByteReader r(value);
  TVSFixedFileInfo f;
  // Thirteen dwords read in order make up the 52 bytes of kFixedFileInfoSize.
  r.Fields("the fixed file information", f.dwSignature, f.dwStrucVersion, f.dwFileVersionMS, f.dwFileVersionLS,
           f.dwProductVersionMS, f.dwProductVersionLS, f.dwFileFlagsMask, f.dwFileFlags, f.dwFileOS, f.dwFileType,
           f.dwFileSubtype, f.dwFileDateMS, f.dwFileDateLS);
  return f;
}

bool VerQueryFixed(std::string_view data, TVSFixedFileInfo& fixed) {
  std::string_view v;
  if (!VerQueryValue(data, "\\", v) || v.size() < kFixedFileInfoSize) return false;
  fixed = DecodeFixedFileInfo(v);
  // A block of the right size whose signature is not 0xFEEF04BD still gives false, though `fixed`
  // is filled.
  return fixed.dwSignature == 0xFEEF04BD;
}

std::vector<uint32_t> VerQueryTranslations(std::string_view data) {
  std::vector<uint32_t> out;
  std::string_view v;
  if (!VerQueryValue(data, "\\VarFileInfo\\Translation", v)) return out;
  TByteReader b(v);
  while (b.Remaining() >= 4) out.push_back(b.U32("a translation"));
  return out;
}

bool VerQueryString(std::string_view data, std::string_view subBlock, std::string& value) {
  std::string_view v;
  if (!VerQueryValue(data, subBlock, v)) return false;
  std::u16string text;
  TByteReader b(v);
  // Stops at the first NUL or the end; a trailing odd byte is ignored.
  while (b.Remaining() >= 2) {
    char16_t c = b.U16("a string value");
    if (!c) break;
    text += c;
  }
  value = Utf16ToAnsi(text);
  return true;
}

}  // namespace vesper
