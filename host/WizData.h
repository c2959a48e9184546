// The wizard information dialog: what a wizard record holds, with the date
// and size of its module file.
#pragma once

#include <QDialog>

#include <string>

class QFormLayout;

namespace vesper {

class TWizard;

class TWizInfo : public QDialog {
 public:
  explicit TWizInfo(const TWizard& wizard, QWidget* owner = nullptr);

  // The text shown beside `label` ("Description", "Dated", ...).
  std::string FieldText(const std::string& label) const;

 private:
  void AddField(const char* label, const char* name, const std::string& text);

  QFormLayout* fields_;
};

}  // namespace vesper
