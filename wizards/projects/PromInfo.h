// The project information dialog: the project file and its date, the module
// it builds with its date, version and release, and the units it names.
#pragma once

#include <QDialog>

#include <string>

class QLabel;
class QTreeWidget;

namespace vesper::projects {

struct TProjectInfo;

class TDprInfo : public QDialog {
 public:
  explicit TDprInfo(QWidget* owner = nullptr);

  // Reads `projectFile` (with the hourglass) and fills the dialog; `caption`
  // is the node's.
  void LoadProject(const std::string& projectFile, const std::string& caption);
  // The text of a field by its object name ("Path", "Updated", "Kind",
  // "BuiltName", "Built", "Version", "Release").
  std::string FieldText(const char* name) const;

 private:
  void Fill(const TProjectInfo& info);
  QLabel* Field(const char* name) const;

  QTreeWidget* units_;
};

}  // namespace vesper::projects
