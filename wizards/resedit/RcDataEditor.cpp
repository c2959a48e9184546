/*
 * Edits RCDATA entries: the key fields, a file with a browse button, a kind chosen from
 * RcDataKinds, memory options and compression. LoadRow copies an entry into the fields and
 * FieldsEntry builds one back. otherKind_ keeps a loaded kind that the combo box does not list, so
 * storing the entry keeps that kind.
 */
#include "wizards/resedit/RcDataEditor.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "ui/QtText.h"
#include "wizards/resedit/FileFields.h"
#include "wizards/resedit/core/ResCompiler.h"
#include "wizards/resedit/core/ResListings.h"
#include "wizards/resedit/core/Resources.h"

namespace vesper::resedit {

TRcDataEditor::TRcDataEditor(TResEditr& main) : TKeyedEditor(main, rpRcData, "RcData Editor") {
  setObjectName("RcDataEditor");
  auto* layout = new QFormLayout(this);
  AddKeyFields(layout, 65534);
  file_ = new QLineEdit;
  file_->setObjectName("edFile");
  file_->setMinimumWidth(280);
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(file_);
  fileRow->addWidget(Button("btnBrowse", "...", [this] { BrowseClick(); }));
  kind_ = new QComboBox;
  kind_->setObjectName("cbResType");
  for (const TRcDataKindInfo& k : RcDataKinds()) kind_->addItem(k.Caption);
  options_ = new TMemOptionsBox;
  // The box resolves the field text against the project each time it asks, without trimming it
  // first.
  compression_ = new TCompressionBox([this] { return ResolveResFile(main_.Project(), FromQString(file_->text())); });
  connect(file_, &QLineEdit::textChanged, compression_, &TCompressionBox::ResetCaptions);
  layout->addRow(Caption("&File", file_), fileRow);
  layout->addRow("Res. &Type", kind_);
  layout->addRow(options_);
  layout->addRow(compression_);
  layout->addRow("Row", RowControl(nameField_));
  layout->addRow(Buttons(EditButtons({{"btnClipRes", "C&lip Res", [this] { Clip(); }}})));
}

void TRcDataEditor::LoadRow(int row) {
  const TRcDataEntry* e = Items().At(row);
  if (!e) return ClearFields();
  nameField_->setText(ToQString(e->Name));
  idField_->setValue(e->Id);
  file_->setText(FileNameToQString(e->FileName));
  // otherKind_ is set on every load. ChosenKind uses it only while the combo box has no selection.
  otherKind_ = e->Kind();
  // A kind past the end of RcDataKinds leaves the combo box blank (index -1), so the stored kind
  // survives an update unchanged.
  kind_->setCurrentIndex(e->Kind() < RcDataKinds().size() ? e->Kind() : -1);
  options_->SetOptions(e->MemOptions);
  compression_->SetMethod(e->Compression());
  SyncRowControl(row);
}

void TRcDataEditor::ClearFields() {
  ClearKey(Settings().RcDataPrefix);
  file_->clear();
  kind_->setCurrentIndex(rkRcData);
  options_->SetOptions(moDefault);
  compression_->SetMethod(rcNone);
}

void TRcDataEditor::Clip() {
  QApplication::clipboard()->setText(ToQString(CodeSnippet(TSnippetKind::RcData, FromQString(nameField_->text()))));
}

void TRcDataEditor::BrowseClick() {
  uint8_t kind = ChosenKind();
  // An unlisted kind browses with the filter of rkRcData, so the index stays inside RcDataKinds.
  BrowseFile(this, file_, RcDataKinds()[kind < RcDataKinds().size() ? kind : uint8_t(rkRcData)].Filter,
             "ResEditorRcData");
}

TRcDataResource& TRcDataEditor::Items() const { return main_.Project().RcData; }

uint8_t TRcDataEditor::ChosenKind() const {
  return kind_->currentIndex() < 0 ? otherKind_ : uint8_t(kind_->currentIndex());
}

TEntryFields TRcDataEditor::Fields() const {
  TEntryFields f;
  f.Id = idField_->value();
  f.Name = FromQString(nameField_->text());
  // Both Fields and FieldsEntry read the file through FileNameFromQString, so the key check and
  // the stored entry see the same name.
  f.FileName = FileNameFromQString(file_->text());
  f.NeedsFile = true;
  return f;
}

TRcDataEntry TRcDataEditor::FieldsEntry() const {
  TRcDataEntry e;
  // The spin value is cut to 16 bits for the entry's id.
  e.Id = uint16_t(idField_->value());
  e.Name = FromQString(nameField_->text());
  e.FileName = FileNameFromQString(file_->text());
  e.MemOptions = options_->Options();
  e.SetKind(ChosenKind());
  e.SetCompression(compression_->Method());
  return e;
}

}  // namespace vesper::resedit
