// Shared set-up of the notepad's window and module tests.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QTextCursor>

#include <cstdlib>
#include <string>

#include "platform/Registry.h"
#include "shared/aux/VesTovcrule.h"
#include "tests/support/FolderTest.h"
#include "tests/support/Widgets.h"
#include "ui/Application.h"
#include "ui/QtText.h"
#include "wizards/notepad/EditForm.h"

namespace vesper::notepad::test {

using namespace vesper::test;

// Types `text` at a line and column of the editor, as the user would.
inline void TypeAt(TVesRulerTextFileEditor& editor, int line, int column, const std::string& utf8) {
  editor.SetCaret(line, column);
  editor.insertPlainText(QString::fromStdString(utf8));
}

inline TFindEvent Press(std::string find, TFindOptions options, std::string replace = "") {
  TFindEvent event;
  event.findText = std::move(find);
  event.replaceText = std::move(replace);
  event.options = options;
  return event;
}

// Each test starts from the default settings and an empty recent-files list.
class NotePadTest : public FolderTest {
 protected:
  void SetUp() override {
    EnsureApplication();
    TRegistry reg;
    reg.DeleteKey("\\Software\\Vesper\\NotePad");
    reg.DeleteKey("\\Software\\Ark\\Vesper\\NotePad");
    unsetenv("VESPER_PRINTER");
    FolderTest::SetUp();
  }
};

}  // namespace vesper::notepad::test
