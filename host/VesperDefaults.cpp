/*
 * A modal options dialog for a single folder path, shown as an edit with a browse button beside it
 * and the shared OK/Cancel row below. The path moves between std::string and the edit through the
 * file-name conversion helpers. BrowseClick reads the current path, hands it to the folder browser
 * and writes any chosen folder back through the same pair of accessors.
 */
#include "host/VesperDefaults.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "shared/controls/VesBrowseFolder.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/QtText.h"

namespace vesper {

TVesperDefs::TVesperDefs(QWidget* owner) : QDialog(owner) {
  setObjectName("VesperDefs");
  setWindowTitle("Vesper Options");

  auto* label = new QLabel("Wizards Folder", this);
  folder_ = new QLineEdit(this);
  folder_->setObjectName("edWizardsFolder");
  folder_->setMinimumWidth(300);
  label->setBuddy(folder_);
  browse_ = new QToolButton(this);
  browse_->setObjectName("btnBrowse");
  browse_->setText("...");
  browse_->setToolTip("Browse for the wizards folder");
  connect(browse_, &QToolButton::clicked, this, Guarded([this] { BrowseClick(); }));

  auto* row = new QHBoxLayout;
  row->setSpacing(2);
  row->addWidget(folder_);
  row->addWidget(browse_);

  QDialogButtonBox* buttons = AddOkCancelButtons(*this, "&Cancel");

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addLayout(row);
  layout->addWidget(buttons);
}

std::string TVesperDefs::WizardDirectory() const { return FileNameFromQString(folder_->text()); }

void TVesperDefs::SetWizardDirectory(const std::string& folder) { folder_->setText(FileNameToQString(folder)); }

void TVesperDefs::showEvent(QShowEvent* event) {
  // A square button as high as the edit, right beside it.
  int side = folder_->sizeHint().height();
  // The size is set each time the dialog is shown, so the button follows the edit's current height
  // hint.
  browse_->setFixedSize(side, side);
  QDialog::showEvent(event);
}

void TVesperDefs::BrowseClick() {
  TVesBrowseFolder browser(this);
  browser.SetTitle("Wizards Folder");
  browser.SetShowPathInStatusArea(true);
  browser.SetOwnerHandle(this);
  browser.SetDirectory(WizardDirectory());
  // When Execute returns false, the edit keeps its text.
  if (browser.Execute()) SetWizardDirectory(browser.Directory());
}

}  // namespace vesper
