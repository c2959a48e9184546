/*
 * Exercises TGrepSearch against temporary folder trees, with a sink that records every reported
 * event. It covers the order of criteria checks, folder and mask walking, line and offset
 * reporting under mixed line ends, stopping, identical results for any worker count, conversion of
 * binary form files, summary texts, binary scanning through TVesBinScan, de-duplication of files
 * reached by several routes, '~' expansion and regex compile failures. Most tests run a search and
 * then compare the sink's record with the search's own Files() and totals.
 */
#include "wizards/grep/core/GrepSearch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "grep-engine/rxscan32.h"
#include "platform/filer/FormConverter.h"
#include "wizards/grep/core/BinScan.h"
#include "tests/support/TestSupport.h"

namespace vesper::grep {
namespace {

using vesper::test::MakeTempSubdir;
using vesper::test::WriteFile;

// Only the path, mask and expression are set; every other criterion keeps its TGrepCriteria
// default.
TGrepCriteria Criteria(const std::string& path, const std::string& spec, const std::string& expression) {
  TGrepCriteria c;
  c.searchPath = path;
  c.fileSpec = spec;
  c.expression = expression;
  return c;
}

// Keeps what a search reports, with a hit list beside it.
struct Recorder final : TGrepSink {
  struct Entry {
    std::string file;
    TGrepHit hit;
    std::string text;
  };
  std::vector<Entry> hits;
  std::vector<std::string> done, errors;
  THitList list;
  std::function<void()> onFileDone;

