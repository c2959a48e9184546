// What the project information dialog shows of a project: the source file
// and its date, the module it builds (kind, name, where it was found, date)
// and the units, forms and resources that the source names.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vesper::projects {

// A row of the units list: unit, file and class of a Pascal project; type,
// file and form name of a C++ project.
struct TProjectUnit {
  std::string Name;
  std::string File;
  std::string Form;
  bool operator==(const TProjectUnit&) const = default;
};

struct TProjectInfo {
  std::string Path;        // the source read: the project file, or a C++ project's ".cpp"
  bool CppMode = false;
  std::string Updated;     // the source's date, or "File Missing"
  std::string Extension;   // the kind: "EXE", "DLL" or the "{$E" directive's text
  std::string BuiltName;   // the source's path with that extension
  std::string BuiltFile;   // where the module was found (beside the project or in the
                           // ".DOF" output folder); empty when missing
  std::string Built;       // BuiltFile's date, or "File Missing"
  std::vector<TProjectUnit> Units;
};

inline const char* const kFileMissing = "File Missing";
inline const char* const kInfoDateFormat = "ddd dd mmm yyyy @ hh:nn";

// True for a C++ project file (".mak", ".pof"), by its extension.
bool IsCppProject(std::string_view projectFile);
// The file's date in kInfoDateFormat, or kFileMissing.
std::string FileDateText(const std::string& fileName);
// `name` as a whole word (letters, digits, '_') in `text`.
bool ContainsWord(std::string_view text, std::string_view name);
// The row a source line names in the given mode; false for none.
bool ParseUnitLine(std::string_view line, bool cppMode, TProjectUnit& unit);

// Reads the project source; a missing or unreadable source gives an empty
// list and the defaults.
TProjectInfo ReadProjectInfo(const std::string& projectFile);

}  // namespace vesper::projects
