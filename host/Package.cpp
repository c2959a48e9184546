// The design-time package "vesper.dpl": its Register entry creates the
// host's expert and registers it with the IDE.
#include <exception>

#include "host/VesperManager.h"
#include "host/WizUtils.h"
#include "ui/Dialogs.h"

using namespace vesper;

extern "C" __attribute__((visibility("default"))) void Register() {
  // What the host's loops show goes to the application's exception display
  // while the expert lives (the expert clears the hook as it goes, before
  // the IDE unloads this package).
  ShowExceptionHook() = [](const std::exception& e) { MessageDlg(e.what(), mtError, mbOK); };
  TVesperExpert* expert = nullptr;
  try {
    expert = new TVesperExpert;
    // An expert that the IDE does not take is released with its menu.
    if (!ide::RegisterLibraryExpert(expert)) expert->Release();
  } catch (const EAbort&) {
    ShowExceptionHook() = nullptr;
  } catch (...) {
    if (expert) expert->Release();
    ShowExceptionHook() = nullptr;
    throw;
  }
}
