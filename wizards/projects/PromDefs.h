// The project manager's options and the defaults dialog that edits them.
#pragma once

#include <QDialog>

#include <string>

class QCheckBox;
class QLineEdit;

namespace vesper::projects {

struct TPromOptions {
  bool Hints = true;         // tool tips shown
  bool SaveTs = false;       // "Save tree style on exit"
  bool Expanded = false;     // expand on load when SaveTs is on
  std::string ProFile;       // the default profile ("" for none)
  bool CloseOnLoad = false;  // close the window after a project was opened
  bool OnTop = false;
  bool SavePos = false;      // restore position and size
  bool SaveOnExit = true;    // write the options when the window closes
  bool ExpOnLoad = true;     // expand an outline when it is loaded
  bool ToolBar = true;
  int TX = -1, TY = -1, Wi = -1, Ht = -1;  // left, top, width, height; -1 for the default
  bool operator==(const TPromOptions&) const = default;
};

// The options under HKEY_CURRENT_USER\Software\Vesper\Projmate; the default
// profile is "ZeruzProFile" for C++Builder and "ProFile" otherwise.
TPromOptions ReadPromOptions(bool cppBuilder);
void WritePromOptions(const TPromOptions& options, bool cppBuilder);
void WriteSaveOnExit(bool saveOnExit);
// The value "Debug" under Software\Vesper: trace opening projects.
bool ReadDebugFlag();

inline const char* const kProfileFilter = "Project Files (*.OTL)|*.OTL";

class TPromDefa : public QDialog {
 public:
  explicit TPromDefa(QWidget* owner = nullptr);

  // Sets the check boxes and the profile; Options() gives `options` with them.
  void SetOptions(const TPromOptions& options);
  TPromOptions Options() const;

 private:
  void BrowseProfile();

  TPromOptions options_;
  QCheckBox *closeOnLoad_, *savePos_, *onTop_, *saveOnExit_, *expOnLoad_, *toolBar_, *hints_, *saveTs_;
  QLineEdit* proFile_;
};

}  // namespace vesper::projects
