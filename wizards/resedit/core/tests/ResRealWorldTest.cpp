// Our ".R32" against the installed resource compilers: windres reads it, and
// the project's script compiled by windres or llvm-rc gives the same
// resources, apart from the differences listed below.
#include <gtest/gtest.h>

#include <map>

#include "platform/Files.h"
#include "tests/support/TestSupport.h"
#include "wizards/resedit/core/RcScript.h"
#include "wizards/resedit/core/ResCompiler.h"
#include "wizards/resedit/core/Resources.h"
#include "wizards/resedit/core/tests/ResFixtures.h"
#include "wizards/resedit/core/tests/ResProject.h"

using namespace vesper;
using namespace vesper::resedit;
using namespace vesper::test;

namespace {

// These tool paths are fixed; when a tool is not at its path, the test that needs it skips itself
// instead of failing.
const char kWindres64[] = "/usr/bin/x86_64-w64-mingw32-windres";
const char kWindres32[] = "/usr/bin/i686-w64-mingw32-windres";
const char kLlvmRc[] = "/usr/bin/llvm-rc-14";

// Known, intended differences between a compile and the script's compile.
enum class Diff { Same, OnlyOurs, Present, WordPadded, SizeCountsPadding, ByGroup };
struct KnownDiff {
  const char* Type;
  Diff Kind;
  const char* Why;
};
// Types not listed here fall to Diff::Same and are compared byte for byte; the ByGroup types are
// never compared under their own keys but only through the group records that name them.
const KnownDiff kKnownDiffs[] = {
    {"#16", Diff::Present, "script values end in \\000 (an extra terminator) and carry no file date"},
    {"#11", Diff::OnlyOurs, "message tables are not written to a script"},
    {"#10", Diff::WordPadded, "the script completes an odd-sized RCDATA file to a whole word"},
    {"#6", Diff::SizeCountsPadding, "our string-table size counts its 2 padding bytes"},
    {"#1", Diff::ByGroup, "image ids are numbered per compiler (one counter or two); compared through groups"},
    {"#3", Diff::ByGroup, "as for cursor images"},
};
// Not compared at all: memory flags (compilers choose their own) and the
// language (a script has no LANGUAGE statement; our icon and cursor records
// carry language 0).

Diff DiffOf(const std::string& type) {
  // Linear search over the table; the first entry whose type string matches gives the kind.
  for (auto& d : kKnownDiffs)
    if (type == d.Type) return d.Kind;
  return Diff::Same;
}

// One project with a record for every row of kKnownDiffs: strings that need escaping, a bitmap,
// two icon files, a cursor, an odd-sized and an even-sized RCDATA file, and a message.
struct Fixture : ResProject {
  Fixture() : ResProject("realworld", "proj.vrf") {
    Res.CompressionAllowed = true;
    Res.Version.SetFileVersion({1, 2, 3, 4});
    Res.Version.CompanyName = "Acme \"Quoted\" Ltd";
    AddString(1, "IDS_PLAIN", "Hello");
    // Backslash escapes, an escaped and a doubled quote, a stray backslash and an octal escape all
    // have to come out the same after our compile and after the script's quoting.
    AddString(17, "IDS_ESC", "Tab\\there\\nquote \\\" and \"\" back\\q \\101\\a end");
    AddString(40, "IDS_PATH", "C:\\dir\\file");
    AddFile(Res.Bitmaps, 1, "IDB_LOGO", "logo.bmp", BmpFile(7, 5));
    // An icon file with three images, so its group has three 14-byte entries for Resolve to walk.
    AddFile(Res.Icons, 1, "IDI_APP", "app.ico", IconFileBytes({{16, 4, 'a'}, {32, 32, 'b'}, {16, 8, 'c'}}));
    AddFile(Res.Icons, 2, "IDI_DOC", "doc.ico", IconFileBytes({{32, 8, 'd'}}));
    AddFile(Res.Cursors, 1, "IDC_HAND", "hand.cur", IconFileBytes({{32, 1, 'e'}}, 2));
    // Three bytes: the odd size that Diff::WordPadded expects the script's compile to pad to four.
    AddFile(Res.RcData, 1, "IDR_ODD", "odd.bin", "abc");
    // 24 bytes that include NUL and high bytes; already a whole number of words, so both compiles
    // must hold it unchanged.
    AddFile(Res.RcData, 2, "IDR_EVEN", "even.bin", std::string("\x00\x01\xFE\xFF", 4) + std::string(20, 'z'));
    TMessageResource& m = Res.Messages;
    // The one message checks Diff::OnlyOurs: it has to be absent from the script's compile.
    m.Insert(m.MakeEntry(1, "IDM_A", 0, 0, "message"));
  }
  template <class List>
  void AddFile(List& list, uint16_t id, const std::string& name, const std::string& file, const std::string& bytes) {
    WriteFile(Dir + "/" + file, bytes);
    typename List::EntryType e;
    e.Id = id;
    e.Name = name;
    e.FileName = Dir + "/" + file;  // the script names it as given
    list.Insert(e);
  }
  std::string CompileOurs() {
    // The project's NoVerResource setting is passed through, so the llvm-rc test's setting reaches
    // our compile as well as the script.
    EXPECT_TRUE(TResCompiler(Res).Compile(true, Res.Settings.NoVerResource));
    return Res.Res32Name();
  }
};

// Keys records by "type/name"; records of type "#0" are dropped, and a later record with the same
// key replaces an earlier one.
std::map<std::string, ResRecord> ByKey(const std::vector<ResRecord>& records) {
  std::map<std::string, ResRecord> out;
  for (auto& r : records)
    if (r.Type != "#0") out[r.Type + "/" + r.Name] = r;
  return out;
}

// A group's data with its image ids zeroed, and the images they name.
std::pair<std::string, std::vector<std::string>> Resolve(const ResRecord& group,
                                                         std::map<std::string, ResRecord>& all) {
  std::string data = group.Data;
  std::vector<std::string> images;
  // "#14" groups name images of type "#3" and every other group type names "#1" images, each
  // looked up by the numeric name "#<id>".
  std::string imageType = group.Type == "#14" ? "#3/#" : "#1/#";
  // The count is the word at offset 4 and entries are 14 bytes each from offset 6; the size bound
  // stops a short group from reading past its data.
  for (size_t i = 0, n = Word(data, 4); i < n && 6 + i * 14 + 14 <= data.size(); ++i) {
    // The image id is the last word of an entry: for entry 1 it sits at 6 + 14 + 12 = 32.
    size_t at = 6 + i * 14 + 12;
    // operator[] inserts an empty record for an id that is not there, so a dangling id gives an
    // empty image rather than a throw.
    images.push_back(all[imageType + std::to_string(Word(data, at))].Data);
    // Zeroing the id leaves the group bytes independent of each compiler's numbering; the images
    // are compared in entry order instead.
    data[at] = data[at + 1] = 0;
  }
  return {data, images};
}

// Walks our records against theirs, then theirs against ours; an ASSERT on a missing key ends the
// whole comparison early.
void CompareWithScriptCompile(const std::string& ours, const std::string& theirs) {
  auto a = ByKey(ReadRes32(ReadFile(ours)));
  auto b = ByKey(ReadRes32(ReadFile(theirs)));
  for (auto& [key, rec] : a) {
    Diff diff = DiffOf(rec.Type);
    if (diff == Diff::OnlyOurs) {
      EXPECT_EQ(b.count(key), 0u) << key;
      continue;
    }
    if (diff == Diff::ByGroup) continue;
    ASSERT_EQ(b.count(key), 1u) << key << " missing from the script's compile";
    if (diff == Diff::Present || diff == Diff::ByGroup) continue;
    // Groups are compared as resolved pairs, so a different image numbering still matches when the
    // same images sit in the same entries.
    if (rec.Type == "#12" || rec.Type == "#14") {
      EXPECT_EQ(Resolve(b[key], b), Resolve(rec, a)) << key;
      continue;
    }
    std::string expected = rec.Data;
    // Trims only when ours is exactly 2 bytes longer: with ours at 34 bytes and theirs at 32,
    // expected is cut to 32; any other size mismatch still fails.
    if (diff == Diff::SizeCountsPadding && b[key].Data.size() + 2 == expected.size()) expected.resize(b[key].Data.size());
    // An odd size gets one NUL: "abc" (3 bytes) is expected as "abc\0" (4 bytes).
    if (diff == Diff::WordPadded && expected.size() % 2) expected += '\0';
    EXPECT_EQ(b[key].Data, expected) << key;
  }
  // This second pass catches records only the script's compile has; ByGroup images are skipped
  // because their keys depend on numbering.
  for (auto& [key, rec] : b) {
    if (DiffOf(rec.Type) == Diff::ByGroup) continue;
    EXPECT_EQ(a.count(key), 1u) << key << " only in the script's compile";
  }
}

}  // namespace

