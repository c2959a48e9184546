/*
 * GUI tests of the executable viewer window. SetUp points VESPER_SYSTEM_DIR at the fixture folder,
 * where dependent packages and libraries are looked up, and clears any printer. Window() writes
 * the Calls (imports) and Dpls (dependencies) options to the registry before it builds a window.
 * Each test then opens a PE fixture and compares the tree, printed as indented lines, the list
 * view's rows, the status panels and the state of the actions. Tests that need the built fixtures
 * skip when they are absent.
 */
#include <QMenu>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

#include "ExeViewTestSupport.h"
#include "ide/MemoryToolServices.h"
#include "platform/Registry.h"
#include "shared/controls/VesAbout.h"
#include "tests/support/AboutBox.h"
#include "tests/support/TestSupport.h"
#include "ui/ActionIcons.h"
#include "ui/ScriptedDialogs.h"
#include "wizards/resexplorer/core/Exe32img.h"

namespace vesper::exeview {

using namespace resexplorer;
namespace {

using test::Action;
using test::Fixture;
using test::Joined;
using test::ListRows;

class ExeViewScrnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The application object must exist before any widget is built.
    EnsureApplication();
    setenv("VESPER_SYSTEM_DIR", VESPER_EXE_FIXTURES, 1);
    // Cleared so a printer set by one test cannot leak into the next.
    unsetenv("VESPER_PRINTER");
  }
  // A window with both options set as given.
  std::unique_ptr<TExeViewScrn> Window(bool imports, bool deps) {
    // The window reads both options when it is constructed, so they are stored first.
    TRegIniFile ini("Software\\Vesper");
    ini.WriteBool("ExeView", "Calls", imports);
    ini.WriteBool("ExeView", "Dpls", deps);
    return std::make_unique<TExeViewScrn>(nullptr, "");
  }
  // Every printed line ends in a newline, so an empty tree compares as "".
  std::string Tree(TExeViewScrn& w) { return Joined(w.PrintLines()); }
};

TEST_F(ExeViewScrnTest, CaptionsMenusAndDefaults) {
  // Deleting the key exposes the built-in defaults: dependencies on, imports off.
  TRegistry().DeleteKey("\\Software\\Vesper\\ExeView");
  TExeViewScrn w(nullptr, "");
  EXPECT_EQ(w.windowTitle().toStdString(), "Exe View");
  EXPECT_TRUE(Action(w, "dmDplDeps")->isChecked());  // "Dpls" defaults to true
  EXPECT_TRUE(Action(w, "tbRecurse")->isChecked());
  EXPECT_FALSE(Action(w, "dmCalls")->isChecked());
  EXPECT_FALSE(Action(w, "tbImports")->isChecked());
  // With no file open, printing and preview stay disabled.
  for (const char* name : {"fmPpv", "fmPrint", "tbPreview", "tbPrint"}) EXPECT_FALSE(Action(w, name)->isEnabled()) << name;
  EXPECT_EQ(Action(w, "tbRecurse")->text().toStdString(), "Show dependency");
  EXPECT_EQ(Action(w, "dmDplDeps")->text().toStdString(), "&Show dependencies");
  EXPECT_EQ(w.PanelText(0), "Imports");
  EXPECT_EQ(w.PanelText(2), "Units");
  // The toolbar's height is fixed at 28 pixels.
  EXPECT_EQ(w.findChild<QToolBar*>("Tb")->height(), 28);
  // Print shows a printer, not the style's floppy disk.
  auto image = [](const QIcon& icon) { return icon.pixmap(16, 16).toImage(); };
  EXPECT_EQ(image(Action(w, "tbPrint")->icon()), image(ActionIcon(TActionIcon::Print)));
  EXPECT_NE(image(Action(w, "tbPrint")->icon()), image(w.style()->standardIcon(QStyle::SP_DialogSaveButton)));
  EXPECT_EQ(image(Action(w, "tbPreview")->icon()), image(ActionIcon(TActionIcon::PrintPreview)));
}

TEST_F(ExeViewScrnTest, AboutBoxShowsTheModule) {
  // The module path given to the constructor is the one the About box reports.
  TExeViewScrn w(nullptr, "/opt/vesper/wizards/vespeview.vwz");
  EXPECT_EQ(test::AboutBoxModule("About ExeView", [&] { Action(w, "hmAbout")->trigger(); }),
            "/opt/vesper/wizards/vespeview.vwz");
}

