// A wizard with one window class `TForm`: a modeless window from the IDE's
// menu, reused on later executions; a modal one from run strings that opens
// the files. `TForm` offers SetModulePath, SetHelpFile, UpdateMenus,
// SetRunStrings, PostRunStrings and the callback onDestroyed.
#pragma once

#include <QPointer>

#include <string>
#include <utility>
#include <vector>

#include "platform/StringList.h"
#include "plugin-runtime/VesperComWizard.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"

namespace vesper {

template <class TForm>
class TFormWizard : public TVesperComWizard {
 public:
  // `helpFile`: the help page's name beside the module.
  explicit TFormWizard(const char* helpFile) : helpFile_(helpFile) {}
  ~TFormWizard() override { delete window_; }

  void Execute() override {
    EnsureApplication();
    if (!window_) {
      window_ = new TForm;
      window_->onDestroyed = [this] { window_ = nullptr; };
    }
    window_->SetModulePath(ModulePath());
    window_->SetHelpFile(HelpFile(helpFile_));
    window_->UpdateMenus();
    window_->showNormal();
    window_->raise();
    window_->activateWindow();
  }

  void RunStrings(TStrings* strings, int32_t) override {
    EnsureApplication();
    TForm window;
    window.SetModulePath(ModulePath());
    window.SetHelpFile(HelpFile(helpFile_));
    std::vector<std::string> files;
    for (int i = 0; strings && i < strings->Count(); ++i) files.push_back(strings->Strings(i));
    if (!files.empty()) {
      window.SetRunStrings(std::move(files));
      ProcessMessages();
      window.PostRunStrings();
    }
    Dialogs().ShowModal(window);
  }

 protected:
  bool HasRunStrings() const override { return true; }

  QPointer<TForm> window_;  // the window kept between executions

 private:
  const char* helpFile_;
};

}  // namespace vesper
