/*
 * Builds the grep's settings dialogs with Qt widgets. TGrepDefaults lists compiler names and shows
 * each one's three folders from ReadCompiler. Folder edits, added compilers and deleted compilers
 * go to storage at once through WriteCompiler and DeleteCompiler, while the option checks are only
 * read back through Result. The loading_ flag marks list and box changes made by code, so the
 * selection handler and the edit handler ignore them. TGetCompName stays open on OK until its name
 * passes the checks in done, and TPathLookup lets a typed prefix pick a path.
 */
#include "wizards/grep/GrepDefaults.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/StrUtils.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/QtText.h"

namespace vesper::grep {
namespace {

// The general options in the order of the check list.
const char* const kGenOps[] = {
    "Hide Selection Criteria on Search", "Display Hints", "Maintain MRU list of Expressions", "Stay On Top",
    "Don't show scan progress", "Add Rtl/Vcl/Include paths to current", "Start with last path as current",
};

// Sets the object name so the box can be found by name, as the IncDir browse button is below; the
// layout that receives the box becomes its parent.
QCheckBox* Check(const char* name, const char* text, bool on) {
  auto* box = new QCheckBox(text);
  box->setObjectName(name);
  box->setChecked(on);
  return box;
}

}  // namespace

// existing_ holds the names that count as duplicates in done.
TGetCompName::TGetCompName(std::vector<std::string> existing, QWidget* parent)
    : QDialog(parent), existing_(std::move(existing)) {
  setObjectName("GetCompName");
  setWindowTitle("Enter Compiler Name");
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel("Compiler &Name");
  name_ = new QLineEdit;
  name_->setObjectName("CompName");
  label->setBuddy(name_);
  layout->addWidget(label);
  layout->addWidget(name_);
  layout->addWidget(AddOkCancelButtons(*this));
}

// Both done and AddClick use this trimmed text, so a name typed with surrounding spaces is checked
// and stored without them.
std::string TGetCompName::Name() const { return Trim(FromQString(name_->text())); }

// Returning without calling QDialog::done keeps the dialog open so the name can be corrected. Any
// result other than Accepted closes it unchecked.
void TGetCompName::done(int result) {
  if (result == QDialog::Accepted) {
    std::string name = Name();
    if (name.empty()) {
      MessageDlg("You must enter a Compiler Name", mtError, mbOK);
      return;
    }
    // The name becomes a registry key's name: no key separator in it.
    if (!ValidCompilerName(name)) {
      MessageDlg("A Compiler Name can't contain \"\\\"", mtError, mbOK);
      return;
    }
    // The comparison is exact, so a name that differs from an existing one only in case is
    // accepted.
    if (std::find(existing_.begin(), existing_.end(), name) != existing_.end()) {
      MessageDlg("Compiler " + name + " already exists", mtError, mbOK);
      return;
    }
  }
  QDialog::done(result);
}

TGrepDefaults::TGrepDefaults(QWidget& owner, std::vector<std::string> compilers, const std::string& current,
                             bool hasToolServices, bool cbuilder, const TGrepSettings& s)
    : QDialog(&owner), compilers_(std::move(compilers)), selected_(current) {
  setObjectName("GrepDefaults");
  setWindowTitle("Grep Defaults");
  auto* grid = new QGridLayout(this);
  compType_ = new QListWidget;
  compType_->setObjectName("CompType");
  compType_->setSortingEnabled(true);
  for (auto& c : compilers_) compType_->addItem(ToQString(c));
  grid->addWidget(compType_, 0, 0, 4, 1);

  // Each folder row takes two grid rows: the label on row*2-2, and the box and browse button on
  // row*2-1. Path 1 fills grid rows 0 and 1 and Path 3 fills rows 4 and 5, so the buttons go on
  // row 6.
  auto folderRow = [&](int row, const char* label, const char* name, QLineEdit*& box) {
    auto* l = new QLabel(label);
    box = new QLineEdit;
    box->setObjectName(name);
    auto* browse = new QToolButton;
    browse->setObjectName(QString(name) + "Browse");
    browse->setText("...");
    grid->addWidget(l, row * 2 - 2, 1, 1, 2);
    grid->addWidget(box, row * 2 - 1, 1);
    grid->addWidget(browse, row * 2 - 1, 2);
    // A user edit enables Update, which marks unsaved folder changes that SelectCompiler asks
    // about.
    connect(box, &QLineEdit::textEdited, this, [this] {
      if (!loading_) update_->setEnabled(true);
    });
    connect(browse, &QToolButton::clicked, this, Guarded([this, box] { Browse(box); }));
    return l;
  };
  folderRow(1, "Path 1 ( RTL for Delphi )", "RtlDir", rtlDir_);
  folderRow(2, "Path 2 ( VCL for Delphi )", "VclDir", vclDir_);
  QLabel* incLabel = folderRow(3, "Path 3 ( Include for Zeruz )", "IncDir", incDir_);
  incLabel->setVisible(cbuilder);
  incDir_->setVisible(cbuilder);
  // The include row is shown only when cbuilder is set; its browse button is found by the name
  // folderRow gave it.
  findChild<QToolButton*>("IncDirBrowse")->setVisible(cbuilder);

  auto* buttons = new QHBoxLayout;
  update_ = new QPushButton("&Update");
  update_->setObjectName("UpdateBtn");
  auto* add = new QPushButton("&Add");
  add->setObjectName("AddBtn");
  auto* del = new QPushButton("&Delete");
  del->setObjectName("DeleteBtn");
  for (QPushButton* b : {update_, add, del}) {
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  grid->addLayout(buttons, 6, 1, 1, 2);

  genOps_ = new QListWidget;
  genOps_->setObjectName("GenOps");
  // This order must match kGenOps and the indexes 0 to 6 that Result reads back.
  bool values[] = {s.hideSel, s.hints, s.exMru, s.stayOnTop, s.noProgress, s.addToPath, s.lastPath};
  for (int i = 0; i < 7; ++i) {
    auto* item = new QListWidgetItem(kGenOps[i], genOps_);
    item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    item->setCheckState(values[i] ? Qt::Checked : Qt::Unchecked);
  }
  grid->addWidget(genOps_, 7, 0, 1, 3);
  delphiEditor_ = Check("DelphiEditor", "Display files with Delphi Editor", s.delphiEditor);
  internalView_ = Check("InternalView", "Display files with Internal Viewer", s.internalView);
  singleLoad_ = Check("SingleLoad", "TreeView single click loads file", s.singleLoad);
  deFocus_ = Check("DeFocus", "Focus Delphi Editor on load", s.deFocus);
  fullPath_ = Check("FullPath", "Display File Names + Path", s.fullPath);
  int row = 8;
  for (QCheckBox* b : {delphiEditor_, internalView_, singleLoad_, deFocus_, fullPath_}) grid->addWidget(b, row++, 0, 1, 3);
  // follow copies the Delphi editor box's enabled state onto the single-load and focus boxes. It
  // is called once here, so the three follow hasToolServices from then on.
  delphiEditor_->setEnabled(hasToolServices);
  auto follow = [this] {
    singleLoad_->setEnabled(delphiEditor_->isEnabled());
    deFocus_->setEnabled(delphiEditor_->isEnabled());
  };
  follow();
  // The five check boxes take grid rows 8 to 12, leaving row at 13 for OK and Cancel.
  grid->addWidget(AddOkCancelButtons(*this), row, 0, 1, 3);

  connect(compType_, &QListWidget::currentTextChanged, this,
          Guarded([this](const QString& name) { SelectCompiler(FromQString(name)); }));
  connect(update_, &QPushButton::clicked, this, Guarded([this] { UpdateClick(); }));
  connect(add, &QPushButton::clicked, this, Guarded([this] { AddClick(); }));
  connect(del, &QPushButton::clicked, this, Guarded([this] { DeleteClick(); }));

  // The initial item is set with loading_ on, so SelectCompiler does not react to it. LoadFolders
  // then fills the boxes for selected_, even when current is not in the list.
  auto items = compType_->findItems(ToQString(selected_), Qt::MatchExactly);
  loading_ = true;
  if (!items.isEmpty()) compType_->setCurrentItem(items.first());
  loading_ = false;
  LoadFolders();
}

// Filling the boxes with the stored folders leaves nothing unsaved, so Update is disabled again.
void TGrepDefaults::LoadFolders() {
  loading_ = true;
  TCompiler c = ReadCompiler(selected_);
  rtlDir_->setText(ToQString(c.rtl));
  vclDir_->setText(ToQString(c.vcl));
  incDir_->setText(ToQString(c.include));
  update_->setEnabled(false);
  loading_ = false;
}

void TGrepDefaults::SelectCompiler(const std::string& name) {
  // Changes made by code and reselecting the same compiler do nothing.
  if (loading_ || name == selected_) return;
  if (update_->isEnabled()) {
    TModalResult answer = MessageDlg("Save path changes ?", mtConfirmation, mbYesNoCancel);
    // Cancel puts the list back on the previous compiler with loading_ on, so selected_ and the
    // edited boxes stay as they were.
    if (answer == mrCancel) {
      auto items = compType_->findItems(ToQString(selected_), Qt::MatchExactly);
      loading_ = true;
      if (!items.isEmpty()) compType_->setCurrentItem(items.first());
      loading_ = false;
      return;
    }
    // Yes saves the edits first. No goes on and loses them when the new compiler's folders are
    // loaded.
    if (answer == mrYes) UpdateClick();
  }
  selected_ = name;
  LoadFolders();
}

void TGrepDefaults::UpdateClick() {
  // With no compiler selected there is nothing to write to.
  if (selected_.empty()) return;
  WriteCompiler(selected_, {FromQString(vclDir_->text()), FromQString(rtlDir_->text()), FromQString(incDir_->text())});
  update_->setEnabled(false);
}

void TGrepDefaults::AddClick() {
  // Passing compilers_ makes the name dialog refuse a duplicate, so the name needs no further
  // check here.
  TGetCompName dialog(compilers_, this);
  if (Dialogs().ShowModal(dialog) != mrOk) return;
  std::string name = dialog.Name();
  // The new compiler is stored at once with empty folders, even if this dialog is later cancelled.
  WriteCompiler(name, {});
  compilers_.push_back(name);
  std::sort(compilers_.begin(), compilers_.end());
  // The list sorts itself, and findItems returns the item just added. loading_ keeps
  // SelectCompiler from prompting about unsaved edits to the previous compiler.
  loading_ = true;
  compType_->addItem(ToQString(name));
  compType_->setCurrentItem(compType_->findItems(ToQString(name), Qt::MatchExactly).first());
  loading_ = false;
  selected_ = name;
  LoadFolders();
}

void TGrepDefaults::DeleteClick() {
  if (selected_.empty()) return;
  // Only Yes deletes; No and Cancel leave the compiler in place.
  if (MessageDlg("Delete Compiler " + selected_ + " ? ", mtConfirmation, mbYesNoCancel) != mrYes) return;
  DeleteCompiler(selected_);
  compilers_.erase(std::remove(compilers_.begin(), compilers_.end(), selected_), compilers_.end());
  loading_ = true;
  // The item is removed with loading_ on. Whatever item is current afterwards becomes selected_,
  // or none when the list is now empty.
  for (QListWidgetItem* item : compType_->findItems(ToQString(selected_), Qt::MatchExactly)) delete item;
  loading_ = false;
  selected_ = compType_->currentItem() ? FromQString(compType_->currentItem()->text()) : std::string();
  LoadFolders();
}

// The browser starts at the box's folder. Cancelling leaves the box unchanged, and a chosen folder
// enables Update, because setText does not count as a user edit.
void TGrepDefaults::Browse(QLineEdit* box) {
  TFolderRequest request;
  request.title = "Browse for Folder";
  request.directory = FromQString(box->text());
  request.stateKey = "GrepDefaults";
  request.owner = this;
  if (!Dialogs().BrowseFolder(request)) return;
  box->setText(ToQString(request.directory));
  update_->setEnabled(true);
}

// Only the options shown here are overwritten; every other field of s keeps the value passed in.
TGrepSettings TGrepDefaults::Result(TGrepSettings s) const {
  auto on = [&](int i) { return genOps_->item(i)->checkState() == Qt::Checked; };
  s.hideSel = on(0);
  s.hints = on(1);
  s.exMru = on(2);
  s.stayOnTop = on(3);
  s.noProgress = on(4);
  s.addToPath = on(5);
  s.lastPath = on(6);
  s.delphiEditor = delphiEditor_->isChecked();
  s.internalView = internalView_->isChecked();
  s.singleLoad = singleLoad_->isChecked();
  s.deFocus = deFocus_->isChecked();
  s.fullPath = fullPath_->isChecked();
  return s;
}

TPathLookup::TPathLookup(const std::vector<std::string>& paths, QWidget* parent) : QDialog(parent) {
  setObjectName("Lupd");
  setWindowTitle("Select Search Path");
  resize(400, 400);
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel("Quick Search");
  search_ = new QLineEdit;
  search_->setObjectName("LupdSearch");
  label->setBuddy(search_);
  list_ = new QListWidget;
  list_->setObjectName("LupdList");
  for (auto& p : paths) list_->addItem(ToQString(p));
  // The first path is preselected, so Choice returns it when the user accepts at once.
  if (list_->count()) list_->setCurrentRow(0);
  layout->addWidget(label);
  layout->addWidget(search_);
  layout->addWidget(list_, 1);
  layout->addWidget(AddOkCancelButtons(*this));
  // Selects the first row whose text starts with the typed text, ignoring case. With no match the
  // current row stays, and an empty text selects row 0.
  connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
    for (int i = 0; i < list_->count(); ++i) {
      if (list_->item(i)->text().startsWith(text, Qt::CaseInsensitive)) {
        list_->setCurrentRow(i);
        return;
      }
    }
  });
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
}

// Returns an empty string when the list has no current row.
std::string TPathLookup::Choice() const {
  return list_->currentItem() ? FromQString(list_->currentItem()->text()) : std::string();
}

}  // namespace vesper::grep
