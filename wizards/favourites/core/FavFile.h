// The ".fav" file of a favourites list: a sequence of filer values
// (platform/filer). A file that is not one, or whose references do not hold,
// is refused whole.
#pragma once

#include <string>
#include <string_view>

#include "platform/Exception.h"
#include "wizards/favourites/core/FavList.h"

namespace vesper::favourites {

// A ".fav" file that cannot be loaded; the message names the file.
VESPER_EXCEPTION(EFavFileError, Exception)

// The list in `data`; `fileName` is for messages. Raises EFavFileError "%s is
// not a Favourites File" when the signature is missing, and "%s is a damaged
// Favourites File: ..." for anything else that is wrong.
TFavList ReadFavList(std::string_view data, const std::string& fileName);
// The file's bytes. Raises EWriteError for values the format cannot hold.
std::string WriteFavList(const TFavList& list);

TFavList LoadFavFile(const std::string& fileName);
// Replaces the file atomically.
void SaveFavFile(const std::string& fileName, const TFavList& list);

}  // namespace vesper::favourites
