/*
 * Stores and loads the grep's options, its three histories and its list of compiler folders
 * through the platform registry wrappers. Reads of options and histories go through TSettingsIni,
 * which turns an ERegistryException from a read into the caller's default; writes use TRegIniFile
 * directly and let errors propagate. Each compiler is a subkey under kCompilers holding Path1 to
 * Path3. When LoadCompilers finds no subkey at all, it seeds them from root folders under
 * HKEY_LOCAL_MACHINE by calling WriteCompiler. Each compiler name passes ValidCompilerName before
 * it is joined into a key path, so it always names one key directly below kCompilers.
 */
#include "wizards/grep/core/GrepSettings.h"

#include <algorithm>
#include <cstdio>

#include "platform/Exception.h"
#include "platform/Registry.h"

namespace vesper::grep {
namespace {

// kRoot is the root of every TRegIniFile here, and section names such as kSection and
// "Grep\\GrepTokens" are relative to it. kCompilers spells out kRoot, kSection and "Compilers" in
// full, so it must change whenever either of those does.
const char* const kRoot = "\\Software\\Vesper";
const char* const kSection = "Grep";
const char* const kCompilers = "\\Software\\Vesper\\Grep\\Compilers";

// The count value lives in kSection, while the entries live in their own section below it.
struct THistoryKeys {
  const char* count;
  const char* section;
};

// Specs breaks out of the switch rather than returning, so every path returns the spec keys,
// including a value outside the three enumerators.
THistoryKeys KeysOf(THistory which) {
  switch (which) {
    case THistory::Tokens: return {"GrepTokCount", "Grep\\GrepTokens"};
    case THistory::Paths: return {"GrepPathCount", "Grep\\GrepPaths"};
    case THistory::Specs: break;
  }
  return {"GrepSpecCount", "Grep\\GrepSpecs"};
}

// A value stored as another kind than the grep writes reads as its default.
template <class T, class Read>
T OrDefault(T def, Read read) {
  // Only ERegistryException is caught; any other exception from the read still propagates.
  try {
    return read();
  } catch (const ERegistryException&) {
    return def;
  }
}

// Each read receives def twice, as the fallback for OrDefault and as the wrapper's own default. A
// missing value and a value that raises on reading therefore give the same result.
class TSettingsIni {
 public:
  TSettingsIni() : ini_(kRoot) {}
  std::string String(const std::string& section, const std::string& name, const std::string& def) {
    return OrDefault(def, [&] { return ini_.ReadString(section, name, def); });
  }
  int32_t Integer(const std::string& section, const std::string& name, int32_t def) {
    return OrDefault(def, [&] { return ini_.ReadInteger(section, name, def); });
  }
  bool Bool(const std::string& section, const std::string& name, bool def) {
    return OrDefault(def, [&] { return ini_.ReadBool(section, name, def); });
  }

