// The file behind one viewer page: the path the user opened and the file the
// viewer reads. A binary form (decided by its content, whatever its name) is
// shown as its text, from a temporary file that belongs to the page and is
// deleted with it.
#pragma once

#include <memory>
#include <string>

namespace vesper {
class TFormTextFile;
}  // namespace vesper

namespace vesper::fileview {

class TViewDocument {
 public:
  TViewDocument();
  ~TViewDocument();
  TViewDocument(const TViewDocument&) = delete;
  TViewDocument& operator=(const TViewDocument&) = delete;

  // Takes `path`, converting a binary form to its temporary text file.
  // Raises when the form cannot be read or does not convert; the document
  // is then unchanged. Any other file is only named here: the viewer reads
  // it (and reports when it cannot).
  void Open(const std::string& path);

  const std::string& Path() const { return path_; }
  bool IsForm() const { return form_ != nullptr; }
  // What the viewer shows: the form's text file, else Path().
  const std::string& ViewPath() const;
  // "Form View - " + path for a form, else "File View - " + path.
  std::string Caption() const;
  // The file name without folder and extension.
  std::string SheetCaption() const;

 private:
  std::string path_;
  std::unique_ptr<TFormTextFile> form_;
};

}  // namespace vesper::fileview
