// What the item editors share: a window beside the main window that edits
// the entry selected in its page's list and applies every change to the
// project and the list at once.
#pragma once

#include <QDialog>

#include "wizards/resedit/ResEditr.h"

namespace vesper::resedit {

class TItemEditor : public QDialog {
 public:
  TItemEditor(TResEditr& main, TResPage page);

  TResPage Page() const { return page_; }
  // Shows the entry of the main list's row (the selected one), or clears
  // the fields when the list is empty.
  virtual void LoadRow(int row) = 0;
  virtual void ClearFields() = 0;

 protected:
  TResEditr& main_;
  TResPage page_;
};

}  // namespace vesper::resedit
