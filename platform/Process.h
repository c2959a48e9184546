// Starting another program: always with an argument vector, never through a
// shell, and waiting for it to end.
#pragma once

#include <string>
#include <vector>

namespace vesper {

// The program a name stands for: the name itself when it holds a "/" and is
// an executable file, else the first executable file of that name in the
// folders of PATH; empty when there is none.
std::string FindProgram(const std::string& name);

struct TProcessResult {
  bool Started = false;   // false: the program could not be started
  int ExitCode = -1;      // -1 when it ended through a signal
  std::string Output;     // its standard output, when captured
};

// Runs argv[0] (a path, not searched) with the arguments argv[1...] and
// waits for it to end. Its standard input is /dev/null; its standard output
// is captured (up to `maxOutput` bytes, the rest is read and dropped) when
// `captureOutput` is set, else inherited.
TProcessResult ExecuteAndWait(const std::vector<std::string>& argv, bool captureOutput = false,
                              size_t maxOutput = 1 << 20);

}  // namespace vesper
