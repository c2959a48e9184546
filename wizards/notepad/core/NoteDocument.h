// The file behind one notepad page: the name the user knows it by and, for
// a binary form, the temporary text file of its own that the editor works on
// and that goes back to the form when saved.
#pragma once

#include <memory>
#include <string>

namespace vesper {
class TFormTextFile;
class TTextFile;
}  // namespace vesper

namespace vesper::notepad {

class TNoteDocument {
 public:
  static constexpr const char* kUntitled = "Untitled";

  TNoteDocument();
  ~TNoteDocument();

  // A new file named "Untitled".
  void New();
  // Takes `path`; a binary form (by its content, whatever its name) is
  // converted to its temporary text file. Raises when the file cannot be
  // read or the form does not convert; the document is then unchanged.
  void Open(const std::string& path);

  const std::string& Path() const { return path_; }
  // The name "Untitled", compared ignoring case.
  bool IsUntitled() const;
  bool IsForm() const;
  // The file the editor reads and writes: the form's text file, else Path().
  const std::string& EditPath() const;
  // "Form View - " + path for a form, else "Text Edit - " + path
  // ("Text Edit - UNTITLED" for a new file).
  std::string Caption() const;
  // The file name without folder and extension.
  std::string SheetCaption() const;

  // After the editor wrote EditPath(): a form's text goes back to the form
  // (a backup first when `backup`). Raises when the text does not convert.
  void Saved(bool backup);
  // Takes the name the text was saved under (not for forms).
  void SavedAs(const std::string& path);
  // True when the file changed on disk since it was read or written;
  // `editorFile` is what the editor read (the text file of a non-form).
  bool ChangedOnDisk(const TTextFile& editorFile) const;

 private:
  std::string path_ = kUntitled;
  std::unique_ptr<TFormTextFile> form_;
};

}  // namespace vesper::notepad
