/*
 * Builds the defaults dialog of the favourite files window: a default-file field with a browse
 * button and two check boxes. SetOptions copies a TFavOptions into the controls before the dialog
 * is shown, and Options reads them back after it closes, so the dialog holds no options of its own
 * between those two calls.
 */
#include "wizards/favourites/Defs4FavF.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/Dialogs.h"
#include "ui/QtText.h"
#include "wizards/favourites/Favourites.h"

namespace vesper::favourites {

TDefs4FavF::TDefs4FavF(QWidget* owner) : QDialog(owner) {
  setObjectName("Defs4FavF");
  setWindowTitle("Favourite Files Defaults");
  defFile_ = new QLineEdit;
  defFile_->setObjectName("edDefFile");
  auto* label = new QLabel("&Default File");
  label->setBuddy(defFile_);
  auto* browse = new QPushButton("...");
  browse->setObjectName("btnBrowseDefFile");
  browse->setFixedWidth(28);
  expOnLoad_ = new QCheckBox("Explode Tree on load");
  expOnLoad_->setObjectName("cbExpOnLoad");
  autoPick_ = new QCheckBox("Pick Execute method automatically");
  autoPick_->setObjectName("cbAutoPick");

  auto* row = new QHBoxLayout;
  row->addWidget(defFile_);
  row->addWidget(browse);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addLayout(row);
  layout->addWidget(expOnLoad_);
  layout->addWidget(autoPick_);
  AddOkCancelButtons(*this);
  // Only the width is set; the height the layout has already computed is kept.
  resize(400, height());
  connect(browse, &QPushButton::clicked, this, [this] { BrowseDefFile(); });
}

void TDefs4FavF::SetOptions(const TFavOptions& o) {
  defFile_->setText(FileNameToQString(o.DefFavFile));
  expOnLoad_->setChecked(o.DefExpOnLoad);
  autoPick_->setChecked(o.DefAutoPick);
}

TFavOptions TDefs4FavF::Options() const {
  TFavOptions o;
  // Spaces around the typed name are dropped, so a field of blanks gives an empty name, which
  // TFavOptions treats as no default file.
  o.DefFavFile = FileNameFromQString(defFile_->text().trimmed());
  o.DefExpOnLoad = expOnLoad_->isChecked();
  o.DefAutoPick = autoPick_->isChecked();
  return o;
}

void TDefs4FavF::BrowseDefFile() {
  TFileDialogRequest request;
  request.filter = kFavFilter;
  request.defaultExt = "fav";
  // The typed name seeds the open dialog; the field changes only when a file is accepted, so
  // cancelling keeps what was typed.
  request.fileName = FileNameFromQString(defFile_->text().trimmed());
  request.owner = this;
  if (Dialogs().OpenDialog(request)) defFile_->setText(FileNameToQString(request.fileName));
}

}  // namespace vesper::favourites
