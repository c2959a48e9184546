// The RCDATA editor ("RcData Editor"): name, id, file, kind, memory options
// and compression of the RCDATA entry selected in the main window.
#pragma once

#include "wizards/resedit/ItemEditor.h"
#include "wizards/resedit/core/ResKinds.h"

class QComboBox;
class QLineEdit;

namespace vesper::resedit {

class TCompressionBox;
class TMemOptionsBox;

class TRcDataEditor : public TKeyedEditor<TRcDataResource> {
 public:
  explicit TRcDataEditor(TResEditr& main);

  void LoadRow(int row) override;
  void ClearFields() override;
  void Clip() override;
  // The file dialog with the filter of the chosen kind.
  void BrowseClick();

 private:
  TRcDataResource& Items() const override;
  TEntryFields Fields() const override;
  TRcDataEntry FieldsEntry() const override;
  uint8_t ChosenKind() const;

  QLineEdit* file_;
  QComboBox* kind_;
  TMemOptionsBox* options_;
  TCompressionBox* compression_;
  uint8_t otherKind_ = rkRcData;  // a loaded kind the list does not offer
};

}  // namespace vesper::resedit
