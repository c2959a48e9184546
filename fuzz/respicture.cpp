// The pictures the resource editor draws from icon and cursor files: any
// bytes give one picture whose pixels fill its size, or EResCompileError.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "wizards/resedit/core/PictureFile.h"
#include "wizards/resedit/core/ResCompiler.h"

using namespace vesper;
using namespace vesper::resedit;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  for (TPictureKind kind : {TPictureKind::pkIcon, TPictureKind::pkCursor}) {
    try {
      TPicture p = ReadPicture(kind, bytes, "fuzz.ico");
      if (p.Encoded.empty() && (p.Width < 1 || p.Width > 256 || p.Height < 1 || p.Height > 256 ||
                                p.Pixels.size() != size_t(p.Width) * size_t(p.Height)))
        std::abort();
    } catch (const EResCompileError&) {
    }
  }
  return 0;
}
