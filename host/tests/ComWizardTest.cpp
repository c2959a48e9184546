// COM wizards: registration announcements, the host picking them up, and
// each wizard type's handling.
#include <gmock/gmock.h>

#include "HostFixture.h"
#include "host/WizUtils.h"
#include "plugin-runtime/VesperComWizard.h"

namespace vesper::hosttest {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

// Announcements of newly registered wizard classes, waiting for the host to take them.
const char* kNew = "\\Software\\Vesper\\COMWizards\\New";
// Every registered wizard class and its module path; this entry stays after the announcement is
// taken.
const char* kAll = "\\Software\\Vesper\\COMWizards";
const char* kStd = "{9D1B0001-5A3C-4E11-8C1F-00A0C9000001}";
// A class that comstd registers with COM but never announces as a wizard.
const char* kPlain = "{9D1B0001-5A3C-4E11-8C1F-00A0C90000FF}";

std::string RegString(const std::string& key, const std::string& name) {
  TRegistry reg;
  return reg.OpenKeyReadOnly(key) && reg.ValueExists(name) ? reg.ReadString(name) : "<none>";
}

class ComWizards : public HostTest {};

TEST(AnnouncedModulePath, DriveLetterUpperCasedOtherPathsAsTheyAre) {
  // Only a leading drive letter is upper-cased; UNC paths, Unix paths and a single character stay
  // as they are.
  EXPECT_EQ(AnnouncedModulePath("c:\\vesper\\Wiz.vwz"), "C:\\vesper\\Wiz.vwz");
  EXPECT_EQ(AnnouncedModulePath("\\\\server\\share\\Wiz.vwz"), "\\\\server\\share\\Wiz.vwz");
  EXPECT_EQ(AnnouncedModulePath("/opt/Vesper/wiz.vwz"), "/opt/Vesper/wiz.vwz");
  EXPECT_EQ(AnnouncedModulePath("c"), "c");
}

TEST_F(ComWizards, RegistrationAnnouncesWizardClassesOnly) {
  std::string path = Install("comstd", dir_);
  std::string other = Install("comnorun", dir_);
  ASSERT_EQ(CallEntry(other, "DllRegisterServer"), S_OK);
  // Registering twice must not duplicate the announcement: there are still 2 values, comnorun's
  // and comstd's.
  for (int i = 0; i < 2; ++i) ASSERT_EQ(CallEntry(path, "DllRegisterServer"), S_OK);
  EXPECT_EQ(RegString(kNew, kStd), path);
  EXPECT_EQ(RegString(kAll, kStd), path);
  EXPECT_EQ(RegString(kNew, kPlain), "<none>");
  EXPECT_EQ(GetInprocServerPath(StringToGUID(kPlain)), path);  // registered as a COM class all the same
  EXPECT_EQ(RegValues(kNew).size(), 2u);
  ASSERT_EQ(CallEntry(path, "DllUnregisterServer"), S_OK);
  EXPECT_EQ(RegString(kNew, kStd), "<none>");
  EXPECT_EQ(RegString(kAll, kStd), "<none>");
  EXPECT_EQ(GetInprocServerPath(StringToGUID(kStd)), "");
  // Unregistering removes comstd's announcement, its list entry and its COM registration, but not
  // comnorun's entry.
  EXPECT_EQ(RegValues(kAll).size(), 1u);  // the other module's stays
}

TEST_F(ComWizards, AnnouncedClassOutsideTheFolderIsAddedAndAnnouncementTaken) {
  std::string path = Install("comstd", dir_);
  ASSERT_EQ(CallEntry(path, "DllRegisterServer"), S_OK);
  // The module is in dir_, not the wizard folder, yet the announcement alone brings it in.
  Manager().CheckTimeStamps();
  ASSERT_EQ(Manager().Wizards().Count(), 1);
  TWizard* w = Manager().Wizards().Items(0);
  EXPECT_EQ(w->ClassID, kStd);
  EXPECT_EQ(w->DLLName(), path);
  EXPECT_EQ(w->Name, "Fixture.comstd");
  EXPECT_EQ(w->ParentMenuText, "Vesper Wizards");
  EXPECT_EQ(w->Shortcut, "Ctrl+Alt+Q");
  EXPECT_THAT(RegValues(kNew), IsEmpty());
  EXPECT_EQ(RegValues(kAll).size(), 1u);
  // Reading the information loads the wizard, initialises it and then unloads and destroys it, so
  // nothing stays loaded.
  EXPECT_THAT(Calls(), ElementsAre("comstd Initialize 0 2 300", "comstd GetWizardInfo", "comstd AboutToUnload 1 1",
                                   "comstd Destroy"));
}

TEST_F(ComWizards, FolderScanRegistersModulesAndTwoClassesMakeOneRecord) {
  Install("comtwo");
  Install("comnorun");
  Manager().SetWizardDirectory(wizardDir_);
  ASSERT_EQ(Manager().Wizards().Count(), 2);
  TWizard* two = Manager().Wizards().FindByFileName(wizardDir_ + "/comtwo.vwz");
  ASSERT_TRUE(two);
  EXPECT_EQ(two->ClassID, "{9D1B0001-5A3C-4E11-8C1F-00A0C9000008}");
  EXPECT_EQ(two->Name, "Fixture.comtwo");  // read through the first class
  EXPECT_THAT(RegValues(kNew), IsEmpty());
  // Nothing changed: the next pass loads no module.
  ClearCalls();
  // With no file changed, a forced pass reads no module at all.
  Manager().ForceCheckTimeStamps();
  EXPECT_THAT(Calls(), IsEmpty());
}

TEST_F(ComWizards, ExecuteKeepsStandardLoadedAndUnloadsAfterExecuteType) {
  Install("comstd");
  Install("comunload");
  Manager().SetWizardDirectory(wizardDir_);
  TWizard* std = Manager().Wizards().FindByName("Fixture.comstd");
  TWizard* once = Manager().Wizards().FindByName("Fixture.comunload");
  ASSERT_TRUE(std && once);
  EXPECT_EQ(once->WizardType, TWizardType::wtUnloadAfterExecute);
  ClearCalls();
  // Unused modules are freed first, so the count of 1 below comes only from the wizard still
  // loaded.
  CoFreeUnusedLibraries();
  ASSERT_EQ(CoLoadedServerCount(), 0u);
  std->Execute();
  once->Execute();
  EXPECT_TRUE(std->WizardLoaded());
  // An unload-after-execute wizard is dropped right after Execute, and its module is freed with
  // it.
  EXPECT_FALSE(once->WizardLoaded());
  EXPECT_EQ(CoLoadedServerCount(), 1u);  // the unloaded wizard's module is freed
  EXPECT_THAT(Calls(), ElementsAre("comstd Initialize 0 2 300", "comstd Execute", "comunload Initialize 0 2 300",
                                   "comunload Execute", "comunload AboutToUnload 4 0", "comunload Destroy"));
  // UnloadAll also releases the standard wizard that Execute kept loaded.
  Manager().UnloadAll();
  EXPECT_FALSE(std->WizardLoaded());
  EXPECT_THAT(Calls(), Contains("comstd AboutToUnload 5 1"));
}

TEST_F(ComWizards, StickyWizardStaysUnlessForcedAndRaisingExecutePassesOn) {
  Install("comsticky");
  Install("comraises");
  Manager().SetWizardDirectory(wizardDir_);
  TWizard* sticky = Manager().Wizards().FindByName("Fixture.comsticky");
  TWizard* raises = Manager().Wizards().FindByName("Fixture.comraises");
  ASSERT_TRUE(sticky && raises);
  sticky->Execute();
  // A plain unload is refused and the wizard stays loaded; only a forced unload succeeds.
  EXPECT_FALSE(sticky->Unload(TUnloadingReason::urDeactivating, false));
  EXPECT_TRUE(sticky->WizardLoaded());
  EXPECT_TRUE(sticky->Unload(TUnloadingReason::urDeactivating, true));
  EXPECT_FALSE(sticky->WizardLoaded());
  // An exception raised in the wizard's Execute reaches the caller with its message, and the
  // wizard stays loaded.
  try {
    raises->Execute();
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Fixture failure");
  }
  EXPECT_TRUE(raises->WizardLoaded());
}

TEST_F(ComWizards, FailingAnnouncementIsShownAndKeptForTheNextPass) {
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kNew, true));
    // One announcement points at a missing file and the other has an empty path.
    reg.WriteString(kStd, dir_ + "/gone.vwz");
    reg.WriteString("{9D1B0001-5A3C-4E11-8C1F-00A0C9000009}", "");
  }
  std::vector<std::string> shown;
  TShowExceptionProc old = ShowExceptionHook();
  // Shown messages are captured here and the previous hook is put back afterwards.
  ShowExceptionHook() = [&](const std::exception& e) { shown.push_back(e.what()); };
  Manager().CheckTimeStamps();
  ShowExceptionHook() = old;
  EXPECT_THAT(shown, ElementsAre(dir_ + "/gone.vwz does not exist"));
  EXPECT_EQ(Manager().Wizards().Count(), 0);
  // The empty-path announcement is dropped without a message. The missing file's announcement is
  // shown once and kept for a later pass.
  EXPECT_THAT(RegValues(kNew), ElementsAre(kStd));  // the empty one is taken
}

