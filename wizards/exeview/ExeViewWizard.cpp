// The executable viewer's wizard class: a modeless window from the IDE's
// menu on the project's output file, a modal one from run strings.
#include "platform/StringList.h"
#include "plugin-runtime/FormWizard.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "wizards/exeview/ExeViewScrn.h"

namespace vesper::exeview {
namespace {

constexpr TWizardIdentity kIdentity{
    .Name = "Vesper.ExeView",
    .Description = "Vesper Exe Viewer",
    .MenuText = "&Exe View",
    .Shortcut = "Ctrl+Alt+E",
    .ClassID = "{5E6F7746-C7D1-11D0-A95C-0060973CF3D5}",
};

// Keeps two ways to show the viewer apart: Execute reuses one kept window that lives across calls,
// while RunStrings builds a new window on the stack for each call and shows it modally, so it is
// gone when the call returns.
class TExeViewWizard : public TWindowWizard<TExeViewScrn> {
 public:
  TExeViewWizard() : TWindowWizard("vespeview.html") {}

  void Execute() override {
    EnsureApplication();
    // The factory runs only when no kept window exists yet; later calls raise that same window and
    // open the project output in it again.
    TExeViewScrn& window = KeptWindow([this] { return new TExeViewScrn(ToolServices, ModulePath()); });
    window.showNormal();
    window.raise();
    window.OpenProjectOutput();
  }

  void RunStrings(TStrings* strings, int32_t) override {
    EnsureApplication();
    TExeViewScrn window(nullptr, ModulePath());
    window.SetHelpFile(HelpFile());
    // Without strings, or with an empty first string, the start file is set to empty and nothing
    // is posted before the modal loop starts.
    window.SetStartFile(strings && strings->Count() > 0 ? strings->Strings(0) : "");
    if (strings && strings->Count() > 0 && !strings->Strings(0).empty()) {
      ProcessMessages();
      window.PostStartFile();
    }
    Dialogs().ShowModal(window);
  }

  void AboutToUnload(TUnloadingReason, bool forced, bool* canUnload) override { *canUnload = CloseWindow(forced); }

 protected:
  bool HasRunStrings() const override { return true; }
};

VESPER_REGISTER_WIZARD(TExeViewWizard, kIdentity);

}  // namespace
}  // namespace vesper::exeview
