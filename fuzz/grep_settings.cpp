// The grep's settings, histories and compilers read from any registry of
// the current user (and of the machine, for the compilers' seeds): reading
// never fails, histories stay within 100 entries, compiler names never reach
// another key, and settings written read back the same.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "wizards/grep/core/GrepSettings.h"

using namespace vesper::grep;

namespace {

// $VESPER_HOME in a temporary folder, removed at exit.
struct TTempHome {
  std::string path;
  TTempHome() {
    char pattern[] = "/tmp/fuzz_grep_settings.XXXXXX";
    if (!mkdtemp(pattern)) abort();
    path = pattern;
    std::filesystem::create_directories(path + "/registry");
    setenv("VESPER_HOME", path.c_str(), 1);
  }
  ~TTempHome() { std::filesystem::remove_all(path); }
};

const std::string& Home() {
  static TTempHome home;
  return home.path;
}

// Replaces a hive file (a new file each time, so that the store reloads it).
void WriteHive(const char* root, std::string_view text) {
  std::string path = Home() + "/registry/" + root + ".reg";
  std::ofstream(path + ".new", std::ios::binary | std::ios::trunc).write(text.data(), std::streamsize(text.size()));
  std::filesystem::rename(path + ".new", path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  WriteHive("HKEY_CURRENT_USER", text);
  WriteHive("HKEY_LOCAL_MACHINE", text);

  TGrepSettings settings = LoadGrepSettings(false);
  if (LoadGrepSettings(true).lastFileSpec != TGrepSettings().lastFileSpec) abort();
  for (THistory h : {THistory::Tokens, THistory::Paths, THistory::Specs})
    if (LoadHistory(h).size() > 100) abort();
  std::vector<std::string> names = LoadCompilers();
  if (!std::is_sorted(names.begin(), names.end())) abort();
  for (auto& name : names) {
    if (!ValidCompilerName(name)) abort();
    ReadCompiler(name);
  }

  SaveGrepSettings(settings);
  if (!(LoadGrepSettings(false) == settings)) abort();
  return 0;
}
