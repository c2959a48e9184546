// The module as the host and `vesper run` use it: registered with
// `vesper regsvr`, created through COM in this process.
#include <QApplication>
#include <QPlainTextEdit>

#include "ResEditTestSupport.h"
#include "host/VesperComIntf.h"
#include "ide/MemoryToolServices.h"
#include "platform/Com.h"
#include "platform/StringList.h"
#include "tests/support/FolderTest.h"
#include "tests/support/WizardModule.h"
#include "ui/Application.h"
#include "ui/ScriptedDialogs.h"
#include "wizards/resedit/ResEditr.h"

namespace vesper::resedit {
namespace {

// Class id the module is registered and created under; the identity test checks it together with
// the module's names and shortcut.
constexpr char kClsid[] = "{5E6F7743-C7D1-11D0-A95C-0060973CF3D5}";

// Each test gets the module loaded through COM plus a temporary folder, dir_, from FolderTest.
class ResEditorWizardTest : public test::WizardModuleTest<kClsid, test::FolderTest> {
 protected:
  void SetUp() override {
    WizardModuleTest::SetUp();
    // Version auto-updates stay off, so opening the sample project leaves it unmodified and any
    // later save question comes only from the test's own edits.
    test::ResetResEditSettings();
  }
  // Counts only shown editor windows; tests use it to see whether Execute made a new window or
  // reused one, and whether unloading closed it.
  static std::vector<TResEditr*> Windows() { return test::VisibleWindows<TResEditr>(); }
};

TEST_F(ResEditorWizardTest, RegisteredWithItsIdentity) {
  test::ExpectWizardIdentity(VESPER_WIZARD_MODULE, kClsid, "Vesper.ResourceEditor", "Vesper Resource Editor", "&Resource Editor",
                              "Ctrl+Alt+R");
}

TEST_F(ResEditorWizardTest, RunStringsOpensTheProjectInAModalWindow) {
  std::string file = test::WriteSampleProject(dir_);
  ComPtr<IVesperRunStrings> runner = Create<IVesperRunStrings>();
  ASSERT_TRUE(runner.Get());
  TScriptedDialogs dialogs;
  std::string title, help;
  std::vector<std::string> strings;
  // The editor runs modally, so its title, rows and help file are read inside the handler while it
  // is open; returning mrOk closes it and lets RunStrings return.
  dialogs.ExpectModal([&](QWidget& window) {
    auto& editor = static_cast<TResEditr&>(window);
    title = window.windowTitle().toStdString();
    strings = editor.ListRows(rpStrings);
    help = editor.HelpFile();
    return mrOk;
  });
  TStringList args;
  args.Add(file);
  runner->RunStrings(&args, 0);
  dialogs.Verify();
  EXPECT_EQ(title, "[ " + file + " ]");
  EXPECT_EQ(strings.size(), 2u);
  EXPECT_EQ(ExtractFileName(help), "vesredit.html");
  EXPECT_TRUE(FileExists(help)) << help;
}

TEST_F(ResEditorWizardTest, ExecuteOpensTheIdeProjectsResourcesAndKeepsAnOpenWindow) {
  std::string file = test::WriteSampleProject(dir_, "app.vrf");
  ide::TMemoryToolServices services;
  services.ProjectName = dir_ + "/app.dpr";
  ComPtr<IVesperWizard> wizard = Create();
  // The IDE project is app.dpr in dir_, so the app.vrf written beside it is the project Execute
  // opens; with the C++ IDE type the window runs in C++ mode and its constants file becomes
  // res__ids.h.
  wizard->Initialize(TInitReason::irExecuting, &services, TIDEType::ideCPPBuilder, 3, nullptr);
  wizard->Execute();
  ASSERT_EQ(Windows().size(), 1u);
  TResEditr* window = Windows()[0];
  EXPECT_EQ(window->Project().FileName(), file);
  EXPECT_TRUE(window->CppMode());
  EXPECT_EQ(window->Project().ConstFileName(), dir_ + "/res__ids.h");

  // Unsaved work survives a second execute.
  window->SelectPage(rpNotes);
  window->findChild<QPlainTextEdit*>("MemoNotes")->setPlainText("unsaved");
  // A second Execute brings back the same window and leaves the unsaved notes in it.
  wizard->Execute();
  ASSERT_EQ(Windows().size(), 1u);
  EXPECT_TRUE(window->Modified());
  EXPECT_EQ(window->findChild<QPlainTextEdit*>("MemoNotes")->toPlainText().toStdString(), "unsaved");

  TScriptedDialogs dialogs;
  bool canUnload = true;
  const std::string question = file + " NOT saved yet.  Save ?";
  // With false as the second argument the save question offers Cancel, and cancelling it clears
  // canUnload and keeps the window; with true only Yes and No are offered, and No lets the module
  // unload.
  dialogs.ExpectMessage(mrCancel).Text(question).Buttons(mbYesNoCancel);
  wizard->AboutToUnload(TUnloadingReason::urDeactivating, false, &canUnload);
  EXPECT_FALSE(canUnload);
  EXPECT_EQ(Windows().size(), 1u);
  dialogs.ExpectMessage(mrNo).Text(question).Buttons(mbYesNo);
  canUnload = false;
  wizard->AboutToUnload(TUnloadingReason::urDeactivating, true, &canUnload);
  dialogs.Verify();
  EXPECT_TRUE(canUnload);
  // Closing the window finishes through queued events, so they are processed before checking that
  // no editor window is left.
  ProcessMessages();
  EXPECT_TRUE(Windows().empty());
}

}  // namespace
}  // namespace vesper::resedit
