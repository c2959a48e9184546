// The module as the host and `vesper run` use it: registered with
// `vesper regsvr`, created through COM in this process.
#include <QApplication>

#include "ExeViewTestSupport.h"
#include "host/VesperComIntf.h"
#include "ide/MemoryToolServices.h"
#include "platform/Com.h"
#include "platform/Registry.h"
#include "platform/StringList.h"
#include "tests/support/TestSupport.h"
#include "ui/ScriptedDialogs.h"
#include "tests/support/WizardModule.h"

namespace vesper::exeview {
namespace {

using test::Fixture;
// The class identifier that WizardModuleTest uses to create the module's COM objects.
constexpr char kClsid[] = "{5E6F7746-C7D1-11D0-A95C-0060973CF3D5}";

class ExeViewWizardTest : public test::WizardModuleTest<kClsid> {
 protected:
  void SetUp() override {
    // The base set-up runs first, then dependencies are looked up in the fixture folder.
    WizardModuleTest::SetUp();
    setenv("VESPER_SYSTEM_DIR", VESPER_EXE_FIXTURES, 1);
  }
};

TEST_F(ExeViewWizardTest, RegisteredAndAnnounced) {
  // Checks the registered program id, the name, the menu text with its accelerator, and the
  // shortcut.
  test::ExpectWizardIdentity(VESPER_WIZARD_MODULE, kClsid, "Vesper.ExeView", "Vesper Exe Viewer", "&Exe View",
                              "Ctrl+Alt+E");
}

TEST_F(ExeViewWizardTest, RunStringsOpensTheFileInAModalWindow) {
  if (!FileExists(Fixture("pkga.dpl"))) GTEST_SKIP() << "PE fixtures were not built";
  ComPtr<IVesperRunStrings> runner = Create<IVesperRunStrings>();
  ASSERT_TRUE(runner.Get());
  // Dependencies are switched on so the tree shows PKGB's own import of PKGA.
  TRegIniFile("Software\\Vesper").WriteBool("ExeView", "Dpls", true);
  TScriptedDialogs dialogs;
  std::string title, tree, help;
  // The modal window starts titled "Exe View" and takes the file's path once loading is done;
  // events are processed up to 20 times while waiting for that.
  dialogs.ExpectModal([&](QWidget& window) {
    for (int i = 0; i < 20 && window.windowTitle() == "Exe View"; ++i) ProcessMessages();
    title = window.windowTitle().toStdString();
    auto& scrn = static_cast<TExeViewScrn&>(window);
    tree = test::Joined(scrn.PrintLines());
    help = scrn.HelpFile();
    return mrOk;
  });
  TStringList strings;
  strings.Add(Fixture("pkga.dpl"));
  // The string list carries the file to open; the call returns after the scripted handler closes
  // the modal window with mrOk.
  runner->RunStrings(&strings, 0);
  dialogs.Verify();
  EXPECT_EQ(title, Fixture("pkga.dpl"));
  EXPECT_NE(tree.find("    PKGB.DPL\n        PKGA.DPL\n"), std::string::npos) << tree;
  // The help file is vespeview.html, and it must exist on disk.
  EXPECT_EQ(ExtractFileName(help), "vespeview.html");
  EXPECT_TRUE(FileExists(help)) << help;
}

TEST_F(ExeViewWizardTest, ExecuteShowsTheProjectOutputAndReusesTheWindow) {
  if (!FileExists(Fixture("useapp.exe"))) GTEST_SKIP() << "PE fixtures were not built";
  std::string dir = test::MakeTempSubdir("project");
  // With no .dof file, the output is looked for beside the project source.
  test::WriteFile(dir + "/useapp.dpr", "program useapp;\n");
  test::WriteFile(dir + "/useapp.exe", test::ReadFile(Fixture("useapp.exe")));
  ide::TMemoryToolServices services;
  services.OpenProject(dir + "/useapp.dpr");
  ComPtr<IVesperWizard> wizard = Create<IVesperWizard>();
  // Initialised as executing, with the memory tool services whose project is already open.
  wizard->Initialize(TInitReason::irExecuting, &services, TIDEType::ideTestBed, 3, nullptr);
  auto windows = [] {
    std::vector<TExeViewScrn*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* scrn = dynamic_cast<TExeViewScrn*>(w); scrn && scrn->isVisible()) found.push_back(scrn);
    return found;
  };
  wizard->Execute();
  // A second Execute reuses the first window instead of opening another.
  wizard->Execute();
  ASSERT_EQ(windows().size(), 1u);
  EXPECT_EQ(windows()[0]->windowTitle().toStdString(), dir + "/useapp.exe");
  bool canUnload = false;
  // Unloading from the IDE is allowed.
  wizard->AboutToUnload(TUnloadingReason::urRemovingFromIDE, false, &canUnload);
  EXPECT_TRUE(canUnload);
  // The window goes away only after pending events are processed.
  ProcessMessages();
  EXPECT_TRUE(windows().empty());
}

}  // namespace
}  // namespace vesper::exeview
