/*
 * Implements the message table editor, a keyed editor over the project's TMessageResource. Besides
 * name and id it edits severity, facility and one text per language: `texts_` holds the text per
 * language id, `storedTexts_` the entry's raw texts, and `loading_` marks programmatic field
 * changes so they neither overwrite `texts_` nor set `unsaved_`. LoadRow fills these from an
 * entry, FieldsEntry builds an entry from them, and Stored resets them after an add or update.
 * Language changes are refused while `unsaved_` is set, and language or facility changes refill
 * the main list and reload the current row.
 */
#include "wizards/resedit/MsgEditor.h"

#include <algorithm>

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/Format.h"
#include "ui/Dialogs.h"
#include "ui/QtText.h"
#include "wizards/resedit/MsgDialogs.h"
#include "wizards/resedit/core/Resources.h"

namespace vesper::resedit {
namespace {

// The picker's choice of a language, or null when cancelled.
const TNameValue* PickLanguage(const std::string& heading, QWidget* owner) {
  TLanguagePicker picker(heading, owner);
  // The picker lists VersionLanguageList in order, so its chosen row indexes that list.
  if (Dialogs().ShowModal(picker) != mrOk || picker.Chosen() < 0) return nullptr;
  return &VersionLanguageList()[size_t(picker.Chosen())];
}

// The row of the language in the list, or -1.
int LanguageRow(const TNameValueList& languages, uint32_t id) {
  // The first language with that value wins; for example values {9, 7} and id 7 give row 1.
  auto at = std::find_if(languages.begin(), languages.end(), [id](const TNameValue& l) { return l.Value == id; });
  return at == languages.end() ? -1 : int(at - languages.begin());
}

}  // namespace

TMsgEditor::TMsgEditor(TResEditr& main) : TKeyedEditor(main, rpMessages, "Message Table Editor") {
  setObjectName("MsgEditor");
  auto* layout = new QFormLayout(this);
  // Ids run from 1 to 65534, and names have no length limit.
  AddKeyFields(layout, 65534, true);
  severity_ = new QComboBox;
  severity_->setObjectName("cbSeverity");
  // The combo index is the severity value: LoadRow sets it from the entry and FieldsEntry stores
  // it back.
  for (const TNameValue& s : Items().Severities) severity_->addItem(ToQString(s.Name));
  facility_ = new QComboBox;
  facility_->setObjectName("cbFacility");
  auto* facilityRow = new QHBoxLayout;
  facilityRow->addWidget(facility_, 1);
  facilityRow->addWidget(Button("btnFacility", "&Facility", [this] { FacilityClick(); }));
  languages_ = new QTreeWidget;
  languages_->setObjectName("tvLanguages");
  languages_->setHeaderLabels({"Language", "Id"});
  languages_->setRootIsDecorated(false);
  languages_->setMaximumHeight(110);
  auto* languageButtons = new QVBoxLayout;
  languageButtons->addWidget(Button("btnLangAdd", "&Add...", [this] { LanguageAddClick(); }));
  languageButtons->addWidget(Button("btnLangChange", "&Change...", [this] { LanguageChangeClick(); }));
  languageButtons->addWidget(Button("btnLangDelete", "&Delete", [this] { LanguageDeleteClick(); }));
  languageButtons->addStretch();
  auto* languageRow = new QHBoxLayout;
  languageRow->addWidget(languages_, 1);
  languageRow->addLayout(languageButtons);
  text_ = new QPlainTextEdit;
  text_->setObjectName("meText");
  text_->setMinimumWidth(360);
  layout->addRow("&Severity", severity_);
  layout->addRow(Caption("Fa&cility", facility_), facilityRow);
  layout->addRow(Caption("&Languages", languages_), languageRow);
  layout->addRow("&Text", text_);
  layout->addRow("Row", RowControl(nameField_));
  layout->addRow(Buttons(EditButtons()));
  connect(languages_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    if (item) SelectLanguage(languages_->indexOfTopLevelItem(item));
  });
  connect(text_, &QPlainTextEdit::textChanged, this, [this] {
    if (loading_) return;
    // Typed text is kept for the shown language with line breaks as CR LF, so "a\nb" is stored as
    // "a\r\nb"; text set while loading is skipped.
    texts_[ShownLanguage()] = FromQString(text_->toPlainText().replace('\n', "\r\n"));
    Edited();
  });
  // textEdited, not textChanged, so names set by LoadRow or ClearKey do not count as edits.
  connect(nameField_, &QLineEdit::textEdited, this, [this] { Edited(); });
  connect(idField_, &QSpinBox::valueChanged, this, [this] { Edited(); });
  connect(severity_, &QComboBox::currentIndexChanged, this, [this] { Edited(); });
  connect(facility_, &QComboBox::currentIndexChanged, this, [this] { Edited(); });
  FillFacilities();
  FillLanguages(0);
}

