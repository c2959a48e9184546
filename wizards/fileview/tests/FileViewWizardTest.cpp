// The module as the host and `vesper run` use it: registered with
// `vesper regsvr`, created through COM in this process.
#include <QApplication>

#include "FileViewTestSupport.h"
#include "host/VesperComIntf.h"
#include "platform/Com.h"
#include "platform/Files.h"
#include "platform/StringList.h"
#include "tests/support/WizardModule.h"
#include "ui/FileViewer.h"
#include "ui/ScriptedDialogs.h"

namespace vesper::fileview::test {
namespace {

constexpr char kClsid[] = "{5E6F7748-C7D1-11D0-A95C-0060973CF3D5}";

using FileViewWizardTest = WizardModuleTest<kClsid, FileViewTest>;

TEST_F(FileViewWizardTest, RegisteredWithItsIdentity) {
  test::ExpectWizardIdentity(VESPER_WIZARD_MODULE, kClsid, "Vesper.FileViewer", "Vesper File Viewer", "&File Viewer",
                              "Ctrl+Alt+V");
}

TEST_F(FileViewWizardTest, RunStringsOpensTheFilesInAModalWindow) {
  const std::string a = File("a.pas", "unit a;\n"), b = File("b.bin", std::string("\0\1\2", 3));
  ComPtr<IVesperRunStrings> runner = Create<IVesperRunStrings>();
  ASSERT_TRUE(runner.Get());
  const TPagedRun run = RunPagedFiles(*runner.Get(), {a, dir_ + "/missing.txt", b});
  EXPECT_EQ(run.Captions, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(run.Title, "View - " + b);
  EXPECT_EQ(ExtractFileName(run.HelpFile), "vesfview.html");
  EXPECT_TRUE(FileExists(run.HelpFile)) << run.HelpFile;
}

// Execute shows one window, opens no file and reuses the window; it goes
// with the wizard.
TEST_F(FileViewWizardTest, ExecuteReusesTheWindow) {
  ComPtr<IVesperWizard> wizard = Create<IVesperWizard>();
  wizard->Initialize(TInitReason::irExecuting, nullptr, TIDEType::ideTestBed, 3, nullptr);
  wizard->Execute();
  wizard->Execute();
  auto windows = test::VisibleWindows<TViewForm>();
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_EQ(windows[0]->PageCount(), 0);
  EXPECT_EQ(windows[0]->windowTitle().toStdString(), "File View");
  bool canUnload = true;
  wizard->AboutToUnload(TUnloadingReason::urRemovingFromIDE, false, &canUnload);
  EXPECT_TRUE(canUnload);
  wizard = nullptr;
  ProcessMessages();
  EXPECT_TRUE(test::VisibleWindows<TViewForm>().empty());
}

}  // namespace
}  // namespace vesper::fileview::test
