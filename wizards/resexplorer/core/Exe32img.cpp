/*
 * Reads resources from a PE executable: the constructor maps the file and checks the MZ and PE
 * headers, and the first ResourceRoot call finds the .rsrc section and builds the resource tree
 * from it. TResource32List and TResource32Item then walk that tree lazily, the root level being
 * resource types whose ordinal every item below inherits. Reads of header fields and tree entries
 * go through Checked, and tables found to lie outside the file are thrown as EExe32Image.
 */
#include "wizards/resexplorer/core/Exe32img.h"

#include <cstring>

#include "platform/CodePage.h"
#include "platform/StrUtils.h"

namespace vesper::resexplorer {
namespace {

// Signature, file header and a 32-bit optional header: 4 + 20 + 224; the check only needs this
// many bytes from the PE offset.
constexpr size_t kNtHeadersSize = 248;
constexpr size_t kMaxNameChars = 127;

// Indexed by type ordinal; Name uses it only for root entries up to 16, and larger ordinals print
// as numbers.
const char* const kTypeNames[17] = {
    "Unknown0",  "Cursor",    "Bitmap",       "Icon",        "Menu",
    "Dialog",    "String",    "FontDir",      "Font",        "Accelerators",
    "RCData",    "MessageTable", "GroupCursor", "Unknown13", "GroupIcon",
    "Unknown15", "Version"};

}  // namespace

void RaiseDamagedImage() { throw EExe32Image("Damaged file: a table lies outside the file"); }

// Keeps the reader's description and offset in the message.
void RaiseDamagedImage(const EByteReadError& error) {
  throw EExe32Image("Damaged file: a table lies outside the file (" + error.What + " at offset " +
                    std::to_string(error.Offset) + ")");
}

// ---- TExe32Image ----

TExe32Image::TExe32Image(std::string fileName) : fileName_(std::move(fileName)) {
  Map();
  CheckHeaders();
}

TExe32Image::~TExe32Image() = default;

void TExe32Image::Map() {
  try {
    file_.Open(fileName_);
  } catch (const EMapError&) {
    throw EExe32Image("MapViewOfFile failed");
  } catch (const EFOpenError&) {
    throw EExe32Image("Couldn't open: " + fileName_);
  }
  // An empty file is refused here, before any header is read.
  if (file_.Size() <= 0) throw EExe32Image("CreateFileMapping failed");
  reader_ = file_.Reader();
}

void TExe32Image::CheckHeaders() {
  if (reader_.Size() < 2 || reader_.Data().substr(0, 2) != "MZ") throw EExe32Image("unrecognized file format");
  // The dword at 0x3C gives the offset of the PE signature.
  if (!Contains(0x3C, 4)) throw EExe32Image("Not a PE (WIN32 Executable) file");
  ntHeaders_ = DWord(0x3C);
  if (!Contains(ntHeaders_, kNtHeadersSize) || reader_.Data().substr(ntHeaders_, 4) != std::string_view("PE\0\0", 4))
    throw EExe32Image("Not a PE (WIN32 Executable) file");
  // Counted from the signature: section count at +6, optional header size at +20, and the optional
  // header's magic at +24, where 0x20B marks a 64-bit image.
  sectionCount_ = Word(ntHeaders_ + 6);
  uint16_t optionalSize = Word(ntHeaders_ + 20);
  is64_ = Word(ntHeaders_ + 24) == 0x20B;
  // The section table follows the optional header, whatever its size.
  sectionTable_ = ntHeaders_ + 24 + optionalSize;
}

uint16_t TExe32Image::Word(uint64_t offset, std::string_view what) const {
  return Checked([&] { return reader_.U16At(offset, what); });
}

uint32_t TExe32Image::DWord(uint64_t offset, std::string_view what) const {
  return Checked([&] { return reader_.U32At(offset, what); });
}

uint64_t TExe32Image::QWord(uint64_t offset, std::string_view what) const {
  return Checked([&] { return reader_.U64At(offset, what); });
}

std::string TExe32Image::CString(uint64_t offset, std::string_view what) const {
  return Checked([&] { return std::string(reader_.CStringAt(offset, what)); });
}

std::optional<TImageSectionHeader> TExe32Image::FindSection(std::string_view name) const {
  // Section names are at most 8 bytes and need not be zero-terminated, hence the cut and strnlen.
  name = name.substr(0, 8);
  for (unsigned i = 0; i < sectionCount_; ++i) {
    uint64_t at = sectionTable_ + uint64_t(i) * kImageSectionHeaderSize;
    // A table running past the file ends the search as not found, so ResourceRoot then reports no
    // resources.
    if (!Contains(at, kImageSectionHeaderSize)) return std::nullopt;
    TImageSectionHeader section = ReadSectionHeader(reader_, at);
    std::string_view stored(section.Name, strnlen(section.Name, 8));
    if (SameText(stored, name)) return section;
  }
  return std::nullopt;
}

TResource32List& TExe32Image::ResourceRoot() {
  // Built on first use and kept; a file without .rsrc throws on every call because root_ stays
  // empty.
  if (!root_) {
    std::optional<TImageSectionHeader> rsrc = FindSection(".rsrc");
    if (!rsrc) throw EExe32Image("No resources in this file.");
    const TImageSectionHeader& h = *rsrc;
    // The root directory header is 16 bytes, so at least that much must lie inside the file.
    if (!Contains(h.PointerToRawData, 16)) RaiseDamagedImage();
    rsrcRaw_ = h.PointerToRawData;
    rsrcVa_ = h.VirtualAddress;
    tree_ = TPeResourceTree(reader_, rsrcRaw_);
    // Offset 0 is the root directory within the tree; the type id is taken per item from the root
    // entries.
    root_ = std::make_unique<TResource32List>(*this, 0, 0, true);
  }
  return *root_;
}

// ---- TResource32List ----

TResource32List::TResource32List(TExe32Image& image, uint32_t dir, uint8_t typeId, bool root)
    : image_(image), dir_(dir), typeId_(typeId), root_(root) {}

void TResource32List::Load() {
  // Set before reading, so the entries of a list are read at most once.
  if (loaded_) return;
  loaded_ = true;
  const TPeResourceTree& tree = image_.ResourceTree();
  image_.Checked([&] {
    unsigned count = tree.Count(dir_);
    tree.CheckEntries(dir_, count);
    items_.reserve(count);
    for (unsigned i = 0; i < count; ++i)
      items_.push_back(std::make_unique<TResource32Item>(image_, tree.Entry(dir_, i), typeId_, root_));
  });
}

int TResource32List::Count() {
  Load();
  return int(items_.size());
}

TResource32Item& TResource32List::Items(int index) {
  Load();
  return *items_.at(size_t(index));
}

// ---- TResource32Item ----

TResource32Item::TResource32Item(TExe32Image& image, TPeResEntry entry, uint8_t typeId, bool root)
    : image_(image), entry_(entry), typeId_(typeId), root_(root) {
  // Root entries are types, so the entry's id becomes the type id that SubList hands down to the
  // names below.
  if (root_) typeId_ = uint8_t(entry_.Name);
}

std::string TResource32Item::Name() const {
  if (IsNamed())
    return Utf16ToAnsi(image_.Checked([&] { return image_.ResourceTree().Name(entry_.NameOffset(), kMaxNameChars); }));
  if (root_ && entry_.Name <= 16) return kTypeNames[entry_.Name];
  return std::to_string(entry_.Name);
}

// A type or name directory whose first entry is itself a directory counts as a list; a name
// directory holding only language leaves does not, and Data reads through it instead.
bool TResource32Item::IsList() const {
  if (!entry_.IsDirectory()) return false;
  const TPeResourceTree& tree = image_.ResourceTree();
  return image_.Checked([&] {
    return tree.Count(entry_.TargetOffset()) != 0 && tree.Entry(entry_.TargetOffset(), 0).IsDirectory();
  });
}

TResource32List& TResource32Item::SubList() {
  if (!IsList()) throw EExe32Image("ResourceItem is not a list");
  if (!subList_) subList_ = std::make_unique<TResource32List>(image_, entry_.TargetOffset(), typeId_, false);
  return *subList_;
}

std::optional<TPeResData> TResource32Item::Data() const {
  const TPeResourceTree& tree = image_.ResourceTree();
  return image_.Checked([&]() -> std::optional<TPeResData> {
    TPeResEntry entry = entry_;
    if (entry.IsDirectory()) {
      // The first language of the name's directory.
      if (tree.Count(entry.TargetOffset()) == 0) return std::nullopt;
      entry = tree.Entry(entry.TargetOffset(), 0);
      if (entry.IsDirectory()) RaiseDamagedImage();
    }
    return tree.Data(entry.Target);
  });
}

uint32_t TResource32Item::DataAddress() const {
  std::optional<TPeResData> data = Data();
  return data ? data->Rva : 0;
}

uint32_t TResource32Item::DataSize() const {
  std::optional<TPeResData> data = Data();
  return data ? data->Size : 0;
}

uint32_t TResource32Item::Offset() const {
  std::optional<TPeResData> data = Data();
  // ResourceDelta turns the RVA into a file offset; an item without data gives 0, as DataAddress
  // and DataSize do.
  return data ? data->Rva - image_.ResourceDelta() : 0;
}

std::string_view TResource32Item::DataPrefix(size_t count) const {
  std::optional<TPeResData> data = Data();
  if (!data) return {};
  uint64_t at = data->Rva - image_.ResourceDelta();
  // Clipped three ways: to count, to the data size and to the end of the file, so data running
  // past the file end gives a shorter view and a start past it an empty one.
  uint64_t size = std::min<uint64_t>(count, data->Size);
  if (at >= image_.FileSize()) return {};
  size = std::min<uint64_t>(size, image_.FileSize() - at);
  return image_.Reader().Data().substr(at, size_t(size));
}

}  // namespace vesper::resexplorer
