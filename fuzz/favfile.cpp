// Favourites lists: any bytes are read or refused whole with a message; a
// list that was read keeps its references and writes out to bytes that read
// back to the same list and write out the same again.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "wizards/favourites/core/FavFile.h"

using namespace vesper;
using namespace vesper::favourites;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TFavList list;
  try {
    list = ReadFavList(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.fav");
  } catch (const EFavFileError& e) {
    if (e.Message().rfind("fuzz.fav is ", 0) != 0) std::abort();
    return 0;
  }
  for (const TFileEntry& e : list.Entries)
    if (size_t(e.PathIndex) >= list.Paths.size() || e.Method < 0 || e.Method >= kExecMethodCount) std::abort();
  std::string bytes = WriteFavList(list);
  TFavList again = ReadFavList(bytes, "again.fav");
  if (!(again == list) || WriteFavList(again) != bytes) std::abort();
  return 0;
}
