// The manager with the fixture modules: finding, refreshing, loading,
// executing and unloading wizards of the three kinds.
#include <gmock/gmock.h>

#include "HostFixture.h"
#include "host/WizUtils.h"
#include "ide/MemoryToolServices.h"
#include "platform/DateTime.h"

namespace vesper::hosttest {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Adds no members; each test gets HostTest's fresh folders, call log and emptied Software\Vesper
// key.
class WizManager : public HostTest {};

// A module this process holds (resident) is replaced on disk by another
// wizard: a load here would give the old image, so the check registers the
// new module and reads its information in child processes. The record takes
// the new class and texts; the wire format of the child's answer round-trips.
TEST_F(WizManager, AResidentModuleReplacedByAnotherWizardIsCheckedInAChildProcess) {
  std::string path = wizardDir_ + "/replaced.vwz";
  test::WriteFile(path, test::ReadFile(FixturePath("comwinv1")));
  Manager().CheckWizard(path);
  ASSERT_EQ(Manager().Wizards().Count(), 1);
  EXPECT_EQ(Manager().Wizards().Items(0)->ClassID, "{9D1B0001-5A3C-4E11-8C1F-00A0C9000009}");
  // Writing a new file and renaming it replaces the directory entry rather than the file this
  // process has mapped.
  test::WriteFile(path + ".new", test::ReadFile(FixturePath("comstd")));
  ASSERT_EQ(std::rename((path + ".new").c_str(), path.c_str()), 0);
  // Aging the file makes its time stamp differ from the stored one, so the forced pass treats the
  // record as changed.
  Age(path, 3600);
  ClearCalls();
  Manager().ForceCheckTimeStamps();
  ASSERT_EQ(Manager().Wizards().Count(), 1);
  TWizard& w = *Manager().Wizards().Items(0);
  EXPECT_TRUE(w.Active());
  EXPECT_EQ(w.ClassID, "{9D1B0001-5A3C-4E11-8C1F-00A0C9000001}");
  EXPECT_EQ(w.Description, "Fixture comstd");
  EXPECT_EQ(w.Shortcut, "Ctrl+Alt+Q");
  EXPECT_TRUE(w.NeedsRestart());
  // The old image is never called while the replacement is checked.
  EXPECT_THAT(Calls(), Not(Contains(HasSubstr("comwinv1"))));

  // The texts cover a backslash, an embedded CR LF, an empty string and a leading ampersand, so
  // each must survive the escaping.
  std::string texts[6] = {"a\\b", "line\r\nnext", "", "x", "&y", "Ctrl+Q"}, back[6];
  TWizardType type = TWizardType::wtStandard;
  ASSERT_TRUE(ParseWizardInfo(FormatWizardInfo(texts, TWizardType::wtUnloadAfterExecute), back, type));
  EXPECT_EQ(std::vector<std::string>(back, back + 6), std::vector<std::string>(texts, texts + 6));
  EXPECT_EQ(type, TWizardType::wtUnloadAfterExecute);
  // Rejected inputs: empty text, a type line of 3, the unknown escape "\q", and a last line
  // without its closing newline.
  for (const char* bad : {"", "a\nb\nc\nd\ne\nf\n3\n", "a\\q\nb\nc\nd\ne\nf\n0\n", "a\nb\nc\nd\ne\nf\n0"})
    EXPECT_FALSE(ParseWizardInfo(bad, back, type)) << bad;
}

TEST_F(WizManager, FolderScanFindsClassAndPlainWizardsOnly) {
  Install("classwiz");
  Install("dllbasic");
  Install("dllinit");   // no GETWIZARDINFO: cannot be read
  Install("nothing");   // exports nothing of a wizard
  Install("classnull");  // hands out no object
  // A file with the wizard extension that is no library at all.
  test::WriteFile(wizardDir_ + "/text.vwz", "not a library");
  // Setting the directory scans it; of the six files only classwiz and dllbasic give records.
  Manager().SetWizardDirectory(wizardDir_);
  TWizards& w = Manager().Wizards();
  ASSERT_EQ(w.Count(), 2);
  TWizard* cls = w.FindByName("Fixture.classwiz");
  ASSERT_TRUE(cls);
  EXPECT_EQ(cls->Description, "Fixture classwiz");
  EXPECT_EQ(cls->MenuText, "&Class");
  EXPECT_EQ(cls->DLLName(), wizardDir_ + "/classwiz.vwz");
  // TimeStamp holds the module's FileAge, the value that later time-stamp checks compare with.
  EXPECT_EQ(cls->TimeStamp, FileAge(cls->DLLName()));
  EXPECT_THAT(cls->Version, ::testing::MatchesRegex("01\\.00\\.00\\.01 Build 01\\.00\\.00\\.01 Dated .+"));
  // Reading the information during the scan leaves the module unloaded afterwards.
  EXPECT_FALSE(cls->WizardLoaded());
  TWizard* dll = w.FindByName("Fixture.dllbasic");
  ASSERT_TRUE(dll);
  EXPECT_EQ(dll->Author, std::string(255, 'a'));  // cut to 255
  EXPECT_EQ(dll->Description, "");                 // left as found
  EXPECT_EQ(dll->WizardType, TWizardType::wtStandard);
}

TEST_F(WizManager, RefreshInitialisesClassWizardTwiceAndUnloadsAsQuerying) {
  Install("classwiz");
  // IDEType and IDEVersion set before the scan reach Initialize; the trailing 200 in the log
  // entries is this version.
  Manager().IDEType = TIDEType::ideCPPBuilder;
  Manager().IDEVersion = 200;
  Manager().SetWizardDirectory(wizardDir_);
  // ElementsAre fixes the order: two Initialize calls that differ in their first argument, the
  // information read, AboutToUnload, then Destroy.
  EXPECT_THAT(Calls(), ElementsAre("classwiz Initialize 1 3 200", "classwiz Initialize 0 3 200",
                                   "classwiz GetWizardInfo", "classwiz AboutToUnload 1 1", "classwiz Destroy"));
}

TEST_F(WizManager, UnchangedModulesAreNotLoadedAgain) {
  Install("classwiz");
  Install("dllbasic");
  Manager().SetWizardDirectory(wizardDir_);
  ClearCalls();
  // Time stamps are unchanged, so the forced pass loads nothing and the log stays empty.
  Manager().ForceCheckTimeStamps();
  EXPECT_THAT(Calls(), IsEmpty());
  // A changed module is read again, once per pass.
  Age(wizardDir_ + "/classwiz.vwz", 3600);
  Manager().ForceCheckTimeStamps();
  std::vector<std::string> calls = Calls();
  // The aged module is read once, and the count stays 2, so its record is updated rather than
  // added again.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "classwiz GetWizardInfo"), 1);
  EXPECT_EQ(Manager().Wizards().Count(), 2);
}

TEST_F(WizManager, ModuleExportingBothEntryPointsIsAClassWizard) {
  Install("bothwiz");
  Manager().SetWizardDirectory(wizardDir_);
  ASSERT_TRUE(Manager().Wizards().FindByName("Fixture.bothwiz"));
  // The plain-DLL init entry is never called once the module counts as a class wizard.
  EXPECT_THAT(Calls(), Not(Contains("bothwiz INITWIZARD007")));
}

TEST_F(WizManager, ModuleThatFailsToLoadIsDeactivatedOrRemoved) {
  std::string path = Install("classwiz");
  Manager().SetWizardDirectory(wizardDir_);
  // Kept so that identity can be compared after the failed check.
  TWizard* read = Manager().Wizards().Items(0);
  // A record added by hand whose module was never read.
  TWizard* never = Manager().Wizards().Add();
  never->SetDLLName(wizardDir_ + "/never.vwz");
  // A new file in place of the module (never rewrite a mapped one).
  std::remove(path.c_str());
  test::WriteFile(path, "damaged");
  test::WriteFile(never->DLLName(), "damaged");
  Age(path, 3600);
  // Both modules now fail to load: the record read earlier stays as the same object but inactive,
  // and the never-read record is dropped.
  Manager().ForceCheckTimeStamps();
  ASSERT_EQ(Manager().Wizards().Count(), 1);
  EXPECT_EQ(Manager().Wizards().Items(0), read);
  EXPECT_FALSE(read->Active());
}

TEST_F(WizManager, DeletedModuleAsksOnEveryPass) {
  std::string path = Install("classwiz", dir_);
  // The module lies in dir_, outside the wizard folder, and is recorded only through CheckWizard.
  Manager().CheckWizard(path);
  ASSERT_EQ(Manager().Wizards().Count(), 1);
  std::remove(path.c_str());
  int asked = 0;
  // Setting remove to false keeps the record, so the still-missing module makes both the forced
  // and the normal pass ask again.
  Manager().OnWizardNotFound = [&](TWizardManager*, TWizard* w, bool& remove) {
    ++asked;
    EXPECT_EQ(w->DLLName(), path);
    remove = false;
  };
  Manager().ForceCheckTimeStamps();
  Manager().CheckTimeStamps();
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(Manager().Wizards().Count(), 1);
  Manager().OnWizardNotFound = nullptr;  // keeps the preset: remove
  // With no handler the preset remove flag stands and the record goes.
  Manager().CheckTimeStamps();
  EXPECT_EQ(Manager().Wizards().Count(), 0);
}

TEST_F(WizManager, DirectoryChangedOnlyInCaseDoesNotRescan) {
  // The folder does not exist yet, so the scan finds nothing.
  Manager().SetWizardDirectory(wizardDir_ + "/Sub");
  test::MakeTempSubdir(wizardDir_.substr(test::TempDir().size() + 1) + "/sub");
  Install("classwiz", wizardDir_ + "/sub");
  // SUB differs from Sub only in case, so no rescan happens even though sub now holds a module.
  Manager().SetWizardDirectory(wizardDir_ + "/SUB");
  EXPECT_EQ(Manager().Wizards().Count(), 0);
  Manager().SetWizardDirectory(wizardDir_ + "/sub");
  EXPECT_EQ(Manager().Wizards().Count(), 0);
  Manager().SetWizardDirectory(wizardDir_);
  // Changing to another folder and back is a real change, so sub is scanned and classwiz found.
  Manager().SetWizardDirectory(wizardDir_ + "/sub");
  EXPECT_EQ(Manager().Wizards().Count(), 1);
}

TEST_F(WizManager, PlainDllWizardWithoutOptionalEntryPoints) {
  TWizard* w = Manager().Wizards().Add();
  w->SetDLLName(Install("dllinit"));
  // The adapter wraps the record directly; the test holds it through IVesperWizard and takes a
  // reference that it releases at the end.
  TBasicDLLAdapter* adapter = new TBasicDLLAdapter(*w);
  IVesperWizard* wiz = adapter;
  wiz->AddRef();
  TShortString s[6];
  TWizardType type = TWizardType::wtStandard;
  try {
    // dllinit lacks GETWIZARDINFO, so reading the information raises instead of filling the
    // strings.
    wiz->GetWizardInfo(s[0].Data, 255, s[1].Data, 255, s[2].Data, 255, s[3].Data, 255, s[4].Data, 255, s[5].Data,
                       255, &type);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Wizard is missing entry point GETWIZARDINFO");
  }
  // Execute and Run both need the EXECUTE entry, so each must raise the same message.
  for (auto run : {std::function<void()>([&] { wiz->Execute(); }), std::function<void()>([&] { wiz->Run(3); })}) {
    try {
      run();
      ADD_FAILURE();
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), "Wizard is missing entry point EXECUTE");
    }
  }
  // Without optional entry points the adapter accepts any IDE and allows unloading.
  EXPECT_TRUE(wiz->IsIDESupported(TIDEType::ideShell, 1));
  bool canUnload = true;
  wiz->AboutToUnload(TUnloadingReason::urRemovingFromIDE, false, &canUnload);
  EXPECT_TRUE(canUnload);
  // prop starts non-null so the test can see QueryInterface clear it on failure.
  void* prop = reinterpret_cast<void*>(1);
  EXPECT_EQ(wiz->QueryInterface(IID_IUnknown, &prop), E_NOINTERFACE);
  EXPECT_EQ(prop, nullptr);
  wiz->Release();
}