TEST_F(ExeViewScrnTest, PackageTreeWithImportsDependenciesAndStatus) {
  REQUIRE_PE_FIXTURES();
  auto w = Window(true, true);
  w->OpenFile(Fixture("pkga.dpl"));
  EXPECT_EQ(w->windowTitle().toStdString(), Fixture("pkga.dpl"));
  // PKGB imports PKGA again: the visited list stops the cycle. The decorated
  // "Init@1A2B3C4D" is trimmed; KERNEL32.DLL is not in the folder: no children.
  EXPECT_EQ(Tree(*w),
            "Packages\n    PKGB.DPL\n        Init\n        PKGA.DPL\nDLL's\n    KERNEL32.DLL\n        GetTickCount\n"
            "Units\n    Alpha\n    Mid\n    Zeta\nUnknown\n");
  // Panel 1 holds the count that follows the "Imports" label (panel 0), and panel 3 the count
  // after "Units" (panel 2); panel 4 is the state.
  EXPECT_EQ(w->PanelText(1), "2");
  EXPECT_EQ(w->PanelText(3), "3");
  EXPECT_EQ(w->PanelText(4), "Ready");
  // The first node is selected: the list shows the children of "Packages".
  EXPECT_EQ(ListRows(*w), std::vector<std::string>{"PKGB.DPL"});
  auto* tv = w->findChild<QTreeWidget*>("Tv");
  // Top-level index 3 is "Unknown", the fourth root in tree order.
  tv->setCurrentItem(tv->topLevelItem(3));  // "Unknown": a root without children
  EXPECT_TRUE(ListRows(*w).empty());
  // Root 2 is "Units", and child 1 of it is "Mid"; a leaf lists only itself.
  tv->setCurrentItem(tv->topLevelItem(2)->child(1));  // a leaf: itself
  EXPECT_EQ(ListRows(*w), std::vector<std::string>{"Mid"});
}

TEST_F(ExeViewScrnTest, OptionsAndTheirButtonsKeptInStep) {
  REQUIRE_PE_FIXTURES();
  auto w = Window(true, true);
  w->OpenFile(Fixture("useapp.exe"));
  EXPECT_EQ(Tree(*w), "Packages\n    PKGA.DPL\n        PkgAInit\n        PKGB.DPL\nDLL's\nUnits\n    Alpha\n    Mid\n"
                      "    Zeta\nUnknown\n");
  // Unchecking the toolbar button also unchecks the menu item, and the rescan drops function names
  // while PKGB.DPL stays as a dependency.
  Action(*w, "tbImports")->trigger();  // imports hidden
  EXPECT_FALSE(Action(*w, "dmCalls")->isChecked());
  EXPECT_EQ(Tree(*w), "Packages\n    PKGA.DPL\n        PKGB.DPL\nDLL's\nUnits\n    Alpha\n    Mid\n    Zeta\nUnknown\n");
  // Hiding dependencies removes the children of PKGA.DPL and unchecks tbRecurse.
  Action(*w, "dmDplDeps")->trigger();  // dependencies hidden
  EXPECT_FALSE(Action(*w, "tbRecurse")->isChecked());
  EXPECT_EQ(Tree(*w), "Packages\n    PKGA.DPL\nDLL's\nUnits\n    Alpha\n    Mid\n    Zeta\nUnknown\n");
  Action(*w, "dmCalls")->trigger();
  EXPECT_TRUE(Action(*w, "tbImports")->isChecked());
  EXPECT_EQ(Tree(*w), "Packages\n    PKGA.DPL\n        PkgAInit\nDLL's\nUnits\n    Alpha\n    Mid\n    Zeta\nUnknown\n");
  // Destroying the window stores both options.
  w.reset();  // settings written back
  TRegIniFile ini("Software\\Vesper");
  // Each read passes the opposite default, so only a stored value can pass.
  EXPECT_TRUE(ini.ReadBool("ExeView", "Calls", false));
  EXPECT_FALSE(ini.ReadBool("ExeView", "Dpls", true));
}

TEST_F(ExeViewScrnTest, ModuleMissingFromSystemFolderHasNoChildren) {
  REQUIRE_PE_FIXTURES();
  // An empty system folder: PKGA.DPL cannot be found there, so it gets no children although
  // dependencies are on.
  setenv("VESPER_SYSTEM_DIR", test::MakeTempSubdir("emptysys").c_str(), 1);
  auto w = Window(false, true);
  w->OpenFile(Fixture("useapp.exe"));
  EXPECT_EQ(Tree(*w), "Packages\n    PKGA.DPL\nDLL's\nUnits\n    Alpha\n    Mid\n    Zeta\nUnknown\n");
}

