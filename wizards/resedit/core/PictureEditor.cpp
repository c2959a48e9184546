#include "wizards/resedit/core/PictureEditor.h"

#include "platform/Files.h"
#include "platform/Format.h"
#include "platform/Process.h"

namespace vesper::resedit {

TPictureEdit EditPicture(const std::string& imageEditor, const std::string& fileName, const TResUserIO& io) {
  if (imageEditor.empty() || !FileExists(fileName)) return TPictureEdit::peView;
  std::string program = FindProgram(imageEditor);
  // A full path never starts with "-", so the editor cannot take it for an option.
  if (program.empty() || !ExecuteAndWait({program, ExpandFileName(fileName)}).Started) {
    io.ShowError(Format("%s failed to execute", {imageEditor}));
    return TPictureEdit::peFailed;
  }
  return TPictureEdit::peEdited;
}

}  // namespace vesper::resedit
