// The string editor ("String Editor"): name, id and text of the string
// selected in the main window, with add, update, delete, the clip buttons
// and copy and paste of a whole entry.
#pragma once

#include "wizards/resedit/ItemEditor.h"
#include "wizards/resedit/core/ResKinds.h"

class QLineEdit;

namespace vesper::resedit {

class TStrEditor : public TKeyedEditor<TStringResource> {
 public:
  explicit TStrEditor(TResEditr& main);

  void LoadRow(int row) override;
  void ClearFields() override;
  void Clip() override { ClipLoadStrClick(); }

  void ClipLoadStrClick();
  void ClipFmtStrClick();
  void CopyClick();
  void PasteClick();

 private:
  TStringResource& Items() const override;
  TEntryFields Fields() const override;
  TStringEntry FieldsEntry() const override;

  QLineEdit* text_;
};

}  // namespace vesper::resedit
