/*
 * Gathers a project's facts. For a .mak or .pof project it uses the .cpp source beside it;
 * otherwise it uses the project file itself. ReadProjectInfo dates that source and scans its lines
 * for units and the target extension. It then looks for the built file beside the source, and
 * failing that in the project's output folder, and dates it. ParseUnitLine reads two line forms:
 * USE… lines with a quoted file and a form after the comma, and "Name in file {form}" lines.
 * ReadSource skips any block that starts with "{ IMPORTANT" up to the next blank line.
 */
#include "wizards/projects/core/ProjectInfo.h"

#include <cctype>
#include <optional>

#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/StrUtils.h"
#include "platform/StringList.h"
#include "wizards/exeview/core/ExeDepends.h"
#include "wizards/exeview/core/OutputFile.h"

namespace vesper::projects {
namespace {

using exeview::FindModuleFile;

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// `path` with the letter case of its name found on disk, or empty.
std::string ExistingFile(const std::string& path) {
  // When the path as given is not found, the folder is searched for the name. A bare name with no
  // folder gives "".
  if (FileExists(path)) return path;
  std::string folder = ExtractFilePath(path);
  return folder.empty() ? "" : FindModuleFile(folder, ExtractFileName(path));
}

// The text between the first and the second double quote.
std::string Quoted(std::string_view line) {
  size_t open = line.find('"');
  if (open == std::string_view::npos) return "";
  size_t close = line.find('"', open + 1);
  return close == std::string_view::npos ? "" : std::string(line.substr(open + 1, close - open - 1));
}

// The text after the first comma up to the next ")", trimmed.
std::string AfterComma(std::string_view line) {
  // For USEFORM("Main.cpp", Form1), Quoted gives Main.cpp and this gives Form1: the text after the
  // comma is cut at ")" and trimmed.
  size_t comma = line.find(',');
  if (comma == std::string_view::npos) return "";
  std::string_view rest = line.substr(comma + 1);
  return Trim(rest.substr(0, rest.find(')')));
}

const char* CppKind(std::string_view line) {
  if (Contains(line, "USEFORM")) return "Form";
  if (Contains(line, "USERES")) return "Resource";
  if (Contains(line, "USEUNIT")) return "Unit";
  return "Unkonwn";
}

// The source a project file's information is read from.
std::string SourceOf(const std::string& projectFile) {
  if (!IsCppProject(projectFile)) return projectFile;
  std::string source = ChangeFileExt(projectFile, ".cpp");
  std::string found = ExistingFile(source);
  // The expected .cpp path is kept even when absent, so its date reads as missing.
  return found.empty() ? source : found;
}

// Reads the source's lines into `info`: the rows and the extension.
void ReadSource(const std::string& source, TProjectInfo& info) {
  TStringList lines;
  try {
    lines.LoadFromFile(source);
  } catch (const std::exception&) {
    return;
  }
  std::string fileName = ExtractFileName(source);
  // The part of the name before the first dot, upper-cased: "Proj.dpr" gives "PROJ".
  std::string module = UpperCase(fileName.substr(0, fileName.find('.')));
  bool skipping = false;
  for (int i = 0; i < lines.Count(); ++i) {
    std::string upper = UpperCase(Trim(lines.Strings(i)));
    if (skipping) {
      // Skipping goes on through non-empty lines, and the blank line that ends it is consumed too.
      skipping = !upper.empty();
      continue;
    }
    if (Contains(upper, "{ IMPORTANT")) {
      skipping = true;
      continue;
    }
    if (upper.empty()) continue;
    std::optional<std::string> ext = exeview::ParseExtensionDirective(lines.Strings(i));
    // An empty directive result does not overwrite an extension already found.
    if (ext && !ext->empty()) info.Extension = *ext;
    // Lines that do not name the module as a whole word are parsed as units. Once an extension is
    // known, every line is, so the LIBRARY test applies only before that. For example, "LIBRARY
    // PROJ;" with module PROJ and no extension yet sets DLL.
    if (!ContainsWord(upper, module) || !info.Extension.empty()) {
      TProjectUnit unit;
      if (ParseUnitLine(lines.Strings(i), info.CppMode, unit)) info.Units.push_back(unit);
    } else if (Contains(upper, "LIBRARY")) {
      info.Extension = "DLL";
    }
  }
}

}  // namespace

bool IsCppProject(std::string_view projectFile) {
  std::string ext = ExtractFileExt(projectFile);
  return SameText(ext, ".mak") || SameText(ext, ".pof");
}

std::string FileDateText(const std::string& fileName) {
  TDateTime age;
  return FileExists(fileName) && FileAgeDateTime(fileName, age) ? FormatDateTime(kInfoDateFormat, age) : kFileMissing;
}

bool ContainsWord(std::string_view text, std::string_view name) {
  if (name.empty()) return false;
  // The search restarts one byte after each hit. In "MYPROJ PROJ", "PROJ" at 2 follows 'Y' and
  // fails, while at 7 it follows a blank and matches.
  for (size_t at = text.find(name); at != std::string_view::npos; at = text.find(name, at + 1)) {
    size_t end = at + name.size();
    if ((at == 0 || !IsWordChar(text[at - 1])) && (end == text.size() || !IsWordChar(text[end]))) return true;
  }
  return false;
}

bool ParseUnitLine(std::string_view line, bool cppMode, TProjectUnit& unit) {
  // Positions come from the upper-cased copy; the texts keep their case.
  std::string text = Trim(line);
  std::string upper = UpperCase(text);
  // In C++ mode any line containing USE is taken as a unit; CppKind only labels it.
  if (cppMode && Contains(upper, "USE")) {
    unit = {CppKind(text), Quoted(text), AfterComma(text)};
    return true;
  }
  // " IN " needs a blank on each side and matches in any case. Adding 4 skips it.
  size_t in = upper.find(" IN ");
  if (in == std::string::npos) return false;
  std::string rest = text.substr(in + 4);
  size_t brace = rest.find('{');
  // "Main in 'Main.pas' {Form1}," gives Name Main, File 'Main.pas' with its quotes kept, and Form
  // Form1.
  unit.Name = Trim(text.substr(0, in));
  unit.File = Trim(rest.substr(0, brace));
  if (brace == std::string::npos) {
    // A unit line with no brace gets the form "?".
    unit.Form = "?";
  } else {
    std::string form = rest.substr(brace + 1);
    unit.Form = Trim(form.substr(0, form.find('}')));
  }
  return true;
}

TProjectInfo ReadProjectInfo(const std::string& projectFile) {
  TProjectInfo info;
  info.CppMode = IsCppProject(projectFile);
  info.Path = SourceOf(projectFile);
  info.Updated = FileDateText(info.Path);
  if (FileExists(info.Path)) ReadSource(info.Path, info);
  if (info.Extension.empty()) info.Extension = "EXE";
  // The built name is the source with the found extension, e.g. Proj.cpp with DLL gives Proj.DLL.
  info.BuiltName = ChangeFileExt(info.Path, "." + info.Extension);
  info.BuiltFile = ExistingFile(info.BuiltName);
  if (info.BuiltFile.empty()) {
    std::string outDir = exeview::ProjectOutputDir(info.Path);
    // The output folder is joined to the file name with no separator added.
    if (!outDir.empty()) info.BuiltFile = ExistingFile(outDir + ExtractFileName(info.BuiltName));
  }
  info.Built = info.BuiltFile.empty() ? kFileMissing : FileDateText(info.BuiltFile);
  return info;
}

}  // namespace vesper::projects
