/*
 * Implements the base window of the item editors: a non-modal dialog owned by the main window and
 * deleted when closed, with helpers that build key fields, button grids and a row spin box. The
 * spin box and the Up and Down keys in the watched field select rows in the main window's list for
 * the editor's page, and the main window then loads that row back through LoadRow. After an edit,
 * AfterChange, FinishAdd and AfterDelete run the settings-driven follow-up in a fixed order.
 */
#include "wizards/resedit/ItemEditor.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>

#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/QtText.h"
#include "wizards/resedit/ResListView.h"

namespace vesper::resedit {

void BlanksToUnderscores(QLineEdit* edit) {
  // textEdited fires only for user typing, not for setText, so the replacement does not retrigger;
  // the cursor is put back because setText moves it. "my res" becomes "my_res".
  QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
    if (!text.contains(' ')) return;
    int cursor = edit->cursorPosition();
    edit->setText(QString(text).replace(' ', '_'));
    edit->setCursorPosition(cursor);
  });
}

TItemEditor::TItemEditor(TResEditr& main, TResPage page, const char* caption)
    : QDialog(&main), main_(main), page_(page) {
  setModal(false);
  // Closing frees the editor, so no pointer to it stays valid after close.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(caption);
  setWindowIcon(main.windowIcon());
  move(100, 100);
}

QSpinBox* TItemEditor::RowControl(QLineEdit* nameField) {
  nameField_ = nameField;
  nameField->installEventFilter(this);
  row_ = new QSpinBox;
  row_->setObjectName("udRow");
  row_->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
  connect(row_, &QSpinBox::valueChanged, this, [this](int row) { SelectRow(row); });
  SyncRowControl(CurrentRow());
  return row_;
}

void TItemEditor::SyncRowControl(int row) {
  if (!row_) return;
  // Signals are blocked so setting the range and value does not re-enter SelectRow; an empty list
  // gives range 0 to 0, and a negative row shows 0.
  QSignalBlocker block(row_);
  int count = main_.ListOf(page_)->Count();
  row_->setRange(0, count > 0 ? count - 1 : 0);
  row_->setValue(row < 0 ? 0 : row);
}

int TItemEditor::CurrentRow() const { return main_.ListOf(page_)->CurrentRow(); }

void TItemEditor::SelectRow(int row) {
  TResListView* list = main_.ListOf(page_);
  // Out-of-range rows are ignored, so Up on the first row or the spin box on an empty list does
  // nothing.
  if (row < 0 || row >= list->Count()) return;
  main_.SetStatus(" " + std::to_string(row));
  list->SetCurrentRow(row);  // the main window loads the row here
}

QLabel* TItemEditor::Caption(const char* text, QWidget* buddy) {
  auto* label = new QLabel(text);
  label->setBuddy(buddy);
  return label;
}

QPushButton* TItemEditor::Button(const char* name, const char* caption, std::function<void()> click) {
  auto* button = new QPushButton(caption);
  button->setObjectName(name);
  button->setAutoDefault(false);
  connect(button, &QPushButton::clicked, this, Guarded(std::move(click)));
  return button;
}

QGridLayout* TItemEditor::Buttons(const TButtonDefs& defs, int perRow) {
  auto* grid = new QGridLayout;
  int at = 0;
  for (auto& [name, caption, click] : defs) {
    grid->addWidget(Button(name, caption, click), at / perRow, at % perRow);
    ++at;
  }
  // For example with perRow 4: three buttons give closeAt 3 (row 0, column 3), while four or five
  // buttons give 7 (row 1, column 3).
  int closeAt = at / perRow * perRow + perRow - 1;  // the last column of the last row
  grid->addWidget(Button("btnClose", "&Close", [this] { close(); }), closeAt / perRow, closeAt % perRow);
  return grid;
}

void TItemEditor::AddKeyFields(QFormLayout* layout, int maxId, bool anyLength) {
  nameField_ = new QLineEdit;
  nameField_->setObjectName("edName");
  if (!anyLength) nameField_->setMaxLength(32);
  BlanksToUnderscores(nameField_);
  idField_ = new QSpinBox;
  idField_->setObjectName("edId");
  // Ids start at 1.
  idField_->setRange(1, maxId);
  layout->addRow("&Name", nameField_);
  layout->addRow("&Id", idField_);
}

void TItemEditor::ClearKey(const std::string& prefix) {
  nameField_->setText(ToQString(prefix));
  nameField_->setFocus();
  // The caret goes after the prefix so typing continues the name.
  nameField_->setCursorPosition(nameField_->text().size());
  idField_->setValue(Settings().BumpResId);
}

bool TItemEditor::Refused(const TResCheck& check, QWidget* idField) {
  if (check) return false;
  // A refusal with an empty message is not shown but still stops the caller.
  if (!check.Message.empty()) MessageDlg(check.Message, mtError, mbOK);
  if (check.FocusId) idField->setFocus();
  return true;
}

void TItemEditor::AfterChange(int index) {
  main_.SetModified(true);
  // The list is refilled with its handling suspended, so the refill does not run the selection
  // path back into this editor.
  WhileBusy(main_, [&] { main_.FillList(page_, index); });
  SyncRowControl(index);
}

void TItemEditor::FinishAdd(int addedId, QSpinBox* idField) {
  if (Settings().AutoClip) Clip();
  if (Settings().ClearEdAdd) ClearFields();
  // The id step follows the clearing, which set the id to the step alone; for example added 100
  // with step 10 leaves 110.
  if (Settings().AutoIncId) idField->setValue(addedId + Settings().BumpResId);
}

void TItemEditor::AfterDelete(int row, int count) {
  // For example five entries and row 4 deleted: count is 4, so row 3 is selected; deleting the
  // only entry gives index -1 and clears the fields.
  AfterChange(row >= count ? count - 1 : row);
  if (count == 0)
    ClearFields();
  else
    LoadRow(CurrentRow());
}

bool TItemEditor::eventFilter(QObject* watched, QEvent* event) {
  if (watched == nameField_ && event->type() == QEvent::KeyPress) {
    int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
      // Up moves one row back, Down one forward; the key is consumed so the caret stays put.
      SelectRow(CurrentRow() + (key == Qt::Key_Up ? -1 : 1));
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace vesper::resedit
