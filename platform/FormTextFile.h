// A binary form file shown or edited as text: its text form goes to a
// temporary file of its own, and the text of that file goes back to the
// form file in the form it was read in (binary, with or without the 16-bit
// resource header). What is a form is decided by the file's content.
#pragma once

#include <string>
#include <string_view>

#include "platform/TextFile.h"
#include "platform/filer/FormConverter.h"

namespace vesper {

class TFormTextFile {
 public:
  TFormTextFile() = default;
  // Deletes the temporary file.
  ~TFormTextFile();
  TFormTextFile(const TFormTextFile&) = delete;
  TFormTextFile& operator=(const TFormTextFile&) = delete;

  // True when `data` is a binary form: "TPF0", or a form's resource header
  // followed by "TPF0". A form stored as text is a text file.
  static bool IsBinaryForm(std::string_view data);
  static bool IsBinaryFormFile(const std::string& path);

  // Reads the form `path` and writes its text to a new temporary file named
  // `prefix`XXXXXX in the temporary folder. Raises EFOpenError, EReadError
  // (not a binary form, or a damaged one) or EFCreateError; then nothing is
  // left behind.
  void Open(const std::string& path, std::string_view prefix = "ST");
  bool IsOpen() const { return !tempFile_.empty(); }
  const std::string& FormPath() const { return formPath_; }
  const std::string& TempFile() const { return tempFile_; }
  TFormFileKind Kind() const { return kind_; }

  // Converts the temporary file's text back to the kind read and writes it
  // over the form (SaveFileThroughLinks); the bytes read when the text is
  // unchanged. Raises EParserError for text that does not convert, leaving
  // the form as it was.
  void SaveBack(bool backup);
  // True when the form is no longer the file read or written last.
  bool ChangedOnDisk() const;
  // Deletes the temporary file and forgets the form.
  void Close();

 private:
  std::string formPath_, tempFile_;
  std::string bytes_;  // the form as read or written last
  std::string text_;   // its text
  TFormFileKind kind_ = TFormFileKind::fkBinary;
  TFileStamp stamp_;
};

}  // namespace vesper
