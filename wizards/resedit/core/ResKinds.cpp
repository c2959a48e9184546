/*
 * Describes the four RCDATA embedding kinds and keeps the project history as an unkeyed list that
 * owns its entries and tracks the one last appended as current.
 */
#include "wizards/resedit/core/ResKinds.h"

namespace vesper::resedit {

const std::vector<TRcDataKindInfo>& RcDataKinds() {
  static const std::vector<TRcDataKindInfo> kinds = {
      {rkRcData, "RCData", "All Files (*.*)|*.*", nullptr, "CMPRCD"},
      {rkSound, "Sound File", "Sound Files (*.Wav)|*.wav", "WAVE", "CMPWAV"},
      {rkVideo, "Video File", "Video Files (*.Avi)|*.avi", "AVI", "CMPAVI"},
      {rkForm, "DFM File", "Delphi Form Files (*.DFM)|*.dfm", nullptr, "CMPDFM"},
  };
  return kinds;
}

std::string RcDataKindCaption(uint8_t kind) {
  // The kind is used directly as a position, which works because the table lists kinds 0 to 3 in
  // value order; 7 gives "Unknown".
  return kind < RcDataKinds().size() ? RcDataKinds()[kind].Caption : "Unknown";
}

THistoryEntry* THistoryResource::At(int index) const {
  return index >= 0 && index < Count() ? items_[index].get() : nullptr;
}

int THistoryResource::IndexOf(const THistoryEntry* entry) const {
  for (int i = 0; i < Count(); ++i)
    if (items_[i].get() == entry) return i;
  return -1;
}

THistoryEntry* THistoryResource::Append(THistoryEntry entry) {
  // Unlike the keyed lists, there is no duplicate check here: every entry is appended and becomes
  // current.
  items_.push_back(std::make_unique<THistoryEntry>(std::move(entry)));
  current_ = items_.back().get();
  return current_;
}

bool THistoryResource::Delete(const THistoryEntry* entry) {
  int i = IndexOf(entry);
  if (i < 0) return false;
  // Current is cleared first so it never points at the freed entry.
  if (current_ == entry) current_ = nullptr;
  items_.erase(items_.begin() + i);
  return true;
}

void THistoryResource::Clear() {
  items_.clear();
  current_ = nullptr;
}

}  // namespace vesper::resedit
