// Module loading: LoadLibrary, GetProcAddress, FreeLibrary and module file
// names over dlopen/dlsym/dlclose/dladdr. A failure never raises; its system
// text is kept for the calling thread (what a SysError message shows).
#pragma once

#include <string>

namespace vesper {

struct TModule;
using HMODULE = TModule*;

// Loads `fileName` with every symbol bound now and kept local to the
// module; nullptr on failure (see GetLastModuleError).
HMODULE LoadLibrary(const std::string& fileName);
// The address of an exported symbol, nullptr when missing.
void* GetProcAddress(HMODULE module, const char* name);
// True when the library `fileName` is already in the process (found by its
// file, whatever name it was loaded under); nothing is loaded or run.
bool IsModuleLoaded(const std::string& fileName);
// Releases one LoadLibrary reference; false on failure.
bool FreeLibrary(HMODULE module);
// The file name of a loaded module as it was loaded; of the program when
// `module` is nullptr. "" when unknown.
std::string GetModuleFileName(HMODULE module);
// The file name of the module that holds `address`, "" when none does.
std::string GetModuleFileNameOfAddress(const void* address);
// True when the process has `fileName` mapped from a file that is no longer
// the one at that path (replaced or deleted since it was loaded). Loading
// the path again would give that old image, not the file on disk.
bool IsModuleImageStale(const std::string& fileName);
// The system's text of the calling thread's last failure of the functions
// above, "" when none failed.
std::string GetLastModuleError();

template <class F>
F GetProcAddressAs(HMODULE module, const char* name) {
  return reinterpret_cast<F>(GetProcAddress(module, name));
}

}  // namespace vesper
