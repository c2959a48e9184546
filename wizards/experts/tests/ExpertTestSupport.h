// Shared set-up of the expert manager's tests: fixture libraries, a clean
// registry, the expert lists as stored, an IDE lock held by another process.
#pragma once

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAction>

#include <cstdlib>
#include <string>

#include "ide/IdeLock.h"
#include "platform/Files.h"
#include "platform/Registry.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Widgets.h"
#include "ui/Application.h"

namespace vesper::test {

inline std::string ExpertFixture(const std::string& name) { return std::string(VESPER_EXPERT_FIXTURES) + "/" + name; }

// A fresh registry for the experts and a fresh record file for the fixtures.
class ExpertTestBase : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApplication();
    TRegistry reg;
    reg.DeleteKey("\\Software\\Borland");
    reg.DeleteKey("\\Software\\Vesper\\Experts");
    reg.DeleteKey("\\Software\\Vesper\\ExpertManager");
    record = MakeTempSubdir("record") + "/record";
    setenv("VESPER_EXPERT_RECORD", record.c_str(), 1);
  }
  void TearDown() override { unsetenv("VESPER_EXPERT_RECORD"); }
  static void Put(const std::string& key, const std::string& name, const std::string& value) {
    TRegistry reg;
    reg.OpenKey(key, true);
    reg.WriteString(name, value);
  }
  static std::string Get(const std::string& key, const std::string& name) {
    TRegistry reg;
    if (!reg.OpenKeyReadOnly(key) || !reg.ValueExists(name)) return "<none>";
    return reg.ReadString(name);
  }
  std::string Recorded() const { return FileExists(record) ? ReadFile(record) : ""; }

  std::string record;
  const std::string active = "\\Software\\Borland\\Delphi\\3.0\\Experts";
  const std::string disabled = "\\Software\\Vesper\\Experts\\Delphi 3.0\\Disabled";
  const std::string comments = "\\Software\\Vesper\\Experts\\Delphi 3.0\\Comments";
};

// Another process that holds the running lock of `baseKey` until destroyed.
class LockHolder {
 public:
  explicit LockHolder(const std::string& baseKey) {
    int ready[2];
    if (pipe(ready) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      ide::TIdeRunningLock lock(baseKey);
      char c = lock.Held() ? 'y' : 'n';
      (void)!write(ready[1], &c, 1);
      pause();
      _exit(0);
    }
    char c = 0;
    held_ = pid_ > 0 && read(ready[0], &c, 1) == 1 && c == 'y';
    close(ready[0]);
    close(ready[1]);
  }
  ~LockHolder() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool Held() const { return held_; }

 private:
  pid_t pid_ = -1;
  bool held_ = false;
};

}  // namespace vesper::test
