// The dynamic symbols of an ELF shared library, read from the file without
// loading it (no code of the library runs). Every read is bounds-checked
// (EByteReadError names what and where); what is no ELF shared object, or
// is inconsistent, raises EElfFormat.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ByteReader.h"
#include "platform/Exception.h"

namespace vesper::experts {

class EElfFormat : public Exception {
 public:
  using Exception::Exception;
};

struct TElfSymbol {
  std::string Name;
  uint8_t Type = 0;     // STT_*: 1 object, 2 function, 10 indirect function
  uint8_t Binding = 0;  // STB_*: 1 global, 2 weak, 10 unique
  bool Defined = false; // in a section of the library (not imported)
};

class TElfSymbolReader {
 public:
  explicit TElfSymbolReader(TByteReader data) : data_(std::move(data)) {}
  // The symbols of every dynamic symbol table (little-endian ELF32/ELF64
  // shared objects only); raises EElfFormat.
  std::vector<TElfSymbol> DynamicSymbols();

 private:
  struct Section {
    uint32_t Type = 0, Link = 0;
    uint64_t Offset = 0, Size = 0, EntSize = 0;
  };
  // A 32-bit or 64-bit field, as the class of the file has it.
  uint64_t Word(uint64_t at, std::string_view what) const;
  std::vector<Section> Sections();
  Section SectionAt(uint64_t at) const;
  std::vector<TElfSymbol> Symbols(const Section& table, const Section& strings) const;

  TByteReader data_;
  bool is64_ = false;
};

// The dynamic symbols of a file (EFOpenError when it cannot be opened).
std::vector<TElfSymbol> ReadElfDynamicSymbols(const std::string& fileName);
// True when the file's dynamic symbols define the function `name` for other
// modules to call; false for files that are no readable ELF library.
bool ElfExportsFunction(const std::string& fileName, const std::string& name);

}  // namespace vesper::experts
