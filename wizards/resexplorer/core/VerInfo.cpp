/*
 * Builds the version view of a VERSION resource. TVersionData answers path queries over the raw
 * data: it hands 32-bit (Unicode) data to the platform's version calls and walks the 8-bit block
 * layout itself. VersionRows picks the data source, decodes the fixed information, chooses a
 * translation and fills the string rows. Executables are queried by path under the chosen
 * translation's StringFileInfo block, while resource files go through SearchString, a plain search
 * for each key. The value tables are kept as "value,name" text and parsed again on every lookup.
 */
#include "wizards/resexplorer/core/VerInfo.h"

#include <cstdio>
#include <cstring>

#include "platform/ByteReader.h"
#include "platform/CodePage.h"
#include "platform/DateTime.h"
#include "platform/StrUtils.h"
#include "platform/VersionInfo.h"
#include "wizards/resexplorer/core/ResInfo.h"

namespace vesper::resexplorer {
namespace {

// The tables as the string resources hold them: value, comma, name.
const char* const kOperatingSystems[] = {
    "0,VOS_UNKNOWN",         "65536,VOS_DOS",           "262144,VOS_NT",
    "1,VOS__WINDOWS16",      "4,VOS__WINDOWS32",        "65537,VOS_DOS_WINDOWS16",
    "65540,VOS_DOS_WINDOWS32", "262148,VOS_NT_WINDOWS32"};
const char* const kFileTypes[] = {"0,VFT_UNKNOWN", "1,VFT_APP",  "2,VFT_DLL",       "3,VFT_DRV",
                                  "4,VFT_FONT",    "5,VFT_VXD",  "7,VFT_STATIC_LIB"};
const char* const kLanguages[] = {
    "1025,Arabic", "1026,Bulgarian", "1027,Catalan", "1028,Traditional Chinese", "1029,Czech",
    "1030,Danish", "1031,German", "1032,Greek", "1033,U.S. English", "1034,Castilian Spanish",
    "1035,Finnish", "1036,French", "1037,Hebrew", "1038,Hungarian", "1039,Icelandic", "1040,Italian",
    "1041,Japanese", "1042,Korean", "1043,Dutch", "1044,Norwegian - Bokm", "1045,Polish",
    "1046,Brazilian Portuguese", "1047,Rhaeto-Romanic", "1048,Romanian", "1049,Russian",
    "1050,Croato-Serbian (Latin)", "1051,Slovak", "1052,Albanian", "1053,Swedish", "1054,Thai",
    "1055,Turkish", "1056,Urdu", "1057,Bahasa", "2052,Simplified Chinese", "2055,Swiss German",
    "2057,U.K. English", "2058,Mexican Spanish", "2060,Belgian French", "2064,Swiss Italian",
    "2067,Belgian Dutch", "2068,Norwegian - Nynorsk", "2070,Portuguese",
    "2074,Serbo-Croatian (Cyrillic)", "3084,Canadian French", "4108,Swiss French"};
const char* const kCharSets[] = {"0,7-bit ASCII",
                                 "932,Windows, Japan (Shift - JIS X-0208)",
                                 "949,Windows, Korea (Shift - KSC 5601)",
                                 "950,Windows, Taiwan (GB5)",
                                 "1200,Unicode",
                                 "1250,Windows, Latin-2 (Eastern European)",
                                 "1251,Windows, Cyrillic",
                                 "1252,Windows, Multilingual",
                                 "1253,Windows, Greek",
                                 "1254,Windows, Turkish",
                                 "1255,Windows, Hebrew",
                                 "1256,Windows, Arabic"};

// Caption and key of the twelve string rows.
const char* const kStringRows[12][2] = {
    {"Company Name", "CompanyName"},         {"File Description", "FileDescription"},
    {"File Version", "FileVersion"},         {"Internal Name", "InternalName"},
    {"Legal Copyright", "LegalCopyright"},   {"Original Filename", "OriginalFilename"},
    {"Comments", "Comments"},                {"Legal Trademarks", "LegalTrademarks"},
    {"Product Name", "ProductName"},         {"Product Version", "ProductVersion"},
    {"Special Build", "SpecialBuild"},       {"Private Build", "PrivateBuild"}};

// Rounds up to a multiple of 4, the alignment of keys, values and child blocks: 17 gives 20, and
// 20 stays 20.
size_t Align4(size_t v) { return (v + 3) & ~size_t(3); }

std::string VersionText(uint32_t ms, uint32_t ls) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%02u.%02u.%02u.%02u", ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF);
  return buf;
}

// A packed file date-time (date in the high word) as text; nothing when invalid.
std::string FileDateText(uint32_t packed) {
  // When TryFileDateToDateTime fails, the text is empty, so a bad packed value shows as a blank
  // row rather than an error.
  TDateTime dt;
  return TryFileDateToDateTime(int32_t(packed), dt) ? DateTimeToStr(dt) : "";
}

// Four upper-case hex digits of the low word, the form the translation part of a StringFileInfo
// path takes: 1033 gives "0409" and 1252 gives "04E4".
std::string Hex4(unsigned v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04X", v & 0xFFFF);
  return buf;
}

// The version data the system's call returns for an executable: the
// platform's reader for 32-bit images, the first VERSION item for 16-bit ones.
TVersionData FileVersionData(const TExeImage& image, const TResourceItem& selected) {
  std::string data;
  // The platform's data are taken as Unicode; when the image is 16-bit or the call fails, the
  // first item of the VERSION type is read instead, and the selected item when there is no such
  // type.
  if (!image.Is16Bit() && GetFileVersionInfo(image.FileName(), data)) return TVersionData(data, true);
  int index = image.Resources().IndexOf("VERSION");
  const TResourceItem* item = index >= 0 ? image.Resources().Item(index) : nullptr;
  if (!item) item = &selected;
  return TVersionData(item->Data(), item->IsUnicode);
}

}  // namespace

