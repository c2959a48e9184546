/*
 * Keeps the process-wide IDE hooks (tool services, expert registrar and expert starter) as
 * function-local statics that start null until the IDE sets them. RegisterLibraryExpert returns
 * false when no registrar is set.
 */
#include "ide/ExptIntf.h"
#include "ide/ToolIntf.h"

namespace vesper::ide {

TIToolServices*& ToolServices() {
  static TIToolServices* services = nullptr;
  return services;
}

TExpertRegisterProc& LibraryExpertRegistrar() {
  static TExpertRegisterProc proc = nullptr;
  return proc;
}

TExpertStarterProc& LibraryExpertStarter() {
  static TExpertStarterProc proc = nullptr;
  return proc;
}

bool RegisterLibraryExpert(TIExpert* expert) {
  TExpertRegisterProc proc = LibraryExpertRegistrar();
  // The registrar's own result is passed on only when a registrar exists.
  return proc && proc(expert);
}

}  // namespace vesper::ide
