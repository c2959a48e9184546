// ELF dynamic symbols of arbitrary bytes: a result or an exception, never a
// read outside the input.
#include <cstdint>
#include <string_view>

#include "wizards/experts/core/ElfSymbols.h"

using namespace vesper;
using namespace vesper::experts;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    TElfSymbolReader(TByteReader(std::string_view(reinterpret_cast<const char*>(data), size))).DynamicSymbols();
  } catch (const Exception&) {
  }
  return 0;
}
