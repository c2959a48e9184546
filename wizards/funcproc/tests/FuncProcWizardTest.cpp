// The module as the host and `vesper run` use it: registered with
// `vesper regsvr`, created through COM in this process.
#include <QApplication>
#include <QListWidget>

#include "FuncProcTestSupport.h"
#include "host/VesperComIntf.h"
#include "ide/MemoryToolServices.h"
#include "platform/Com.h"
#include "platform/Files.h"
#include "platform/Registry.h"
#include "platform/StringList.h"
#include "ui/Application.h"
#include "ui/ScriptedDialogs.h"
#include "wizards/funcproc/FuncProcWin.h"
#include "tests/support/WizardModule.h"

namespace vesper::funcproc {
namespace {

// The class id the fixture is instantiated with, and the one RegisteredAndAnnounced expects the
// module to be registered under.
constexpr char kClsid[] = "{5E6F7749-C7D1-11D0-A95C-0060973CF3D5}";

class FuncProcWizardTest : public test::WizardModuleTest<kClsid> {
 protected:
  void SetUp() override {
    WizardModuleTest::SetUp();
    // Each test starts without the FuncProc registry key, so settings saved by an earlier test
    // cannot change what a later one sees.
    TRegistry().DeleteKey("\\Software\\Vesper\\FuncProc");
  }
  // The TFuncProc windows that are visible right now; the tests use it to count open windows and
  // to get the one Execute opened.
  static std::vector<TFuncProc*> Windows() { return test::VisibleWindows<TFuncProc>(); }
};

TEST_F(FuncProcWizardTest, RegisteredAndAnnounced) {
  test::ExpectWizardIdentity(VESPER_WIZARD_MODULE, kClsid, "Vesper.FuncProc", "Vesper Functions/Procedures", "&Funcs/Procs",
                              "Ctrl+Alt+F");
}

TEST_F(FuncProcWizardTest, RunStringsListsTheFileInAModalWindow) {
  ComPtr<IVesperRunStrings> runner = Create<IVesperRunStrings>();
  ASSERT_TRUE(runner.Get());
  TScriptedDialogs dialogs;
  std::string title, help;
  size_t procs = 0;
  int scans = 0;
  dialogs.ExpectModal([&](QWidget& window) {
    auto& win = static_cast<TFuncProc&>(window);
    // The scan is not done when the window first appears, so the callback processes messages up to
    // 20 times until ScanCount is nonzero, and only then reads the window.
    for (int i = 0; i < 20 && win.ScanCount() == 0; ++i) ProcessMessages();
    title = window.windowTitle().toStdString();
    procs = win.Shown(rlProcedures).size();
    scans = win.ScanCount();
    help = win.HelpFile();
    // Returning mrOk closes the modal window, which lets RunStrings return.
    return mrOk;
  });
  TStringList strings;
  strings.Add(Unit("nullstream.pas"));
  // The one string is the file to list, and the window title is expected to be that same path.
  runner->RunStrings(&strings, 0);
  dialogs.Verify();
  EXPECT_EQ(title, Unit("nullstream.pas"));
  EXPECT_EQ(procs, 3u);
  EXPECT_EQ(scans, 1);
  EXPECT_EQ(ExtractFileName(help), "vesprocs.html");
  EXPECT_TRUE(FileExists(help)) << help;
}

TEST_F(FuncProcWizardTest, RunStringsWithoutAStringOpensAnEmptyWindow) {
  ComPtr<IVesperRunStrings> runner = Create<IVesperRunStrings>();
  TScriptedDialogs dialogs;
  // The starting value differs from the expected empty name, so the check below fails if the
  // callback never ran.
  std::string file = "unset";
  dialogs.ExpectModal([&](QWidget& window) {
    ProcessMessages();
    file = static_cast<TFuncProc&>(window).FileName();
    return mrOk;
  });
  TStringList strings;
  runner->RunStrings(&strings, 0);
  dialogs.Verify();
  EXPECT_EQ(file, "");
  dialogs.ExpectModal([](QWidget&) { return mrOk; });
  // A null list must open a window too, which is why a second modal expectation is set up first.
  runner->RunStrings(nullptr, 0);
  dialogs.Verify();
}

TEST_F(FuncProcWizardTest, ExecuteListsTheActiveEditorsUnitOncePerExecute) {
  std::string dir = test::MakeTempSubdir("funcprocide");
  test::WriteFile(dir + "/Form1.dfm", std::string("TPF0\0", 5));
  test::WriteFile(dir + "/FORM1.PAS", "unit Form1;\ninterface\nprocedure Shown;\nfunction Visible: Boolean;\nimplementation\nend.\n");
  ide::TMemoryToolServices services;
  services.OpenFile(dir + "/Form1.dfm");
  services.CurrentFile = dir + "/Form1.dfm";
  ComPtr<IVesperWizard> wizard = Create<IVesperWizard>();
  wizard->Initialize(TInitReason::irExecuting, &services, TIDEType::ideDelphi, 300, nullptr);
  wizard->Execute();
  ASSERT_EQ(Windows().size(), 1u);
  TFuncProc* win = Windows()[0];
  EXPECT_EQ(win->ScanCount(), 0);  // the rescan is posted
  for (int i = 0; i < 20 && win->ScanCount() == 0; ++i) ProcessMessages();
  EXPECT_EQ(win->ScanCount(), 1);
  EXPECT_EQ(win->FileName(), dir + "/FORM1.PAS");
  EXPECT_EQ(win->Shown(rlProcedures), (std::vector<TRoutineEntry>{{"Shown ", 3}}));

  // A double click puts the editor's cursor on the routine's line.
  emit win->List(rlFunctions)->itemActivated(win->List(rlFunctions)->item(0));
  EXPECT_EQ(services.Files[dir + "/FORM1.PAS"].Cursor.Line, 4);

  // A second Execute keeps the same window and scans again, so ScanCount becomes 2.
  wizard->Execute();
  for (int i = 0; i < 5; ++i) ProcessMessages();
  ASSERT_EQ(Windows().size(), 1u);
  EXPECT_EQ(Windows()[0], win);
  EXPECT_EQ(win->ScanCount(), 2);
  bool canUnload = false;
  // With canUnload reported true, the window is gone once messages are processed.
  wizard->AboutToUnload(TUnloadingReason::urRemovingFromIDE, false, &canUnload);
  EXPECT_TRUE(canUnload);
  ProcessMessages();
  EXPECT_TRUE(Windows().empty());
}

}  // namespace
}  // namespace vesper::funcproc
