// Shared set-up of the project manager's window and module tests.
#pragma once

#include <gtest/gtest.h>

#include <QAction>

#include <string>

#include "platform/Registry.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Widgets.h"
#include "ui/Application.h"

namespace vesper::test {

// Fresh options and no debug flag; `profile` as the default profile.
inline void ResetProjectOptions(const std::string& profile = "") {
  TRegistry().DeleteKey("\\Software\\Vesper\\Projmate");
  TRegIniFile ini("Software");
  ini.WriteBool("Vesper", "Debug", false);
  if (!profile.empty()) TRegIniFile("Software\\Vesper").WriteString("Projmate", "ProFile", profile);
}

}  // namespace vesper::test
