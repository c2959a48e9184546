/*
 * Tests the IDE expert that builds a Vesper menu from the stored wizard list and runs the wizards
 * from it. Each test installs an in-memory tool services object, may save a list through a
 * separate TWizardManager, and then constructs the expert, whose constructor reads the list,
 * checks modules, runs resident wizards and builds the menu. Clicks on that in-memory menu execute
 * wizards, and releasing the expert saves the list, unloads every wizard and removes the menu.
 * Scripted dialogs answer the questions the manager asks, and failure cases break the in-memory
 * IDE before construction to check the messages raised.
 */
#include <gtest/gtest.h>

#include "host/VesperManager.h"
#include "host/tests/HostFixture.h"
#include "ide/ExptIntf.h"
#include "ide/MemoryToolServices.h"
#include "ui/ScriptedDialogs.h"

namespace vesper::hosttest {
namespace {

// Each test runs against its own in-memory IDE, published through ide::ToolServices for the
// expert's lifetime.
class ExpertTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    ide::ToolServices() = &ide_;
  }
  void TearDown() override {
    // The expert is released while ToolServices still points at ide_, then the pointer is cleared.
    if (expert_) expert_->Release();
    expert_ = nullptr;
    ide::ToolServices() = nullptr;
    HostTest::TearDown();
  }
  // A stored list with the given records (module, parent menu, shortcut,
  // type, active), as the manager window would have saved it.
  void StoreList(std::function<void(TWizardManager&)> fill) {
    // A separate manager writes the list; the expert under test reads it later with its own
    // manager.
    TWizardManager m;
    fill(m);
    m.SaveToRegistry("");
  }
  // A record found by the manager's check of the module, then given the
  // menu texts of the test.
  TWizard& AddRecord(TWizardManager& m, const std::string& fixture, const std::string& parent,
                     const std::string& caption, const std::string& shortcut = "") {
    std::string path = Install(fixture);
    // CheckWizard reads the module; the record is then found by file name and given the test's
    // menu texts.
    m.CheckWizard(path);
    TWizard* w = m.Wizards().FindByFileName(path);
    if (!w) throw Exception("fixture " + fixture + " was not recorded");
    w->ParentMenuText = parent;
    w->MenuText = caption;
    w->Shortcut = shortcut;
    return *w;
  }
  // The object name of the menu item with this caption.
  std::string ItemNamed(const std::string& caption) {
    // Depth-first over children in order, so nested sub-menus are searched too; an empty result
    // means no item has that caption.
    std::function<std::string(const ide::MenuNode&)> find = [&](const ide::MenuNode& n) -> std::string {
      for (auto& c : n.Children) {
        if (c->Caption == caption) return c->Name;
        std::string r = find(*c);
        if (!r.empty()) return r;
      }
      return "";
    };
    return find(*ide_.MenuRoot);
  }
  TVesperExpert& Start() {
    // The constructor builds the menu; the fixture owns the expert and releases it in TearDown.
    expert_ = new TVesperExpert;
    return *expert_;
  }
  std::string Menu() { return ide_.DumpMenu(); }
  // The message of what `f` raised.
  template <class F>
  static std::string Raised(F&& f) {
    try {
      f();
    } catch (const Exception& e) {
      // Only Exception is caught; anything else propagates and fails the test.
      return e.Message();
    }
    return "(nothing raised)";
  }

  ide::TMemoryToolServices ide_;
  TVesperExpert* expert_ = nullptr;
};

TEST_F(ExpertTest, EmptyListGivesTheRootWithAHiddenSeparator) {
  Start();
  std::string menu = Menu();
  // With no records the separator is hidden and only the manager item follows it.
  EXPECT_NE(menu.find("&Tools [ToolsMenu]\n&Vesper [VespRootItem]\n"
                      "  - [VesperSp1] (hidden)\n"
                      "  &Wizard Manager... [VesperWizardsItem]\n&Help [HelpMenu]\n"),
            std::string::npos)
      << menu;
  EXPECT_EQ(expert_->GetIDString(), "Vesper.WizardManager");
  EXPECT_EQ(expert_->GetName(), "Vesper Wizard Manager");
}

