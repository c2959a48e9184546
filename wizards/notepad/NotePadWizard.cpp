// The notepad's wizard class: a modeless window from the IDE's menu, reused
// on later executions; a modal one from run strings that opens the files.
#include <QPointer>

#include "platform/Files.h"
#include "platform/Modules.h"
#include "platform/StringList.h"
#include "plugin-runtime/VesperComWizard.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "wizards/notepad/EditForm.h"

namespace vesper::notepad {
namespace {

const char* const kHelpFile = "vesnotes.html";

constexpr TWizardIdentity kIdentity{
    .Name = "Vesper.NotePad",
    .Description = "Vesper NotePad",
    .MenuText = "&NotePad",
    .Shortcut = "Ctrl+Alt+N",
    .ClassID = "{5E6F774C-C7D1-11D0-A95C-0060973CF3D5}",
};

class TNotePadWizard : public TVesperComWizard {
 public:
  ~TNotePadWizard() override { delete window_; }

  void Execute() override {
    EnsureApplication();
    if (!window_) {
      window_ = new TEditForm;
      window_->onDestroyed = [this] { window_ = nullptr; };
    }
    window_->SetModulePath(ModulePath());
    window_->SetHelpFile(HelpFile());
    window_->UpdateMenus();
    window_->showNormal();
    window_->raise();
    window_->activateWindow();
  }

  void RunStrings(TStrings* strings, int32_t) override {
    EnsureApplication();
    TEditForm window;
    window.SetModulePath(ModulePath());
    window.SetHelpFile(HelpFile());
    std::vector<std::string> files;
    for (int i = 0; strings && i < strings->Count(); ++i) files.push_back(strings->Strings(i));
    if (!files.empty()) {
      window.SetRunStrings(std::move(files));
      ProcessMessages();
      window.PostRunStrings();
    }
    Dialogs().ShowModal(window);
  }

  // The close questions come first; Cancel keeps the wizard loaded unless
  // the unload is forced.
  void AboutToUnload(TUnloadingReason, bool forced, bool* canUnload) override {
    if (window_ && !window_->CloseQuery() && !forced) {
      *canUnload = false;
      return;
    }
    delete window_;
    *canUnload = true;
  }

 protected:
  bool HasRunStrings() const override { return true; }

 private:
  // This module's path: as the host passed it, else where it was loaded from.
  std::string ModulePath() const {
    return DLLName.empty() ? GetModuleFileNameOfAddress(reinterpret_cast<const void*>(&kHelpFile)) : DLLName;
  }
  std::string HelpFile() const { return ExtractFilePath(ModulePath()) + kHelpFile; }

  QPointer<TEditForm> window_;
};

VESPER_REGISTER_WIZARD(TNotePadWizard, kIdentity);

}  // namespace
}  // namespace vesper::notepad
