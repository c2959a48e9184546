// The module as the host and `vesper run` use it: registered with
// `vesper regsvr`, created through COM in this process.
#include <QApplication>
#include <QPointer>
#include <QTreeWidget>

#include "host/VesperComIntf.h"
#include "platform/StringList.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WizardModule.h"
#include "ui/Application.h"
#include "ui/ScriptedDialogs.h"
#include "wizards/resexplorer/ResViewScrn.h"
#include "wizards/resexplorer/core/tests/ImageFixtures.h"

namespace vesper::resexplorer {
namespace {

// The class identifier the fixture is parameterized with; the identity test checks the module
// registered under it.
constexpr char kClsid[] = "{5E6F7745-C7D1-11D0-A95C-0060973CF3D5}";

using ResViewWizardTest = test::WizardModuleTest<kClsid>;

TEST_F(ResViewWizardTest, RegisteredWithItsIdentity) {
  test::ExpectWizardIdentity(VESPER_WIZARD_MODULE, kClsid, "Vesper.Vesrexpl", "Vesper Resource Explorer", "&Resource Explorer",
                              "Ctrl+Alt+X");
}

TEST_F(ResViewWizardTest, RunStringsOpensTheFileInAModalWindow) {
  REQUIRE_EXE_FIXTURES();
  ComPtr<IVesperRunStrings> runner = Create<IVesperRunStrings>();
  ASSERT_TRUE(runner.Get());
  TScriptedDialogs dialogs;
  std::string title, help;
  int types = 0;
  // The callback runs while the window is shown modally, so its state is copied into locals before
  // returning mrOk closes it.
  dialogs.ExpectModal([&](QWidget& window) {
    auto& scrn = static_cast<TResViewScrn&>(window);
    // Pumps messages at most 20 times until Image() is set, so the tree and title are read only
    // after the file has loaded.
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
  // The title carries the bitness and the exact path passed in, followed by a trailing space.
  EXPECT_EQ(title, "Vesper - Resource Explorer -> (32Bit) " + test::ExeFixture("lib32.dll") + " ");
  // The lib32.dll fixture is expected to give 8 top-level resource type nodes.
  EXPECT_EQ(types, 8);
  EXPECT_EQ(ExtractFileName(help), "vesrexpl.html");
  // The help file must exist on disk, not just carry the expected name.
  EXPECT_TRUE(FileExists(help)) << help;
}

TEST_F(ResViewWizardTest, ExecuteReusesOneWindowUntilUnloaded) {
  ComPtr<IVesperWizard> wizard = Create<IVesperWizard>();
  wizard->Initialize(TInitReason::irExecuting, nullptr, TIDEType::ideTestBed, 3, nullptr);
  wizard->Execute();
  // The second Execute must bring up the same window; the count below proves no second one was
  // opened.
  wizard->Execute();
  ASSERT_EQ(test::VisibleWindows<TResViewScrn>().size(), 1u);
  EXPECT_EQ(test::VisibleWindows<TResViewScrn>()[0]->windowTitle().toStdString(), "Vesper - Resource Explorer");
  bool canUnload = false;
  wizard->AboutToUnload(TUnloadingReason::urRemovingFromIDE, false, &canUnload);
  EXPECT_TRUE(canUnload);
  // The window is still there when AboutToUnload returns; pumping messages lets it close.
  ProcessMessages();
  EXPECT_TRUE(test::VisibleWindows<TResViewScrn>().empty());
}

// The IDE may unload the wizard from an event that the binary view's
// conversion pumps: the window and the module's code are still on the stack.
TEST_F(ResViewWizardTest, UnloadDuringAConversionStopsItFirst) {
  std::string file = test::MakeTempSubdir("unload") + "/big.res";
  // One 8 MiB resource, so that its conversion is still running when the posted call fires.
  test::WriteFile(file, test::BuildRes16({{{10, ""}, {1, ""}, std::string(8u << 20, 'x')}}));
  ComPtr<IVesperWizard> wizard = Create<IVesperWizard>();
  wizard->Initialize(TInitReason::irExecuting, nullptr, TIDEType::ideTestBed, 3, nullptr);
  wizard->Execute();
  ASSERT_EQ(test::VisibleWindows<TResViewScrn>().size(), 1u);
  // QPointer turns null when the window is deleted, so later checks never touch a dangling
  // pointer.
  QPointer<TResViewScrn> window = test::VisibleWindows<TResViewScrn>()[0];
  window->OpenFile(file, false);
  // Read now, because the window no longer exists when the file's removal is checked.
  std::string tempFile = window->TempFileName();
  QTreeWidgetItem* type = window->findChild<QTreeWidget*>("Resources")->topLevelItem(0);
  // Selecting the type and then its first child starts converting that resource, and the
  // conversion pumps events while it runs.
  auto convert = [&] {
    window->findChild<QTreeWidget*>("Resources")->setCurrentItem(type);
    window->findChild<QTreeWidget*>("Resources")->setCurrentItem(type->child(0));
  };

  // Not forced: refused, and the conversion stops.
  bool canUnload = true, converting = false;
  // The queued call runs only once convert() pumps events, which puts it in the middle of the
  // conversion.
  PostCall(window, [&] {
    converting = window->Converting();
    wizard->AboutToUnload(TUnloadingReason::urRemovingFromIDE, false, &canUnload);
  });
  convert();
  EXPECT_TRUE(converting);
  EXPECT_FALSE(canUnload);
  ASSERT_TRUE(window);
  EXPECT_EQ(window->Page(), vpBlank);  // a finished conversion shows the view
  EXPECT_FALSE(window->Converting());

  // Forced: the window goes once the conversion has stopped, the module
  // after it.
  size_t servers = CoLoadedServerCount();
  // Sampled inside the conversion, after the last wizard reference is dropped: neither the window
  // nor the module may be freed while their code is on the stack.
  bool keptDuringConversion = false;
  PostCall(window, [&] {
    wizard->AboutToUnload(TUnloadingReason::urDeactivating, true, &canUnload);
    wizard.Reset();
    CoFreeUnusedLibraries();
    keptDuringConversion = window && CoLoadedServerCount() == servers;
  });
  convert();
  EXPECT_TRUE(canUnload);
  EXPECT_TRUE(keptDuringConversion);
  // Delivers the deferred deletion, which is when the window is actually destroyed.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(window);
  EXPECT_FALSE(FileExists(tempFile));
  CoFreeUnusedLibraries();
  // Only once the window is gone can the module be released, leaving one loaded server fewer than
  // before.
  EXPECT_EQ(CoLoadedServerCount(), servers - 1);
}

}  // namespace
}  // namespace vesper::resexplorer
