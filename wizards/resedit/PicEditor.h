// The picture editors ("Bitmap Editor", "Icon Editor", "Cursor Editor"):
// name, id, file, memory options and load by name of the entry selected in
// the main window, with its picture; bitmaps add the compression method and
// its ratio test.
#pragma once

#include "wizards/resedit/ItemEditor.h"
#include "wizards/resedit/core/PictureFile.h"
#include "wizards/resedit/core/ResChecks.h"

class QCheckBox;
class QLineEdit;
class QSpinBox;

namespace vesper::resedit {

class TCompressionBox;
class TMemOptionsBox;
class TPictureView;

// The kind of picture a page holds (bitmaps, icons or cursors).
TPictureKind PictureKindOf(TResPage page);

class TPicEditor : public TItemEditor {
 public:
  // `page` is rpBitmaps, rpIcons or rpCursors.
  TPicEditor(TResEditr& main, TResPage page);

  void LoadRow(int row) override;
  void ClearFields() override;

  void AddClick();
  void UpdateClick();
  void DeleteClick();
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

 private:
  template <class F>
  decltype(auto) WithList(F f);
  template <class E>
  E Entry() const;
  void Clip() override;
  TEntryFields Fields() const;
  TResCheck FileCheck() const;
  void FileChanged();
  void StartImageEditor(const std::vector<std::string>& argv, const std::string& path);

  TPictureKind kind_;
  QLineEdit *name_, *file_;
  QSpinBox* id_;
  QCheckBox* byName_;
  TMemOptionsBox* options_;
  TCompressionBox* compression_ = nullptr;  // bitmaps only
  TPictureView* picture_;
};

}  // namespace vesper::resedit
