// The defaults dialog: the list opened with the window, expanding the tree
// after loading, and the automatic choice of the execute method.
#pragma once

#include <QDialog>

#include <string>

class QCheckBox;
class QLineEdit;

namespace vesper::favourites {

struct TFavOptions {
  std::string DefFavFile;    // "": none
  bool DefExpOnLoad = true;  // expand the tree after loading
  bool DefAutoPick = true;   // choose the execute method automatically
  bool operator==(const TFavOptions&) const = default;
};

class TDefs4FavF : public QDialog {
 public:
  explicit TDefs4FavF(QWidget* owner = nullptr);

  void SetOptions(const TFavOptions& options);
  TFavOptions Options() const;

 private:
  void BrowseDefFile();

  QLineEdit* defFile_;
  QCheckBox* expOnLoad_;
  QCheckBox* autoPick_;
};

}  // namespace vesper::favourites
