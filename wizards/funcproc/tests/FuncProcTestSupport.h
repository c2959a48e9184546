// Shared set-up of the functions-and-procedures window tests.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QWidget>

#include <string>

#include "tests/support/TestSupport.h"
#include "tests/support/Widgets.h"
#include "wizards/funcproc/core/RoutineLists.h"

namespace vesper::funcproc {

// The real units copied from a compiler's library sources.
inline std::string Unit(const std::string& name) {
  return test::SourceDir() + "/wizards/funcproc/core/tests/fixtures/" + name;
}

using test::Action;

inline std::ostream& operator<<(std::ostream& os, const TRoutineEntry& e) { return os << e.Line << ":" << e.Text; }

}  // namespace vesper::funcproc
