/*
 * Works out which file the viewer opens for a project. FindProjectOutputFile takes the folder from
 * the ".DOF" file's OutputDir, or else the project's own folder. It looks there for the project's
 * ".EXE", then ".DLL", ignoring letter case. Failing both, it uses the extension from the first
 * "{$E" line of the project source and returns that path even when no such file exists.
 */
#include "wizards/exeview/core/OutputFile.h"

#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/StrUtils.h"
#include "platform/StringList.h"
#include "wizards/exeview/core/ExeDepends.h"

namespace vesper::exeview {
namespace {

// `name` in `folder` with the letter case found on disk, or empty.
std::string ExistingFile(const std::string& folder, const std::string& name) {
  // FindModuleFile refuses an empty folder, so an empty one is searched as "./".
  return FindModuleFile(folder.empty() ? "./" : folder, name);
}

}  // namespace

std::string ProjectOutputDir(const std::string& projectName) {
  std::string dof = ChangeFileExt(projectName, ".DOF");
  if (!FileExists(dof)) {
    // When the exact ".DOF" name is missing, a case-insensitive match is tried in the project's
    // folder. An empty folder finds nothing here.
    dof = FindModuleFile(ExtractFilePath(projectName), ExtractFileName(dof));
    if (dof.empty()) return "";
  }
  std::string dir = Trim(TIniFile(dof).ReadString("Directories", "OutputDir", ""));
  if (dir.empty()) return "";
  // Backslashes become '/', so "..\bin" reads as "../bin", taken from the project's folder.
  for (char& c : dir)
    if (c == '\\') c = '/';
  if (dir.front() != '/') dir = ExtractFilePath(projectName) + dir;
  return IncludeTrailingPathDelimiter(dir);
}

std::optional<std::string> ParseExtensionDirective(std::string_view line) {
  std::string text = Trim(line);
  // "{$E " only: "{$ELSE}" and "{$ENDIF}" are other directives.
  if (text.size() < 4 || UpperCase(text.substr(0, 3)) != "{$E" || (text[3] != ' ' && text[3] != '\t'))
    return std::nullopt;
  // Without '}', find returns npos and the subtraction wraps, so substr takes the rest of the
  // line.
  std::string ext = Trim(text.substr(4, text.find('}') - 4));
  // An extension never names another folder.
  return ext.find_first_of("/\\") == std::string::npos ? ext : "";
}

std::string ExtensionDirective(const std::string& projectName) {
  TStringList source;
  try {
    source.LoadFromFile(projectName);
  } catch (const std::exception&) {
    return "";
  }
  for (int i = 0; i < source.Count(); ++i)
    if (std::optional<std::string> ext = ParseExtensionDirective(source.Strings(i))) return UpperCase(*ext);
  return "";
}

std::string FindProjectOutputFile(const std::string& projectName) {
  if (projectName.empty()) return "";
  std::string outDir = ProjectOutputDir(projectName);
  std::string folder = outDir.empty() ? ExtractFilePath(projectName) : outDir;
  for (const char* ext : {".EXE", ".DLL"}) {
    std::string found = ExistingFile(folder, ChangeFileExt(ExtractFileName(projectName), ext));
    if (!found.empty()) return found;
  }
  std::string ext = ExtensionDirective(projectName);
  if (ext.empty()) return "";
  std::string name = ChangeFileExt(ExtractFileName(projectName), "." + ext);
  std::string found = ExistingFile(folder, name);
  // A missing file still yields folder plus the derived name, with the upper-cased extension.
  return found.empty() ? folder + name : found;
}

}  // namespace vesper::exeview
