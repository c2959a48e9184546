/*
 * Keeps a text file in two forms, the raw bytes and the UTF-8 text an editor works on, with the
 * encoding, line end, byte order mark and stamp needed to turn text back into bytes. Loading runs
 * SetBytes: it checks the mark, detects the encoding, records the first line end, normalises line
 * ends and decodes. Saving goes back through Encode, which reuses the stored bytes while the text
 * is unchanged, then writes through symbolic links and refreshes the stamp that ChangedOnDisk
 * compares against.
 */
#include "platform/TextFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "platform/CodePage.h"
#include "platform/Exception.h"
#include "platform/Files.h"

namespace vesper {

namespace {

const std::string_view kBom = "\xEF\xBB\xBF";
// The number of link hops ResolveSymlinks follows before it treats the chain as a loop.
constexpr int kMaxLinks = 40;

// The first line end of `bytes`, "\n" when there is none.
std::string FirstLineEnd(std::string_view bytes) {
  size_t p = bytes.find_first_of("\r\n");
  // Only the first CR or LF decides: "a\r\nb\nc" gives "\r\n", a CR followed by anything else
  // gives "\r".
  if (p == std::string_view::npos || bytes[p] == '\n') return "\n";
  return p + 1 < bytes.size() && bytes[p + 1] == '\n' ? "\r\n" : "\r";
}

// CR LF, LF and a lone CR to "\n" (bytes below 0x80 are the same characters
// in every encoding here).
std::string SplitLines(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (size_t i = 0;;) {
    const size_t cr = bytes.find('\r', i);
    out.append(bytes.substr(i, cr == std::string_view::npos ? std::string_view::npos : cr - i));
    if (cr == std::string_view::npos) return out;
    out += '\n';
    // CR LF is consumed as a pair so it becomes one "\n"; lone LF bytes are copied by the append.
    i = cr + 1 < bytes.size() && bytes[cr + 1] == '\n' ? cr + 2 : cr + 1;
  }
}

std::string JoinLines(std::string_view text, const std::string& lineEnd) {
  // The text already ends lines with "\n", so nothing needs converting.
  if (lineEnd == "\n") return std::string(text);
  std::string out;
  out.reserve(text.size() + text.size() / 32);
  for (size_t i = 0;;) {
    const size_t lf = text.find('\n', i);
    out.append(text.substr(i, lf == std::string_view::npos ? std::string_view::npos : lf - i));
    if (lf == std::string_view::npos) return out;
    out += lineEnd;
    i = lf + 1;
  }
}

bool IsAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string Latin1ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      out += c;
    } else {
      // Each byte 0x80 to 0xFF becomes the two-byte UTF-8 form of the code point equal to it, e.g.
      // 0xE9 gives C3 A9.
      out += static_cast<char>(0xC0 | (b >> 6));
      out += static_cast<char>(0x80 | (b & 0x3F));
    }
  }
  return out;
}

std::string Utf8ToLatin1(std::string_view text) {
  std::string out;
  // Characters beyond U+00FF become '?', which CanEncode detects through its round trip.
  for (char16_t u : Utf8ToUtf16(text)) out += u <= 0xFF ? static_cast<char>(u) : '?';
  return out;
}

TTextEncoding DetectEncoding(std::string_view bytes) {
  // This is the branch where the ANSI code page is UTF-8, so bytes that are not valid UTF-8 are
  // read as Latin-1.
  if (GetACP() == 65001) return IsValidUtf8(bytes) ? TTextEncoding::teUtf8 : TTextEncoding::teLatin1;
  return LooksLikeUtf8Text(bytes) ? TTextEncoding::teUtf8 : TTextEncoding::teAnsi;
}

}  // namespace

TFileStamp FileStampOf(const std::string& path) {
  struct stat st;
  TFileStamp stamp;
  // stat follows links, so the stamp describes the target; a failed stat leaves exists false.
  if (::stat(path.c_str(), &st) != 0) return stamp;
  stamp.exists = true;
  stamp.device = st.st_dev;
  stamp.inode = st.st_ino;
  stamp.size = st.st_size;
  // Seconds and nanoseconds combine into one count so equality catches sub-second changes.
  stamp.mtimeNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return stamp;
}

std::string ResolveSymlinks(const std::string& path) {
  std::string current = path;
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    struct stat st;
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    // A link's st_size is its target's length, with 255 used when that is zero; readlink adds no
    // terminator, so `n` gives the length.
    std::vector<char> target(size_t(st.st_size > 0 ? st.st_size : 255) + 1);
    ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
    if (n < 0) return current;
    std::string link(target.data(), size_t(n));
    // A relative target counts from the link's folder, an absolute one replaces the path; a chain
    // with more than kMaxLinks links, or a cycle, ends in the throw.
    current = !link.empty() && link[0] == '/' ? link : ExtractFilePath(current) + link;
  }
  throw EFCreateError("Cannot create file " + path + ": too many levels of symbolic links");
}

