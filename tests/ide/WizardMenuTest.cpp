// The stand-in IDE set up as scripts/run.sh does it: the host package in
// Known Packages and every built wizard module registered with `vesper
// regsvr`. Each item under "&Vesper" > "Vesper Wizards" must open a window
// whose keyboard mnemonics work.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSet>

#include "ide/ExptIntf.h"
#include "platform/Registry.h"
#include "ui/QtText.h"
#include "tests/support/Mnemonics.h"
#include "tests/support/TestSupport.h"
#include "tools/vesper-ide/AppBuilder.h"
#include "tools/vesper-ide/ExpertLoader.h"
#include "tools/vesper-ide/IdeToolServices.h"
#include "ui/Application.h"
#include "ui/ScriptedDialogs.h"

namespace vesper::test {
namespace {

using ide_app::AppBuilder;
using ide_app::ExpertLoader;
using ide_app::IdeToolServices;

// Splits the build-time VESPER_WIZARD_MODULES list at '|' characters and drops empty pieces, so
// "a||b|" gives two modules.
std::vector<std::string> WizardModules() {
  std::vector<std::string> modules;
  std::string list = VESPER_WIZARD_MODULES;
  for (size_t start = 0; start < list.size();) {
    size_t end = list.find('|', start);
    if (end == std::string::npos) end = list.size();
    if (end > start) modules.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return modules;
}

// Writes the host package into the Known Packages registry key, then runs `vesper regsvr` on each
// module; a nonzero exit fails the test and prints that program's output.
void RegisterAsRunScriptDoes(const std::vector<std::string>& modules) {
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Borland\\Delphi\\3.0\\Known Packages", true));
    reg.WriteString(BuildDir() + "/lib/vesper/vesper.dpl", "Vesper Wizard Manager");
  }
  for (auto& m : modules) {
    RunResult r = Run({BinPath("vesper"), "regsvr", m});
    ASSERT_EQ(r.exitCode, 0) << m << "\n" << r.out << r.err;
  }
}

// Modal windows are not run: their captions are recorded, their mnemonics
// walked, and they end with Cancel. Any other prompt fails the test.
class TModalRecorder : public TScriptedDialogs {
 public:
  std::vector<std::string> Shown;

 protected:
  // Records the caption, checks the dialog's mnemonics and hides it before returning Cancel, so no
  // modal loop runs and the menu command returns at once.
  TModalResult DoShowModal(QWidget& window) override {
    Shown.push_back(FromQString(window.windowTitle()));
    ExpectMnemonicsWork(window);
    window.hide();
    return mrCancel;
  }
};

// Comparing the sets taken before and after a trigger isolates the window that the trigger opened;
// popup menus are left out so an open menu is not counted.
QSet<QWidget*> VisibleTopLevels() {
  QSet<QWidget*> shown;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && !qobject_cast<QMenu*>(w)) shown.insert(w);
  return shown;
}

TEST(IdeWizardMenu, EveryRegisteredWizardOpensItsWindowFromTheMenu) {
  // argc and argv are static so they outlive the application object that is handed them.
  static int argc = 1;
  static char name[] = "ide_wizard_tests";
  static char* argv[] = {name, nullptr};
  TApplication app(argc, argv);
  std::vector<std::string> modules = WizardModules();
  ASSERT_FALSE(modules.empty());
  RegisterAsRunScriptDoes(modules);
  // An ASSERT inside a helper only returns from the helper, so the test has to check for a fatal
  // failure itself.
  if (HasFatalFailure()) return;

  AppBuilder window;
  auto* services = new IdeToolServices(window, false);
  // The services object is installed as the global tool services before any module loads; at the
  // end the global is cleared before the object is released.
  ide::ToolServices() = services;
  window.show();
  TModalRecorder dialogs;
  {
    ExpertLoader loader(services, IdeToolServices::BaseKeyFor(false));
    std::vector<std::string> failures = loader.LoadAll();
    EXPECT_TRUE(failures.empty()) << (failures.empty() ? "" : failures.front());
    ProcessMessages();
    auto* menu = window.findChild<QMenu*>("VesWiz2Item");
    ASSERT_NE(menu, nullptr) << "no \"Vesper Wizards\" menu";
    std::vector<QAction*> items;
    for (QAction* a : menu->actions())
      if (!a->isSeparator()) items.push_back(a);
    // One menu item is expected per registered module.
    EXPECT_EQ(items.size(), modules.size());

    for (QAction* item : items) {
      SCOPED_TRACE(FromQString(item->text()));
      EXPECT_TRUE(item->isEnabled());
      QSet<QWidget*> before = VisibleTopLevels();
      dialogs.Shown.clear();
      item->trigger();
      ProcessMessages();
      QSet<QWidget*> opened = VisibleTopLevels() - before;
      // Each item must open exactly one window: either a modeless top-level window or a modal
      // dialog caught by the recorder.
      EXPECT_EQ(opened.size() + dialogs.Shown.size(), 1u);
      for (QWidget* w : opened) {
        EXPECT_FALSE(w->windowTitle().isEmpty());
        ExpectMnemonicsWork(*w);
        w->close();
      }
      for (auto& caption : dialogs.Shown) EXPECT_FALSE(caption.empty());
      ProcessMessages();
    }
    // Modules are unloaded while the loader and the main window still exist.
    loader.UnloadAll();
  }
  ide::ToolServices() = nullptr;
  services->Release();
}

}  // namespace
}  // namespace vesper::test
