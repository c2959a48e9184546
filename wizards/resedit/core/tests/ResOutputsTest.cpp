// The text outputs: resource script, constants file, listings, snippets and
// the library project.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/StrUtils.h"
#include "tests/support/TestSupport.h"
#include "wizards/resedit/core/tests/ResProject.h"
#include "wizards/resedit/core/LibraryProject.h"
#include "wizards/resedit/core/RcScript.h"
#include "wizards/resedit/core/ResConsts.h"
#include "wizards/resedit/core/ResListings.h"
#include "wizards/resedit/core/Resources.h"

using namespace vesper;
using namespace vesper::resedit;
using namespace vesper::test;

namespace {

using Project = ResProject;

// Exact whole-line match.
bool Has(const TTextLines& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Returns lines.size() when the line is absent, so an EXPECT_LT involving a missing line fails.
size_t IndexOf(const TTextLines& lines, const std::string& line) {
  return size_t(std::find(lines.begin(), lines.end(), line) - lines.begin());
}

}  // namespace

// EscapeRcText doubles quotes and keeps the known escapes. A backslash that starts none is
// doubled, including a trailing one. \" becomes a doubled quote. Octal escapes are rewritten from
// the byte compiled: \999 gives 145, printed as \221.
TEST(RcScript, EscapesTextsForAResourceCompiler) {
  const std::pair<std::string, std::string> cases[] = {
      {"Say \"hi\"", "Say \"\"hi\"\""},
      {"a\\nb\\tc\\rd\\\\e\\a", "a\\nb\\tc\\rd\\\\e\\a"},
      {"C:\\path", "C:\\\\path"},
      {"q\\\"", "q\"\""},            // \" decodes to a quote
      {"\\101\\999", "\\101\\221"},  // \ddd as the octal of the byte compiled
      {"end\\", "end\\\\"},
  };
  for (auto& [in, out] : cases) EXPECT_EQ(EscapeRcText(in), out) << in;
}

TEST(RcScript, PartsInOrderWithVersionValuesEscaped) {
  Project p("script");
  p.Res.Version.CompanyName = "Acme \"Q\"";
  p.Res.Version.SetFileVersion({1, 2, 3, 4});
  p.AddString(17, "IDS_QUOTE", "one \" quote");
  p.AddString(1, "IDS_A", "a");
  WriteFile(p.Dir + "/d.bin", "abc");
  TRcDataEntry d;
  d.Id = 5;
  d.Name = "IDR_D";
  d.FileName = "d.bin";
  d.MemOptions = moPreload | moFixed | moDiscardable;
  p.Res.RcData.Insert(d);
  d.Id = 6;
  d.Name = "IDR_MISSING";
  d.FileName = "missing.bin";
  p.Res.RcData.Insert(d);
  TTextLines lines = RcScriptLines(p.Res, EncodeDate(2020, 1, 2));
  EXPECT_EQ(lines[0], "// Delphi Resource File");
  EXPECT_TRUE(Has(lines, "FILEVERSION 1, 2, 3, 4"));
  EXPECT_TRUE(Has(lines, "    VALUE \"CompanyName\", \"Acme \"\"Q\"\"\\000\""));
  EXPECT_TRUE(Has(lines, "    VALUE \"FileVersion\", \"01.02.03.04\\000\""));
  // The translation pair is the project language 1033 and code page 1252.
  EXPECT_TRUE(Has(lines, "  VALUE \"Translation\", 1033, 1252"));
  // The name is padded to a fixed column, followed by the id.
  EXPECT_TRUE(Has(lines, "#define IDS_QUOTE                        17"));
  EXPECT_TRUE(Has(lines, "   IDS_QUOTE                        \"one \"\" quote\""));
  // Strings appear in id order, so IDS_A (1) precedes IDS_QUOTE (17) although it was added later.
  // Ids 1 and 17 fall in different 16-id blocks, and the script holds two STRINGTABLE headers.
  EXPECT_LT(IndexOf(lines, "   IDS_A                            \"a\""), IndexOf(lines, "   IDS_QUOTE                        \"one \"\" quote\""));
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "STRINGTABLE DISCARDABLE"), 2);
  // A 3-byte file: two word lines, the last without a comma.
  size_t at = IndexOf(lines, "IDR_D                            RCDATA PRELOAD FIXED DISCARDABLE ");
  // "abc" is written as little-endian words: 'a' and 'b' give 0x6261, and the odd 'c' gives
  // 0x0063. An indent line precedes the words.
  ASSERT_LT(at + 6, lines.size());
  EXPECT_EQ(TTextLines(lines.begin() + at + 1, lines.begin() + at + 6),
            (TTextLines{"BEGIN", "  ", "0x6261,", "0x0063", "END"}));
  // An entry whose file is missing still gets its #define but no RCDATA statement.
  EXPECT_TRUE(Has(lines, "#define IDR_MISSING                      6"));
  EXPECT_FALSE(Has(lines, "IDR_MISSING                      RCDATA LOADONCALL DISCARDABLE "));

  // With NoVerResource set, the script starts straight at the strings section.
  p.Res.Settings.NoVerResource = true;
  lines = RcScriptLines(p.Res, 0);
  EXPECT_EQ(lines[0], "// Strings");
}