// Parses the block at `at`: a length word, a value-length word, a zero-terminated 8-bit key, then
// the value and the children, each starting on a 4-byte boundary. Every extent is clipped to
// `limit` and to the block's own end, so a bad length cannot reach past the enclosing block.
// Example: a 15-character key at 0 has its terminator at 19, so the value starts at Align4(20) =
// 20.
std::optional<TVersionData::Block> TVersionData::ReadBlock(size_t at, size_t limit) const {
  const TByteReader r(data_);
  if (at + 4 > limit || !r.Has(at, 4)) return std::nullopt;
  Block b;
  b.start = at;
  size_t length = r.U16At(at, "a block length");
  // Refusing lengths below 4 makes each block end at least 4 bytes after it starts, which keeps
  // the sibling walk in QueryValue moving forward.
  if (length < 4) return std::nullopt;
  b.end = std::min(limit, at + length);
  b.valueLength = r.U16At(at + 2, "a value length");
  size_t p = at + 4;
  for (; p < b.end && data_[p] != '\0'; ++p) b.key.push_back(data_[p]);
  b.value = std::min(Align4(p + 1), b.end);
  b.valueLength = std::min(b.valueLength, b.end - b.value);
  b.children = std::min(Align4(b.value + b.valueLength), b.end);
  return b;
}

std::optional<std::string_view> TVersionData::QueryValue(std::string_view path) const {
  // Unicode data go to the platform's VerQueryValue; only the 8-bit layout is walked here.
  if (unicode_) {
    std::string_view value;
    if (!VerQueryValue(data_, path, value)) return std::nullopt;
    return value;
  }
  std::optional<Block> block = ReadBlock(0, data_.size());
  if (!block) return std::nullopt;
  // Each path part selects the first child whose key matches without regard to case. Empty parts
  // are skipped, so "\" returns the root's value and "\VarFileInfo\Translation" descends two
  // levels.
  for (const std::string& part : SplitString(path, '\\')) {
    if (part.empty()) continue;
    std::optional<Block> found;
    for (size_t at = block->children; at < block->end;) {
      std::optional<Block> child = ReadBlock(at, block->end);
      if (!child) break;
      if (SameText(child->key, part)) {
        found = child;
        break;
      }
      // The next sibling starts on the first 4-byte boundary after the previous block's end.
      at = Align4(child->end);
    }
    if (!found) return std::nullopt;
    block = found;
  }
  return std::string_view(data_).substr(block->value, block->valueLength);
}

