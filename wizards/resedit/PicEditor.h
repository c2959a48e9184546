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
class QRadioButton;
class QSpinBox;

namespace vesper::resedit {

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
  void TestClick();
  void ClipLoadResClick();
  // The picture's double click: "Bitmap View" on the picture.
  void PictureDoubleClick();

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
  uint16_t Options() const;
  void SetOptions(uint16_t options);
  uint8_t Compression() const;
  void SetCompression(uint8_t method);
  void FileChanged();

  TPictureKind kind_;
  QLineEdit *name_, *file_;
  QSpinBox* id_;
  QRadioButton *loadOnCall_, *preload_, *moveable_, *fixed_;
  QCheckBox *discardable_, *byName_;
  QRadioButton *none_ = nullptr, *rle_ = nullptr, *lzh_ = nullptr;
  TPictureView* picture_;
};

}  // namespace vesper::resedit
