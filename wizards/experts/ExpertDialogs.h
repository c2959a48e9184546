// The expert manager's dialogs: "Select IDE" (stand-alone, which IDE's
// experts to edit), "ExpertInfo" (an expert's path and comment) and
// "Defaults" (the window's options).
#pragma once

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

#include "wizards/experts/core/ExpertIde.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace vesper::experts {

class TSelectIdeDlg : public QDialog {
 public:
  // One choice per IDE kind, enabled when it is in `installed`; the first
  // installed one is checked.
  TSelectIdeDlg(const std::vector<TIdeKind>& installed, QWidget* parent = nullptr);
  TIdeKind Chosen() const;
  QRadioButton* Choice(int bit) const;

 private:
  std::vector<std::pair<int, QRadioButton*>> choices_;
};

class TExpertInfoDlg : public QDialog {
 public:
  // `check` tells whether a chosen library is a proper expert (and says why not).
  TExpertInfoDlg(const std::string& name, const std::string& path, const std::string& comment,
                 std::function<bool(const std::string&)> check, QWidget* parent = nullptr);
  std::string Path() const;
  std::string Comment() const;
  std::string Dated() const;
  std::string Size() const;
  // The path button: a library chosen with the open dialog replaces the path
  // when it passes the check.
  void FindExpert();

 private:
  void ShowFileInfo();

  std::function<bool(const std::string&)> check_;
  QLineEdit *path_ = nullptr, *comment_ = nullptr, *dated_ = nullptr, *size_ = nullptr;
};

struct TExpertOptions {
  bool SaveOnExit = false;
  bool ExpandOnLoad = true;
  bool ToolBar = true;
  bool Hints = true;
};

class TExpertDefaultsDlg : public QDialog {
 public:
  TExpertDefaultsDlg(const TExpertOptions& options, QWidget* parent = nullptr);
  TExpertOptions Options() const;

 private:
  QCheckBox *saveOnExit_ = nullptr, *expand_ = nullptr, *toolBar_ = nullptr, *hints_ = nullptr;
};

}  // namespace vesper::experts
