/*
 * Tests the list functions in memory and against a temporary folder. They cover the automatic
 * method, exact path comparison, case-insensitive stable ordering, adding files by pattern, and
 * editing one or several entries. Names() reduces a list to its file names in stored order, and
 * most ordering checks use it.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/Files.h"
#include "tests/support/TestSupport.h"
#include "wizards/favourites/core/FavList.h"

namespace vesper::favourites {

// gtest uses this overload for entries in failure messages, and finds it because it sits in the
// entry type's namespace.
void PrintTo(const TFileEntry& e, std::ostream* os) {
  *os << "{" << e.FolderId << ", " << e.FileName << ", " << e.PathIndex << ", " << int(e.Method) << ", " << e.Program
      << ", " << e.Comment << "}";
}

namespace {

std::vector<std::string> Names(const TFavList& l) {
  std::vector<std::string> names;
  for (const TFileEntry& e : l.Entries) names.push_back(e.FileName);
  return names;
}

TEST(FavListTest, AutomaticMethodByExtension) {
  struct {
    const char* name;
    TExecMethod method;
  } cases[] = {{"unit.pas", emIDEOpen}, {"X.INC", emIDEOpen},     {"a.cpp", emIDEOpen},      {"a.c", emIDEOpen},
               {"a.H", emIDEOpen},      {"a.hpp", emIDEOpen},     {"p.mak", emIDEProject},   {"p.DPK", emIDEProject},
               {"p.dpr", emIDEProject}, {"read.me", emExecute},   {"noext", emExecute},      {"a.pas.bak", emExecute}};
  // Only the last extension counts, so a.pas.bak is executed, and a name with no extension is
  // executed too.
  for (auto& c : cases) EXPECT_EQ(AutoExecMethod(c.name), c.method) << c.name;
  EXPECT_STREQ(ExecMethodText(emExecuteWith), "Execute With...");
  EXPECT_STREQ(ExecMethodText(emIDEProject), "IDE Project");
}

TEST(FavListTest, PathsKeepTheirCaseAndCompareExactly) {
  TFavList l;
  // A path that differs only in case gets a new index, and adding the first one again returns 0.
  EXPECT_EQ(AddPath(l, "/Src/"), 0);
  EXPECT_EQ(AddPath(l, "/src/"), 1);
  EXPECT_EQ(AddPath(l, "/Src/"), 0);
  EXPECT_EQ(NormalizePath("/a/b/../C"), "/a/C/");
  // PathIndex 1 picks "/src/", so the stored case is what FullName gives.
  TFileEntry e{0, "Unit.PAS", 1};
  EXPECT_EQ(FullName(l, e), "/src/Unit.PAS");
}

TEST(FavListTest, EntriesStaySortedByNameIgnoringCase) {
  TFavList l;
  for (const char* n : {"b.pas", "A.pas", "c.pas", "a.pas"}) InsertEntry(l, {1, n});
  EXPECT_EQ(Names(l), (std::vector<std::string>{"A.pas", "a.pas", "b.pas", "c.pas"}));
  // Indexes 3 and 0 are c.pas and A.pas. Given in this order they still remove exactly those two.
  DeleteEntries(l, {3, 0});
  EXPECT_EQ(Names(l), (std::vector<std::string>{"a.pas", "b.pas"}));
}

TEST(FavListTest, AddsEveryMatchingNameFoldersIncluded) {
  std::string dir = test::MakeTempSubdir("matching") + "/";
  for (const char* n : {"one.pas", "Two.PAS", "three.txt", ".hidden.pas"}) test::WriteFile(dir + n, "");
  CreateDir(dir + "sub.pas");
  TFavList l;
  // A path already in the table makes the matched folder's path index 1, as checked below.
  AddPath(l, "/other/");
  TEntryFields f{dir, "*.pas", emExecuteWith, "/bin/prog", "mine"};
  // autoPick overrides emExecuteWith and "/bin/prog". The matches include the folder sub.pas and
  // the dot-name, sorted ignoring case.
  std::vector<size_t> added = AddMatchingFiles(l, 3, f, true);
  EXPECT_EQ(Names(l), (std::vector<std::string>{".hidden.pas", "one.pas", "sub.pas", "Two.PAS"}));
  EXPECT_EQ(added.size(), 4u);
  for (const TFileEntry& e : l.Entries) {
    EXPECT_EQ(e.FolderId, 3);
    EXPECT_EQ(e.PathIndex, 1);
    EXPECT_EQ(e.Method, emIDEOpen);  // automatic: no program
    EXPECT_EQ(e.Program, "");
    EXPECT_EQ(e.Comment, "mine");
  }
  f.FileName = "three.txt";
  // Without autoPick the dialog's method and program are kept, and the folder's existing path
  // index is reused.
  std::vector<size_t> one = AddMatchingFiles(l, 4, f, false);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(l.Entries[one[0]], (TFileEntry{4, "three.txt", 1, emExecuteWith, "/bin/prog", "mine"}));
  EXPECT_TRUE(AddMatchingFiles(l, 4, {dir, "*.none"}, true).empty());
  // Repeated adds from dir_ never add its path a second time.
  EXPECT_EQ(l.Paths.size(), 2u);
}

TEST(FavListTest, EditingSeveralEntriesAppliesOnlyTheChangedFields) {
  TFavList l;
  l.Paths = {"/one/", "/two/"};
  InsertEntry(l, {1, "a.txt", 0, emExecute, "", "first"});
  InsertEntry(l, {1, "b.txt", 1, emExecuteWith, "/bin/b", "second"});
  InsertEntry(l, {1, "c.txt", 1, emIDEOpen, "", "third"});
  TEntryFields before = FieldsOf(l, l.Entries[0]);
  TEntryFields after = before;
  after.Comment = "all";
  after.FileName = "ignored.txt";  // only for a single entry
  // Only the comment differs between before and after, so only it reaches all three entries. The
  // file name change is dropped because three entries are edited, and the order stays 0, 1, 2.
  std::vector<size_t> edited = ApplyEdit(l, {0, 1, 2}, before, after, false);
  EXPECT_EQ(edited, (std::vector<size_t>{0, 1, 2}));
  EXPECT_EQ(l.Entries[0], (TFileEntry{1, "a.txt", 0, emExecute, "", "all"}));
  EXPECT_EQ(l.Entries[1], (TFileEntry{1, "b.txt", 1, emExecuteWith, "/bin/b", "all"}));
  EXPECT_EQ(l.Entries[2], (TFileEntry{1, "c.txt", 1, emIDEOpen, "", "all"}));

  before = FieldsOf(l, l.Entries[1]);
  after = before;
  after.Path = "/three/";
  after.Method = emExecute;
  // The new path is appended as index 2 and given to both edited entries, while the unedited entry
  // 0 keeps index 0. b.txt keeps its program because that field did not change.
  ApplyEdit(l, {1, 2}, before, after, false);
  EXPECT_EQ(l.Entries[1], (TFileEntry{1, "b.txt", 2, emExecute, "/bin/b", "all"}));
  EXPECT_EQ(l.Entries[2], (TFileEntry{1, "c.txt", 2, emExecute, "", "all"}));
  EXPECT_EQ(l.Entries[0].PathIndex, 0);
}

TEST(FavListTest, EditingOneEntryRenamesItAndKeepsTheOrder) {
  TFavList l;
  l.Paths = {"/one/"};
  for (const char* n : {"a.txt", "b.txt", "c.txt"}) InsertEntry(l, {1, n, 0, emExecute});
  TEntryFields before = FieldsOf(l, l.Entries[0]);
  TEntryFields after = before;
  after.FileName = "z.pas";
  // Renaming a.txt to z.pas moves it to the end, index 2, and autoPick gives it IDE Open from the
  // .pas extension.
  EXPECT_EQ(ApplyEdit(l, {0}, before, after, true), (std::vector<size_t>{2}));
  EXPECT_EQ(Names(l), (std::vector<std::string>{"b.txt", "c.txt", "z.pas"}));
  EXPECT_EQ(l.Entries[2].Method, emIDEOpen);  // automatic method follows the new name
}

}  // namespace
}  // namespace vesper::favourites