// Icon and cursor statements give the keyword, the memory options and the quoted file path. The
// default options print as LOADONCALL DISCARDABLE, and a moveable cursor prints only LOADONCALL.
// Compare FIXED, which the RCDATA line above does print.
TEST(RcScript, FileKindsAndOptionKeywords) {
  Project p("scriptfiles");
  TIconEntry icon;
  icon.Id = 3;
  icon.Name = "IDI_APP";
  icon.FileName = "/x/app.ico";
  p.Res.Icons.Insert(icon);
  icon.Name = "IDC_HAND";
  icon.MemOptions = moLoadOnCall | moMoveable;
  p.Res.Cursors.Insert(icon);
  TTextLines lines = RcScriptLines(p.Res, 0);
  EXPECT_TRUE(Has(lines, "IDI_APP                          ICON LOADONCALL DISCARDABLE \"/x/app.ico\""));
  EXPECT_TRUE(Has(lines, "IDC_HAND                         CURSOR LOADONCALL \"/x/app.ico\""));
  // The icon section is closed before the cursor defines begin.
  EXPECT_LT(IndexOf(lines, "// ICON Files End"), IndexOf(lines, "// Cursor Defines "));
}

// The C++ header is wrapped in an include guard between dash lines. Each #define carries a
// trailing remark: the string text, or the load-by-name and compression notes.
TEST(ResConsts, CppFrameGuardAndRemarks) {
  Project p("constscpp");
  p.Res.Settings.ZeruzConstFile = "res__ids.h";
  p.Res.SetCppOutput(true);
  p.AddString(1, "IDS_A", "text");
  TBmpEntry b;
  b.Id = 2;
  b.Name = "IDB_A";
  b.Compression = rcRle;
  p.Res.Bitmaps.Insert(b);
  b.Id = 3;
  b.Name = "IDB_B";
  b.LoadByName = true;
  b.Compression = rcLzh;
  p.Res.Bitmaps.Insert(b);
  TTextLines lines = ConstsLines(p.Res);
  EXPECT_EQ(TTextLines(lines.begin(), lines.begin() + 4),
            (TTextLines{kDashLine, "#ifndef res__idsh", "#define res__idsh", kDashLine}));
  EXPECT_EQ(lines.back(), "#endif");
  EXPECT_TRUE(Has(lines, "#define IDS_A System::Word(1)  // text "));
  EXPECT_TRUE(Has(lines, "#define IDB_A System::Word(2)  // RLE Compression"));
  EXPECT_TRUE(Has(lines, "#define IDB_B System::Word(3)  // Load by Name LZH Compression"));
  // The guard drops the folder and every dot of the file name.
  EXPECT_EQ(ConstsGuard("/x/my.res.ids.h"), "myresidsh");
}

