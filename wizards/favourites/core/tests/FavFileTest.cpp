/*
 * Tests the favourites file reader and writer. They check the exact bytes written for a small
 * list, round trips of a list that needs every integer width, and saving and loading through a
 * real file. They also check the two kinds of refusal: data that is not a list gets a "not a
 * Favourites File" message. A damaged list gets a "damaged" message that carries the read offset
 * and the reason, and the whole file is refused.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/Files.h"
#include "tests/support/TestSupport.h"
#include "wizards/favourites/core/FavFile.h"

namespace vesper::favourites {
namespace {

// A list with nesting, every integer width, a long text and empty texts.
TFavList SampleList() {
  // Ids 200 and 70000 and a 300-character caption need the wider integer and long-text forms, and
  // the empty caption and program check zero-length texts.
  TFavList l;
  l.Folders = {{-1, 1, "Sources"}, {1, 200, "Units"}, {200, 70000, std::string(300, 'x')}, {-1, 2, ""}};
  l.Paths = {"/src/Mixed Case/", "/src/"};
  l.Entries = {{1, "a.pas", 1, emIDEOpen, "", "main"},
               {200, "B.dpr", 0, emIDEProject, "", ""},
               {70000, "c.txt", 0, emExecuteWith, "/usr/bin/less", "read it"},
               {2, "d.sh", 1, emExecute, "", ""}};
  return l;
}

// A short text value is a tag byte, a one-byte length and the characters, so only texts of up to
// 255 characters fit this helper.
std::string Str(const std::string& s) { return std::string("\x06", 1) + char(s.size()) + s; }
// char(-1) gives the byte FF, which must read back as the parent id -1.
std::string Int8(int v) { return std::string("\x02", 1) + char(v); }

// One folder, one path, one entry, byte by byte.
const std::string kSmallFile = Str("@(#)") + Int8(1) + Int8(-1) + Int8(7) + Str("Top") + Int8(1) + Str("/p/") +
                               Int8(1) + Int8(7) + Str("f.pas") + Int8(0) + Int8(0) + Str("") + Str("note");

TEST(FavFileTest, WritesTheFilerEncodingAndReadsItBack) {
  TFavList small{{{-1, 7, "Top"}}, {"/p/"}, {{7, "f.pas", 0, emIDEOpen, "", "note"}}};
  // The order is the signature, then the folder count with each folder's parent, id and caption.
  // Then come the path count and paths, and finally the entry count with each entry's folder,
  // name, path index, method, program and comment.
  EXPECT_EQ(WriteFavList(small), kSmallFile);
  EXPECT_EQ(ReadFavList(kSmallFile, "small.fav"), small);
  EXPECT_EQ(MaxFolderId(ReadFavList(kSmallFile, "small.fav")), 7);

  std::string bytes = WriteFavList(SampleList());
  // Integer values are little-endian: 200 is C8 00, 70000 is 70 11 01 00, and the 300 length is 2C
  // 01 00 00.
  EXPECT_NE(bytes.find(std::string("\x03\xC8\x00", 3)), std::string::npos);         // id 200: two bytes
  EXPECT_NE(bytes.find(std::string("\x04\x70\x11\x01\x00", 5)), std::string::npos); // id 70000: four
  EXPECT_NE(bytes.find(std::string("\x0C\x2C\x01\x00\x00", 5)), std::string::npos); // 300 characters
  TFavList read = ReadFavList(bytes, "sample.fav");
  EXPECT_EQ(read, SampleList());
  // Writing what was read must reproduce the same bytes, so reading loses nothing.
  EXPECT_EQ(WriteFavList(read), bytes);
}

TEST(FavFileTest, SavesAtomicallyAndLoads) {
  std::string file = test::MakeTempSubdir("favfile") + "/list.fav";
  SaveFavFile(file, SampleList());
  EXPECT_EQ(LoadFavFile(file), SampleList());
  EXPECT_EQ(test::ReadFile(file), WriteFavList(SampleList()));
  // A missing file fails with EFOpenError rather than a list-format error.
  EXPECT_THROW(LoadFavFile(file + ".missing"), EFOpenError);
}

TEST(FavFileTest, RefusesAFileThatIsNotAList) {
  // Empty data, the signature bytes without their text tag, a wrong signature, and data that does
  // not start with the signature are all refused as not a list. The message uses the name passed
  // in.
  for (std::string data : {std::string(), std::string("@(#)"), Str("@(#X") + Int8(0), Int8(4) + Str("@(#)")}) {
    try {
      ReadFavList(data, "/x/other.fav");
      ADD_FAILURE() << "accepted " << data;
    } catch (const EFavFileError& e) {
      EXPECT_EQ(e.Message(), "/x/other.fav is not a Favourites File");
    }
  }
}

TEST(FavFileTest, RefusesDamagedFilesWhole) {
  const std::string sig = Str("@(#)");
  const std::string top = Int8(1) + Int8(-1) + Int8(7) + Str("Top");
  const std::string path = Int8(1) + Str("/p/");
  auto entry = [](int folder, const std::string& name, int pathIndex, int method) {
    return Int8(1) + Int8(folder) + Str(name) + Int8(pathIndex) + Int8(method) + Str("") + Str("");
  };
  // Each case breaks one thing, and `reason` is text the error message must contain.
  struct Case {
    std::string data, reason;
  } cases[] = {
      {sig + Int8(1) + Int8(5) + Int8(7) + Str("Orphan") + Int8(0) + Int8(0), "parent id 5 names no folder"},
      {sig + Int8(2) + Int8(-1) + Int8(7) + Str("A") + Int8(-1) + Int8(7) + Str("B") + Int8(0) + Int8(0),
       "folder id 7 is not unique"},
      {sig + top + path + entry(7, "f.pas", 1, 0), "path index 1 out of range"},
      {sig + top + path + entry(7, "f.pas", -1, 0), "path index -1 out of range"},
      {sig + top + path + entry(7, "f.pas", 0, 4), "execute method 4 out of range"},
      {sig + top + path + entry(7, "f.pas", 0, -1), "execute method -1 out of range"},
      {sig + top + path + entry(8, "f.pas", 0, 0), "folder id 8 names no folder"},
      {sig + top + path + entry(7, "../../etc/passwd", 0, 0), "is not a name inside a folder"},
      {sig + top + path + entry(7, "", 0, 0), "is not a name inside a folder"},
      {sig + Int8(-3), "negative folder count"},
      {sig + top + path + entry(7, "f.pas", 0, 0) + "x", "data after the last entry"},
      {sig + top + path + Int8(2) + entry(7, "f.pas", 0, 0).substr(2), "value expected, the stream ends"},
      {sig + Int8(0) + Int8(1) + std::string("\x12\x01\x00\x00\x00P\x00", 7) + Int8(0), "path: text expected"},
      {sig + std::string("\x13\x00\x00\x00\x00\x01\x00\x00\x00", 9), "folder count out of range"},
      {sig + Int8(1) + Int8(-1) + Int8(1) + std::string("\x0C\xFF\xFF\xFF\x7F", 5), "runs past the end"},
  };
  for (const Case& c : cases) {
    try {
      ReadFavList(c.data, "bad.fav");
      ADD_FAILURE() << "accepted a file with: " << c.reason;
    } catch (const EFavFileError& e) {
      // Every damaged case shares this prefix, followed by the offset where reading stopped.
      EXPECT_EQ(e.Message().rfind("bad.fav is a damaged Favourites File: Stream read error at offset ", 0), 0u)
          << e.Message();
      EXPECT_NE(e.Message().find(c.reason), std::string::npos) << e.Message();
    }
  }
}

}  // namespace
}  // namespace vesper::favourites
