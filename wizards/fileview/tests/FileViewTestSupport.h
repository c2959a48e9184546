// Shared set-up of the file viewer's window and module tests.
#pragma once

#include <gtest/gtest.h>

#include <QAction>

#include <cstdlib>
#include <string>

#include "platform/Registry.h"
#include "tests/support/FolderTest.h"
#include "tests/support/Widgets.h"
#include "ui/Application.h"
#include "wizards/fileview/ViewForm.h"

namespace vesper::fileview::test {

using namespace vesper::test;

// "line 1\n" ... "line N\n".
inline std::string NumberedLines(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) s += "line " + std::to_string(i) + "\n";
  return s;
}

// Each test starts from the default settings and an empty recent-files list.
class FileViewTest : public FolderTest {
 protected:
  void SetUp() override {
    EnsureApplication();
    TRegistry reg;
    reg.DeleteKey("\\Software\\Vesper\\FileView");
    reg.DeleteKey("\\Software\\Ark\\Vesper\\FileView");
    unsetenv("VESPER_PRINTER");
    FolderTest::SetUp();
  }
};

}  // namespace vesper::fileview::test
