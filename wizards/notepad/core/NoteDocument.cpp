/*
 * Tracks which file a notepad page shows. For a binary form, it owns the converted text file that
 * the editor works on. Open decides by the file's content whether it is a form. Saved pushes the
 * edited text back into the form. SavedAs renames only plain text documents, because a form's name
 * must stay the file the text converts back to.
 */
#include "wizards/notepad/core/NoteDocument.h"

#include "platform/Files.h"
#include "platform/FormTextFile.h"
#include "platform/StrUtils.h"
#include "platform/TextFile.h"

namespace vesper::notepad {

TNoteDocument::TNoteDocument() = default;
TNoteDocument::~TNoteDocument() = default;

void TNoteDocument::New() {
  form_.reset();
  path_ = kUntitled;
}

void TNoteDocument::Open(const std::string& path) {
  // The form is built in a local first, so a throw from its Open leaves form_ and path_ as they
  // were.
  std::unique_ptr<TFormTextFile> form;
  if (TFormTextFile::IsBinaryFormFile(path)) {
    form = std::make_unique<TFormTextFile>();
    form->Open(path);
  } else if (!FileExists(path)) {
    // Nothing is read here for a text file; this read runs only to raise the error for a path that
    // does not exist.
    ReadFileBytes(path);  // raises the open error
  }
  // Opening a text file stores a null here, dropping any form the page held before.
  form_ = std::move(form);
  path_ = path;
}

bool TNoteDocument::IsUntitled() const { return SameText(path_, kUntitled); }

bool TNoteDocument::IsForm() const { return form_ != nullptr; }

const std::string& TNoteDocument::EditPath() const { return form_ ? form_->TempFile() : path_; }

std::string TNoteDocument::Caption() const {
  if (form_) return "Form View - " + path_;
  return "Text Edit - " + (IsUntitled() ? UpperCase(path_) : path_);
}

std::string TNoteDocument::SheetCaption() const {
  const std::string name = ExtractFileName(path_);
  const std::string bare = ChangeFileExt(name, "");
  return bare.empty() ? name : bare;  // ".profile" keeps its name
}

void TNoteDocument::Saved(bool backup) {
  if (form_) form_->SaveBack(backup);
}

void TNoteDocument::SavedAs(const std::string& path) {
  if (!form_) path_ = path;
}

bool TNoteDocument::ChangedOnDisk(const TTextFile& editorFile) const {
  if (form_) return form_->ChangedOnDisk();
  return editorFile.ChangedOnDisk(path_);
}

}  // namespace vesper::notepad
