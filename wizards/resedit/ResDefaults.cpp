/*
 * Shows a copy of the resource editor's settings on four tabs of a modal dialog, hands back an
 * edited copy, and refuses OK while the constants file name fails its check. The constructor
 * builds the tabs in turn. Each tab builder reads `settings_` and keeps a pointer to every control
 * it creates. `Settings()` dereferences all of those pointers, so all four tabs must exist before
 * it is called. It starts from the stored copy, so any field without a control comes back
 * unchanged. `done()` runs the check only when the dialog is accepted.
 */
#include "wizards/resedit/ResDefaults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "ui/Dialogs.h"
#include "ui/QtText.h"
#include "wizards/resedit/ItemEditor.h"
#include "wizards/resedit/core/VersionResource.h"

namespace vesper::resedit {
namespace {

// Captions of the nine start-page radio buttons. The button at index i stands for `StartPage`
// value i + 1, so the setting counts from 1.
const char* const kStartPages[] = {"Version", "String", "Bitmaps", "Icons", "Cursors",
                                   "RcData", "Msg Table", "History", "Notes"};

// Adds each name as an item and keeps its value as the item data. The current item is then found
// by that value when `byValue` is set, or by caption otherwise. When nothing matches, the find
// returns -1 and the combo is left with no current item. `Settings()` would then read 0 as its
// data and an empty caption.
QComboBox* NameList(const char* name, const TNameValueList& list, bool byValue, uint32_t value,
                    const std::string& selected) {
  auto* box = new QComboBox;
  box->setObjectName(name);
  for (const TNameValue& nv : list) box->addItem(ToQString(nv.Name), QVariant::fromValue(nv.Value));
  box->setCurrentIndex(byValue ? box->findData(QVariant::fromValue(value)) : box->findText(ToQString(selected)));
  return box;
}

}  // namespace

// Each tab builder fills member pointers that `Settings()` and `done()` use later, so none of the
// four calls can be left out.
TResDefaults::TResDefaults(const TResSettings& settings, bool cpp, QWidget* parent)
    : QDialog(parent), settings_(settings), cpp_(cpp) {
  setObjectName("ResDefaults");
  setWindowTitle("Default Settings");
  auto* layout = new QVBoxLayout(this);
  auto* tabs = new QTabWidget;
  tabs->setObjectName("Tabs");
  tabs->addTab(GlobalsTab(), "Globals");
  tabs->addTab(VersionTab(), "Version");
  tabs->addTab(EditorsTab(), "Editors");
  tabs->addTab(CompilationTab(), "Compilation");
  layout->addWidget(tabs);
  AddOkCancelButtons(*this, "&Cancel");
}

// Builds a named check box with its caption and its initial state.
QCheckBox* TResDefaults::Check(const char* name, const char* caption, bool checked) {
  auto* box = new QCheckBox(caption);
  box->setObjectName(name);
  box->setChecked(checked);
  return box;
}

// `maxLength` caps what the user can type. Text longer than the cap is cut to it when the edit is
// created.
QLineEdit* TResDefaults::Edit(const char* name, const std::string& text, int maxLength) {
  auto* edit = new QLineEdit(ToQString(text));
  edit->setObjectName(name);
  edit->setMaxLength(maxLength);
  return edit;
}

// Left side holds the start-page radio group; right side holds a form with the constants file, its
// auto-load box, language, code page and three flags.
QWidget* TResDefaults::GlobalsTab() {
  auto* tab = new QWidget;
  auto* layout = new QHBoxLayout(tab);
  auto* pages = new QGroupBox("Starting Page");
  auto* pageLayout = new QVBoxLayout(pages);
  for (int i = 0; i < int(std::size(kStartPages)); ++i) {
    auto* radio = new QRadioButton(kStartPages[i]);
    radio->setObjectName(QString("rbStartPage%1").arg(i + 1));
    // When `StartPage` is outside 1..9, no button starts checked. `Settings()` then keeps the
    // stored value.
    radio->setChecked(settings_.StartPage == i + 1);
    pageLayout->addWidget(radio);
    startPages_.push_back(radio);
  }
  layout->addWidget(pages);
  auto* form = new QFormLayout;
  layout->addLayout(form);
  // `cpp_` decides which of the two name fields the edit shows. `Settings()` writes the text back
  // to that same field.
  constFile_ = Edit("edConstFile", cpp_ ? settings_.ZeruzConstFile : settings_.ConstFileName);
  form->addRow("Const &File Name", constFile_);
  // Created with an empty caption because `UpdateAutoLoadCaption` supplies it now and after every
  // edit of the file name.
  autoUpdate_ = Check("cbAutoUpdate", "", settings_.AutoUpdate);
  form->addRow(autoUpdate_);
  UpdateAutoLoadCaption();
  connect(constFile_, &QLineEdit::textChanged, this, [this] { UpdateAutoLoadCaption(); });
  // Language and code page are matched by their numeric values, not by their names.
  language_ = NameList("cbLanguage", VersionLanguageList(), true, uint32_t(settings_.Language), "");
  form->addRow("&Language", language_);
  codePage_ = NameList("cbCodePage", VersionCodePageList(), true, uint32_t(settings_.CharSet), "");
  form->addRow("&Code Page", codePage_);
  defaultsInVrf_ = Check("cbDefaultsInVrf", "&Store defaults in VRF file", settings_.DefaultsInVrf);
  toolbar_ = Check("cbToolbar", "&Toolbar", settings_.Toolbar);
  hints_ = Check("cbHints", "&Display Tooltips", settings_.Hints);
  for (QCheckBox* box : {defaultsInVrf_, toolbar_, hints_}) form->addRow(box);
  return tab;
}

// Mirrors the file name in the caption; for example, the text "Consts.pas" gives "Auto load
// Consts.pas".
void TResDefaults::UpdateAutoLoadCaption() { autoUpdate_->setText("Auto load " + constFile_->text()); }

QWidget* TResDefaults::VersionTab() {
  auto* tab = new QWidget;
  auto* form = new QFormLayout(tab);
  compName_ = Edit("edCompName", settings_.CompName);
  copName_ = Edit("edCopName", settings_.CopName);
  tradeMarks_ = Edit("edTradeMarks", settings_.TradeMarks);
  // File OS and file type are stored as names, so these combos are matched by text, and the value
  // argument 0 is ignored.
  fileOs_ = NameList("cbFileOs", VersionFileOsList(), false, 0, settings_.FileOs);
  fileType_ = NameList("cbFileType", VersionFileTypeList(), false, 0, settings_.FileType);
  form->addRow("Company &Name", compName_);
  form->addRow("Copyright &String", copName_);
  form->addRow("Trade &Marks", tradeMarks_);
  form->addRow("File &Op. System", fileOs_);
  form->addRow("File &Type", fileType_);
  noVerResource_ = Check("cbNoVerResource", "&Don't write resource", settings_.NoVerResource);
  incVerOnLoad_ = Check("cbIncVerOnLoad", "&Increment File Version on load", settings_.IncVerOnLoad);
  setVerToCurTime_ = Check("cbSetVerToCurTime", "&Update Date on Load", settings_.SetVerToCurTime);
  for (QCheckBox* box : {noVerResource_, incVerOnLoad_, setVerToCurTime_}) form->addRow(box);
  return tab;
}

QWidget* TResDefaults::EditorsTab() {
  auto* tab = new QWidget;
  auto* form = new QFormLayout(tab);
  historyAuthor_ = Edit("edHistoryAuthor", settings_.HistoryAuthor, 20);
  form->addRow("&History Author", historyAuthor_);
  // One entry per ID prefix: the member to fill, the object name, the caption and the source
  // string. The loop below builds all six edits the same way, each capped at 32 characters.
  const std::tuple<QLineEdit**, const char*, const char*, const std::string*> prefixes[] = {
      {&stringPrefix_, "edStringPrefix", "&String ID Prefix", &settings_.StringPrefix},
      {&rcDataPrefix_, "edRcDataPrefix", "&RcData ID Prefix", &settings_.RcDataPrefix},
      {&msgPrefix_, "edMsgPrefix", "&Message Prefiix", &settings_.MsgPrefix},
      {&bitmapPrefix_, "edBitmapPrefix", "&Bitmap ID Prefix", &settings_.BitmapPrefix},
      {&iconPrefix_, "edIconPrefix", "&Icon ID Prefix", &settings_.IconPrefix},
      {&cursorPrefix_, "edCursorPrefix", "C&ursor ID  Prefiix", &settings_.CursorPrefix}};
  for (auto& [field, name, caption, value] : prefixes) {
    *field = Edit(name, *value, 32);
    BlanksToUnderscores(*field);
    form->addRow(caption, *field);
  }
  bumpResId_ = new QSpinBox;
  bumpResId_->setObjectName("seBumpResId");
  // Values outside 1..500 are clamped by the spin box. For example, a stored 0 shows as 1 and
  // comes back as 1 from `Settings()`.
  bumpResId_->setRange(1, 500);
  bumpResId_->setValue(settings_.BumpResId);
  form->addRow("Inc. R&es ID", bumpResId_);
  autoIncId_ = Check("cbAutoIncId", "A&uto inc ID on Add", settings_.AutoIncId);
  clearEdAdd_ = Check("cbClearEdAdd", "C&lear Editor on Add", settings_.ClearEdAdd);
  autoClip_ = Check("cbAutoClip", "&Auto clip on Insert", settings_.AutoClip);
  for (QCheckBox* box : {autoIncId_, clearEdAdd_, autoClip_}) form->addRow(box);
  imageEditor_ = Edit("edImageEditor", settings_.ImageEditor, 1024);
  auto* browse = new QPushButton("...");
  browse->setObjectName("btnBrowseEditor");
  // The browse button starts the open dialog at the current path. The edit changes only when the
  // dialog returns true.
  connect(browse, &QPushButton::clicked, this, [this] {
    TFileDialogRequest request;
    request.filter = "Executable (*.EXE)|*.EXE";
    request.fileName = FileNameFromQString(imageEditor_->text());
    request.owner = this;
    if (Dialogs().OpenDialog(request)) imageEditor_->setText(FileNameToQString(request.fileName));
  });
  auto* row = new QHBoxLayout;
  row->addWidget(imageEditor_);
  row->addWidget(browse);
  auto* caption = new QLabel("&Graphics Editor");
  // The field in this row is a layout, so the label is given the edit as its buddy explicitly;
  // that is what lets the &G mnemonic focus it.
  caption->setBuddy(imageEditor_);
  form->addRow(caption, row);
  return tab;
}

QWidget* TResDefaults::CompilationTab() {
  auto* tab = new QWidget;
  auto* layout = new QVBoxLayout(tab);
  compOnSave_ = Check("cbCompOnSave", "Compile resources on &Save", settings_.CompOnSave);
  res32_ = new QRadioButton("&32 bit");
  res32_->setObjectName("rb32Bit");
  res16_ = new QRadioButton("&16 Bit");
  res16_->setObjectName("rb16Bit");
  (settings_.Res32Bit ? res32_ : res16_)->setChecked(true);
  compileBoth_ = Check("cbCompileBoth", "Both", settings_.CompileBoth);
  // The list is typed explicitly because it mixes check boxes and radio buttons, which gives no
  // single deduced element type.
  for (QWidget* w : std::initializer_list<QWidget*>{compOnSave_, res32_, res16_, compileBoth_}) layout->addWidget(w);
  layout->addStretch();
  return tab;
}

// Copies the stored settings and overwrites every field that has a control, so fields the dialog
// does not show pass through as given.
TResSettings TResDefaults::Settings() const {
  TResSettings s = settings_;
  // Only a checked button assigns `StartPage`. If none is checked, the old value stays.
  for (size_t i = 0; i < startPages_.size(); ++i)
    if (startPages_[i]->isChecked()) s.StartPage = int(i + 1);
  s.AutoUpdate = autoUpdate_->isChecked();
  // Reads both the numeric language and its caption from the same combo, so the two stay in step.
  s.Language = int32_t(language_->currentData().toUInt());
  s.DefaultLanguageName = FromQString(language_->currentText());
  s.CharSet = int32_t(codePage_->currentData().toUInt());
  s.DefaultsInVrf = defaultsInVrf_->isChecked();
  (cpp_ ? s.ZeruzConstFile : s.ConstFileName) = FromQString(constFile_->text());
  s.Toolbar = toolbar_->isChecked();
  s.Hints = hints_->isChecked();
  s.CompName = FromQString(compName_->text());
  s.CopName = FromQString(copName_->text());
  s.TradeMarks = FromQString(tradeMarks_->text());
  // File OS and file type go back as captions, matching how the constructor selected them.
  s.FileOs = FromQString(fileOs_->currentText());
  s.FileType = FromQString(fileType_->currentText());
  s.NoVerResource = noVerResource_->isChecked();
  s.IncVerOnLoad = incVerOnLoad_->isChecked();
  s.SetVerToCurTime = setVerToCurTime_->isChecked();
  s.HistoryAuthor = FromQString(historyAuthor_->text());
  s.StringPrefix = FromQString(stringPrefix_->text());
  s.RcDataPrefix = FromQString(rcDataPrefix_->text());
  s.MsgPrefix = FromQString(msgPrefix_->text());
  s.BitmapPrefix = FromQString(bitmapPrefix_->text());
  s.IconPrefix = FromQString(iconPrefix_->text());
  s.CursorPrefix = FromQString(cursorPrefix_->text());
  s.BumpResId = bumpResId_->value();
  s.AutoIncId = autoIncId_->isChecked();
  s.ClearEdAdd = clearEdAdd_->isChecked();
  s.AutoClip = autoClip_->isChecked();
  s.ImageEditor = FileNameFromQString(imageEditor_->text());
  s.CompOnSave = compOnSave_->isChecked();
  s.Res32Bit = res32_->isChecked();
  s.CompileBoth = compileBoth_->isChecked();
  return s;
}

// Only acceptance is checked; Cancel and closing the window skip the test. On a failed check the
// message is shown and focus goes to the file name edit. Returning without calling the base
// `done()` keeps the dialog open.
void TResDefaults::done(int result) {
  if (result == QDialog::Accepted) {
    if (TResCheck check = CheckConstFileName(FromQString(constFile_->text())); !check) {
      MessageDlg(check.Message, mtError, mbOK);
      constFile_->setFocus();
      return;
    }
  }
  QDialog::done(result);
}

}  // namespace vesper::resedit
