/*
 * Turns picture files into images, list icons and an on-screen preview. PictureImage reads and
 * decodes a file and also reports a cursor's hot spot. PictureIcon keeps a scaled icon for each
 * kind and absolute path. TPictureView stores the image and hot spot set by SetFile, then paints
 * them scaled and centred with a red cross. ShowBitmapView wraps one such view in a modal window
 * sized to the image.
 */
#include "wizards/resedit/PictureView.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/Exception.h"
#include "platform/Files.h"
#include "ui/Dialogs.h"
#include "ui/QtText.h"

namespace vesper::resedit {

QImage PictureImage(TPictureKind kind, const std::string& path, QPoint* hotSpot) {
  // The hot spot is reset before any early return, so an empty path or a failed read leaves (-1,
  // -1).
  if (hotSpot) *hotSpot = {-1, -1};
  if (path.empty()) return {};
  TPicture picture;
  try {
    picture = ReadPicture(kind, ReadFileBytes(path), path);
  } catch (const Exception&) {
    return {};
  }
  if (hotSpot) *hotSpot = {picture.HotX, picture.HotY};
  // Data that is already encoded is decoded by Qt; otherwise each row of Width 32-bit pixels,
  // starting at y * Width, is copied into an ARGB32 scanline.
  if (!picture.Encoded.empty())
    return QImage::fromData(reinterpret_cast<const uchar*>(picture.Encoded.data()), int(picture.Encoded.size()));
  QImage image(picture.Width, picture.Height, QImage::Format_ARGB32);
  for (int y = 0; y < picture.Height; ++y)
    std::copy_n(&picture.Pixels[size_t(y) * picture.Width], picture.Width, reinterpret_cast<uint32_t*>(image.scanLine(y)));
  return image;
}

QIcon PictureIcon(TPictureKind kind, const std::string& path) {
  struct TCached {
    QDateTime Changed;
    qint64 Size = -1;
    QIcon Icon;
  };
  // A static cache that is never pruned. Its key puts the kind number before the absolute path, so
  // the same file read as two kinds has two entries.
  static QHash<QString, TCached> cache;
  if (path.empty()) return {};
  QFileInfo info(FileNameToQString(path));
  QString key = QString::number(int(kind)) + info.absoluteFilePath();
  TCached& cached = cache[key];
  // A new entry has Size -1, so it never matches and the file is read on first use. Later reads
  // happen only when the size or modification time differs.
  if (cached.Size != info.size() || cached.Changed != info.lastModified()) {
    QImage image = PictureImage(kind, path);
    cached = {info.lastModified(), info.size(),
              image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image.scaled(32, 32, Qt::KeepAspectRatio)))};
  }
  return cached.Icon;
}

TPictureView::TPictureView(QWidget* parent) : QFrame(parent) {
  setObjectName("imgPicture");
  setFrameShape(QFrame::StyledPanel);
  setFrameShadow(QFrame::Sunken);
  setMinimumSize(96, 96);
  setToolTip("Double-click to edit the picture");
}

void TPictureView::SetFile(TPictureKind kind, const std::string& path) {
  image_ = PictureImage(kind, path, &hotSpot_);
  update();
}

void TPictureView::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  if (image_.isNull()) return;
  QRect area = contentsRect().adjusted(4, 4, -4, -4);
  QSize size = image_.size();
  // Small pictures grow by whole steps so that their pixels stay square.
  int step = std::max(1, std::min(area.width() / size.width(), area.height() / size.height()));
  size = size.width() * step > area.width() || size.height() * step > area.height()
             ? size.scaled(area.size(), Qt::KeepAspectRatio)
             : size * step;
  QRect target(area.center() - QPoint(size.width() / 2, size.height() / 2), size);
  QPainter painter(this);
  painter.drawImage(target, image_);
  // A hot spot outside the image, including the (-1, -1) of files without one, draws no cross.
  if (hotSpot_.x() < 0 || hotSpot_.x() >= image_.width() || hotSpot_.y() < 0 || hotSpot_.y() >= image_.height()) return;
  // The aspect ratio is kept, so the width ratio scales both axes. The cross sits at the centre of
  // the hot-spot pixel and has 6-pixel arms.
  double scale = double(target.width()) / image_.width();
  QPointF at = target.topLeft() + QPointF((hotSpot_.x() + 0.5) * scale, (hotSpot_.y() + 0.5) * scale);
  painter.setPen(QPen(Qt::red, 1));
  painter.drawLine(at - QPointF(6, 0), at + QPointF(6, 0));
  painter.drawLine(at - QPointF(0, 6), at + QPointF(0, 6));
}

void TPictureView::mouseDoubleClickEvent(QMouseEvent* event) {
  QFrame::mouseDoubleClickEvent(event);
  if (OnDoubleClick) OnDoubleClick();
}

void ShowBitmapView(QWidget* owner, TPictureKind kind, const std::string& path) {
  QDialog window(owner);
  window.setObjectName("BitmapView");
  window.setWindowTitle("Bitmap View");
  auto* layout = new QVBoxLayout(&window);
  auto* view = new TPictureView;
  view->SetFile(kind, path);
  layout->addWidget(view, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
  buttons->button(QDialogButtonBox::Ok)->setObjectName("btnOK");
  QObject::connect(buttons, &QDialogButtonBox::accepted, &window, &QDialog::accept);
  layout->addWidget(buttons);
  // For example, a 32x32 image gives 72x112 before the minimums and so opens at 240x200. A large
  // image is first bounded to 800x600.
  QSize size = view->Image().isNull() ? QSize(200, 200) : view->Image().size().boundedTo({800, 600});
  window.resize(std::max(size.width() + 40, 240), std::max(size.height() + 80, 200));
  Dialogs().ShowModal(window);
}

}  // namespace vesper::resedit