// The Pascal unit puts its constants in the Interface part and ends with an empty Implementation
// and "End.".
TEST(ResConsts, PascalUnitSectionsAndLongComments) {
  Project p("constspas");
  p.AddString(7, "IDS_BRACE", "a } b");
  p.AddString(8, "IDS_LONG", std::string(200, 'x'));
  TMessageResource& m = p.Res.Messages;
  m.Insert(m.MakeEntry(1, "IDM_ERR", 3, 4095, "Failed"));
  TIconEntry i;
  i.Id = 4;
  i.Name = "IDI_A";
  i.LoadByName = true;
  p.Res.Icons.Insert(i);
  TTextLines lines = ConstsLines(p.Res);
  EXPECT_EQ(TTextLines(lines.begin(), lines.begin() + 5), (TTextLines{"Unit RES__IDS;", "", "Interface", "", "{ Strings IDs }"}));
  EXPECT_EQ(TTextLines(lines.end() - 4, lines.end()), (TTextLines{"", "Implementation", "", "End."}));
  // A "}" in the text becomes ")" so it cannot close the brace comment early.
  EXPECT_TRUE(Has(lines, "Const IDS_BRACE = 00007;  { a ) b }"));
  size_t at = IndexOf(lines, "Const IDS_LONG = 00008;");
  ASSERT_LT(at + 1, lines.size());
  // A text too long for the line goes on its own comment line, cut to 122 characters.
  EXPECT_EQ(lines[at + 1], "{ " + std::string(122, 'x') + " }");
  // The message id packs severity 3 into the top two bits (0xC0000000), facility 4095 from bit 16
  // (0x0FFF0000) and id 1 in the low word. The remark is the text followed by "...".
  EXPECT_TRUE(Has(lines, "Const IDM_ERR = $CFFF0001;  { Failed... }"));
  EXPECT_TRUE(Has(lines, "Const Fac_Application = $FFF;"));
  EXPECT_TRUE(Has(lines, "Const Lan_US_English = $409;"));
  EXPECT_TRUE(Has(lines, "Const IDI_A = 00004; { Load by Name }"));
  // A 16-bit project gets no message id section.
  p.Res.Is32Bit = false;
  EXPECT_FALSE(Has(ConstsLines(p.Res), "{ Message IDs }"));
}

