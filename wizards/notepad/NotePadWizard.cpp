// The notepad's wizard class: a modeless window from the IDE's menu, reused
// on later executions; a modal one from run strings that opens the files.
#include "plugin-runtime/FormWizard.h"
#include "wizards/notepad/EditForm.h"

namespace vesper::notepad {
namespace {

constexpr TWizardIdentity kIdentity{
    .Name = "Vesper.NotePad",
    .Description = "Vesper NotePad",
    .MenuText = "&NotePad",
    .Shortcut = "Ctrl+Alt+N",
    .ClassID = "{5E6F774C-C7D1-11D0-A95C-0060973CF3D5}",
};

class TNotePadWizard : public TFormWizard<TEditForm> {
 public:
  TNotePadWizard() : TFormWizard("vesnotes.html") {}

  // The close questions come first; Cancel keeps the wizard loaded unless
  // the unload is forced.
  void AboutToUnload(TUnloadingReason, bool forced, bool* canUnload) override { *canUnload = CloseWindow(forced); }
};

VESPER_REGISTER_WIZARD(TNotePadWizard, kIdentity);

}  // namespace
}  // namespace vesper::notepad