TEST(ResRealWorld, WindresReadsOurResourceFile) {
  // GTEST_SKIP returns from the test body, so a missing 64-bit tool also skips the 32-bit run.
  for (const char* windres : {kWindres64, kWindres32}) {
    if (!FileExists(windres)) {
      GTEST_SKIP() << windres << " is not installed";
    }
    Fixture f;
    std::string res = f.CompileOurs();
    // Converting to a COFF object shows that the tool accepts our file as input.
    RunResult obj = test::Run({windres, "-i", res, "-O", "coff", "-o", f.Dir + "/proj.o"});
    EXPECT_EQ(obj.exitCode, 0) << obj.err;
    // Writing our file back out as a script must succeed and name RT_GROUP_ICON, which shows the
    // icon groups were recognised.
    RunResult rc = test::Run({windres, "-i", res, "-O", "rc", "-o", f.Dir + "/back.rc"});
    EXPECT_EQ(rc.exitCode, 0) << rc.err;
    EXPECT_NE(ReadFile(f.Dir + "/back.rc").find("RT_GROUP_ICON"), std::string::npos);
  }
}

TEST(ResRealWorld, ScriptCompiledByWindresGivesTheSameResources) {
  if (!FileExists(kWindres64)) GTEST_SKIP() << kWindres64 << " is not installed";
  Fixture f;
  std::string ours = f.CompileOurs();
  WriteRcScript(f.Res, f.Dir + "/proj.rc");
  // The version part names its OS and file type by their header constants.
  RunResult r = test::Run({kWindres64, "--preprocessor-arg=-include", "--preprocessor-arg=winver.h", "-i",
                     f.Dir + "/proj.rc", "-O", "res", "-o", f.Dir + "/script.res"});
  // ASSERT stops here so the comparison never reads a script compile that was not written.
  ASSERT_EQ(r.exitCode, 0) << r.err;
  CompareWithScriptCompile(ours, f.Dir + "/script.res");
}

TEST(ResRealWorld, ScriptCompiledByLlvmRcGivesTheSameResources) {
  if (!FileExists(kLlvmRc)) GTEST_SKIP() << kLlvmRc << " is not installed";
  Fixture f;
  // Set before CompileOurs and WriteRcScript, so that both our compile and the script see the same
  // setting.
  f.Res.Settings.NoVerResource = true;  // this compiler has no preprocessor for the version constants
  std::string ours = f.CompileOurs();
  WriteRcScript(f.Res, f.Dir + "/proj.rc");
  RunResult r = test::Run({kLlvmRc, "/FO", f.Dir + "/llvm.res", f.Dir + "/proj.rc"});
  ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
  CompareWithScriptCompile(ours, f.Dir + "/llvm.res");
}
