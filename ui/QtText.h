// Conversions between the 8-bit texts of the system and QString. Texts are in
// the ANSI code page and go through platform/CodePage.h; file names are OS
// bytes (UTF-8) and are never recoded through the ANSI code page. Colours
// as settings store them.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class QMimeData;

namespace vesper {

// An ANSI text for display in Qt.
QString ToQString(std::string_view ansi);
// A Qt text back to ANSI; characters the code page lacks become '?'.
std::string FromQString(const QString& text);

// A file name (UTF-8 bytes) for display in Qt, and back.
QString FileNameToQString(std::string_view fileName);
std::string FileNameFromQString(const QString& fileName);
std::vector<std::string> FileNamesFromQStrings(const QStringList& fileNames);
// The local files among the addresses that `mime` (a drag, or null) carries.
std::vector<std::string> LocalFiles(const QMimeData* mime);

// A stored colour (0x00BBGGRR; the top byte is ignored) for Qt, and back.
QColor ColourFromStored(int32_t value);
int32_t StoredFromColour(const QColor& colour);

}  // namespace vesper
