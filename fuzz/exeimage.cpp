// The first byte selects the reader; the rest is the file.
//   0 executable (NE or PE resources)   1 resource file (16 or 32 bits)
//   2 PE imports, package units and the dependency scan
//   3 version data (both layouts)       4 file forms of resource data
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "platform/Exception.h"
#include "platform/Streams.h"
#include "wizards/resexplorer/core/Exe32img.h"
#include "wizards/exeview/core/ExeDepends.h"
#include "wizards/exeview/core/ExeImports.h"
#include "wizards/resexplorer/core/ResFileForms.h"
#include "wizards/resexplorer/core/ResInfo.h"
#include "wizards/resexplorer/core/VerInfo.h"

using namespace vesper;
using namespace vesper::exeview;
using namespace vesper::resexplorer;

namespace {

// Makes one temporary folder per process on first call, through the static's initializer; if
// mkdtemp fails, inputs go straight into /tmp.
const std::string& Folder() {
  static std::string folder = [] {
    char pattern[] = "/tmp/fuzz_exeimage.XXXXXX";
    const char* made = mkdtemp(pattern);
    return std::string(made ? made : "/tmp");
  }();
  return folder;
}

// Each call truncates and rewrites the file under that name, so a reader that takes a path sees
// only the current input's bytes.
std::string WriteInput(const std::string& name, const std::string& data) {
  std::string path = Folder() + "/" + name;
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(data.data(), std::streamsize(data.size()));
  return path;
}

// Each step has its own try, so a failed save of an item still lets its version rows be built.
void Touch(const TResourceItem& item, const TExeImage& image) {
  try {
    TMemoryStream out;
    item.SaveToStream(out);
  } catch (const Exception&) {
  }
  try {
    if (item.ResType == rtVersion) VersionRows(image, item);
  } catch (const Exception&) {
  }
}

// Cases 0 and 1 differ only in the file name passed here; an exception while opening ends the
// input, and one item's errors are kept within Touch.
void Image(const std::string& name, const std::string& data) {
  try {
    TExeImage image(WriteInput(name, data));
    const TResourceList& list = image.Resources();
    // Every type index of the resource list is walked, and every item under it is touched.
    for (int t = 0; t < list.Count(); ++t)
      for (const TResourceItem* item : list.Items(t)) Touch(*item, image);
  } catch (const Exception&) {
  }
}

// Reads the input as a 32-bit image and runs the dependency scan over it; any Exception is
// swallowed.
void Imports(const std::string& data) {
  try {
    TExe32Image image(WriteInput("i.dll", data));
    ScanIt(image, TScanOptions{true, false, ""});
  } catch (const Exception&) {
  }
}

// Reads the bytes in both layouts, false then true; there is no try here, so an exception from any
// of these calls reaches the fuzzer.
void Version(const std::string& data) {
  for (bool unicode : {false, true}) {
    TVersionData version(data, unicode);
    version.QueryValue("\\");
    auto translation = version.QueryValue("\\VarFileInfo\\Translation");
    // The language and character set chosen from the translation value are looked up in their
    // tables further down.
    auto [language, charSet] = ChooseTranslation(translation);
    version.QueryString("\\StringFileInfo\\040904E4\\CompanyName");
    version.SearchString("ProductName");
    LookupVersionTable(TVersionTable::Languages, language);
    LookupVersionTable(TVersionTable::CharSets, charSet);
  }
}

// Only the icon and cursor conversions are guarded; the bitmap, string table and form record calls
// run unguarded.
void Forms(const std::string& data) {
  for (bool cursor : {false, true}) {
    try {
      IconFileFromResource(data, cursor);
    } catch (const Exception&) {
    }
  }
  BitmapFileFromResource(data, uint32_t(data.size()));
  StringTableText(data, 16, true);
  StringTableText(data, 16, false);
  // substr clamps, so an input shorter than 100 bytes passes whole as both arguments.
  FormResourceRecord(data.substr(0, 100), data);
}

}  // namespace

// An empty input returns at once, since the selector byte must exist.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size < 1) return 0;
  // The selector byte is dropped; an input of one byte gives an empty file.
  std::string data(reinterpret_cast<const char*>(bytes) + 1, size - 1);
  // Any byte maps to 0 to 4, e.g. 7 gives 2 (imports), and 4, 9 or 14 reach Forms.
  switch (bytes[0] % 5) {
    case 0: Image("x.exe", data); break;
    case 1: Image("x.res", data); break;
    case 2: Imports(data); break;
    case 3: Version(data); break;
    default: Forms(data); break;
  }
  return 0;
}
