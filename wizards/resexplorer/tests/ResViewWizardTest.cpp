// The module as the host and `vesper run` use it: registered with
// `vesper regsvr`, created through COM in this process.
#include <QApplication>
#include <QTreeWidget>

#include "host/VesperComIntf.h"
#include "platform/StringList.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WizardModule.h"
#include "ui/Application.h"
#include "ui/ScriptedDialogs.h"
#include "wizards/resexplorer/ResViewScrn.h"

namespace vesper::resexplorer {
namespace {

const char* const kClsid = "{5E6F7745-C7D1-11D0-A95C-0060973CF3D5}";

class ResViewWizardTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::RegisterWizardModule(VESPER_WIZARD_MODULE); }
  void SetUp() override { EnsureApplication(); }
  template <class T>
  ComPtr<T> Create() {
    return test::CreateWizardObject<T>(kClsid);
  }
};

TEST_F(ResViewWizardTest, RegisteredWithItsIdentity) {
  EXPECT_EQ(test::AnnouncedModule(kClsid), ExpandFileName(VESPER_WIZARD_MODULE));
  ComPtr<IVesperWizard> wizard = Create<IVesperWizard>();
  ASSERT_TRUE(wizard.Get());
  test::TWizardTexts texts = test::ReadWizardTexts(*wizard.Get());
  EXPECT_EQ(texts.Name, "Vesper.Vesrexpl");
  EXPECT_EQ(texts.Description, "Vesper Resource Explorer");
  EXPECT_EQ(texts.ParentMenuText, "Vesper Wizards");
  EXPECT_EQ(texts.MenuText, "&Resource Explorer");
  EXPECT_EQ(texts.Shortcut, "Ctrl+Alt+X");
}

TEST_F(ResViewWizardTest, RunStringsOpensTheFileInAModalWindow) {
  REQUIRE_EXE_FIXTURES();
  ComPtr<IVesperRunStrings> runner = Create<IVesperRunStrings>();
  ASSERT_TRUE(runner.Get());
  TScriptedDialogs dialogs;
  std::string title, help;
  int types = 0;
  dialogs.ExpectModal([&](QWidget& window) {
    auto& scrn = static_cast<TResViewScrn&>(window);
    for (int i = 0; i < 20 && !scrn.Image(); ++i) ProcessMessages();
    title = window.windowTitle().toStdString();
    types = window.findChild<QTreeWidget*>("Resources")->topLevelItemCount();
    help = scrn.HelpFile();
    return mrOk;
  });
  TStringList strings;
  strings.Add(test::ExeFixture("lib32.dll"));
  runner->RunStrings(&strings, 0);
  dialogs.Verify();
  EXPECT_EQ(title, "Vesper - Resource Explorer -> (32Bit) " + test::ExeFixture("lib32.dll") + " ");
  EXPECT_EQ(types, 8);
  EXPECT_EQ(ExtractFileName(help), "vesrexpl.html");
  EXPECT_TRUE(FileExists(help)) << help;
}

TEST_F(ResViewWizardTest, ExecuteReusesOneWindowUntilUnloaded) {
  ComPtr<IVesperWizard> wizard = Create<IVesperWizard>();
  wizard->Initialize(TInitReason::irExecuting, nullptr, TIDEType::ideTestBed, 3, nullptr);
  wizard->Execute();
  wizard->Execute();
  ASSERT_EQ(test::VisibleWindows<TResViewScrn>().size(), 1u);
  EXPECT_EQ(test::VisibleWindows<TResViewScrn>()[0]->windowTitle().toStdString(), "Vesper - Resource Explorer");
  bool canUnload = false;
  wizard->AboutToUnload(TUnloadingReason::urRemovingFromIDE, false, &canUnload);
  EXPECT_TRUE(canUnload);
  ProcessMessages();
  EXPECT_TRUE(test::VisibleWindows<TResViewScrn>().empty());
}

}  // namespace
}  // namespace vesper::resexplorer
