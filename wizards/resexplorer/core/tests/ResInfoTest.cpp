/*
 * Tests TExeImage, which lists a file's resources by type and by item, over PE executables and
 * DLLs of both widths, windres and 16-bit resource files, and hand-built NE images. It also tests
 * the lower-level TExe32Image and ReadExeHeaders. Small helpers flatten an image into lists of
 * type and item names, write generated bytes to a temp file, and turn a constructor's exception
 * into its message, so each case compares plain strings. Tests that read the prebuilt fixtures
 * call REQUIRE_EXE_FIXTURES before using them. The NE and 16-bit cases build their input with
 * BuildNe and BuildRes16.
 */
#include "wizards/resexplorer/core/ResInfo.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "platform/Streams.h"
#include "tests/support/TestSupport.h"
#include "wizards/resexplorer/core/Exe32img.h"
#include "wizards/resexplorer/core/Exehdr.h"
#include "wizards/resexplorer/core/tests/ImageFixtures.h"

namespace vesper::resexplorer {
namespace {

using test::BuildNe;
using test::BuildRes16;
using test::ExeFixture;

// Keeps the order Resources() holds, which is alphabetical in every listing below, unnamed ids
// included under their "Unknown Type" text.
std::vector<std::string> TypeNames(const TExeImage& image) {
  std::vector<std::string> names;
  for (int i = 0; i < image.Resources().Count(); ++i) names.push_back(image.Resources().TypeName(i));
  return names;
}

// Returns an empty list when the type is absent, so a missing type fails the comparison instead of
// passing -1 to Items.
std::vector<std::string> ItemNames(const TExeImage& image, const std::string& type) {
  std::vector<std::string> names;
  int index = image.Resources().IndexOf(type);
  if (index < 0) return names;
  for (auto* item : image.Resources().Items(index)) names.push_back(item->Name);
  return names;
}

// The caller picks the file name, so the test controls the extension the reader goes by.
std::string WriteTemp(const std::string& name, const std::string& data) {
  std::string path = test::MakeTempSubdir("img") + "/" + name;
  test::WriteFile(path, data);
  return path;
}

// Yields the reader's message, or an empty string when the file opens without error, so success
// and each failure compare as one string. Only Exception is caught; any other type escapes and
// fails the test.
std::string ErrorOf(const std::string& path) {
  try {
    TExeImage image(path);
  } catch (const Exception& e) {
    return e.Message();
  }
  return "";
}

TEST(ExeImage, PeExecutablesAndLibrariesOfBothWidths) {
  REQUIRE_EXE_FIXTURES();
  for (const char* name : {"app64.exe", "app32.exe", "lib64.dll", "lib32.dll"}) {
    SCOPED_TRACE(name);
    TExeImage image(ExeFixture(name));
    EXPECT_FALSE(image.Is16Bit());
    EXPECT_FALSE(image.IsResFile());
    EXPECT_EQ(TypeNames(image),
              (std::vector<std::string>{"BITMAP", "CURSOR", "FORMS", "GROUPCURSOR", "GROUPICON", "ICON",
                                        "RCDATA", "STRINGS", "VERSION", "WAVE"}));
    EXPECT_EQ(ItemNames(image, "FORMS"), std::vector<std::string>{"MAINFORM"});
    // Ordered by id key: 0x0003 before 0x000A.
    EXPECT_EQ(ItemNames(image, "RCDATA"), (std::vector<std::string>{"3", "10"}));
    EXPECT_EQ(ItemNames(image, "STRINGS"), (std::vector<std::string>{"1", "2", "3"}));
    // Forms are told apart from other RCDATA by their content, so MAINFORM's data must begin with
    // TPF0.
    const TResourceItem* form = image.FindItem("FORMS", "MAINFORM");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->ResType, rtForms);
    EXPECT_EQ(form->Data().substr(0, 4), "TPF0");
    // Two languages: listed once, with the first language's data (German, 1031).
    EXPECT_EQ(image.FindItem("RCDATA", "3")->Data(), std::string("german", 6));
    EXPECT_EQ(image.FindItem("RCDATA", "10")->ResType, rtRCData);
    EXPECT_EQ(image.FindItem("BITMAP", "PICTURE")->ResType, rtBitmap);
    // A named type has no kind of its own.
    EXPECT_EQ(image.Resources().Item(image.Resources().IndexOf("WAVE"))->ResType, 0);
  }
}

// wrestool's listing of the first language of each resource, as offset/size pairs.
std::set<std::pair<uint32_t, uint32_t>> WrestoolExtents(const std::string& path) {
  // Collects one (offset, size) pair for each output line that carries type, name, offset and
  // size; other lines are skipped.
  auto r = test::Run({"/usr/bin/env", "wrestool", "-l", path});
  std::set<std::pair<uint32_t, uint32_t>> extents;
  std::set<std::string> seen;
  std::regex line(R"(--type=(\S+) --name=(\S+) .*offset=0x([0-9a-f]+) size=(\d+))");
  std::istringstream in(r.out);
  for (std::string l; std::getline(in, l);) {
    std::smatch m;
    if (!std::regex_search(l, m, line)) continue;
    // wrestool prints one line per language, and this set keeps only the first per type/name,
    // matching TExeImage's single item per name.
    if (!seen.insert(m[1].str() + "/" + m[2].str()).second) continue;
    // The offset is parsed as hex and the size as decimal.
    extents.insert({uint32_t(std::stoul(m[3].str(), nullptr, 16)), uint32_t(std::stoul(m[4].str()))});
  }
  return extents;
}

TEST(ExeImage, AgreesWithWrestool) {
  REQUIRE_EXE_FIXTURES();
  // command -v exits non-zero when the tool is absent, which skips the test rather than failing
  // it.
  if (test::Run({"/bin/sh", "-c", "command -v wrestool"}).exitCode != 0) GTEST_SKIP() << "wrestool not installed";
  for (const char* name : {"app64.exe", "app32.exe", "lib64.dll", "pkga.dpl"}) {
    SCOPED_TRACE(name);
    TExeImage image(ExeFixture(name));
    // wrestool shows data addresses; ours are file offsets.
    TExe32Image pe(ExeFixture(name));
    auto rsrc = pe.FindSection(".rsrc");
    ASSERT_TRUE(rsrc);
    // Adding VirtualAddress minus PointerToRawData turns a file offset inside .rsrc into the
    // address wrestool prints. For example, VA 0x6000 and raw 0x2400 give a delta of 0x3C00.
    // Unsigned wraparound keeps the sum right even when raw exceeds VA.
    uint32_t delta = rsrc->VirtualAddress - rsrc->PointerToRawData;
    std::set<std::pair<uint32_t, uint32_t>> ours;
    for (int t = 0; t < image.Resources().Count(); ++t)
      for (auto* item : image.Resources().Items(t)) ours.insert({item->Offset + delta, item->Size});
    auto theirs = WrestoolExtents(ExeFixture(name));
    // Guards against the regex matching no line, which would leave nothing to compare.
    EXPECT_FALSE(theirs.empty());
    EXPECT_EQ(ours, theirs);
  }
}

TEST(ExeImage, WindresResourceFile) {
  REQUIRE_EXE_FIXTURES();
  TExeImage image(ExeFixture("app.res"));
  EXPECT_TRUE(image.IsResFile());
  EXPECT_FALSE(image.Is16Bit());
  EXPECT_EQ(TypeNames(image),
            (std::vector<std::string>{"BITMAP", "CURSOR", "GROUP CURSOR", "GROUP ICON", "ICON", "RCDATA",
                                      "STRINGS", "VERSION", "WAVE"}));
  // No form detection in resource files; both languages are records of their own.
  EXPECT_EQ(ItemNames(image, "RCDATA"), (std::vector<std::string>{"0003", "0003", "0010", "MAINFORM"}));
  const TResourceItem* item = image.FindItem("RCDATA", "0010");
  EXPECT_EQ(item->Data(), std::string("raw data\0", 9));
  // In a resource file the type keeps its raw id, 10 for RCDATA, and a named type such as WAVE
  // reports 0xFFFF where the PE reader gives 0.
  EXPECT_EQ(item->ResType, 10);
  EXPECT_TRUE(item->IsUnicode);
  EXPECT_EQ(image.Resources().Item(image.Resources().IndexOf("WAVE"))->ResType, 0xFFFF);
}

TEST(ExeImage, SixteenBitResourceFile) {
  // Records come out of type order, and RCDATA is split into two runs. The listing must still
  // group them under one type, keeping file order within it: 0007, ABC, 0002.
  std::string res = BuildRes16({
      {{16, ""}, {1, ""}, "ver"},
      {{0, "WAVE"}, {0, "CHIME"}, "RIFF"},
      {{10, ""}, {7, ""}, "seven"},
      {{10, ""}, {0, "ABC"}, "abc"},
      {{11, ""}, {1, ""}, "msg"},
      {{10, ""}, {2, ""}, "two"},  // a later run of the same type
      {{13, ""}, {1, ""}, "x"},
      {{256, ""}, {1, ""}, "help"},
  });
  TExeImage image(WriteTemp("sixteen.res", res));
  EXPECT_TRUE(image.Is16Bit());
  // Types 11 and 256 get names, while 13 gets the Unknown Type text with its id in four hex
  // digits.
  EXPECT_EQ(TypeNames(image), (std::vector<std::string>{"MESSAGE TABLE", "POP-UP HELP", "RCDATA",
                                                        "Unknown Type: 0x000D", "VERSION", "WAVE"}));
  EXPECT_EQ(ItemNames(image, "RCDATA"), (std::vector<std::string>{"0007", "ABC", "0002"}));
  EXPECT_EQ(image.FindItem("WAVE", "CHIME")->Data(), "RIFF");
  EXPECT_EQ(image.FindItem("RCDATA", "0007")->Data(), "seven");
  EXPECT_EQ(image.FindItem("RCDATA", "0002")->Data(), "two");
  // 16-bit resource data is not flagged Unicode, unlike the windres file's records.
  EXPECT_FALSE(image.FindItem("RCDATA", "0007")->IsUnicode);
}

TEST(ExeImage, ExtensionChoosesTheResourceFileReader) {
  std::string res16 = BuildRes16({{{10, ""}, {1, ""}, "data"}});
  // A 32-byte buffer shaped as one header record of a 32-bit resource file: the header size at
  // byte 4 and 0xFFFF marks at bytes 8 and 12.
  std::string res32(32, '\0');
  res32[4] = 32;
  res32[8] = res32[9] = char(0xFF);
  res32[12] = res32[13] = char(0xFF);
  // The extension alone, in any letter case, sends a file to the resource-file reader, and the
  // content then decides the width. That is why .r16 holding 32-bit data still reads, as the last
  // check shows. An .exe long enough for a DOS header but without MZ fails as not executable,
  // while a bare MZ fails during reading.
  struct Case {
    const char* name;
    std::string data;
    const char* error;
  } cases[] = {
      {"a.DCR", res16, ""},
      {"b.r16", res32, ""},
      {"c.drs", "MZ not a resource file", "Not a valid resource file"},
      {"d.R32", "", "Not a valid resource file"},
      {"e.exe", "plain text, not an executable, long enough for the DOS header......", "Unable to read Executable"},
      {"f.exe", "MZ", "Read file"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ErrorOf(WriteTemp(c.name, c.data)), c.error);
  }
  // A path that does not exist fails at opening, before any format check.
  EXPECT_EQ(ErrorOf(test::TempDir() + "/missing.exe"), "Opening File");
  EXPECT_TRUE(TExeImage(WriteTemp("a.dcr", res16)).Is16Bit());
  EXPECT_FALSE(TExeImage(WriteTemp("a.r16", res32)).Is16Bit());
}

TEST(ExeImage, NeExecutable) {
  // Type 10 mixes items whose data begins with TPF0 with other items; the former are listed as
  // FORMS and the rest stay RCDATA.
  std::string ne = BuildNe({
      {{10, ""}, {{{100, ""}, "TPF0 form hundred"}, {{10, ""}, "raw ten"}, {{2, ""}, "TPF0 form two"},
                  {{0, "NAMED"}, "raw named"}}},
      {{6, ""}, {{{1, ""}, std::string("\5Hello\0\3Bye", 11)}}},
      {{0x11, ""}, {{{1, ""}, "x"}}},
      {{0, "CMPBMP"}, {{{3, ""}, "bits"}}},
  });
  TExeImage image(WriteTemp("prog.exe", ne));
  EXPECT_TRUE(image.Is16Bit());
  EXPECT_EQ(TypeNames(image),
            (std::vector<std::string>{"CMPBMP", "FORMS", "RCDATA", "STRINGS", "Unknown Type: 0x8011"}));
  // Numeric ids sort numerically, so 2 comes before 100.
  EXPECT_EQ(ItemNames(image, "FORMS"), (std::vector<std::string>{"2", "100"}));
  EXPECT_EQ(ItemNames(image, "RCDATA"), (std::vector<std::string>{"10", "NAMED"}));
  const TResourceItem* form = image.FindItem("FORMS", "100");
  EXPECT_EQ(form->ResType, rtForms);
  EXPECT_EQ(form->Data().substr(0, 17), "TPF0 form hundred");
  // The item's 17 bytes report a size that is a multiple of 16, so the size comes from the table's
  // units, not the data length.
  EXPECT_EQ(form->Size % 16, 0u);
  EXPECT_EQ(image.FindItem("RCDATA", "10")->ResType, rtRCData);
  EXPECT_EQ(image.FindItem("CMPBMP", "3")->ResType, 0);
  // NE marks integer ids with the high bit, so id 1 reads back as 0x8001; the 0x8011 type name
  // above shows the same bit.
  EXPECT_EQ(image.FindItem("STRINGS", "1")->Id, 0x8001);
}

TEST(ExeImage, NeNumericIdsOrderNumerically) {
  TExeImage image(WriteTemp("order.exe", BuildNe({{{2, ""}, {{{100, ""}, "c"}, {{10, ""}, "b"}, {{2, ""}, "a"}}}})));
  // Sorting the names as strings would give 10, 100, 2 instead.
  EXPECT_EQ(ItemNames(image, "BITMAP"), (std::vector<std::string>{"2", "10", "100"}));
}

TEST(ExeImage, NeWithoutWindowsResourcesIsEmpty) {
  // The second BuildNe argument is the alignment shift, as ResultCodes shows. With the third
  // argument set to 1, the image lists no resources even though it holds one.
  std::string os2 = BuildNe({{{2, ""}, {{{1, ""}, "a"}}}}, 4, 1);
  EXPECT_EQ(TExeImage(WriteTemp("os2.exe", os2)).Resources().Count(), 0);
  // A bare 64-byte MZ header, with its word at 0x18 set to 0x1C, reads as a 16-bit image with no
  // resources rather than as an error.
  std::string dos(64, '\0');
  dos[0] = 'M';
  dos[1] = 'Z';
  dos[0x18] = 0x1C;
  TExeImage image(WriteTemp("dos.exe", dos));
  EXPECT_TRUE(image.Is16Bit());
  EXPECT_EQ(image.Resources().Count(), 0);
}

TEST(ExeImage, PeErrors) {
  REQUIRE_EXE_FIXTURES();
  // A fixture without resources raises an error rather than giving an empty list.
  EXPECT_EQ(ErrorOf(ExeFixture("dep64.dll")), "No resources in this file.");
  std::string pe = test::ReadFile(ExeFixture("app64.exe"));
  // Only the low byte of the header offset stored at 0x3C is read here; the byte it points at is
  // the first signature byte.
  std::string bad = pe;
  bad[bad[0x3C] & 0xFF] = 'X';  // "PE" signature
  EXPECT_EQ(ErrorOf(WriteTemp("badsig.exe", bad)), "Not a PE (WIN32 Executable) file");
  // A file cut to 256 bytes gets the same message as a bad signature.
  EXPECT_EQ(ErrorOf(WriteTemp("cut.exe", pe.substr(0, 0x100))), "Not a PE (WIN32 Executable) file");
}

TEST(ExeImage, ImageOpenErrorsAndDamagedTables) {
  // Catches only EExe32Image, the lower reader's error type, and gives an empty string when
  // opening succeeds.
  auto error32 = [](const std::string& path) {
    try {
      TExe32Image image(path);
    } catch (const EExe32Image& e) {
      return e.Message();
    }
    return std::string();
  };
  const std::string dir = test::MakeTempSubdir("img32");
  EXPECT_EQ(error32(dir + "/none.exe"), "Couldn't open: " + dir + "/none.exe");
  // A directory fails the same way a missing file does.
  EXPECT_EQ(error32(dir), "Couldn't open: " + dir);
  ASSERT_EQ(mkfifo((dir + "/pipe").c_str(), 0600), 0);
  EXPECT_EQ(error32(dir + "/pipe"), "Couldn't open: " + dir + "/pipe");  // at once: no wait for a writer
  // An empty file opens but fails when it is mapped.
  EXPECT_EQ(error32(WriteTemp("empty.exe", "")), "CreateFileMapping failed");
  REQUIRE_EXE_FIXTURES();
  std::string pe = test::ReadFile(ExeFixture("app64.exe"));
  // root is the file offset of the root resource directory. Bytes 14 and 15 of its 16-byte header
  // hold the id entry count, so the error names root + 16, where the entries would start.
  const uint32_t root = TExe32Image(ExeFixture("app64.exe")).FindSection(".rsrc")->PointerToRawData;
  pe[root + 14] = pe[root + 15] = char(0xFF);  // far more id entries than the file holds
  EXPECT_EQ(ErrorOf(WriteTemp("baddir.exe", pe)),
            "Damaged file: a table lies outside the file (a resource directory at offset " +
                std::to_string(root + 16) + ")");
}

TEST(ExeImage, DataOutsideTheFileFailsOnLoad) {
  // A resource whose size runs past the end of the file.
  std::string res = BuildRes16({{{10, ""}, {1, ""}, "data"}});
  res[res.size() - 8] = char(0x7F);  // size dword's low byte
  TExeImage image(WriteTemp("long.res", res));
  const TResourceItem* item = image.Resources().Item(0);
  ASSERT_TRUE(item);
  TMemoryStream stream;
  EXPECT_THROW(item->LoadData(stream), EExeImage);
}

TEST(ExeImage, DataReadInPiecesStopsWhenAsked) {
  // 9 MiB of patterned bytes, so a piece placed wrongly would change the content.
  std::string big(9u << 20, 0);
  for (size_t i = 0; i < big.size(); ++i) big[i] = char(i * 7 / 5);
  TExeImage image(WriteTemp("pieces.res", BuildRes16({{{10, ""}, {1, ""}, big}})));
  const TResourceItem* item = image.Resources().Item(0);
  ASSERT_TRUE(item);
  std::string data;
  int steps = 0;
  // The callback runs once per piece and returns true to go on; 9 MiB reads in pieces of 4, 4 and
  // 1 MiB.
  EXPECT_TRUE(item->ReadData(data, [&] { return ++steps > 0; }));
  EXPECT_EQ(steps, 3);  // 4 + 4 + 1 MB
  EXPECT_TRUE(data == big);
  // Returning false stops after the first piece; ReadData then reports false and leaves the 4 MiB
  // already read in data.
  EXPECT_FALSE(item->ReadData(data, [] { return false; }));
  EXPECT_EQ(data.size(), 4u << 20);
}

TEST(ExeHeaders, ResultCodes) {
  TExeHeaders h;
  EXPECT_EQ(ReadExeHeaders(test::TempDir() + "/none.exe", h), ehOpenFailed);
  // Two bytes fail while reading, and 64 bytes without MZ are not executable.
  EXPECT_EQ(ReadExeHeaders(WriteTemp("short.exe", "MZ"), h), ehReadFailed);
  EXPECT_EQ(ReadExeHeaders(WriteTemp("text.exe", std::string(64, 'x')), h), ehNotExecutable);
  std::string ne = BuildNe({{{2, ""}, {{{1, ""}, "a"}, {{0, "NAME"}, "b"}}}}, 5);
  ASSERT_EQ(ReadExeHeaders(WriteTemp("ok.exe", ne), h), ehOk);
  EXPECT_EQ(h.AlignShift, 5);
  ASSERT_EQ(h.Types.size(), 1u);
  EXPECT_EQ(h.Types[0].Resources[1].Name, "NAME");
  // A resource table cut short.
  EXPECT_EQ(ReadExeHeaders(WriteTemp("cut.exe", ne.substr(0, 0xC8)), h), ehReadFailed);
  EXPECT_TRUE(h.Types.empty());
  EXPECT_EQ(ExeHeaderErrorText(ehNoMemory), "Memory allocation");
}

}  // namespace
}  // namespace vesper::resexplorer
