/*
 * Wraps the dynamic loader in Windows-style functions that report failure through their return
 * value, never by raising. Each function clears the loader's pending error text before its own
 * call, so that SetDlError sees only the text of that call. Failures store their text in the
 * thread-local lastError, which GetLastModuleError hands back. IsModuleImageStale does not use the
 * loader at all: it compares the process's own /proc/self/maps with the file now at the path.
 */
#include "platform/Modules.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "platform/Exception.h"

namespace vesper {

namespace {

// Kept per thread so that one thread's failure cannot overwrite another's. It is written only on
// failure, so it holds the last failure even after later calls succeed.
thread_local std::string lastError;

// dlerror hands out its pending text once and then returns null; the fallback covers a failure
// that left no text.
void SetDlError(const char* fallback) {
  const char* text = dlerror();
  lastError = text ? text : fallback;
}

void* Handle(HMODULE module) { return reinterpret_cast<void*>(module); }

}  // namespace

HMODULE LoadLibrary(const std::string& fileName) {
  // Discards text left by an earlier call so that SetDlError reports this dlopen's error.
  dlerror();
  if (fileName.empty()) {
    // An empty name is reported as ENOENT without calling dlopen.
    lastError = SysErrorMessage(ENOENT);
    return nullptr;
  }
  // RTLD_NOW resolves every symbol at load, so a missing symbol fails here rather than at its
  // first call. RTLD_LOCAL keeps the module's symbols out of the lookup of later loads.
  void* h = dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!h) SetDlError("cannot load module");
  return reinterpret_cast<HMODULE>(h);
}

void* GetProcAddress(HMODULE module, const char* name) {
  dlerror();
  if (!module || !name) {
    lastError = SysErrorMessage(EINVAL);
    return nullptr;
  }
  void* p = dlsym(Handle(module), name);
  if (!p) SetDlError("symbol not found");
  return p;
}

bool IsModuleLoaded(const std::string& fileName) {
  if (fileName.empty()) return false;
  // RTLD_NOLOAD returns a handle only for a module that is already loaded, and never loads one;
  // the handle it returns adds a reference, which the dlclose below gives back.
  void* h = dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  if (!h) {
    // Clears the pending text so it cannot leak into a later SetDlError; lastError is left alone
    // because a module that is not loaded is not a failure.
    dlerror();
    return false;
  }
  dlclose(h);
  return true;
}

bool FreeLibrary(HMODULE module) {
  dlerror();
  if (!module) {
    lastError = SysErrorMessage(EINVAL);
    return false;
  }
  if (dlclose(Handle(module)) == 0) return true;
  SetDlError("cannot unload module");
  return false;
}

std::string GetModuleFileName(HMODULE module) {
  if (!module) {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf);
    if (n > 0) return std::string(buf, size_t(n));
    lastError = SysErrorMessage(errno);
    return "";
  }
  dlerror();
  link_map* map = nullptr;
  // The main program's link_map entry has an empty l_name, so that case falls back to
  // /proc/self/exe.
  if (dlinfo(Handle(module), RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name) {
    SetDlError("unknown module");
    return "";
  }
  return map->l_name[0] ? map->l_name : GetModuleFileName(nullptr);
}

std::string GetModuleFileNameOfAddress(const void* address) {
  Dl_info info;
  if (!address || dladdr(address, &info) == 0 || !info.dli_fname) {
    lastError = SysErrorMessage(EFAULT);
    return "";
  }
  // The program itself may be listed by its bare name.
  std::string name = info.dli_fname;
  if (name.find('/') == std::string::npos) return GetModuleFileName(nullptr);
  return name;
}

// realpath resolves links because /proc/self/maps lists resolved paths; the inode and device of
// the file now at the path are compared with each mapping of it.
bool IsModuleImageStale(const std::string& fileName) {
  char resolved[PATH_MAX];
  if (!realpath(fileName.c_str(), resolved)) return false;
  struct stat st;
  if (stat(resolved, &st) != 0) return false;
  const std::string path = resolved, deleted = path + " (deleted)";
  FILE* maps = std::fopen("/proc/self/maps", "r");
  if (!maps) return false;
  bool stale = false;
  char line[PATH_MAX + 256];
  while (!stale && std::fgets(line, sizeof line, maps)) {
    // address perms offset major:minor inode pathname
    unsigned major = 0, minor = 0;
    unsigned long inode = 0;
    int pathAt = 0;
    // The maps format gives major and minor in hexadecimal. %n records where the pathname starts
    // and is not counted in sscanf's result of 3.
    if (std::sscanf(line, "%*s %*s %*s %x:%x %lu %n", &major, &minor, &inode, &pathAt) != 3 || pathAt == 0) continue;
    std::string mapped = line + pathAt;
    while (!mapped.empty() && (mapped.back() == '\n' || mapped.back() == ' ')) mapped.pop_back();
    // The kernel appends " (deleted)" to a mapping whose file was unlinked; a mapping under the
    // same path but with another inode or device means the file was replaced.
    if (mapped == deleted)
      stale = true;
    else if (mapped == path)
      stale = inode != st.st_ino || makedev(major, minor) != st.st_dev;
  }
  std::fclose(maps);
  return stale;
}

std::string GetLastModuleError() { return lastError; }

}  // namespace vesper
