/*
 * Tests the expert store against the registry: the keys it builds for an IDE, how lists are read
 * with their comments and non-string values, and how Move, Rename, WriteComment and Remove keep or
 * drop values and comments.
 */
#include <gtest/gtest.h>

#include "platform/Registry.h"
#include "wizards/experts/core/ExpertStore.h"

namespace vesper::experts {
namespace {

class ExpertStoreTest : public ::testing::Test {
 protected:
  // Both the IDE's key tree and the manager's are deleted before each test, so no values survive
  // from an earlier test.
  void SetUp() override {
    TRegistry reg;
    reg.DeleteKey("\\Software\\Borland");
    reg.DeleteKey("\\Software\\Vesper\\Experts");
  }
  void Put(const std::string& key, const std::string& name, const std::string& value) {
    TRegistry reg;
    reg.OpenKey(key, true);
    reg.WriteString(name, value);
  }
  std::string Get(const std::string& key, const std::string& name) {
    TRegistry reg;
    if (!reg.OpenKeyReadOnly(key) || !reg.ValueExists(name)) return "<none>";
    return reg.ReadString(name);
  }
  // Bit 4 is the Delphi 3.0 kind, whose display name appears in the disabled and comments keys
  // below.
  TExpertStore store{*FindIdeKindByBit(4)};
  std::string active = "\\Software\\Borland\\Delphi\\3.0\\Experts";
  std::string disabled = "\\Software\\Vesper\\Experts\\Delphi 3.0\\Disabled";
  std::string comments = "\\Software\\Vesper\\Experts\\Delphi 3.0\\Comments";
};

TEST_F(ExpertStoreTest, KeysOfTheIdeAndOfTheManager) {
  EXPECT_EQ(store.ListKey(TExpertList::elActive), active);
  EXPECT_EQ(store.ListKey(TExpertList::elDisabled), disabled);
  EXPECT_EQ(store.CommentsKey(), comments);
  TExpertStore cb(*FindIdeKindByBit(16));
  EXPECT_EQ(cb.ListKey(TExpertList::elActive), "\\Software\\Borland\\C++Builder\\3.0\\Experts");
  EXPECT_EQ(cb.CommentsKey(), "\\Software\\Vesper\\Experts\\C++Builder 3.0\\Comments");
}

TEST_F(ExpertStoreTest, ReadsPairsAndMatchesCommentsByWholeNameIgnoringCase) {
  Put(active, "Tool", "/x/tool.so");
  Put(active, "ToolBox", "/x/toolbox.so");
  Put(active, "a=b", "/x/c=d.so");
  // The comment stored as "TOOLBOX" attaches to ToolBox only and not to Tool, since names match
  // whole while ignoring case.
  Put(comments, "TOOLBOX", "the box");  // a prefix of nothing: only ToolBox has it
  Put(comments, "a=b", "equals");
  TRegistry reg;
  reg.OpenKey(active, false);
  // An integer value is no library path and Read leaves it out, so three entries remain.
  reg.WriteInteger("Number", 5);  // not a library path: skipped
  std::vector<TExpertEntry> list = store.Read(TExpertList::elActive);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].Name, "Tool");
  EXPECT_EQ(list[0].Comment, "");
  EXPECT_EQ(list[1].Name, "ToolBox");
  EXPECT_EQ(list[1].Comment, "the box");
  EXPECT_EQ(list[2].Name, "a=b");
  EXPECT_EQ(list[2].Path, "/x/c=d.so");
  EXPECT_EQ(list[2].Comment, "equals");
  EXPECT_TRUE(store.Read(TExpertList::elDisabled).empty());
}

TEST_F(ExpertStoreTest, MoveRenameAndRemoveKeepOrDropTheComment) {
  store.Write(TExpertList::elActive, "Tool", "/x/tool.so");
  store.WriteComment("Tool", "mine");
  store.Move(TExpertList::elDisabled, {"Tool", "/x/tool.so", "mine"});
  EXPECT_EQ(Get(active, "Tool"), "<none>");
  EXPECT_EQ(Get(disabled, "Tool"), "/x/tool.so");
  // Move leaves the comments key untouched, so the comment follows the expert into the disabled
  // list.
  EXPECT_EQ(Get(comments, "Tool"), "mine");

  store.Rename(TExpertList::elDisabled, "Tool", {"Hammer", "/x/tool.so", "mine"});
  EXPECT_EQ(Get(disabled, "Tool"), "<none>");
  EXPECT_EQ(Get(disabled, "Hammer"), "/x/tool.so");
  EXPECT_EQ(Get(comments, "Tool"), "<none>");
  EXPECT_EQ(Get(comments, "Hammer"), "mine");

  // A rename that changes only the case must still leave exactly one entry, under the new
  // spelling.
  store.Rename(TExpertList::elDisabled, "Hammer", {"HAMMER", "/x/tool.so", "mine"});  // case only
  ASSERT_EQ(store.Read(TExpertList::elDisabled).size(), 1u);
  EXPECT_EQ(store.Read(TExpertList::elDisabled)[0].Name, "HAMMER");

  // An empty comment deletes the stored value rather than storing an empty string.
  store.WriteComment("HAMMER", "");
  EXPECT_EQ(Get(comments, "HAMMER"), "<none>");
  store.WriteComment("HAMMER", "again");
  // Remove given a lower-case name still deletes both the list value and its comment.
  store.Remove(TExpertList::elDisabled, "hammer");
  EXPECT_EQ(Get(disabled, "HAMMER"), "<none>");
  EXPECT_EQ(Get(comments, "HAMMER"), "<none>");
}

TEST(ExpertNames, CheckedAcrossBothListsIgnoringCase) {
  std::vector<std::string> others = {"Tool", "Other"};
  struct Case {
    std::string name, error;
  } cases[] = {
      {"Fresh", ""},
      {"a=b", ""},
      {"tool", "Expert tool already exists"},
      {"", "An expert needs a name"},
      {"  ", "An expert needs a name"},
      {"two\nlines", "An expert name can't hold line breaks"},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckExpertName(c.name, others), c.error) << c.name;
  // Only the part of the file name up to its first "." is kept, and dots in directory names do not
  // count.
  EXPECT_EQ(ExpertNameOfFile("/opt/x/libtool.so.1"), "libtool");
  EXPECT_EQ(ExpertNameOfFile("/opt/x.d/Tool"), "Tool");
}

}  // namespace
}  // namespace vesper::experts
