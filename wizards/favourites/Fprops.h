// The file-properties dialog: the folder and file spec of new entries, or
// the fields of the entries being edited, with their execute method.
#pragma once

#include <QDialog>

#include "wizards/favourites/core/FavList.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace vesper::favourites {

class TFprops : public QDialog {
 public:
  explicit TFprops(QWidget* owner = nullptr);

  // The dialog's fields; Fields() gives the path as NormalizePath makes it.
  void SetFields(const TEntryFields& fields);
  TEntryFields Fields() const;
  // Automatic choice: the method group is disabled.
  void SetAutoPick(bool autoPick);
  // Several entries: the file spec is empty and disabled, and OK checks
  // nothing.
  void SetMultiple(bool multiple);

  // The checks of OK, each failure shown in an error box; true when the
  // fields describe at least one existing file.
  bool CheckFields();
  void accept() override;

 private:
  void UpdateProgramState();
  void BrowsePath();
  void BrowseProgram();

  bool multiple_ = false;
  QLineEdit* path_;
  QComboBox* spec_;
  QLineEdit* comment_;
  QGroupBox* methodGroup_;
  QButtonGroup* methods_;
  QLineEdit* program_;
  QPushButton* programBrowse_;
};

}  // namespace vesper::favourites
