// The module as the host and `vesper run` use it: registered with
// `vesper regsvr`, created through COM in this process.
#include <QApplication>

#include "NotePadTestSupport.h"
#include "host/VesperComIntf.h"
#include "platform/Com.h"
#include "platform/Files.h"
#include "platform/StringList.h"
#include "ui/ScriptedDialogs.h"
#include "tests/support/WizardModule.h"

namespace vesper::notepad::test {
namespace {

// The class id the module is registered and created under; the identity test below checks it
// against the one the module reports.
constexpr char kClsid[] = "{5E6F774C-C7D1-11D0-A95C-0060973CF3D5}";

// Each test gets the notepad's clean settings from NotePadTest, and Create builds the wizard's
// interfaces from the module under kClsid.
class NotePadWizardTest : public WizardModuleTest<kClsid, NotePadTest> {
 protected:
  static std::vector<TEditForm*> Windows() { return VisibleWindows<TEditForm>(); }
};

TEST_F(NotePadWizardTest, RegisteredWithItsIdentity) {
  test::ExpectWizardIdentity(VESPER_WIZARD_MODULE, kClsid, "Vesper.NotePad", "Vesper NotePad", "&NotePad",
                              "Ctrl+Alt+N");
}

TEST_F(NotePadWizardTest, RunStringsOpensTheFilesInAModalWindow) {
  const std::string a = File("a.pas", "unit a;\n"), b = File("b.txt", "b\n");
  ComPtr<IVesperRunStrings> runner = Create<IVesperRunStrings>();
  ASSERT_TRUE(runner.Get());
  // The missing file in the middle opens no page: only "a" and "b" get captions, each the file
  // name without its extension.
  const TPagedRun run = RunPagedFiles(*runner.Get(), {a, dir_ + "/missing.txt", b});
  EXPECT_EQ(run.Captions, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(ExtractFileName(run.HelpFile), "vesnotes.html");
  EXPECT_TRUE(FileExists(run.HelpFile)) << run.HelpFile;
}

// Execute shows one window and reuses it; unloading asks for unsaved pages
// and Cancel keeps the wizard unless the unload is forced.
TEST_F(NotePadWizardTest, ExecuteReusesTheWindowAndUnloadAsksFirst) {
  const std::string path = File("edit.txt", "text\n");
  ComPtr<IVesperWizard> wizard = Create<IVesperWizard>();
  // Two Execute calls must leave a single window, so the second one shows the kept window again
  // instead of building another.
  wizard->Initialize(TInitReason::irExecuting, nullptr, TIDEType::ideTestBed, 3, nullptr);
  wizard->Execute();
  wizard->Execute();
  ASSERT_EQ(Windows().size(), 1u);
  TEditForm& form = *Windows()[0];
  form.OpenFile(path);
  TypeAt(*form.Editor(), 1, 1, "more ");
  TScriptedDialogs dialogs;
  // Cancel on an unforced unload leaves canUnload false, and the window and its edit stay.
  dialogs.ExpectMessage(mrCancel).Text("edit has changed, save ?");
  bool canUnload = true;
  wizard->AboutToUnload(TUnloadingReason::urRemovingFromIDE, false, &canUnload);
  EXPECT_FALSE(canUnload);
  ASSERT_EQ(Windows().size(), 1u);
  EXPECT_TRUE(Windows()[0]->Editor()->Modified());
  dialogs.ExpectMessage(mrCancel).Text("edit has changed, save ?");
  // Forced, the same Cancel still lets the unload go ahead, and the file on disk keeps its old
  // text.
  wizard->AboutToUnload(TUnloadingReason::urDeactivating, true, &canUnload);  // forced
  EXPECT_TRUE(canUnload);
  // The window closes through the event loop, so the queued events are run before the list of
  // windows is checked.
  ProcessMessages();
  EXPECT_TRUE(Windows().empty());
  EXPECT_EQ(ReadFile(path), "text\n");
  // Yes saves before the unload.
  wizard->Execute();
  ASSERT_EQ(Windows().size(), 1u);
  Windows()[0]->OpenFile(path);
  TypeAt(*Windows()[0]->Editor(), 1, 1, "saved ");
  dialogs.ExpectMessage(mrYes).Text("edit has changed, save ?");
  wizard->AboutToUnload(TUnloadingReason::urRemovingFromIDE, false, &canUnload);
  dialogs.Verify();
  EXPECT_TRUE(canUnload);
  EXPECT_EQ(ReadFile(path), "saved text\n");
  EXPECT_TRUE(Windows().empty());
}

}  // namespace
}  // namespace vesper::notepad::test
