/*
 * Loads and stores the viewer's options under one registry key and section through an ini-style
 * registry wrapper. Read takes the struct's defaults for absent values and repairs out-of-range
 * ones, while Write stores all five values as they are.
 */
#include "wizards/fileview/core/FileViewSettings.h"

#include <algorithm>

#include "platform/Registry.h"

namespace vesper::fileview {

namespace {

const char* const kKey = "Software\\Vesper";
const char* const kSection = "FileView";

}  // namespace

const char* const kDefaultLoadFilter =
    "Pascal files (*.dpr;*.pas,*.inc,*.int)|*.dpr;*.pas;*.inc;*.int|Delphi Form Files (*.DFM)|*.dfm|"
    "Text files (*.txt)|*.txt|Ini files (*.ini)|*.ini|Batch files (*.bat)|*.bat|"
    "HTML Files (*.htm*,*.asp)|*.htm*;*.asp|All Files (*.*)|*.*";

void TFileViewSettings::Read() {
  TRegIniFile ini(kKey);
  Ruler = ini.ReadBool(kSection, "Ruler", true);
  ToolBar = ini.ReadBool(kSection, "ToolBar", true);
  StatBar = ini.ReadBool(kSection, "StatBar", true);
  // For example, a stored -7 becomes 1 and 100 becomes kMaxTabWidth (64), and an absent value
  // gives 2.
  TabWidth = std::clamp(ini.ReadInteger(kSection, "TabWidth", 2), 1, kMaxTabWidth);
  LoadFilter = ini.ReadString(kSection, "LoadFilter", kDefaultLoadFilter);
  if (LoadFilter.empty()) LoadFilter = kDefaultLoadFilter;
}

void TFileViewSettings::Write() const {
  TRegIniFile ini(kKey);
  ini.WriteBool(kSection, "Ruler", Ruler);
  ini.WriteBool(kSection, "ToolBar", ToolBar);
  ini.WriteBool(kSection, "StatBar", StatBar);
  // Nothing is clamped here, because Read repairs the value when it comes back in.
  ini.WriteInteger(kSection, "TabWidth", TabWidth);
  ini.WriteString(kSection, "LoadFilter", LoadFilter);
}

}  // namespace vesper::fileview
