// Project outlines (".otl"): any bytes read into a tree whose depths climb
// one level at most and whose captions hold no control bytes; what was read
// writes out and reads back the same, and those bytes are a fixed point.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "wizards/projects/core/Outline.h"

using namespace vesper::projects;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TOutline outline = ReadOutline(std::string_view(reinterpret_cast<const char*>(data), size));
  int previous = -1;
  for (const TOutlineNode& node : outline) {
    if (node.Depth < 0 || node.Depth > previous + 1 || OutlineCaption(node.Caption) != node.Caption) std::abort();
    if (node.IsProject && !IsOutlinePath(node.Path)) std::abort();
    previous = node.Depth;
  }
  std::string bytes = WriteOutline(outline);
  if (ReadOutline(bytes) != outline || WriteOutline(ReadOutline(bytes)) != bytes) std::abort();
  return 0;
}
