/*
 * Checks the path and name helpers, case-insensitive file masks, directory listing with attribute
 * filters, atomic saving and whole or partial file reads, then the memory and file streams. Each
 * test writes into its own temporary subdirectory from MakeTempSubdir.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/Exception.h"
#include "platform/Files.h"
#include "platform/Streams.h"
#include "tests/support/TestSupport.h"

using namespace vesper;
using vesper::test::MakeTempSubdir;
using vesper::test::WriteFile;

TEST(Files, NameHelpers) {
  EXPECT_EQ(ExtractFileName("/a/b/Unit1.PAS"), "Unit1.PAS");
  EXPECT_EQ(ExtractFilePath("/a/b/Unit1.PAS"), "/a/b/");
  EXPECT_EQ(ExtractFileDir("/a/b/Unit1.PAS"), "/a/b");
  // A file in the root keeps "/" as its folder rather than an empty string.
  EXPECT_EQ(ExtractFileDir("/x"), "/");
  // A dot in a folder name is not an extension; only the last path component is searched.
  EXPECT_EQ(ExtractFileExt("/a.b/c"), "");
  EXPECT_EQ(ExtractFileExt("c.tar.GZ"), ".GZ");
  EXPECT_EQ(ChangeFileExt("/p/Proj.dpr", ".DOF"), "/p/Proj.DOF");
  EXPECT_EQ(ChangeFileExt("/p/Proj", ".exe"), "/p/Proj.exe");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/a"), "/a/");
  EXPECT_EQ(ExcludeTrailingPathDelimiter("/a//"), "/a");
  EXPECT_EQ(ExpandFileName("/a/./b/../c"), "/a/c");
}

TEST(Files, MasksIgnoreCase) {
  // Masks are split at ';' and compared without case; '?' stands for exactly one character, '*'
  // for any run, which must backtrack in "abcabd". "*.*" and "README.*" also match a name with no
  // dot, and an empty mask list matches nothing.
  struct Case { const char* name; const char* masks; bool match; } cases[] = {
      {"Unit1.PAS", "*.pas", true},  {"unit1.pas", "*.inc;*.pas", true},
      {"a.dfm", "*.pas", false},      {"README", "*.*", true},
      {"README", "README.*", true},   {"x.vwz", "?.VWZ", true},
      {"xy.vwz", "?.vwz", false},     {"abcabd", "*abd", true},
      {"name", "", false},
  };
  for (auto& c : cases) EXPECT_EQ(MatchesMask(c.name, c.masks), c.match) << c.name << " " << c.masks;
}

TEST(Files, FindFilesFiltersFoldersAndHidden) {
  std::string dir = MakeTempSubdir("find");
  WriteFile(dir + "/b.PAS", "b");
  WriteFile(dir + "/a.pas", "aa");
  WriteFile(dir + "/.hidden.pas", "h");
  MakeTempSubdir("find/sub.pas");
  // With no attribute flags the dot file and the folder are left out. Results come in name order,
  // and Size is the byte count.
  auto normal = FindFiles(dir, "*.pas", 0);
  ASSERT_EQ(normal.size(), 2u);
  EXPECT_EQ(normal[0].Name, "a.pas");
  EXPECT_EQ(normal[0].Size, 2);
  EXPECT_EQ(normal[1].Name, "b.PAS");
  // faHidden brings in the dot file; the sub.pas folder still stays out.
  EXPECT_EQ(FindFiles(dir, "*.pas", faHidden).size(), 3u);
  // faDirectory with "*" lists the two visible files plus the folder, which sorts last.
  auto withDirs = FindFiles(dir, "*", faDirectory);
  ASSERT_EQ(withDirs.size(), 3u);
  EXPECT_TRUE(withDirs[2].Attr & faDirectory);
  EXPECT_TRUE(FileExists(dir + "/a.pas"));
  EXPECT_FALSE(FileExists(dir + "/sub.pas"));
  EXPECT_TRUE(DirectoryExists(dir + "/sub.pas"));
}

TEST(Files, AtomicSaveReplacesAndKeepsMode) {
  std::string dir = MakeTempSubdir("save");
  std::string f = dir + "/out.txt";
  SaveFileAtomic(f, "first");
  // The mode set between the two saves must carry over to the replacing file.
  chmod(f.c_str(), 0640);
  SaveFileAtomic(f, "second");
  EXPECT_EQ(ReadFileBytes(f), "second");
  struct stat st;
  stat(f.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(FindFiles(dir, "*", faHidden).size(), 1u);  // no temporary left
  // The parent folder does not exist, so the save cannot create its file.
  EXPECT_THROW(SaveFileAtomic(dir + "/missing/x", "y"), EFCreateError);
  EXPECT_THROW(ReadFileBytes(dir + "/none"), EFOpenError);
}

TEST(Files, ReadFileBytesWholeOrFirstBytes) {
  std::string dir = MakeTempSubdir("read");
  std::string f = dir + "/data.bin";
  // Distinct first and last bytes show that both ends of the 200000 bytes arrive.
  std::string data(200000, 'x');
  data[0] = 'a';
  data.back() = 'z';
  SaveFileAtomic(f, data);
  EXPECT_EQ(ReadFileBytes(f), data);
  EXPECT_EQ(ReadFileBytes(f, 3), "axx");
  // A limit past the size gives the whole file, and a limit of 0 gives nothing.
  EXPECT_EQ(ReadFileBytes(f, data.size() + 10), data);
  EXPECT_EQ(ReadFileBytes(f, 0), "");
  // Files that tell no size are read to their end all the same.
  const std::string status = ReadFileBytes("/proc/self/status");
  EXPECT_NE(status.find("Name:"), std::string::npos);
  EXPECT_EQ(ReadFileBytes("/proc/self/status", 5), "Name:");
}

TEST(Streams, MemoryAndFileStreams) {
  TMemoryStream m;
  // A DWord and then a word add up to 6 bytes. After rewinding, two reads take all of them, so a
  // third read finds the end.
  m.WriteDWord(0x01020304);
  m.WriteWord(0xABCD);
  m.SetPosition(0);
  EXPECT_EQ(m.ReadDWord(), 0x01020304u);
  EXPECT_EQ(m.ReadWord(), 0xABCD);
  EXPECT_THROW(m.ReadByte(), EReadError);
  std::string f = MakeTempSubdir("streams") + "/s.bin";
  {
    TFileStream out(f, fmCreate);
    // A count of 0 copies the whole of m even though m's position is at its end: the file holds
    // all 6 bytes. The block closes the file before it is reopened.
    out.CopyFrom(m, 0);
  }
  TFileStream in(f, fmOpenRead);
  EXPECT_EQ(in.Size(), 6);
  EXPECT_EQ(in.ReadString(6), m.DataString());
  // A path in a folder that does not exist cannot be opened for reading.
  EXPECT_THROW(TFileStream("/nonexistent/x", fmOpenRead), EFOpenError);
}