std::optional<std::string> TVersionData::QueryString(std::string_view path, bool utf8) const {
  if (unicode_) {
    std::string value;
    // Without `utf8`, the platform's string call gives the ANSI form. With it, the raw value is
    // read as UTF-16 code units up to the first zero or the value's end and converted directly, so
    // no character is lost to the code page.
    if (!utf8) {
      if (!VerQueryString(data_, path, value)) return std::nullopt;
      return value;
    }
    std::optional<std::string_view> raw = QueryValue(path);
    if (!raw) return std::nullopt;
    std::u16string text;
    const TByteReader r(*raw);
    for (size_t at = 0; r.Has(at, 2) && r.U16At(at, "a string value") != 0; at += 2)
      text.push_back(r.U16At(at, "a string value"));
    return Utf16ToUtf8(text);
  }
  std::optional<std::string_view> value = QueryValue(path);
  if (!value) return std::nullopt;
  // 8-bit values stop at their first zero byte, or run to the value's end when there is none.
  std::string text(value->substr(0, value->find('\0')));
  return utf8 ? AnsiToUtf8(text) : text;
}

std::string TVersionData::SearchString(std::string_view key, bool utf8) const {
  if (key.empty()) return "";
  if (!unicode_) {
    size_t found = data_.find(key);
    if (found == std::string::npos) return "";
    // The value follows the key's terminator, aligned as blocks are.
    size_t at = Align4(found + key.size() + 1);
    // Example: "CompanyName" found at 8 has its terminator at 19, so the value is read from
    // Align4(20) = 20. A value position at or past the end gives an empty text.
    if (at >= data_.size()) return "";
    size_t end = data_.find('\0', at);
    std::string text = data_.substr(at, (end == std::string::npos ? data_.size() : end) - at);
    return utf8 ? AnsiToUtf8(text) : text;
  }
  std::string pattern;
  // The key is searched as its UTF-16LE bytes, built through the ANSI code page.
  for (char16_t c : AnsiToUtf16(key)) {
    pattern.push_back(char(c & 0xFF));
    pattern.push_back(char(c >> 8));
  }
  // Only matches at even offsets are kept, so the pattern lines up with whole code units instead
  // of straddling two.
  size_t found = data_.find(pattern);
  while (found != std::string::npos && found % 2 != 0) found = data_.find(pattern, found + 1);
  if (found == std::string::npos) return "";
  const TByteReader r(data_);
  // The value is taken to follow the key's two-byte terminator. When that word is zero (alignment
  // padding) or lies past the end, reading moves on one more word. Example: a 22-byte key at 40
  // has its terminator at 62, so reading starts at 64, or at 66 when 64 holds zero.
  size_t at = found + pattern.size() + 2;
  if (!r.Has(at, 2) || r.U16At(at, "a string value") == 0) at += 2;
  std::u16string text;
  for (; r.Has(at, 2) && r.U16At(at, "a string value") != 0; at += 2) text.push_back(r.U16At(at, "a string value"));
  return utf8 ? Utf16ToUtf8(text) : Utf16ToAnsi(text);
}

// Each row's number is parsed from the text before its comma and compared with `value`; rows that
// don't parse are passed over. CharSets falls to the default branch. Example: 65540 in
// OperatingSystems gives "VOS_DOS_WINDOWS32".
std::string LookupVersionTable(TVersionTable table, uint32_t value) {
  const char* const* rows;
  size_t count;
  switch (table) {
    case TVersionTable::OperatingSystems: rows = kOperatingSystems; count = std::size(kOperatingSystems); break;
    case TVersionTable::FileTypes: rows = kFileTypes; count = std::size(kFileTypes); break;
    case TVersionTable::Languages: rows = kLanguages; count = std::size(kLanguages); break;
    default: rows = kCharSets; count = std::size(kCharSets); break;
  }
  for (size_t i = 0; i < count; ++i) {
    std::string_view row = rows[i];
    size_t comma = row.find(',');
    int64_t number;
    if (!TryStrToInt64(row.substr(0, comma), number) || uint64_t(number) != value) continue;
    // Character-set names hold commas: they run to the row's end.
    if (table == TVersionTable::CharSets) return std::string(row.substr(comma + 1));
    // The other tables' names hold no comma, so the second field is the whole name.
    return SplitString(row, ',').at(1);
  }
  return "";
}

