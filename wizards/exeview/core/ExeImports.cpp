#include "wizards/exeview/core/ExeImports.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/ByteReader.h"
#include "platform/PeResources.h"
#include "platform/StrUtils.h"
#include "wizards/resexplorer/core/Exe32img.h"

namespace vesper::exeview {

using namespace resexplorer;
namespace {

// Bounds the work on hostile tables whose descriptors share long arrays or
// whose names run on for megabytes.
constexpr uint64_t kMaxThunks = 1u << 20;
constexpr uint64_t kMaxNameBytes = 64u << 20;

struct Budget {
  uint64_t thunks = kMaxThunks;
  uint64_t bytes = kMaxNameBytes;
  void Take(size_t nameBytes) {
    if (thunks == 0 || nameBytes > bytes) throw EExe32Image("Damaged import table");
    --thunks;
    bytes -= nameBytes;
  }
};

struct ImportSection {
  uint64_t va = 0, end = 0;
  uint32_t delta = 0;
  bool Inside(uint64_t address) const { return address > va && address < end; }
};

struct ImportTable {
  ImportSection section;
  uint64_t descriptors = 0;  // file offset of the first descriptor
};

uint64_t OrdinalFlag(const TExe32Image& image) { return image.Is64Bit() ? (1ull << 63) : 0x80000000ull; }

// Appends the names of one thunk array up to its terminating 0; imports by
// ordinal have no name and are passed over. Returns false when it held no name.
bool WalkThunks(const TExe32Image& image, const ImportSection& sec, uint32_t array, const std::string& module,
                std::vector<std::string>& out, Budget& budget) {
  const uint64_t ordinalFlag = OrdinalFlag(image);
  const unsigned width = image.Is64Bit() ? 8 : 4;
  bool any = false;
  for (uint64_t at = uint64_t(array) - sec.delta;; at += width) {
    budget.Take(0);
    uint64_t value = image.Is64Bit() ? image.QWord(at) : image.DWord(at);
    if (value == 0) break;
    if (value & ordinalFlag) continue;
    std::string name = image.CString(uint32_t(value) - uint64_t(sec.delta) + 2);
    budget.Take(module.size() + name.size());
    out.push_back(module + "\t" + name);
    any = true;
  }
  return any;
}

ImportSection SectionRange(const TImageSectionHeader& h) {
  ImportSection sec;
  sec.va = h.VirtualAddress;
  sec.end = uint64_t(h.VirtualAddress) + h.SizeOfRawData;
  sec.delta = h.VirtualAddress - h.PointerToRawData;
  return sec;
}

// The import descriptors: where the image's import data directory points,
// in the section that holds that address, else at the start of a section
// named ".idata". Nothing when the image has neither.
std::optional<ImportTable> FindImportTable(const TExe32Image& image) {
  const uint64_t nt = image.DWord(0x3C, "the PE header's offset");
  const unsigned sections = image.Word(nt + 6, "the section count");
  const uint64_t optional = nt + 24, optionalSize = image.Word(nt + 20, "the optional header's size");
  const bool plus = image.Is64Bit();
  const uint64_t directories = optional + (plus ? 112 : 96);
  const uint32_t directoryCount = image.DWord(optional + (plus ? 108 : 92), "the data directory count");
  const unsigned kImportDirectory = 1;
  if (directoryCount > kImportDirectory && directories + 8 * (kImportDirectory + 1) <= optional + optionalSize) {
    const uint32_t rva = image.DWord(directories + 8 * kImportDirectory, "the import directory");
    for (unsigned i = 0; rva != 0 && i < sections; ++i) {
      const uint64_t at = optional + optionalSize + kImageSectionHeaderSize * i;
      if (!image.Contains(at, kImageSectionHeaderSize)) break;
      const TImageSectionHeader h = ReadSectionHeader(image.Reader(), at);
      if (rva >= h.VirtualAddress && rva < uint64_t(h.VirtualAddress) + h.SizeOfRawData)
        return ImportTable{SectionRange(h), uint64_t(rva) - h.VirtualAddress + h.PointerToRawData};
    }
  }
  std::optional<TImageSectionHeader> idata = image.FindSection(".idata");
  if (!idata) return std::nullopt;
  return ImportTable{SectionRange(*idata), idata->PointerToRawData};
}

}  // namespace

// A sorted list that ignores duplicates, compared without regard to case.
TStringList SortedList() {
  TStringList list;
  list.SetSorted(true);
  return list;
}

TStringList ReadImports(const TExe32Image& image) {
  std::vector<std::string> entries;
  std::optional<ImportTable> table = FindImportTable(image);
  if (!table) return SortedList();
  const ImportSection& sec = table->section;
  const uint64_t ordinalFlag = OrdinalFlag(image);
  Budget budget;
  for (uint64_t d = table->descriptors;; d += 20) {
    uint32_t originalFirst = image.DWord(d), stamp = image.DWord(d + 4);
    uint32_t name = image.DWord(d + 12), first = image.DWord(d + 16);
    if (stamp == 0 && name == 0) break;
    std::string module = image.CString(uint64_t(name) - sec.delta);
    budget.Take(module.size());
    uint64_t firstValue = image.Is64Bit() ? image.QWord(uint64_t(first) - sec.delta)
                                          : image.DWord(uint64_t(first) - sec.delta);
    // The import address array, unless the loader's binding replaced its
    // entries by addresses: then the lookup array beside it.
    uint32_t array;
    if (sec.Inside(firstValue) || (firstValue & ordinalFlag))
      array = first;
    else if (originalFirst != 0 && sec.Inside(originalFirst))
      array = originalFirst;
    else
      break;
    if (!WalkThunks(image, sec, array, module, entries, budget)) entries.push_back(module + "\t");
  }
  // Added in order, each entry lands at the list's end.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; });
  TStringList list = SortedList();
  for (auto& e : entries) list.Add(e);
  return list;
}

namespace {

// The bytes of the PACKAGEINFO resource, offsets counted in the file.
TByteReader PackageInfoData(TExe32Image& image) {
  EResNotFound notFound("Resource PACKAGEINFO not found");
  if (!image.FindSection(".rsrc")) throw notFound;
  TResource32List& root = image.ResourceRoot();
  for (int t = 0; t < root.Count(); ++t) {
    TResource32Item& type = root.Items(t);
    if (type.IsNamed() || type.RawId() != 10 || !type.IsList()) continue;
    TResource32List& items = type.SubList();
    for (int i = 0; i < items.Count(); ++i) {
      TResource32Item& item = items.Items(i);
      if (!item.IsNamed() || !SameText(item.Name(), "PACKAGEINFO")) continue;
      uint64_t at = item.Offset(), size = item.DataSize();
      if (!image.Contains(at, size)) RaiseDamagedImage();
      return TByteReader(image.Reader().Data().substr(at, size), image.FileName(), at);
    }
  }
  throw notFound;
}

}  // namespace

TStringList ReadPackageUnits(TExe32Image& image) {
  TByteReader data = PackageInfoData(image);
  TStringList units = SortedList();
  data.U32("the package flags");
  uint32_t required = data.U32("the required package count");
  // Each required package: a hash byte and its name.
  for (uint32_t i = 0; i < required; ++i) {
    data.U8("a required package");
    data.CString("a required package's name");
  }
  uint32_t contained = data.U32("the unit count");
  for (uint32_t i = 0; i < contained; ++i) {
    data.U16("a unit's flags");
    std::string unit(data.CString("a unit's name"));
    if (i > 0) units.Add(unit);
  }
  return units;
}

std::string ImportModule(const std::string& entry) { return entry.substr(0, entry.find('\t')); }

void SplitImport(const std::string& entry, std::string& module, std::string& function) {
  size_t tab = entry.find('\t');
  module = UpperCase(entry.substr(0, tab));
  function = tab == std::string::npos ? std::string() : entry.substr(tab + 1);
}

}  // namespace vesper::exeview
