// The functions-and-procedures wizard class: one kept window from the IDE's
// menu on the unit of the active editor, a modal one from run strings.
#include "ide/ToolIntf.h"
#include "platform/StringList.h"
#include "plugin-runtime/FormWizard.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "wizards/funcproc/FuncProcWin.h"

namespace vesper::funcproc {
namespace {

constexpr TWizardIdentity kIdentity{
    .Name = "Vesper.FuncProc",
    .Description = "Vesper Functions/Procedures",
    .MenuText = "&Funcs/Procs",
    .Shortcut = "Ctrl+Alt+F",
    .ClassID = "{5E6F7749-C7D1-11D0-A95C-0060973CF3D5}",
};

class TFuncProcWizard : public TWindowWizard<TFuncProc> {
 public:
  TFuncProcWizard() : TWindowWizard("vesprocs.html") {}

  // The window lists the active editor's unit; it rescans once, after the
  // messages pending when it is shown.
  void Execute() override {
    EnsureApplication();
    TFuncProc& window = KeptWindow([this] {
      auto* made = new TFuncProc(ToolServices, ModulePath());
      made->ApplySettings();
      return made;
    });
    if (ToolServices) window.LoadFile(ToolServices->GetCurrentFile(), false, false);
    ShowWindow();
    window.PostRescan();
  }

  void RunStrings(TStrings* strings, int32_t) override {
    EnsureApplication();
    TFuncProc window(nullptr, ModulePath());
    window.ApplySettings();
    window.SetHelpFile(HelpFile());
    if (strings && strings->Count() > 0 && window.LoadFile(strings->Strings(0), false, false))
      window.PostRescan();
    Dialogs().ShowModal(window);
  }

  void AboutToUnload(TUnloadingReason, bool forced, bool* canUnload) override { *canUnload = CloseWindow(forced); }

 protected:
  bool HasRunStrings() const override { return true; }
};

VESPER_REGISTER_WIZARD(TFuncProcWizard, kIdentity);

}  // namespace
}  // namespace vesper::funcproc
