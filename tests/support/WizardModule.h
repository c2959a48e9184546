// A built wizard module as the host and `vesper run` use it: registered with
// `vesper regsvr`, its class created through COM in this process.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <functional>
#include <string>
#include <vector>

#include "host/VesperComIntf.h"
#include "platform/Com.h"
#include "platform/Files.h"
#include "platform/Registry.h"
#include "tests/support/TestSupport.h"
#include "platform/StringList.h"
#include "ui/Application.h"
#include "ui/PagedForm.h"
#include "ui/ScriptedDialogs.h"

namespace vesper::test {

inline void RegisterWizardModule(const char* module) {
  RunResult r = Run({BinPath("vesper"), "regsvr", module});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
}

// The module path under which `clsid` was announced to the host.
inline std::string AnnouncedModule(const char* clsid) {
  TRegistry reg;
  if (!reg.OpenKeyReadOnly("\\Software\\Vesper\\COMWizards")) return {};
  return reg.ReadString(clsid);
}

template <class T>
ComPtr<T> CreateWizardObject(const char* clsid) {
  ComPtr<T> object;
  EXPECT_EQ(CoCreateInstance(StringToGUID(clsid), object), S_OK);
  return object;
}

struct TWizardTexts {
  std::string Name, Description, Author, ParentMenuText, MenuText, Shortcut;
};

inline TWizardTexts ReadWizardTexts(IVesperWizard& wizard) {
  unsigned char t[6][256] = {};
  TWizardType type = TWizardType(0);
  wizard.GetWizardInfo(t[0], 255, t[1], 255, t[2], 255, t[3], 255, t[4], 255, t[5], 255, &type);
  return {GetShortString(t[0]), GetShortString(t[1]), GetShortString(t[2]),
          GetShortString(t[3]), GetShortString(t[4]), GetShortString(t[5])};
}

// The wizard class `clsid` is announced for `module` and tells its texts:
// `name`, `description`, `menuText` and `shortcut`, in the menu "Vesper
// Wizards".
inline void ExpectWizardIdentity(const std::string& module, const char* clsid, const char* name,
                                 const char* description, const char* menuText, const char* shortcut) {
  EXPECT_EQ(AnnouncedModule(clsid), ExpandFileName(module));
  ComPtr<IVesperWizard> wizard = CreateWizardObject<IVesperWizard>(clsid);
  ASSERT_TRUE(wizard.Get()) << clsid;
  TWizardTexts texts = ReadWizardTexts(*wizard.Get());
  EXPECT_EQ(texts.Name, name);
  EXPECT_EQ(texts.Description, description);
  EXPECT_EQ(texts.ParentMenuText, "Vesper Wizards");
  EXPECT_EQ(texts.MenuText, menuText);
  EXPECT_EQ(texts.Shortcut, shortcut);
}

// The title of the modal window that `show` opens, closed with OK at once.
inline std::string ModalWindowTitle(const std::function<void()>& show) {
  TScriptedDialogs dialogs;
  std::string title;
  dialogs.ExpectModal([&](QWidget& window) {
    title = window.windowTitle().toStdString();
    return mrOk;
  });
  show();
  dialogs.Verify();
  return title;
}

// What the modal paged window of run strings showed.
struct TPagedRun {
  std::vector<std::string> Captions;  // of its pages
  std::string Title, HelpFile;
};

// Runs `files` as run strings through `runner`, whose modal window is a
// paged window that opens them once the event loop runs.
inline TPagedRun RunPagedFiles(IVesperRunStrings& runner, const std::vector<std::string>& files) {
  TScriptedDialogs dialogs;
  TPagedRun run;
  dialogs.ExpectModal([&](QWidget& window) {
    auto& form = static_cast<TPagedForm&>(window);
    for (int i = 0; i < 20 && form.PageCount() < 2; ++i) ProcessMessages();
    for (int i = 0; i < form.PageCount(); ++i) run.Captions.push_back(form.SheetCaption(i));
    run.Title = form.windowTitle().toStdString();
    run.HelpFile = form.HelpFile();
    return mrOk;
  });
  TStringList strings;
  for (const std::string& file : files) strings.Add(file);
  runner.RunStrings(&strings, 0);
  dialogs.Verify();
  return run;
}

// The visible top-level windows of class W.
template <class W>
std::vector<W*> VisibleWindows() {
  std::vector<W*> found;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* win = dynamic_cast<W*>(w); win && win->isVisible()) found.push_back(win);
  return found;
}

#ifdef VESPER_WIZARD_MODULE
// The fixture of a test of the built module (VESPER_WIZARD_MODULE) on
// `TBase`: the module registered once per test program, the application
// made before each test, and Create making the module's wizard class
// `Clsid` through COM.
template <const char* Clsid, class TBase = ::testing::Test>
class WizardModuleTest : public TBase {
 protected:
  static void SetUpTestSuite() { RegisterWizardModule(VESPER_WIZARD_MODULE); }
  void SetUp() override {
    EnsureApplication();
    TBase::SetUp();
  }
  template <class T = IVesperWizard>
  static ComPtr<T> Create() {
    return CreateWizardObject<T>(Clsid);
  }
};
#endif

}  // namespace vesper::test
