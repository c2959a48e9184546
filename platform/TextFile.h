// A text file as an editor keeps it: the bytes read, the encoding and line
// end found in them, and the text to edit (UTF-8, lines split at "\n").
// Saving writes the bytes read again while the text is unchanged, else the
// text in the file's encoding with its line end. Whole-file saves are
// atomic, go through a symbolic link to the file it names and can keep the
// previous file as "<name>.bak".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vesper {

// teUtf8: valid UTF-8 with bytes above 0x7F (or the ANSI code page is
// UTF-8); teAnsi: the ANSI code page (Windows-1252 or VESPER_ACP); teLatin1:
// byte for byte as U+0000..U+00FF, for a file that is not UTF-8 while the
// ANSI code page is.
enum class TTextEncoding { teAnsi, teUtf8, teLatin1 };

// What tells a changed file on disk: identity, size and modification time
// (through symbolic links). A missing file has exists false.
struct TFileStamp {
  bool exists = false;
  uint64_t device = 0, inode = 0;
  int64_t size = 0, mtimeNs = 0;
  bool operator==(const TFileStamp&) const = default;
};
TFileStamp FileStampOf(const std::string& path);

// The file a chain of symbolic links ends at (the path itself when it is no
// link; a dangling link gives the name it points to). Relative targets count
// from the link's folder. Raises EFCreateError on a loop.
std::string ResolveSymlinks(const std::string& path);
// The backup of `path`: ".bak" appended to the whole name.
inline std::string BackupFileName(const std::string& path) { return path + ".bak"; }
// Writes `data` atomically to the file `path` names (following links); with
// `backup`, an existing file is first copied to its BackupFileName.
void SaveFileThroughLinks(const std::string& path, std::string_view data, bool backup);

class TTextFile {
 public:
  // Reads `path` (raises EFOpenError) and remembers its stamp.
  void Load(const std::string& path);
  // Takes `bytes` read from a file that had `stamp` then.
  void SetLoaded(std::string bytes, const TFileStamp& stamp);
  // Takes `bytes` as read from a file.
  void SetBytes(std::string bytes);
  // A new empty file: ANSI, "\n", no file behind it.
  void Clear();

  const std::string& Bytes() const { return bytes_; }
  TTextEncoding Encoding() const { return encoding_; }
  // Saves from now on in `encoding` (the text stays as it is).
  void SetEncoding(TTextEncoding encoding);
  // "\r\n", "\n" or "\r": the first line end of the file; "\n" when it has none.
  const std::string& LineEnd() const { return lineEnd_; }
  bool HasBom() const { return bom_; }
  // The text to edit: UTF-8 without a byte order mark; CR LF, LF and a lone
  // CR each end a line and become "\n".
  const std::string& Text() const { return text_; }

  // The file's bytes for `text` (in the form of Text()): the bytes read when
  // the text is unchanged.
  std::string Encode(std::string_view text) const;
  // True when the file's encoding holds every character of `text`.
  bool CanEncode(std::string_view text) const;
  // Writes Encode(text) (SaveFileThroughLinks) and takes the result as read.
  void Save(const std::string& path, std::string_view text, bool backup);

  // The stamp of the file when it was loaded or saved.
  const TFileStamp& Stamp() const { return stamp_; }
  // True when `path` is no longer the file loaded or saved last.
  bool ChangedOnDisk(const std::string& path) const;

 private:
  std::string Decode(std::string_view bytes) const;
  std::string EncodeChars(std::string_view text) const;

  std::string bytes_;
  std::string text_;
  std::string lineEnd_ = "\n";
  TTextEncoding encoding_ = TTextEncoding::teAnsi;
  bool bom_ = false;
  TFileStamp stamp_;
};

}  // namespace vesper
