// The functions-and-procedures wizard class: one kept window from the IDE's
// menu on the unit of the active editor, a modal one from run strings.
#include <QPointer>

#include "ide/ToolIntf.h"
#include "platform/StringList.h"
#include "plugin-runtime/VesperComWizard.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "wizards/funcproc/FuncProcWin.h"

namespace vesper::funcproc {
namespace {

const char* const kHelpFile = "vesprocs.html";

constexpr TWizardIdentity kIdentity{
    .Name = "Vesper.FuncProc",
    .Description = "Vesper Functions/Procedures",
    .MenuText = "&Funcs/Procs",
    .Shortcut = "Ctrl+Alt+F",
    .ClassID = "{5E6F7749-C7D1-11D0-A95C-0060973CF3D5}",
};

class TFuncProcWizard : public TVesperComWizard {
 public:
  ~TFuncProcWizard() override { delete window_; }

  // The window lists the active editor's unit; it rescans once, after the
  // messages pending when it is shown.
  void Execute() override {
    EnsureApplication();
    if (!window_) {
      window_ = new TFuncProc(ToolServices, ModulePath());
      window_->ApplySettings();
    }
    window_->SetToolServices(ToolServices);
    window_->SetModulePath(ModulePath());
    if (ToolServices) window_->LoadFile(ToolServices->GetCurrentFile(), false, false);
    window_->SetHelpFile(HelpFile(kHelpFile));
    window_->showNormal();
    window_->raise();
    window_->activateWindow();
    window_->PostRescan();
  }

  void RunStrings(TStrings* strings, int32_t) override {
    EnsureApplication();
    TFuncProc window(nullptr, ModulePath());
    window.ApplySettings();
    window.SetHelpFile(HelpFile(kHelpFile));
    if (strings && strings->Count() > 0 && window.LoadFile(strings->Strings(0), false, false))
      window.PostRescan();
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
  QPointer<TFuncProc> window_;
};

VESPER_REGISTER_WIZARD(TFuncProcWizard, kIdentity);

}  // namespace
}  // namespace vesper::funcproc
