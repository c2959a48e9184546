/*
 * Reads and writes the ".fav" format: a signature string followed by three counted sections of
 * folders, paths and entries, each item a fixed run of filer values. TFavReader checks every value
 * as it reads it and raises EReadError at the offset where that value starts. ReadFavList turns a
 * missing signature, and separately any such error, into EFavFileError naming the file. References
 * are checked only against what is already read, so a folder's parent must come before it.
 * WriteFavList emits values in the same order the reader expects.
 */
#include "wizards/favourites/core/FavFile.h"

#include <algorithm>
#include <climits>

#include "platform/Files.h"
#include "platform/filer/FilerValues.h"

namespace vesper::favourites {
namespace {

const char* const kSignature = "@(#)";

// Reads one list, raising EReadError (with the offset) for what is wrong.
class TFavReader {
 public:
  explicit TFavReader(std::string_view data) : reader_(data) {}

  // Any read error or another value type counts as no signature, so the caller reports "not a
  // Favourites File" rather than "damaged".
  bool Signature() {
    try {
      TValueType t = reader_.NextValue();
      return (t == vaString || t == vaLString) && reader_.ReadString() == kSignature;
    } catch (const EReadError&) {
      return false;
    }
  }

  TFavList List() {
    TFavList list;
    // The order matters: Entry checks folder ids against list.Folders and path indexes against
    // list.Paths, so both must be complete first.
    for (int32_t n = Count("folder count"); n > 0; --n) list.Folders.push_back(Folder(list));
    for (int32_t n = Count("path count"); n > 0; --n) list.Paths.push_back(Path());
    for (int32_t n = Count("entry count"); n > 0; --n) list.Entries.push_back(Entry(list));
    // Bytes after the last entry refuse the whole file.
    if (!reader_.AtEnd()) reader_.Error("data after the last entry");
    return list;
  }

 private:
  // The offset is taken before reading so the error points at the value's start; the 64-bit value
  // is narrowed only after the range check.
  int32_t Integer(const char* what) {
    size_t at = reader_.Position();
    int64_t v = reader_.ReadInteger();
    if (v < INT32_MIN || v > INT32_MAX) reader_.ErrorAt(at, std::string(what) + " out of range");
    return int32_t(v);
  }

  // A zero count gives an empty section; a negative one is refused.
  int32_t Count(const char* what) {
    size_t at = reader_.Position();
    int32_t n = Integer(what);
    if (n < 0) reader_.ErrorAt(at, std::string("negative ") + what);
    return n;
  }

  std::string Text(const char* what) {
    size_t at = reader_.Position();
    TValueType t = reader_.NextValue();
    if (t != vaString && t != vaLString) reader_.ErrorAt(at, std::string(what) + ": text expected");
    std::string s = reader_.ReadString();
    if (s.find('\0') != std::string::npos) reader_.ErrorAt(at, std::string(what) + " holds a NUL byte");
    return s;
  }

  // A linear search, so reading n folders costs about n²/2 comparisons.
  static bool HasFolder(const TFavList& list, int32_t id) {
    return std::any_of(list.Folders.begin(), list.Folders.end(), [id](const TFavFolder& f) { return f.Id == id; });
  }

  TFavFolder Folder(const TFavList& list) {
    TFavFolder f;
    size_t at = reader_.Position();
    f.ParentId = Integer("parent id");
    // -1 marks a top-level folder; since a parent must precede its child, no cycle can be read.
    if (f.ParentId != -1 && !HasFolder(list, f.ParentId))
      reader_.ErrorAt(at, "parent id " + std::to_string(f.ParentId) + " names no folder before it");
    at = reader_.Position();
    f.Id = Integer("folder id");
    // -1 cannot be an id because it means "no parent"; repeated ids are refused.
    if (f.Id == -1 || HasFolder(list, f.Id)) reader_.ErrorAt(at, "folder id " + std::to_string(f.Id) + " is not unique");
    f.Caption = Text("folder caption");
    return f;
  }

  std::string Path() {
    size_t at = reader_.Position();
    std::string path = Text("path");
    if (path.empty()) reader_.ErrorAt(at, "empty path");
    return path;
  }

  TFileEntry Entry(const TFavList& list) {
    TFileEntry e;
    size_t at = reader_.Position();
    e.FolderId = Integer("folder id");
    if (!HasFolder(list, e.FolderId)) reader_.ErrorAt(at, "folder id " + std::to_string(e.FolderId) + " names no folder");
    at = reader_.Position();
    e.FileName = Text("file name");
    // For example "", ".", ".." and "../x" are refused, so an entry can only name something
    // directly inside its path.
    if (e.FileName.empty() || e.FileName == "." || e.FileName == ".." || e.FileName.find('/') != std::string::npos)
      reader_.ErrorAt(at, "file name \"" + e.FileName + "\" is not a name inside a folder");
    at = reader_.Position();
    e.PathIndex = Integer("path index");
    if (e.PathIndex < 0 || size_t(e.PathIndex) >= list.Paths.size())
      reader_.ErrorAt(at, "path index " + std::to_string(e.PathIndex) + " out of range");
    at = reader_.Position();
    // The method must lie in 0 to kExecMethodCount - 1 before the cast.
    int32_t method = Integer("execute method");
    if (method < 0 || method >= kExecMethodCount)
      reader_.ErrorAt(at, "execute method " + std::to_string(method) + " out of range");
    e.Method = TExecMethod(method);
    e.Program = Text("program");
    e.Comment = Text("comment");
    return e;
  }

  TValueReader reader_;
};

// The reader takes counts as int32 values, so a larger count would not read back; it is refused
// while writing.
void WriteCount(TValueWriter& w, size_t n) {
  if (n > size_t(INT32_MAX)) throw EWriteError("Too many items to store: " + std::to_string(n));
  w.WriteInteger(int64_t(n));
}

}  // namespace

TFavList ReadFavList(std::string_view data, const std::string& fileName) {
  TFavReader reader(data);
  // Checked outside the try block so a missing signature gets its own message.
  if (!reader.Signature()) throw EFavFileError(fileName + " is not a Favourites File");
  try {
    return reader.List();
  } catch (const EReadError& e) {
    throw EFavFileError(fileName + " is a damaged Favourites File: " + e.Message());
  }
}

std::string WriteFavList(const TFavList& list) {
  std::string out;
  TValueWriter w(out);
  w.WriteString(kSignature);
  WriteCount(w, list.Folders.size());
  for (const TFavFolder& f : list.Folders) {
    w.WriteInteger(f.ParentId);
    w.WriteInteger(f.Id);
    w.WriteString(f.Caption);
  }
  WriteCount(w, list.Paths.size());
  for (const std::string& p : list.Paths) w.WriteString(p);
  WriteCount(w, list.Entries.size());
  for (const TFileEntry& e : list.Entries) {
    w.WriteInteger(e.FolderId);
    w.WriteString(e.FileName);
    w.WriteInteger(e.PathIndex);
    w.WriteInteger(e.Method);
    w.WriteString(e.Program);
    w.WriteString(e.Comment);
  }
  return out;
}

TFavList LoadFavFile(const std::string& fileName) { return ReadFavList(ReadFileBytes(fileName), fileName); }

void SaveFavFile(const std::string& fileName, const TFavList& list) { SaveFileAtomic(fileName, WriteFavList(list)); }

}  // namespace vesper::favourites
