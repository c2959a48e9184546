/*
 * Reads and writes the project manager's options as registry values under Software\Vesper in the
 * section "Projmate", and builds the defaults dialog that edits them. TPromDefa takes a whole
 * TPromOptions through SetOptions, shows its flags and profile, and hands back a copy through
 * Options() with only those fields replaced. Values the dialog has no control for (Expanded and
 * the window position and size) pass through the copy unchanged. The window code reads the options
 * when it is built, edits them with this dialog, and writes them back when it closes.
 */
#include "wizards/projects/PromDefs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/Registry.h"
#include "ui/Dialogs.h"
#include "ui/QtText.h"

namespace vesper::projects {
namespace {

const char* const kKey = "Software\\Vesper";
const char* const kSection = "Projmate";

// The value that holds the default profile is picked by IDE, so C++Builder and other hosts each
// keep their own profile in the same section.
const char* ProFileName(bool cppBuilder) { return cppBuilder ? "ZeruzProFile" : "ProFile"; }

QCheckBox* CheckBox(const char* name, const char* caption) {
  auto* box = new QCheckBox(caption);
  box->setObjectName(name);
  return box;
}

}  // namespace

// Each flag falls back to the initial value in TPromOptions when the registry has no value for it.
// The profile falls back to "" (no profile) and the four geometry values to -1, which PlaceWindow
// reads as "use the default".
TPromOptions ReadPromOptions(bool cppBuilder) {
  TRegIniFile ini(kKey);
  TPromOptions o;
  o.Hints = ini.ReadBool(kSection, "Hints", o.Hints);
  o.SaveTs = ini.ReadBool(kSection, "SaveTs", o.SaveTs);
  o.Expanded = ini.ReadBool(kSection, "Expanded", o.Expanded);
  o.ProFile = ini.ReadString(kSection, ProFileName(cppBuilder), "");
  o.CloseOnLoad = ini.ReadBool(kSection, "CloseOnLoad", o.CloseOnLoad);
  o.OnTop = ini.ReadBool(kSection, "OnTop", o.OnTop);
  o.SavePos = ini.ReadBool(kSection, "SavePos", o.SavePos);
  o.SaveOnExit = ini.ReadBool(kSection, "SaveOnExit", o.SaveOnExit);
  o.ExpOnLoad = ini.ReadBool(kSection, "ExpOnLoad", o.ExpOnLoad);
  o.ToolBar = ini.ReadBool(kSection, "Toolbar", o.ToolBar);
  o.TX = ini.ReadInteger(kSection, "TX", -1);
  o.TY = ini.ReadInteger(kSection, "TY", -1);
  o.Wi = ini.ReadInteger(kSection, "Wi", -1);
  o.Ht = ini.ReadInteger(kSection, "Ht", -1);
  return o;
}

// The position and size are written only when SavePos is set, so turning SavePos off leaves the
// values last saved in the registry untouched.
void WritePromOptions(const TPromOptions& o, bool cppBuilder) {
  TRegIniFile ini(kKey);
  ini.WriteBool(kSection, "Hints", o.Hints);
  ini.WriteBool(kSection, "SaveTs", o.SaveTs);
  ini.WriteBool(kSection, "Expanded", o.SaveTs);
  ini.WriteString(kSection, ProFileName(cppBuilder), o.ProFile);
  ini.WriteBool(kSection, "CloseOnLoad", o.CloseOnLoad);
  ini.WriteBool(kSection, "OnTop", o.OnTop);
  ini.WriteBool(kSection, "SavePos", o.SavePos);
  ini.WriteBool(kSection, "SaveOnExit", o.SaveOnExit);
  ini.WriteBool(kSection, "ExpOnLoad", o.ExpOnLoad);
  ini.WriteBool(kSection, "ToolBar", o.ToolBar);
  if (!o.SavePos) return;
  ini.WriteInteger(kSection, "TX", o.TX);
  ini.WriteInteger(kSection, "TY", o.TY);
  ini.WriteInteger(kSection, "Wi", o.Wi);
  ini.WriteInteger(kSection, "Ht", o.Ht);
}

// Writes this single flag on its own, so the choice takes effect even when the other options are
// not written at exit.
void WriteSaveOnExit(bool saveOnExit) { TRegIniFile(kKey).WriteBool(kSection, "SaveOnExit", saveOnExit); }

bool ReadDebugFlag() { return TRegIniFile("Software").ReadBool("Vesper", "Debug", false); }

// Each control gets an object name, so other code and tests can find it with findChild.
TPromDefa::TPromDefa(QWidget* owner) : QDialog(owner) {
  setObjectName("PromDefa");
  setWindowTitle("Defaults");
  closeOnLoad_ = CheckBox("cbCloseOnLoad", "Close Project Manager on &load");
  savePos_ = CheckBox("cbSavePos", "&Save Screen Position");
  onTop_ = CheckBox("cbOnTop", "Stay &on Top");
  saveOnExit_ = CheckBox("cbSaveOnExit", "Save &defaults on Exit");
  expOnLoad_ = CheckBox("cbExpOnLoad", "E&xpand Tree on Load");
  toolBar_ = CheckBox("cbToolbar", "Tool&bar");
  hints_ = CheckBox("cbHints", "Display &Tooltips");
  saveTs_ = CheckBox("cbSaveTs", "Save tree style on &exit");
  proFile_ = new QLineEdit;
  proFile_->setObjectName("edProFile");
  auto* label = new QLabel("Project File");
  label->setBuddy(proFile_);
  auto* browse = new QPushButton("...");
  browse->setObjectName("btnBrowse");
  browse->setFixedWidth(28);

  auto* boxes = new QGridLayout;
  QCheckBox* order[] = {closeOnLoad_, savePos_, onTop_, saveOnExit_, expOnLoad_, toolBar_, hints_, saveTs_};
  // The eight boxes fill two columns of four, going down first: i = 5 (toolBar_) lands at row 1,
  // column 1, and i = 3 (saveOnExit_) at row 3, column 0.
  for (int i = 0; i < 8; ++i) boxes->addWidget(order[i], i % 4, i / 4);
  auto* row = new QHBoxLayout;
  row->addWidget(proFile_);
  row->addWidget(browse);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(boxes);
  layout->addWidget(label);
  layout->addLayout(row);
  AddOkCancelButtons(*this);
  // The width is fixed at 460, and the height stays whatever the layout has given the dialog so
  // far.
  resize(460, height());
  connect(browse, &QPushButton::clicked, this, [this] { BrowseProfile(); });
}

// The whole set is kept in options_, so Options() can return the fields this dialog does not show
// with their values unchanged.
void TPromDefa::SetOptions(const TPromOptions& o) {
  options_ = o;
  closeOnLoad_->setChecked(o.CloseOnLoad);
  savePos_->setChecked(o.SavePos);
  onTop_->setChecked(o.OnTop);
  saveOnExit_->setChecked(o.SaveOnExit);
  expOnLoad_->setChecked(o.ExpOnLoad);
  toolBar_->setChecked(o.ToolBar);
  hints_->setChecked(o.Hints);
  saveTs_->setChecked(o.SaveTs);
  proFile_->setText(FileNameToQString(o.ProFile));
}

TPromOptions TPromDefa::Options() const {
  TPromOptions o = options_;
  o.CloseOnLoad = closeOnLoad_->isChecked();
  o.SavePos = savePos_->isChecked();
  o.OnTop = onTop_->isChecked();
  o.SaveOnExit = saveOnExit_->isChecked();
  o.ExpOnLoad = expOnLoad_->isChecked();
  o.ToolBar = toolBar_->isChecked();
  o.Hints = hints_->isChecked();
  o.SaveTs = saveTs_->isChecked();
  // Spaces around the typed path are dropped, so a field holding only blanks gives "" (no
  // profile).
  o.ProFile = FileNameFromQString(proFile_->text().trimmed());
  return o;
}

// The file dialog starts from the path in the field. The field is changed only when a file is
// accepted; Cancel leaves the typed text as it was.
void TPromDefa::BrowseProfile() {
  TFileDialogRequest request;
  request.filter = kProfileFilter;
  request.defaultExt = "otl";
  request.fileName = FileNameFromQString(proFile_->text().trimmed());
  request.stateKey = "Shd\\Open";
  request.owner = this;
  if (Dialogs().OpenDialog(request)) proFile_->setText(FileNameToQString(request.fileName));
}

}  // namespace vesper::projects
