// Finding a window's parts by object name.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QWidget>

namespace vesper::test {

// The action `name` of `window`; a missing one fails the test.
inline QAction* Action(QWidget& window, const char* name) {
  QAction* action = window.findChild<QAction*>(name);
  EXPECT_TRUE(action) << name;
  return action;
}

}  // namespace vesper::test
