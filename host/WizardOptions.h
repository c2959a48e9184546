// The wizard options dialog: the parent menu, menu text and shortcut of one
// wizard record.
#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace vesper {

class THotKey;
class TWizard;

class TWizardOptionsForm : public QDialog {
 public:
  // Shows the values of `wizard`; the parent menus offered are those of the
  // records of its manager.
  explicit TWizardOptionsForm(TWizard& wizard, QWidget* owner = nullptr);

  // Writes the three values to the record (after OK).
  void Apply();

  QComboBox* ParentMenuBox() const { return parentMenu_; }
  QLineEdit* MenuTextEdit() const { return menuText_; }
  THotKey* ShortcutKey() const { return shortcut_; }

 private:
  void FillParentMenus();

  TWizard& wizard_;
  QComboBox* parentMenu_;
  QLineEdit* menuText_;
  THotKey* shortcut_;
};

}  // namespace vesper
