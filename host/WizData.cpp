/*
 * A read-only dialog listing one wizard's record. Each text becomes a labelled read-only edit in a
 * form layout. The module file's date and size are added when its age can be read; otherwise the
 * dialog shows File not found and an empty size. FieldText finds a row by its label text and
 * returns that edit's contents.
 */
#include "host/WizData.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "host/WizManager.h"
#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/Format.h"
#include "ui/QtText.h"

namespace vesper {

TWizInfo::TWizInfo(const TWizard& wizard, QWidget* owner) : QDialog(owner) {
  setObjectName("WizInfo");
  setWindowTitle(ToQString(wizard.Name));
  fields_ = new QFormLayout;
  AddField("Description", "edDescription", wizard.Description);
  AddField("Parent Menu", "edParentMenu", wizard.ParentMenuText);
  AddField("Menu Text", "edMenuText", wizard.MenuText);
  AddField("Short Cut", "edShortCut", wizard.Shortcut);
  AddField("Author", "edAuthor", wizard.Author);
  AddField("Version", "edVersion", wizard.Version);
  const std::string& file = wizard.DLLName();
  TDateTime dated;
  // When the file's age cannot be read, the not-found rows are shown instead.
  if (FileAgeDateTime(file, dated)) {
    AddField("Dated", "edDated", FormatDateTime("dd mmm yyyy @ hh:nn", dated));
    AddField("Size", "edSize", Format("%d Bytes", {FileSizeOf(file)}));
  } else {
    AddField("Dated", "edDated", "File not found");
    AddField("Size", "edSize", "");
  }

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* close = buttons->addButton("&Close", QDialogButtonBox::RejectRole);
  close->setObjectName("btnClose");
  close->setDefault(true);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields_);
  layout->addWidget(buttons);
}

void TWizInfo::AddField(const char* label, const char* name, const std::string& text) {
  auto* edit = new QLineEdit(ToQString(text), this);
  edit->setObjectName(name);
  edit->setReadOnly(true);
  // The width fits the text plus 16 pixels, kept between 280 and 560. E.g. text 100 pixels wide
  // gives 280, and text 600 pixels wide gives 560.
  edit->setMinimumWidth(std::clamp(edit->fontMetrics().horizontalAdvance(edit->text()) + 16, 280, 560));
  // Shows the start of long text rather than its end.
  edit->setCursorPosition(0);
  fields_->addRow(label, edit);
}

std::string TWizInfo::FieldText(const std::string& label) const {
  for (int row = 0; row < fields_->rowCount(); ++row) {
    // Rows are matched on exact label text; when no label matches, the result is an empty string.
    auto* l = qobject_cast<QLabel*>(fields_->itemAt(row, QFormLayout::LabelRole)->widget());
    if (l && FromQString(l->text()) == label)
      return FromQString(static_cast<QLineEdit*>(fields_->itemAt(row, QFormLayout::FieldRole)->widget())->text());
  }
  return "";
}

}  // namespace vesper
