// A test with a fresh folder of its own, named after the test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/support/TestSupport.h"

namespace vesper::test {

class FolderTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = MakeTempSubdir(::testing::UnitTest::GetInstance()->current_test_info()->name()); }
  // A file of the test's folder with `bytes`; returns its path.
  std::string File(const std::string& name, const std::string& bytes) {
    std::string path = dir_ + "/" + name;
    WriteFile(path, bytes);
    return path;
  }
  std::string dir_;
};

}  // namespace vesper::test
