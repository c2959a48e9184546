// Wizards that keep one window class `TForm` between executions.
//
// TWindowWizard<TForm>: the kept window, freed with the wizard, and the help
// page beside the module. TFormWizard<TForm>: a modeless window from the
// IDE's menu, reused on later executions; a modal one from run strings that
// opens the files. Its `TForm` offers SetModulePath, SetHelpFile,
// UpdateMenus, SetRunStrings, PostRunStrings and the callback onDestroyed.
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
class TWindowWizard : public TVesperComWizard {
 public:
  // `helpFile`: the help page's name beside the module.
  explicit TWindowWizard(const char* helpFile) : helpFile_(helpFile) {}
  ~TWindowWizard() override { delete window_; }

  using TVesperComWizard::HelpFile;
  // This wizard's help page.
  std::string HelpFile() const { return HelpFile(helpFile_); }

 protected:
  // The kept window, made by `make` the first time; each call gives it the
  // tool services (a window that takes them), the module path and the help
  // page.
  template <class TMake>
  TForm& KeptWindow(TMake make) {
    if (!window_) window_ = make();
    if constexpr (requires(TForm& form, ide::TIToolServices* services) { form.SetToolServices(services); })
      window_->SetToolServices(ToolServices);
    window_->SetModulePath(ModulePath());
    window_->SetHelpFile(HelpFile());
    return *window_;
  }

  // Shows the kept window normal, raised and active.
  void ShowWindow() {
    window_->showNormal();
    window_->raise();
    window_->activateWindow();
  }

  // Frees the kept window; true when it went. A window with close questions
  // (CloseQuery) asks them first, and a refusal keeps it unless the unload
  // is forced.
  bool CloseWindow(bool forced) {
    if constexpr (requires(TForm& form) { form.CloseQuery(); })
      if (window_ && !window_->CloseQuery() && !forced) return false;
    delete window_;
    return true;
  }

  QPointer<TForm> window_;  // the window kept between executions

 private:
  const char* helpFile_;
};

template <class TForm>
class TFormWizard : public TWindowWizard<TForm> {
 public:
  using TWindowWizard<TForm>::TWindowWizard;

  void Execute() override {
    EnsureApplication();
    TForm& window = this->KeptWindow([this] {
      auto* form = new TForm;
      form->onDestroyed = [this] { this->window_ = nullptr; };
      return form;
    });
    window.UpdateMenus();
    this->ShowWindow();
  }

  void RunStrings(TStrings* strings, int32_t) override {
    EnsureApplication();
    TForm window;
    window.SetModulePath(this->ModulePath());
    window.SetHelpFile(this->HelpFile());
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
};

}  // namespace vesper