TMessageResource& TMsgEditor::Items() const { return main_.Project().Messages; }

void TMsgEditor::Edited() {
  if (!loading_) unsaved_ = true;
}

uint32_t TMsgEditor::ShownLanguage() const {
  int row = languages_->indexOfTopLevelItem(languages_->currentItem());
  const TNameValueList& list = Items().Languages;
  // With no current row the first language is shown; this reads `front()`, so the language list
  // must not be empty.
  return row >= 0 && row < int(list.size()) ? list[size_t(row)].Value : list.front().Value;
}

void TMsgEditor::SelectLanguage(int index) {
  if (index < 0 || index >= languages_->topLevelItemCount()) return;
  if (languages_->currentItem() != languages_->topLevelItem(index)) {
    // Blocked so setting the current item does not re-enter through currentItemChanged.
    QSignalBlocker block(languages_);
    languages_->setCurrentItem(languages_->topLevelItem(index));
  }
  uint32_t id = ShownLanguage();
  auto own = texts_.find(id);
  auto first = texts_.find(Items().Languages.front().Value);
  // A language with no text of its own shows the first language's text, else nothing; `loading_`
  // keeps the textChanged handler from copying it back.
  std::string text = own != texts_.end() ? own->second : first != texts_.end() ? first->second : "";
  loading_ = true;
  text_->setPlainText(ToQString(text));
  loading_ = false;
}

void TMsgEditor::FillLanguages(int select) {
  {
    QSignalBlocker block(languages_);
    languages_->clear();
    for (const TNameValue& lang : Items().Languages)
      languages_->addTopLevelItem(new QTreeWidgetItem({ToQString(lang.Name), QString::number(lang.Value)}));
  }
  // An out-of-range selection falls back to the first language.
  SelectLanguage(select < languages_->topLevelItemCount() ? select : 0);
}

void TMsgEditor::FillFacilities() {
  // The earlier `loading_` value is restored rather than cleared, because refilling the combo
  // fires currentIndexChanged, which would otherwise mark the entry unsaved.
  bool was = loading_;
  loading_ = true;
  // The selection is kept by facility code: a code still listed is reselected, otherwise the first
  // facility is.
  QVariant current = facility_->currentData();
  facility_->clear();
  for (const TNameValue& f : Items().Facilities) facility_->addItem(ToQString(f.Name), QVariant::fromValue(f.Value));
  int at = facility_->findData(current);
  facility_->setCurrentIndex(at >= 0 ? at : 0);
  loading_ = was;
}

void TMsgEditor::LoadRow(int row) {
  const TMessageEntry* e = Items().At(row);
  if (!e) return ClearFields();
  loading_ = true;
  nameField_->setText(ToQString(e->Name));
  idField_->setValue(e->Id);
  // A severity above 3 shows as the first.
  severity_->setCurrentIndex(int(e->Severity < 4 ? e->Severity : 0));
  // A code not in the list leaves no facility selected, which FieldsEntry stores as 0.
  facility_->setCurrentIndex(facility_->findData(QVariant::fromValue(e->Facility)));
  storedTexts_ = e->Texts;
  texts_.clear();
  // Each current language gets its text, so `texts_` has an entry for all of them.
  for (const TNameValue& lang : Items().Languages) texts_[lang.Value] = Items().Text(*e, lang.Value);
  loading_ = false;
  // Once loading is over, the text of the language selected in the tree is shown.
  SelectLanguage(languages_->indexOfTopLevelItem(languages_->currentItem()));
  SyncRowControl(row);
  unsaved_ = false;
}

void TMsgEditor::ClearFields() {
  loading_ = true;
  ClearKey(Settings().MsgPrefix);
  severity_->setCurrentIndex(0);
  facility_->setCurrentIndex(0);
  storedTexts_.clear();
  texts_.clear();
  loading_ = false;
  SelectLanguage(0);
  unsaved_ = false;
}

