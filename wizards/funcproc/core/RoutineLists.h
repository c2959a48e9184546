// The routine lists a scan fills, as the window shows them: each list sorted
// ignoring case (equal texts keep the order they were found in), every entry
// carrying the line of its heading.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "wizards/funcproc/core/RoutineFinder.h"

namespace vesper::funcproc {

struct TRoutineEntry {
  std::string Text;
  int Line = 0;
  bool operator==(const TRoutineEntry&) const = default;
};

class TRoutineLists : public IRoutineSink {
 public:
  void ClearLists() override;
  void AddRoutine(TRoutineList list, const std::string& text, int line) override;

  // The entries of `list` in display order.
  const std::vector<TRoutineEntry>& Entries(TRoutineList list);
  bool Empty() const { return lists_[rlFunctions].empty() && lists_[rlProcedures].empty(); }

 private:
  std::array<std::vector<TRoutineEntry>, 2> lists_;
  std::array<bool, 2> sorted_{true, true};
};

}  // namespace vesper::funcproc