TEST_F(WizManager, PlainDllWizardWithOptionalEntryPoints) {
  TWizard* w = Manager().Wizards().Add();
  w->SetDLLName(Install("dllfull"));
  // Getting the interface loads and initializes the module, which writes the first log entry.
  IVesperWizard* wiz = w->GetVesperWizard();
  EXPECT_FALSE(wiz->IsIDESupported(TIDEType::ideDelphi, 300));
  wiz->Run(7);
  void* obj = nullptr;
  // dllfull hands out the property interface; the test releases its reference after use.
  ASSERT_EQ(wiz->QueryInterface(CLSID_VesperProperty, &obj), S_OK);
  static_cast<IVesperProperty*>(obj)->EditProperties();
  static_cast<IVesperProperty*>(obj)->Release();
  // ABOUTTOUNLOAD refuses: kept unless forced.
  EXPECT_FALSE(w->Unload(TUnloadingReason::urRemovingFromIDE, false));
  EXPECT_TRUE(w->WizardLoaded());
  // A forced unload succeeds despite the refusal; the last two log entries are the two
  // AboutToUnload calls, the second with its force flag 1.
  EXPECT_TRUE(w->Unload(TUnloadingReason::urDeactivating, true));
  EXPECT_FALSE(w->WizardLoaded());
  EXPECT_THAT(Calls(), ElementsAre("dllfull Initialize 0 2 300", "dllfull Run 7", "dllfull EditProperties",
                                   "dllfull AboutToUnload 2 0", "dllfull AboutToUnload 5 1"));
}

