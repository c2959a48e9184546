// The file viewer's wizard class: a modeless window from the IDE's menu,
// reused on later executions; a modal one from run strings that opens the
// files.
#include "plugin-runtime/FormWizard.h"
#include "wizards/fileview/ViewForm.h"

namespace vesper::fileview {
namespace {

constexpr TWizardIdentity kIdentity{
    .Name = "Vesper.FileViewer",
    .Description = "Vesper File Viewer",
    .MenuText = "&File Viewer",
    .Shortcut = "Ctrl+Alt+V",
    .ClassID = "{5E6F7748-C7D1-11D0-A95C-0060973CF3D5}",
};

// AboutToUnload stays the base's: a viewer has nothing to save, and the
// window goes with the wizard.
class TFileViewWizard : public TFormWizard<TViewForm> {
 public:
  TFileViewWizard() : TFormWizard("vesfview.html") {}
};

VESPER_REGISTER_WIZARD(TFileViewWizard, kIdentity);

}  // namespace
}  // namespace vesper::fileview
