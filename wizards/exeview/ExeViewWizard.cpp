// The executable viewer's wizard class: a modeless window from the IDE's
// menu on the project's output file, a modal one from run strings.
#include <QPointer>

#include "platform/StringList.h"
#include "plugin-runtime/VesperComWizard.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "wizards/exeview/ExeViewScrn.h"

namespace vesper::exeview {
namespace {

const char* const kHelpFile = "vespeview.html";

constexpr TWizardIdentity kIdentity{
    .Name = "Vesper.ExeView",
    .Description = "Vesper Exe Viewer",
    .MenuText = "&Exe View",
    .Shortcut = "Ctrl+Alt+E",
    .ClassID = "{5E6F7746-C7D1-11D0-A95C-0060973CF3D5}",
};

class TExeViewWizard : public TVesperComWizard {
 public:
  ~TExeViewWizard() override { delete window_; }

  void Execute() override {
    EnsureApplication();
    if (!window_) window_ = new TExeViewScrn(ToolServices, ModulePath());
    window_->SetToolServices(ToolServices);
    window_->SetModulePath(ModulePath());
    window_->SetHelpFile(HelpFile(kHelpFile));
    window_->showNormal();
    window_->raise();
    window_->OpenProjectOutput();
  }

  void RunStrings(TStrings* strings, int32_t) override {
    EnsureApplication();
    TExeViewScrn window(nullptr, ModulePath());
    window.SetHelpFile(HelpFile(kHelpFile));
    window.SetStartFile(strings && strings->Count() > 0 ? strings->Strings(0) : "");
    if (strings && strings->Count() > 0 && !strings->Strings(0).empty()) {
      ProcessMessages();
      window.PostStartFile();
    }
    Dialogs().ShowModal(window);
  }

  void AboutToUnload(TUnloadingReason, bool, bool* canUnload) override {
    delete window_;
    window_ = nullptr;
    *canUnload = true;
  }

 protected:
  bool HasRunStrings() const override { return true; }

 private:
  QPointer<TExeViewScrn> window_;
};

VESPER_REGISTER_WIZARD(TExeViewWizard, kIdentity);

}  // namespace
}  // namespace vesper::exeview
