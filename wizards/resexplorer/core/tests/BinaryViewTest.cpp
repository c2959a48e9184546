#include "wizards/resexplorer/core/BinaryView.h"

#include <gtest/gtest.h>

namespace vesper::resexplorer {
namespace {

using Lines = std::vector<std::string>;

std::string Bytes(unsigned from, unsigned count) {
  std::string s;
  for (unsigned i = 0; i < count; ++i) s.push_back(char(from + i));
  return s;
}

TEST(BinaryView, HexLinesOfTwentyBytes) {
  // "ABCDEFGHIJKLMNOP" then 0x1F 0x20 0x7F 0x80.
  std::string data = Bytes('A', 16) + std::string("\x1F\x20\x7F\x80", 4);
  Lines lines = BinaryLines(data, TBinaryMode::Hex);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0],
            "00000000  41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50  ABCDEFGHIJKLMNOP");
  // The short last line: the same columns, blanks up to column 74. Below
  // 0x20 and above 0x7F show as ".", 0x7F itself as it is.
  EXPECT_EQ(lines[1], "00000010  1F 20 7F 80" + std::string(38, ' ') + ". \x7F." + std::string(12, ' '));
  for (auto& line : lines) EXPECT_EQ(line.size(), 75u);
  EXPECT_EQ(HexLine("\xFF", 0xABCDEF01).substr(0, 13), "ABCDEF01  FF ");
}

TEST(BinaryView, CharacterAndTextLines) {
  std::string data = Bytes(0x20, 64) + "\tz\n";
  Lines chars = BinaryLines(data, TBinaryMode::Chars);
  ASSERT_EQ(chars.size(), 2u);
  EXPECT_EQ(chars[0], data.substr(0, 64));
  EXPECT_EQ(chars[1], ".z." + std::string(61, ' '));

  struct Case {
    std::string data;
    Lines lines;
  } cases[] = {
      {"one\r\ntwo\nthree\rfour", {"one", "two", "three", "four"}},
      {"a\n\nb\r\n", {"a", "", "b"}},
      {std::string("nul\0inside", 10), {std::string("nul\0inside", 10)}},
      {"", {}},
  };
  for (auto& c : cases) EXPECT_EQ(BinaryLines(c.data, TBinaryMode::Text), c.lines) << c.data;
}

TEST(BinaryView, ProgressInStepsOfFivePercentWithoutOverflow) {
  // 100 hex lines: one per cent each, reported at every fifth.
  std::vector<int> seen;
  size_t count = 0;
  EXPECT_TRUE(BuildBinaryLines(
      std::string(1600, 'x'), TBinaryMode::Hex, [&](std::string_view) { ++count; },
      [&](int percent) {
        seen.push_back(percent);
        return true;
      }));
  EXPECT_EQ(count, 100u);
  ASSERT_EQ(seen.size(), 20u);
  EXPECT_EQ(seen.front(), 5);
  EXPECT_EQ(seen.back(), 100);

  // Nothing to do: no line and no progress (no division by zero).
  bool called = false;
  BuildBinaryLines("", TBinaryMode::Chars, [&](std::string_view) { called = true; }, [&](int) { return called = true; });
  EXPECT_FALSE(called);
  EXPECT_EQ(PercentDone(0, 0), -1);
  // Past 21 MB the product no longer fits 32 bits.
  EXPECT_EQ(PercentDone(30'000'000, 40'000'000), 75);
  EXPECT_EQ(PercentDone(0xFFFFFFF0u, 0xFFFFFFFFu), 99);

  // Long steps are polled in between with the last step reached.
  seen.clear();
  EXPECT_TRUE(BuildBinaryLines(std::string(kBinaryPollLines * 16 * 30, 'x'), TBinaryMode::Hex, [](std::string_view) {},
                               [&](int percent) {
                                 seen.push_back(percent);
                                 return true;
                               }));
  EXPECT_GT(seen.size(), 30u);  // 21 steps, 0 to 100, and the polls
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i] % 5, 0) << i;
    if (i > 0) {
      EXPECT_GE(seen[i], seen[i - 1]) << i;
    }
  }
  EXPECT_EQ(seen.back(), 100);

  // Progress answering false stops the build.
  count = 0;
  EXPECT_FALSE(BuildBinaryLines(
      std::string(1600, 'x'), TBinaryMode::Hex, [&](std::string_view) { ++count; }, [](int percent) { return percent < 10; }));
  EXPECT_EQ(count, 10u);
}

}  // namespace
}  // namespace vesper::resexplorer