// The data are read as (language, character set) word pairs, and a trailing piece shorter than
// four bytes is ignored. Example: 1031/1252 followed by 1033/1200 gives 1033/1200, while 1031/1252
// alone gives 1031/1252.
std::pair<uint16_t, uint16_t> ChooseTranslation(std::optional<std::string_view> translation) {
  if (!translation || translation->size() < 4) return {1033, 0};
  std::pair<uint16_t, uint16_t> chosen;
  TByteReader r(*translation);
  while (r.Remaining() >= 4) {
    chosen.first = r.U16("a translation");
    chosen.second = r.U16("a translation");
    if (chosen.first == 1033) break;
  }
  return chosen;
}

std::vector<TVersionRow> VersionRows(const TExeImage& image, const TResourceItem& item, bool utf8) {
  // Resource files use the item's own data; executables go through FileVersionData, which may read
  // the file through the platform instead.
  TVersionData data = image.IsResFile() ? TVersionData(item.Data(), item.IsUnicode) : FileVersionData(image, item);
  std::vector<TVersionRow> rows;
  TVSFixedFileInfo fixed{};
  std::optional<std::string_view> root = data.QueryValue("\\");
  // Without a fixed block of full size, the five fixed rows keep their titles but show empty
  // values. The lookups still run on the zeroed structure.
  bool hasFixed = root && root->size() >= kFixedFileInfoSize;
  if (hasFixed) fixed = DecodeFixedFileInfo(*root);
  auto fixedRow = [&](const char* title, std::string value) { rows.push_back({title, hasFixed ? value : ""}); };
  fixedRow("File Version", VersionText(fixed.dwFileVersionMS, fixed.dwFileVersionLS));
  fixedRow("Product Version", VersionText(fixed.dwProductVersionMS, fixed.dwProductVersionLS));
  fixedRow("File OS", LookupVersionTable(TVersionTable::OperatingSystems, fixed.dwFileOS));
  fixedRow("File Type", LookupVersionTable(TVersionTable::FileTypes, fixed.dwFileType));
  uint32_t date = item.IsUnicode ? fixed.dwFileDateMS : fixed.dwFileDateLS;
  fixedRow("File Date", date ? FileDateText(date) : "");
  auto [language, charSet] = ChooseTranslation(data.QueryValue("\\VarFileInfo\\Translation"));
  std::string languageName = LookupVersionTable(TVersionTable::Languages, language);
  // Example: language 2049 is not in the table and shows as "Unknown ( Code = 2049 )".
  if (languageName.empty()) languageName = "Unknown ( Code = " + std::to_string(language) + " )";
  rows.push_back({"Language", languageName});
  rows.push_back({"Char Set", LookupVersionTable(TVersionTable::CharSets, charSet)});
  // Only the rows built so far are converted here; the string rows below come out in UTF-8 from
  // the queries themselves.
  if (utf8)
    for (TVersionRow& row : rows) row.Value = AnsiToUtf8(row.Value);
  // Example: language 1033 and character set 1252 give "\StringFileInfo\040904E4\", and each key
  // is appended to it.
  std::string prefix = "\\StringFileInfo\\" + Hex4(language) + Hex4(charSet) + "\\";
  for (auto& [title, key] : kStringRows) {
    // Resource files are searched by key, regardless of translation. Executables are queried by
    // path, and a missing value shows as empty.
    std::string value =
        image.IsResFile() ? data.SearchString(key, utf8) : data.QueryString(prefix + key, utf8).value_or("");
    rows.push_back({title, value});
  }
  return rows;
}

}  // namespace vesper::resexplorer
