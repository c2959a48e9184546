// The types of the dialogs service (ui/Dialogs.h): a message box's type, its
// button set and the answer. Qt-free, so that engine code that asks its
// user a question through a callback speaks the same types.
#pragma once

#include <cstdint>

namespace vesper {

enum TMsgDlgType : uint8_t { mtInformation, mtConfirmation, mtWarning, mtError };

enum TMsgDlgButtons : uint8_t { mbOK, mbOKCancel, mbYesNo, mbYesNoCancel, mbAbortRetryIgnore };

// The button that closed a box or modal window. The values are a QDialog's
// result codes: accept() gives mrOk, reject() gives 0, read as mrCancel.
enum TModalResult : int {
  mrNone = 0,
  mrOk = 1,
  mrCancel = 2,
  mrAbort = 3,
  mrRetry = 4,
  mrIgnore = 5,
  mrYes = 6,
  mrNo = 7
};

}  // namespace vesper
