// The message editor's dialogs: the language picker and the facilities
// dialog.
#pragma once

#include <QDialog>

#include <functional>
#include <string>

#include "wizards/resedit/core/ResNotices.h"

class QLineEdit;
class QListWidget;
class QSpinBox;
class QTreeWidget;

namespace vesper::resedit {

class TMessageResource;

// "Message Table Available Langauges": the version record's languages under
// a heading the caller sets; OK takes the chosen row.
class TLanguagePicker : public QDialog {
 public:
  TLanguagePicker(const std::string& heading, QWidget* parent = nullptr);
  // The chosen row of the version record's language list; -1 for none.
  int Chosen() const;

 private:
  QListWidget* list_;
};

// "Edit Facilities": the project's facilities, changed at once.
class TFacilitiesDialog : public QDialog {
 public:
  // `changed` runs after each change of the list.
  TFacilitiesDialog(TMessageResource& messages, TResUserIO io, std::function<void()> changed,
                    QWidget* parent = nullptr);

  void AddClick();
  void ModifyClick();
  void DeleteClick();

 private:
  void Fill(int select);
  void Done(bool ok, int select);

  TMessageResource& messages_;
  TResUserIO io_;
  std::function<void()> changed_;
  QTreeWidget* list_;
  QLineEdit* name_;
  QSpinBox* code_;
};

}  // namespace vesper::resedit
