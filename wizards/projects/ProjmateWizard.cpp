// The project manager wizard class: one modeless window from the IDE's menu,
// a modal one of its own from Run (projects then cannot be opened).
#include "plugin-runtime/FormWizard.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "wizards/projects/PromScrn.h"

namespace vesper::projects {
namespace {

constexpr TWizardIdentity kIdentity{
    .Name = "Vesper.Projects",
    .Description = "Vesper Project Manager",
    .MenuText = "&Projects...",
    .Shortcut = "Ctrl+Alt+P",
    .ClassID = "{5E6F774D-C7D1-11D0-A95C-0060973CF3D5}",
};

class TProjmateWizard : public TWindowWizard<TProjectManager> {
 public:
  TProjmateWizard() : TWindowWizard("vesprojm.html") {}

  void Execute() override {
    EnsureApplication();
    bool cppBuilder = IDEType == TIDEType::ideCPPBuilder;
    KeptWindow([&] { return new TProjectManager(ToolServices, ModulePath(), cppBuilder); });
    ShowWindow();
  }

  void Run(int32_t) override {
    EnsureApplication();
    TProjectManager window(nullptr, ModulePath(), false);
    window.SetHelpFile(HelpFile());
    Dialogs().ShowModal(window);
  }

  // Unsaved changes are asked for; a refusal (or a save that did not
  // happen) keeps the wizard unless the unload is forced. The close steps
  // run before the window is freed.
  void AboutToUnload(TUnloadingReason, bool forced, bool* canUnload) override {
    if (window_ && !window_->CloseQuery() && !forced) {
      *canUnload = false;
      return;
    }
    if (window_) window_->CloseSteps();
    delete window_;
    *canUnload = true;
  }
};

VESPER_REGISTER_WIZARD(TProjmateWizard, kIdentity);

}  // namespace
}  // namespace vesper::projects
