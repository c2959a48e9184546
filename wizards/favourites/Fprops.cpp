/*
 * The file-properties dialog builds its fields in the constructor, loads them through SetFields
 * and hands them back through Fields. The execute-method radio buttons get ids equal to their
 * index, so the checked id converts straight to a TExecMethod. The program field and its browse
 * button are enabled only while "Execute with..." is checked, refreshed after every click and
 * every SetFields. OK runs CheckFields unless SetMultiple is on, and CheckFields also writes the
 * path back with a trailing delimiter.
 */
#include "wizards/favourites/Fprops.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/Files.h"
#include "ui/Dialogs.h"
#include "ui/QtText.h"

namespace vesper::favourites {
namespace {

// Pairs of description and pattern separated by '|', in the same form as kFavFilter.
const char* const kProgramFilter = "Executable Files (*.exe)|*.exe|All Files (*)|*";

QPushButton* BrowseButton(const char* name) {
  auto* button = new QPushButton("...");
  button->setObjectName(name);
  button->setFixedWidth(28);
  return button;
}

// Zero margins keep the field and its button level with the plain fields of the form.
QWidget* WithButton(QWidget* field, QPushButton* button) {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(field);
  layout->addWidget(button);
  return row;
}

}  // namespace

TFprops::TFprops(QWidget* owner) : QDialog(owner) {
  setObjectName("Fprops");
  setWindowTitle("File properties");
  path_ = new QLineEdit;
  path_->setObjectName("edPath");
  QPushButton* pathBrowse = BrowseButton("btnBrowsePath");
  spec_ = new QComboBox;
  spec_->setObjectName("cbSpec");
  spec_->setEditable(true);
  spec_->addItems({"*.pas", "*.Inc", "*.dpr", "*.dpk", "*.hlp", "*.exe"});
  comment_ = new QLineEdit;
  comment_->setObjectName("edComment");

  methodGroup_ = new QGroupBox(" Execute Method ");
  methodGroup_->setObjectName("gbMethod");
  methods_ = new QButtonGroup(this);
  auto* groupLayout = new QVBoxLayout(methodGroup_);
  // Both arrays are indexed by button id, and the rest of the dialog reads that id as a
  // TExecMethod (button(emIDEOpen), checkedId() == emExecuteWith).
  const char* names[kExecMethodCount] = {"rbIDEOpen", "rbIDEProject", "rbShell", "rbExecWith"};
  const char* captions[kExecMethodCount] = {"IDE Load File", "IDE Load Project", "Shell Execute", "Execute with..."};
  for (int i = 0; i < kExecMethodCount; ++i) {
    auto* radio = new QRadioButton(captions[i]);
    radio->setObjectName(names[i]);
    methods_->addButton(radio, i);
    groupLayout->addWidget(radio);
  }
  program_ = new QLineEdit;
  program_->setObjectName("edProgram");
  programBrowse_ = BrowseButton("btnBrowseProgram");
  groupLayout->addWidget(WithButton(program_, programBrowse_));
  // The default before SetFields is called.
  methods_->button(emIDEOpen)->setChecked(true);

  auto* form = new QFormLayout;
  form->addRow("File &Path", WithButton(path_, pathBrowse));
  form->addRow("File &spec", spec_);
  form->addRow("&Comment", comment_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(methodGroup_);
  AddOkCancelButtons(*this);
  resize(420, height());

  connect(pathBrowse, &QPushButton::clicked, this, [this] { BrowsePath(); });
  connect(programBrowse_, &QPushButton::clicked, this, [this] { BrowseProgram(); });
  connect(methods_, &QButtonGroup::idClicked, this, [this] { UpdateProgramState(); });
  // Starts with the program row disabled, since IDE Load File is checked.
  UpdateProgramState();
}

void TFprops::SetFields(const TEntryFields& f) {
  path_->setText(FileNameToQString(f.Path));
  spec_->setEditText(FileNameToQString(f.FileName));
  comment_->setText(ToQString(f.Comment));
  // button() gives null for an id with no button, so an out-of-range Method leaves the previous
  // choice checked.
  if (QAbstractButton* b = methods_->button(f.Method)) b->setChecked(true);
  program_->setText(FileNameToQString(f.Program));
  UpdateProgramState();
}

TEntryFields TFprops::Fields() const {
  TEntryFields f;
  std::string path = FileNameFromQString(path_->text().trimmed());
  // An empty path stays empty instead of going through NormalizePath.
  f.Path = path.empty() ? path : NormalizePath(path);
  f.FileName = FileNameFromQString(spec_->currentText().trimmed());
  f.Comment = FromQString(comment_->text());
  // checkedId() is -1 when no button is checked, which is clamped to 0, the first method.
  f.Method = TExecMethod(std::max(0, methods_->checkedId()));
  f.Program = FileNameFromQString(program_->text().trimmed());
  return f;
}

void TFprops::SetAutoPick(bool autoPick) { methodGroup_->setEnabled(!autoPick); }

void TFprops::SetMultiple(bool multiple) {
  multiple_ = multiple;
  // The spec is cleared, so Fields() returns an empty FileName while several entries are edited.
  if (multiple) spec_->setEditText("");
  spec_->setEnabled(!multiple);
}

void TFprops::UpdateProgramState() {
  bool with = methods_->checkedId() == emExecuteWith;
  program_->setEnabled(with);
  programBrowse_->setEnabled(with);
}

bool TFprops::CheckFields() {
  std::string spec = FileNameFromQString(spec_->currentText().trimmed());
  std::string path = FileNameFromQString(path_->text().trimmed());
  auto fail = [this](const std::string& message) {
    MessageDlg(message, mtError, mbOK);
    return false;
  };
  if (spec.empty()) return fail("You must supply a file spec");
  // The spec must match names inside the one folder, the same rule the file reader applies to
  // entry names.
  if (spec.find('/') != std::string::npos) return fail("A file spec cannot name a folder: " + spec);
  if (path.empty()) return fail("You must supply a Path");
  if (!DirectoryExists(path)) return fail("Folder " + path + " does not exist");
  path = IncludeTrailingPathDelimiter(path);
  path_->setText(FileNameToQString(path));
  // At least one file must match the spec.
  if (FindFiles(path, spec, faAnyFile).empty()) return fail("Can't find any files like " + path + spec);
  return true;
}

void TFprops::accept() {
  // With several entries, OK closes the dialog without any checks.
  if (multiple_ || CheckFields()) QDialog::accept();
}

void TFprops::BrowsePath() {
  TFolderRequest request;
  request.directory = FileNameFromQString(path_->text().trimmed());
  request.owner = this;
  // The folder field is only changed when the dialog was not cancelled, and the chosen folder gets
  // a trailing delimiter.
  if (Dialogs().BrowseFolder(request)) path_->setText(FileNameToQString(IncludeTrailingPathDelimiter(request.directory)));
}

void TFprops::BrowseProgram() {
  TFileDialogRequest request;
  request.filter = kProgramFilter;
  request.fileName = FileNameFromQString(program_->text().trimmed());
  request.owner = this;
  if (Dialogs().OpenDialog(request)) program_->setText(FileNameToQString(request.fileName));
}

}  // namespace vesper::favourites
