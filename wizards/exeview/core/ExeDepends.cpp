/*
 * Builds the viewer's dependency tree from an image's sorted import entries. ScanIt groups the
 * entries into four roots by the module's extension and optionally adds function names. It then
 * adds the package's units, and with ShowDependencies it expands packages and libraries by reading
 * the module files found in a search folder. DefaultSearchFolder and FindModuleFile locate those
 * files, and TreeText renders the result. ScanIt pushes each child of "Packages" and "DLL's"
 * together with its raw module name, and ExpandRoot relies on that order to pair them by index.
 */
#include "wizards/exeview/core/ExeDepends.h"

#include <dirent.h>

#include <cstdlib>

#include "platform/Files.h"
#include "platform/StrUtils.h"
#include "wizards/resexplorer/core/Exe32img.h"
#include "wizards/exeview/core/ExeImports.h"

namespace vesper::exeview {

using namespace resexplorer;
namespace {

// Indices into ScanIt's Roots, in the order they are built. kPackages and kDlls (0 and 1) also
// index the two-element rawNames array.
enum { kPackages, kDlls, kUnits, kUnknown };

bool Contains(const std::string& haystack, const char* needle) {
  return haystack.find(needle) != std::string::npos;
}

// Depth-first expansion, following only modules whose upper-cased name contains `filter`, so a
// package's DLL imports are not listed under it. `visited` stops repeats and cycles. For example,
// pkga.dpl's child PKGB.DPL lists PKGA.DPL, and expansion stops there at PKGB again. A module
// missing from the folder stays a leaf.
void Expand(TDepNode& node, const std::string& module, int image, const char* filter,
            const std::string& folder, TStringList& visited) {
  std::string path = FindModuleFile(folder, module);
  if (path.empty()) return;
  TExe32Image exe(path);
  TStringList imports = ReadImports(exe);
  for (int i = 0; i < imports.Count(); ++i) {
    // ReadImports yields one entry per function, so a module repeats. The visited check keeps it
    // to a single child, and the raw name goes on so FindModuleFile can try the stored case first.
    std::string raw = ImportModule(imports.At(i)), name = UpperCase(raw);
    if (!Contains(name, filter) || visited.IndexOf(name) >= 0) continue;
    visited.Add(name);
    node.Children.push_back(TDepNode{name, image, {}});
    Expand(node.Children.back(), raw, image, filter, folder, visited);
  }
}

// `visited` restarts for each top-level child, so two packages may both list a shared dependency.
// A failure in one branch keeps that branch's partial children and does not stop the others.
void ExpandRoot(TDepNode& root, const std::vector<std::string>& rawNames, int image, const char* filter,
                const std::string& folder) {
  for (size_t i = 0; i < root.Children.size(); ++i) {
    TStringList visited;
    visited.Add(root.Children[i].Text);
    try {
      Expand(root.Children[i], rawNames[i], image, filter, folder, visited);
    } catch (const std::exception&) {
      // A dependent file that cannot be read keeps what was built.
    }
  }
}

}  // namespace

std::string TrimDecoratedName(const std::string& name) {
  // 9 characters from the end is the '@' followed by 8 characters. "Init@1A2B3C4D" (13 characters,
  // '@' at index 4) gives "Init". "Fo@1234567" has 'o' at index 1 and stays as it is. A length of
  // at least 10 leaves at least one character before the '@'.
  if (name.size() >= 10 && name[name.size() - 9] == '@') return name.substr(0, name.size() - 9);
  return name;
}

std::string FindModuleFile(const std::string& folder, const std::string& name) {
  // An empty folder is how an empty SearchFolder disables expansion. A name holding '/' is
  // refused, so it cannot name another folder.
  if (folder.empty() || name.empty() || name.find('/') != std::string::npos) return "";
  // The exact name is tried first. Otherwise the first case-insensitive match in readdir order is
  // returned.
  if (FileExists(folder + name)) return folder + name;
  std::string found;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* e = readdir(dir)) {
      if (SameText(e->d_name, name) && FileExists(folder + e->d_name)) {
        found = folder + e->d_name;
        break;
      }
    }
    closedir(dir);
  }
  return found;
}

