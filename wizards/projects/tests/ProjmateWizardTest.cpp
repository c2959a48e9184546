// The module as the host and `vesper run` use it: registered with
// `vesper regsvr`, created through COM in this process.
#include <QApplication>
#include <QTreeWidget>

#include "ProjectsTestSupport.h"
#include "host/VesperComIntf.h"
#include "ide/MemoryToolServices.h"
#include "platform/Com.h"
#include "platform/Files.h"
#include "tests/support/WizardModule.h"
#include "ui/ScriptedDialogs.h"
#include "wizards/projects/PromScrn.h"

namespace vesper::projects {
namespace {

// The class id the module is registered under; the fixture takes it as a template argument and
// `Create` makes the wizard through COM with it.
constexpr char kClsid[] = "{5E6F774D-C7D1-11D0-A95C-0060973CF3D5}";

class ProjmateWizardTest : public test::WizardModuleTest<kClsid> {
 protected:
  void SetUp() override {
    // The base set-up runs first, then the options are reset with no default profile, so a profile
    // one test writes cannot reach the next.
    WizardModuleTest::SetUp();
    test::ResetProjectOptions();
  }
  // The project manager windows now visible; counting them shows that a second Execute reuses the
  // one window and that an accepted unload closes it.
  static std::vector<TProjectManager*> Windows() { return test::VisibleWindows<TProjectManager>(); }
};

TEST_F(ProjmateWizardTest, RegisteredWithItsIdentity) {
  test::ExpectWizardIdentity(VESPER_WIZARD_MODULE, kClsid, "Vesper.Projects", "Vesper Project Manager", "&Projects...",
                              "Ctrl+Alt+P");
}

TEST_F(ProjmateWizardTest, ExecuteOpensProjectsAndUnloadAsksThenRunsTheCloseSteps) {
  std::string dir = test::MakeTempSubdir("wizard");
  std::string project = dir + "/Main.mak";
  test::WriteFile(project, "PROJECT = Main.exe\r\n");
  ide::TMemoryToolServices services("Software\\Borland\\C++Builder\\3.0");
  ComPtr<IVesperWizard> wizard = Create();
  wizard->Initialize(TInitReason::irExecuting, &services, TIDEType::ideCPPBuilder, 3, nullptr);
  // Executing twice must still leave a single window, which the size check below asserts.
  wizard->Execute();
  wizard->Execute();
  ASSERT_EQ(Windows().size(), 1u);
  TProjectManager* window = Windows()[0];
  EXPECT_EQ(ExtractFileName(window->HelpFile()), "vesprojm.html");
  EXPECT_TRUE(FileExists(window->HelpFile())) << window->HelpFile();
  // Both files are dropped, but the outline still ends up with three entries whose first is
  // captioned "C++Builder Projects".
  window->AddDroppedFiles({project, dir + "/Other.dpr"});  // C++Builder takes ".mak" only
  ASSERT_EQ(window->Outline().size(), 3u);
  EXPECT_EQ(window->Outline()[0].Caption, "C++Builder Projects");
  // Opening the first project node makes the IDE services close the current project before opening
  // the dropped one, and the recorded calls keep that order.
  window->OpenProjectNode(window->Node({0, 0, 0}));
  EXPECT_EQ(services.Calls, (std::vector<std::string>{"CloseProject", "OpenProject(" + project + ")"}));

  // Three unload attempts: cancelling the save question refuses, a save dialog answered with
  // nothing refuses and keeps the window, and saving to unload.otl and taking it as default
  // profile allows the unload.
  TScriptedDialogs dialogs;
  bool canUnload = true;
  dialogs.ExpectMessage(mrCancel).Text("File has been modified, save ?");
  wizard->AboutToUnload(TUnloadingReason::urDeactivating, false, &canUnload);
  EXPECT_FALSE(canUnload);
  dialogs.ExpectMessage(mrYes);
  dialogs.ExpectSave(std::nullopt);  // nothing saved: it stays
  canUnload = true;
  wizard->AboutToUnload(TUnloadingReason::urDeactivating, false, &canUnload);
  EXPECT_FALSE(canUnload);
  EXPECT_EQ(Windows().size(), 1u);
  dialogs.ExpectMessage(mrYes);
  dialogs.ExpectSave(dir + "/unload.otl");
  dialogs.ExpectMessage(mrYes).Text("Set " + dir + "/unload.otl as Default Profile ?");
  wizard->AboutToUnload(TUnloadingReason::urDeactivating, false, &canUnload);
  dialogs.Verify();
  EXPECT_TRUE(canUnload);
  // The window is gone only after the queued events have run.
  ProcessMessages();
  EXPECT_TRUE(Windows().empty());
  // The close steps wrote the options: the C++Builder profile value.
  TRegIniFile ini("Software\\Vesper");
  // The saved profile path is read back under "ZeruzProFile", and the saved outline holds the same
  // three entries.
  EXPECT_EQ(ini.ReadString("Projmate", "ZeruzProFile", ""), dir + "/unload.otl");
  EXPECT_EQ(LoadOutlineFile(dir + "/unload.otl").size(), 3u);
}

TEST_F(ProjmateWizardTest, RunShowsAModalWindowWithoutTheIDE) {
  // With no IDE services, Run shows the window modally; its title keeps Qt's "[*]" modified
  // placeholder.
  EXPECT_EQ(test::ModalWindowTitle([&] { Create()->Run(0); }), "Project Manager[*]");
}

}  // namespace
}  // namespace vesper::projects