void SaveFileThroughLinks(const std::string& path, std::string_view data, bool backup) {
  const std::string target = ResolveSymlinks(path);
  // The backup is taken from the resolved target, and before the new content is written.
  if (backup && FileExists(target)) SaveFileAtomic(BackupFileName(target), ReadFileBytes(target));
  SaveFileAtomic(target, data);
}

void TTextFile::Load(const std::string& path) {
  std::string bytes = ReadFileBytes(path);
  SetLoaded(std::move(bytes), FileStampOf(path));
}

void TTextFile::SetLoaded(std::string bytes, const TFileStamp& stamp) {
  SetBytes(std::move(bytes));
  // SetBytes clears stamp_, so the stamp must be assigned after it.
  stamp_ = stamp;
}

void TTextFile::SetBytes(std::string bytes) {
  // A byte order mark counts only before valid UTF-8.
  const std::string_view all(bytes);
  // A mark followed by invalid UTF-8 does not count; its three bytes stay in the body for
  // detection and decoding.
  bom_ = all.substr(0, kBom.size()) == kBom && IsValidUtf8(all.substr(kBom.size()));
  const std::string_view body = all.substr(bom_ ? kBom.size() : 0);
  encoding_ = bom_ ? TTextEncoding::teUtf8 : DetectEncoding(body);
  lineEnd_ = FirstLineEnd(body);
  // Line ends are split before decoding.
  text_ = Decode(SplitLines(body));
  // Moved only after the last use of `all` and `body`, which point into `bytes`; Encode returns it
  // while the text is unchanged.
  bytes_ = std::move(bytes);
  // Bytes taken this way have no file behind them, so ChangedOnDisk reports nothing.
  stamp_ = TFileStamp();
}

void TTextFile::Clear() {
  bytes_.clear();
  text_.clear();
  lineEnd_ = "\n";
  encoding_ = TTextEncoding::teAnsi;
  bom_ = false;
  stamp_ = TFileStamp();
}

void TTextFile::SetEncoding(TTextEncoding encoding) {
  encoding_ = encoding;
  // Only UTF-8 keeps a mark; switching back to UTF-8 does not restore it.
  if (encoding != TTextEncoding::teUtf8) bom_ = false;
  // Re-encodes the current text so Encode's unchanged-text shortcut yields bytes in the new
  // encoding.
  bytes_ = (bom_ ? std::string(kBom) : std::string()) + JoinLines(EncodeChars(text_), lineEnd_);
}

std::string TTextFile::Decode(std::string_view bytes) const {
  // Pure ASCII is identical in every encoding here, so conversion is skipped.
  if (IsAscii(bytes)) return std::string(bytes);  // the same in every encoding
  switch (encoding_) {
    case TTextEncoding::teUtf8: return std::string(bytes);
    case TTextEncoding::teLatin1: return Latin1ToUtf8(bytes);
    case TTextEncoding::teAnsi: break;
  }
  return AnsiToUtf8(bytes);
}

std::string TTextFile::EncodeChars(std::string_view text) const {
  if (IsAscii(text)) return std::string(text);
  switch (encoding_) {
    case TTextEncoding::teUtf8: return std::string(text);
    case TTextEncoding::teLatin1: return Utf8ToLatin1(text);
    case TTextEncoding::teAnsi: break;
  }
  return Utf8ToAnsi(text);
}

std::string TTextFile::Encode(std::string_view text) const {
  // Unchanged text gives back the exact bytes read, mixed line ends included.
  if (text == text_) return bytes_;
  return (bom_ ? std::string(kBom) : std::string()) + JoinLines(EncodeChars(text), lineEnd_);
}

bool TTextFile::CanEncode(std::string_view text) const {
  // UTF-8 holds every character; other encodings are tested by a round trip, so text that comes
  // back with '?' in place of a character fails.
  return encoding_ == TTextEncoding::teUtf8 || Decode(EncodeChars(text)) == text;
}

void TTextFile::Save(const std::string& path, std::string_view text, bool backup) {
  std::string bytes = Encode(text);
  SaveFileThroughLinks(path, bytes, backup);
  // The written bytes and text become the new baseline for later unchanged saves.
  bytes_ = std::move(bytes);
  text_ = std::string(text);
  // Stamped after writing, so this save is not itself reported as a change.
  stamp_ = FileStampOf(path);
}

bool TTextFile::ChangedOnDisk(const std::string& path) const {
  // Without a stamp nothing is reported; a file deleted since gives exists false, which differs
  // from the stamp and counts as changed.
  return stamp_.exists && !(FileStampOf(path) == stamp_);
}

}  // namespace vesper
