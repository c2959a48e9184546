/*
 * Tests how an entry becomes a launch plan and how the plan runs. The tests cover the plan each
 * method gives with and without the IDE, how failures turn into ELaunchError messages, and that
 * every started program receives the file name as one argument. Plans are compared as values.
 * Running goes either through the IDE opener callbacks or by starting a detached program whose
 * working folder and argv TArgvLog records.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "platform/Files.h"
#include "tests/support/TestSupport.h"
#include "wizards/favourites/core/FavLaunch.h"
#include "wizards/favourites/core/tests/ArgvLog.h"

namespace vesper::favourites {
namespace {

using test::TArgvLog;

TEST(FavLaunchTest, PlansByMethod) {
  std::string dir = test::MakeTempSubdir("plans");
  test::WriteFile(dir + "/doc.txt", "");
  test::WriteFile(dir + "/tool", "");
  // The executable bit is what makes emExecute start `tool` itself, while doc.txt is handed to
  // xdg-open.
  chmod((dir + "/tool").c_str(), 0755);
  using P = TLaunchPlan;
  struct {
    std::string name;
    TExecMethod method;
    bool ide;
    P plan;
  } cases[] = {
      {"doc.txt", emIDEOpen, true, {P::lkIDEOpenFile, dir + "/doc.txt"}},
      {"doc.txt", emIDEProject, true, {P::lkIDEOpenProject, dir + "/doc.txt"}},
      {"doc.txt", emIDEOpen, false, {P::lkProgram, dir + "/doc.txt", {"xdg-open", dir + "/doc.txt"}, dir}},
      {"doc.txt", emIDEProject, false, {P::lkProgram, dir + "/doc.txt", {"xdg-open", dir + "/doc.txt"}, dir}},
      {"doc.txt", emExecute, true, {P::lkProgram, dir + "/doc.txt", {"xdg-open", dir + "/doc.txt"}, dir}},
      {"tool", emExecute, true, {P::lkProgram, dir + "/tool", {dir + "/tool"}, dir}},
      {"doc.txt", emExecuteWith, true, {P::lkProgram, dir + "/doc.txt", {"less -R", dir + "/doc.txt"}, dir}},
  };
  // Without the IDE, both IDE methods fall back to xdg-open. emExecuteWith puts the program text
  // "less -R" first without splitting it, and every program runs in the file's folder.
  for (auto& c : cases) EXPECT_EQ(PlanLaunch(dir + "/" + c.name, c.method, "less -R", c.ide), c.plan) << c.name;
  // With no program, emExecuteWith is refused while planning, before anything is started.
  EXPECT_THROW(PlanLaunch(dir + "/doc.txt", emExecuteWith, "", false), ELaunchError);
}

TEST(FavLaunchTest, APackageSourceStaysTheSource) {
  std::string dir = test::MakeTempSubdir("package");
  test::WriteFile(dir + "/pkg.dpk", "package pkg;");
  test::WriteFile(dir + "/pkg.dpl", "binary");
  // The compiled pkg.dpl lies beside the source, yet both IDE methods pass pkg.dpk to the opener
  // unchanged.
  for (TExecMethod m : {emIDEOpen, emIDEProject}) {
    std::vector<std::string> opened;
    TIDEOpeners ide{[&](const std::string& f) { opened.push_back("file " + f); return true; },
                    [&](const std::string& f) { opened.push_back("project " + f); return true; }};
    RunLaunch(PlanLaunch(dir + "/pkg.dpk", m, "", true), ide);
    EXPECT_EQ(opened, std::vector<std::string>{(m == emIDEOpen ? "file " : "project ") + dir + "/pkg.dpk"});
  }
}

TEST(FavLaunchTest, FailuresAreReportedWithTheirMessages) {
  std::string dir = test::MakeTempSubdir("failures");
  test::WriteFile(dir + "/a.pas", "");
  // Returns the error text, or "no error" when nothing was thrown, so a missing failure shows up
  // as a mismatch.
  auto message = [](const std::function<void()>& f) {
    try {
      f();
    } catch (const ELaunchError& e) {
      return e.Message();
    }
    return std::string("no error");
  };
  TIDEOpeners refusing{[](const std::string&) { return false; }, [](const std::string&) { return false; }};
  EXPECT_EQ(message([&] { RunLaunch(PlanLaunch(dir + "/a.pas", emIDEOpen, "", true), refusing); }),
            dir + "/a.pas could not be opened in the IDE");
  // A missing file gives the not-found message instead of the opener's refusal.
  EXPECT_EQ(message([&] { RunLaunch(PlanLaunch(dir + "/gone.pas", emIDEOpen, "", true), refusing); }),
            "File " + dir + "/gone.pas not found");
  // A program that cannot be found is reported with the system error text on a second line.
  EXPECT_EQ(message([&] { RunLaunch(PlanLaunch(dir + "/a.pas", emExecuteWith, "no-such-program-x", false), {}); }),
            "no-such-program-x failed to execute\nNo such file or directory");
  EXPECT_EQ(message([&] { PlanLaunch(dir + "/a.pas", emExecuteWith, "", false); }),
            "No program is set to execute " + dir + "/a.pas with");
  // A program that cannot be executed is reported by the started child.
  test::WriteFile(dir + "/broken", "\x7f" "ELF garbage");
  chmod((dir + "/broken").c_str(), 0755);
  // SpawnDetached throws, and the message ends in the system text for the failed exec.
  EXPECT_EQ(message([&] { SpawnDetached({dir + "/broken", "x"}, dir); }),
            dir + "/broken failed to execute\nExec format error");
  // A working folder that does not exist fails the same way, with the no-such-file text.
  EXPECT_EQ(message([&] { SpawnDetached({dir + "/broken"}, dir + "/missing"); }),
            dir + "/broken failed to execute\nNo such file or directory");
}

// Every program a launch starts is the recorder: xdg-open through PATH, the
// chosen program by its path, an executed file as a copy of it.
TEST(FavLaunchTest, EveryMethodPassesHostileNamesAsOneArgument) {
  TArgvLog log;
  std::string dir = test::MakeTempSubdir("hostile");
  for (const std::string& name : TArgvLog::HostileNames()) {
    std::string file = dir + "/" + name;
    test::WriteFile(file, "");
    RunLaunch(PlanLaunch(file, emIDEOpen, "", false), {});
    // The recorder writes its working folder first and then its argv. Names with blanks, quotes,
    // semicolons, backquotes or $(...) must arrive as one unchanged argument.
    EXPECT_EQ(log.Take(), (std::vector<std::string>{dir, "xdg-open", file})) << name;
    RunLaunch(PlanLaunch(file, emExecute, "", false), {});
    EXPECT_EQ(log.Take(), (std::vector<std::string>{dir, "xdg-open", file})) << name;
    RunLaunch(PlanLaunch(file, emExecuteWith, log.Recorder(), false), {});
    EXPECT_EQ(log.Take(), (std::vector<std::string>{dir, log.Recorder(), file})) << name;
    RunLaunch(PlanLaunch(file, emExecuteWith, "xdg-open", false), {});
    EXPECT_EQ(log.Take(), (std::vector<std::string>{dir, "xdg-open", file})) << name;
    // A copy of the recorder under a hostile name, made executable so emExecute starts it directly
    // with its own path as the only argument.
    std::string program = dir + "/run " + name;
    test::WriteFile(program, test::ReadFile(log.Recorder()));
    chmod(program.c_str(), 0755);
    RunLaunch(PlanLaunch(program, emExecute, "", false), {});
    EXPECT_EQ(log.Take(), (std::vector<std::string>{dir, program})) << name;
  }
  // The folder is passed without its trailing delimiter, and the program runs inside it.
  RunLaunch(PlanOpenFolder(dir + "/"), {});
  EXPECT_EQ(log.Take(), (std::vector<std::string>{dir, "xdg-open", dir}));
  // If any name had been read as a command line, the touch in it would have created pwned in one
  // of these folders.
  EXPECT_FALSE(FileExists(dir + "/pwned"));
  EXPECT_FALSE(FileExists(log.Folder() + "/pwned"));
}

}  // namespace
}  // namespace vesper::favourites