TEST_F(ComWizards, ResidentWizardRunsAtStartAndOnReactivation) {
  Install("comresident");
  Manager().SetWizardDirectory(wizardDir_);
  TWizard* w = Manager().Wizards().Items(0);
  EXPECT_EQ(w->WizardType, TWizardType::wtResident);
  ClearCalls();
  // Loading residents runs Execute. Deactivating unloads the wizard, and reactivating loads it and
  // runs Execute again.
  Manager().LoadResidentWizards();
  w->SetActive(false);
  w->SetActive(true);
  EXPECT_THAT(Calls(), ElementsAre("comresident Initialize 0 2 300", "comresident Execute",
                                   "comresident AboutToUnload 5 1", "comresident Destroy",
                                   "comresident Initialize 0 2 300", "comresident Execute"));
}

TEST_F(ComWizards, RunStringsOnlyWhereDeclared) {
  std::string path = Install("comstd", dir_);
  std::string norun = Install("comnorun", dir_);
  ASSERT_EQ(CallEntry(path, "DllRegisterServer"), S_OK);
  ASSERT_EQ(CallEntry(norun, "DllRegisterServer"), S_OK);
  void* obj = nullptr;
  // comstd's class hands out the run-strings interface.
  ASSERT_EQ(CoCreateInstance(StringToGUID(kStd), nullptr, CLSCTX_INPROC_SERVER, CLSID_VesperRunStrings, &obj), S_OK);
  TStringList l;
  l.Add("a");
  l.Add("b");
  static_cast<IVesperRunStrings*>(obj)->RunStrings(&l, 4);
  static_cast<IVesperRunStrings*>(obj)->Release();
  // A class that does not declare run strings answers E_NOINTERFACE.
  EXPECT_EQ(CoCreateInstance(StringToGUID("{9D1B0001-5A3C-4E11-8C1F-00A0C9000002}"), nullptr, CLSCTX_INPROC_SERVER,
                             CLSID_VesperRunStrings, &obj),
            E_NOINTERFACE);
  // The fixture records the strings joined with "|", followed by the parameter.
  EXPECT_THAT(Calls(), Contains("comstd RunStrings a|b 4"));
}

}  // namespace
}  // namespace vesper::hosttest
