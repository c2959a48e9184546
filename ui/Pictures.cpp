/*
 * Reads picture bytes into QImages, choosing a Qt format from the leading bytes and keeping every
 * frame along with the largest one as the shown image; cursors also keep their hot spot.
 * TImageView paints a TPicture centred, shrunk to fit or stretched, or paints a message when it is
 * empty; a load that fails becomes that message. TImageList cuts a horizontal strip into cells of
 * the list's width, clears one colour to transparent, and stores images at the list's size.
 */
#include "ui/Pictures.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QImageReader>
#include <QPainter>

#include "platform/ByteReader.h"
#include "platform/Files.h"
#include "platform/BitmapFile.h"
#include "ui/QtText.h"

namespace vesper {

namespace {

// An empty `head` always matches; `bytes` shorter than `head` never does.
bool StartsWith(std::string_view bytes, std::string_view head) {
  return bytes.size() >= head.size() && bytes.substr(0, head.size()) == head;
}

std::vector<QImage> ReadImages(std::string_view bytes, const char* format) {
  // QBuffer reads from a QByteArray, so the bytes are copied into one.
  QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, format);
  // Orientation metadata is not applied, so the pixels are used as stored.
  reader.setAutoTransform(false);
  std::vector<QImage> images;
  // imageCount may report 0 for formats that do not know their count; max(1, …) still reads one
  // image.
  const int count = std::max(1, reader.imageCount());
  // Reading stops at 256 images, whatever the reported count.
  for (int i = 0; i < count && i < 256; ++i) {
    // The first image is read where the reader starts; each later one needs a successful jump.
    if (i > 0 && !reader.jumpToNextImage()) break;
    QImage image = reader.read();
    // A null image ends reading, and the images read before it are kept.
    if (image.isNull()) break;
    images.push_back(std::move(image));
  }
  return images;
}

}  // namespace

void TPicture::LoadFromBytes(std::string_view bytes) {
  TPictureKind kind = TPictureKind::Bitmap;
  // A null format lets QImageReader detect the format from the content.
  const char* format = nullptr;
  std::string file;
  QPoint hotSpot;
  if (StartsWith(bytes, std::string_view("\0\0\1\0", 4))) {
    kind = TPictureKind::Icon;
    format = "ico";
  } else if (StartsWith(bytes, std::string_view("\0\0\2\0", 4))) {
    kind = TPictureKind::Cursor;
    format = "cur";
    const TByteReader r(bytes);
    // The hot spot stays (0,0) unless r.Has(10, 4) holds.
    if (r.Has(10, 4)) hotSpot = QPoint(r.U16At(10, "the hot spot"), r.U16At(12, "the hot spot"));
  } else if (StartsWith(bytes, "BM")) {
    format = "bmp";
  } else if (!(file = BitmapFileFromDib(bytes)).empty()) {
    // `bytes` now views `file`, which lives until the function returns, so ReadImages reads valid
    // data.
    bytes = file;
    format = "bmp";
  }
  std::vector<QImage> images = ReadImages(bytes, format);
  // Members are assigned only after this point, so a failed load leaves the picture as it was.
  if (images.empty()) throw EInvalidGraphic("Bitmap image is not valid");
  // The largest image of an icon is the one shown.
  size_t best = 0;
  // e.g. frames of 16x16, 32x32 and 48x48 choose index 2; on a tie, the earlier frame wins.
  for (size_t i = 1; i < images.size(); ++i)
    if (images[i].width() * images[i].height() > images[best].width() * images[best].height())
      best = i;
  image_ = images[best];
  images_ = std::move(images);
  kind_ = kind;
  hotSpot_ = hotSpot;
}

void TPicture::LoadFromFile(const std::string& path) { LoadFromBytes(ReadFileBytes(path)); }

void TPicture::Assign(QImage image, TPictureKind kind) {
  image_ = std::move(image);
  images_ = {image_};
  // A null image is always kind None, whatever `kind` says.
  kind_ = image_.isNull() ? TPictureKind::None : kind;
  hotSpot_ = {};
}

