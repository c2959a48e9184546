// Resource project files: any bytes are read or refused with a message; what
// was read writes out and reads back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "wizards/resedit/core/Resources.h"
#include "wizards/resedit/core/VrfFile.h"

using namespace vesper;
using namespace vesper::resedit;

namespace {

bool ReadInto(TResources& res, std::string bytes, const TResUserIO& io) {
  res.SetFileName("fuzz.vrf");
  return TVrfReader(res, io).ReadBytes(std::move(bytes));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TResUserIO io{[](const TResNotice&) { return TModalResult::mrYes; }, {}};
  TResources res("US English", 1033);
  if (!ReadInto(res, std::string(reinterpret_cast<const char*>(data), size), io)) return 0;
  std::string first = TVrfWriter(res, io).Bytes(1.5);
  TResources again("US English", 1033);
  if (!ReadInto(again, first, io)) std::abort();
  const std::string second = TVrfWriter(again, io).Bytes(1.5);
  if (second == first) return 0;
  // An empty severity, facility or language list is not written and reads
  // back as the defaults; from there on the bytes must stay.
  const TMessageResource& m = res.Messages;
  if (!m.Severities.empty() && !m.Facilities.empty() && !m.Languages.empty()) std::abort();
  TResources third("US English", 1033);
  if (!ReadInto(third, second, io) || TVrfWriter(third, io).Bytes(1.5) != second) std::abort();
  return 0;
}
