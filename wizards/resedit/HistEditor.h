// The history editor ("History Editor"): author and comment of the history
// entry selected in the main window; a new entry records the version page's
// file and product versions and its date.
#pragma once

#include "wizards/resedit/ItemEditor.h"

class QLineEdit;

namespace vesper::resedit {

class THistEditor : public TItemEditor {
 public:
  explicit THistEditor(TResEditr& main);

  void LoadRow(int row) override;
  void ClearFields() override;

  void AddClick();
  void UpdateClick();
  void DeleteClick();

 private:
  QLineEdit *author_, *comment_;
};

}  // namespace vesper::resedit
