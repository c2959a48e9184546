/*
 * Tests how IDE kinds are found from base keys and which kinds count as installed in the registry.
 * It also checks that the running test follows the IDE's lock, whether the lock is held in this
 * process or in a child.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ide/IdeLock.h"
#include "platform/Registry.h"
#include "wizards/experts/core/ExpertIde.h"

namespace vesper::experts {
namespace {

TEST(ExpertIde, KindFromTheRunningIdesKeyAndItsEntryPoint) {
  TIdeKind d3 = IdeFromBaseKey("Software\\Borland\\Delphi\\3.0", 300);
  EXPECT_EQ(d3.Bit, 4);
  EXPECT_EQ(d3.DisplayName, "Delphi 3.0");
  EXPECT_EQ(IdeBaseKey(d3), "\\Software\\Borland\\Delphi\\3.0");
  // Matching ignores case and the leading backslash, and the table's own DisplayName comes back,
  // not one derived from the key.
  TIdeKind cb = IdeFromBaseKey("\\software\\borland\\c++builder\\3.0", 300);
  EXPECT_EQ(cb.DisplayName, "C++Builder 3.0");
  TIdeKind other = IdeFromBaseKey("Software\\Maker\\Studio\\5.0", 500);
  EXPECT_EQ(other.Bit, 0);
  EXPECT_EQ(other.DisplayName, "Studio 5.0");
  EXPECT_EQ(IdeBaseKey(other), "\\Software\\Maker\\Studio\\5.0");
  EXPECT_EQ(other.Version, 500);
  EXPECT_EQ(ExpertEntryPoint(300), "INITEXPERT0017");
  EXPECT_EQ(ExpertEntryPoint(FindIdeKindByBit(2)->Version), "INITEXPERT0016");
  EXPECT_EQ(ExpertEntryPoint(FindIdeKindByBit(8)->Version), "INITEXPERT0016");
}

TEST(ExpertIde, InstalledKindsAndTheDefault) {
  TRegistry reg;
  // Clearing the vendor key first means the installed list depends only on what this test creates.
  reg.DeleteKey("\\Software\\Borland");
  EXPECT_TRUE(InstalledIdes().empty());
  EXPECT_EQ(DefaultIde({}).DisplayName, "Delphi 3.0");
  reg.CreateKey("\\Software\\Borland\\C++Builder\\3.0");
  reg.CreateKey("\\Software\\Borland\\Delphi\\2.0");
  std::vector<TIdeKind> found = InstalledIdes();
  ASSERT_EQ(found.size(), 2u);
  // The order follows the table, not the creation order: Delphi 2.0 was created second but comes
  // first, so it is also the default.
  EXPECT_EQ(found[0].DisplayName, "Delphi");
  EXPECT_EQ(found[1].DisplayName, "C++Builder 3.0");
  EXPECT_EQ(DefaultIde(found).DisplayName, "Delphi");
  reg.DeleteKey("\\Software\\Borland");
}

TEST(ExpertIde, RunningMeansTheLockIsHeldAnywhere) {
  const TIdeKind& d3 = *FindIdeKindByBit(4);
  const TIdeKind& cb = *FindIdeKindByBit(16);
  EXPECT_EQ(ide::IdeLockFileName(d3.BaseKey).substr(ide::IdeLockFileName(d3.BaseKey).rfind('/')),
            "/software-borland-delphi-3.0.running");
  EXPECT_FALSE(IsIdeRunning(d3));
  {
    ide::TIdeRunningLock lock(d3.BaseKey);  // held in this process, seen through another descriptor
    ASSERT_TRUE(lock.Held());
    EXPECT_TRUE(IsIdeRunning(d3));
    EXPECT_FALSE(IsIdeRunning(cb));
    ide::TIdeRunningLock second(d3.BaseKey);
    // The lock is exclusive per kind: a second holder in the same process is refused while the
    // first one lives.
    EXPECT_FALSE(second.Held());  // one IDE of a kind holds it
  }
  EXPECT_FALSE(IsIdeRunning(d3));

  // Held by another process, and gone when that process dies unannounced.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ide::TIdeRunningLock lock(cb.BaseKey);
    char c = lock.Held() ? 'y' : 'n';
    (void)!write(ready[1], &c, 1);
    pause();
    _exit(0);
  }
  char c = 0;
  // Waiting on the pipe makes sure the child has taken the lock before the parent checks it.
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  EXPECT_EQ(c, 'y');
  EXPECT_TRUE(IsIdeRunning(cb));
  EXPECT_FALSE(IsIdeRunning(d3));
  kill(child, SIGKILL);
  // SIGKILL gives the child no chance to release the lock itself. waitpid returns only once the
  // child is gone, so the next check sees the lock freed by the system.
  waitpid(child, nullptr, 0);
  EXPECT_FALSE(IsIdeRunning(cb));
  close(ready[0]);
  close(ready[1]);
}

}  // namespace
}  // namespace vesper::experts
