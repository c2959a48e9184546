// What the item editors share: a window beside the main window that edits
// the entry selected in its page's list and applies every change to the
// project and the list at once.
#pragma once

#include <QDialog>

#include "wizards/resedit/ResEditr.h"
#include "wizards/resedit/core/ResNotices.h"

class QLineEdit;
class QSpinBox;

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
  // The settings that decide what happens after an add.
  const TResSettings& Settings() const { return main_.Settings(); }

  TResEditr& main_;
  TResPage page_;
  QSpinBox* row_ = nullptr;
  QLineEdit* nameField_ = nullptr;
};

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
