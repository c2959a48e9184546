// The file viewer's options as kept in the registry: key "Software\Vesper",
// section "FileView". Values read from the registry are outside input: the
// tab width is brought into range and an empty filter gives the default.
#pragma once

#include <string>

namespace vesper::fileview {

extern const char* const kDefaultLoadFilter;
constexpr int kMaxTabWidth = 64;

struct TFileViewSettings {
  bool Ruler = true;
  bool ToolBar = true;
  bool StatBar = true;
  int TabWidth = 2;
  std::string LoadFilter = kDefaultLoadFilter;

  void Read();
  void Write() const;
};

}  // namespace vesper::fileview
