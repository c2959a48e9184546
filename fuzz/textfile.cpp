// Text files as the editors read them: any bytes decode, the unchanged text
// writes back the same bytes, and an edited text reads back as edited in
// every encoding (the first byte picks the ANSI code page).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/CodePage.h"
#include "platform/FormTextFile.h"
#include "platform/TextFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vesper;
  if (size == 0) return 0;
  SetACP(data[0] & 1 ? 65001 : 1252);
  std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  TFormTextFile::IsBinaryForm(bytes);
  TTextFile file;
  file.SetBytes(bytes);
  if (file.Encode(file.Text()) != bytes) std::abort();
  const std::string edited = file.Text() + "x\n";
  const bool lossless = file.CanEncode(edited);
  TTextFile again;
  again.SetBytes(file.Encode(edited));
  if (lossless && again.Text() != edited) std::abort();
  return 0;
}
