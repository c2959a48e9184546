// Shared set-up of the executable viewer's tests.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QTreeWidget>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "tests/support/Widgets.h"
#include "ui/Application.h"
#include "wizards/exeview/ExeViewScrn.h"

namespace vesper::test {

// Builds the path of a fixture in the folder fixed at build time by VESPER_EXE_FIXTURES; whether
// the file exists is not checked.
inline std::string Fixture(const std::string& name) { return std::string(VESPER_EXE_FIXTURES) + "/" + name; }

// GTEST_SKIP returns from the test body, so the macro must be used as a statement at the start of
// a test.
#define REQUIRE_PE_FIXTURES() \
  if (!FileExists(::vesper::test::Fixture("pkga.dpl"))) GTEST_SKIP() << "PE fixtures were not built"

// Row texts of the list view.
inline std::vector<std::string> ListRows(QWidget& window) {
  std::vector<std::string> rows;
  // The list view is found by its object name "Lv"; only top-level rows are read.
  auto* lv = window.findChild<QTreeWidget*>("Lv");
  for (int i = 0; i < lv->topLevelItemCount(); ++i) rows.push_back(lv->topLevelItem(i)->text(0).toStdString());
  return rows;
}

// Each line, the last one included, gets a trailing newline; no lines give "".
inline std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (auto& line : lines) out += line + "\n";
  return out;
}

}  // namespace vesper::test
