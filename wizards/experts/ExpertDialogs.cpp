/*
 * Builds the expert manager's three dialogs in code: choosing an IDE kind, editing one expert's
 * path and comment, and the window's defaults. Each dialog stacks its controls in a vertical
 * layout and ends with the shared OK/Cancel box, which is wired to accept and reject. The controls
 * get object names so callers and tests can find them. The info dialog takes a check callback from
 * its owner; a library picked with its path button must pass that check before it replaces the
 * path. The file's date and size are shown when the dialog opens and again after each such pick.
 */
#include "wizards/experts/ExpertDialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/Format.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/QtText.h"

namespace vesper::experts {

namespace {

// "&Ok"/"&OK" and "&Cancel" buttons named btnOK and btnCancel.
void AddButtons(QDialog& dialog, QBoxLayout* layout, const char* ok) {
  // The button box is always the last widget of the layout; the OK button is the default, so Enter
  // accepts.
  auto* box = new QDialogButtonBox;
  QPushButton* okButton = box->addButton(ok, QDialogButtonBox::AcceptRole);
  okButton->setObjectName("btnOK");
  okButton->setDefault(true);
  box->addButton("&Cancel", QDialogButtonBox::RejectRole)->setObjectName("btnCancel");
  QObject::connect(box, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(box, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(box);
}

// Creates a named check box with its starting state and appends it to the layout.
QCheckBox* Check(QLayout* layout, const char* name, const char* text, bool on) {
  auto* box = new QCheckBox(text);
  box->setObjectName(name);
  box->setChecked(on);
  layout->addWidget(box);
  return box;
}

}  // namespace

TSelectIdeDlg::TSelectIdeDlg(const std::vector<TIdeKind>& installed, QWidget* parent) : QDialog(parent) {
  setObjectName("SelectIDE");
  setWindowTitle("Select IDE");
  auto* layout = new QVBoxLayout(this);
  bool checked = false;
  // There is one radio button for every known kind, not only the installed ones; its object name
  // is "rbIde" followed by the kind's bit.
  for (const TIdeKind& kind : IdeKinds()) {
    auto* radio = new QRadioButton(ToQString(kind.Caption));
    radio->setObjectName(QString("rbIde%1").arg(kind.Bit));
    bool exists = false;
    // Installed kinds are matched by bit alone.
    for (const TIdeKind& k : installed) exists = exists || k.Bit == kind.Bit;
    radio->setEnabled(exists);
    // Only the first installed kind, in IdeKinds() order, is checked; if nothing is installed, no
    // button is checked.
    if (exists && !checked) {
      radio->setChecked(true);
      checked = true;
    }
    layout->addWidget(radio);
    // The pairs keep IdeKinds() order for Chosen and Choice.
    choices_.emplace_back(kind.Bit, radio);
  }
  AddButtons(*this, layout, "OK");
}

// Returns the kind of the checked button, found again by its bit; with nothing checked it falls
// back to DefaultIde with an empty list.
TIdeKind TSelectIdeDlg::Chosen() const {
  for (auto& [bit, radio] : choices_)
    if (radio->isChecked()) return *FindIdeKindByBit(bit);
  return DefaultIde({});
}

// An unknown bit gives nullptr.
QRadioButton* TSelectIdeDlg::Choice(int bit) const {
  for (auto& [b, radio] : choices_)
    if (b == bit) return radio;
  return nullptr;
}

TExpertInfoDlg::TExpertInfoDlg(const std::string& name, const std::string& path, const std::string& comment,
                               std::function<bool(const std::string&)> check, QWidget* parent)
    : QDialog(parent), check_(std::move(check)) {
  setObjectName("ExpertInfo");
  setWindowTitle(ToQString("Expert " + name));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  layout->addLayout(form);
  // Paths go through the file-name conversions both ways, so a name is read back as it was given.
  path_ = new QLineEdit(FileNameToQString(path));
  path_->setObjectName("edPath");
  path_->setMinimumWidth(360);
  auto* find = new QToolButton;
  find->setObjectName("btnPath");
  find->setText("...");
  find->setToolTip("Find an expert");
  // The click runs FindExpert under Guarded.
  connect(find, &QToolButton::clicked, this, Guarded([this] { FindExpert(); }));
  auto* pathRow = new QHBoxLayout;
  pathRow->addWidget(path_);
  pathRow->addWidget(find);
  form->addRow("&Path", pathRow);
  comment_ = new QLineEdit(ToQString(comment));
  comment_->setObjectName("edComment");
  form->addRow("Co&mment", comment_);
  dated_ = new QLineEdit;
  dated_->setObjectName("edDated");
  dated_->setReadOnly(true);
  form->addRow("Dated", dated_);
  size_ = new QLineEdit;
  size_->setObjectName("edSize");
  size_->setReadOnly(true);
  form->addRow("Size", size_);
  AddButtons(*this, layout, "&OK");
  // Fills Dated and Size from the starting path.
  ShowFileInfo();
}

std::string TExpertInfoDlg::Path() const { return FileNameFromQString(path_->text()); }
std::string TExpertInfoDlg::Comment() const { return FromQString(comment_->text()); }
// Reads back what ShowFileInfo displayed, which may be "Unknown".
std::string TExpertInfoDlg::Dated() const { return FromQString(dated_->text()); }
std::string TExpertInfoDlg::Size() const { return FromQString(size_->text()); }

void TExpertInfoDlg::FindExpert() {
  TFileDialogRequest request;
  request.filter = "Delphi Experts (*.so;*.dll)|*.so;*.dll|All files (*.*)|*.*";
  request.defaultExt = "so";
  // The open dialog starts in the folder of the current path, with its file name preselected.
  request.initialDir = ExtractFileDir(Path());
  request.fileName = ExtractFileName(Path());
  request.fileMustExist = true;
  // The same state key as the manager's own Add dialog, so both share remembered state.
  request.stateKey = "ExpertManager";
  request.owner = this;
  // On cancel or a failed check, the path and file details stay as they were; the check itself
  // tells the user why.
  if (!Dialogs().OpenDialog(request) || !check_(request.fileName)) return;
  path_->setText(FileNameToQString(request.fileName));
  ShowFileInfo();
}

void TExpertInfoDlg::ShowFileInfo() {
  std::string path = Path();
  TDateTime when = 0;
  int64_t size = FileSizeOf(path);
  // A missing file, a negative size or an unreadable date all give "Unknown" in both fields.
  if (!FileExists(path) || size < 0 || !FileAgeDateTime(path, when)) {
    dated_->setText("Unknown");
    size_->setText("Unknown");
    return;
  }
  dated_->setText(ToQString(DateTimeToStr(when)));
  // The size is shown with no decimal places, followed by "Bytes".
  size_->setText(ToQString(Format("%.0n Bytes", {double(size)})));
}

TExpertDefaultsDlg::TExpertDefaultsDlg(const TExpertOptions& options, QWidget* parent) : QDialog(parent) {
  setObjectName("ExpertDefaults");
  setWindowTitle("Defaults");
  auto* layout = new QVBoxLayout(this);
  // Each box starts from the matching option passed in.
  saveOnExit_ = Check(layout, "cbSaveOnExit", "&Save defaults on Exit", options.SaveOnExit);
  expand_ = Check(layout, "cbExpand", "&Expand Tree on Load", options.ExpandOnLoad);
  toolBar_ = Check(layout, "cbToolBar", "&ToolBar", options.ToolBar);
  hints_ = Check(layout, "cbHints", "&Display Tooltips", options.Hints);
  AddButtons(*this, layout, "&Ok");
}

// The values follow the field order of TExpertOptions: SaveOnExit, ExpandOnLoad, ToolBar, Hints.
TExpertOptions TExpertDefaultsDlg::Options() const {
  return {saveOnExit_->isChecked(), expand_->isChecked(), toolBar_->isChecked(), hints_->isChecked()};
}

}  // namespace vesper::experts