  void Hit(const std::string& file, const TGrepHit& hit, std::string_view text) override {
    hits.push_back({file, hit, std::string(text)});
    list.Hit(file, hit, text);
  }
  void FileDone(const TFileResult& r) override {
    done.push_back(r.fileName);
    list.FileDone(r);
    if (onFileDone) onFileDone();
  }
  void FileError(const std::string& file, const std::string& message) override {
    errors.push_back(file);
    list.FileError(file, message);
  }
};

std::vector<std::string> FileNames(const TGrepSearch& s) {
  std::vector<std::string> names;
  for (auto& f : s.Files()) names.push_back(f.fileName);
  return names;
}

// The checks run in a fixed order: path, then expression, then file spec, and only then the
// expression compile. " /tmp " counts as a non-empty path.
TEST(GrepSearch, CriteriaChecksInOrder) {
  TGrepSearch s;
  Recorder r;
  TGrepCriteria c;
  EXPECT_EQ(s.Run(c, r), TGrepSearch::TOutcome::EmptyCriteria);
  EXPECT_EQ(s.Message(), "Path is empty, can't Grep");
  c.searchPath = " /tmp ";
  EXPECT_EQ(s.Run(c, r), TGrepSearch::TOutcome::EmptyCriteria);
  EXPECT_EQ(s.Message(), "Expression is empty, can't Grep");
  c.expression = "x";
  EXPECT_EQ(s.Run(c, r), TGrepSearch::TOutcome::EmptyCriteria);
  EXPECT_EQ(s.Message(), "FileSpec is empty, can't Grep");
  c.fileSpec = "*.txt";
  c.expression = "a(b";
  EXPECT_EQ(s.Run(c, r), TGrepSearch::TOutcome::ExpressionError);
  EXPECT_EQ(s.Message(), "Expression Error : Unbalanced (");
}

TEST(GrepSearch, FoldersMasksAndSubFolders) {
  std::string root = MakeTempSubdir("tree");
  std::string other = MakeTempSubdir("other");
  WriteFile(root + "/a.txt", "x\nfind me\n");
  WriteFile(root + "/b.pas", "find\nfind\n");
  WriteFile(root + "/c.dat", "find\n");
  mkdir((root + "/sub").c_str(), 0755);
  mkdir((root + "/.hidden").c_str(), 0755);
  WriteFile(root + "/sub/d.txt", "find\n");
  WriteFile(root + "/.hidden/e.txt", "find\n");
  WriteFile(other + "/f.txt", "nothing\nfind\n");

  TGrepSearch s;
  Recorder r;
  TGrepCriteria c;
  c.searchPath = root + ";" + other;  // no trailing slashes
  // Masks are separated by ';', may have spaces after it, and match without regard to case, so
  // "*.PAS" matches b.pas; c.dat matches neither.
  c.fileSpec = "*.txt; *.PAS";
  c.expression = "find";
  ASSERT_EQ(s.Run(c, r), TGrepSearch::TOutcome::Searched);
  EXPECT_EQ(FileNames(s), (std::vector<std::string>{root + "/a.txt", root + "/b.pas", other + "/f.txt"}));
  EXPECT_EQ(s.FilesSearched(), 3);
  // a.txt has 1 hit, b.pas 2 and f.txt 1, giving 4. Each file has two lines, giving 6.
  EXPECT_EQ(s.TotalHits(), 4);
  EXPECT_EQ(s.TotalLines(), 6);
  // firstHit is the index of a file's first hit across the whole search: a.txt's single hit is
  // index 0, so b.pas starts at 1.
  EXPECT_EQ(s.Files()[1].firstHit, 1);
  EXPECT_EQ(r.list.Text(1), "Line 1");
  EXPECT_EQ(r.list[3].line, 2);
  // The fourth hit is f.txt's second line; "nothing\n" is 8 bytes, so it starts at offset 8.
  EXPECT_EQ(r.list[3].offset, 8);
  EXPECT_EQ(r.done, FileNames(s));

  // s and r are reused: the second run's Files() replaces the first run's, while r keeps
  // accumulating.
  c.searchPath = root;
  c.subFolders = true;
  c.immediate = true;
  ASSERT_EQ(s.Run(c, r), TGrepSearch::TOutcome::Searched);
  // A folder's files come before its sub-folders'; dot folders are skipped.
  EXPECT_EQ(FileNames(s), (std::vector<std::string>{root + "/a.txt", root + "/b.pas", root + "/sub/d.txt"}));
  EXPECT_EQ(s.NoResultText(), "");
}

// Whole lines however long, and offsets that are file positions whatever
// the line ends.
TEST(GrepSearch, WholeLinesAndFileOffsets) {
  std::string root = MakeTempSubdir("offsets");
  const std::string longLine = std::string(3000, 'q') + " key";
  struct Case {
    std::string data;
    int64_t line1;
    std::string text1, text2;  // the second hit is on the next line
  } cases[] = {
      {"a\nb\n" + longLine + "\nc key\n", 3, longLine, "c key"},
      {"a\r\nb\r\n" + longLine + "\r\nc key\r\n", 3, longLine, "c key"},
      {"a\r\nb\n" + longLine + "\r\nc key", 3, longLine, "c key"},
      {"\r\r\n\r" + longLine + "\r\n\rc key\r", 2, "\r" + longLine, "\rc key\r"},
  };
  for (const Case& k : cases) {
    WriteFile(root + "/f.txt", k.data);
    TGrepSearch s;
    Recorder r;
    ASSERT_EQ(s.Run(Criteria(root, "*.txt", "key"), r), TGrepSearch::TOutcome::Searched);
    ASSERT_EQ(r.hits.size(), 2u) << k.data;
    // at1 and at2 are the byte positions of the hit lines' starts, and the test expects them as
    // the hit offsets. Searching for the second text only after the first keeps it from matching
    // earlier in the file.
    size_t at1 = k.data.find(k.text1), at2 = k.data.find(k.text2, at1 + k.text1.size());
    EXPECT_EQ(r.hits[0].hit.line, k.line1);
    EXPECT_EQ(r.hits[0].text, k.text1);
    EXPECT_EQ(r.hits[0].hit.offset, static_cast<int64_t>(at1));
    EXPECT_EQ(r.hits[1].hit.line, k.line1 + 1);
    EXPECT_EQ(r.hits[1].text, k.text2);
    EXPECT_EQ(r.hits[1].hit.offset, static_cast<int64_t>(at2));
  }
}

TEST(GrepSearch, HitListDropsTheHitsOfAFileThatFailed) {
  THitList list;
  list.Hit("a", TGrepHit{1, 0}, "x");
  list.FileDone(TFileResult{"a", 1, 1, 0});
  list.Hit("b", TGrepHit{2, 5}, "x");
  list.Hit("b", TGrepHit{3, 9}, "x");
  list.FileError("b", "Read on b failed");
  list.Hit("c", TGrepHit{0, 70000000000}, "");
  ASSERT_EQ(list.Count(), 2u);
  EXPECT_EQ(list.Text(0), "Line 1");
  EXPECT_EQ(list.Text(1), "Offset 70000000000");
}

// Stop is called from the first FileDone: that file's two hits are kept, no other file is
// reported, and Run still returns Searched.
TEST(GrepSearch, StopEndsAfterTheCurrentFile) {
  std::string root = MakeTempSubdir("stop");
  for (int i = 0; i < 5; ++i) WriteFile(root + "/f" + std::to_string(i) + ".txt", "hit\nhit\n");
  TGrepSearch s;
  Recorder r;
  r.onFileDone = [&] { s.Stop(); };
  TGrepCriteria c = Criteria(root, "*.txt", "hit");
  ASSERT_EQ(s.Run(c, r), TGrepSearch::TOutcome::Searched);
  EXPECT_EQ(s.Files().size(), 1u);
  EXPECT_EQ(r.list.Count(), 2u);
  EXPECT_FALSE(s.Searching());
}

// Several workers give the sink exactly what one gives, in the same order:
// hits with their texts, results with their running totals, and errors.
TEST(GrepSearch, WorkersReportEveryFileWholeAndInOrder) {
  std::string root = MakeTempSubdir("jobs");
  mkdir((root + "/sub").c_str(), 0755);
  std::vector<std::string> named;
  for (int i = 0; i < 40; ++i) {
    std::string body;
    for (int line = 0; line < (i * 7) % 23; ++line) body += (line % 3 == 0 ? "key " : "no ") + std::to_string(i) + "\n";
    std::string file = root + (i % 2 ? "/sub/f" : "/f") + std::to_string(i) + ".txt";
    WriteFile(file, body);
    named.push_back(file);
  }
  WriteFile(root + "/Form.dfm", ObjectTextToBinary("object F: TF\r\n  Caption = 'key'\r\nend\r\n"));
  WriteFile(root + "/Bad.dfm", "TPF0\x01");
  named.insert(named.begin() + 5, root + "/missing.txt");
  struct Run {
    std::vector<std::string> events;
    int64_t hits, lines;
  };
  // Log turns every event into one string, including each result's running firstHit. Comparing the
  // logs checks hits, results and errors in the same order, not only the totals.
  auto run = [&](TGrepCriteria c, int jobs) {
    c.jobs = jobs;
    struct Log final : TGrepSink {
      std::vector<std::string>& out;
      explicit Log(std::vector<std::string>& o) : out(o) {}
      void Hit(const std::string& f, const TGrepHit& h, std::string_view text) override {
        out.push_back(f + ":" + std::to_string(h.line) + ":" + std::to_string(h.offset) + ":" + std::string(text));
      }
      void FileDone(const TFileResult& r) override {
        out.push_back("done " + r.fileName + " " + std::to_string(r.hits) + " " + std::to_string(r.firstHit));
      }
      void FileError(const std::string& f, const std::string& m) override { out.push_back("error " + f + " " + m); }
    };
    Run result;
    Log log(result.events);
    TGrepSearch s;
    EXPECT_EQ(s.Run(c, log), TGrepSearch::TOutcome::Searched);
    result.hits = s.TotalHits();
    result.lines = s.TotalLines();
    return result;
  };
  TGrepCriteria tree = Criteria(root, "*.txt;*.dfm", "key");
  tree.subFolders = true;
  TGrepCriteria list;
  list.expression = "key";
  list.usePreloaded = true;
  list.preloaded = named;
  TGrepCriteria streamed = tree;
  streamed.immediate = true;
  TGrepCriteria bytes = tree;
  bytes.binary = true;
  // The same comparison runs for a tree walk, a walk searched as files are found, a preloaded list
  // and binary mode. ASSERT_GT guards that each mode finds enough hits to make the comparison
  // meaningful.
  for (const TGrepCriteria& c : {tree, streamed, list, bytes}) {
    Run one = run(c, 1);
    ASSERT_GT(one.hits, 20);
    for (int jobs : {2, 3, 8}) {
      Run many = run(c, jobs);
      EXPECT_EQ(many.events, one.events) << jobs;
      EXPECT_EQ(many.hits, one.hits);
      EXPECT_EQ(many.lines, one.lines);
    }
  }
}

// With four workers, Stop at the third FileDone still leaves exactly three files and their six
// hits; no later file is reported.
TEST(GrepSearch, StopWithWorkersEndsBetweenFiles) {
  std::string root = MakeTempSubdir("jobstop");
  for (int i = 0; i < 30; ++i) WriteFile(root + "/f" + std::to_string(100 + i) + ".txt", "hit\nhit\n");
  TGrepSearch s;
  Recorder r;
  r.onFileDone = [&] {
    if (r.done.size() == 3) s.Stop();
  };
  TGrepCriteria c = Criteria(root, "*.txt", "hit");
  c.jobs = 4;
  ASSERT_EQ(s.Run(c, r), TGrepSearch::TOutcome::Searched);
  EXPECT_EQ(s.Files().size(), 3u);
  EXPECT_EQ(r.list.Count(), 6u);
  EXPECT_FALSE(s.Searching());
}

// The default criteria produce the "( Case ? )" hint, which disappears once caseSensitive is
// false. A mask that matches nothing gives "No Files Found" and a summary of 0 files.
TEST(GrepSearch, NoResultTexts) {
  std::string root = MakeTempSubdir("none");
  WriteFile(root + "/a.txt", "abc\n");
  TGrepSearch s;
  Recorder r;
  TGrepCriteria c = Criteria(root, "*.txt", "zzz");
  s.Run(c, r);
  EXPECT_EQ(s.NoResultText(), "No matches found  ( Case ? )");
  c.caseSensitive = false;
  s.Run(c, r);
  EXPECT_EQ(s.NoResultText(), "No matches found ");
  c.fileSpec = "*.none";
  s.Run(c, r);
  EXPECT_EQ(s.NoResultText(), "No Files Found");
  EXPECT_EQ(s.SummaryText().rfind("Scanned 0 Files in ", 0), 0u);
}

TEST(GrepSearch, UnreadableAndFormFilesAreReportedAndTheSearchGoesOn) {
  std::string root = MakeTempSubdir("unreadable");
  WriteFile(root + "/a.txt", "find\n");
  WriteFile(root + "/b.txt", "find\n");
  WriteFile(root + "/c.dfm", "TPF0\x01");  // a binary form that cannot be read
  // chmod 0 makes a.txt unreadable except for root, so the file and hit checks are skipped when
  // running as root.
  chmod((root + "/a.txt").c_str(), 0);
  bool rootUser = geteuid() == 0;
  TGrepSearch s;
  Recorder r;
  TGrepCriteria c = Criteria(root, "*.*", "find");
  s.Run(c, r);
  if (!rootUser) {
    EXPECT_EQ(FileNames(s), std::vector<std::string>{root + "/b.txt"});
    EXPECT_EQ(s.TotalHits(), 1);
  }
  EXPECT_NE(std::find(r.errors.begin(), r.errors.end(), root + "/c.dfm"), r.errors.end());
  // FilesSearched counts all three files, including the two that failed.
  EXPECT_EQ(s.FilesSearched(), 3);
}

// The binary form is converted to text through a temporary file named GRX*; the equal counts
// before and after show it is removed.
TEST(GrepSearch, FormFilesAreSearchedAsText) {
  std::string root = MakeTempSubdir("forms");
  const std::string text = "object Form1: TForm1\r\n  Caption = 'Find me'\r\n  Width = 300\r\nend\r\n";
  WriteFile(root + "/Binary.DFM", ObjectTextToBinary(text));
  WriteFile(root + "/text.dfm", "object F: TF\r\nend\r\n  Find me\r\n");
  TGrepSearch s;
  Recorder r;
  TGrepCriteria c = Criteria(root, "*.dfm", "Find me");
  size_t temporaries = FindFiles(GetTempDir(), "GRX*", 0).size();
  s.Run(c, r);
  EXPECT_EQ(FindFiles(GetTempDir(), "GRX*", 0).size(), temporaries);  // the text form is deleted
  ASSERT_EQ(s.Files().size(), 2u);
  ASSERT_EQ(r.hits.size(), 2u);
  EXPECT_EQ(r.hits[0].file, root + "/Binary.DFM");
  EXPECT_EQ(r.hits[0].hit.line, 2);  // a line of the converted text
  EXPECT_EQ(r.hits[0].text, "  Caption = 'Find me'");
  EXPECT_EQ(r.hits[1].hit.line, 3);
  // "object F: TF\r\n" is 14 bytes and "end\r\n" 5 more, so the third line starts at 19.
  EXPECT_EQ(r.hits[1].hit.offset, 19);  // CR LF lines
}

TEST(GrepSearch, SummaryAndTiming) {
  // TimingText takes milliseconds: 1234 gives "1.23 seconds", and 61500 gives 1 minute plus 1.50
  // seconds.
  EXPECT_EQ(TGrepSearch::TimingText(1234), "1.23 seconds");
  EXPECT_EQ(TGrepSearch::TimingText(61500), "1 Mins and 1.50 seconds");
  std::string root = MakeTempSubdir("summary");
  std::string text;
  for (int i = 0; i < 1234; ++i) text += "line\n";
  WriteFile(root + "/a.txt", text);
  TGrepSearch s;
  Recorder r;
  TGrepCriteria c = Criteria(root, "*.txt", "nothing");
  s.Run(c, r);
  // With no hits, the summary counts lines and groups their digits: 1234 lines show as "1,234".
  EXPECT_EQ(s.SummaryText().rfind("Scanned 1,234 lines in ", 0), 0u) << s.SummaryText();
}

// Scan's return value must equal the number of OnHit calls; the offsets come back in the order
// they were reported.
std::vector<int64_t> BinHits(const std::string& data, const std::string& pattern, bool ignoreCase) {
  std::string path = MakeTempSubdir("bin") + "/f.bin";
  WriteFile(path, data);
  TVesBinScan scan(path);
  std::vector<int64_t> hits;
  scan.OnHit = [&](int64_t offset) { hits.push_back(offset); };
  scan.SetPattern(pattern, ignoreCase);
  int n = scan.Scan();
  EXPECT_EQ(n, static_cast<int>(hits.size()));
  return hits;
}

// Offsets are 1-based. In "xaaaa", "aaa" starts at 0-based 1 and 2, giving 2 and 3, and the two
// overlapping matches are both reported.
TEST(BinScan, OccurrencesAcrossBlocksAndOverlaps) {
  EXPECT_EQ(BinHits("xaaaa", "aaa", false), (std::vector<int64_t>{2, 3}));
  EXPECT_EQ(BinHits("abcXYZ", "xyz", false), std::vector<int64_t>{});
  EXPECT_EQ(BinHits("abcXyZ", "XYZ", true), std::vector<int64_t>{4});
  std::string big(70000, '.');
  // Bytes 32766 to 32769 cross position 32768, and the second "ABCD" ends on the file's last byte;
  // they are reported as 32767 and 69997.
  big.replace(32766, 4, "ABCD");  // spans offset 32768
  big.replace(69996, 4, "ABCD");  // ends at the last byte
  EXPECT_EQ(BinHits(big, "ABCD", false), (std::vector<int64_t>{32767, 69997}));
  std::string edge(32768 * 2, 'a');
  // 65536 'a' contain 65535 overlapping "aa", including the one across the 32768 boundary.
  EXPECT_EQ(BinHits(edge, "aa", false).size(), edge.size() - 1);
}

TEST(GrepSearch, BinaryModeRecords) {
  std::string root = MakeTempSubdir("binmode");
  // "needle" sits at 0-based 2 and 9, so with case ignored the records read offsets 3 and 10.
  // Binary hits carry empty text, and no lines are counted.
  WriteFile(root + "/a.bin", std::string("\0\1needle\0needle", 15));
  TGrepSearch s;
  Recorder r;
  TGrepCriteria c = Criteria(root, "*.bin", "NEEDLE");
  c.binary = true;
  c.caseSensitive = false;
  s.Run(c, r);
  ASSERT_EQ(r.list.Count(), 2u);
  EXPECT_EQ(r.list.Text(0), "Offset 3");
  EXPECT_EQ(r.list[1].offset, 10);
  EXPECT_EQ(r.hits[1].text, "");
  EXPECT_EQ(s.TotalLines(), 0);
  EXPECT_EQ(s.SummaryText().rfind("Scanned 1 Files in ", 0), 0u);
}


// Each file is searched once however it is reached; empty path parts, links
// to folders and files that are not regular never widen or stall a search.
TEST(GrepSearch, EachRegularFileOnceAndNoLoops) {
  std::string root = MakeTempSubdir("once");
  WriteFile(root + "/a.txt", "find\n");
  mkdir((root + "/sub").c_str(), 0755);
  WriteFile(root + "/sub/b.txt", "find\n");
  ASSERT_EQ(symlink("..", (root + "/sub/up").c_str()), 0);  // a loop if followed
  ASSERT_EQ(symlink("a.txt", (root + "/link.txt").c_str()), 0);
  ASSERT_EQ(link((root + "/a.txt").c_str(), (root + "/sub/hard.txt").c_str()), 0);
  ASSERT_EQ(mkfifo((root + "/pipe.txt").c_str(), 0644), 0);  // would block a read

  struct Case {
    std::string path, spec;
    bool sub;
    std::vector<std::string> files;
  } cases[] = {
      {root + ";", "*.txt", false, {root + "/a.txt"}},
      {" ; " + root + "; ;", "*.txt", false, {root + "/a.txt"}},
      {root + ";" + root + "/", "*.txt;a*", false, {root + "/a.txt"}},
      {root, "*.txt", true, {root + "/a.txt", root + "/sub/b.txt"}},
  };
  for (const Case& k : cases) {
    // Each case runs in three modes, with the same expected files and FilesSearched count in each.
    for (int mode = 0; mode < 3; ++mode) {  // files listed first, searched as found, by workers
      TGrepSearch s;
      Recorder r;
      TGrepCriteria c = Criteria(k.path, k.spec, "find");
      c.subFolders = k.sub;
      c.immediate = mode == 1;
      c.jobs = mode == 2 ? 2 : 1;
      ASSERT_EQ(s.Run(c, r), TGrepSearch::TOutcome::Searched);
      EXPECT_EQ(FileNames(s), k.files) << k.path << " " << k.spec;
      EXPECT_EQ(s.FilesSearched(), static_cast<int>(k.files.size())) << k.path;
    }
  }

  // A FIFO named directly in the preloaded list is reported as an error instead of being read, and
  // the search goes on to a.txt.
  TGrepSearch s;
  Recorder r;
  TGrepCriteria c = Criteria("", "", "find");
  c.usePreloaded = true;
  c.preloaded = {root + "/pipe.txt", root + "/a.txt"};
  ASSERT_EQ(s.Run(c, r), TGrepSearch::TOutcome::Searched);
  EXPECT_EQ(r.errors, std::vector<std::string>{root + "/pipe.txt"});
  EXPECT_EQ(FileNames(s), std::vector<std::string>{root + "/a.txt"});
}

TEST(GrepSearch, TildeMeansTheHomeFolder) {
  std::string home = MakeTempSubdir("home");
  WriteFile(home + "/h.txt", "find\n");
  const char* old = std::getenv("HOME");
  std::string saved = old ? old : "";
  // HOME is given with a trailing slash, yet both "~/" and "~" give names with a single slash.
  // HOME is restored at the end.
  setenv("HOME", (home + "/").c_str(), 1);
  TGrepSearch s;
  Recorder r;
  s.Run(Criteria("~/", "*.txt", "find"), r);
  EXPECT_EQ(FileNames(s), std::vector<std::string>{home + "/h.txt"});
  s.Run(Criteria("~", "*.txt", "find"), r);
  EXPECT_EQ(FileNames(s), std::vector<std::string>{home + "/h.txt"});
  setenv("HOME", saved.c_str(), 1);
}

// Patterns the automaton accepts and the regex library refuses fail the
// compile with the library's message, through the driver and the C API.
TEST(GrepSearch, RegexLibraryRefusalIsAnExpressionError) {
  std::string root = MakeTempSubdir("regex");
  WriteFile(root + "/a.txt", "(*)\n");
  // For both patterns, the driver returns ExpressionError with a message after its prefix, and the
  // C API is expected to return 1 from ThreadCompileRegEx, set a last error and return -1 from
  // ThreadFileGrep.
  for (const char* pattern : {"[a-c-e]", "(*)"}) {
    TGrepSearch s;
    Recorder r;
    EXPECT_EQ(s.Run(Criteria(root, "*.txt", pattern), r), TGrepSearch::TOutcome::ExpressionError) << pattern;
    EXPECT_GT(s.Message().size(), std::string("Expression Error : ").size());
    EXPECT_TRUE(r.hits.empty());
    EXPECT_EQ(ThreadCompileRegEx(pattern), 1);
    EXPECT_STRNE(GetLastGrepError(), "");
    EXPECT_EQ(ThreadFileGrep(pattern, (root + "/a.txt").c_str()), -1);
  }
}

}  // namespace
}  // namespace vesper::grep
