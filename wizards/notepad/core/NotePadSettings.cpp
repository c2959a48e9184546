/*
 * Loads and stores the notepad options in one registry section, one value per field, each under
 * its field's name. Read falls back to each field's default when a value is absent. An unknown tab
 * letter becomes Smart, and the two numbers are clamped, so a hand-edited value cannot give a zero
 * or negative tab width or a huge wrap column. Write stores every field back in the same form that
 * Read expects.
 */
#include "wizards/notepad/core/NotePadSettings.h"

#include <algorithm>

#include "platform/Registry.h"

namespace vesper::notepad {

namespace {

const char* const kKey = "Software\\Vesper";
const char* const kSection = "NotePad";

}  // namespace

// Description and pattern pairs, all separated by '|'. Read also falls back to this when the
// stored filter is empty.
const char* const kDefaultLoadFilter =
    "Pascal files (*.dpr,*.pas,*.inc,*.int)|*.dpr;*.pas;*.inc;*.int|Delphi Form Files (*.DFM)|*.dfm|"
    "Text files (*.txt)|*.txt|Ini files (*.ini)|*.ini|Batch files (*.bat)|*.bat|"
    "HTML Files (*.htm*,*.asp)|*.htm*;*.asp|All Files (*.*)|*.*";

TNoteTabKind TabKindFromLetter(const std::string& letter) {
  if (letter == "F") return TNoteTabKind::Fixed;
  if (letter == "R") return TNoteTabKind::Real;
  // Any other letter, the empty string included, gives Smart. Read passes "R" as the default, so a
  // missing value gives Real.
  return TNoteTabKind::Smart;
}

const char* TabKindLetter(TNoteTabKind kind) {
  switch (kind) {
    case TNoteTabKind::Fixed: return "F";
    case TNoteTabKind::Real: return "R";
    // Smart leaves the switch instead of having a default case, so that each enum value is still
    // listed.
    case TNoteTabKind::Smart: break;
  }
  return "S";
}

void TNotePadSettings::Read() {
  TRegIniFile ini(kKey);
  Trim = ini.ReadBool(kSection, "Trim", false);
  Hints = ini.ReadBool(kSection, "Hints", false);
  AutoIndent = ini.ReadBool(kSection, "AutoIndent", false);
  Backup = ini.ReadBool(kSection, "Backup", false);
  FindAt = ini.ReadBool(kSection, "FindAt", true);
  ToolBar = ini.ReadBool(kSection, "ToolBar", true);
  StatBar = ini.ReadBool(kSection, "StatBar", true);
  LoadFilter = ini.ReadString(kSection, "LoadFilter", kDefaultLoadFilter);
  // An empty stored string counts the same as a missing one.
  if (LoadFilter.empty()) LoadFilter = kDefaultLoadFilter;
  TabType = TabKindFromLetter(ini.ReadString(kSection, "TabType", "R"));
  // A stored -5 becomes 1, and 100 becomes kMaxTabWidth (64).
  TabWidth = std::clamp(ini.ReadInteger(kSection, "TabWidth", 2), 1, kMaxTabWidth);
  Wrap = ini.ReadBool(kSection, "Wrap", false);
  // A stored 1 << 30 becomes kMaxWrapColumn (4096), and 0 becomes 1.
  WrapCol = std::clamp(ini.ReadInteger(kSection, "WrapCol", 80), 1, kMaxWrapColumn);
}

void TNotePadSettings::Write() const {
  TRegIniFile ini(kKey);
  ini.WriteBool(kSection, "Trim", Trim);
  ini.WriteBool(kSection, "Hints", Hints);
  ini.WriteBool(kSection, "AutoIndent", AutoIndent);
  ini.WriteBool(kSection, "Backup", Backup);
  ini.WriteBool(kSection, "FindAt", FindAt);
  ini.WriteBool(kSection, "ToolBar", ToolBar);
  ini.WriteBool(kSection, "StatBar", StatBar);
  ini.WriteString(kSection, "LoadFilter", LoadFilter);
  ini.WriteString(kSection, "TabType", TabKindLetter(TabType));
  ini.WriteInteger(kSection, "TabWidth", TabWidth);
  ini.WriteBool(kSection, "Wrap", Wrap);
  ini.WriteInteger(kSection, "WrapCol", WrapCol);
}

}  // namespace vesper::notepad
