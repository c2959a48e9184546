/*
 * Decides what a double click on a picture does, and runs it for callers without an event loop.
 * PictureEditCommand only plans: no editor setting or no file gives peView, an editor it cannot
 * find gives peFailed, and otherwise it gives an argument vector of program and full file path.
 * EditPicture runs that vector, waits for it, and turns a process that never started into peFailed
 * before showing the failure message.
 */
#include "wizards/resedit/core/PictureEditor.h"

#include "platform/Files.h"
#include "platform/Format.h"
#include "platform/Process.h"

namespace vesper::resedit {

TPictureEditCommand PictureEditCommand(const std::string& imageEditor, const std::string& fileName) {
  if (imageEditor.empty() || !FileExists(fileName)) return {};
  std::string program = FindProgram(imageEditor);
  if (program.empty()) return {TPictureEdit::peFailed, {}};
  // A full path never starts with "-", so the editor cannot take it for an option.
  return {TPictureEdit::peEdited, {program, ExpandFileName(fileName)}};
}

std::string PictureEditFailedMessage(const std::string& imageEditor) {
  return Format("%s failed to execute", {imageEditor});
}

TPictureEdit EditPicture(const std::string& imageEditor, const std::string& fileName, const TResUserIO& io) {
  TPictureEditCommand command = PictureEditCommand(imageEditor, fileName);
  if (command.Action == TPictureEdit::peEdited && !ExecuteAndWait(command.Argv).Started)
    command.Action = TPictureEdit::peFailed;
  if (command.Action == TPictureEdit::peFailed) io.ShowError(PictureEditFailedMessage(imageEditor));
  return command.Action;
}

}  // namespace vesper::resedit
