/*
 * Turns a favourite entry into a TLaunchPlan and carries it out. PlanLaunch only decides between
 * the IDE, the desktop opener, the file itself or a chosen program. RunLaunch checks that the file
 * exists and then calls the IDE callbacks or SpawnDetached. SpawnDetached resolves the program
 * with FindProgram and forks twice so that init adopts the program. Any failure of chdir, fork or
 * execve comes back through a close-on-exec pipe, so the caller learns whether the program really
 * started.
 */
#include "wizards/favourites/core/FavLaunch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/Files.h"

extern char** environ;

namespace vesper::favourites {
namespace {

// A regular file with execute permission; a directory with its x bit set does not count.
bool IsExecutableFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

TLaunchPlan Program(std::vector<std::string> argv, const std::string& workDir, const std::string& fileName) {
  TLaunchPlan plan;
  plan.Kind = TLaunchPlan::lkProgram;
  plan.Argv = std::move(argv);
  plan.WorkDir = workDir;
  plan.FileName = fileName;
  return plan;
}

[[noreturn]] void FailedToExecute(const std::string& program, int error) {
  throw ELaunchError(program + " failed to execute\n" + SysErrorMessage(error));
}

// Reports `error` to the waiting parent and ends the child.
[[noreturn]] void ChildFail(int fd, int error) {
  ssize_t written = write(fd, &error, sizeof error);
  (void)written;
  _exit(127);
}

}  // namespace

TLaunchPlan PlanLaunch(const std::string& fullName, TExecMethod method, const std::string& program, bool hasIDE) {
  // Absolute, so that no argument can be taken for an option.
  std::string file = ExpandFileName(fullName);
  std::string folder = ExtractFileDir(file);
  // Without the IDE the IDE methods fall through to the desktop opener.
  if (hasIDE && (method == emIDEOpen || method == emIDEProject)) {
    TLaunchPlan plan;
    plan.Kind = method == emIDEOpen ? TLaunchPlan::lkIDEOpenFile : TLaunchPlan::lkIDEOpenProject;
    plan.FileName = file;
    return plan;
  }
  if (method == emExecuteWith) {
    if (program.empty()) throw ELaunchError("No program is set to execute " + file + " with");
    return Program({program, file}, folder, file);
  }
  // Execute on a file that is not executable also goes to the desktop opener.
  if (method == emExecute && IsExecutableFile(file)) return Program({file}, folder, file);
  return Program({kShellOpen, file}, folder, file);
}

TLaunchPlan PlanOpenFolder(const std::string& folder) {
  // The trailing delimiter is removed; for example "/home/a/src/" gives "/home/a/src" as argument,
  // working folder and checked name.
  std::string dir = ExcludeTrailingPathDelimiter(ExpandFileName(folder));
  return Program({kShellOpen, dir}, dir, dir);
}

void RunLaunch(const TLaunchPlan& plan, const TIDEOpeners& ide) {
  // A negative attribute value counts as missing, which also covers the folder of PlanOpenFolder.
  if (FileGetAttr(plan.FileName) < 0) throw ELaunchError("File " + plan.FileName + " not found");
  switch (plan.Kind) {
    case TLaunchPlan::lkIDEOpenFile:
    case TLaunchPlan::lkIDEOpenProject: {
      const auto& open = plan.Kind == TLaunchPlan::lkIDEOpenFile ? ide.OpenFile : ide.OpenProject;
      // An empty callback counts as a refusal.
      if (!open || !open(plan.FileName)) throw ELaunchError(plan.FileName + " could not be opened in the IDE");
      return;
    }
    case TLaunchPlan::lkProgram:
      SpawnDetached(plan.Argv, plan.WorkDir);
      return;
  }
}

std::string FindProgram(const std::string& program) {
  if (program.empty()) return "";
  // A name holding a '/' is not searched in PATH.
  if (program.find('/') != std::string::npos) return IsExecutableFile(program) ? program : "";
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  // The <= visits a trailing empty element: "/usr/bin:" tries "/usr/bin" and then "." for the
  // empty part.
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(start, end - start);
    std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + program;
    if (IsExecutableFile(candidate)) return candidate;
    start = end + 1;
  }
  return "";
}

void SpawnDetached(const std::vector<std::string>& argv, const std::string& workDir) {
  if (argv.empty()) throw ELaunchError("No program to execute");
  std::string exe = FindProgram(argv[0]);
  // A program missing from PATH is reported with the system's ENOENT text.
  if (exe.empty()) FailedToExecute(argv[0], ENOENT);
  // Everything the children use is prepared here: after fork they only make
  // system calls.
  std::vector<char*> args;
  // The pointers stay valid because argv outlives both forks; execve only reads them.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  int fds[2];
  // Close-on-exec shuts the write end in the program once execve succeeds, so the parent's read
  // ends without data.
  if (pipe2(fds, O_CLOEXEC) != 0) FailedToExecute(argv[0], errno);
  pid_t child = fork();
  if (child == 0) {
    // The middle process: it ends at once, so the program is adopted by init
    // and nobody has to wait for it.
    close(fds[0]);
    // The working folder is changed in the middle process and inherited by the program.
    if (!workDir.empty() && chdir(workDir.c_str()) != 0) ChildFail(fds[1], errno);
    // A new session detaches the program from the caller's process group.
    setsid();
    pid_t program = fork();
    if (program < 0) ChildFail(fds[1], errno);
    if (program == 0) {
      execve(exe.c_str(), args.data(), environ);
      ChildFail(fds[1], errno);
    }
    _exit(0);
  }
  // errno is saved before close() can change it.
  int forkError = errno;
  // The parent closes its write end so that its read ends once the children's copies are closed.
  close(fds[1]);
  if (child < 0) {
    close(fds[0]);
    FailedToExecute(argv[0], forkError);
  }
  int status = 0;
  // Reaps the middle process, retrying when a signal interrupts the wait.
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // The pipe closes without data when the program was executed.
  int error = 0;
  ssize_t n;
  // Blocks until the program has executed (EOF), an error code was written, or every write end is
  // closed.
  do n = read(fds[0], &error, sizeof error);
  while (n < 0 && errno == EINTR);
  close(fds[0]);
  // Only a full error code means failure; EOF or a short read means the program started.
  if (n == ssize_t(sizeof error)) FailedToExecute(argv[0], error);
}

}  // namespace vesper::favourites
