// The picture editors ("Bitmap Editor", "Icon Editor", "Cursor Editor"):
// name, id, file, memory options and load by name of the entry selected in
// the main window, with its picture; bitmaps add the compression method and
// its ratio test.
#pragma once

#include "wizards/resedit/ItemEditor.h"
#include "wizards/resedit/core/PictureFile.h"
#include "wizards/resedit/core/ResChecks.h"

class QBoxLayout;
class QCheckBox;
class QLineEdit;
class QSpinBox;

namespace vesper::resedit {

class TCompressionBox;
class TMemOptionsBox;
class TPictureView;

// The kind of picture a page holds (bitmaps, icons or cursors).
TPictureKind PictureKindOf(TResPage page);

// What the three editors share; NewPicEditor makes the one of a page.
class TPicEditor : public TItemEditor {
 public:
  void ClearFields() override;

  virtual void AddClick() = 0;
  virtual void UpdateClick() = 0;
  virtual void DeleteClick() = 0;
  void BrowseClick();
  void ClipLoadResClick();
  // The picture's double click: the image editor of the settings on the
  // file, or "Bitmap View" on the picture without one.
  void PictureDoubleClick();
  // The picture and the list rows read again (the file has changed).
  void ReloadPicture();

  TPictureView* Picture() const { return picture_; }
  // The file field resolved as compiling does ("" when there is none).
  std::string PictureFile() const;

 protected:
  // `page` is rpBitmaps, rpIcons or rpCursors.
  TPicEditor(TResEditr& main, TResPage page);
  // The button rows under the fields and the picture.
  void AddButtons(const TButtonDefs& defs);
  void Clip() override;
  TEntryFields KeyFields() const;
  // The file check of an add or update; true when refused.
  bool RefusedFile();
  template <class E>
  E FieldsAs() const;
  template <class E>
  void Show(const E& e, int row);

 private:
  void FileChanged();
  void StartImageEditor(const std::vector<std::string>& argv, const std::string& path);

  TPictureKind kind_;
  QLineEdit* file_;
  QCheckBox* byName_;
  TMemOptionsBox* options_;
  TCompressionBox* compression_ = nullptr;  // bitmaps only
  TPictureView* picture_;
  QBoxLayout* layout_;
};

// The editor of `page` (rpBitmaps, rpIcons or rpCursors).
TPicEditor* NewPicEditor(TResEditr& main, TResPage page);

}  // namespace vesper::resedit
