/*
 * Process-wide helpers for the tests: a temporary root folder, build and source paths, whole-file
 * reading and writing, and running a program with its output captured. Every temporary folder
 * hangs under one root created on first use and removed at process exit unless VESPER_KEEP_TEMP is
 * set. Run spawns the program with three pipes, then feeds its input while draining both outputs
 * in one poll loop, so neither side blocks on a full pipe.
 */
#include "tests/support/TestSupport.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

// The current environment, passed unchanged to spawned programs.
extern char** environ;

namespace vesper::test {

namespace {
struct TempRoot {
  std::string path;
  TempRoot() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vesper-test-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place with a unique suffix, so the string's own
    // buffer is handed to it.
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path = tmpl;
  }
  ~TempRoot() {
    std::error_code ec;
    // Errors while removing go into the error code, so the destructor never throws.
    if (!std::getenv("VESPER_KEEP_TEMP")) std::filesystem::remove_all(path, ec);
  }
};
}  // namespace

const std::string& TempDir() {
  // A function-local static is created on the first call and destroyed at exit, so every caller
  // shares one root.
  static TempRoot root;
  return root.path;
}

std::string MakeTempSubdir(const std::string& name) {
  std::string p = TempDir() + "/" + name;
  std::filesystem::create_directories(p);
  return p;
}

std::string BuildDir() {
  // The environment variable overrides the path compiled into the build.
  const char* v = std::getenv("VESPER_BUILD_DIR");
  return v ? v : VESPER_BUILD_TREE;
}

std::string SourceDir() {
  const char* v = std::getenv("VESPER_SOURCE_DIR");
  return v ? v : VESPER_SOURCE_TREE;
}

std::string BinPath(const std::string& program) { return BuildDir() + "/bin/" + program; }

std::string ExeFixture(const std::string& name) {
  std::string dir = VESPER_PE_FIXTURE_DIR;
  // An empty result means the fixture is unavailable: either no fixture folder was configured or
  // the file is not readable.
  if (dir.empty() || access((dir + "/" + name).c_str(), R_OK) != 0) return "";
  return dir + "/" + name;
}

void WriteFile(const std::string& path, const std::string& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data.data(), std::streamsize(data.size()));
  // Checked after the write, so a failure to open and a failure to write both throw.
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

RunResult Run(const std::vector<std::string>& argv, const std::string& input) {
  // A program that exits without reading all its input must not kill the
  // test with SIGPIPE: the write fails instead. The program itself gets the
  // default action back.
  static const bool pipeSignalIgnored = [] { return std::signal(SIGPIPE, SIG_IGN) != SIG_ERR; }();
  (void)pipeSignalIgnored;
  int inPipe[2], outPipe[2], errPipe[2];
  if (pipe2(inPipe, O_CLOEXEC) || pipe2(outPipe, O_CLOEXEC) || pipe2(errPipe, O_CLOEXEC))
    throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, inPipe[0], 0);
  posix_spawn_file_actions_adddup2(&fa, outPipe[1], 1);
  posix_spawn_file_actions_adddup2(&fa, errPipe[1], 2);
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // The parent ignores SIGPIPE, and ignored signals stay ignored across exec, so the child's
  // SIGPIPE is reset to the default here.
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
  pid_t pid;
  int rc = posix_spawn(&pid, args[0], &fa, &attr, args.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&fa);
  // The parent closes the child's ends at once; otherwise its own copies would keep the outputs
  // from ever reaching end of file.
  close(inPipe[0]);
  close(outPipe[1]);
  close(errPipe[1]);
  RunResult r;
  if (rc != 0) {
    close(inPipe[1]);
    close(outPipe[0]);
    close(errPipe[0]);
    // A spawn failure is reported only through err, with no output and no wait.
    r.err = "spawn failed: " + argv[0];
    return r;
  }
  size_t written = 0;
  // With no input the child sees end of file at once, and the input pipe leaves the poll set.
  if (input.empty()) {
    close(inPipe[1]);
    inPipe[1] = -1;
  }
  pollfd fds[3] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}, {inPipe[1], POLLOUT, 0}};
  // open counts the output pipes still open, and the loop ends only when both have reached end of
  // file.
  int open = 2;
  while (open > 0) {
    // The input pipe is always the third entry, so dropping it only means polling the first two.
    int nfds = inPipe[1] >= 0 ? 3 : 2;
    if (poll(fds, nfds, -1) < 0) break;
    char buf[65536];
    for (int i = 0; i < 2; ++i) {
      // POLLHUP is handled too, so a closed pipe yields the zero-length read that closes it here.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0) (i == 0 ? r.out : r.err).append(buf, size_t(n));
      else { close(fds[i].fd); fds[i].fd = -1; --open; }
    }
    if (inPipe[1] >= 0 && (fds[2].revents & (POLLOUT | POLLERR))) {
      // Writes as much as the pipe takes. A failed write, such as EPIPE after the child has
      // exited, or the end of the input closes the pipe.
      ssize_t n = write(inPipe[1], input.data() + written, input.size() - written);
      if (n > 0) written += size_t(n);
      if (n <= 0 || written == input.size()) { close(inPipe[1]); inPipe[1] = -1; }
    }
  }
  if (inPipe[1] >= 0) close(inPipe[1]);
  int status = 0;
  waitpid(pid, &status, 0);
  // A child killed by a signal reports 128 plus the signal number, as shells do; SIGKILL, for
  // example, gives 137.
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return r;
}

}  // namespace vesper::test
