// The settings dialog of the resource editor ("Default Settings"): every
// setting of the "ReDefaults" section on four tabs; OK refuses a constants
// file name that is blank or not a plain file name.
#pragma once

#include <QDialog>

#include "wizards/resedit/core/ResSettings.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace vesper::resedit {

class TResDefaults : public QDialog {
 public:
  // `cpp`: the constants file name field edits the C++ header's name.
  TResDefaults(const TResSettings& settings, bool cpp, QWidget* parent = nullptr);

  // The settings as the controls show them.
  TResSettings Settings() const;
  void done(int result) override;

 private:
  QWidget* GlobalsTab();
  QWidget* VersionTab();
  QWidget* EditorsTab();
  QWidget* CompilationTab();
  QCheckBox* Check(const char* name, const char* caption, bool checked);
  QLineEdit* Edit(const char* name, const std::string& text, int maxLength = 255);
  void UpdateAutoLoadCaption();

  TResSettings settings_;
  bool cpp_;
  std::vector<QRadioButton*> startPages_;
  QCheckBox *autoUpdate_, *defaultsInVrf_, *toolbar_, *hints_, *noVerResource_, *incVerOnLoad_, *setVerToCurTime_;
  QCheckBox *autoIncId_, *clearEdAdd_, *autoClip_, *compOnSave_, *compileBoth_;
  QComboBox *language_, *codePage_, *fileOs_, *fileType_;
  QLineEdit *constFile_, *compName_, *copName_, *tradeMarks_, *historyAuthor_, *imageEditor_;
  QLineEdit *stringPrefix_, *rcDataPrefix_, *msgPrefix_, *bitmapPrefix_, *iconPrefix_, *cursorPrefix_;
  QSpinBox* bumpResId_;
  QRadioButton *res32_, *res16_;
};

}  // namespace vesper::resedit
