/*
 * Converts between Qt strings and the program's 8-bit strings by way of a UTF-16 buffer that
 * QString's 16-bit units are reinterpreted as. Texts go through the ANSI code page and file names
 * through UTF-8, and colours are packed with red in the low byte.
 */
#include "ui/QtText.h"

#include <QMimeData>
#include <QUrl>

#include "platform/CodePage.h"

namespace vesper {

namespace {

QString FromUtf16(const std::u16string& s) {
  // The size counts UTF-16 units, so surrogate pairs pass through as two units and nothing is
  // re-encoded.
  return QString(reinterpret_cast<const QChar*>(s.data()), static_cast<qsizetype>(s.size()));
}

std::u16string_view ToUtf16View(const QString& s) {
  // The view borrows the QString's buffer, so it is valid only while `s` lives unchanged; every
  // caller here uses it up within the same expression.
  return {reinterpret_cast<const char16_t*>(s.utf16()), static_cast<size_t>(s.size())};
}

}  // namespace

QString ToQString(std::string_view ansi) { return FromUtf16(AnsiToUtf16(ansi)); }

std::string FromQString(const QString& text) { return Utf16ToAnsi(ToUtf16View(text)); }

QString FileNameToQString(std::string_view fileName) { return FromUtf16(Utf8ToUtf16(fileName)); }

std::string FileNameFromQString(const QString& fileName) {
  return Utf16ToUtf8(ToUtf16View(fileName));
}

std::vector<std::string> FileNamesFromQStrings(const QStringList& fileNames) {
  std::vector<std::string> out;
  out.reserve(static_cast<size_t>(fileNames.size()));
  for (const QString& f : fileNames) out.push_back(FileNameFromQString(f));
  return out;
}

std::vector<std::string> LocalFiles(const QMimeData* mime) {
  std::vector<std::string> files;
  // A null drag, or one without URLs, gives an empty list.
  if (!mime || !mime->hasUrls()) return files;
  for (const QUrl& url : mime->urls())
    if (url.isLocalFile()) files.push_back(FileNameFromQString(url.toLocalFile()));
  return files;
}

QColor ColourFromStored(int32_t value) {
  // For example, 0x00332211 gives red 0x11, green 0x22 and blue 0x33, and the masks drop the top
  // byte.
  return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

int32_t StoredFromColour(const QColor& colour) {
  return int32_t(colour.red() | (colour.green() << 8) | (colour.blue() << 16));
}

}  // namespace vesper
