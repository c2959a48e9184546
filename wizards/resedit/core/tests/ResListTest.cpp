/*
 * Tests for the entry lists of TResources, using Strings as the sample, for the History list, and
 * for the output names derived from the project file name. Insert keeps entries sorted by unsigned
 * 16-bit id and moves Current to the new entry. Append keeps the given order and also moves
 * Current. Both refuse a duplicate id by returning null. Update and Delete are keyed by id and
 * keep order and Current consistent.
 */
#include <gtest/gtest.h>

#include "wizards/resedit/core/Resources.h"

namespace vesper::resedit {
namespace {

TStringEntry Str(uint16_t id, std::string name, std::string text = "t") {
  TStringEntry e;
  e.Id = id;
  e.Name = std::move(name);
  e.Text = std::move(text);
  return e;
}

std::vector<uint16_t> Ids(const TStringResource& list) {
  std::vector<uint16_t> ids;
  for (auto& e : list.Items()) ids.push_back(e->Id);
  return ids;
}

// index is where Current lands right after each insert: 5 goes in front of 10 at index 0. 32768
// and 65535 sort after 20, so ids compare as unsigned.
TEST(ResList, InsertKeepsUnsignedIdOrderAndTracksCurrent) {
  TResources res("US English", 1033);
  TStringResource& s = res.Strings;
  struct Case { uint16_t id; int index; };
  for (Case c : {Case{10, 0}, Case{65535, 1}, Case{5, 0}, Case{20, 2}, Case{32768, 3}}) {
    ASSERT_NE(s.Insert(Str(c.id, "N" + std::to_string(c.id))), nullptr) << c.id;
    EXPECT_EQ(s.Current()->Id, c.id);
    EXPECT_EQ(s.CurrentIndex(), c.index) << c.id;
  }
  EXPECT_EQ(Ids(s), (std::vector<uint16_t>{5, 10, 20, 32768, 65535}));
  // A duplicate id returns null and leaves the count at 5.
  EXPECT_EQ(s.Insert(Str(20, "other")), nullptr);  // duplicate id
  EXPECT_EQ(s.Count(), 5);
  EXPECT_EQ(s.First()->Id, 5);
  EXPECT_EQ(s.Last()->Id, 65535);
  EXPECT_EQ(s.FindByName("N20")->Id, 20);
  EXPECT_EQ(s.FindByName("n20"), nullptr);  // names are case-sensitive
  EXPECT_EQ(s.Owner(), &res);
}

// The duplicate check covers the whole list, not only a sorted neighbour. Current follows the last
// appended entry to index 2.
TEST(ResList, AppendKeepsFileOrderAndRefusesEveryDuplicate) {
  TResources res("US English", 1033);
  TStringResource& s = res.Strings;
  ASSERT_TRUE(s.Append(Str(5, "a")));
  ASSERT_TRUE(s.Append(Str(9, "b")));
  EXPECT_EQ(s.Append(Str(5, "c")), nullptr);
  ASSERT_TRUE(s.Append(Str(3, "d")));  // out of order, as an unsorted file gives
  EXPECT_EQ(s.Append(Str(3, "e")), nullptr);  // found although 5 and 9 come first
  EXPECT_EQ(Ids(s), (std::vector<uint16_t>{5, 9, 3}));
  EXPECT_EQ(s.CurrentIndex(), 2);
}

// Updating id 1 with the name "two", which belongs to id 2, keeps the old name "one" but still
// applies the new text. A free name such as "uno" is taken.
TEST(ResList, UpdateWithSameIdKeepsNameTakenByAnotherEntry) {
  TResources res("US English", 1033);
  TStringResource& s = res.Strings;
  s.Insert(Str(1, "one"));
  s.Insert(Str(2, "two"));
  TStringEntry* e = s.Update(1, Str(1, "two", "new text"));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Name, "one");
  EXPECT_EQ(e->Text, "new text");
  EXPECT_EQ(s.Update(1, Str(1, "uno"))->Name, "uno");
}

// Moving id 1 onto the taken id 3 returns null and leaves the order as it was. Moving to 7
// re-sorts the entry to the end with Current following it to index 2. An unknown old id (99)
// returns null.
TEST(ResList, UpdateToNewIdMovesTheEntryAndRefusesATakenId) {
  TResources res("US English", 1033);
  TStringResource& s = res.Strings;
  for (uint16_t id : {1, 2, 3}) s.Insert(Str(id, "n" + std::to_string(id)));
  EXPECT_EQ(s.Update(1, Str(3, "x")), nullptr);
  EXPECT_EQ(Ids(s), (std::vector<uint16_t>{1, 2, 3}));
  TStringEntry* moved = s.Update(1, Str(7, "seven"));
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(Ids(s), (std::vector<uint16_t>{2, 3, 7}));
  EXPECT_EQ(s.CurrentIndex(), 2);
  EXPECT_EQ(s.Update(99, Str(100, "none")), nullptr);
}

// Deleting an absent id returns false. Deleting the only entry leaves Current and First null and
// CurrentIndex at -1.
TEST(ResList, DeleteUnlinksAndEmptiesTheList) {
  TResources res("US English", 1033);
  TStringResource& s = res.Strings;
  s.Insert(Str(4, "only"));
  EXPECT_FALSE(s.Delete(5));
  EXPECT_TRUE(s.Delete(4));
  EXPECT_EQ(s.Count(), 0);
  EXPECT_EQ(s.Current(), nullptr);
  EXPECT_EQ(s.CurrentIndex(), -1);
  EXPECT_EQ(s.First(), nullptr);
}

// History entries keep their append order and may repeat contents. Delete takes a pointer and
// returns false for an entry owned by another TResources.
TEST(HistoryList, KeepsGivenOrderAndDeletesOnlyItsOwnEntries) {
  TResources res("US English", 1033), other("US English", 1033);
  THistoryEntry a, b;
  a.Comments = "first";
  b.Comments = "second";
  res.History.Append(a);
  THistoryEntry* second = res.History.Append(b);
  res.History.Append(a);
  EXPECT_EQ(res.History.Count(), 3);
  EXPECT_EQ(res.History.CurrentIndex(), 2);
  THistoryEntry* foreign = other.History.Append(a);
  EXPECT_FALSE(res.History.Delete(foreign));
  EXPECT_TRUE(res.History.Delete(second));
  EXPECT_EQ(res.History.At(1)->Comments, "first");
}

// The file name is empty until set. The output names replace the extension with R16, R32 or RC in
// the same folder. The constants file is RES__IDS.PAS beside the project, or res__ids.h once C++
// output is on.
TEST(Resources, FileNameSetsOutputNamesAndConstantsFile) {
  TResources res("US English", 1033);
  EXPECT_EQ(res.FileName(), "");
  res.SetFileName("/p/dir/Proj.vrf");
  EXPECT_EQ(res.Res16Name(), "/p/dir/Proj.R16");
  EXPECT_EQ(res.Res32Name(), "/p/dir/Proj.R32");
  EXPECT_EQ(res.RcName(), "/p/dir/Proj.RC");
  EXPECT_EQ(res.ConstFileName(), "/p/dir/RES__IDS.PAS");
  res.SetCppOutput(true);
  EXPECT_EQ(res.ConstFileName(), "/p/dir/res__ids.h");
}

}  // namespace
}  // namespace vesper::resedit
