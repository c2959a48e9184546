// The pictures of bitmap, icon and cursor entries: a preview that scales the
// image to fit (with the cursor's hot spot), the modal "Bitmap View" window,
// and the image of a file for list icons.
#pragma once

#include <QFrame>
#include <QImage>

#include <functional>
#include <string>

#include "wizards/resedit/core/PictureFile.h"

class QIcon;

namespace vesper::resedit {

// The file's picture; a null image when the path is empty or the file
// cannot be read or is damaged. `hotSpot` gets a cursor's hot spot.
QImage PictureImage(TPictureKind kind, const std::string& path, QPoint* hotSpot = nullptr);

// The picture as a list row's icon (null when there is none); read again
// only when the file's size or date changed.
QIcon PictureIcon(TPictureKind kind, const std::string& path);

class TPictureView : public QFrame {
 public:
  explicit TPictureView(QWidget* parent = nullptr);

  // Reads the file (a path that exists, or empty for no picture).
  void SetFile(TPictureKind kind, const std::string& path);
  void Clear() { SetFile(TPictureKind::pkBitmap, ""); }
  const QImage& Image() const { return image_; }
  QPoint HotSpot() const { return hotSpot_; }  // (-1, -1) without one

  std::function<void()> OnDoubleClick;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  QImage image_;
  QPoint hotSpot_{-1, -1};
};

// The modal "Bitmap View" window on the file's picture.
void ShowBitmapView(QWidget* owner, TPictureKind kind, const std::string& path);

}  // namespace vesper::resedit