TEST_F(ExpertTest, MenuStructureFollowsTheRecords) {
  StoreList([&](TWizardManager& m) {
    AddRecord(m, "comstd", "Vesper Wizards", "&Standard", "Ctrl+Alt+Q");
    AddRecord(m, "comnorun", "Tools", "&First Tool");
    // "Ctrl+Banana" does not parse, so this item gets no shortcut.
    AddRecord(m, "dllfull", "", "&Other", "Ctrl+Banana");
    AddRecord(m, "classwiz", "TOOLS", "&Second Tool");
    AddRecord(m, "comresident", "Vesper Wizards", "&Resident").WizardType = TWizardType::wtResident;
    TWizard& off = AddRecord(m, "dllbasic", "Vesper Wizards", "&Off");
    off.SetActive(false);
  });
  Start();
  // Shared sub-menus ignore case and take the caption met first from the
  // end; an empty parent goes under "Additional Wizards"; an unparsable
  // shortcut gives none; resident and inactive records get no item.
  EXPECT_NE(Menu().find("&Vesper [VespRootItem]\n"
                        "  Vesper Wizards [VesWiz2Item]\n"
                        "    &Standard [VesWiz7Item] Ctrl+Alt+Q\n"
                        "  TOOLS [VesWiz3Item]\n"
                        "    &First Tool [VesWiz6Item]\n"
                        "    &Second Tool [VesWiz4Item]\n"
                        "  Additional Wizards [VesWiz1Item]\n"
                        "    &Other [VesWiz5Item]\n"
                        "  - [VesperSp1]\n"
                        "  &Wizard Manager... [VesperWizardsItem]\n"),
            std::string::npos)
      << Menu();
  // The resident wizard ran at start.
  auto calls = Calls();
  // The resident wizard gets no menu item but was executed during construction.
  EXPECT_NE(std::find(calls.begin(), calls.end(), "comresident Execute"), calls.end());
}

TEST_F(ExpertTest, ChoosingAnItemExecutesTheWizardAndExitSavesAndUnloads) {
  StoreList([&](TWizardManager& m) {
    AddRecord(m, "comstd", "Vesper Wizards", "&Standard");
    AddRecord(m, "comsticky", "Vesper Wizards", "&Sticky");
  });
  Start();
  ClearCalls();
  ASSERT_TRUE(ide_.ClickMenu(ItemNamed("&Standard")));
  ASSERT_TRUE(ide_.ClickMenu(ItemNamed("&Sticky")));
  auto calls = Calls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "comstd Execute"), calls.end());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "comsticky Execute"), calls.end());
  ClearCalls();
  // Releasing the expert is the exit: it saves the list, unloads the wizards and removes the root
  // item.
  expert_->Release();
  expert_ = nullptr;
  calls = Calls();
  // Forced unloading at exit takes the sticky wizard too.
  EXPECT_NE(std::find(calls.begin(), calls.end(), "comsticky AboutToUnload 5 1"), calls.end());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "comsticky Destroy"), calls.end());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "comstd Destroy"), calls.end());
  EXPECT_EQ(ide_.FindMenu("VespRootItem"), nullptr);
  // The list saved at exit still holds both records.
  auto saved = TWizardManager::LoadFromRegistry("");
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->Wizards().Count(), 2);
}

TEST_F(ExpertTest, WizardsAnnouncedBeforeStartAreStoredAtOnce) {
  // The start-up check takes the announcement out of the registry; the list
  // that holds the new wizard must not wait for a normal exit.
  const std::string path = Install("comstd", dir_);
  // Registering through the module's entry leaves the announcement in COMWizards\New before the
  // expert starts.
  ASSERT_EQ(CallEntry(path, "DllRegisterServer"), S_OK);
  Start();
  EXPECT_TRUE(RegValues("\\Software\\Vesper\\COMWizards\\New").empty());
  auto stored = TWizardManager::LoadFromRegistry("");
  ASSERT_TRUE(stored);
  ASSERT_EQ(stored->Wizards().Count(), 1);
  EXPECT_EQ(stored->Wizards().Items(0)->DLLName(), path);
}

TEST_F(ExpertTest, AWizardThatRaisesInExecutePassesItsMessageOn) {
  StoreList([&](TWizardManager& m) { AddRecord(m, "comraises", "Vesper Wizards", "&Raises"); });
  Start();
  std::string item = ItemNamed("&Raises");
  // ClickMenu lets the wizard's Exception through, and Raised returns its message.
  EXPECT_EQ(Raised([&] { ide_.ClickMenu(item); }), "Fixture failure");
  // The IDE keeps running: a second click reaches the wizard again.
  EXPECT_EQ(Raised([&] { ide_.ClickMenu(item); }), "Fixture failure");
}

TEST_F(ExpertTest, MissingModuleQuestionAnsweredNoDeactivatesAndAsksAgain) {
  std::string path;
  StoreList([&](TWizardManager& m) { path = AddRecord(m, "comstd", "Vesper Wizards", "&Standard").DLLName(); });
  std::remove(path.c_str());
  TScriptedDialogs dialogs;
  // The scripted dialog answers No and checks the question's text and buttons.
  dialogs.ExpectMessage(mrNo).Text("Fixture.comstd (" + path + ") not found.\rRemove it?").Buttons(mbYesNo);
  Start();
  dialogs.Verify();
  ASSERT_EQ(expert_->WizardManager()->Wizards().Count(), 1);
  // Answering No keeps the record but makes it inactive, so no item shows and the separator stays
  // hidden.
  EXPECT_FALSE(expert_->WizardManager()->Wizards().Items(0)->Active());
  EXPECT_NE(Menu().find("  - [VesperSp1] (hidden)"), std::string::npos);
  // The next question is answered Yes, so the forced check removes the record.
  dialogs.ExpectMessage(mrYes).Buttons(mbYesNo);
  expert_->WizardManager()->ForceCheckTimeStamps();
  EXPECT_EQ(expert_->WizardManager()->Wizards().Count(), 0);
}

