// A double click on the picture of the bitmap, icon or cursor editor: the
// `ImageEditor` setting names the program that edits the entry's file.
#pragma once

#include <string>

#include "wizards/resedit/core/ResNotices.h"

namespace vesper::resedit {

enum class TPictureEdit {
  peView,    // no image editor set, or no such file: show the picture in "Bitmap View"
  peEdited,  // the editor ran and ended: reload the picture
  peFailed,  // "%s failed to execute" was shown
};

// Runs the image editor with the file's full path as its one argument (an
// argument vector, never a shell) and waits for it to end. The setting comes
// from stored files too, so it is only ever run from here, when the user
// asks; a name that is no executable program fails.
TPictureEdit EditPicture(const std::string& imageEditor, const std::string& fileName, const TResUserIO& io);

}  // namespace vesper::resedit
