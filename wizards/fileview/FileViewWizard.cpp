// The file viewer's wizard class: a modeless window from the IDE's menu,
// reused on later executions; a modal one from run strings that opens the
// files.
#include <QPointer>

#include "platform/Files.h"
#include "platform/Modules.h"
#include "platform/StringList.h"
#include "plugin-runtime/VesperComWizard.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "wizards/fileview/ViewForm.h"

namespace vesper::fileview {
namespace {

const char* const kHelpFile = "vesfview.html";

constexpr TWizardIdentity kIdentity{
    .Name = "Vesper.FileViewer",
    .Description = "Vesper File Viewer",
    .MenuText = "&File Viewer",
    .Shortcut = "Ctrl+Alt+V",
    .ClassID = "{5E6F7748-C7D1-11D0-A95C-0060973CF3D5}",
};

class TFileViewWizard : public TVesperComWizard {
 public:
  ~TFileViewWizard() override { delete window_; }

  void Execute() override {
    EnsureApplication();
    if (!window_) {
      window_ = new TViewForm;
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
    TViewForm window;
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

  // AboutToUnload stays the base's: a viewer has nothing to save, and the
  // window goes with the wizard.

 protected:
  bool HasRunStrings() const override { return true; }

 private:
  // This module's path: as the host passed it, else where it was loaded from.
  std::string ModulePath() const {
    return DLLName.empty() ? GetModuleFileNameOfAddress(reinterpret_cast<const void*>(&kHelpFile)) : DLLName;
  }
  std::string HelpFile() const { return ExtractFilePath(ModulePath()) + kHelpFile; }

  QPointer<TViewForm> window_;
};

VESPER_REGISTER_WIZARD(TFileViewWizard, kIdentity);

}  // namespace
}  // namespace vesper::fileview
