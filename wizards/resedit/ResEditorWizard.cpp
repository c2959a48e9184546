// The resource editor's wizard class: one modeless window from the IDE's
// menu on the current project's ".VRF", a modal one from run strings.
#include "platform/Files.h"
#include "platform/StringList.h"
#include "plugin-runtime/FormWizard.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "wizards/resedit/ResEditr.h"

namespace vesper::resedit {
namespace {

constexpr TWizardIdentity kIdentity{
    .Name = "Vesper.ResourceEditor",
    .Description = "Vesper Resource Editor",
    .MenuText = "&Resource Editor",
    .Shortcut = "Ctrl+Alt+R",
    .ClassID = "{5E6F7743-C7D1-11D0-A95C-0060973CF3D5}",
};

class TResEditorWizard : public TWindowWizard<TResEditr> {
 public:
  TResEditorWizard() : TWindowWizard("vesredit.html") {}

  // A window that is open is raised as it is; a new or hidden one shows the
  // IDE project's resources.
  void Execute() override {
    EnsureApplication();
    if (window_ && window_->isVisible()) {
      window_->raise();
      window_->activateWindow();
      return;
    }
    TResEditr& window = KeptWindow([this] { return new TResEditr(ToolServices, ModulePath()); });
    window.SetCppMode(IDEType == TIDEType::ideCPPBuilder);
    ShowWindow();
    window.PrepareShow();
  }

  void RunStrings(TStrings* strings, int32_t) override {
    EnsureApplication();
    TResEditr window(nullptr, ModulePath());
    window.SetHelpFile(HelpFile());
    if (strings && strings->Count() > 0) window.SetRunFile(ExpandFileName(strings->Strings(0)));
    window.PrepareShow();
    Dialogs().ShowModal(window);
  }

  // Unsaved work is asked for; Cancel keeps the wizard unless the unload is
  // forced (then only Yes or No is offered).
  void AboutToUnload(TUnloadingReason, bool forced, bool* canUnload) override {
    if (window_ && !window_->CloseQuery(forced)) {
      *canUnload = false;
      return;
    }
    delete window_;
    *canUnload = true;
  }

 protected:
  bool HasRunStrings() const override { return true; }
};

VESPER_REGISTER_WIZARD(TResEditorWizard, kIdentity);

}  // namespace
}  // namespace vesper::resedit