TEST_F(WizManager, ClassWizardWithoutObjectAndUnloadableModule) {
  std::string path = Install("classnull");
  HMODULE m = LoadLibrary(path);
  ASSERT_TRUE(m);
  try {
    // classnull hands out no object, so LoadWizardInterface raises a message naming the module
    // path.
    LoadWizardInterface(m, TInitReason::irExecuting, nullptr, path, TIDEType::ideDelphi, 300, nullptr);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()), "Unable to retrieve wizard interface from " + path);
  }
  // LoadWizardInterface raised, so the test frees the module it loaded.
  FreeLibrary(m);
  TWizard* w = Manager().Wizards().Add();
  w->Description = "Lost";
  w->SetDLLName(dir_ + "/missing.vwz");
  try {
    w->GetVesperWizard();
    ADD_FAILURE();
  } catch (const Exception& e) {
    // The message joins the record's Description and its module path with a "\r".
    EXPECT_EQ(std::string(e.what()), "Unable to load Lost\r" + dir_ + "/missing.vwz");
  }
  try {
    // TDLLLoader raises from its constructor; its message holds the path, a period and "\r", then
    // further text.
    TDLLLoader loader(dir_ + "/missing.vwz");
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_THAT(e.what(), HasSubstr("Failed to load " + dir_ + "/missing.vwz.\r"));
  }
}

