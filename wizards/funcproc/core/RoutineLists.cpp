/*
 * Entries collect in the order the scan adds them. Each list is sorted only when Entries is next
 * asked for it, and sorted_ marks which list changed. stable_sort keeps equal texts in the order
 * they were found.
 */
#include "wizards/funcproc/core/RoutineLists.h"

#include <algorithm>

#include "platform/StrUtils.h"

namespace vesper::funcproc {

void TRoutineLists::ClearLists() {
  for (auto& list : lists_) list.clear();
  sorted_ = {true, true};
}

void TRoutineLists::AddRoutine(TRoutineList list, const std::string& text, int line) {
  lists_[list].push_back({text, line});
  sorted_[list] = false;
}

const std::vector<TRoutineEntry>& TRoutineLists::Entries(TRoutineList list) {
  if (!sorted_[list]) {
    std::stable_sort(lists_[list].begin(), lists_[list].end(),
                     [](const TRoutineEntry& a, const TRoutineEntry& b) { return CompareText(a.Text, b.Text) < 0; });
    sorted_[list] = true;
  }
  return lists_[list];
}

}  // namespace vesper::funcproc
