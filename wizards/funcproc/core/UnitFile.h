// Which file the routine lists are made of, and whether it is text.
#pragma once

#include <string>

namespace vesper::funcproc {

// The unit to list for `fileName`: a form file (".DFM" anywhere in the
// upper-cased name) stands for the unit beside it with the extension ".pas",
// whose name is matched ignoring case; when none exists, the ".pas" name as
// it would be. Any other name is returned unchanged.
std::string UnitFileName(const std::string& fileName);

// True when the first bytes (at most 31) hold no control byte other than
// tab, line feed, carriage return and form feed. Bytes above 127 are text
// (UTF-8 or accented units).
bool LooksLikeText(const std::string& head);

// The message shown for a file that is not text.
std::string NotTextMessage(const std::string& fileName);

// Reads the head of `fileName` and raises Exception with NotTextMessage
// when it is not text (or with the reading error when it cannot be read).
void CheckTextFile(const std::string& fileName);

}  // namespace vesper::funcproc
