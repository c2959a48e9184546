/*
 * Reads the dynamic symbol tables of an ELF shared object to decide whether it defines and exports
 * a function of a given name. Sections checks the identification and header, then reads every
 * section header. It also sets is64_, which picks the field offsets and word widths that Word,
 * SectionAt and Symbols use, so it must run before them. DynamicSymbols gathers the symbols of
 * each dynamic-symbol section, with names from its linked string table. ElfExportsFunction turns
 * any read or format error into false.
 */
#include "wizards/experts/core/ElfSymbols.h"

#include <algorithm>

#include "platform/MappedFile.h"
#include "platform/StrUtils.h"

namespace vesper::experts {

namespace {

constexpr uint32_t kShtDynsym = 11;
constexpr uint16_t kEtDyn = 3;

// Offsets and values in error messages are written in hex with a "$" prefix.
std::string Hex(uint64_t v) { return "$" + IntToHex(v, 1); }

}  // namespace

uint64_t TElfSymbolReader::Word(uint64_t at, std::string_view what) const {
  // Address-sized fields are 8 bytes in 64-bit files and 4 bytes in 32-bit ones, depending on the
  // class that Sections recorded.
  return is64_ ? data_.U64At(at, what) : data_.U32At(at, what);
}

TElfSymbolReader::Section TElfSymbolReader::SectionAt(uint64_t at) const {
  Section s;
  s.Type = data_.U32At(at + 4, "section type");
  s.Offset = Word(at + (is64_ ? 24 : 16), "section offset");
  s.Size = Word(at + (is64_ ? 32 : 20), "section size");
  s.Link = data_.U32At(at + (is64_ ? 40 : 24), "section link");
  s.EntSize = Word(at + (is64_ ? 56 : 36), "section entry size");
  return s;
}

std::vector<TElfSymbolReader::Section> TElfSymbolReader::Sections() {
  std::string_view ident = data_.BytesAt(0, 16, "ELF identification");
  if (ident.substr(0, 4) != std::string_view("\x7f" "ELF", 4)) throw EElfFormat("Not an ELF file: no signature at offset $0");
  // The class byte is 1 for 32-bit and 2 for 64-bit; the data byte must be 1, meaning
  // little-endian.
  if (ident[4] != 1 && ident[4] != 2) throw EElfFormat("Unknown ELF class at offset $4");
  if (ident[5] != 1) throw EElfFormat("Not a little-endian ELF file (offset $5)");
  is64_ = ident[4] == 2;
  uint16_t type = data_.U16At(16, "ELF type");
  if (type != kEtDyn) throw EElfFormat("Not a shared object: ELF type at offset $10 is " + Hex(type));
  uint64_t shoff = Word(is64_ ? 40 : 32, "section header offset");
  uint64_t entSize = data_.U16At(is64_ ? 58 : 46, "section header size");
  uint64_t count = data_.U16At(is64_ ? 60 : 48, "section header count");
  const uint64_t need = is64_ ? 64 : 40;
  // A file without section headers yields no sections and so no symbols, rather than an error.
  if (shoff == 0) return {};
  if (entSize < need) throw EElfFormat("Section header size " + std::to_string(entSize) + " is too small");
  // With extended numbering the header count is 0, and the real count sits in the size field of
  // section 0.
  if (count == 0) count = SectionAt(shoff).Size;  // extended numbering: the count is in section 0
  // Dividing avoids overflow in count times entSize. For example, with a file size of 1000, shoff
  // 200 and entSize 64, at most 12 headers fit, so a count of 13 throws.
  if (!data_.Has(shoff, 0) || count > (data_.Size() - shoff) / entSize)
    throw EElfFormat(std::to_string(count) + " section headers at offset " + Hex(shoff) + " do not fit in the file");
  std::vector<Section> sections;
  sections.reserve(size_t(count));
  for (uint64_t i = 0; i < count; ++i) sections.push_back(SectionAt(shoff + i * entSize));
  return sections;
}

std::vector<TElfSymbol> TElfSymbolReader::Symbols(const Section& table, const Section& strings) const {
  const uint64_t need = is64_ ? 24 : 16;
  if (table.EntSize < need) throw EElfFormat("Symbol size " + std::to_string(table.EntSize) + " is too small");
  TByteReader syms(data_.BytesAt(table.Offset, table.Size, "dynamic symbol table"), data_.FileName(), table.Offset);
  TByteReader names(data_.BytesAt(strings.Offset, strings.Size, "dynamic string table"), data_.FileName(),
                    strings.Offset);
  std::vector<TElfSymbol> out;
  // Only whole entries are read, and a short tail is ignored. For example, in a 64-bit table with
  // size 50 and entry size 24, the entries at 0 and 24 are read, and the 2 bytes at 48 stop the
  // loop.
  for (uint64_t at = 0; syms.Has(at, need); at += table.EntSize) {
    uint8_t info = syms.U8At(at + (is64_ ? 4 : 12), "symbol information");
    TElfSymbol sym;
    sym.Name = std::string(names.CStringAt(syms.U32At(at, "symbol name"), "symbol name"));
    // The info byte holds the type in its low nibble and the binding in its high one; for example,
    // 0x12 gives binding 1 (global) and type 2 (function).
    sym.Type = info & 0x0f;
    sym.Binding = info >> 4;
    // Section index 0 marks an undefined symbol, which the file imports rather than defines.
    sym.Defined = syms.U16At(at + (is64_ ? 6 : 14), "symbol section") != 0;
    out.push_back(std::move(sym));
  }
  return out;
}

std::vector<TElfSymbol> TElfSymbolReader::DynamicSymbols() {
  std::vector<Section> sections = Sections();
  std::vector<TElfSymbol> out;
  for (const Section& s : sections) {
    if (s.Type != kShtDynsym) continue;
    // A link index past the header list cannot name a string table, so it is rejected.
    if (s.Link >= sections.size())
      throw EElfFormat("Dynamic symbol table names a missing string table " + std::to_string(s.Link));
    std::vector<TElfSymbol> part = Symbols(s, sections[s.Link]);
    out.insert(out.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
  }
  return out;
}

std::vector<TElfSymbol> ReadElfDynamicSymbols(const std::string& fileName) {
  TMappedFile file;
  file.Open(fileName);
  return TElfSymbolReader(file.Reader()).DynamicSymbols();
}

bool ElfExportsFunction(const std::string& fileName, const std::string& name) {
  std::vector<TElfSymbol> symbols;
  try {
    symbols = ReadElfDynamicSymbols(fileName);
  } catch (const std::exception&) {
    return false;
  }
  return std::any_of(symbols.begin(), symbols.end(), [&](const TElfSymbol& s) {
    // Binding 1 is global and 2 is weak; type 2 is a function. In both fields, 10 is the first
    // operating-system-specific value.
    bool exported = s.Binding == 1 || s.Binding == 2 || s.Binding == 10;
    bool function = s.Type == 2 || s.Type == 10;
    return s.Defined && exported && function && s.Name == name;
  });
}

}  // namespace vesper::experts
