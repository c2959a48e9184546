// The grep's dialogs: the defaults dialog (options and the compilers'
// folders), the compiler name dialog and the path history lookup.
#pragma once

#include <QDialog>

#include <string>
#include <vector>

#include "wizards/grep/core/GrepSettings.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace vesper::grep {

class TGetCompName : public QDialog {
 public:
  TGetCompName(std::vector<std::string> existing, QWidget* parent = nullptr);
  std::string Name() const;
  void done(int result) override;

 private:
  std::vector<std::string> existing_;
  QLineEdit* name_;
};

class TGrepDefaults : public QDialog {
 public:
  // `compilers` and `current` are the window's; the dialog edits the
  // compilers in the registry at once and the options on OK (Result).
  TGrepDefaults(QWidget& owner, std::vector<std::string> compilers, const std::string& current, bool hasToolServices,
                bool cbuilder, const TGrepSettings& settings);

  const std::vector<std::string>& Compilers() const { return compilers_; }
  const std::string& SelectedCompiler() const { return selected_; }
  // The options as the dialog shows them, over `settings`.
  TGrepSettings Result(TGrepSettings settings) const;

  void SelectCompiler(const std::string& name);
  void UpdateClick();
  void AddClick();
  void DeleteClick();

 private:
  void LoadFolders();
  void Browse(QLineEdit* box);

  std::vector<std::string> compilers_;
  std::string selected_;
  bool loading_ = false;
  QListWidget* compType_;
  QListWidget* genOps_;
  QLineEdit *rtlDir_, *vclDir_, *incDir_;
  QPushButton* update_;
  QCheckBox *delphiEditor_, *internalView_, *singleLoad_, *deFocus_, *fullPath_;
};

// The path history as a 400 x 400 list with a quick search box.
class TPathLookup : public QDialog {
 public:
  TPathLookup(const std::vector<std::string>& paths, QWidget* parent = nullptr);
  std::string Choice() const;

 private:
  QLineEdit* search_;
  QListWidget* list_;
};

}  // namespace vesper::grep
