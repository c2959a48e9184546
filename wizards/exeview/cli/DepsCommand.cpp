// `vesper deps`: the executable viewer's tree of imported modules.
#include <cstdio>
#include <optional>

#include "tools/vesper/Command.h"
#include "wizards/resexplorer/core/Exe32img.h"
#include "wizards/exeview/core/ExeDepends.h"

namespace vesper::cli {
namespace {

using namespace vesper::exeview;
using namespace vesper::resexplorer;

const char kUsage[] =
    "Usage: vesper deps FILE [--imports] [--recurse] [--system-dir DIR] [--json]\n"
    "\n"
    "Shows what a 32-bit executable, library or package imports, as an indented tree\n"
    "with the roots Packages, DLL's, Units and Unknown.\n"
    "  --imports     list the imported functions under each module\n"
    "  --recurse     expand imported packages and libraries found in the system folder\n"
    "  --system-dir  the folder to search (default $VESPER_SYSTEM_DIR, else Wine's)\n"
    "  --json        a JSON array, one object per tree node, parents first:\n"
    "                {\"depth\":D,\"kind\":K,\"text\":T,\"parent\":P} with K one of root,\n"
    "                package, library, other, function, unit (P is null at depth 0)\n"
    "FILE \"-\" reads standard input. A file without package information is listed\n"
    "without units, with a warning.\n"
    "Exit status 1 when the import table could not be read.\n";

// Depth decides "root" before ImageIndex is looked at, because imgLibrary shares 1 with imgDllRoot
// and imgOther shares 2 with imgUnknownRoot. A top-level node would otherwise be misnamed, for
// example "DLL's" as "library".
const char* NodeKind(const TDepNode& node, int depth) {
  if (depth == 0) return "root";
  switch (node.ImageIndex) {
    case imgPackage: return "package";
    case imgLibrary: return "library";
    case imgFunction: return "function";
    case imgUnit: return "unit";
    default: return "other";
  }
}

// Writes each node before its children, so parents come first. The parent field is the display
// text of the enclosing node, passed down as a pointer to this level's local text, which stays
// alive through the recursive call.
void AddJson(TJsonLines& lines, const std::vector<TDepNode>& nodes, int depth, const std::string* parent) {
  for (const TDepNode& node : nodes) {
    std::string text = OutText(node.Text);
    TJsonObject o;
    o.Num("depth", depth).Str("kind", NodeKind(node, depth)).Str("text", text);
    if (parent)
      o.Str("parent", *parent);
    else
      o.Raw("parent", "null");
    lines.Add(o.Text());
    AddJson(lines, node.Children, depth + 1, &text);
  }
}

int RunDeps(const std::vector<std::string>& args) {
  const Command& self = *FindCommand("deps");
  TArgs a = ParseArgs(args, {{"--imports"}, {"--recurse"}, {"--system-dir", true}, {"--json"}});
  if (!a.error.empty()) return UsageError(self, a.error);
  if (a.pos.size() != 1) return UsageError(self, a.pos.empty() ? "FILE missing" : "only one FILE");
  TScanOptions options;
  options.ShowImports = a.Has("--imports");
  options.ShowDependencies = a.Has("--recurse");
  std::string folder = a.Opt("--system-dir");
  // FindModuleFile joins folder and name directly, so "/sys" with "dep.dll" would become
  // "/sysdep.dll" without this slash.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  // An explicit but empty --system-dir leaves the folder empty, and an empty folder finds no
  // module files, so nothing is expanded.
  options.SearchFolder = a.Has("--system-dir") ? folder : DefaultSearchFolder();
  std::string file = a.pos[0] == "-" ? kStdinName : a.pos[0];
  std::optional<TInputFile> input;
  try {
    // Built inside the try so a failure while reading the input is reported like any other. The
    // catch only calls Named once input holds a value.
    input.emplace(a.pos[0]);
    TExe32Image image(input->Path());
    TScanResult result = ScanIt(image, options);
    if (a.Has("--json")) {
      TJsonLines lines;
      AddJson(lines, result.Roots, 0, nullptr);
    } else {
      WriteStdout(OutText(TreeText(result.Roots)));
    }
    // Flushing puts the tree out before any error or warning message.
    std::fflush(stdout);
    // The tree, possibly empty, is printed first. An unreadable import table then returns
    // kExitNotFound.
    if (!result.Error.empty()) {
      FileFail(file, input->Named(result.Error));
      return kExitNotFound;
    }
    // A warning such as a missing PACKAGEINFO does not change the exit status of 0.
    if (!result.Warning.empty()) Warn(file + ": warning: " + input->Named(result.Warning));
    return kExitOk;
  } catch (const std::exception& e) {
    // Unreadable or damaged input ends here, with FileFail's status. The tests expect 2 for the
    // two bytes "MZ".
    return FileFail(file, input ? input->Named(e.what()) : e.what());
  }
}

VESPER_COMMAND("deps", "show the modules, functions and units an executable depends on", kUsage, RunDeps);

}  // namespace
}  // namespace vesper::cli
