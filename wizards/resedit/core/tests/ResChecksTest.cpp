/*
 * Unit tests for the resource editor's entry checks, escape decoding, memory-option text,
 * version-number arithmetic and fixed code lists. Most tests are table-driven. Each one fills a
 * TResources list such as Bitmaps directly, then calls a free check or conversion function. It
 * compares the TResCheck result (Ok, Message, FocusId) or the returned value with the expected
 * one. The check cases show the order of the rules: an id of 0 reports the blank-field message,
 * and a taken id is reported before a taken name.
 */
#include <gtest/gtest.h>

#include "platform/Exception.h"
#include "wizards/resedit/core/ResChecks.h"
#include "wizards/resedit/core/Resources.h"

namespace vesper::resedit {
namespace {

// The last two flags decide which of file and text are required. With (true, false) a blank file
// fails, (false, true) makes a blank text fail while an empty file passes, and (false, false)
// needs neither.
TEntryFields Bitmap(int64_t id, std::string name, std::string file = "a.bmp") {
  return {id, std::move(name), std::move(file), "", true, false};
}

// 65535 is accepted and 65536 is the first id refused. FocusId is true only for the range and
// taken-id failures, never for blank or taken-name ones.
TEST(ResChecks, AddCheckOrderAndMessages) {
  TResources res("US English", 1033);
  TBmpEntry taken;
  taken.Id = 7;
  taken.Name = "IDB_TAKEN";
  res.Bitmaps.Insert(taken);
  // One expected outcome per field set: whether it passes, the exact message, and whether the id
  // field is flagged.
  struct Case { TEntryFields fields; bool ok; std::string message; bool focusId; };
  const Case cases[] = {
      {Bitmap(65535, "IDB_MAX"), true, "", false},
      {Bitmap(0, "IDB_ZERO"), false, "No Blank fields please.", false},
      {Bitmap(1, "  "), false, "No Blank fields please.", false},
      {Bitmap(1, "IDB_X", " "), false, "No Blank fields please.", false},
      {Bitmap(65536, "IDB_BIG"), false, "ID > 0 and < 65535 please", true},
      {Bitmap(7, "IDB_TAKEN"), false, "Resource Id of 7 already exists", true},  // id first
      {Bitmap(8, "IDB_TAKEN"), false, "Resource Name of \"IDB_TAKEN\" already exists", false},
      {{5, "IDS_A", "", " ", false, true}, false, "No Blank fields please.", false},  // string text
      {{5, "IDM_A", "", "", false, false}, true, "", false},  // a message needs neither
  };
  for (auto& c : cases) {
    // Every case runs against the same list, which holds only id 7 / IDB_TAKEN, including the
    // string and message field sets.
    TResCheck r = CheckAdd(res.Bitmaps, c.fields);
    EXPECT_EQ(r.Ok, c.ok) << c.fields.Name;
    EXPECT_EQ(r.Message, c.message) << c.fields.Name;
    EXPECT_EQ(r.FocusId, c.focusId) << c.fields.Name;
  }
}

// CheckUpdate gets the id of the entry being edited (1). Keeping its own id and name, or moving to
// a free id (3), passes. Taking id 2 or the name IDB_TWO from the other entry fails, and the blank
// rule still applies to id 0.
TEST(ResChecks, UpdateAllowsOwnIdAndNameButNotOthers) {
  TResources res("US English", 1033);
  for (auto [id, name] : {std::pair{1, "IDB_ONE"}, std::pair{2, "IDB_TWO"}}) {
    TBmpEntry e;
    // The pair literal deduces int, so the id is narrowed to the 16-bit field.
    e.Id = uint16_t(id);
    e.Name = name;
    res.Bitmaps.Insert(e);
  }
  EXPECT_TRUE(CheckUpdate(res.Bitmaps, 1, Bitmap(1, "IDB_ONE")));
  EXPECT_TRUE(CheckUpdate(res.Bitmaps, 1, Bitmap(3, "IDB_ONE")));
  EXPECT_FALSE(CheckUpdate(res.Bitmaps, 1, Bitmap(2, "IDB_ONE")));
  EXPECT_FALSE(CheckUpdate(res.Bitmaps, 1, Bitmap(1, "IDB_TWO")));
  EXPECT_EQ(CheckUpdate(res.Bitmaps, 1, Bitmap(0, "IDB_ONE")).Message, "No Blank fields please.");
}

// A whitespace-only comment counts as empty too. Add and update report different messages, and the
// result converts to bool for EXPECT_TRUE.
TEST(ResChecks, HistoryRefusesEmptyComments) {
  EXPECT_EQ(CheckHistoryAdd(" ").Message, "No point in adding nothing");
  EXPECT_EQ(CheckHistoryUpdate("").Message, "No point in updating with nothing");
  EXPECT_TRUE(CheckHistoryAdd("fixed"));
}

TEST(ResChecks, DecodeEscapes) {
  // A backslash followed by digits decodes only with exactly three digits, otherwise ("\\12
  // short") it is kept as written. An unknown letter and a trailing backslash are also kept. "\\a"
  // gives byte 0x08. Digits are combined in base 8 even when not octal: "\\999" is 9*64+9*8+9 =
  // 657, masked to 145. "\\000" yields a NUL inside the string, which is why that expected value
  // is built with an explicit length of 2.
  const std::pair<std::string, std::string> cases[] = {
      {"A\\101B", "AAB"},
      {"a\\nb\\rc\\td", "a\nb\rc\td"},
      {"\\\\ \\a \\\"", std::string("\\ \x08 \"")},
      {"\\q kept", "\\q kept"},
      {"\\12 short", "\\12 short"},
      {"end\\", "end\\"},
      {"\\999", std::string(1, char((9 * 64 + 9 * 8 + 9) & 0xFF))},
      {"\\000x", std::string("\0x", 2)},
  };
  for (auto& [in, out] : cases) EXPECT_EQ(DecodeEscapes(in), out) << in;
}

// MemOptionText and ParseMemOptionText must round-trip each case. The first letter is P or O, the
// second M or F, and D follows only when discardable bits are set ("PF" has none). 25 prints as
// "OMD", and moDefault is pinned to that value.
TEST(MemOptions, TextAndBits) {
  const std::pair<uint16_t, std::string> cases[] = {
      {25, "OMD"}, {moPreload | moFixed, "PF"}, {moPreload | moMoveable | moDiscardable, "PMD"},
      {moLoadOnCall | moFixed | moDiscardable, "OFD"}};
  for (auto& [bits, text] : cases) {
    EXPECT_EQ(MemOptionText(bits), text);
    EXPECT_EQ(ParseMemOptionText(text), bits) << text;
  }
  // Surrounding spaces are ignored when parsing.
  EXPECT_EQ(ParseMemOptionText(" OM "), moLoadOnCall | moMoveable);
  EXPECT_EQ(moDefault, 25);
}

TEST(VersionResource, IncrementCarriesAndWraps) {
  struct Case { TVersionParts from, to; };
  const Case cases[] = {
      {{1, 0, 0, 5}, {1, 0, 0, 6}},
      {{1, 2, 99, 99}, {1, 3, 0, 0}},
      {{99, 99, 99, 99}, {0, 0, 0, 0}},
      {{0, 0, 0, 150}, {0, 0, 1, 0}},  // a part beyond 99 read from a file
  };
  TResources res("US English", 1033);
  for (auto& c : cases) {
    // Reloading the parts each round keeps the cases independent of one another.
    res.Version.LoadVersionParts(c.from, {});
    res.Version.IncFileVersion();
    EXPECT_EQ(res.Version.FileVersion(), c.to);
    EXPECT_EQ(res.Version.FileVersionText, VersionText(c.to));
  }
}

// SetFileVersionPart(1, 7) sets the second part, and every part prints as two zero-padded digits
// joined by dots. A part value of 100 throws EConvertError. PackVersion puts one part per byte,
// first part highest: {1, 2, 3, 4} gives 0x01020304, and UnpackVersion reverses it.
TEST(VersionResource, StringsFollowTheParts) {
  TResources res("US English", 1033);
  TVersionResource& v = res.Version;
  v.SetFileVersionPart(1, 7);
  v.SetProductVersion({2, 10, 0, 99});
  EXPECT_EQ(v.FileVersionText, "00.07.00.00");
  EXPECT_EQ(v.ProductVersionText, "02.10.00.99");
  EXPECT_THROW(v.SetFileVersionPart(0, 100), EConvertError);
  EXPECT_EQ(PackVersion({1, 2, 3, 4}), 0x01020304u);
  EXPECT_EQ(UnpackVersion(0x01020304u), (TVersionParts{1, 2, 3, 4}));
}

// The language list is pinned to 45 entries and the code-page list to 12. ListValue returns 0 for
// a name it does not find.
TEST(VersionResource, FixedLists) {
  EXPECT_EQ(VersionLanguageList().size(), 45u);
  EXPECT_EQ(FindListValue(VersionLanguageList(), 4108)->Name, "Swiss French");
  EXPECT_EQ(ListValue(VersionFileOsList(), "VOS_NT_WINDOWS32"), 262148u);
  EXPECT_EQ(ListValue(VersionFileTypeList(), "VFT_STATIC_LIB"), 7u);
  EXPECT_EQ(ListValue(VersionFileFlagsList(), "NOT_THERE"), 0u);
  EXPECT_EQ(VersionCodePageList().size(), 12u);
  EXPECT_EQ(RcDataKindCaption(rkForm), "DFM File");
  EXPECT_EQ(RcDataKindCaption(rkOlderLayout), "Unknown");
}

// Reset copies company name, file OS and char set from the settings, clears a previously set file
// version back to zeros and sets SpecialBuild to "No". Year is only bounded from below.
TEST(VersionResource, ResetTakesTheSettings) {
  TResources res("US English", 1033);
  TResSettings s;
  s.CompName = "Co";
  s.FileOs = "VOS_NT";
  s.CharSet = 1250;
  res.Version.SetFileVersion({1, 2, 3, 4});
  res.Version.Reset(s);
  EXPECT_EQ(res.Version.CompanyName, "Co");
  EXPECT_EQ(res.Version.FileOs, "VOS_NT");
  EXPECT_EQ(res.Version.CharSet, 1250);
  EXPECT_EQ(res.Version.SpecialBuild, "No");
  EXPECT_EQ(res.Version.FileVersionText, "00.00.00.00");
  EXPECT_GE(res.Version.Year, 2020);
}

}  // namespace
}  // namespace vesper::resedit
