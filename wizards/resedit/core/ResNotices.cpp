/*
 * Default answers and thin wrappers over the operation's callbacks.
 */
#include "wizards/resedit/core/ResNotices.h"

namespace vesper::resedit {

bool IsQuestion(const TResNotice& notice) {
  return notice.Buttons == mbYesNo || notice.Buttons == mbYesNoCancel;
}

TModalResult HeadlessAnswer(const TResNotice& notice) {
  if (IsQuestion(notice)) return mrNo;
  // Without Ask, a question gets No, an OK box gets OK, and any other button set gets Cancel.
  return (notice.Buttons == mbOK || notice.Buttons == mbOKCancel) ? mrOk : mrCancel;
}

TModalResult TResUserIO::Show(const TResNotice& notice) const {
  return Ask ? Ask(notice) : HeadlessAnswer(notice);
}

void TResUserIO::ShowError(const std::string& text) const {
  // The result is dropped; headless, it is OK.
  Show({mtError, "", text, mbOK, mrNone});
}

void TResUserIO::Status(const std::string& text) const {
  if (Progress) Progress(text);
}

}  // namespace vesper::resedit
