/*
 * Maps IDE kinds to their registry keys and expert entry points. A fixed table of four kinds
 * serves lookups by bit and by base key, and an unknown base key yields a kind built from the key
 * itself. The installed check goes to the registry and the running check goes to the IDE's lock.
 */
#include "wizards/experts/core/ExpertIde.h"

#include "ide/IdeLock.h"
#include "platform/Registry.h"
#include "platform/StrUtils.h"

namespace vesper::experts {

const std::vector<TIdeKind>& IdeKinds() {
  // The table is built once on first call, so the pointers FindIdeKindByBit returns into it stay
  // valid for the rest of the program.
  static const std::vector<TIdeKind> kinds = {
      {2, "Delphi", "Software\\Borland\\Delphi\\2.0", 200, "Delphi 2.0"},
      {4, "Delphi 3.0", "Software\\Borland\\Delphi\\3.0", 300, "Delphi 3.0"},
      {8, "C++Builder", "Software\\Borland\\C++Builder\\1.0", 200, "C++ Builder"},
      {16, "C++Builder 3.0", "Software\\Borland\\C++Builder\\3.0", 300, "C++ Builder 3.0"},
  };
  return kinds;
}

const TIdeKind* FindIdeKindByBit(int bit) {
  for (const TIdeKind& k : IdeKinds())
    if (k.Bit == bit) return &k;
  return nullptr;
}

std::string IdeBaseKey(const TIdeKind& ide) { return "\\" + ide.BaseKey; }

std::string ExpertEntryPoint(int version) { return version >= 300 ? "INITEXPERT0017" : "INITEXPERT0016"; }

TIdeKind IdeFromBaseKey(const std::string& baseKey, int version) {
  std::string key = baseKey;
  while (!key.empty() && key.front() == '\\') key.erase(0, 1);
  for (const TIdeKind& k : IdeKinds())
    if (SameText(k.BaseKey, key)) return k;
  TIdeKind own;
  std::vector<std::string> parts = SplitString(key, '\\');
  // With two or more parts the last two are joined: "Software\\Maker\\Studio\\5.0" gives "Studio
  // 5.0". With fewer parts the whole key is used.
  std::string name = parts.size() >= 2 ? parts[parts.size() - 2] + " " + parts.back() : key;
  // The display name names a key of the manager's own: no separators in it.
  own.DisplayName = StringReplace(name, "\\", " ", true);
  if (own.DisplayName.empty()) own.DisplayName = "IDE";
  own.BaseKey = key;
  own.Version = version;
  own.Caption = own.DisplayName;
  // Bit 0 marks a kind that is not in the table.
  own.Bit = 0;
  return own;
}

std::vector<TIdeKind> InstalledIdes() {
  std::vector<TIdeKind> found;
  TRegistry reg;
  for (const TIdeKind& k : IdeKinds())
    if (reg.KeyExists(IdeBaseKey(k))) found.push_back(k);
  return found;
}

TIdeKind DefaultIde(const std::vector<TIdeKind>& installed) {
  return installed.empty() ? *FindIdeKindByBit(4) : installed.front();
}

bool IsIdeRunning(const TIdeKind& ide) {
  return ide::IsIdeRunning(ide.BaseKey);
}

}  // namespace vesper::experts
