// Text columns of the command line's listings are padded by display width.
#include <gtest/gtest.h>

#include "tools/vesper/Command.h"

namespace vesper::cli {
namespace {

TEST(TextColumns, DisplayWidth) {
  struct Case {
    const char* text;
    int width;
  } cases[] = {
      {"", 0},
      {"IDS_NAME", 8},
      {"Gr\u00FC\u00DFe \u20AC", 7},       // two-byte and three-byte characters
      {"\u6F22\u5B57", 4},                  // wide characters
      {"e\u0301", 1},                       // a combining accent
      {"\U0001F600!", 3},                   // four bytes, wide
      {"\xFF" "a\xC3", 3},                  // bytes that start no complete character
  };
  for (const Case& c : cases) EXPECT_EQ(DisplayWidth(c.text), c.width) << c.text;
}

TEST(TextColumns, PadRight) {
  EXPECT_EQ(PadRight("J\u00FCrgen", 8), "J\u00FCrgen  ");
  EXPECT_EQ(PadRight("\u6F22", 4), "\u6F22  ");
  EXPECT_EQ(PadRight("longer than", 4), "longer than");  // never cut
}

}  // namespace
}  // namespace vesper::cli
