// The module as the host and `vesper run` use it: registered with
// `vesper regsvr`, created through COM in this process.
#include <QApplication>

#include "FavTestSupport.h"
#include "host/VesperComIntf.h"
#include "ide/MemoryToolServices.h"
#include "platform/Com.h"
#include "ui/ScriptedDialogs.h"
#include "tests/support/WizardModule.h"

namespace vesper::favourites {
namespace {

// The class id the fixture template uses to register and create the module.
constexpr char kClsid[] = "{5E6F774E-C7D1-11D0-A95C-0060973CF3D5}";

class FavFilesWizardTest : public test::WizardModuleTest<kClsid> {
 protected:
  void SetUp() override {
    WizardModuleTest::SetUp();
    // Options are reset after the base set-up, so each test starts with no default list and
    // automatic methods on.
    test::ResetFavOptions();
  }
  static std::vector<TFavourites*> Windows() { return test::VisibleWindows<TFavourites>(); }
};

TEST_F(FavFilesWizardTest, RegisteredWithItsIdentity) {
  test::ExpectWizardIdentity(VESPER_WIZARD_MODULE, kClsid, "Vesper.FavFiles", "Vesper Favourite Files Wizard", "Favourite Files",
                              "Shift+Ctrl+F");
}

TEST_F(FavFilesWizardTest, ExecuteReusesOneWindowAndUnloadAsksForUnsavedChanges) {
  ide::TMemoryToolServices services;
  ComPtr<IVesperWizard> wizard = Create();
  wizard->Initialize(TInitReason::irExecuting, &services, TIDEType::ideTestBed, 3, nullptr);
  // A second Execute must show the existing window instead of creating another.
  wizard->Execute();
  wizard->Execute();
  ASSERT_EQ(Windows().size(), 1u);
  TFavourites* window = Windows()[0];
  EXPECT_EQ(ExtractFileName(window->HelpFile()), "vesfavor.html");
  EXPECT_TRUE(FileExists(window->HelpFile())) << window->HelpFile();
  window->AddFolder(nullptr, "Unsaved", false);

  TScriptedDialogs dialogs;
  bool canUnload = true;
  // Cancel at the unsaved-changes question refuses the unload and keeps the window.
  dialogs.ExpectMessage(mrCancel).Text("File Unnamed has been modified, save changes ?");
  wizard->AboutToUnload(TUnloadingReason::urDeactivating, false, &canUnload);
  EXPECT_FALSE(canUnload);
  EXPECT_EQ(Windows().size(), 1u);
  // Yes followed by a cancelled Save As also refuses the unload, since nothing was saved.
  dialogs.ExpectMessage(mrYes).Text("File Unnamed has been modified, save changes ?");
  dialogs.ExpectSave(std::nullopt);  // nothing saved: it stays
  canUnload = true;
  wizard->AboutToUnload(TUnloadingReason::urDeactivating, false, &canUnload);
  EXPECT_FALSE(canUnload);
  dialogs.ExpectMessage(mrNo);
  canUnload = false;
  // No discards the changes, and canUnload becomes true although it started false. The window goes
  // away once events are processed.
  wizard->AboutToUnload(TUnloadingReason::urDeactivating, true, &canUnload);
  dialogs.Verify();
  EXPECT_TRUE(canUnload);
  ProcessMessages();
  EXPECT_TRUE(Windows().empty());
}

TEST_F(FavFilesWizardTest, RunShowsAModalWindowWithoutTheIDE) {
  // Run shows the window modally with the unnamed title, without any tool services.
  EXPECT_EQ(test::ModalWindowTitle([&] { Create()->Run(0); }), "Favourite Files - Unnamed");
}

}  // namespace
}  // namespace vesper::favourites
