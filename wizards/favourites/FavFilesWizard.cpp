// The favourite files wizard class: one modeless window from the IDE's menu
// (launches may use the IDE), a modal one of its own from Run (launches use
// the desktop).
#include "plugin-runtime/FormWizard.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "wizards/favourites/Favourites.h"

namespace vesper::favourites {
namespace {

constexpr TWizardIdentity kIdentity{
    .Name = "Vesper.FavFiles",
    .Description = "Vesper Favourite Files Wizard",
    .MenuText = "Favourite Files",
    .Shortcut = "Shift+Ctrl+F",
    .ClassID = "{5E6F774E-C7D1-11D0-A95C-0060973CF3D5}",
};

class TFavFilesWizard : public TWindowWizard<TFavourites> {
 public:
  TFavFilesWizard() : TWindowWizard("vesfavor.html") {}

  void Execute() override {
    EnsureApplication();
    KeptWindow([this] { return new TFavourites(ToolServices, ModulePath()); });
    ShowWindow();
  }

  void Run(int32_t) override {
    EnsureApplication();
    TFavourites window(nullptr, ModulePath());
    window.SetHelpFile(HelpFile());
    Dialogs().ShowModal(window);
  }

  // Unsaved changes are asked for; a refusal keeps the wizard unless the
  // unload is forced.
  void AboutToUnload(TUnloadingReason, bool forced, bool* canUnload) override { *canUnload = CloseWindow(forced); }
};

VESPER_REGISTER_WIZARD(TFavFilesWizard, kIdentity);

}  // namespace
}  // namespace vesper::favourites
