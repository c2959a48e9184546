/*
 * Builds and fills the project information dialog. The constructor lays out named read-only label
 * fields and a three-column unit list. LoadProject reads the project file through ReadProjectInfo
 * while the hourglass shows, then Fill copies each part of the result into the field found by its
 * object name. FieldText reads the same fields back by name.
 */
#include "wizards/projects/PromInfo.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "shared/controls/VesAbout.h"
#include "ui/HourGlass.h"
#include "ui/QtText.h"
#include "wizards/projects/core/ProjectInfo.h"

namespace vesper::projects {
namespace {

// Adds one row of the grid: a caption on the left and a selectable, framed value label on the
// right that carries the object name. The value label is returned, and the caption label is handed
// back through captionLabel only when the caller asks for it.
QLabel* AddField(QGridLayout* grid, int row, const char* caption, const char* name, QLabel** captionLabel = nullptr) {
  auto* label = new QLabel(caption);
  auto* field = new QLabel;
  field->setObjectName(name);
  field->setTextInteractionFlags(Qt::TextSelectableByMouse);
  field->setFrameShape(QFrame::StyledPanel);
  field->setMinimumWidth(320);
  grid->addWidget(label, row, 0);
  grid->addWidget(field, row, 1);
  if (captionLabel) *captionLabel = label;
  return field;
}

}  // namespace

TDprInfo::TDprInfo(QWidget* owner) : QDialog(owner) {
  setObjectName("DprInfo");
  auto* grid = new QGridLayout;
  AddField(grid, 0, "Path", "Path");
  AddField(grid, 1, "Updated", "Updated");
  // The caption of the "Exe" row is named "Kind", so Fill can replace the fixed word "Exe" with
  // the project's extension.
  QLabel* kind = nullptr;
  AddField(grid, 2, "Exe", "BuiltName", &kind);
  kind->setObjectName("Kind");
  AddField(grid, 3, "Built", "Built");
  AddField(grid, 4, "Version", "Version");
  AddField(grid, 5, "Release", "Release");
  units_ = new QTreeWidget;
  units_->setObjectName("Units");
  units_->setRootIsDecorated(false);
  units_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  units_->setHeaderLabels({"Unit", "File", "Class"});
  auto* unitsLabel = new QLabel("Units");
  auto* buttons = new QDialogButtonBox;
  QPushButton* ok = buttons->addButton("&Ok", QDialogButtonBox::AcceptRole);
  ok->setObjectName("OkBtn");
  ok->setDefault(true);
  buttons->addButton("&Cancel", QDialogButtonBox::RejectRole)->setObjectName("CancelBtn");
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->addLayout(grid);
  layout->addWidget(unitsLabel);
  layout->addWidget(units_, 1);
  layout->addWidget(buttons);
  resize(520, 460);
}

// Returns null when no child label has that name, which is why FieldText checks the pointer before
// reading it.
QLabel* TDprInfo::Field(const char* name) const { return findChild<QLabel*>(name); }

std::string TDprInfo::FieldText(const char* name) const {
  QLabel* field = Field(name);
  return field ? FromQString(field->text()) : "";
}

// The hourglass lives until the end of this method, so it covers both reading the project file and
// filling the dialog.
void TDprInfo::LoadProject(const std::string& projectFile, const std::string& caption) {
  setWindowTitle(ToQString("Project information for : " + caption));
  THourGlass hourGlass;
  Fill(ReadProjectInfo(projectFile));
}

void TDprInfo::Fill(const TProjectInfo& info) {
  // In C++ mode the headings are switched to "Type", "File" and "Form Name". Nothing here sets
  // them back to the first set.
  if (info.CppMode) units_->setHeaderLabels({"Type", "File", "Form Name"});
  Field("Path")->setText(FileNameToQString(info.Path));
  Field("Updated")->setText(ToQString(info.Updated));
  Field("Kind")->setText(ToQString(info.Extension));
  Field("BuiltName")->setText(FileNameToQString(info.BuiltName));
  Field("Built")->setText(ToQString(info.Built));
  // With no built file, the Version and Release fields are not touched at all. With a built file,
  // a version or release it does not carry shows as "(None)".
  if (!info.BuiltFile.empty()) {
    std::string version, release;
    TVesAbout::GetVersions(info.BuiltFile, version, release);
    Field("Version")->setText(ToQString(version.empty() ? "(None)" : version));
    Field("Release")->setText(ToQString(release.empty() ? "(None)" : release));
  }
  // The list is cleared before the rows are added, so loading a second project does not append to
  // the first one's units.
  units_->clear();
  for (const TProjectUnit& unit : info.Units) {
    auto* row = new QTreeWidgetItem(units_);
    row->setText(0, ToQString(unit.Name));
    row->setText(1, ToQString(unit.File));
    row->setText(2, ToQString(unit.Form));
  }
  // Each of the three columns is sized to its widest text once every row has been added.
  for (int c = 0; c < 3; ++c) units_->resizeColumnToContents(c);
}

}  // namespace vesper::projects
