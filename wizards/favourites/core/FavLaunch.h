// Launching a favourite file: in the IDE (as a file or as its project), with
// the desktop's default program, as a program, or with a chosen program.
// Programs get an argument vector and are never started through a shell;
// failures raise ELaunchError with the text shown to the user.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Exception.h"
#include "wizards/favourites/core/FavList.h"

namespace vesper::favourites {

VESPER_EXCEPTION(ELaunchError, Exception)

// The desktop's opener of files and folders.
inline const char* const kShellOpen = "xdg-open";

struct TLaunchPlan {
  enum TKind { lkIDEOpenFile, lkIDEOpenProject, lkProgram };
  TKind Kind = lkProgram;
  std::string FileName;           // the absolute full name
  std::vector<std::string> Argv;  // lkProgram: the program (found in PATH without a '/') and its arguments
  std::string WorkDir;            // lkProgram: the folder it starts in
  bool operator==(const TLaunchPlan&) const = default;
};

// What launching `fullName` with `method` does. The IDE methods need the IDE
// (`hasIDE`), else the desktop opens the file. A package source stays the
// source: the IDE is never handed its compiled package. "Execute" runs an
// executable file and opens anything else with the desktop's program.
// "Execute with" needs `program` (ELaunchError when empty).
TLaunchPlan PlanLaunch(const std::string& fullName, TExecMethod method, const std::string& program, bool hasIDE);
// Opens `folder` with the desktop's program.
TLaunchPlan PlanOpenFolder(const std::string& folder);

// The IDE's operations a launch uses; each answers true when done.
struct TIDEOpeners {
  std::function<bool(const std::string&)> OpenFile;
  std::function<bool(const std::string&)> OpenProject;
};

// Carries out `plan`. Raises ELaunchError "File %s not found" when the file
// (or folder) is missing, "%s could not be opened in the IDE" when the IDE
// refuses, "%s failed to execute" (and the system's reason on a second line)
// when the program cannot be started.
void RunLaunch(const TLaunchPlan& plan, const TIDEOpeners& ide);

// Starts `argv` in `workDir`, detached: the program outlives the caller and
// leaves no zombie. Raises ELaunchError as RunLaunch does.
void SpawnDetached(const std::vector<std::string>& argv, const std::string& workDir);
// The file that running `program` executes: itself when it holds a '/',
// else the first executable of that name in PATH; "" when there is none.
std::string FindProgram(const std::string& program);

}  // namespace vesper::favourites
