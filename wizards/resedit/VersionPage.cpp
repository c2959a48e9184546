/*
 * Edits the project's version record in a two-column form. The left column holds the file and
 * product version parts, six name lists and the date; the right column holds ten text fields.
 * Every widget's handler writes its value straight into the record given to Load and then calls
 * OnChanged. Until Load is called, and while Load fills the widgets (loading_ is set), the
 * handlers do nothing. ReportRows reads the same record back as label and value pairs.
 */
#include "wizards/resedit/VersionPage.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include "platform/DateTime.h"
#include "ui/QtText.h"
#include "wizards/resedit/core/VersionResource.h"

namespace vesper::resedit {
namespace {

// Each item carries its number as data, so SelectValue and SelectedValue work by number and not by
// text. With valueFirst, value 7 and name "Abc" show as "7 Abc".
void FillNames(QComboBox* box, const TNameValueList& list, bool valueFirst) {
  for (const TNameValue& nv : list)
    box->addItem(valueFirst ? QString("%1 %2").arg(nv.Value).arg(ToQString(nv.Name)) : ToQString(nv.Name),
                 QVariant::fromValue(nv.Value));
}

// A value that is not in the box gives index -1, which leaves the box with no current item.
void SelectValue(QComboBox* box, uint32_t value) { box->setCurrentIndex(box->findData(QVariant::fromValue(value))); }

// With no current item the data is invalid and this gives 0.
uint32_t SelectedValue(const QComboBox* box) { return box->currentData().toUInt(); }

// Seconds and milliseconds are dropped because the editor only shows hours and minutes.
QDateTime ToQDateTime(TDateTime dt) {
  int y, m, d, h, n, s, ms;
  DecodeDate(dt, y, m, d);
  DecodeTime(dt, h, n, s, ms);
  return QDateTime(QDate(y, m, d), QTime(h, n));
}

}  // namespace

TVersionPage::TVersionPage(QWidget* parent) : QWidget(parent) {
  setObjectName("TsVersion");
  auto* columns = new QHBoxLayout(this);
  left_ = new QFormLayout;
  right_ = new QFormLayout;
  columns->addLayout(left_, 1);
  columns->addLayout(right_, 1);
  // Builds one row of four spin boxes named prefix1 to prefix4, each limited to 0-99. The label's
  // buddy is the first box, so the label's shortcut focuses that box.
  auto parts = [this](const char* prefix, const char* label, std::array<QSpinBox*, 4>& boxes, bool file) {
    auto* row = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
      boxes[size_t(i)] = new QSpinBox;
      boxes[size_t(i)]->setObjectName(QString("%1%2").arg(prefix).arg(i + 1));
      boxes[size_t(i)]->setRange(0, 99);
      boxes[size_t(i)]->setMaximumWidth(64);
      row->addWidget(boxes[size_t(i)]);
      // The part number i and the file flag are captured by value, because the handler runs long
      // after this loop ends.
      connect(boxes[size_t(i)], &QSpinBox::valueChanged, this, [this, i, file](int value) {
        if (loading_ || !version_) return;
        if (file)
          version_->SetFileVersionPart(i, uint8_t(value));
        else
          version_->SetProductVersionPart(i, uint8_t(value));
        // Reports the change only after the record holds the new part.
        Changed();
      });
    }
    row->addStretch();
    auto* caption = new QLabel(label);
    caption->setBuddy(boxes[0]);
    left_->addRow(caption, row);
  };
  parts("edFileVer", "File &Version", fileParts_, true);
  parts("edProdVer", "&Product Version", productParts_, false);
  os_ = AddList("cbFileOs", "File &OS");
  FillNames(os_, VersionFileOsList(), false);
  type_ = AddList("cbFileType", "File T&ype");
  FillNames(type_, VersionFileTypeList(), false);
  language_ = AddList("cbLanguage", "&Language");
  FillNames(language_, VersionLanguageList(), false);
  codePage_ = AddList("cbCodePage", "&Code Page");
  // Only the code page list shows numbers in front of the names.
  FillNames(codePage_, VersionCodePageList(), true);
  flags_ = AddList("cbFileFlags", "File &Flags");
  FillNames(flags_, VersionFileFlagsList(), false);
  mask_ = AddList("cbFlagsMask", "Flags &Mask");
  FillNames(mask_, VersionFlagsMaskList(), false);
  date_ = new QDateTimeEdit;
  date_->setObjectName("dtDate");
  date_->setDisplayFormat("dd-MMM-yyyy HH:mm");
  date_->setCalendarPopup(true);
  left_->addRow("&Date", date_);
  connect(date_, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime& at) {
    if (loading_ || !version_) return;
    // Seconds are stored as 0, matching what the widget can show.
    version_->SetInternalDate(EncodeDate(at.date().year(), at.date().month(), at.date().day()) +
                              EncodeTime(at.time().hour(), at.time().minute(), 0, 0));
    Changed();
  });
  AddText("edCompanyName", "Company &Name", &TVersionResource::CompanyName);
  AddText("edFileDescription", "File D&escription", &TVersionResource::FileDescription);
  AddText("edInternalName", "&Internal Name", &TVersionResource::InternalName);
  AddText("edLegalCopyright", "Legal &Copyright", &TVersionResource::LegalCopyright);
  AddText("edOriginalFilename", "Original File&name", &TVersionResource::OriginalFilename);
  AddText("edComments", "Co&mments", &TVersionResource::Comments);
  AddText("edLegalTrademarks", "Legal &Trademarks", &TVersionResource::LegalTrademarks);
  AddText("edProductName", "Product N&ame", &TVersionResource::ProductName);
  AddText("edSpecialBuild", "&Special Build", &TVersionResource::SpecialBuild);
  AddText("edPrivateBuild", "P&rivate Build", &TVersionResource::PrivateBuild);
}

