// The notepad's options as kept in the registry: key "Software\Vesper",
// section "NotePad". Values read from the registry are outside input: the
// numbers are brought into range.
#pragma once

#include <string>

namespace vesper::notepad {

enum class TNoteTabKind { Fixed, Real, Smart };

extern const char* const kDefaultLoadFilter;

struct TNotePadSettings {
  bool Trim = false;
  bool Hints = false;
  bool AutoIndent = false;
  bool Backup = false;
  bool FindAt = true;
  bool ToolBar = true;
  bool StatBar = true;
  std::string LoadFilter = kDefaultLoadFilter;
  TNoteTabKind TabType = TNoteTabKind::Real;
  int TabWidth = 2;
  bool Wrap = false;
  int WrapCol = 80;

  void Read();
  void Write() const;
};

// "TabType" is one letter: "F" fixed, "R" real, anything else smart.
TNoteTabKind TabKindFromLetter(const std::string& letter);
const char* TabKindLetter(TNoteTabKind kind);

constexpr int kMaxTabWidth = 64;
constexpr int kMaxWrapColumn = 4096;

}  // namespace vesper::notepad
