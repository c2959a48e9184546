// The module as the host and `vesper run` use it: registered with
// `vesper regsvr`, created through COM in this process.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

#include "host/VesperComIntf.h"
#include "ide/MemoryToolServices.h"
#include "platform/Com.h"
#include "platform/Files.h"
#include "platform/Registry.h"
#include "platform/StringList.h"
#include "tests/support/TestSupport.h"
#include "ui/Application.h"
#include "ui/ScriptedDialogs.h"
#include "wizards/grep/GrepResults.h"
#include "wizards/grep/ZereziRadeWin.h"
#include "tests/support/WizardModule.h"

namespace vesper::grep {
namespace {

// The fixture template is instantiated with this class id, and the identity test expects the
// module to be registered under the same id.
constexpr char kClsid[] = "{5E6F774A-C7D1-11D0-A95C-0060973CF3D5}";

class GrepWizardTest : public test::WizardModuleTest<kClsid> {
 protected:
  // Lists the grep windows that are currently visible, so a test can count how many windows
  // Execute left open.
  static std::vector<TZereziRadeWin*> Windows() { return test::VisibleWindows<TZereziRadeWin>(); }
};

TEST_F(GrepWizardTest, RegisteredWithItsIdentity) {
  test::ExpectWizardIdentity(VESPER_WIZARD_MODULE, kClsid, "Vesper.Grep", "Vesper Grep", "&Grep", "Ctrl+Alt+G");
}

TEST_F(GrepWizardTest, RunStringsSearchesAPreLoadedList) {
  std::string dir = test::MakeTempSubdir("preloaded");
  test::WriteFile(dir + "/a.pas", "procedure A;\n");
  test::WriteFile(dir + "/b.pas", "procedure B;\nprocedure C;\n");
  test::WriteFile(dir + "/c.pas", "procedure D;\n");
  ComPtr<IVesperRunStrings> runner = Create<IVesperRunStrings>();
  ASSERT_TRUE(runner.Get());
  TScriptedDialogs dialogs;
  std::string path, spec, help;
  int64_t hits = 0;
  bool pathEnabled = true;
  // Runs while the window is shown modally. It records what the window shows, searches for
  // "procedure", and returns mrOk to end the modal loop.
  dialogs.ExpectModal([&](QWidget& window) {
    auto& w = static_cast<TZereziRadeWin&>(window);
    auto* pathBox = w.findChild<QLineEdit*>("lPathName");
    path = pathBox->text().toStdString();
    pathEnabled = pathBox->isEnabled();
    spec = w.findChild<QComboBox*>("cbFileSpec")->currentText().toStdString();
    help = w.HelpFile();
    w.findChild<QComboBox*>("cbToken")->setEditText("procedure");
    w.tbGrepClick();
    hits = w.Search().TotalHits();
    return mrOk;
  });
  TStringList strings;
  strings.Add(dir + "/a.pas");
  strings.Add(dir + "/b.pas");
  runner->RunStrings(&strings, 0);
  dialogs.Verify();
  EXPECT_EQ(path, "Pre-Loaded File List");
  EXPECT_EQ(spec, "Pre-Loaded File List");
  EXPECT_FALSE(pathEnabled);
  EXPECT_EQ(hits, 3);  // exactly the two files
  EXPECT_EQ(ExtractFileName(help), "vesgrepw.html");
  EXPECT_TRUE(FileExists(help)) << help;
}

// Two Execute calls must share one visible window. AboutToUnload must report that the module can
// unload, and once pending events are processed no grep window may remain.
TEST_F(GrepWizardTest, ExecuteReusesOneWindowAndUnloadFreesIt) {
  ide::TMemoryToolServices services;
  ComPtr<IVesperWizard> wizard = Create<IVesperWizard>();
  wizard->Initialize(TInitReason::irExecuting, &services, TIDEType::ideDelphi, 300, nullptr);
  wizard->Execute();
  wizard->Execute();
  ASSERT_EQ(Windows().size(), 1u);
  bool canUnload = false;
  wizard->AboutToUnload(TUnloadingReason::urRemovingFromIDE, false, &canUnload);
  EXPECT_TRUE(canUnload);
  // Lets work that the unload queued on the event loop run before the window list is checked.
  ProcessMessages();
  EXPECT_TRUE(Windows().empty());
}

}  // namespace
}  // namespace vesper::grep