QComboBox* TVersionPage::AddList(const char* name, const char* label) {
  auto* box = new QComboBox;
  box->setObjectName(name);
  left_->addRow(label, box);
  // All six lists share this handler, which finds its field by comparing the sender with the
  // member pointers. OS, type, flags and mask store the item's text; language and code page store
  // its number. Filling a list in the constructor also fires this, but version_ is still null
  // then.
  connect(box, &QComboBox::currentIndexChanged, this, [this, box] {
    if (loading_ || !version_) return;
    const std::string name = FromQString(box->currentText());
    if (box == os_) version_->FileOs = name;
    if (box == type_) version_->FileType = name;
    if (box == flags_) version_->FileFlags = name;
    if (box == mask_) version_->FlagsMask = name;
    if (box == language_) version_->Language = uint16_t(SelectedValue(box));
    if (box == codePage_) version_->CharSet = uint16_t(SelectedValue(box));
    Changed();
  });
  return box;
}

// The pair of edit and member pointer is kept so Load can fill every text field in one loop.
// textEdited fires only for typing, not for setText.
QLineEdit* TVersionPage::AddText(const char* name, const char* label, std::string TVersionResource::*field) {
  auto* edit = new QLineEdit;
  edit->setObjectName(name);
  edit->setMaxLength(255);
  edit->setMinimumWidth(180);
  right_->addRow(label, edit);
  texts_.emplace_back(edit, field);
  connect(edit, &QLineEdit::textEdited, this, [this, field](const QString& text) {
    if (loading_ || !version_) return;
    // Writes through the member pointer, e.g. &TVersionResource::Comments sets v.Comments.
    version_->*field = FromQString(text);
    Changed();
  });
  return edit;
}

void TVersionPage::Changed() {
  if (OnChanged) OnChanged();
}

// version must not be null: it is read at once and kept for every later edit. loading_ stops the
// signals fired by setValue and setCurrentIndex from writing the values back and from reporting a
// change.
void TVersionPage::Load(TVersionResource* version) {
  version_ = version;
  loading_ = true;
  for (int i = 0; i < 4; ++i) {
    fileParts_[size_t(i)]->setValue(version->FileVersion()[size_t(i)]);
    productParts_[size_t(i)]->setValue(version->ProductVersion()[size_t(i)]);
  }
  // A stored name that is not in the list gives index -1, so the box shows no item.
  os_->setCurrentIndex(os_->findText(ToQString(version->FileOs)));
  type_->setCurrentIndex(type_->findText(ToQString(version->FileType)));
  flags_->setCurrentIndex(flags_->findText(ToQString(version->FileFlags)));
  mask_->setCurrentIndex(mask_->findText(ToQString(version->FlagsMask)));
  SelectValue(language_, version->Language);
  SelectValue(codePage_, version->CharSet);
  TDateTime at = version->InternalDate();
  // A zero date shows the current time. The record keeps zero, because loading_ blocks the date
  // handler.
  date_->setDateTime(ToQDateTime(at != 0 ? at : Now()));
  for (auto& [edit, field] : texts_) edit->setText(ToQString(version->*field));
  loading_ = false;
}

// Empty until Load has been called. A language or code page not found in its list is shown as its
// number, e.g. 9999 gives "9999".
std::vector<std::pair<std::string, std::string>> TVersionPage::ReportRows() const {
  std::vector<std::pair<std::string, std::string>> rows;
  if (!version_) return rows;
  const TVersionResource& v = *version_;
  auto listName = [](const TNameValueList& list, uint32_t value) {
    const TNameValue* nv = FindListValue(list, value);
    return nv ? nv->Name : std::to_string(value);
  };
  rows = {{"File Version", VersionText(v.FileVersion())},
          {"Product Version", VersionText(v.ProductVersion())},
          {"Operating System", v.FileOs},
          {"Os Type", v.FileType},
          {"Language", listName(VersionLanguageList(), v.Language)},
          {"Code Page", listName(VersionCodePageList(), v.CharSet)},
          {"Product Name", v.ProductName},
          {"File Description", v.FileDescription},
          {"Internal Date", FormatDateTime("dd-mmm-yyyy @ hh:nn", v.InternalDate())},
          {"Internal Name", v.InternalName},
          {"Original Name", v.OriginalFilename},
          {"Company Name", v.CompanyName},
          {"Legal Copyright", v.LegalCopyright},
          {"Legal Trademarks", v.LegalTrademarks},
          {"Comments", v.Comments}};
  return rows;
}

}  // namespace vesper::resedit
