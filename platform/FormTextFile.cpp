/*
 * Converts a binary form file to text in a temporary file and back. Open does all reading,
 * converting and writing into locals before storing any member, so a failure leaves the object
 * closed. SaveBack reads the temporary file back, and the stored bytes, text and stamp let it skip
 * reconverting unchanged text and let ChangedOnDisk notice outside edits.
 */
#include "platform/FormTextFile.h"

#include <fstream>

#include "platform/Exception.h"
#include "platform/Files.h"

namespace vesper {

namespace {

const std::string_view kSignature = "TPF0";

}  // namespace

TFormTextFile::~TFormTextFile() { Close(); }

bool TFormTextFile::IsBinaryForm(std::string_view data) {
  if (data.substr(0, kSignature.size()) == kSignature) return true;
  if (DetectFormFileKind(data) != TFormFileKind::fkResource) return false;
  try {
    // A resource file counts only when its form data, at the offset ReadResHeader returns, start
    // with the signature; a damaged header means it is not a form.
    return data.substr(ReadResHeader(data), kSignature.size()) == kSignature;
  } catch (const EReadError&) {
    return false;
  }
}

bool TFormTextFile::IsBinaryFormFile(const std::string& path) {
  // The signature and a resource header with a class name fit in this.
  std::string head(512, '\0');
  std::ifstream in(path, std::ios::binary);
  in.read(head.data(), std::streamsize(head.size()));
  head.resize(size_t(in.gcount()));
  return IsBinaryForm(head);
}

void TFormTextFile::Open(const std::string& path, std::string_view prefix) {
  Close();
  std::string bytes = ReadFileBytes(path);
  if (!IsBinaryForm(bytes)) throw EReadError("Stream read error at offset 0: " + path + " is not a binary form");
  const TFormFileKind kind = DetectFormFileKind(bytes);
  std::string text = kind == TFormFileKind::fkResource ? ObjectResourceToText(bytes) : ObjectBinaryToText(bytes);
  std::string temp = CreateTempFile(prefix);
  try {
    SaveFileAtomic(temp, text);
  } catch (...) {
    DeleteFile(temp);
    throw;
  }
  formPath_ = path;
  tempFile_ = std::move(temp);
  bytes_ = std::move(bytes);
  text_ = std::move(text);
  kind_ = kind;
  stamp_ = FileStampOf(path);
}

void TFormTextFile::SaveBack(bool backup) {
  std::string text = ReadFileBytes(tempFile_);
  std::string bytes;
  // Unchanged text gives back exactly the bytes as read, rather than a reconversion.
  if (text == text_) bytes = bytes_;
  else if (kind_ == TFormFileKind::fkResource) bytes = ObjectTextToResource(text);
  else bytes = ObjectTextToBinary(text);
  SaveFileThroughLinks(formPath_, bytes, backup);
  // Members change only after the write succeeded.
  bytes_ = std::move(bytes);
  text_ = std::move(text);
  stamp_ = FileStampOf(formPath_);
}

bool TFormTextFile::ChangedOnDisk() const {
  return IsOpen() && stamp_.exists && !(FileStampOf(formPath_) == stamp_);
}

void TFormTextFile::Close() {
  if (!tempFile_.empty()) DeleteFile(tempFile_);
  tempFile_.clear();
  formPath_.clear();
  bytes_.clear();
  text_.clear();
  stamp_ = TFileStamp();
}

}  // namespace vesper