// Code-list names become identifiers of both languages: what cannot stand
// in one becomes "_", valid names stay, repeats get a number. The files
// written must compile: the unit with the Pascal compiler, the header with
// the C++ compiler (every macro used, warnings as errors).
TEST(ResConsts, CodeListIdentifiersCompileInBothLanguages) {
  // Every version language is added to the message languages, and facilities whose names cannot
  // stand as identifiers are added with values 1 to 7.
  Project p("constsids");
  TMessageResource& m = p.Res.Messages;
  for (const TNameValue& language : VersionLanguageList()) m.Languages.push_back(language);
  const TNameValueList hostile = {{"My-Fac (x)", 1}, {"My_Fac__x_", 2}, {"abc", 3},     {"ABC", 4},
                                  {"\xFCn\xEF", 5},  {"9 lives", 6},    {"a.b c", 7}};
  m.Facilities.insert(m.Facilities.end(), hostile.begin(), hostile.end());
  m.Insert(m.MakeEntry(1, "IDM_A", 3, 1, "Failed"));

  TTextLines pas = ConstsLines(p.Res);
  // Each character outside an identifier becomes "_". "My_Fac__x_" is already valid and keeps its
  // name, so "My-Fac (x)", which sanitises to the same, gets the suffix _2. Pascal ignores case,
  // so "ABC" repeats "abc" and also gets _2.
  for (const char* line : {"Const Lan_Norwegian___Bokm_l = $414;", "Const Lan_Croato_Serbian__Latin_ = $41A;",
                           "Const Lan_US_English = $409;", "Const Fac_My_Fac__x_ = $2;", "Const Fac_My_Fac__x__2 = $1;",
                           "Const Fac_abc = $3;", "Const Fac_ABC_2 = $4;", "Const Fac__n_ = $5;",
                           "Const Fac_9_lives = $6;", "Const Fac_a_b_c = $7;", "Const Fac_Application = $FFF;",
                           "Const Sev_Error = $3;"})
    EXPECT_TRUE(Has(pas, line)) << line;
  p.Res.SetCppOutput(true);
  TTextLines cpp = ConstsLines(p.Res);
  // C++ values are decimal where Pascal writes hex: $414 is 1044.
  EXPECT_TRUE(Has(cpp, "#define Fac_ABC System::Integer(4)"));  // C++ tells the case apart
  EXPECT_TRUE(Has(cpp, "#define Lan_Norwegian___Bokm_l System::Integer(1044)"));

  std::string fpc = FindProgram("fpc"), cxx = FindProgram("c++");
  if (fpc.empty() || cxx.empty()) GTEST_SKIP() << "the Pascal or the C++ compiler is not installed";
  p.Res.SetCppOutput(false);
  WriteConstsFile(p.Res);
  // -FU sends the compiler's unit output into the project folder.
  RunResult r = test::Run({fpc, "-FU" + p.Dir, p.Res.ConstFileName()});
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;

  p.Res.SetCppOutput(true);
  WriteConstsFile(p.Res);
  // The System stub supplies the Word and Integer types that the macros cast to. The array names
  // every macro, so each must expand to an integer constant.
  std::string use = "namespace System { using Word = unsigned short; using Integer = int; }\n#include \"" +
                    p.Res.ConstFileName() + "\"\nlong long all[] = {\n";
  // The macro name is the text between "#define " and the next space.
  for (const std::string& line : cpp)
    if (line.rfind("#define ", 0) == 0 && line.find("System::") != std::string::npos)
      use += "  " + line.substr(8, line.find(' ', 8) - 8) + ",\n";
  use += "};\n";
  WriteFile(p.Dir + "/use.cpp", use);
  r = test::Run({cxx, "-std=c++20", "-Wall", "-Werror", "-c", p.Dir + "/use.cpp", "-o", p.Dir + "/use.o"});
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
}

