/*
 * Maps each stored setting to a number, a case-insensitive key, a width and a TResSettings member,
 * and converts members to and from text through that table. Reading from the registry starts from
 * the struct's defaults and overlays each key's text, keeping the default for a value that does
 * not parse. It then repairs constants file names and BumpResId. Writing stores every setting back
 * except CompMenu.
 */
#include "wizards/resedit/core/ResSettings.h"

#include <algorithm>

#include "platform/Exception.h"
#include "platform/Format.h"
#include "platform/Registry.h"
#include "platform/StrUtils.h"

namespace vesper::resedit {

using S = TResSettings;
using W = TSettingWidth;

const std::vector<TSettingInfo>& ResSettingInfos() {
  // Member points to a string, bool or int32_t member; the conversions below pick their branch by
  // that type, not by the width field.
  static const std::vector<TSettingInfo> infos = {
      {1, "CompName", W::swText, &S::CompName},
      {2, "CopName", W::swText, &S::CopName},
      {3, "TradeMarks", W::swText, &S::TradeMarks},
      {4, "FileOs", W::swText, &S::FileOs},
      {5, "FileType", W::swText, &S::FileType},
      {6, "StringPrefix", W::swText, &S::StringPrefix},
      {7, "RcDataPrefix", W::swText, &S::RcDataPrefix},
      {8, "MsgPrefix", W::swText, &S::MsgPrefix},
      {9, "DefaultLanguageName", W::swText, &S::DefaultLanguageName},
      {10, "HistoryAuthor", W::swText, &S::HistoryAuthor},
      {11, "NoVerResource", W::swByte, &S::NoVerResource},
      {12, "CompOnSave", W::swByte, &S::CompOnSave},
      {13, "SetVerToCurTime", W::swByte, &S::SetVerToCurTime},
      {14, "IncVerOnLoad", W::swByte, &S::IncVerOnLoad},
      {15, "AutoUpdate", W::swByte, &S::AutoUpdate},
      {16, "AutoClip", W::swByte, &S::AutoClip},
      {17, "FindNames", W::swByte, &S::FindNames},
      {18, "DefaultsInVrf", W::swByte, &S::DefaultsInVrf},
      {20, "Language", W::swWord, &S::Language},
      {21, "CharSet", W::swWord, &S::CharSet},
      {22, "StartPage", W::swDWord, &S::StartPage},
      {23, "BumpResId", W::swDWord, &S::BumpResId},
      {24, "ConstFileName", W::swText, &S::ConstFileName},
      {25, "32BitResource", W::swByte, &S::Res32Bit},
      {26, "BitmapPrefix", W::swText, &S::BitmapPrefix},
      {27, "IconPrefix", W::swText, &S::IconPrefix},
      {28, "CursorPrefix", W::swText, &S::CursorPrefix},
      {29, "EncryptStrings", W::swByte, &S::EncryptStrings},
      {30, "EncryptMsg", W::swByte, &S::EncryptMsg},
      {31, "EncryptForms", W::swByte, &S::EncryptForms},
      {32, "EncryptRcData", W::swByte, &S::EncryptRcData},
      {33, "ImageEditor", W::swText, &S::ImageEditor},
      {34, "Toolbar", W::swByte, &S::Toolbar},
      {35, "Hints", W::swByte, &S::Hints},
      {36, "AutoIncId", W::swByte, &S::AutoIncId},
      {37, "ClearEdAdd", W::swByte, &S::ClearEdAdd},
      {0, "ZeruzConstFile", W::swText, &S::ZeruzConstFile},
      {0, "CompileBoth", W::swByte, &S::CompileBoth},
      {0, "CompMenu", W::swByte, &S::CompMenu},
  };
  return infos;
}

const TSettingInfo* FindSettingByNumber(int number) {
  // Number 19 is not in the table and is answered by its own record for EncryptRcData, which the
  // table lists as 32. Numbers below 1 return null, so the three entries numbered 0 are found only
  // by key.
  static const TSettingInfo field19 = {19, "EncryptRcData", W::swByte, &S::EncryptRcData};
  if (number == 19) return &field19;
  if (number < 1) return nullptr;
  for (auto& info : ResSettingInfos())
    if (info.Number == number) return &info;
  return nullptr;
}

const TSettingInfo* FindSettingByKey(std::string_view key) {
  // SameText makes the match case-insensitive, so "constfilename" finds ConstFileName.
  for (auto& info : ResSettingInfos())
    if (SameText(info.Key, key)) return &info;
  return nullptr;
}

std::string SettingText(const TResSettings& s, const TSettingInfo& info) {
  if (auto m = std::get_if<std::string S::*>(&info.Member)) return s.**m;
  // Bools become "1" or "0", and int32_t members become decimal text.
  if (auto m = std::get_if<bool S::*>(&info.Member)) return s.**m ? "1" : "0";
  return IntToStr(s.*std::get<int32_t S::*>(info.Member));
}

static bool ParseBool(std::string_view text) {
  std::string t = LowerCase(Trim(text));
  // The text is trimmed and lower-cased, so " Yes " is true; anything outside the eight words
  // throws EConvertError.
  if (t == "1" || t == "true" || t == "yes" || t == "on") return true;
  if (t == "0" || t == "false" || t == "no" || t == "off") return false;
  throw EConvertError("'" + std::string(text) + "' is not a valid boolean value");
}

void SetSettingText(TResSettings& s, const TSettingInfo& info, std::string_view text) {
  // A string is taken verbatim; bools go through ParseBool and ints through StrToInt, and if
  // either throws the member stays unchanged.
  if (auto m = std::get_if<std::string S::*>(&info.Member))
    s.**m = std::string(text);
  else if (auto m = std::get_if<bool S::*>(&info.Member))
    s.**m = ParseBool(text);
  else
    s.*std::get<int32_t S::*>(info.Member) = StrToInt(text);
}

TResCheck CheckConstFileName(std::string_view name) {
  if (name.empty()) return TResCheck::Refuse("Const file name may not be blank");
  // The explicit length 5 keeps the NUL in the set, because a plain char* literal would end before
  // it; "." and ".." are also refused as names.
  if (name.find_first_of(std::string_view("*/?\\\0", 5)) != std::string_view::npos || name == "." || name == "..")
    return TResCheck::Refuse("Const file name contains invalid characters");
  return {};
}

void CheckStoredSettings(TResSettings& s, const std::string& source, const TResUserIO& io) {
  const std::pair<std::string TResSettings::*, const char*> names[] = {
      {&TResSettings::ConstFileName, kDefaultConstFileName},
      {&TResSettings::ZeruzConstFile, kDefaultCppConstFileName}};
  for (auto [member, fallback] : names) {
    if (CheckConstFileName(s.*member)) continue;
    // Headless, Show displays nothing and the fallback is applied silently.
    io.Show({mtWarning, "",
             Format("The constants file name \"%s\" in %s is not a plain file name: %s is used instead",
                    {s.*member, source, fallback}),
             mbOK, mrNone});
    s.*member = fallback;
  }
  // Out-of-range bump steps are pulled into 1 to 500: 0 becomes 1 and 900 becomes 500.
  s.BumpResId = std::clamp(s.BumpResId, 1, 500);
}

namespace {
const char kSettingsKey[] = "Software\\Vesper";
const char kSettingsSection[] = "ReDefaults";
}  // namespace

TResSettings ReadRegistrySettings(const TResUserIO& io) {
  TResSettings s;
  TRegIniFile ini(kSettingsKey);
  for (auto& info : ResSettingInfos()) {
    try {
      // The current text serves as the read default, so a missing key keeps the struct's default;
      // a value that fails with EConvertError is skipped with the same result.
      SetSettingText(s, info, ini.ReadString(kSettingsSection, info.Key, SettingText(s, info)));
    } catch (const EConvertError&) {
    }
  }
  // The source text names the registry key and section in the warning.
  CheckStoredSettings(s, std::string("\\") + kSettingsKey + "\\" + kSettingsSection, io);
  return s;
}

void WriteRegistrySettings(const TResSettings& s) {
  TRegIniFile ini(kSettingsKey);
  for (auto& info : ResSettingInfos())
    if (!SameText(info.Key, "CompMenu")) ini.WriteString(kSettingsSection, info.Key, SettingText(s, info));
}

}  // namespace vesper::resedit
