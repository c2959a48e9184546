/*
 * Builds the options dialog for one wizard record. It has an editable parent-menu box that offers
 * the parent menu texts already used by the manager's records, a menu text field and a hotkey
 * field. All three start with the record's values. Nothing goes back to the record until Apply
 * copies the three edited values, turning the hotkey into its text form.
 */
#include "host/WizardOptions.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "host/WizManager.h"
#include "ide/Menus.h"
#include "platform/Format.h"
#include "ui/HotKey.h"
#include "ui/Dialogs.h"
#include "ui/QtText.h"

namespace vesper {

TWizardOptionsForm::TWizardOptionsForm(TWizard& wizard, QWidget* owner) : QDialog(owner), wizard_(wizard) {
  setObjectName("WizardOptionsForm");
  setWindowTitle(ToQString(Format("%s Options", {wizard.Description})));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

  parentMenu_ = new QComboBox(this);
  parentMenu_->setObjectName("cbParentMenu");
  parentMenu_->setEditable(true);
  // Typed text is not added to the list, but Apply reads currentText, so it still counts.
  parentMenu_->setInsertPolicy(QComboBox::NoInsert);
  parentMenu_->setMinimumWidth(220);
  menuText_ = new QLineEdit(this);
  menuText_->setObjectName("edMenuText");
  shortcut_ = new THotKey(this);
  shortcut_->setObjectName("hkShortcut");
  shortcut_->SetInvalidKeys(hcNone | hcShift);

  auto* form = new QFormLayout;
  form->addRow("Parent menu text", parentMenu_);
  form->addRow("Menu text", menuText_);
  form->addRow("Shortcut", shortcut_);

  QDialogButtonBox* buttons = AddOkCancelButtons(*this);

  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);  // a dialog border: not resizable
  layout->addLayout(form);
  layout->addWidget(buttons);

  // The list is filled before the edit text is set. Adding the first item to an empty editable box
  // makes it current and replaces the edit text, so the reverse order would lose the record's
  // text.
  FillParentMenus();
  parentMenu_->setEditText(ToQString(wizard.ParentMenuText));
  menuText_->setText(ToQString(wizard.MenuText));
  shortcut_->SetHotKey(ide::TextToShortCut(wizard.Shortcut));
}

void TWizardOptionsForm::FillParentMenus() {
  TWizardManager* manager = wizard_.WizardManager();
  // A record with no manager gets an empty list.
  if (!manager) return;
  TWizards& wizards = manager->Wizards();
  for (int i = 0; i < wizards.Count(); ++i) {
    QString text = ToQString(wizards.Items(i)->ParentMenuText);
    // MatchFixedString compares without case, so "Tools" and "tools" give one entry. Records with
    // no parent menu text add nothing.
    if (!text.isEmpty() && parentMenu_->findText(text, Qt::MatchFixedString) < 0) parentMenu_->addItem(text);
  }
}

void TWizardOptionsForm::Apply() {
  wizard_.ParentMenuText = FromQString(parentMenu_->currentText());
  wizard_.MenuText = FromQString(menuText_->text());
  // ShortCutToText is the reverse of the TextToShortCut call in the constructor, so an unchanged
  // hotkey stores its text again.
  wizard_.Shortcut = ide::ShortCutToText(shortcut_->HotKey());
}

}  // namespace vesper
