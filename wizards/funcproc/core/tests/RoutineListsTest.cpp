// The lists as the window shows them, over real units: every option
// combination, sorting ignoring case with each entry keeping its line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Streams.h"
#include "tests/support/TestSupport.h"
#include "wizards/funcproc/core/RoutineLists.h"

namespace vesper::funcproc {

// Makes failures print each entry as line:text.
inline std::ostream& operator<<(std::ostream& os, const TRoutineEntry& e) { return os << e.Line << ":" << e.Text; }

namespace {

using Entries = std::vector<TRoutineEntry>;

// Fixture units live under the source tree, so the path is built from the test source directory.
std::string Unit(const std::string& name) {
  return test::SourceDir() + "/wizards/funcproc/core/tests/fixtures/" + name;
}

struct Listed {
  Entries funcs, procs;
  int lines = 0;
};

// TRoutineLists is the sink here, so the entries come back as the window would list them, sorted,
// and not in scan order.
Listed Scan(const std::string& name, const TFuncProcOptions& options) {
  TRoutineLists lists;
  TRoutineFinder finder(lists, options);
  TFileStream stream(Unit(name), fmOpenRead);
  Listed out;
  out.lines = finder.Scan(stream);
  out.funcs = lists.Entries(rlFunctions);
  out.procs = lists.Entries(rlProcedures);
  return out;
}

// The arguments follow the field order: section, hide parameters, by class, single list, prefix.
TFuncProcOptions Options(TSectionFilter section, bool hideParams, bool byClass, bool single, bool prefix) {
  TFuncProcOptions o;
  o.Section = section;
  o.HideParams = hideParams;
  o.ByClass = byClass;
  o.SingleList = single;
  o.FpPrefix = prefix;
  return o;
}

// The lists are sorted by text ignoring case, not by line: GetPosition at 37 comes before GetSize
// at 35.
TEST(RoutineListsTest, ClassUnitInEachOptionCombination) {
  struct Case {
    const char* what;
    TFuncProcOptions options;
    Entries funcs, procs;
  };
  // In a single list the prefix puts every function before every procedure. Without it, Create
  // sorts in among the functions.
  const Case cases[] = {
      {"interface, two lists, parameters hidden",
       Options(sfInterface, true, false, false, true),
       {{"GetPosition  (TNullStream)", 37}, {"GetSize  (TNullStream)", 35}, {"Read  (TNullStream)", 40},
        {"Seek  (TNullStream)", 42}, {"Write  (TNullStream)", 41}},
       {{"Create  (TNullStream)", 43}, {"InvalidSeek  (TNullStream)", 38}, {"SetSize  (TNullStream)", 36}}},
      {"interface, by class, parameters shown",
       Options(sfInterface, false, true, false, true),
       {{"TNullStream GetPosition  : Int64", 37},
        {"TNullStream GetSize  : int64", 35},
        {"TNullStream Read ( var Buffer ; Count : LongInt) : Longint", 40},
        {"TNullStream Seek ( const Offset : int64 ; Origin : TSeekOrigin) : int64", 42},
        {"TNullStream Write ( const Buffer ; Count : LongInt) : LongInt", 41}},
       {{"TNullStream Create ", 43},
        {"TNullStream InvalidSeek ", 38},
        {"TNullStream SetSize ( Const AValue : Int64)", 36}}},
      {"implementation, two lists",
       Options(sfImplementation, true, false, false, true),
       {{"TNullStream.GetPosition", 64}, {"TNullStream.GetSize", 51}, {"TNullStream.Read", 74},
        {"TNullStream.Seek", 96}, {"TNullStream.Write", 87}},
       {{"TNullStream.Create", 115}, {"TNullStream.InvalidSeek", 69}, {"TNullStream.SetSize", 57}}},
      {"implementation, single list with prefixes",
       Options(sfImplementation, true, false, true, true),
       {{"function TNullStream.GetPosition", 64}, {"function TNullStream.GetSize", 51},
        {"function TNullStream.Read", 74}, {"function TNullStream.Seek", 96},
        {"function TNullStream.Write", 87}, {"procedure TNullStream.Create", 115},
        {"procedure TNullStream.InvalidSeek", 69}, {"procedure TNullStream.SetSize", 57}},
       {}},
      {"implementation, single list without prefixes: one sorted list",
       Options(sfImplementation, true, false, true, false),
       {{"TNullStream.Create", 115}, {"TNullStream.GetPosition", 64}, {"TNullStream.GetSize", 51},
        {"TNullStream.InvalidSeek", 69}, {"TNullStream.Read", 74}, {"TNullStream.Seek", 96},
        {"TNullStream.SetSize", 57}, {"TNullStream.Write", 87}},
       {}},
  };
  for (const Case& c : cases) {
    Listed l = Scan("nullstream.pas", c.options);
    EXPECT_EQ(l.funcs, c.funcs) << c.what;
    EXPECT_EQ(l.procs, c.procs) << c.what;
    // The line count does not depend on the options, so every case expects 123.
    EXPECT_EQ(l.lines, 123) << c.what;
  }
  // Both sections add up the interface and implementation entries: 5 + 5 functions and 3 + 3
  // procedures.
  Listed both = Scan("nullstream.pas", Options(sfBoth, true, false, false, true));
  EXPECT_EQ(both.funcs.size(), 10u);
  EXPECT_EQ(both.procs.size(), 6u);
}

TEST(RoutineListsTest, EqualTextsKeepTheirOrderAndLines) {
  // Two overloads of GetMethodList and the sorted position of each heading.
  Listed l = Scan("testutils.pas", Options(sfBoth, true, false, false, true));
  // Equal texts keep the order they were scanned in, so each keeps its own line: 35 before 109,
  // and 36, 37, 60, 65 for the overloads.
  EXPECT_EQ(l.procs, (Entries{{"FreeObjects ", 35},
                              {"FreeObjects ", 109},
                              {"GetMethodList ", 36},
                              {"GetMethodList ", 37},
                              {"GetMethodList ", 60},
                              {"GetMethodList ", 65}}));
  EXPECT_EQ(l.funcs.back().Text, "_Release  (TNoRefCountObject)");  // "_" sorts after the letters
}

// Calls the sink methods directly, with no scan.
TEST(RoutineListsTest, ClearingEmptiesBothLists) {
  TRoutineLists lists;
  lists.AddRoutine(rlFunctions, "b", 2);
  lists.AddRoutine(rlFunctions, "A", 1);
  lists.AddRoutine(rlProcedures, "c", 3);
  // "b" was added before "A" but comes after it, because the comparison ignores case.
  EXPECT_EQ(lists.Entries(rlFunctions), (Entries{{"A", 1}, {"b", 2}}));
  EXPECT_FALSE(lists.Empty());
  // One call empties both lists, so Empty turns true and the procedures list is empty too.
  lists.ClearLists();
  EXPECT_TRUE(lists.Empty());
  EXPECT_TRUE(lists.Entries(rlProcedures).empty());
}

}  // namespace
}  // namespace vesper::funcproc
