// The grep's settings, histories and compilers in the registry of the
// current user ("Software\Vesper", section "Grep").
#pragma once

#include <string>
#include <vector>

namespace vesper::grep {

struct TGrepSettings {
  std::string lastPathWas;
  bool lastPath = false;      // start with last path as current
  bool addToPath = false;     // add Rtl/Vcl/Include paths to current
  bool noProgress = false;    // search each file as soon as it is found
  bool fullPath = false;      // file nodes show the folder too
  bool singleLoad = true;     // a single click on a hit loads the file
  bool deFocus = false;       // focus the IDE's editor on load
  bool exMru = true;          // keep the history of expressions
  bool criteria = true;       // criteria panel shown
  bool toolbar = true;
  bool statusbar = true;
  bool hideSel = false;       // hide the criteria on search
  bool delphiEditor = false;  // display files with the IDE's editor
  bool internalView = true;   // display files with the internal viewer
  bool stayOnTop = false;
  bool hints = true;
  std::string lastGrepPath;
  std::string lastFileSpec = "*.*";
  std::string lastToken;
  bool caseSens = false;
  bool recurse = false;
  int left = 100, top = 50;
  std::string rtlDir, vclDir;
  std::string fontName = "Courier New";
  int fontSize = 8, fontHeight = -14, fontColour = 0, fontStyle = 0;

  bool operator==(const TGrepSettings&) const = default;
};

// Missing values, and values stored as another kind, give the defaults; with `startedWithStrings` the file spec
// is not read.
TGrepSettings LoadGrepSettings(bool startedWithStrings);
void SaveGrepSettings(const TGrepSettings& settings);

enum class THistory { Tokens, Paths, Specs };
// "GrepTokCount" with "Grep\GrepTokens", "GrepPathCount" with
// "Grep\GrepPaths", "GrepSpecCount" with "Grep\GrepSpecs"; entries "00"...
std::vector<std::string> LoadHistory(THistory which);
void SaveHistory(THistory which, const std::vector<std::string>& entries);

// A compiler's folders: Path1 the VCL, Path2 the RTL, Path3 the include
// folder (may be empty).
struct TCompiler {
  std::string vcl, rtl, include;
};

// True when `name` can be a compiler's key name: not empty, no '\'.
bool ValidCompilerName(const std::string& name);
// The valid compiler names (subkeys of "Software\Vesper\Grep\Compilers"), sorted;
// seeded from the IDE's root folders when there is none.
std::vector<std::string> LoadCompilers();
// Empty folders when the compiler or its key is missing or the name invalid.
TCompiler ReadCompiler(const std::string& name);
// Raises Exception for an invalid name.
void WriteCompiler(const std::string& name, const TCompiler& compiler);
void DeleteCompiler(const std::string& name);

}  // namespace vesper::grep
