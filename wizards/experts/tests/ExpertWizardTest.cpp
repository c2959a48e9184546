// The module as the host and `vesper run` use it: registered with
// `vesper regsvr`, created through COM in this process.
#include <QRadioButton>

#include "ExpertTestSupport.h"
#include "host/VesperComIntf.h"
#include "ide/MemoryToolServices.h"
#include "platform/Com.h"
#include "platform/StrUtils.h"
#include "ui/ScriptedDialogs.h"
#include "wizards/experts/ExpertDialogs.h"
#include "wizards/experts/ExpertMgrWin.h"
#include "tests/support/WizardModule.h"

namespace vesper::experts {
namespace {

// The class ID handed to WizardModuleTest, which creates the wizard from it; the first test also
// expects the module to be registered under it.
constexpr char kClsid[] = "{5E6F7747-C7D1-11D0-A95C-0060973CF3D5}";

using ExpertWizardTest = test::WizardModuleTest<kClsid, test::ExpertTestBase>;

// Besides the registered name, description, menu text and shortcut, this checks that the wizard
// allows its removal from the IDE even when the unload is not forced.
TEST_F(ExpertWizardTest, RegisteredWithItsIdentity) {
  test::ExpectWizardIdentity(VESPER_WIZARD_MODULE, kClsid, "Vesper.Experts", "Vesper Expert Manager", "&Expert Manager",
                              "Shift+Ctrl+X");
  ComPtr<IVesperWizard> wizard = Create();
  ASSERT_TRUE(wizard.Get());
  bool canUnload = false;
  wizard->AboutToUnload(TUnloadingReason::urRemovingFromIDE, false, &canUnload);
  EXPECT_TRUE(canUnload);
}

// Two Delphi keys exist, so Run asks which IDE to use first; when that choice is cancelled, no
// manager window is expected at all.
TEST_F(ExpertWizardTest, RunAsksWhichInstalledIdeAndCancelShowsNothing) {
  TRegistry reg;
  reg.CreateKey("\\Software\\Borland\\Delphi\\2.0");
  reg.CreateKey("\\Software\\Borland\\Delphi\\3.0");
  Put(active, "Tool", "/x/tool.so");
  ComPtr<IVesperWizard> wizard = Create();
  TScriptedDialogs dialogs;
  dialogs.ExpectModal([](QWidget&) { return mrCancel; }).Text("Select IDE");
  wizard->Run(0);
  dialogs.Verify();

  std::string tree, help;
  // The default and enabled choices must match the IDE keys created above; choosing 4 then leads
  // to the Delphi 3.0 window, as its expected caption shows.
  dialogs.ExpectModal([](QWidget& window) {
    auto& select = static_cast<TSelectIdeDlg&>(window);
    EXPECT_TRUE(select.Choice(2)->isChecked());
    EXPECT_TRUE(select.Choice(4)->isEnabled());
    EXPECT_FALSE(select.Choice(8)->isEnabled());
    EXPECT_FALSE(select.Choice(16)->isEnabled());
    select.Choice(4)->setChecked(true);
    return mrOk;
  });
  dialogs.ExpectModal([&](QWidget& window) {
    auto& w = static_cast<TExpertMgrWin&>(window);
    tree = w.Dump();
    help = w.HelpFile();
    return mrOk;
  }).Text("Expert Manager - Delphi 3.0");
  wizard->Run(0);
  dialogs.Verify();
  EXPECT_EQ(tree, "Active Experts\n  Tool = /x/tool.so (17)\nDisabled Experts\n");
  EXPECT_EQ(ExtractFileName(help), "vesexpmg.html");
  EXPECT_TRUE(FileExists(help)) << help;
}

TEST_F(ExpertWizardTest, ExecuteEditsTheRunningIdesExperts) {
  Put("\\Software\\Borland\\C++Builder\\3.0\\Experts", "CTool", "/x/ctool.so");
  // Through the tool services the wizard knows the running IDE's base key, so Execute skips the
  // IDE choice and opens the manager for C++Builder 3.0 directly.
  ide::TMemoryToolServices services("Software\\Borland\\C++Builder\\3.0");
  ComPtr<IVesperWizard> wizard = Create();
  wizard->Initialize(TInitReason::irExecuting, &services, TIDEType::ideCPPBuilder, 300, nullptr);
  TScriptedDialogs dialogs;
  std::string tree;
  dialogs.ExpectModal([&](QWidget& window) {
    tree = static_cast<TExpertMgrWin&>(window).Dump();
    return mrOk;
  }).Text("Expert Manager - C++Builder 3.0");
  wizard->Execute();
  dialogs.Verify();
  EXPECT_EQ(tree, "Active Experts\n  CTool = /x/ctool.so (17)\nDisabled Experts\n");
}

}  // namespace
}  // namespace vesper::experts
