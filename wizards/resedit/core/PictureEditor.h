// A double click on the picture of the bitmap, icon or cursor editor: the
// `ImageEditor` setting names the program that edits the entry's file.
#pragma once

#include <string>
#include <vector>

#include "wizards/resedit/core/ResNotices.h"

namespace vesper::resedit {

enum class TPictureEdit {
  peView,    // no image editor set, or no such file: show the picture in "Bitmap View"
  peEdited,  // the editor ran and ended (or is to be run): reload the picture
  peFailed,  // "%s failed to execute" was shown (or is to be shown)
};

// What to run: the program found for the setting and the file's full path
// as its one argument (an argument vector, never a shell). The setting comes
// from stored files too, so it is only ever run when the user asks; a name
// that is no executable program gives peFailed.
struct TPictureEditCommand {
  TPictureEdit Action = TPictureEdit::peView;
  std::vector<std::string> Argv;
};
TPictureEditCommand PictureEditCommand(const std::string& imageEditor, const std::string& fileName);
std::string PictureEditFailedMessage(const std::string& imageEditor);  // "%s failed to execute"

// Runs the command and waits for it to end (for callers without an event loop).
TPictureEdit EditPicture(const std::string& imageEditor, const std::string& fileName, const TResUserIO& io);

}  // namespace vesper::resedit
