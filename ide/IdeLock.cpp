/*
 * Marks an IDE as running by holding an open-file-description write lock on a per-key file under
 * VESPER_HOME's registry folder. IdeLockFileName maps the base key to that file. TIdeRunningLock
 * takes the lock when it is built and keeps it until it is destroyed. IsIdeRunning opens the same
 * file separately and asks whether any description holds a conflicting lock.
 */
#include "ide/IdeLock.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/Files.h"
#include "platform/RegHive.h"

namespace vesper::ide {

namespace {

// A zero start and length at SEEK_SET lock the whole file, however far it grows. OFD lock calls
// require l_pid to be 0.
flock WholeFile(short type) {
  flock lock{};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  return lock;  // l_start = l_len = 0: the whole file; l_pid stays 0 for OFD locks
}

}  // namespace

std::string IdeLockFileName(const std::string& baseKey) {
  std::string name;
  for (char c : baseKey) {
    // A backslash becomes one '-' only after some text and never after another '-'. So
    // "\\Software\\\\Borland\\Delphi\\3.0" gives "software-borland-delphi-3.0", with any other
    // character becoming '_'.
    if (c == '\\') {
      if (!name.empty() && name.back() != '-') name += '-';
    } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '_') {
      name += c;
    } else if (c >= 'A' && c <= 'Z') {
      name += char(c - 'A' + 'a');
    } else {
      name += '_';
    }
  }
  while (!name.empty() && name.back() == '-') name.pop_back();
  // After trailing '-' are trimmed, an empty name or one starting with '.' gets an "ide" prefix:
  // ".x" gives "ide.x" and an empty key gives "ide".
  if (name.empty() || name[0] == '.') name.insert(0, "ide");
  return JoinPath(JoinPath(VesperHomeDir(), "registry"), name + ".running");
}

TIdeRunningLock::TIdeRunningLock(const std::string& baseKey) {
  std::string file = IdeLockFileName(baseKey);
  ForceDirectories(ExtractFileDir(file));
  // Without the folder, open with O_CREAT fails on the first run. If open still fails, held_ stays
  // false.
  fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) return;
  flock lock = WholeFile(F_WRLCK);
  // F_OFD_SETLK does not wait, so a lock already held by another description makes held_ false at
  // once.
  held_ = ::fcntl(fd_, F_OFD_SETLK, &lock) == 0;
}

TIdeRunningLock::~TIdeRunningLock() {
  if (fd_ >= 0) ::close(fd_);  // releases the lock; the file stays for the next run
}

bool IsIdeRunning(const std::string& baseKey) {
  int fd = ::open(IdeLockFileName(baseKey).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  flock lock = WholeFile(F_RDLCK);
  // F_OFD_GETLK leaves l_type as F_UNLCK only when no other description holds a conflicting lock.
  // A held write lock conflicts with the read lock asked about here, even one held by this
  // process.
  bool running = ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
  ::close(fd);
  return running;
}

}  // namespace vesper::ide
