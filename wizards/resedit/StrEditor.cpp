#include "wizards/resedit/StrEditor.h"

#include <QApplication>
#include <QClipboard>
#include <QFormLayout>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/QtText.h"
#include "wizards/resedit/ResListView.h"
#include "wizards/resedit/core/ResListings.h"
#include "wizards/resedit/core/Resources.h"

namespace vesper::resedit {

TStrEditor::TStrEditor(TResEditr& main) : TItemEditor(main, rpStrings, "String Editor") {
  setObjectName("StrEditor");
  auto* layout = new QFormLayout(this);
  name_ = new QLineEdit;
  name_->setObjectName("edName");
  name_->setMaxLength(32);
  BlanksToUnderscores(name_);
  id_ = new QSpinBox;
  id_->setObjectName("edId");
  id_->setRange(1, 65534);
  text_ = new QLineEdit;
  text_->setObjectName("edText");
  text_->setMaxLength(255);
  text_->setMinimumWidth(320);
  layout->addRow("&Name", name_);
  layout->addRow("&Id", id_);
  layout->addRow("&Text", text_);
  layout->addRow("Row", RowControl(name_));
  auto* buttons = new QGridLayout;
  const std::tuple<const char*, const char*, void (TStrEditor::*)()> defs[] = {
      {"btnAdd", "&Add", &TStrEditor::AddClick},
      {"btnUpdate", "&Update", &TStrEditor::UpdateClick},
      {"btnDelete", "&Delete", &TStrEditor::DeleteClick},
      {"btnClear", "Cl&ear", &TStrEditor::ClearFields},
      {"btnClipLoadStr", "Clip &LoadStr", &TStrEditor::ClipLoadStrClick},
      {"btnClipFmtStr", "Clip F&mtStr", &TStrEditor::ClipFmtStrClick},
      {"btnCopy", "&Copy", &TStrEditor::CopyClick},
      {"btnPaste", "&Paste", &TStrEditor::PasteClick},
  };
  int at = 0;
  for (auto& [name, caption, handler] : defs) {
    auto* button = new QPushButton(caption);
    button->setObjectName(name);
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, Guarded([this, h = handler] { (this->*h)(); }));
    buttons->addWidget(button, at / 4, at % 4);
    ++at;
  }
  auto* close = new QPushButton("&Close");
  close->setObjectName("btnClose");
  close->setAutoDefault(false);
  connect(close, &QPushButton::clicked, this, &QDialog::close);
  buttons->addWidget(close, 2, 3);
  layout->addRow(buttons);
}

void TStrEditor::LoadRow(int row) {
  const TStringEntry* e = main_.Project().Strings.At(row);
  if (!e) return ClearFields();
  name_->setText(ToQString(e->Name));
  id_->setValue(e->Id);
  text_->setText(ToQString(e->Text));
  SyncRowControl(row);
}

void TStrEditor::ClearFields() {
  name_->setText(ToQString(Settings().StringPrefix));
  name_->setFocus();
  name_->setCursorPosition(name_->text().size());
  id_->setValue(Settings().BumpResId);
  text_->clear();
}

TEntryFields TStrEditor::Fields() const {
  TEntryFields f;
  f.Id = id_->value();
  f.Name = FromQString(name_->text());
  f.Text = FromQString(text_->text());
  f.NeedsText = true;
  return f;
}

TStringEntry TStrEditor::Entry() const {
  TStringEntry e;
  e.Id = uint16_t(id_->value());
  e.Name = FromQString(name_->text());
  e.Text = FromQString(text_->text());
  return e;
}

void TStrEditor::Clip() { ClipLoadStrClick(); }

void TStrEditor::AddClick() {
  TStringResource& list = main_.Project().Strings;
  if (Refused(CheckAdd(list, Fields()), id_)) return;
  int added = id_->value();
  TStringEntry* entry = list.Insert(Entry());
  AfterChange(list.IndexOf(entry));
  FinishAdd(added, id_);
}

void TStrEditor::UpdateClick() {
  TStringResource& list = main_.Project().Strings;
  if (list.Empty()) return AddClick();
  const TStringEntry* own = list.At(CurrentRow());
  if (!own) return;
  if (Refused(CheckUpdate(list, own->Id, Fields()), id_)) return;
  TStringEntry* entry = list.Update(own->Id, Entry());
  if (!entry) return;
  AfterChange(list.IndexOf(entry));
  if (Settings().AutoClip) Clip();
}

void TStrEditor::DeleteClick() {
  TStringResource& list = main_.Project().Strings;
  int row = CurrentRow();
  const TStringEntry* own = list.At(row);
  if (!own) return;
  list.Delete(own->Id);
  AfterDelete(row, list.Count());
}

void TStrEditor::ClipLoadStrClick() {
  QApplication::clipboard()->setText(ToQString(CodeSnippet(TSnippetKind::LoadStr, FromQString(name_->text()))));
}

void TStrEditor::ClipFmtStrClick() {
  QApplication::clipboard()->setText(ToQString(CodeSnippet(TSnippetKind::FmtLoadStr, FromQString(name_->text()))));
}

void TStrEditor::CopyClick() {
  QApplication::clipboard()->setText(
      ToQString(StringClipText(FromQString(name_->text()), id_->value(), FromQString(text_->text()))));
}

void TStrEditor::PasteClick() {
  std::string name, text;
  int id = 0;
  if (!ParseStringClipText(FromQString(QApplication::clipboard()->text()), name, id, text)) return;
  name_->setText(ToQString(name));
  id_->setValue(id);
  text_->setText(ToQString(text));
}

}  // namespace vesper::resedit
