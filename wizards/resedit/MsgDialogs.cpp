/*
 * Builds the message editor's two dialogs. TLanguagePicker lists the version language table as
 * "value name" rows and reports the chosen row, which callers use as an index into the same
 * VersionLanguageList. TFacilitiesDialog edits the message resource's facility list in place: each
 * button calls the matching TMessageResource method with the name and code fields and the user-IO
 * handle, and on success Done refills the list, selects a row and runs the `changed` callback.
 */
#include "wizards/resedit/MsgDialogs.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ui/Application.h"
#include "ui/QtText.h"
#include "wizards/resedit/core/MessageResource.h"

namespace vesper::resedit {

TLanguagePicker::TLanguagePicker(const std::string& heading, QWidget* parent) : QDialog(parent) {
  setObjectName("LanguagePicker");
  setWindowTitle("Message Table Available Langauges");
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(ToQString(heading));
  label->setObjectName("lbHeading");
  layout->addWidget(label);
  list_ = new QListWidget;
  list_->setObjectName("lbLanguages");
  for (const TNameValue& lang : VersionLanguageList())
    list_->addItem(QString("%1 %2").arg(lang.Value).arg(ToQString(lang.Name)));
  // The first row is preselected, so OK without a choice returns 0.
  list_->setCurrentRow(0);
  layout->addWidget(list_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Ok)->setObjectName("btnOK");
  buttons->button(QDialogButtonBox::Cancel)->setObjectName("btnCancel");
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // A double click accepts like OK.
  connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  layout->addWidget(buttons);
  resize(320, 360);
}

int TLanguagePicker::Chosen() const { return list_->currentRow(); }

TFacilitiesDialog::TFacilitiesDialog(TMessageResource& messages, TResUserIO io,
                                     std::function<void()> changed, QWidget* parent)
    : QDialog(parent), messages_(messages), io_(std::move(io)), changed_(std::move(changed)) {
  setObjectName("FacilitiesDialog");
  setWindowTitle("Edit Facilities");
  auto* layout = new QVBoxLayout(this);
  list_ = new QTreeWidget;
  list_->setObjectName("lvFacilities");
  list_->setHeaderLabels({"Facility", "Code"});
  list_->setRootIsDecorated(false);
  layout->addWidget(list_);
  auto* fields = new QFormLayout;
  name_ = new QLineEdit;
  name_->setObjectName("edFacility");
  code_ = new QSpinBox;
  code_->setObjectName("edCode");
  // The spin box allows the whole 16-bit range so out-of-range codes reach the check and get its
  // message.
  code_->setRange(0, 65535);  // the check gives the message for codes outside 1-4095
  fields->addRow("&Name", name_);
  fields->addRow("C&ode", code_);
  layout->addLayout(fields);
  auto* buttons = new QHBoxLayout;
  const std::tuple<const char*, const char*, void (TFacilitiesDialog::*)()> defs[] = {
      {"btnAdd", "&Add", &TFacilitiesDialog::AddClick},
      {"btnModify", "&Modify", &TFacilitiesDialog::ModifyClick},
      {"btnDelete", "&Delete", &TFacilitiesDialog::DeleteClick}};
  for (auto& [name, caption, handler] : defs) {
    auto* button = new QPushButton(caption);
    button->setObjectName(name);
    button->setAutoDefault(false);
    // The member pointer is captured by value for each button, and the click runs through Guarded.
    connect(button, &QPushButton::clicked, this, Guarded([this, h = handler] { (this->*h)(); }));
    buttons->addWidget(button);
  }
  auto* cancel = new QPushButton("&Cancel");
  cancel->setObjectName("btnCancel");
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(list_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    // A null item comes when the list is cleared in Fill.
    if (!item) return;
    // The list row indexes Facilities directly because Fill adds them in order.
    const TNameValue& f = messages_.Facilities[size_t(list_->indexOfTopLevelItem(item))];
    name_->setText(ToQString(f.Name));
    code_->setValue(int(f.Value));
  });
  Fill(0);
  resize(300, 320);
}

void TFacilitiesDialog::Fill(int select) {
  list_->clear();
  for (const TNameValue& f : messages_.Facilities)
    list_->addTopLevelItem(new QTreeWidgetItem({ToQString(f.Name), QString::number(f.Value)}));
  // The selection is clamped to the last row; an empty list gives -1 and nothing is selected.
  if (select >= list_->topLevelItemCount()) select = list_->topLevelItemCount() - 1;
  if (select >= 0) list_->setCurrentItem(list_->topLevelItem(select));
}

void TFacilitiesDialog::Done(bool ok, int select) {
  // A refused change leaves the list and the fields as they were, so the typed values stay.
  if (!ok) return;
  Fill(select);
  if (changed_) changed_();
}

void TFacilitiesDialog::AddClick() {
  bool ok = messages_.AddFacility(FromQString(name_->text()), uint32_t(code_->value()), io_);
  // A new facility is selected as the last row.
  Done(ok, int(messages_.Facilities.size()) - 1);
}

void TFacilitiesDialog::ModifyClick() {
  // No selected row gives -1, which is passed on to ModifyFacility.
  int row = list_->indexOfTopLevelItem(list_->currentItem());
  Done(messages_.ModifyFacility(row, FromQString(name_->text()), uint32_t(code_->value()), io_), row);
}

void TFacilitiesDialog::DeleteClick() {
  int row = list_->indexOfTopLevelItem(list_->currentItem());
  // The same index selects the next facility after a delete, or the new last one through Fill's
  // clamp.
  Done(messages_.DeleteFacility(row, io_), row);
}

}  // namespace vesper::resedit
