/*
 * Reads PE section headers and walks the resource tree through a bounds-checked TByteReader. Every
 * tree offset is added to root_, the file offset of the root directory. A directory is a 16-byte
 * header whose last two 16-bit fields count its named and id entries, followed by those 8-byte
 * entries.
 */
#include "platform/PeResources.h"

#include <algorithm>

namespace vesper {

namespace {
constexpr uint64_t kDirectoryHeader = 16;
constexpr uint64_t kEntrySize = 8;
}  // namespace

TImageSectionHeader ReadSectionHeader(const TByteReader& image, uint64_t at) {
  // A sub-reader over exactly 40 bytes makes a truncated header raise before any field is read,
  // and its errors carry the offset `at`.
  TByteReader r(image.BytesAt(at, kImageSectionHeaderSize, "a section header"), image.FileName(), at);
  TImageSectionHeader h;
  r.Bytes(8, "a section name").copy(h.Name, 8);
  r.Fields("a section header", h.VirtualSize, h.VirtualAddress, h.SizeOfRawData, h.PointerToRawData,
           h.PointerToRelocations, h.PointerToLinenumbers, h.NumberOfRelocations, h.NumberOfLinenumbers,
           h.Characteristics);
  return h;
}

unsigned TPeResourceTree::Count(uint32_t dir) const {
  const uint64_t at = root_ + dir;
  // Offsets 12 and 14 hold the named and id counts. They are summed as unsigned, so 65535 + 65535
  // does not wrap at 16 bits.
  return unsigned(image_->U16At(at + 12, "a resource directory")) + image_->U16At(at + 14, "a resource directory");
}

void TPeResourceTree::CheckEntries(uint32_t dir, unsigned count) const {
  image_->BytesAt(root_ + dir + kDirectoryHeader, uint64_t(count) * kEntrySize, "a resource directory");
}

TPeResEntry TPeResourceTree::Entry(uint32_t dir, unsigned index) const {
  const uint64_t at = root_ + dir + kDirectoryHeader + uint64_t(index) * kEntrySize;
  // Checks the whole 8-byte entry first, so a partial entry raises with this context.
  image_->BytesAt(at, kEntrySize, "a resource directory entry");
  return {image_->U32At(at, "a resource directory entry"), image_->U32At(at + 4, "a resource directory entry")};
}

std::optional<TPeResEntry> TPeResourceTree::Find(uint32_t dir, std::optional<uint32_t> id) const {
  const unsigned count = Count(dir);
  for (unsigned i = 0; i < count; ++i) {
    TPeResEntry e = Entry(dir, i);
    // Named entries never match an id. With no id, the first entry of any kind is returned.
    if (!id || (!e.IsNamed() && e.Name == *id)) return e;
  }
  return std::nullopt;
}

TPeResData TPeResourceTree::Data(uint32_t entry) const {
  const uint64_t at = root_ + entry;
  // Checks all 16 bytes, though only the first 8 (Rva and Size) are returned.
  image_->BytesAt(at, 16, "a resource data entry");
  return {image_->U32At(at, "a resource data entry"), image_->U32At(at + 4, "a resource data entry")};
}

std::u16string TPeResourceTree::Name(uint32_t name, size_t maxChars) const {
  const uint64_t at = root_ + name;
  // The count is in UTF-16 units, and clamping it bounds the read: a count of 300 with maxChars 64
  // reads 128 bytes at at + 2.
  const size_t length = std::min<size_t>(image_->U16At(at, "a resource name"), maxChars);
  std::string_view bytes = image_->BytesAt(at + 2, uint64_t(length) * 2, "a resource name");
  std::u16string text(length, u'\0');
  for (size_t i = 0; i < length; ++i) text[i] = char16_t(LoadLE<uint16_t>(bytes.data() + 2 * i));
  return text;
}

}  // namespace vesper