 private:
  TRegIniFile ini_;
};

// A text value of an open key; empty when missing or of another kind.
std::string TextValue(TRegistry& reg, const std::string& name) {
  // ValueExists is checked first, so a missing value gives empty without attempting a read. A read
  // that raises ERegistryException also gives empty.
  return reg.ValueExists(name) ? OrDefault(std::string(), [&] { return reg.ReadString(name); }) : std::string();
}

// Zero-pads to two digits: 0 gives "00" and 7 gives "07", while 100 gives "100". The 16-byte
// buffer holds any int.
std::string EntryName(int index) {
  char name[16];
  std::snprintf(name, sizeof name, "%02d", index);
  return name;
}

// A compiler folder below a root, with the root's own separator.
std::string Below(const std::string& root, const std::string& a, const std::string& b) {
  // Backslash is used only when the root has a backslash and no forward slash. "C:\\Delphi" takes
  // '\\', "/opt/cb3" takes '/', and a root with both or neither takes '/'.
  char sep = root.find('\\') != std::string::npos && root.find('/') == std::string::npos ? '\\' : '/';
  std::string base = root;
  while (!base.empty() && (base.back() == '\\' || base.back() == '/')) base.pop_back();
  // An empty b adds nothing after a: Below("/opt/cb3", "Include", "") gives "/opt/cb3/Include".
  return base + sep + a + (b.empty() ? "" : std::string(1, sep) + b);
}

// Gives an empty string when the HKEY_LOCAL_MACHINE key cannot be opened read-only, or when its
// RootDir value is missing or unreadable.
std::string RootDir(const char* key) {
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  if (!reg.OpenKeyReadOnly(key)) return "";
  return TextValue(reg, "RootDir");
}

void SeedCompilers() {
  struct Seed {
    const char* name;
    std::string root;
  } seeds[] = {
      {"Delphi 1.0", "C:\\Delphi"},
      {"Delphi 2.0", RootDir("\\Software\\Borland\\Delphi\\2.0")},
      {"Delphi 3.0", RootDir("\\Software\\Borland\\Delphi\\3.0")},
      {"C++Builder", RootDir("\\Software\\Borland\\C++Builder\\3.0")},
  };
  // "Delphi 1.0" has a fixed root and is always written; the other entries are written only when
  // their RootDir was found.
  for (const Seed& s : seeds) {
    if (s.root.empty()) continue;
    TCompiler c{Below(s.root, "Source", "Vcl"), Below(s.root, "Source", "Rtl"), ""};
    // Only C++Builder gets an include folder; the others keep it empty.
    if (std::string(s.name) == "C++Builder") c.include = Below(s.root, "Include", "");
    // WriteCompiler raises Exception when the key cannot be created, and that exception passes out
    // through LoadCompilers.
    WriteCompiler(s.name, c);
  }
}

}  // namespace

// Each read passes the field's current value as its default, so a missing value keeps the
// TGrepSettings default. lastGrepPath, rtlDir and vclDir are not read here and keep their
// defaults.
TGrepSettings LoadGrepSettings(bool startedWithStrings) {
  TSettingsIni ini;
  TGrepSettings s;
  auto flag = [&](const char* name, bool& value) { value = ini.Bool(kSection, name, value); };
  s.lastPathWas = ini.String(kSection, "LastPathWas", "");
  flag("LastPath", s.lastPath);
  flag("AddToPath", s.addToPath);
  flag("NoProgress", s.noProgress);
  flag("FullPath", s.fullPath);
  flag("Sload", s.singleLoad);
  flag("DeFocus", s.deFocus);
  flag("ExMru", s.exMru);
  flag("Sc", s.criteria);
  flag("Toolbar", s.toolbar);
  flag("Statusbar", s.statusbar);
  flag("HideSel", s.hideSel);
  flag("DelphiEditor", s.delphiEditor);
  flag("InternalView", s.internalView);
  flag("StayOnTop", s.stayOnTop);
  flag("Hints", s.hints);
  // When started with strings, lastFileSpec keeps "*.*" whatever is stored.
  if (!startedWithStrings) s.lastFileSpec = ini.String(kSection, "LastFileSpec", s.lastFileSpec);
  s.lastToken = ini.String(kSection, "LastToken", "");
  flag("CaseSens", s.caseSens);
  flag("Recurse", s.recurse);
  s.left = ini.Integer(kSection, "Left", s.left);
  s.top = ini.Integer(kSection, "Top", s.top);
  s.fontName = ini.String(kSection, "FontName", s.fontName);
  s.fontSize = ini.Integer(kSection, "FontSize", s.fontSize);
  s.fontHeight = ini.Integer(kSection, "FontHeight", s.fontHeight);
  s.fontColour = ini.Integer(kSection, "FontColour", s.fontColour);
  s.fontStyle = ini.Integer(kSection, "FontStyle", s.fontStyle);
  return s;
}

// Writes every field each time; a registry write error propagates to the caller.
void SaveGrepSettings(const TGrepSettings& s) {
  TRegIniFile ini(kRoot);
  ini.WriteString(kSection, "LastPathWas", s.lastPathWas);
  ini.WriteBool(kSection, "LastPath", s.lastPath);
  ini.WriteBool(kSection, "AddToPath", s.addToPath);
  ini.WriteBool(kSection, "NoProgress", s.noProgress);
  ini.WriteBool(kSection, "FullPath", s.fullPath);
  ini.WriteBool(kSection, "Sload", s.singleLoad);
  ini.WriteBool(kSection, "DeFocus", s.deFocus);
  ini.WriteBool(kSection, "ExMru", s.exMru);
  ini.WriteBool(kSection, "Sc", s.criteria);
  ini.WriteBool(kSection, "Toolbar", s.toolbar);
  ini.WriteBool(kSection, "Statusbar", s.statusbar);
  ini.WriteBool(kSection, "HideSel", s.hideSel);
  ini.WriteBool(kSection, "DelphiEditor", s.delphiEditor);
  ini.WriteBool(kSection, "InternalView", s.internalView);
  ini.WriteBool(kSection, "StayOnTop", s.stayOnTop);
  ini.WriteBool(kSection, "Hints", s.hints);
  ini.WriteString(kSection, "LastGrepPath", s.lastGrepPath);
  ini.WriteString(kSection, "LastFileSpec", s.lastFileSpec);
  ini.WriteString(kSection, "LastToken", s.lastToken);
  ini.WriteBool(kSection, "CaseSens", s.caseSens);
  ini.WriteBool(kSection, "Recurse", s.recurse);
  ini.WriteInteger(kSection, "Left", s.left);
  ini.WriteInteger(kSection, "Top", s.top);
  ini.WriteString(kSection, "RtlDir", s.rtlDir);
  ini.WriteString(kSection, "VclDir", s.vclDir);
  ini.WriteString(kSection, "FontName", s.fontName);
  ini.WriteInteger(kSection, "FontSize", s.fontSize);
  ini.WriteInteger(kSection, "FontHeight", s.fontHeight);
  ini.WriteInteger(kSection, "FontColour", s.fontColour);
  ini.WriteInteger(kSection, "FontStyle", s.fontStyle);
}

std::vector<std::string> LoadHistory(THistory which) {
  THistoryKeys keys = KeysOf(which);
  TSettingsIni ini;
  // The count is clamped to 0..100, so a negative count gives no entries, and a stored 250 reads
  // only the entries "00" to "99".
  int count = std::clamp(ini.Integer(kSection, keys.count, 0), 0, 100);
  std::vector<std::string> entries;
  for (int i = 0; i < count; ++i) entries.push_back(ini.String(keys.section, EntryName(i), ""));
  return entries;
}

void SaveHistory(THistory which, const std::vector<std::string>& entries) {
  THistoryKeys keys = KeysOf(which);
  TRegIniFile ini(kRoot);
  // Only the count and the new entries are written. Entries past the new count stay in the
  // registry, but LoadHistory never reads them because it reads only count entries.
  ini.WriteInteger(kSection, keys.count, static_cast<int32_t>(entries.size()));
  for (size_t i = 0; i < entries.size(); ++i) ini.WriteString(keys.section, EntryName(static_cast<int>(i)), entries[i]);
}

bool ValidCompilerName(const std::string& name) {
  // Rejecting '\\' keeps the name a single subkey, so a name such as "..\\..\\Grep" or
  // "\\Software\\Other" is refused.
  return !name.empty() && name.find('\\') == std::string::npos;
}

std::vector<std::string> LoadCompilers() {
  TRegistry reg;
  // Opened with create set, so the Compilers key exists afterwards; if it cannot be opened, the
  // list is empty.
  if (!reg.OpenKey(kCompilers, true)) return {};
  std::vector<std::string> names = reg.GetKeyNames();
  // The key is closed before seeding, because SeedCompilers writes through TRegistry objects of
  // its own.
  reg.CloseKey();
  // Seeding happens only when no subkey exists. After the seeded entries, any later state with at
  // least one compiler is never reseeded, but deleting every compiler seeds them again on the next
  // load.
  if (names.empty()) {
    SeedCompilers();
    // Reopened read-only; if this fails, names stays empty.
    if (reg.OpenKeyReadOnly(kCompilers)) names = reg.GetKeyNames();
  }
  // Invalid names are dropped after seeding and the rest are sorted by byte order, e.g.
  // "C++Builder" before "Delphi 1.0".
  std::erase_if(names, [](const std::string& name) { return !ValidCompilerName(name); });
  std::sort(names.begin(), names.end());
  return names;
}

TCompiler ReadCompiler(const std::string& name) {
  TCompiler c;
  TRegistry reg;
  // An invalid name or a missing key returns a TCompiler with all three folders empty.
  if (!ValidCompilerName(name) || !reg.OpenKeyReadOnly(std::string(kCompilers) + "\\" + name)) return c;
  // Each PathN is read on its own, so a missing value empties only that folder.
  c.vcl = TextValue(reg, "Path1");
  c.rtl = TextValue(reg, "Path2");
  c.include = TextValue(reg, "Path3");
  return c;
}

void WriteCompiler(const std::string& name, const TCompiler& compiler) {
  // The name is checked before any key is opened or created.
  if (!ValidCompilerName(name)) throw Exception("Invalid compiler name " + name);
  TRegistry reg;
  // Creates the key when it is missing; all three values are then written, including an empty
  // include.
  if (!reg.OpenKey(std::string(kCompilers) + "\\" + name, true)) throw Exception("Cannot create compiler " + name);
  reg.WriteString("Path1", compiler.vcl);
  reg.WriteString("Path2", compiler.rtl);
  reg.WriteString("Path3", compiler.include);
}

void DeleteCompiler(const std::string& name) {
  if (!ValidCompilerName(name)) return;
  TRegistry reg;
  // An invalid name returns without touching the registry, and the result of DeleteKey is ignored.
  reg.DeleteKey(std::string(kCompilers) + "\\" + name);
}

}  // namespace vesper::grep
