// The expert manager's wizard class: a modal window for one execution, from
// the IDE on the running IDE's experts, stand-alone on the IDE chosen.
#include "plugin-runtime/VesperComWizard.h"
#include "ide/ToolIntf.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "wizards/experts/ExpertDialogs.h"
#include "wizards/experts/ExpertMgrWin.h"

namespace vesper::experts {
namespace {

const char* const kHelpFile = "vesexpmg.html";

constexpr TWizardIdentity kIdentity{
    .Name = "Vesper.Experts",
    .Description = "Vesper Expert Manager",
    .MenuText = "&Expert Manager",
    .Shortcut = "Shift+Ctrl+X",
    .ClassID = "{5E6F7747-C7D1-11D0-A95C-0060973CF3D5}",
};

// A wizard whose executions each show one modal expert manager window: from the IDE it edits the
// running IDE's experts, and stand-alone it edits an installed IDE's experts.
class TExpertWizard : public TVesperComWizard {
 public:
  void Execute() override {
    EnsureApplication();
    // Without tool services there is no running IDE, so the stand-alone path in Run chooses the
    // IDE instead.
    if (!ToolServices) {
      Run(0);
      return;
    }
    // The version passed is 300 for an IDEVersion of 0 or of 300 and above, and IDEVersion itself
    // below that; for example 200 gives 200 and 0 gives 300.
    TIdeKind ide = IdeFromBaseKey(ToolServices->GetBaseRegistryKey(), IDEVersion >= 300 || IDEVersion == 0 ? 300 : IDEVersion);
    ShowWindow(ToolServices, ide);
  }

  void Run(int32_t) override {
    EnsureApplication();
    std::vector<TIdeKind> installed = InstalledIdes();
    TIdeKind ide = DefaultIde(installed);
    // The choice dialog appears only with two or more installed IDEs; otherwise DefaultIde's
    // answer is used as is.
    if (installed.size() >= 2) {
      TSelectIdeDlg select(installed);
      // Cancelling the dialog ends the execution without showing any window.
      if (Dialogs().ShowModal(select) != mrOk) return;
      ide = select.Chosen();
    }
    ShowWindow(nullptr, ide);
  }

  void AboutToUnload(TUnloadingReason, bool, bool* canUnload) override { *canUnload = true; }

 private:
  void ShowWindow(ide::TIToolServices* services, const TIdeKind& ide) {
    TExpertMgrWin window(services, ide, ModulePath());
    window.SetHelpFile(HelpFile(kHelpFile));
    window.Open();
    // The running-IDE warning applies only stand-alone, where tool services are null.
    if (!services) window.WarnIfIdeRunning();
    Dialogs().ShowModal(window);
  }
};

VESPER_REGISTER_WIZARD(TExpertWizard, kIdentity);

}  // namespace
}  // namespace vesper::experts
