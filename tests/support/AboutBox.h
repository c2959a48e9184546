// What a window's about box shows.
#pragma once

#include <functional>
#include <string>

#include "shared/controls/VesAbout.h"
#include "ui/ScriptedDialogs.h"

namespace vesper::test {

// The module file of the about box captioned `caption` that `open` shows
// (closed with OK).
inline std::string AboutBoxModule(const std::string& caption, const std::function<void()>& open) {
  TScriptedDialogs dialogs;
  std::string module;
  dialogs.ExpectModal([&](QWidget& box) {
    module = static_cast<TVesAbout&>(box).ModuleFileName();
    return mrOk;
  }).Text(caption);
  open();
  dialogs.Verify();
  return module;
}

}  // namespace vesper::test
