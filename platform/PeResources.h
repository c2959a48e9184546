// Tables of a PE image: section headers, and the resource tree, directories
// of 8-byte entries (named ones first, then ids), each leading to a
// subdirectory or to a data entry. Offsets of directories, entries and names
// are relative to the root directory; every read is bounds-checked
// (EByteReadError).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/ByteReader.h"

namespace vesper {

// A section header as stored (40 bytes).
struct TImageSectionHeader {
  char Name[8];
  uint32_t VirtualSize;
  uint32_t VirtualAddress;
  uint32_t SizeOfRawData;
  uint32_t PointerToRawData;
  uint32_t PointerToRelocations;
  uint32_t PointerToLinenumbers;
  uint16_t NumberOfRelocations;
  uint16_t NumberOfLinenumbers;
  uint32_t Characteristics;
};
inline constexpr uint64_t kImageSectionHeaderSize = 40;

// The section header at `at` in `image`.
TImageSectionHeader ReadSectionHeader(const TByteReader& image, uint64_t at);

struct TPeResEntry {
  uint32_t Name = 0;    // an id, or (high bit set) the offset of a counted UTF-16 name
  uint32_t Target = 0;  // (high bit set) a subdirectory, else a data entry
  bool IsNamed() const { return (Name & 0x80000000u) != 0; }
  bool IsDirectory() const { return (Target & 0x80000000u) != 0; }
  uint32_t NameOffset() const { return Name & 0x7FFFFFFFu; }
  uint32_t TargetOffset() const { return Target & 0x7FFFFFFFu; }
};

// A data entry: where the resource's bytes are (a virtual address) and how many.
struct TPeResData {
  uint32_t Rva = 0;
  uint32_t Size = 0;
};

class TPeResourceTree {
 public:
  // `root` is the file offset of the root directory in `image`.
  TPeResourceTree(const TByteReader& image, uint64_t root) : image_(&image), root_(root) {}

  uint64_t Root() const { return root_; }
  // The number of entries of the directory at `dir`.
  unsigned Count(uint32_t dir) const;
  // Raises when the `count` entries of the directory at `dir` do not all lie in the image.
  void CheckEntries(uint32_t dir, unsigned count) const;
  TPeResEntry Entry(uint32_t dir, unsigned index) const;
  // The first entry with the id `id` (any entry when `id` is empty).
  std::optional<TPeResEntry> Find(uint32_t dir, std::optional<uint32_t> id) const;
  // The data entry at `entry` (16 bytes).
  TPeResData Data(uint32_t entry) const;
  // The counted name at `name`, at most `maxChars` characters of it.
  std::u16string Name(uint32_t name, size_t maxChars) const;

 private:
  const TByteReader* image_;
  uint64_t root_;
};

}  // namespace vesper
