// The fields of the editors whose entries name a file: the memory options,
// and the compression method with its ratio test.
#pragma once

#include <QGroupBox>

#include <cstdint>
#include <functional>
#include <string>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vesper::resedit {

// "P"/"O", "F"/"M" and "D" as two pairs of radio buttons and a check box.
class TMemOptionsBox : public QGroupBox {
 public:
  explicit TMemOptionsBox(QWidget* parent = nullptr);
  // Sets the buttons from the option letters of `options`.
  void SetOptions(uint16_t options);
  // The bits of the letters the buttons make.
  uint16_t Options() const;

 private:
  QRadioButton *loadOnCall_, *preload_, *moveable_, *fixed_;
  QCheckBox* discardable_;
};

// The open dialog of `owner` (remembering its folder under `stateKey`) on
// the file `field` names; the chosen file goes into the field.
void BrowseFile(QWidget* owner, QLineEdit* field, const std::string& filter, const char* stateKey);

// The whole percentage `method` saves on the file.
int CompressionRatio(const std::string& path, uint8_t method);

// "None", "Rle" and "Lzh" with "Test", which shows each method's ratio on
// the file that `file` names (empty: none) in the captions.
class TCompressionBox : public QGroupBox {
 public:
  explicit TCompressionBox(std::function<std::string()> file, QWidget* parent = nullptr);
  void SetMethod(uint8_t method);
  uint8_t Method() const;
  void TestClick();
  // Back to "Rle" and "Lzh" (the file field changed).
  void ResetCaptions();

 private:
  std::function<std::string()> file_;
  QRadioButton *none_, *rle_, *lzh_;
};

}  // namespace vesper::resedit
