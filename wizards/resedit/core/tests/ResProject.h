// A resource project in a test folder of its own, and the entries the
// engine tests add to it.
#pragma once

#include <cstdint>
#include <string>

#include "tests/support/TestSupport.h"
#include "wizards/resedit/core/Resources.h"

namespace vesper::test {

struct ResProject {
  std::string Dir;
  resedit::TResources Res{"US English", 1033};

  // The project `file` in a new folder `name`.
  explicit ResProject(const std::string& name, const std::string& file = "p.vrf") : Dir(MakeTempSubdir(name)) {
    Res.SetFileName(Dir + "/" + file);
  }
  void AddString(uint16_t id, const std::string& name, const std::string& text) {
    resedit::TStringEntry e;
    e.Id = id;
    e.Name = name;
    e.Text = text;
    Res.Strings.Insert(e);
  }
};

}  // namespace vesper::test
