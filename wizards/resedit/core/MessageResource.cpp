/*
 * Keeps a message table's entries consistent with its severity, facility and language lists. Each
 * entry holds all its texts in one string of segments, each segment a language's text between two
 * copies of that language's marker. SegmentText reads one segment, and WithSegmentText rebuilds
 * the string with one segment replaced. Facility edits pass CheckFacility and are carried into
 * each affected entry's Facility and FullId. Confirmations and errors go through the supplied
 * TResUserIO.
 */
#include "wizards/resedit/core/MessageResource.h"

#include "platform/Format.h"
#include "platform/StrUtils.h"

namespace vesper::resedit {

uint32_t MessageFullId(uint32_t severity, uint32_t facility, uint16_t code) {
  // Severity fills the top two bits, facility the bits from 16 up, and code the low 16; for
  // example, severity 3, facility 4095 and code 5 give 0xC0000000 + 0x0FFF0000 + 5 = 0xCFFF0005.
  return (severity << 30) + (facility << 16) + code;
}

std::string LanguageMarker(uint32_t languageId) {
  // Only the low 16 bits of the id count; for example, id 0x10409 and id 0x0409 both give the
  // marker with "0409".
  return "\x01" + IntToHex(languageId & 0xFFFF, 4) + "\x01";
}

std::string SegmentText(std::string_view texts, uint32_t languageId) {
  std::string marker = LanguageMarker(languageId);
  size_t start = texts.find(marker);
  if (start == std::string_view::npos) return "";
  start += marker.size();
  // The closing marker is the same text as the opening one, so the next occurrence ends the
  // segment; with none, the rest of the string is taken.
  size_t end = texts.find(marker, start);
  return std::string(texts.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

static std::string Segment(uint32_t languageId, std::string_view text) {
  std::string marker = LanguageMarker(languageId);
  return marker + std::string(text) + marker;
}

std::string WithSegmentText(std::string_view texts, const TNameValueList& languages, uint32_t languageId,
                            std::string_view text) {
  std::string result;
  for (auto& lang : languages)
    if (lang.Value != languageId) result += Segment(lang.Value, SegmentText(texts, lang.Value));
  return result + Segment(languageId, text);
}

TMessageResource::TMessageResource(TResources* owner, std::string defaultLanguageName, uint16_t languageId)
    : TResList(owner),
      Severities{{"Success", 0}, {"Information", 1}, {"Warning", 2}, {"Error", 3}},
      Facilities{{"Nil", 0}, {"System", 255}, {"Application", kMaxFacility}},
      Languages{{std::move(defaultLanguageName), languageId}} {}

TMessageEntry TMessageResource::MakeEntry(uint16_t code, std::string name, uint32_t severity,
                                          uint32_t facility, std::string_view text) const {
  TMessageEntry e;
  e.Id = code;
  e.Name = std::move(name);
  e.Severity = severity;
  e.Facility = facility;
  e.FullId = MessageFullId(severity, facility, code);
  // Each call rebuilds Texts, so afterwards every listed language has exactly one segment holding
  // `text`.
  for (auto& lang : Languages) SetText(e, lang.Value, text);
  return e;
}

std::string TMessageResource::Text(const TMessageEntry& entry, uint32_t languageId) const {
  return SegmentText(entry.Texts, languageId);
}

void TMessageResource::SetText(TMessageEntry& entry, uint32_t languageId, std::string_view text) const {
  entry.Texts = WithSegmentText(entry.Texts, Languages, languageId, text);
}

std::string TMessageResource::DisplayText(const TMessageEntry& entry) const {
  if (Languages.empty()) return "";
  // Takes the first language's segment, cut after 50 bytes; a missing segment gives an empty
  // string.
  std::string s = Text(entry, Languages.front().Value).substr(0, 50);
  for (char& c : s)
    if (c == '\r' || c == '\n') c = ' ';
  return s;
}

static int IndexOfValue(const TNameValueList& list, uint32_t value) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].Value == value) return int(i);
  return -1;
}

static int IndexOfName(const TNameValueList& list, std::string_view name) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].Name == name) return int(i);
  return -1;
}

static bool AskYes(const TResUserIO& io, const std::string& caption, const std::string& text) {
  TResNotice q{TMsgDlgType::mtConfirmation, caption, text, mbYesNoCancel, mrCancel};
  return io.Show(q) == TModalResult::mrYes;
}

