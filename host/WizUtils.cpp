/*
 * Raises the host's errors as Exception, shows or reads the exception currently being handled, and
 * gets a class wizard's object from a loaded module. Showing goes through a replaceable hook.
 * CurrentExceptionText and ShowCurrentException rethrow the exception in flight to tell its kind,
 * so they work only inside a catch block. LoadWizardInterface looks up the entry point, asks it
 * for an object and initialises that object.
 */
#include "host/WizUtils.h"

#include "host/VesperDLLIntf.h"
#include "platform/Exception.h"

#include <cstdio>

namespace vesper {

void Error(const std::string& msg) { throw Exception(msg); }

void FmtError(std::string_view fmt, std::initializer_list<TVarRec> args) { Error(Format(fmt, args)); }

// For example, "Failed to load x" becomes "Failed to load x.\r" followed by the system's text.
void SysError(const std::string& msg) { Error(Format("%s.\r%s", {msg, GetLastModuleError()})); }

void FmtSysError(std::string_view fmt, std::initializer_list<TVarRec> args) { SysError(Format(fmt, args)); }

TShowExceptionProc& ShowExceptionHook() {
  static TShowExceptionProc hook = [](const std::exception& e) { std::fprintf(stderr, "%s\n", e.what()); };
  return hook;
}

void ShowException(const std::exception& e) {
  // A hook set to empty falls back to stderr, so the message is never lost.
  if (ShowExceptionHook()) ShowExceptionHook()(e);
  else std::fprintf(stderr, "%s\n", e.what());
}

std::string CurrentExceptionText() {
  try {
    // With no exception being handled, a bare rethrow calls std::terminate.
    throw;
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "Unknown exception";
  }
}

void ShowCurrentException() {
  try {
    throw;
  } catch (const std::exception& e) {
    ShowException(e);
  } catch (...) {
    // Non-standard exceptions are wrapped, so the hook always receives a std::exception.
    ShowException(Exception("Unknown exception"));
  }
}

TWizardInterface* LoadWizardInterface(HMODULE module, TInitReason reason, ide::TIToolServices* toolServices,
                                      const std::string& dllName, TIDEType ideType, int32_t ideVersion,
                                      HWND appHandle) {
  auto getInstance = reinterpret_cast<TGetInstanceProc>(GetProcAddress(module, kGetInstanceEntry));
  if (!getInstance) FmtError("%s is not a Vesper Wizard", {dllName});
  TWizardInterface* wizard = nullptr;
  getInstance(&wizard);
  if (!wizard) FmtError("Unable to retrieve wizard interface from %s", {dllName});
  try {
    wizard->Initialize(reason, toolServices, ideType, ideVersion, appHandle);
  } catch (...) {
    // The caller never gets the object when Initialize raises, so its reference is dropped here
    // before passing the error on.
    wizard->Release();
    throw;
  }
  return wizard;
}

}  // namespace vesper
