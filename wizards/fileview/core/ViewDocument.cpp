/*
 * Turns a page's path into the file the viewer reads and the captions it shows, and owns a
 * converter for a binary form.
 */
#include "wizards/fileview/core/ViewDocument.h"

#include "platform/Files.h"
#include "platform/FormTextFile.h"

namespace vesper::fileview {

TViewDocument::TViewDocument() = default;
TViewDocument::~TViewDocument() = default;

void TViewDocument::Open(const std::string& path) {
  std::unique_ptr<TFormTextFile> form;
  if (TFormTextFile::IsBinaryFormFile(path)) {
    form = std::make_unique<TFormTextFile>();
    form->Open(path, "ST");
  }
  // This is set only after the conversion succeeds, so a throw leaves both members unchanged; a
  // plain file resets form_ and releases an earlier form's text.
  form_ = std::move(form);
  path_ = path;
}

const std::string& TViewDocument::ViewPath() const { return form_ ? form_->TempFile() : path_; }

std::string TViewDocument::Caption() const { return (form_ ? "Form View - " : "File View - ") + path_; }

std::string TViewDocument::SheetCaption() const {
  const std::string name = ExtractFileName(path_);
  const std::string bare = ChangeFileExt(name, "");
  return bare.empty() ? name : bare;  // ".profile" keeps its name
}

}  // namespace vesper::fileview
