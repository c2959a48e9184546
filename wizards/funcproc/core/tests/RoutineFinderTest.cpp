/*
 * Tests the routine finder by scanning Pascal source held in memory and recording each entry it
 * hands to its sink, in the order it delivers them. Each call to Scan builds its own recorder,
 * finder and stream, so no case sees entries or state from another. The option helpers start from
 * Both and change one field. The Options test scans kUnit once per option set. The Shapes test
 * feeds small sources with comments, strings, type declarations and early ends of file. The
 * remaining tests check the returned line count, the longest text per list, reset between scans
 * and the entries kept after a scanner error.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wizards/funcproc/core/LexAnalyser.h"
#include "wizards/funcproc/core/RoutineFinder.h"

using namespace vesper;
using namespace vesper::funcproc;

namespace {

// One routine as the sink receives it; the defaulted == compares list, text and line, so vectors
// of entries compare element by element in order.
struct Entry {
  TRoutineList list;
  std::string text;
  int line;
  bool operator==(const Entry&) const = default;
};

// Lets a failed EXPECT_EQ print readable vectors; every list other than rlFunctions prints as P.
std::ostream& operator<<(std::ostream& os, const Entry& e) {
  return os << "{" << (e.list == rlFunctions ? "F" : "P") << ", \"" << e.text << "\", " << e.line << "}";
}

// Records the entries in the order the scan delivers them.
class TRecorder : public IRoutineSink {
 public:
  // The count lets a test check that each scan clears the sink once: two scans give 2.
  void ClearLists() override {
    entries.clear();
    ++clears;
  }
  // Appends without sorting, so entries keeps the finder's delivery order and the expectations
  // below are in source order.
  void AddRoutine(TRoutineList list, const std::string& text, int line) override {
    entries.push_back({list, text, line});
  }
  std::vector<Entry> entries;
  int clears = 0;
};

// Returns a copy of the recorded entries; the recorder and finder die with the call.
std::vector<Entry> Scan(const std::string& source, const TFuncProcOptions& options) {
  TRecorder rec;
  TRoutineFinder finder(rec, options);
  TMemoryStream stream(source);
  finder.Scan(stream);
  return rec.entries;
}

// Scans both sections and keeps the other defaults, under which parameters are hidden, as the
// expectations using Both show.
TFuncProcOptions Both() {
  TFuncProcOptions o;
  o.Section = sfBoth;
  return o;
}
// Both with parameter lists kept in the texts.
TFuncProcOptions Params() {
  TFuncProcOptions o = Both();
  o.HideParams = false;
  return o;
}
// Both with interface methods named as "class method" instead of "method  (class)".
TFuncProcOptions ByClass() {
  TFuncProcOptions o = Both();
  o.ByClass = true;
  return o;
}

// The trailing comments number the lines, and every expected line in the Options test refers to
// them.
const char kUnit[] =
    "unit U;\n"                                               // 1
    "interface\n"                                             // 2
    "type\n"                                                  // 3
    "  TFoo = class(TBar)\n"                                  // 4
    "    procedure Paint; override;\n"                        // 5
    "    function Get(I: Integer): string;\n"                 // 6
    "    constructor Create;\n"                               // 7
    "  end;\n"                                                // 8
    "function Twice(A: Integer;\n"                            // 9
    "  B: Integer): Boolean;\n"                               // 10
    "implementation\n"                                        // 11
    "procedure TFoo.Paint;\n"                                 // 12
    "  procedure Nested; begin end;\n"                        // 13
    "begin end;\n"                                            // 14
    "function TFoo.Get(I: Integer): string; begin end;\n"     // 15
    "destructor TFoo.Destroy; begin end;\n"                   // 16
    "end.\n";                                                 // 17

}  // namespace

// Interface headings inside a class get the class name in parentheses after two spaces; others end
// in one space. Implementation headings keep the qualified name as written, with nothing appended.
TEST(RoutineFinder, Options) {
  // interfaceOnly is default-constructed, so it checks that the default section is the interface.
  TFuncProcOptions interfaceOnly, implementationOnly = Both(), single = Both(), noPrefix = Both();
  implementationOnly.Section = sfImplementation;
  single.SingleList = true;
  noPrefix.SingleList = true;
  noPrefix.FpPrefix = false;
  struct Case {
    const char* name;
    TFuncProcOptions options;
    std::vector<Entry> entries;
  } cases[] = {
      {"interface", interfaceOnly,
       {{rlProcedures, "Paint  (TFoo)", 5}, {rlFunctions, "Get  (TFoo)", 6},
        {rlProcedures, "Create  (TFoo)", 7}, {rlFunctions, "Twice ", 9}}},
      {"implementation", implementationOnly,
       {{rlProcedures, "TFoo.Paint", 12}, {rlProcedures, "Nested ", 13},
        {rlFunctions, "TFoo.Get", 15}, {rlProcedures, "TFoo.Destroy", 16}}},
      {"by class", ByClass(),
       {{rlProcedures, "TFoo Paint ", 5}, {rlFunctions, "TFoo Get ", 6},
        {rlProcedures, "TFoo Create ", 7}, {rlFunctions, "Twice ", 9},
        {rlProcedures, "TFoo.Paint", 12}, {rlProcedures, "Nested ", 13},
        {rlFunctions, "TFoo.Get", 15}, {rlProcedures, "TFoo.Destroy", 16}}},
      {"params", Params(),
       {{rlProcedures, "Paint  (TFoo)", 5}, {rlFunctions, "Get ( I : Integer) : string (TFoo)", 6},
        {rlProcedures, "Create  (TFoo)", 7},
        // The line is that of the heading's last token.
        {rlFunctions, "Twice ( A : Integer ; B : Integer) : Boolean", 10},
        {rlProcedures, "TFoo.Paint", 12}, {rlProcedures, "Nested ", 13},
        {rlFunctions, "TFoo.Get( I : Integer) : string", 15}, {rlProcedures, "TFoo.Destroy", 16}}},
      {"single", single,
       {{rlFunctions, "procedure Paint  (TFoo)", 5}, {rlFunctions, "function Get  (TFoo)", 6},
        {rlFunctions, "procedure Create  (TFoo)", 7}, {rlFunctions, "function Twice ", 9},
        {rlFunctions, "procedure TFoo.Paint", 12}, {rlFunctions, "procedure Nested ", 13},
        {rlFunctions, "function TFoo.Get", 15}, {rlFunctions, "procedure TFoo.Destroy", 16}}},
      {"single without prefix", noPrefix,
       {{rlFunctions, "Paint  (TFoo)", 5}, {rlFunctions, "Get  (TFoo)", 6},
        {rlFunctions, "Create  (TFoo)", 7}, {rlFunctions, "Twice ", 9},
        {rlFunctions, "TFoo.Paint", 12}, {rlFunctions, "Nested ", 13},
        {rlFunctions, "TFoo.Get", 15}, {rlFunctions, "TFoo.Destroy", 16}}},
  };
  // The case name goes into the failure message so a mismatch shows which option set failed.
  for (auto& c : cases) EXPECT_EQ(Scan(kUnit, c.options), c.entries) << c.name;
}

// Each source is scanned on its own, so line numbers count from its first line.
TEST(RoutineFinder, Shapes) {
  struct Case {
    const char* source;
    TFuncProcOptions options;
    std::vector<Entry> entries;
  } cases[] = {
      // Headings in comments and strings are not listed; line feeds in comments count.
      {"{ procedure A; }\n(* function B: X;\n*)\n// procedure C;\nS = 'procedure D;';\nprocedure E;",
       Both(), {{rlProcedures, "E ", 6}}},
      {"(*) procedure A; *) (* note **) procedure B;", Both(), {{rlProcedures, "B ", 1}}},
      // Procedural types are skipped.
      {"type TProc = procedure(X: Integer);\nTM = procedure of object;\nTF = function: Integer;",
       Both(), {}},
      // A program without "implementation" is all interface.
      {"program P;\nprocedure A; begin end;\nbegin end.", TFuncProcOptions{}, {{rlProcedures, "A ", 2}}},
      // Forward and class-reference declarations start no class body.
      {"type TA = class;\nTB = class(TObject);\nTC = class of TA;\nprocedure P;", Both(),
       {{rlProcedures, "P ", 4}}},
      // Class bodies end at "end"; nested parentheses in the ancestor list.
      {"TA = class(TB, (C))\nfunction F: T;\nend;\nfunction G: T;", Both(),
       {{rlFunctions, "F  (TA)", 2}, {rlFunctions, "G ", 4}}},
      {"TA = class procedure M; end;", ByClass(), {{rlProcedures, "TA M ", 1}}},
      // class methods, overloads, forward and external declarations are listed.
      {"TA = class\nclass function Make: TA;\nend;\nprocedure X; forward;\n"
       "procedure X(I: Integer); overload; external 'lib';",
       Both(), {{rlFunctions, "Make  (TA)", 2}, {rlProcedures, "X ", 4}, {rlProcedures, "X ", 5}}},
      // A qualified name whose second part is not a symbol.
      {"procedure TA.(;", Both(), {{rlProcedures, "TA", 1}}},
      {"procedure TA.;", Params(), {{rlProcedures, "TA", 1}}},
      // Keywords are found whatever their case.
      {"IMPLEMENTATION\nPROCEDURE Up;", TFuncProcOptions{}, {}},
      {"IMPLEMENTATION\nPROCEDURE Up;", Both(), {{rlProcedures, "Up ", 2}}},
      // A file ending inside a parameter list ends the text and the scan.
      {"function F(A: Integer", Params(), {{rlFunctions, "F ( A : Integer)", 1}}},
      {"procedure", Both(), {}},
      {"procedure P(", Params(), {{rlProcedures, "P ()", 1}}},
      {"function F:", Params(), {{rlFunctions, "F  : ", 1}}},
  };
  // The source itself is printed on failure, since the cases have no names.
  for (auto& c : cases) EXPECT_EQ(Scan(c.source, c.options), c.entries) << c.source;
}

// Uses one finder for two scans to show that LongestText and the lists are reset.
TEST(RoutineFinder, LongestTextsAndLineCount) {
  TRecorder rec;
  TFuncProcOptions o = Both();
  TRoutineFinder finder(rec, o);
  TMemoryStream stream(kUnit);
  // kUnit has 17 line feeds and the scan reports 18; the one-line source below reports 1.
  EXPECT_EQ(finder.Scan(stream), 18);
  // The longest function text is "Get  (TFoo)", 11 characters, against 6 for "Twice ". Among
  // procedures "Create  (TFoo)" has 14 against 13 for "Paint  (TFoo)".
  EXPECT_EQ(finder.LongestText(rlFunctions), std::string("Get  (TFoo)").size());
  EXPECT_EQ(finder.LongestText(rlProcedures), std::string("Create  (TFoo)").size());
  // A second scan starts from empty lists and fresh state.
  TMemoryStream second("procedure P;");
  EXPECT_EQ(finder.Scan(second), 1);
  EXPECT_EQ(rec.clears, 2);
  EXPECT_EQ(rec.entries, (std::vector<Entry>{{rlProcedures, "P ", 1}}));
  // The second source has no function, so the function length drops to 0 and nothing from the
  // first scan remains.
  EXPECT_EQ(finder.LongestText(rlFunctions), 0u);
}

TEST(RoutineFinder, ScannerErrorKeepsWhatWasFound) {
  TRecorder rec;
  TRoutineFinder finder(rec, Both());
  TMemoryStream stream("procedure A;\nprocedure B;\nS := 'open\nprocedure C;");
  try {
    finder.Scan(stream);
    // Reached only if Scan returns instead of throwing.
    FAIL();
  } catch (const EParserError& e) {
    EXPECT_STREQ(e.what(), "Invalid string constant on line 3");
  }
  EXPECT_EQ(rec.entries, (std::vector<Entry>{{rlProcedures, "A ", 1}, {rlProcedures, "B ", 2}}));
}

// The arguments are the line count and the elapsed milliseconds. 50 gives 0.05 seconds. 59999
// rounds to 60.00 and stays in plain seconds. 125250 splits into 2 minutes and 5.25 seconds.
TEST(RoutineFinder, StatusText) {
  EXPECT_EQ(ScanStatusText(120, 50), "120 Lines scanned in 0.05 seconds");
  EXPECT_EQ(ScanStatusText(1, 59999), "1 Lines scanned in 60.00 seconds");
  EXPECT_EQ(ScanStatusText(7, 125250), "7 Lines scanned in 2 Mins and 5.25 seconds");
}
