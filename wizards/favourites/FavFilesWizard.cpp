// The favourite files wizard class: one modeless window from the IDE's menu
// (launches may use the IDE), a modal one of its own from Run (launches use
// the desktop).
#include <QPointer>

#include "plugin-runtime/VesperComWizard.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "wizards/favourites/Favourites.h"

namespace vesper::favourites {
namespace {

const char* const kHelpFile = "vesfavor.html";

constexpr TWizardIdentity kIdentity{
    .Name = "Vesper.FavFiles",
    .Description = "Vesper Favourite Files Wizard",
    .MenuText = "Favourite Files",
    .Shortcut = "Shift+Ctrl+F",
    .ClassID = "{5E6F774E-C7D1-11D0-A95C-0060973CF3D5}",
};

class TFavFilesWizard : public TVesperComWizard {
 public:
  ~TFavFilesWizard() override { delete window_; }

  void Execute() override {
    EnsureApplication();
    if (!window_) window_ = new TFavourites(ToolServices, ModulePath());
    window_->SetToolServices(ToolServices);
    window_->SetModulePath(ModulePath());
    window_->SetHelpFile(HelpFile(kHelpFile));
    window_->showNormal();
    window_->raise();
    window_->activateWindow();
  }

  void Run(int32_t) override {
    EnsureApplication();
    TFavourites window(nullptr, ModulePath());
    window.SetHelpFile(HelpFile(kHelpFile));
    Dialogs().ShowModal(window);
  }

  // Unsaved changes are asked for; a refusal keeps the wizard unless the
  // unload is forced.
  void AboutToUnload(TUnloadingReason, bool forced, bool* canUnload) override {
    if (window_ && !window_->CloseQuery() && !forced) {
      *canUnload = false;
      return;
    }
    delete window_;
    *canUnload = true;
  }

 private:
  QPointer<TFavourites> window_;
};

VESPER_REGISTER_WIZARD(TFavFilesWizard, kIdentity);

}  // namespace
}  // namespace vesper::favourites