bool TMessageResource::AddLanguage(const std::string& name, uint32_t id, const TResUserIO& io) {
  // A duplicate id is refused without asking, and each entry's new segment starts as the entry's
  // name.
  if (IndexOfValue(Languages, id) >= 0) return false;
  Languages.push_back({name, id});
  for (auto& e : Items()) SetText(*e, id, e->Name);
  return true;
}

bool TMessageResource::ChangeLanguage(int index, const std::string& name, uint32_t id, const TResUserIO& io) {
  if (index < 0 || index >= int(Languages.size())) return false;
  int other = IndexOfValue(Languages, id);
  // Keeping the language's own id is allowed; an id held by another language is refused.
  if (other >= 0 && other != index) return false;
  TNameValue& lang = Languages[index];
  if (!AskYes(io, "Language alteration",
              Format("Changing %s to another language will not auto translate text.", {lang.Name})))
    return false;
  std::string from = LanguageMarker(lang.Value), to = LanguageMarker(id);
  // Replacing the marker text re-labels both ends of the language's segment in every entry and
  // leaves the text unchanged.
  for (auto& e : Items()) e->Texts = StringReplace(e->Texts, from, to);
  lang = {name, id};
  return true;
}

bool TMessageResource::DeleteLanguage(int index, const TResUserIO& io) {
  if (index < 0 || index >= int(Languages.size())) return false;
  if (index == 0) {
    io.Show({TMsgDlgType::mtConfirmation, "", "Can't delete the DEFAULT language", mbOK, mrNone});
    return false;
  }
  const std::string& name = Languages[index].Name;
  // Two confirmations are asked in turn; No or Cancel at either one leaves the list unchanged.
  if (!AskYes(io, "Delete Language",
              Format("Deleting %s will permanently remove all messages assigned to %s", {name, name})) ||
      !AskYes(io, "Last chance !", Format("Delete %s", {name})))
    return false;
  Languages.erase(Languages.begin() + index);
  return true;
}

bool TMessageResource::CheckFacility(int index, const std::string& name, uint32_t code,
                                     const TResUserIO& io) const {
  if (Trim(name).empty()) {
    io.ShowError("No Blank fields please.");
    return false;
  }
  // The range excludes 0, so no added or modified facility can take the code of "Nil".
  if (code < 1 || code > kMaxFacility) {
    io.ShowError("Facility Code must be from 1 to 4095");
    return false;
  }
  // `index` is the facility being modified (-1 when adding), so matching its own code or name is
  // no clash.
  int byCode = IndexOfValue(Facilities, code);
  if (byCode >= 0 && byCode != index) {
    io.ShowError(Format("Facility Code of %d already exists", {code}));
    return false;
  }
  int byName = IndexOfName(Facilities, name);
  if (byName >= 0 && byName != index) {
    io.ShowError(Format("Facility Name of \"%s\" already exists", {name}));
    return false;
  }
  return true;
}

bool TMessageResource::AddFacility(const std::string& name, uint32_t code, const TResUserIO& io) {
  if (!CheckFacility(-1, name, code, io)) return false;
  Facilities.push_back({name, code});
  return true;
}

bool TMessageResource::ModifyFacility(int index, const std::string& name, uint32_t code,
                                      const TResUserIO& io) {
  if (index < 0 || index >= int(Facilities.size())) return false;
  if (!CheckFacility(index, name, code, io)) return false;
  uint32_t old = Facilities[index].Value;
  // Messages move to the new code and get a new full id; for example, facility 10 to 20 with
  // severity 0 and code 1 turns 0x000A0001 into 0x00140001.
  for (auto& e : Items()) {
    if (e->Facility != old) continue;
    e->Facility = code;
    e->FullId = MessageFullId(e->Severity, code, e->Id);
  }
  Facilities[index] = {name, code};
  return true;
}

bool TMessageResource::DeleteFacility(int index, const TResUserIO& io) {
  if (index < 0 || index >= int(Facilities.size())) return false;
  const TNameValue& f = Facilities[index];
  // The first message still using the facility is named, and the deletion is refused.
  for (auto& e : Items()) {
    if (e->Facility != f.Value) continue;
    io.ShowError(Format("Can't delete %s(%x) already in use in Message Table (%s)", {f.Name, f.Value, e->Name}));
    return false;
  }
  Facilities.erase(Facilities.begin() + index);
  return true;
}

}  // namespace vesper::resedit
