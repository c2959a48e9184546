// The file the executable viewer opens for a project: its output file found
// from the ".DOF" options file, the ".EXE" and ".DLL" candidates and the
// "{$E ext}" directive of the project source.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vesper::exeview {

// The output folder named by "OutputDir" in section "Directories" of the
// project's ".DOF" file, with a trailing "/"; a relative folder is taken
// from the project's folder. Empty without the file or the value.
std::string ProjectOutputDir(const std::string& projectName);

// The extension named by a "{$E ext}" directive: a line that starts, once
// trimmed, with "{$E" and a blank; the text up to "}" trimmed, case kept.
// Empty when it holds a path delimiter; nullopt for any other line.
std::optional<std::string> ParseExtensionDirective(std::string_view line);

// The extension of the first "{$E ext}" line of the project source, without
// the dot; empty when there is none, when it holds a path delimiter or when
// the source cannot be read.
std::string ExtensionDirective(const std::string& projectName);

// The output file of a project: the ".EXE", else the ".DLL" that exists
// (letter case ignored), else the file named by the "{$E" directive (not
// checked for existence). Empty for no project or when nothing is found.
std::string FindProjectOutputFile(const std::string& projectName);

}  // namespace vesper::exeview
