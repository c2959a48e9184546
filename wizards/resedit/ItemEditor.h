// What the item editors share: a window beside the main window that edits
// the entry selected in its page's list and applies every change to the
// project and the list at once.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QSpinBox>

#include <functional>
#include <tuple>
#include <vector>

#include "wizards/resedit/ResEditr.h"
#include "wizards/resedit/core/ResChecks.h"
#include "wizards/resedit/core/ResNotices.h"

class QFormLayout;
class QGridLayout;
class QLineEdit;
class QPushButton;

namespace vesper::resedit {

// A typed blank becomes "_" (names and name prefixes).
void BlanksToUnderscores(QLineEdit* edit);

class TItemEditor : public QDialog {
 public:
  TItemEditor(TResEditr& main, TResPage page, const char* caption);

  TResPage Page() const { return page_; }
  // Shows the entry of the main list's row, and follows it with the row
  // control.
  virtual void LoadRow(int row) = 0;
  // "Cl&ear": the kind's prefix, the id step, everything else empty.
  virtual void ClearFields() = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The row control and the Up and Down keys in `nameField` walk the list.
  QSpinBox* RowControl(QLineEdit* nameField);
  void SyncRowControl(int row);
  void SelectRow(int row);
  int CurrentRow() const;
  // Shows a refused check; true when refused. `idField` gets the focus when
  // the check is about the id.
  bool Refused(const TResCheck& check, QWidget* idField);
  // After an add or update: the project is modified and the list shows the
  // entry at `index` selected.
  void AfterChange(int index);
  // The snippet of the editor's clip button (what `AutoClip` copies).
  virtual void Clip() {}
  // After an add of `addedId`: the clip, the clearing and the id step, in
  // this order.
  void FinishAdd(int addedId, QSpinBox* idField);
  // After the entry of `row` was deleted from a list now `count` long: the
  // row that now has that index, or the last, is selected and loaded; an
  // empty list clears the fields.
  void AfterDelete(int row, int count);
  using TButtonDefs = std::vector<std::tuple<const char*, const char*, std::function<void()>>>;
  // A button that runs `click` guarded.
  QPushButton* Button(const char* name, const char* caption, std::function<void()> click);
  // A row caption whose mnemonic moves to the row's field (rows made of layouts get none).
  static QLabel* Caption(const char* text, QWidget* buddy);
  // The buttons (object name, caption, handler) in rows of `perRow`, then "&Close".
  QGridLayout* Buttons(const TButtonDefs& defs, int perRow = 4);
  // The "&Name" row (at most 32 characters unless `anyLength`) and the "&Id"
  // row (1 to `maxId`): nameField_ and idField_.
  void AddKeyFields(QFormLayout* layout, int maxId, bool anyLength = false);
  // The name and id of a cleared editor: `prefix` with the caret at its
  // end, the id step.
  void ClearKey(const std::string& prefix);
  // The settings that decide what happens after an add.
  const TResSettings& Settings() const { return main_.Settings(); }

  TResEditr& main_;
  TResPage page_;
  QSpinBox* row_ = nullptr;
  QLineEdit* nameField_ = nullptr;
  QSpinBox* idField_ = nullptr;  // set by AddKeyFields
};

// An editor over one keyed list: its add, update and delete. `Base` is
// TItemEditor or an editor class that shares more of its window.
template <class List, class Base = TItemEditor>
class TKeyedEditor : public Base {
 public:
  using Entry = typename List::EntryType;
  using Base::Base;

  void AddClick();
  void UpdateClick();
  void DeleteClick();

 protected:
  using TButtonDefs = TItemEditor::TButtonDefs;
  virtual List& Items() const = 0;
  // What the fields hold: for the checks, and as the stored entry.
  virtual TEntryFields Fields() const = 0;
  virtual Entry FieldsEntry() const = 0;
  // Checks of the fields after the key checks of an add or update; true
  // when refused (and shown).
  virtual bool RefusedFields() { return false; }
  // After the fields were added or stored as the selected entry.
  virtual void Stored() {}
  // "&Add", "&Update", "&Delete" and "Cl&ear", then `extra`.
  TButtonDefs EditButtons(TButtonDefs extra = {});
};

template <class List, class Base>
void TKeyedEditor<List, Base>::AddClick() {
  List& list = Items();
  if (this->Refused(CheckAdd(list, Fields()), this->idField_) || RefusedFields()) return;
  int added = this->idField_->value();
  Entry* entry = list.Insert(FieldsEntry());
  this->AfterChange(list.IndexOf(entry));
  Stored();
  this->FinishAdd(added, this->idField_);
}

template <class List, class Base>
void TKeyedEditor<List, Base>::UpdateClick() {
  List& list = Items();
  if (list.Empty()) return AddClick();
  const Entry* own = list.At(this->CurrentRow());
  if (!own) return;
  if (this->Refused(CheckUpdate(list, own->Id, Fields()), this->idField_) || RefusedFields()) return;
  Entry* entry = list.Update(own->Id, FieldsEntry());
  if (!entry) return;
  this->AfterChange(list.IndexOf(entry));
  Stored();
  if (this->Settings().AutoClip) this->Clip();
}

template <class List, class Base>
void TKeyedEditor<List, Base>::DeleteClick() {
  List& list = Items();
  int row = this->CurrentRow();
  const Entry* own = list.At(row);
  if (!own) return;
  list.Delete(own->Id);
  this->AfterDelete(row, list.Count());
}

template <class List, class Base>
TItemEditor::TButtonDefs TKeyedEditor<List, Base>::EditButtons(TButtonDefs extra) {
  TButtonDefs defs = {{"btnAdd", "&Add", [this] { AddClick(); }},
                      {"btnUpdate", "&Update", [this] { UpdateClick(); }},
                      {"btnDelete", "&Delete", [this] { DeleteClick(); }},
                      {"btnClear", "Cl&ear", [this] { this->ClearFields(); }}};
  defs.insert(defs.end(), extra.begin(), extra.end());
  return defs;
}

// Runs `change` with the main window's list handling suspended.
template <class F>
auto WhileBusy(TResEditr& main, F change) {
  bool was = main.Busy();
  main.SetBusy(true);
  struct Restore {
    TResEditr& m;
    bool was;
    ~Restore() { m.SetBusy(was); }
  } restore{main, was};
  return change();
}

}  // namespace vesper::resedit
