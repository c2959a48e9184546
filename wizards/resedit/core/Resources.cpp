/*
 * Keeps a project's derived file names in step with its file name and settings. Setting the file
 * name derives the .R16, .R32 and .RC names. Each change to the file name, the C++ output flag or
 * the settings recomputes the constants file path through UpdateConstFileName. Reading and writing
 * the project are handed to the VRF reader and writer.
 */
#include "wizards/resedit/core/Resources.h"

#include "platform/Files.h"
#include "wizards/resedit/core/VrfFile.h"

namespace vesper::resedit {

TResources::TResources(const std::string& defaultLanguageName, uint16_t languageId)
    : Language(languageId), Messages(this, defaultLanguageName, languageId) {}

void TResources::SetFileName(const std::string& path) {
  fileName_ = path;
  res16Name_ = ChangeFileExt(path, ".R16");
  res32Name_ = ChangeFileExt(path, ".R32");
  rcName_ = ChangeFileExt(path, ".RC");
  UpdateConstFileName();
}

void TResources::SetCppOutput(bool cpp) {
  CppOutput = cpp;
  UpdateConstFileName();
}

void TResources::UpdateConstFileName() {
  // Whatever the settings hold, the file stays in the project's folder.
  const std::string& name = CppOutput ? Settings.ZeruzConstFile : Settings.ConstFileName;
  const char* fallback = CppOutput ? kDefaultCppConstFileName : kDefaultConstFileName;
  // A name that the check refuses is replaced by the default for the chosen output. For example,
  // "..\x.pas" becomes RES__IDS.PAS in the project's folder.
  constFileName_ = ExtractFilePath(fileName_) + (CheckConstFileName(name) ? name : fallback);
}

void TResources::ApplySettings(const TResSettings& settings) {
  Settings = settings;
  OmitVersion = settings.NoVerResource;
  // Runs after Settings is replaced, so the copies and the constants path come from the new
  // values.
  TakeSettingsCopies();
}

void TResources::TakeSettingsCopies() {
  Is32Bit = Settings.Res32Bit;
  DefaultsInProject = Settings.DefaultsInVrf;
  UpdateConstFileName();
}

void TResources::WriteProject(const TResUserIO& io) { TVrfWriter(*this, io).Write(); }

bool TResources::ReadProject(const TResUserIO& io) { return TVrfReader(*this, io).Read(); }

}  // namespace vesper::resedit