// An empty project yields no listing lines. A string line pads the name to 32 characters, then
// prints a space, the five-digit id, another space and the text.
TEST(ResListings, StringsHistoryAndHtml) {
  Project p("listings");
  EXPECT_TRUE(StringListingLines(p.Res).empty());
  EXPECT_TRUE(HistoryHtmlLines(p.Res).empty());
  p.AddString(12, "IDS_A", "hello");
  TTextLines s = StringListingLines(p.Res);
  EXPECT_EQ(s[0], "Strings in : p.vrf");
  EXPECT_EQ(s[4], "IDS_A" + std::string(27, ' ') + " 00012 hello");
  TDateTime when = EncodeDate(2021, 3, 4);
  // The three entries share one version pair and produce a single FileVer line. A multi-line
  // comment prints its first line after " = " and its further lines indented. The listing ends
  // with an empty line.
  for (const char* c : {"first", "second\r\nmore", "third"}) p.Res.History.Append({0x01020304, 0x01000000, when, "ME", c});
  TTextLines h = HistoryListingLines(p.Res);
  EXPECT_EQ(std::count_if(h.begin(), h.end(), [](auto& l) { return l.rfind("FileVer : ", 0) == 0; }), 1);
  EXPECT_TRUE(Has(h, " = second"));
  EXPECT_TRUE(Has(h, "   more"));
  EXPECT_EQ(h.back(), "");
  p.Res.Version.ProductName = "Widget";
  TTextLines html = HistoryHtmlLines(p.Res);
  // The page title is the product name, and dates print as "04 Mar 2021".
  EXPECT_EQ(html[0], "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">");
  EXPECT_TRUE(Has(html, "<title>Widget</title>"));
  EXPECT_TRUE(Has(html, "<td width=\"20%\">04 Mar 2021</td>"));
  EXPECT_EQ(html.back(), "</html>");
  // Every text put into the page is escaped.
  p.Res.Version.ProductName = "A&B \"<i>\"";
  p.Res.History.Append({0x01020304, 0x01000000, when, "ME", "x<y & </td>"});
  html = HistoryHtmlLines(p.Res);
  EXPECT_TRUE(Has(html, "<title>A&amp;B &quot;&lt;i&gt;&quot;</title>"));
  EXPECT_TRUE(Has(html, "<p align=\"center\"><font size=\"5\"><b>A&amp;B &quot;&lt;i&gt;&quot;</b></font></p>"));
  EXPECT_TRUE(Has(html, "<td>x&lt;y &amp; &lt;/td&gt;</td>"));
  // The page sits beside the project file with the extension .htm.
  EXPECT_EQ(HistoryHtmlName(p.Res), p.Dir + "/p.htm");
}

TEST(ResListings, SnippetsAndClipText) {
  // With the load-by-name flag, the snippet passes the quoted name instead of MakeIntResource.
  EXPECT_EQ(CodeSnippet(TSnippetKind::FmtLoadStr, "IDS_A"), "FmtLoadStr(IDS_A,[ ])");
  EXPECT_EQ(CodeSnippet(TSnippetKind::Bitmap, "IDB_A"), "LoadBitmap(HInstance,MakeIntResource(IDB_A))");
  EXPECT_EQ(CodeSnippet(TSnippetKind::Cursor, "IDC_A", true), "LoadCursor(HInstance,'IDC_A')");
  EXPECT_EQ(CodeSnippet(TSnippetKind::RcData, "IDR_A"), "LoadStr(IDR_A)");
  std::string name, text;
  int id = 0;
  // Clip text round-trips name, id and text even with a "|" inside the text. Text without bars is
  // refused.
  ASSERT_TRUE(ParseStringClipText(StringClipText("IDS_A", 12, "x|y"), name, id, text));
  EXPECT_EQ(name + "/" + std::to_string(id) + "/" + text, "IDS_A/12/x|y");
  EXPECT_FALSE(ParseStringClipText("no bars", name, id, text));
}

TEST(LibraryProject, TemplatesExpandAndTheirLinesAreReplaced) {
  Project p("library");
  for (int id = 1; id <= 3; ++id) EXPECT_GT(LibraryTemplateLines(id).size(), 16u);
  std::string dpr = WriteLibraryProject(p.Res, p.Dir + "/MyRes");
  EXPECT_EQ(dpr, p.Dir + "/MyRes.DPR");
  std::string text = ReadFile(dpr);
  EXPECT_EQ(text.substr(0, 17), "Library MyRes;\r\n\r");
  EXPECT_NE(text.find("\r\n{$R p.R32}\r\n"), std::string::npos);
  p.Res.SetCppOutput(true);
  std::string mak = WriteLibraryProject(p.Res, p.Dir + "/Lib.mak");
  EXPECT_EQ(mak, p.Dir + "/Lib.mak");
  // Lines are written with CRLF, so splitting on '\n' leaves the '\r' on each one.
  TTextLines lines = SplitString(ReadFile(mak), '\n');
  EXPECT_EQ(lines[7], "PROJECT = Lib\r");
  EXPECT_EQ(lines[8], "OBJFILES = Lib.obj\r");
  EXPECT_EQ(lines[9], "RESFILES = " + p.Dir + "/p.R32\r");
  lines = SplitString(ReadFile(p.Dir + "/Lib.cpp"), '\n');
  EXPECT_EQ(lines[16], "USERES(\"" + p.Dir + "/p.R32\");\r");
}