TEST_F(WizManager, StatusChangesAndInactiveRecords) {
  TWizard* w = Manager().Wizards().Add();
  w->SetDLLName(Install("classwiz"));
  std::vector<bool> states;
  // The handler records the loaded state at each change: Execute loads (true), deactivating
  // unloads (false).
  Manager().OnWizardStatusChange = [&](TWizardManager*, TWizard* x) { states.push_back(x->WizardLoaded()); };
  w->Execute();
  w->SetActive(false);  // deactivating unloads, forced
  EXPECT_THAT(states, ElementsAre(true, false));
  EXPECT_THAT(Calls(), Contains("classwiz AboutToUnload 5 1"));
  // Cleared before the captured vector goes out of scope.
  Manager().OnWizardStatusChange = nullptr;
}

TEST_F(WizManager, ShownExceptionsGoThroughTheHook) {
  std::vector<std::string> shown;
  TShowExceptionProc old = ShowExceptionHook();
  // The hook collects shown messages; the old hook is put back at the end.
  ShowExceptionHook() = [&](const std::exception& e) { shown.push_back(e.what()); };
  TWizard* w = Manager().Wizards().Add();
  w->SetDLLName(Install("dllinit"));
  // Resident records are executed by LoadResidentWizards; dllinit lacks EXECUTE, and the exception
  // reaches the hook instead of leaving the call.
  w->WizardType = TWizardType::wtResident;
  Manager().LoadResidentWizards();
  EXPECT_THAT(shown, ElementsAre("Wizard is missing entry point EXECUTE"));
  ShowExceptionHook() = old;
}

}  // namespace
}  // namespace vesper::hosttest