std::string DefaultSearchFolder() {
  std::string folder;
  // A non-empty VESPER_SYSTEM_DIR is used even if it does not exist. Only Wine's system32 is
  // checked for existence.
  if (const char* dir = std::getenv("VESPER_SYSTEM_DIR"); dir && *dir) {
    folder = dir;
  } else {
    const char* prefix = std::getenv("WINEPREFIX");
    const char* home = std::getenv("HOME");
    // WINEPREFIX first, else $HOME/.wine, else no base and so no folder.
    std::string base = prefix && *prefix ? prefix : home ? std::string(home) + "/.wine" : "";
    if (base.empty() || !DirectoryExists(base + "/drive_c/windows/system32")) return "";
    folder = base + "/drive_c/windows/system32";
  }
  if (folder.back() != '/') folder += '/';
  return folder;
}

TScanResult ScanIt(TExe32Image& image, const TScanOptions& options) {
  TScanResult result;
  TStringList imports;
  try {
    imports = ReadImports(image);
  } catch (const std::exception&) {
    // Roots stays empty here, so TreeText gives "" and ImportCount stays 0.
    result.Error = "Internal Error 12 scanning .idata in " + image.FileName();
    return result;
  }
  result.ImportCount = imports.Count();
  result.Roots = {{"Packages", imgPackagesRoot, {}}, {"DLL's", imgDllRoot, {}},
                  {"Units", imgUnitsRoot, {}}, {"Unknown", imgUnknownRoot, {}}};
  // Raw module names of the children of "Packages" and "DLL's", for finding their files.
  std::vector<std::string> rawNames[2];
  // The case-insensitive sort puts each module's entries next to each other, so a node is created
  // only when the upper-cased module changes. For app64.exe, "dep.dll" gives DEP.DLL with no
  // function, and two KERNEL32.dll entries share one node.
  TDepNode* current = nullptr;
  std::string previous;
  for (int i = 0; i < imports.Count(); ++i) {
    const std::string& entry = imports.At(i);
    std::string module, function;
    SplitImport(entry, module, function);
    if (!current || module != previous) {
      // This is a substring test, not a suffix test, and ".DLL" is checked first. Everything else
      // goes to Unknown, which records no raw names and is never expanded.
      int root = Contains(module, ".DLL") ? kDlls : Contains(module, ".DPL") ? kPackages : kUnknown;
      int img = root == kDlls ? imgLibrary : root == kPackages ? imgPackage : imgOther;
      result.Roots[root].Children.push_back(TDepNode{module, img, {}});
      current = &result.Roots[root].Children.back();
      // Only indices 0 and 1 are pushed, matching rawNames' size; kUnknown would be out of range.
      if (root != kUnknown) rawNames[root].push_back(ImportModule(entry));
      previous = module;
    }
    if (options.ShowImports && !function.empty())
      current->Children.push_back(TDepNode{TrimDecoratedName(function), imgFunction, {}});
  }
  // A file without package information (or with damaged information) has
  // no units; its dependencies are still expanded.
  TStringList units;
  try {
    // A missing or short PACKAGEINFO becomes a warning, the units root stays empty, and the scan
    // goes on.
    units = ReadPackageUnits(image);
  } catch (const std::exception& e) {
    result.Warning = e.what();
  }
  result.UnitCount = units.Count();
  for (int i = 0; i < units.Count(); ++i) result.Roots[kUnits].Children.push_back(TDepNode{units.At(i), imgUnit, {}});
  if (options.ShowDependencies) {
    ExpandRoot(result.Roots[kPackages], rawNames[kPackages], imgPackage, ".DPL", options.SearchFolder);
    ExpandRoot(result.Roots[kDlls], rawNames[kDlls], imgLibrary, ".DLL", options.SearchFolder);
  }
  return result;
}

std::string TreeText(const std::vector<TDepNode>& roots) {
  std::string out;
  // The generic lambda receives itself to recurse, indenting 4 blanks per depth.
  auto walk = [&](auto& self, const TDepNode& node, int depth) -> void {
    out += std::string(size_t(depth) * 4, ' ') + node.Text + "\n";
    for (auto& child : node.Children) self(self, child, depth + 1);
  };
  for (auto& root : roots) walk(walk, root, 0);
  return out;
}

}  // namespace vesper::exeview
