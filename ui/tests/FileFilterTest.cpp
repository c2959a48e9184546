/*
 * Tests parsing of "description|masks|…" filter strings into TFileFilter lists, their conversion
 * to Qt name filters and the clamping of a 1-based filter index.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "ui/FileFilter.h"

using namespace vesper;

namespace {

// Renders the parse as "desc=m1,m2|desc=m" for compact comparison.
std::string Render(const std::vector<TFileFilter>& filters) {
  std::string out;
  for (const TFileFilter& f : filters) {
    if (!out.empty()) out += '|';
    out += f.description + '=';
    // Masks are joined with commas, and filters with "|".
    for (size_t i = 0; i < f.masks.size(); ++i) out += (i ? "," : "") + f.masks[i];
  }
  return out;
}

}  // namespace

// Fields are taken in pairs, and a last description with no mask field is dropped. Masks are split
// at ';', trimmed, and empty ones removed. An empty description takes the raw mask text, and an
// empty mask field becomes "*". For example, "||||" is five empty fields: two pairs "*=*" and a
// lone fifth field that is dropped.
TEST(FileFilter, ParseCases) {
  struct Case { const char* in; const char* out; } cases[] = {
      {"", ""},
      {"Text files|*.txt|All files|*.*", "Text files=*.txt|All files=*.*"},
      {"Pascal (*.pas,*.inc)|*.pas; *.inc ;;|X|*.x",
       "Pascal (*.pas,*.inc)=*.pas,*.inc|X=*.x"},
      {"Lonely description", ""},
      {"A|*.a|Trailing", "A=*.a"},
      {"|*.dfm;*.DFM", "*.dfm;*.DFM=*.dfm,*.DFM"},
      {"No masks|", "No masks=*"},
      {"No masks||B|*.b", "No masks=*|B=*.b"},
      {"||||", "*=*|*=*"},
      {"A|*.a|", "A=*.a"},
  };
  for (const Case& c : cases) EXPECT_EQ(Render(ParseFileFilter(c.in)), c.out) << c.in;
}

// Each filter becomes "description (masks)" with the masks separated by spaces. A parenthesised
// mask list in the description is replaced by the real masks in their order. A description that is
// only such a list, like "(*.x)", is kept once. A parenthesis holding no masks stays, and the
// masks are added after it.
TEST(FileFilter, QtNameFilters) {
  // A description's own list of masks gives way to the masks Qt filters by,
  // so each pattern shows once.
  QStringList qt = ToQtNameFilters(ParseFileFilter(
      "Pascal files (*.pas)|*.pas;*.inc|All Files (*.*)|*.*|caf\xe9|*.c|Others (*.drv, *.386)|*.386;*.drv|"
      "(*.x)|*.x|Notes (read me)|*.txt"));
  ASSERT_EQ(qt.size(), 6);
  EXPECT_EQ(qt[0], "Pascal files (*.pas *.inc)");
  // "*.*" matches every file as it did for the class library.
  EXPECT_EQ(qt[1], "All Files (*)");
  EXPECT_EQ(qt[2], QString::fromUtf8("caf\u00e9 (*.c)"));
  EXPECT_EQ(qt[3], "Others (*.386 *.drv)");
  EXPECT_EQ(qt[4], "(*.x)");
  EXPECT_EQ(qt[5], "Notes (read me) (*.txt)");
  // With no filters at all, Qt still gets one filter that matches every file.
  EXPECT_EQ(ToQtNameFilters({}), QStringList{"All files (*)"});
}

// An index in 1..count is kept, and anything else becomes 1. A count of 0 also gives 1.
TEST(FileFilter, ClampFilterIndex) {
  EXPECT_EQ(ClampFilterIndex(2, 3), 2);
  EXPECT_EQ(ClampFilterIndex(3, 3), 3);
  EXPECT_EQ(ClampFilterIndex(4, 3), 1);
  EXPECT_EQ(ClampFilterIndex(0, 3), 1);
  EXPECT_EQ(ClampFilterIndex(-7, 3), 1);
  EXPECT_EQ(ClampFilterIndex(1, 0), 1);
}
