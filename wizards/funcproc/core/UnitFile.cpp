/*
 * UnitFileName turns a form file name into its unit's name. It tries the exact .pas name first,
 * then a name match ignoring case in the same folder. CheckTextFile reads at most kHeadSize bytes
 * and judges them with LooksLikeText.
 */
#include "wizards/funcproc/core/UnitFile.h"

#include <fstream>

#include "platform/Exception.h"
#include "platform/Files.h"
#include "platform/StrUtils.h"

namespace vesper::funcproc {
namespace {

constexpr size_t kHeadSize = 31;

}  // namespace

std::string UnitFileName(const std::string& fileName) {
  if (UpperCase(fileName).find(".DFM") == std::string::npos) return fileName;
  std::string unit = ChangeFileExt(fileName, ".pas");
  if (FileExists(unit)) return unit;
  std::string folder = ExtractFilePath(unit);
  std::string name = ExtractFileName(unit);
  // With no folder, the search runs in "." and the result is the bare file name.
  for (const TSearchRec& rec : FindFiles(folder.empty() ? "." : folder, "*.pas", faAnyFile & ~faDirectory))
    if (SameText(rec.Name, name)) return folder + rec.Name;
  return unit;
}

bool LooksLikeText(const std::string& head) {
  for (size_t i = 0; i < head.size() && i < kHeadSize; ++i) {
    auto c = static_cast<unsigned char>(head[i]);
    if (c < 32 && c != '\t' && c != '\n' && c != '\r' && c != '\f') return false;
  }
  return true;
}

std::string NotTextMessage(const std::string& fileName) {
  return "File : " + fileName + " does not appear to be a text file";
}

void CheckTextFile(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) throw EFOpenError("Cannot open file " + fileName);
  std::string head(kHeadSize, '\0');
  in.read(head.data(), std::streamsize(kHeadSize));
  // A short file only sets eof and fail, not bad, so it passes. gcount gives the bytes actually
  // read, and an empty file counts as text.
  if (in.bad()) throw EFOpenError("Cannot read file " + fileName);
  head.resize(size_t(in.gcount()));
  if (!LooksLikeText(head)) throw Exception(NotTextMessage(fileName));
}

}  // namespace vesper::funcproc
