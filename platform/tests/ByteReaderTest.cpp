/*
 * Checks TByteReader over a 12-byte buffer: little-endian reads at the cursor and at absolute
 * offsets, all-or-nothing multi-field reads, alignment, C strings and the range check Has. It then
 * checks the wording of EByteReadError messages, including the file name and base offset a reader
 * can carry, and that a reader from TMappedFile names its file. A failed read is expected to leave
 * the cursor where it was.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/ByteReader.h"
#include "platform/MappedFile.h"
#include "tests/support/TestSupport.h"

using namespace vesper;

namespace {

// Bytes 0x01 to 0x0A, a zero, then 'z'. The explicit length of 12 keeps the zero and the 'z',
// which a string_view built from the bare literal would cut off at the zero.
const std::string_view kBytes("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x00z", 12);

// Runs one read and turns its EByteReadError into the message plus the error's offset, so one
// string compares both. A read that does not throw gives "no error", and other exceptions pass
// through.
std::string FailureOf(const std::function<void()>& read) {
  try {
    read();
  } catch (const EByteReadError& e) {
    return e.Message() + " @" + std::to_string(e.Offset);
  }
  return "no error";
}

}  // namespace

TEST(ByteReader, ReadsLittleEndianAtTheCursorAndAtOffsets) {
  TByteReader r(kBytes);
  EXPECT_EQ(r.U8("a"), 0x01);
  EXPECT_EQ(r.U16("b"), 0x0302);
  // U8, U16 and U32 take 1 + 2 + 4 bytes, so the cursor ends at 7.
  EXPECT_EQ(r.U32("c"), 0x07060504u);
  EXPECT_EQ(r.Position(), 7u);
  uint8_t b8;
  uint16_t b16;
  EXPECT_THROW(r.Fields("a record", b8, b16, b16, b16), EByteReadError);  // 7 bytes of 5: none read
  EXPECT_EQ(r.Position(), 7u);
  // One byte and one word fit the 3 bytes at 7..9: b8 gets 0x08 and b16 gets 0x09 then 0x0A as
  // 0x0A09.
  r.Fields("a record", b8, b16);
  EXPECT_EQ(b8, 0x08);
  EXPECT_EQ(b16, 0x0A09);
  r.Seek(7, "a record");
  EXPECT_EQ(r.Bytes(3, "d"), "\x08\x09\x0A");
  r.Align(8);
  EXPECT_EQ(r.Position(), 12u);  // clipped to the end
  EXPECT_TRUE(r.AtEnd());
  EXPECT_EQ(r.U64At(0, "e"), 0x0807060504030201ull);
  // Offset 10 holds the zero and offset 11 holds 'z' (0x7A), so the word is 0x7A00.
  EXPECT_EQ(r.U16At(10, "f"), 0x7A00);
  EXPECT_EQ(r.CStringAt(8, "g"), "\x09\x0A");
  EXPECT_EQ(r.CStringAt(11, "h"), "z");  // unterminated: up to the end
  r.Seek(8, "i");
  EXPECT_EQ(r.CString("j"), "\x09\x0A");
  EXPECT_EQ(r.Position(), 11u);
  EXPECT_THROW(r.CString("k"), EByteReadError);  // "z" has no terminator
  EXPECT_TRUE(r.Has(12, 0));
  EXPECT_FALSE(r.Has(11, 2));
  EXPECT_FALSE(r.Has(~0ull, 2));  // no wrap-around
  std::string out;
  AppendLE<uint32_t>(out, 0x04030201u);
  AppendLE<uint16_t>(out, 0xBEEF);
  EXPECT_EQ(out, "\x01\x02\x03\x04\xEF\xBE");
  EXPECT_EQ(LoadLE<uint32_t>(out.data()), 0x04030201u);
}

TEST(ByteReader, ErrorsNameWhatTheOffsetAndTheFile) {
  TByteReader plain(kBytes);
  // A view of bytes 4..11 that reports file offsets: its offset 0 is offset 100 of app.exe, so its
  // data end at 100 + 8 = 108.
  TByteReader inFile(kBytes.substr(4), "app.exe", 100);
  struct Case {
    std::function<void()> read;
    std::string expected;
  } cases[] = {
      {[&] { plain.U32At(10, "the section count"); },
       "Cannot read the section count at offset 10: the data end at offset 12 @10"},
      {[&] { plain.U16At(~0ull - 1, "a name"); },
       "Cannot read a name at offset 18446744073709551614: the data end at offset 12 @18446744073709551614"},
      {[&] { inFile.BytesAt(2, 7, "the header"); },
       "Cannot read the header at offset 102 of app.exe: the data end at offset 108 @102"},
      {[&] { inFile.Seek(9, "the table"); },
       "Cannot read the table at offset 109 of app.exe: the data end at offset 108 @109"},
      {[&] { inFile.CStringAt(8, "the module name"); },
       "Cannot read the module name at offset 108 of app.exe: the data end at offset 108 @108"},
  };
  for (const Case& c : cases) EXPECT_EQ(FailureOf(c.read), c.expected);
  // A failed read leaves the cursor where it was.
  TByteReader r(kBytes);
  r.Skip(10, "x");
  EXPECT_THROW(r.U32("y"), EByteReadError);
  EXPECT_THROW(r.Skip(3, "z"), EReadError);
  EXPECT_EQ(r.Position(), 10u);
}

TEST(ByteReader, MappedFileReaderNamesTheFile) {
  const std::string path = test::MakeTempSubdir("bytereader") + "/f.bin";
  test::WriteFile(path, std::string(kBytes));
  TMappedFile f;
  f.Open(path);
  TByteReader r = f.Reader();
  EXPECT_EQ(r.U16At(0, "x"), 0x0201);
  // The mapped reader adds no base offset, so offset 9 is reported as 9 and the end as the file
  // size, 12.
  EXPECT_EQ(FailureOf([&] { r.U32At(9, "the tail"); }),
            "Cannot read the tail at offset 9 of " + path + ": the data end at offset 12 @9");
}