void TPicture::CopyToClipboard() const {
  // An empty picture leaves the clipboard untouched.
  if (!Empty()) QApplication::clipboard()->setImage(image_);
}

// --- TImageView ----------------------------------------------------------------

TImageView::TImageView(QWidget* parent) : QWidget(parent) { setObjectName("ImageViewer"); }

void TImageView::SetPicture(const TPicture& picture) {
  picture_ = picture;
  // The message is cleared so that paintEvent draws the picture.
  message_.clear();
  // sizeHint follows the image size, so layouts are told that it changed.
  updateGeometry();
  update();
}

bool TImageView::LoadFromBytes(std::string_view bytes) {
  try {
    TPicture picture;
    picture.LoadFromBytes(bytes);
    SetPicture(picture);
    return true;
  } catch (const Exception& e) {
    picture_.Clear();
    SetMessage(e.what());
    return false;
  }
}

void TImageView::SetMessage(const std::string& message) {
  message_ = message;
  update();
}

void TImageView::SetStretch(bool stretch) {
  stretch_ = stretch;
  update();
}

QSize TImageView::sizeHint() const {
  return picture_.Empty() ? QSize(100, 100) : picture_.Image().size();
}

void TImageView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (picture_.Empty()) {
    if (!message_.empty()) p.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, ToQString(message_));
    return;
  }
  QSizeF size = picture_.Image().size();
  // Only a larger image is shrunk unless stretching; e.g. 400x200 in a 200x200 view becomes
  // 200x100 drawn at y 50.
  if (stretch_ || size.width() > width() || size.height() > height())
    size = size.scaled(QSizeF(this->size()), Qt::KeepAspectRatio);
  const QRectF target(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
  p.drawImage(target, picture_.Image());
}

// --- TImageList ------------------------------------------------------------------

int TImageList::AddStrip(const QImage& strip, QColor transparent) {
  const int first = Count();
  // Nothing is added; the return is the index the first cell would have had.
  if (strip.isNull() || width_ <= 0) return first;
  QImage source = strip.convertToFormat(QImage::Format_ARGB32);
  // Without a colour, the strip's bottom-left pixel defines transparency.
  if (!transparent.isValid()) transparent = source.pixelColor(0, source.height() - 1);
  // Alpha is ignored in the comparison; every matching pixel becomes 0, which is fully
  // transparent.
  const QRgb clear = transparent.rgb() & 0xFFFFFF;
  for (int y = 0; y < source.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(source.scanLine(y));
    for (int x = 0; x < source.width(); ++x)
      if ((line[x] & 0xFFFFFF) == clear) line[x] = 0;
  }
  // A list without a height takes the strip's height.
  if (height_ <= 0) height_ = source.height();
  // A trailing partial cell is dropped: a 50-pixel strip with width 16 gives cells at 0, 16 and
  // 32.
  for (int x = 0; x + width_ <= source.width(); x += width_)
    Add(source.copy(x, 0, width_, std::min(height_, source.height())));
  return first;
}

int TImageList::AddStripBytes(std::string_view bytes, QColor transparent) {
  TPicture picture;
  picture.LoadFromBytes(bytes);
  return AddStrip(picture.Image(), transparent);
}

int TImageList::Add(const QImage& image) {
  QImage sized = image.size() == QSize(width_, height_)
                     ? image
                     : image.scaled(width_, height_, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  images_.push_back(sized);
  return Count() - 1;
}

QImage TImageList::Image(int index) const {
  // An index out of range gives a null image, which Icon turns into an empty QIcon.
  return index >= 0 && index < Count() ? images_[index] : QImage();
}

QPixmap TImageList::Pixmap(int index) const { return QPixmap::fromImage(Image(index)); }

QIcon TImageList::Icon(int index) const {
  const QImage image = Image(index);
  return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

}  // namespace vesper
