// The resource explorer's wizard class: one modeless window from the IDE's
// menu, reused on later executions; a modal one on the file of the run
// strings.
#include <QPointer>

#include "platform/ComServ.h"
#include "platform/StringList.h"
#include "plugin-runtime/FormWizard.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "wizards/resexplorer/ResViewScrn.h"

namespace vesper::resexplorer {
namespace {

constexpr TWizardIdentity kIdentity{
    .Name = "Vesper.Vesrexpl",
    .Description = "Vesper Resource Explorer",
    .MenuText = "&Resource Explorer",
    .Shortcut = "Ctrl+Alt+X",
    .ClassID = "{5E6F7745-C7D1-11D0-A95C-0060973CF3D5}",
};

class TResViewWizard : public TWindowWizard<TResViewScrn> {
 public:
  TResViewWizard() : TWindowWizard("vesrexpl.html") {}
  ~TResViewWizard() override { FreeWindow(); }

  void Execute() override {
    EnsureApplication();
    KeptWindow([this] { return new TResViewScrn(ModulePath()); });
    ShowWindow();
  }

  void RunStrings(TStrings* strings, int32_t) override {
    EnsureApplication();
    TResViewScrn window(ModulePath());
    window.SetHelpFile(HelpFile());
    if (strings && strings->Count() > 0) {
      window.SetStartFile(strings->Strings(0));
      window.PostStartFile();
    }
    Dialogs().ShowModal(window);
  }

  // A binary view being built stops first; the unload is refused unless it
  // is forced.
  void AboutToUnload(TUnloadingReason, bool forced, bool* canUnload) override {
    if (window_ && window_->Converting()) {
      window_->StopConversion();
      if (!forced) {
        *canUnload = false;
        return;
      }
    }
    FreeWindow();
    *canUnload = true;
  }

 protected:
  bool HasRunStrings() const override { return true; }

 private:
  // A window whose conversion runs beneath this call goes once that has
  // returned; the module stays loaded until then, as its code is on the stack.
  void FreeWindow() {
    if (!window_) return;
    if (window_->Converting()) {
      ComServer().CountObject(true);
      QObject::connect(window_, &QObject::destroyed, [] { ComServer().CountObject(false); });
    }
    window_->DeleteWhenStopped();
    window_ = nullptr;
  }
};

VESPER_REGISTER_WIZARD(TResViewWizard, kIdentity);

}  // namespace
}  // namespace vesper::resexplorer