// A main menu without its item list.
class NoItemsMenu : public ide::TIMainMenuIntf {
 public:
  // Both return null, so the expert cannot reach the menu's items.
  ide::TIMenuItemIntf* GetMenuItems() override { return nullptr; }
  ide::TIMenuItemIntf* FindMenuItem(const std::string&) override { return nullptr; }
};

class NoItemsIde : public ide::TMemoryToolServices {
 public:
  // Hands out the item-less menu, so construction stops at the item list.
  ide::TIMainMenuIntf* GetMainMenu() override { return new NoItemsMenu; }
};

TEST_F(ExpertTest, ADamagedListStartsEmpty) {
  {
    TRegistry reg;
    reg.OpenKey("\\Software\\Vesper", true);
    // Stores a WizardInfo value that the manager cannot read as a list.
    reg.WriteBinaryData("WizardInfo", "TPF0\x0eTWizardMan", 15);
  }
  Start();
  EXPECT_EQ(expert_->WizardManager()->Wizards().Count(), 0);
}

TEST_F(ExpertTest, MenuFailuresEndTheConstructionWithTheirMessage) {
  NoItemsIde noItems;
  struct Case {
    const char* message;
    std::function<void()> arrange;
  } cases[] = {
      {"Unable to find Help menu", [&] { ide_.FindMenu("HelpMenu")->Name = "Other"; }},
      {"Unable to get main menu items", [&] { ide::ToolServices() = &noItems; }},
      {"Unable to get main menu", [&] { ide_.HasMainMenu = false; }},
      {"No tool services", [&] { ide::ToolServices() = nullptr; }},
  };
  // Each arrangement except the services pointer stays in force, so every later case fails at a
  // step earlier in construction.
  for (auto& c : cases) {
    c.arrange();
    std::string raised = Raised([&] { Start(); });
    // expert_ is set only if Start got past the constructor.
    if (expert_) expert_->Release();
    expert_ = nullptr;
    EXPECT_EQ(raised, c.message);
    ide::ToolServices() = &ide_;
  }
  // None of the failed constructions leaves the root item behind.
  EXPECT_EQ(ide_.FindMenu("VespRootItem"), nullptr);
}

// An expert that the IDE refuses goes with its menu (the package's Register).
TEST_F(ExpertTest, RegisterReleasesAnExpertTheIdeRefuses) {
  HMODULE package = LoadLibrary(test::BuildDir() + "/lib/vesper/vesper.dpl");
  ASSERT_TRUE(package) << GetLastModuleError();
  auto registerPackage = GetProcAddressAs<void (*)()>(package, "Register");
  ASSERT_TRUE(registerPackage);
  // Static, so the registrar lambdas below can reach it without capturing.
  static std::vector<ide::TIExpert*> taken;
  // The registrar refuses, so Register must release its expert, and with it the menu.
  ide::LibraryExpertRegistrar() = [](ide::TIExpert*) { return false; };
  registerPackage();
  EXPECT_EQ(ide_.FindMenu("VespRootItem"), nullptr) << Menu();
  ide::LibraryExpertRegistrar() = [](ide::TIExpert* e) {
    taken.push_back(e);
    return true;
  };
  registerPackage();
  EXPECT_NE(ide_.FindMenu("VespRootItem"), nullptr);
  ASSERT_EQ(taken.size(), 1u);
  // Releasing the accepted expert takes its menu away.
  taken[0]->Release();
  taken.clear();
  ide::LibraryExpertRegistrar() = nullptr;
  EXPECT_EQ(ide_.FindMenu("VespRootItem"), nullptr);
  FreeLibrary(package);
}

TEST(ExpertIdeKind, BaseKeyDecidesKindAndVersion) {
  // Cases: lower-case keys still give C++Builder, the 1.0 key gives version 200, and an unknown
  // key falls back to Delphi with 200.
  struct Case { const char* key; TIDEType kind; int version; } cases[] = {
      {"Software\\Borland\\Delphi\\3.0", TIDEType::ideDelphi, 300},
      {"Software\\Borland\\C++Builder\\3.0", TIDEType::ideCPPBuilder, 300},
      {"software\\borland\\c++builder\\1.0", TIDEType::ideCPPBuilder, 200},
      {"Software\\Other\\IDE", TIDEType::ideDelphi, 200},
  };
  for (auto& c : cases) {
    TIDEType kind;
    int32_t version;
    IdeKindOfBaseKey(c.key, kind, version);
    EXPECT_EQ(kind, c.kind) << c.key;
    EXPECT_EQ(version, c.version) << c.key;
  }
}

}  // namespace
}  // namespace vesper::hosttest
