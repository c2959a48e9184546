// Whether an IDE of a kind runs: while it runs, the IDE holds a write lock on
// a file in the registry folder named after its base registry key. The lock
// belongs to the open file description (not the process's record locks), so
// it ends with the IDE, crash included, and another descriptor of the same
// process sees it as well.
#pragma once

#include <string>

namespace vesper::ide {

// "<VESPER_HOME>/registry/<key>.running" with the key lower-cased and "\" as "-"
// ("software-borland-delphi-3.0.running").
std::string IdeLockFileName(const std::string& baseKey);

class TIdeRunningLock {
 public:
  // Takes the lock of `baseKey`; Held() tells whether it could.
  explicit TIdeRunningLock(const std::string& baseKey);
  ~TIdeRunningLock();
  TIdeRunningLock(const TIdeRunningLock&) = delete;
  TIdeRunningLock& operator=(const TIdeRunningLock&) = delete;
  bool Held() const { return held_; }

 private:
  int fd_ = -1;
  bool held_ = false;
};

// True when some open file description holds the lock of `baseKey`.
bool IsIdeRunning(const std::string& baseKey);

}  // namespace vesper::ide
