/*
 * Finds programs along PATH and runs them with posix_spawn. Standard input is /dev/null, and
 * standard output optionally goes through a pipe. That pipe is read to end-of-file before the
 * child is reaped.
 */
#include "platform/Process.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vesper {

namespace {

bool IsExecutableFile(const std::string& path) {
  struct stat st;
  // stat follows links, and the regular-file test matters because access X_OK can succeed for a
  // directory.
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// Reads `fd` to its end, keeping at most `max` bytes.
std::string ReadAll(int fd, size_t max) {
  std::string out;
  char buf[65536];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    // Reading goes on after `max` is reached, so the child never blocks on a full pipe: with max
    // 10, a 64 KB read appends 10 bytes and later reads are dropped.
    if (out.size() < max) out.append(buf, std::min(size_t(n), max - out.size()));
  }
  return out;
}

}  // namespace

std::string FindProgram(const std::string& name) {
  if (name.empty()) return "";
  if (name.find('/') != std::string::npos) return IsExecutableFile(name) ? name : "";
  const char* path = std::getenv("PATH");
  // Used only when PATH is unset.
  std::string folders = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  for (;;) {
    size_t end = folders.find(':', start);
    std::string folder = folders.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Empty PATH fields (a leading colon or "::") are skipped rather than taken as the current
    // folder.
    if (!folder.empty() && IsExecutableFile(folder + "/" + name)) return folder + "/" + name;
    if (end == std::string::npos) return "";
    start = end + 1;
  }
}

TProcessResult ExecuteAndWait(const std::vector<std::string>& argv, bool captureOutput, size_t maxOutput) {
  TProcessResult result;
  if (argv.empty()) return result;
  int outPipe[2] = {-1, -1};
  // O_CLOEXEC keeps both ends out of the child; the dup2 copy on descriptor 1 does not carry the
  // flag.
  if (captureOutput && pipe2(outPipe, O_CLOEXEC) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (captureOutput) posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its write end, or ReadAll would never see end-of-file while the parent
  // still holds the pipe open.
  if (captureOutput) close(outPipe[1]);
  if (rc == 0) {
    result.Started = true;
    // Output is read before waitpid: waiting first would block forever once the child filled the
    // pipe.
    if (captureOutput) result.Output = ReadAll(outPipe[0], maxOutput);
    int status = 0;
    // Retried while a signal interrupts the wait.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  if (captureOutput) close(outPipe[0]);
  return result;
}

}  // namespace vesper
