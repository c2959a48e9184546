// The host options dialog: the folder the wizards are kept in.
#pragma once

#include <QDialog>

#include <string>

class QLineEdit;
class QToolButton;

namespace vesper {

class TVesperDefs : public QDialog {
 public:
  explicit TVesperDefs(QWidget* owner = nullptr);

  std::string WizardDirectory() const;
  void SetWizardDirectory(const std::string& folder);

  QLineEdit* FolderEdit() const { return folder_; }
  QToolButton* BrowseButton() const { return browse_; }
  // Runs the folder browser from the edit's folder; a chosen folder goes
  // into the edit.
  void BrowseClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QLineEdit* folder_;
  QToolButton* browse_;
};

}  // namespace vesper