TEntryFields TMsgEditor::Fields() const {
  TEntryFields f;
  f.Id = idField_->value();
  f.Name = FromQString(nameField_->text());
  return f;
}

TMessageEntry TMsgEditor::FieldsEntry() const {
  const TMessageResource& list = Items();
  uint32_t first = list.Languages.front().Value;
  auto textOf = [&](uint32_t id) {
    auto own = texts_.find(id);
    if (own != texts_.end()) return own->second;
    auto dflt = texts_.find(first);
    return dflt != texts_.end() ? dflt->second : std::string();
  };
  // With no facility selected the code is 0.
  uint32_t facility = facility_->currentIndex() >= 0 ? facility_->currentData().toUInt() : 0;
  TMessageEntry e = list.MakeEntry(uint16_t(idField_->value()), FromQString(nameField_->text()),
                                   uint32_t(severity_->currentIndex()), facility, "");
  e.Texts = storedTexts_;  // keeps the segments of languages no longer in the list
  // Each current language's text is then written over the kept segments, with the first language's
  // text as fallback.
  for (const TNameValue& lang : list.Languages) list.SetText(e, lang.Value, textOf(lang.Value));
  return e;
}

void TMsgEditor::Stored() {
  // AfterChange has selected the stored entry, so its texts become the base of the next store.
  if (const TMessageEntry* e = Items().At(CurrentRow())) storedTexts_ = e->Texts;
  unsaved_ = false;
}

bool TMsgEditor::RefusedWhileUnsaved() {
  if (!unsaved_) return false;
  MessageDlg(kSaveMessageFirst, mtWarning, mbOK);
  return true;
}

bool TMsgEditor::RefusedAsListed(const TNameValue& lang, int exceptRow) {
  int row = LanguageRow(Items().Languages, lang.Value);
  // `exceptRow` lets Change keep the language it already has.
  if (row < 0 || row == exceptRow) return false;
  MessageDlg(Format("%s is already in the list of languages", {lang.Name}), mtWarning, mbOK);
  return true;
}

void TMsgEditor::LanguagesChanged(int select) {
  main_.SetModified(true);
  // The row is read before the refill and passed to FillList so the same entry stays selected.
  int row = CurrentRow();
  WhileBusy(main_, [&] { main_.FillList(page_, row); });
  FillLanguages(select);
  // The row is reloaded so `texts_` follows the new language list.
  if (row >= 0) LoadRow(row);
}

void TMsgEditor::LanguageAddClick() {
  if (RefusedWhileUnsaved()) return;
  const TNameValue* lang = PickLanguage("Select New Language", this);
  if (!lang || RefusedAsListed(*lang, -1)) return;
  // A new language is appended, so the last row is selected.
  if (Items().AddLanguage(lang->Name, lang->Value, main_.UserIO())) LanguagesChanged(int(Items().Languages.size()) - 1);
}

void TMsgEditor::LanguageChangeClick() {
  if (RefusedWhileUnsaved()) return;
  int index = languages_->indexOfTopLevelItem(languages_->currentItem());
  if (index < 0) return;
  const TNameValue* lang =
      PickLanguage(Format("Select Language to update %s with", {Items().Languages[size_t(index)].Name}), this);
  if (!lang || RefusedAsListed(*lang, index)) return;
  if (Items().ChangeLanguage(index, lang->Name, lang->Value, main_.UserIO())) LanguagesChanged(index);
}

void TMsgEditor::LanguageDeleteClick() {
  if (RefusedWhileUnsaved()) return;
  int index = languages_->indexOfTopLevelItem(languages_->currentItem());
  // After a delete the first language is selected.
  if (index >= 0 && Items().DeleteLanguage(index, main_.UserIO())) LanguagesChanged(0);
}

void TMsgEditor::FacilityClick() {
  TFacilitiesDialog dialog(Items(), main_.UserIO(), [this] {
    main_.SetModified(true);
    FillFacilities();
    int row = CurrentRow();
    WhileBusy(main_, [&] { main_.FillList(page_, row); });
    // The row is reloaded only when nothing is unsaved, so typed changes survive a facility edit.
    if (!unsaved_ && row >= 0) LoadRow(row);  // a renumbered facility
  }, this);
  Dialogs().ShowModal(dialog);
}

}  // namespace vesper::resedit
