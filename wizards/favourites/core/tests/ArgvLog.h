// The tests' view of the argument-vector recorder (fixtures/argvlog.c): for
// its lifetime "xdg-open" in PATH is the recorder, and Take() returns what
// the last started program recorded (its working folder, then its argv).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/Files.h"
#include "tests/support/TestSupport.h"

namespace vesper::test {

class TArgvLog {
 public:
  TArgvLog() : folder_(MakeTempSubdir("argvlog")), oldPath_(std::getenv("PATH") ? std::getenv("PATH") : "") {
    if (symlink(VESFAVOR_ARGVLOG, (folder_ + "/xdg-open").c_str()) != 0) ADD_FAILURE() << "no xdg-open stand-in";
    setenv("PATH", (folder_ + ":" + oldPath_).c_str(), 1);
    setenv("ARGVLOG_FILE", LogFile().c_str(), 1);
  }
  ~TArgvLog() {
    setenv("PATH", oldPath_.c_str(), 1);
    unsetenv("ARGVLOG_FILE");
  }

  static std::vector<std::string> HostileNames() {
    return {"with blank.txt", "quote ' and \".txt", "semi;colon.txt", "$(touch pwned).txt", "-leading.txt",
            "`touch pwned`;.txt"};
  }
  static std::string Recorder() { return VESFAVOR_ARGVLOG; }
  const std::string& Folder() const { return folder_; }

  // What the started program recorded; empty when nothing ran within a while.
  std::vector<std::string> Take() {
    for (int i = 0; i < 500 && !FileExists(LogFile()); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!FileExists(LogFile())) return {};
    std::string data = ReadFile(LogFile());
    DeleteFile(LogFile());
    std::vector<std::string> items;
    size_t start = 0;
    for (size_t nul; (nul = data.find('\0', start)) != std::string::npos; start = nul + 1)
      items.push_back(data.substr(start, nul - start));
    return items;
  }
  // True when no program records anything for a short while.
  bool NothingRan() {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return !FileExists(LogFile());
  }

 private:
  std::string LogFile() const { return folder_ + "/argv.log"; }

  std::string folder_, oldPath_;
};

}  // namespace vesper::test
