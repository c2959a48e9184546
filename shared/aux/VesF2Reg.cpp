/*
 * Keeps a QFont as its Qt string form in a registry string value and reads it back, either through
 * an instance holding the font or through the static Load and Store, which each wrap a temporary
 * instance.
 */
#include "shared/aux/VesF2Reg.h"

#include "shared/aux/AuxRegistry.h"

namespace vesper {

TVesFontReg::TVesFontReg(QObject* owner) : QObject(owner) {}

TVesFontReg::~TVesFontReg() = default;

bool TVesFontReg::ReadFromRegistry(const std::string& key, const std::string& valueName) {
  std::optional<std::string> text = ReadRegString(key, valueName);
  QFont font;
  // A missing value, an empty one, or text QFont cannot parse returns false and leaves the held
  // font as it was, because parsing goes into a local font first.
  if (!text || text->empty() || !font.fromString(QString::fromUtf8(*text))) return false;
  font_ = font;
  return true;
}

void TVesFontReg::WriteToRegistry(const std::string& key, const std::string& valueName) {
  WriteRegString(key, valueName, font_.toString().toStdString());
}

bool TVesFontReg::Load(const std::string& key, const std::string& valueName, QFont& font) {
  TVesFontReg reg;
  if (!reg.ReadFromRegistry(key, valueName)) return false;
  font = reg.Font();
  return true;
}

void TVesFontReg::Store(const std::string& key, const std::string& valueName, const QFont& font) {
  TVesFontReg reg;
  reg.SetFont(font);
  reg.WriteToRegistry(key, valueName);
}

}  // namespace vesper
