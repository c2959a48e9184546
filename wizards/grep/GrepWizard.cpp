// The grep's wizard class: a modeless window kept for the IDE's menu, a
// modal one of its own for run strings.
#include <QPointer>

#include "host/VesperIntf.h"
#include "platform/StringList.h"
#include "plugin-runtime/FormWizard.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "wizards/grep/ZereziRadeWin.h"

namespace vesper::grep {
namespace {

constexpr TWizardIdentity kIdentity{
    .Name = "Vesper.Grep",
    .Description = "Vesper Grep",
    .MenuText = "&Grep",
    .Shortcut = "Ctrl+Alt+G",
    .ClassID = "{5E6F774A-C7D1-11D0-A95C-0060973CF3D5}",
};

// Two window lifetimes: Execute keeps one window_ across menu calls, while RunStrings builds a
// separate window for each call and releases it after its modal loop.
class TGrepWizard : public TWindowWizard<TZereziRadeWin> {
 public:
  TGrepWizard() : TWindowWizard("vesgrepw.html") {}
  ~TGrepWizard() override { FreeWindow(); }

  void Execute() override {
    EnsureApplication();
    // The window is built only on the first Execute or after FreeWindow. Later calls reuse it and
    // only refresh its services, flags and help file.
    if (!window_) window_ = new TZereziRadeWin(ToolServices, ModulePath());
    window_->SetToolServices(ToolServices);
    window_->SetHostFlags(IDEType == TIDEType::ideCPPBuilder, IDEType == TIDEType::ideDelphi && IDEVersion >= 300);
    window_->SetHelpFile(HelpFile());
    window_->PrepareShow();
    ShowWindow();
  }

  void RunStrings(TStrings* strings, int32_t) override {
    EnsureApplication();
    // Null tool services leave this window's project-folder action disabled.
    auto* window = new TZereziRadeWin(nullptr, ModulePath());
    // The guard turns null if the window is deleted during the modal loop, so Release only reaches
    // a live window.
    QPointer<TZereziRadeWin> guard(window);
    window->SetHelpFile(HelpFile());
    std::vector<std::string> list;
    // Empty entries are skipped, and a null strings pointer gives an empty list.
    for (int i = 0; strings && i < strings->Count(); ++i)
      if (!strings->Strings(i).empty()) list.push_back(strings->Strings(i));
    window->ApplyRunStrings(list);
    window->PrepareShow();
    Dialogs().ShowModal(*window);
    if (guard) guard->Release();
  }

  void AboutToUnload(TUnloadingReason, bool, bool* canUnload) override {
    FreeWindow();
    *canUnload = true;
  }

 protected:
  bool HasRunStrings() const override { return true; }

 private:
  // A window in mid-search goes once its search has returned.
  void FreeWindow() {
    // Release deletes at once when idle, or defers until the search returns. window_ is cleared
    // either way, so the next Execute builds a new window.
    if (window_) window_->Release();
    window_ = nullptr;
  }
};

VESPER_REGISTER_WIZARD(TGrepWizard, kIdentity);

}  // namespace
}  // namespace vesper::grep
