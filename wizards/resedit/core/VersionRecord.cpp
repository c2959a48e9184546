/*
 * Builds the bytes of a compiled version record from a version resource. VersionRecordStrings
 * picks the string values and their order. FixedInfo packs the versions, flags, OS, file type and
 * date into the fixed block. Block16 and the version_detail helpers wrap each key, value and child
 * list into nested blocks. The 32-bit layout stores each value as UTF-16 with a length in
 * characters; the 16-bit layout stores 8-bit text.
 */
#include "wizards/resedit/core/VersionRecord.h"

#include "platform/CodePage.h"
#include "platform/DateTime.h"
#include "platform/StrUtils.h"
#include "platform/VersionBuilder.h"
#include "wizards/resedit/core/VersionResource.h"

namespace vesper::resedit {

namespace {

// Both layouts list the same eleven keys in different orders. A value that is blank after trimming
// is dropped, so an empty field yields no block at all.
TVersionStrings StandardStrings(const TVersionResource& v, bool is32) {
  TVersionStrings order32 = {
      {"Comments", v.Comments},           {"CompanyName", v.CompanyName},
      {"FileDescription", v.FileDescription}, {"InternalName", v.InternalName},
      {"LegalCopyright", v.LegalCopyright}, {"LegalTrademarks", v.LegalTrademarks},
      {"OriginalFilename", v.OriginalFilename}, {"PrivateBuild", v.PrivateBuild},
      {"ProductName", v.ProductName},     {"ProductVersion", v.ProductVersionText},
      {"SpecialBuild", v.SpecialBuild}};
  TVersionStrings order16 = {
      {"CompanyName", v.CompanyName},       {"FileDescription", v.FileDescription},
      {"InternalName", v.InternalName},     {"LegalCopyright", v.LegalCopyright},
      {"OriginalFilename", v.OriginalFilename}, {"Comments", v.Comments},
      {"LegalTrademarks", v.LegalTrademarks}, {"ProductName", v.ProductName},
      {"ProductVersion", v.ProductVersionText}, {"SpecialBuild", v.SpecialBuild},
      {"PrivateBuild", v.PrivateBuild}};
  TVersionStrings out;
  for (auto& kv : is32 ? order32 : order16)
    if (!Trim(kv.second).empty()) out.push_back(kv);
  return out;
}

// The internal date goes through DateTimeToFileDate and is narrowed to 32 bits for the fixed
// block.
uint32_t FileDateMs(const TVersionResource& v) { return uint32_t(DateTimeToFileDate(v.InternalDate())); }

void Put16(std::string& b, uint16_t v) { version_detail::Put16(b, v); }

void Align(std::string& b) { version_detail::Align(b); }

// A 16-bit block: length, value length, key with zero, padding, value, padding, children.
std::string Block16(const std::string& key, const std::string& value, const std::string& children) {
  // Four zero bytes hold the two header words ahead of the zero-ended key.
  std::string b(4, '\0');
  b += key;
  b += '\0';
  return version_detail::FinishBlock(std::move(b), 4, value, uint16_t(value.size()), 0, children);
}

std::string FixedInfo(const TVersionResource& v) {
  std::string f;
  auto put32 = [&](uint32_t x) { version_detail::Put32(f, x); };
  auto& fv = v.FileVersion();
  auto& pv = v.ProductVersion();
  put32(0xFEEF04BD);
  put32(0x00010000);
  put32(uint32_t(fv[0]) << 16 | fv[1]);
  put32(uint32_t(fv[2]) << 16 | fv[3]);
  put32(uint32_t(pv[0]) << 16 | pv[1]);
  put32(uint32_t(pv[2]) << 16 | pv[3]);
  // ListValue returns 0 for a name that is not in its list, so an unknown flag, OS or type name is
  // written as 0.
  put32(ListValue(VersionFlagsMaskList(), v.FlagsMask));
  put32(ListValue(VersionFileFlagsList(), v.FileFlags));
  put32(ListValue(VersionFileOsList(), v.FileOs));
  put32(ListValue(VersionFileTypeList(), v.FileType));
  put32(0);
  put32(FileDateMs(v));
  put32(0);
  return f;
}

}  // namespace

TVersionStrings VersionRecordStrings(const TVersionResource& v, bool is32) {
  TVersionStrings out;
  // FileVersion comes from its text, not from the parts, and leads in both layouts.
  if (!Trim(v.FileVersionText).empty()) out.push_back({"FileVersion", v.FileVersionText});
  if (v.CustomStrings.empty()) {
    for (auto& kv : StandardStrings(v, is32)) out.push_back(kv);
    return out;
  }
  for (const std::string& line : v.CustomStrings) {
    // A line without the char-1 separator becomes a key with an empty value. For example,
    // "Build\1Beta" gives ("Build", "Beta"). A custom FileVersion is skipped, so the one from
    // FileVersionText is the only one.
    size_t sep = line.find('\1');
    std::string key = line.substr(0, sep);
    if (key == "FileVersion") continue;
    out.push_back({key, sep == std::string::npos ? std::string() : line.substr(sep + 1)});
  }
  return out;
}

// The strings are converted from the ANSI code page (keys are ASCII).
std::string VersionRecordData32(const TVersionResource& v) {
  using version_detail::Block;
  std::string strings;
  for (auto& [key, value] : VersionRecordStrings(v, true)) {
    // Each value becomes UTF-16 words plus a zero word. "Ab" gives 6 bytes and a value length of 3
    // characters.
    std::u16string wide = AnsiToUtf16(value);
    std::string bytes;
    for (char16_t c : wide) Put16(bytes, uint16_t(c));
    Put16(bytes, 0);
    // Padding goes in before each block is appended, so none follows the last string block.
    Align(strings);
    strings += Block(key, bytes, uint16_t(wide.size() + 1), 1, "");
  }
  // The table key is the language and then the code page, as eight hex digits: 1033 and 1252 give
  // "040904E4".
  std::string table = Block(IntToHex(v.Language, 4) + IntToHex(v.CharSet, 4), "", 0, 1, strings);
  std::string translation;
  Put16(translation, v.Language);
  Put16(translation, v.CharSet);
  std::string children = Block("StringFileInfo", "", 0, 1, table);
  // StringFileInfo is padded before VarFileInfo is appended to it.
  Align(children);
  children += Block("VarFileInfo", "", 0, 1, Block("Translation", translation, 4, 0, ""));
  std::string fixed = FixedInfo(v);
  return Block("VS_VERSION_INFO", fixed, uint16_t(fixed.size()), 0, children);
}

std::string VersionRecordData16(const TVersionResource& v) {
  std::string strings;
  for (auto& [key, value] : VersionRecordStrings(v, false)) {
    Align(strings);
    // A 16-bit value is the 8-bit text plus a zero byte, so its length counts the terminator.
    strings += Block16(key, value + '\0', "");
  }
  std::string table = Block16(IntToHex(v.Language, 4) + IntToHex(v.CharSet, 4), "", strings);
  std::string stringInfo = Block16("StringFileInfo", "", table);
  std::string translation;
  Put16(translation, v.Language);
  Put16(translation, v.CharSet);
  std::string varInfo = Block16("VarFileInfo", "", Block16("Translation", translation, ""));
  // Here the padding follows the finished StringFileInfo block, and VarFileInfo comes right after
  // it as the second child.
  Align(stringInfo);
  return Block16("VS_VERSION_INFO", FixedInfo(v), stringInfo + varInfo);
}

}  // namespace vesper::resedit