TEST_F(ExeViewScrnTest, DamagedImportTableClearsTheTree) {
  REQUIRE_PE_FIXTURES();
  std::string pe = test::ReadFile(Fixture("app64.exe"));
  // The raw file offset of .idata is where the import descriptors start in this fixture.
  uint32_t idata = TExe32Image(Fixture("app64.exe")).FindSection(".idata")->PointerToRawData;
  // Offset 12 of an import descriptor is its Name field; it is overwritten with an address outside
  // the image.
  std::memcpy(&pe[idata + 12], "\xF0\xFF\xFF\x7F", 4);  // first module's name address
  std::string path = test::MakeTempSubdir("damaged") + "/damaged.exe";
  test::WriteFile(path, pe);
  auto w = Window(true, true);
  // A good file is loaded first so the clearing can be seen.
  w->OpenFile(Fixture("pkga.dpl"));
  TScriptedDialogs dialogs;
  // The error names the damaged file, and OK is its only button.
  dialogs.ExpectMessage(mrOk).Text("Internal Error 12 scanning .idata in " + path).Type(mtError).Buttons(mbOK);
  w->OpenFile(path);
  dialogs.Verify();
  // After the error the tree, the list and the import count are all reset, and the state still
  // returns to "Ready".
  EXPECT_EQ(Tree(*w), "");
  EXPECT_TRUE(ListRows(*w).empty());
  EXPECT_EQ(w->PanelText(1), "0");
  EXPECT_EQ(w->PanelText(4), "Ready");
}

TEST_F(ExeViewScrnTest, FileWithoutPackageInformationIsToldOnceAndScanned) {
  REQUIRE_PE_FIXTURES();
  // A PDF printer is set so the print actions can become enabled after the scan.
  setenv("VESPER_PRINTER", ("pdf:" + test::MakeTempSubdir("nopkg") + "/map.pdf").c_str(), 1);
  auto w = Window(true, true);
  TScriptedDialogs dialogs;
  dialogs.ExpectMessage(mrOk).Text("Resource PACKAGEINFO not found").Type(mtError);
  // The missing resource is shown as a message, and the open still completes under RunGuarded.
  EXPECT_TRUE(RunGuarded([&] { w->OpenFile(Fixture("plainapp.exe")); }));
  dialogs.Verify();
  // No units; the package's dependencies are expanded and the scan ends.
  EXPECT_EQ(Tree(*w), "Packages\n    PKGA.DPL\n        PkgAInit\n        PKGB.DPL\nDLL's\nUnits\nUnknown\n");
  EXPECT_EQ(w->PanelText(3), "0");
  EXPECT_EQ(w->PanelText(4), "Ready");
  EXPECT_TRUE(Action(*w, "fmPrint")->isEnabled());
  EXPECT_TRUE(Action(*w, "tbPreview")->isEnabled());
  // Toggling an option scans again without a second message.
  Action(*w, "tbImports")->trigger();
  EXPECT_EQ(Tree(*w), "Packages\n    PKGA.DPL\n        PKGB.DPL\nDLL's\nUnits\nUnknown\n");
  EXPECT_EQ(w->PanelText(4), "Ready");
  // Exactly one prompt has been seen since the file was opened.
  EXPECT_EQ(dialogs.Prompts().size(), 1u);
  // Opening the file again tells again.
  dialogs.ExpectMessage(mrOk).Text("Resource PACKAGEINFO not found");
  // A new OpenFile shows the message again.
  w->OpenFile(Fixture("app64.exe"));
  dialogs.Verify();
  // DEP.DLL is imported by ordinal only: no function names.
  EXPECT_EQ(Tree(*w), "Packages\nDLL's\n    DEP.DLL\n    KERNEL32.DLL\nUnits\nUnknown\n");
  unsetenv("VESPER_PRINTER");
}

// Imports in ".rdata", and a named import after an ordinal one.
TEST_F(ExeViewScrnTest, ImportsOutsideIdataAndAfterAnOrdinal) {
  REQUIRE_PE_FIXTURES();
  // Imports on and dependencies off, so only DLL functions appear.
  auto w = Window(true, false);
  TScriptedDialogs dialogs;
  dialogs.ExpectMessage(mrOk).Text("Resource PACKAGEINFO not found");
  w->OpenFile(Fixture("rdata64.exe"));
  EXPECT_EQ(Tree(*w), "Packages\nDLL's\n    DEP.DLL\n    KERNEL32.DLL\n        GetTickCount\n        Sleep\nUnits\nUnknown\n");
  // The import count here is 3, counted in the same panel as before.
  EXPECT_EQ(w->PanelText(1), "3");
  dialogs.ExpectMessage(mrOk).Text("Resource PACKAGEINFO not found");
  w->OpenFile(Fixture("ordapp32.exe"));
  // The named FixtureAdd follows an ordinal entry in the same table and is still listed.
  EXPECT_EQ(Tree(*w), "Packages\nDLL's\n    ORDMIX.DLL\n        FixtureAdd\nUnits\nUnknown\n");
  dialogs.Verify();
}

