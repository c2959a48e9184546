/*
 * Implements the history editor on TItemEditor: author and comment fields, the shared row control
 * over the comment field, and Add, Update and Delete buttons that change the project's history
 * list at once. Add and Update run the comment through the history checks and show a refusal as an
 * information message; after a change AfterChange marks the project modified, refills the list and
 * selects the entry.
 */
#include "wizards/resedit/HistEditor.h"

#include <QFormLayout>
#include <QLineEdit>

#include "ui/Dialogs.h"
#include "ui/QtText.h"
#include "wizards/resedit/core/ResChecks.h"
#include "wizards/resedit/core/Resources.h"

namespace vesper::resedit {
namespace {

// A refused check is shown as information, where TItemEditor::Refused shows an error; true means
// the caller stops.
bool Declined(const TResCheck& check) {
  if (check) return false;
  MessageDlg(check.Message, mtInformation, mbOK);
  return true;
}

}  // namespace

THistEditor::THistEditor(TResEditr& main) : TItemEditor(main, rpHistory, "History Editor") {
  setObjectName("HistEditor");
  auto* layout = new QFormLayout(this);
  author_ = new QLineEdit;
  author_->setObjectName("edAuthor");
  author_->setMaxLength(12);
  comment_ = new QLineEdit;
  comment_->setObjectName("edMod");
  comment_->setMaxLength(254);
  comment_->setMinimumWidth(360);
  layout->addRow("A&uthor", author_);
  layout->addRow("&Mod", comment_);
  // The row control watches the comment field, so Up and Down there walk the history list.
  layout->addRow("Row", RowControl(comment_));
  layout->addRow(Buttons({{"btnAdd", "&Add", [this] { AddClick(); }},
                          {"btnUpdate", "&Update", [this] { UpdateClick(); }},
                          {"btnDelete", "&Delete", [this] { DeleteClick(); }}}));
}

void THistEditor::LoadRow(int row) {
  const THistoryEntry* e = main_.Project().History.At(row);
  // A row with no entry falls back to cleared fields.
  if (!e) return ClearFields();
  author_->setText(ToQString(e->Author));
  comment_->setText(ToQString(e->Comments));
  SyncRowControl(row);
}

void THistEditor::ClearFields() {
  // Clearing refills the author from the settings rather than emptying it.
  author_->setText(ToQString(Settings().HistoryAuthor));
  comment_->clear();
  comment_->setFocus();
}

void THistEditor::AddClick() {
  std::string comment = FromQString(comment_->text());
  if (Declined(CheckHistoryAdd(comment))) return;
  const TVersionResource& v = main_.Project().Version;
  THistoryResource& history = main_.Project().History;
  // The new entry copies the version page's packed file and product versions and its internal
  // date, so it records the version current at the add.
  THistoryEntry* entry = history.Append({PackVersion(v.FileVersion()), PackVersion(v.ProductVersion()),
                                         v.InternalDate(), FromQString(author_->text()), comment});
  AfterChange(history.IndexOf(entry));
  // Clearing comes after AfterChange, so the list already shows the new entry.
  if (Settings().ClearEdAdd) ClearFields();
}

void THistEditor::UpdateClick() {
  THistoryResource& history = main_.Project().History;
  // With an empty history, Update acts as Add.
  if (history.Empty()) return AddClick();
  THistoryEntry* own = history.At(CurrentRow());
  if (!own) return;
  std::string comment = FromQString(comment_->text());
  if (Declined(CheckHistoryUpdate(comment))) return;
  own->Author = FromQString(author_->text());
  own->Comments = comment;
  AfterChange(history.IndexOf(own));
}

void THistEditor::DeleteClick() {
  THistoryResource& history = main_.Project().History;
  int row = CurrentRow();
  // Nothing follows when the delete fails; otherwise AfterDelete gets the old row and the new
  // count.
  if (!history.Delete(history.At(row))) return;
  AfterDelete(row, history.Count());
}

}  // namespace vesper::resedit
