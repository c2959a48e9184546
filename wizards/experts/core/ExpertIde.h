// The IDEs whose experts the manager edits: each kind's registry keys, the
// entry point its start-up calls, whether it is installed and whether it runs.
#pragma once

#include <string>
#include <vector>

namespace vesper::experts {

struct TIdeKind {
  int Bit = 0;              // 2 Delphi 2.0, 4 Delphi 3.0, 8 C++Builder 1.0, 16 C++Builder 3.0
  std::string DisplayName;  // "Delphi 3.0": names the manager's own keys
  std::string BaseKey;      // "Software\\Borland\\Delphi\\3.0": the IDE's own key
  int Version = 300;        // 200 for the IDEs of the older interface
  std::string Caption;      // the choice in the "Select IDE" dialog
};

// The kinds in the order the "Select IDE" dialog offers them.
const std::vector<TIdeKind>& IdeKinds();
const TIdeKind* FindIdeKindByBit(int bit);

// "\\" + BaseKey: the IDE's base key as an absolute registry path.
std::string IdeBaseKey(const TIdeKind& ide);
// The expert libraries' entry point that an IDE of `version` calls:
// "INITEXPERT0017" from 300 on, else "INITEXPERT0016".
std::string ExpertEntryPoint(int version);

// The IDE that runs the manager, from the tool services' base key: the kind
// with that key; another key makes a kind of its own (display name from the
// key's last two parts) with the version the host reported.
TIdeKind IdeFromBaseKey(const std::string& baseKey, int version);

// The kinds whose base key exists under HKEY_CURRENT_USER.
std::vector<TIdeKind> InstalledIdes();
// The IDE managed when fewer than two kinds are installed: the one that is,
// else Delphi 3.0.
TIdeKind DefaultIde(const std::vector<TIdeKind>& installed);

// True while an IDE of this kind runs (it holds its lock).
bool IsIdeRunning(const TIdeKind& ide);

}  // namespace vesper::experts
