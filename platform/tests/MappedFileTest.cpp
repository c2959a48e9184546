/*
 * Checks that TMappedFile reads stop short, without a crash, when the file shrinks after mapping,
 * and that Refresh picks up the new size. Opening an empty file works, while a missing path, a
 * folder or a FIFO throws EFOpenError.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/Exception.h"
#include "platform/MappedFile.h"
#include "tests/support/TestSupport.h"

using namespace vesper;

TEST(MappedFile, ReadsAndSurvivesShrinking) {
  const std::string path = test::MakeTempSubdir("mapped") + "/f.bin";
  test::WriteFile(path, std::string(3 * 4096 + 10, 'x'));
  TMappedFile f;
  f.Open(path);
  EXPECT_EQ(f.Size(), 3 * 4096 + 10);
  char buf[32];
  // The file ends 10 bytes into its fourth page, so 32 bytes asked for there give 10. Reads at the
  // end, or at a negative offset, give 0.
  EXPECT_EQ(f.Read(3 * 4096, 32, buf), 10u);
  EXPECT_EQ(f.Read(f.Size(), 4, buf), 0u);
  EXPECT_EQ(f.Read(-1, 4, buf), 0u);
  ASSERT_EQ(truncate(path.c_str(), 100), 0);
  EXPECT_EQ(f.Read(2 * 4096, 16, buf), 0u);  // the page is gone: no SIGBUS
  EXPECT_TRUE(f.Faulted());
  // Refresh maps the file again at its new size and clears Faulted.
  EXPECT_TRUE(f.Refresh());
  EXPECT_FALSE(f.Faulted());
  EXPECT_EQ(f.Size(), 100);
  EXPECT_EQ(f.Read(90, 32, buf), 10u);
  // A large read goes through the descriptor and stops short the same way.
  test::WriteFile(path, std::string(1 << 20, 'y'));
  f.Refresh();
  ASSERT_EQ(truncate(path.c_str(), 1000), 0);
  std::string big(1 << 20, '\0');
  // Only 1000 bytes remain, so the 1 MiB read returns 1000 and records the fault.
  EXPECT_EQ(f.Read(0, big.size(), big.data()), 1000u);
  EXPECT_TRUE(f.Faulted());
}

TEST(MappedFile, EmptyMissingAndFolder) {
  const std::string dir = test::MakeTempSubdir("mapped2");
  test::WriteFile(dir + "/empty", "");
  TMappedFile f;
  f.Open(dir + "/empty");
  EXPECT_EQ(f.Size(), 0);
  char c;
  EXPECT_EQ(f.Read(0, 1, &c), 0u);
  EXPECT_THROW(f.Open(dir + "/missing"), EFOpenError);
  EXPECT_THROW(f.Open(dir), EFOpenError);
  ASSERT_EQ(mkfifo((dir + "/pipe").c_str(), 0600), 0);
  EXPECT_THROW(f.Open(dir + "/pipe"), EFOpenError);  // at once: no wait for a writer
  EXPECT_FALSE(f.IsOpen());
}
