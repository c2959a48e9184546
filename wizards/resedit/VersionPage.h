// The version page of the resource editor: every field of the project's
// version record. A change updates the record and marks the project modified.
#pragma once

#include <QWidget>

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class QComboBox;
class QFormLayout;
class QDateTimeEdit;
class QLineEdit;
class QSpinBox;

namespace vesper::resedit {

class TVersionResource;

class TVersionPage : public QWidget {
 public:
  explicit TVersionPage(QWidget* parent = nullptr);

  // Shows `version` and edits it from now on (no change is reported).
  void Load(TVersionResource* version);
  // Called after each change the user makes.
  std::function<void()> OnChanged;

  // The rows of the version report: label and value.
  std::vector<std::pair<std::string, std::string>> ReportRows() const;

 private:
  QLineEdit* AddText(const char* name, const char* label, std::string TVersionResource::*field);
  QComboBox* AddList(const char* name, const char* label);
  void Changed();

  TVersionResource* version_ = nullptr;
  bool loading_ = false;
  std::array<QSpinBox*, 4> fileParts_{}, productParts_{};
  QComboBox *os_ = nullptr, *type_ = nullptr, *language_ = nullptr, *codePage_ = nullptr;
  QComboBox *flags_ = nullptr, *mask_ = nullptr;
  QDateTimeEdit* date_ = nullptr;
  std::vector<std::pair<QLineEdit*, std::string TVersionResource::*>> texts_;
  QFormLayout* left_ = nullptr;
  QFormLayout* right_ = nullptr;
};

}  // namespace vesper::resedit
