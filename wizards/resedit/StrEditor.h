// The string editor ("String Editor"): name, id and text of the string
// selected in the main window, with add, update, delete, the clip buttons
// and copy and paste of a whole entry.
#pragma once

#include "wizards/resedit/ItemEditor.h"
#include "wizards/resedit/core/ResChecks.h"

class QLineEdit;
class QSpinBox;

namespace vesper::resedit {

struct TStringEntry;

class TStrEditor : public TItemEditor {
 public:
  explicit TStrEditor(TResEditr& main);

  void LoadRow(int row) override;
  void ClearFields() override;

  void AddClick();
  void UpdateClick();
  void DeleteClick();
  void ClipLoadStrClick();
  void ClipFmtStrClick();
  void CopyClick();
  void PasteClick();

 private:
  TEntryFields Fields() const;
  TStringEntry Entry() const;
  void Clip() override;

  QLineEdit *name_, *text_;
  QSpinBox* id_;
};

}  // namespace vesper::resedit
