/*
 * A form for one string entry of the project. The constructor lays out the key fields, a text
 * field of at most 255 characters, a row control and four buttons. LoadRow fills the form from the
 * row of the project's string list. Fields and FieldsEntry read the form back for the keyed
 * editor's checks and for the entry it stores. The clip buttons put a code snippet for the entry's
 * name on the clipboard. Copy and Paste move name, id and text together as one clipboard text.
 */
#include "wizards/resedit/StrEditor.h"

#include <QApplication>
#include <QClipboard>
#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>

#include "ui/QtText.h"
#include "wizards/resedit/core/ResListings.h"
#include "wizards/resedit/core/Resources.h"

namespace vesper::resedit {

TStrEditor::TStrEditor(TResEditr& main) : TKeyedEditor(main, rpStrings, "String Editor") {
  setObjectName("StrEditor");
  auto* layout = new QFormLayout(this);
  AddKeyFields(layout, 65534);
  text_ = new QLineEdit;
  text_->setObjectName("edText");
  text_->setMaxLength(255);
  text_->setMinimumWidth(320);
  layout->addRow("&Text", text_);
  layout->addRow("Row", RowControl(nameField_));
  layout->addRow(Buttons(EditButtons({
      {"btnClipLoadStr", "Clip &LoadStr", [this] { ClipLoadStrClick(); }},
      {"btnClipFmtStr", "Clip F&mtStr", [this] { ClipFmtStrClick(); }},
      {"btnCopy", "&Copy", [this] { CopyClick(); }},
      {"btnPaste", "&Paste", [this] { PasteClick(); }},
  })));
}

void TStrEditor::LoadRow(int row) {
  const TStringEntry* e = main_.Project().Strings.At(row);
  // A row without an entry (At gives null) empties the form instead of leaving the previous
  // entry's values in it.
  if (!e) return ClearFields();
  nameField_->setText(ToQString(e->Name));
  idField_->setValue(e->Id);
  text_->setText(ToQString(e->Text));
  SyncRowControl(row);
}

void TStrEditor::ClearFields() {
  ClearKey(Settings().StringPrefix);
  text_->clear();
}

TStringResource& TStrEditor::Items() const { return main_.Project().Strings; }

TEntryFields TStrEditor::Fields() const {
  TEntryFields f;
  f.Id = idField_->value();
  f.Name = FromQString(nameField_->text());
  f.Text = FromQString(text_->text());
  // Strings must have a text, so the keyed editor's checks refuse an entry whose text is empty.
  f.NeedsText = true;
  return f;
}

TStringEntry TStrEditor::FieldsEntry() const {
  TStringEntry e;
  // The spin box value is narrowed to the entry's 16-bit id.
  e.Id = uint16_t(idField_->value());
  e.Name = FromQString(nameField_->text());
  e.Text = FromQString(text_->text());
  return e;
}

void TStrEditor::ClipLoadStrClick() {
  // The snippet is built from the name field, so it names what is typed, even before the entry is
  // updated.
  QApplication::clipboard()->setText(ToQString(CodeSnippet(TSnippetKind::LoadStr, FromQString(nameField_->text()))));
}

void TStrEditor::ClipFmtStrClick() {
  QApplication::clipboard()->setText(ToQString(CodeSnippet(TSnippetKind::FmtLoadStr, FromQString(nameField_->text()))));
}

void TStrEditor::CopyClick() {
  // Copies the form as it stands, not the stored entry.
  QApplication::clipboard()->setText(
      ToQString(StringClipText(FromQString(nameField_->text()), idField_->value(), FromQString(text_->text()))));
}

void TStrEditor::PasteClick() {
  std::string name, text;
  int id = 0;
  // Clipboard text that does not parse leaves all three fields as they were. A parsed entry only
  // fills the form; nothing is stored until the user adds or updates.
  if (!ParseStringClipText(FromQString(QApplication::clipboard()->text()), name, id, text)) return;
  nameField_->setText(ToQString(name));
  idField_->setValue(id);
  text_->setText(ToQString(text));
}

}  // namespace vesper::resedit