TEST_F(ExeViewScrnTest, NotAnExecutableLeavesNoFileOpen) {
  REQUIRE_PE_FIXTURES();
  auto w = Window(false, false);
  // A valid file is opened first, so that content can be seen to survive.
  w->OpenFile(Fixture("pkga.dpl"));
  std::string path = test::MakeTempSubdir("text") + "/text.exe";
  test::WriteFile(path, "just text, no header");
  // A file without a PE header throws, and the window then holds no image.
  EXPECT_ANY_THROW(w->OpenFile(path));
  EXPECT_FALSE(w->HasImage());
  // The failed open does not clear the earlier tree.
  EXPECT_NE(Tree(*w), "");  // the tree keeps its content
}

TEST_F(ExeViewScrnTest, ProjectOutputFileFromTheOptionsFile) {
  REQUIRE_PE_FIXTURES();
  std::string dir = test::MakeTempSubdir("proj");
  std::string bin = test::MakeTempSubdir("proj/bin");
  test::WriteFile(dir + "/useapp.dpr", "program useapp;\nbegin\nend.\n");
  test::WriteFile(dir + "/useapp.dof", "[Directories]\nOutputDir=" + bin + "\n");
  test::WriteFile(bin + "/useapp.exe", test::ReadFile(Fixture("useapp.exe")));
  ide::TMemoryToolServices services;
  auto w = Window(false, false);
  // The tool services give the window its current project.
  w->SetToolServices(&services);
  // No project is open yet, so OpenProjectOutput does nothing.
  w->OpenProjectOutput();  // no project: nothing opened
  EXPECT_FALSE(w->HasImage());
  services.OpenProject(dir + "/useapp.dpr");
  w->OpenProjectOutput();
  // The .dof OutputDir leads to bin/useapp.exe, not to a file beside the project.
  EXPECT_EQ(w->windowTitle().toStdString(), bin + "/useapp.exe");
  EXPECT_EQ(Tree(*w), "Packages\n    PKGA.DPL\nDLL's\nUnits\n    Alpha\n    Mid\n    Zeta\nUnknown\n");
}

TEST_F(ExeViewScrnTest, MapPrintToPdf) {
  REQUIRE_PE_FIXTURES();
  std::string pdf = test::MakeTempSubdir("print") + "/map.pdf";
  // The "pdf:" prefix sends printing to the given file.
  setenv("VESPER_PRINTER", ("pdf:" + pdf).c_str(), 1);
  auto w = Window(true, true);
  // Print setup is available before any file is opened.
  EXPECT_TRUE(Action(*w, "fmPrintset")->isEnabled());
  w->OpenFile(Fixture("pkga.dpl"));
  ASSERT_TRUE(Action(*w, "fmPrint")->isEnabled());
  ASSERT_TRUE(Action(*w, "tbPreview")->isEnabled());
  Action(*w, "fmPrint")->trigger();
  // The PDF is turned back into laid-out text, so headings and the tree's indentation can be
  // searched for.
  test::RunResult text = test::Run({"/usr/bin/pdftotext", "-layout", pdf, "-"});
  ASSERT_EQ(text.exitCode, 0);
  for (std::string expected : {"Map Print", "File Name", "Dependency Type", "Page #", "Dated", "Packages",
                               "    PKGB.DPL", "        Init", "        PKGA.DPL", "    KERNEL32.DLL", "Unknown"})
    EXPECT_NE(text.out.find(expected), std::string::npos) << expected << "\n" << text.out;
  // The printed map names the file that was opened.
  EXPECT_NE(text.out.find(Fixture("pkga.dpl")), std::string::npos);
}

TEST_F(ExeViewScrnTest, RecentFilesReopen) {
  REQUIRE_PE_FIXTURES();
  // The key is cleared so the recent list holds only this test's files.
  TRegistry().DeleteKey("\\Software\\Vesper\\ExeView");
  {
    auto w = Window(false, false);
    w->OpenFile(Fixture("useapp.exe"));
    w->OpenFile(Fixture("pkga.dpl"));
  }
  auto w = Window(false, false);
  auto* reopen = w->findChild<QMenu*>("MruMenu");
  // Two entries, with the most recently opened first.
  ASSERT_EQ(reopen->actions().size(), 2);
  EXPECT_TRUE(reopen->actions()[0]->text().endsWith("pkga.dpl"));
  // The second entry reopens the file that was opened first.
  reopen->actions()[1]->trigger();
  EXPECT_EQ(w->windowTitle().toStdString(), Fixture("useapp.exe"));
}

}  // namespace
}  // namespace vesper::exeview
