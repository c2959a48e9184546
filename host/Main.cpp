/*
 * Builds and runs the wizard manager window: a toolbar, a sortable single-selection list of wizard
 * records with check boxes, a popup menu and a one-panel status bar. Each row holds a raw pointer
 * to its TWizard on column 0, and RowOf finds a record's row by a linear scan. SetWizardManager
 * hooks the manager's status-change and removal callbacks so rows are refreshed or deleted as
 * records change, and the destructor unhooks them. The filling_ flag tells programmatic row writes
 * apart from the user's check-box clicks. Actions call EnableControls after state changes and
 * Changed (OnChanged) after changes that must be saved.
 */
#include "host/Main.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "host/VesperDefaults.h"
#include "host/VesperIntf.h"
#include "host/WizData.h"
#include "host/WizManager.h"
#include "host/WizardOptions.h"
#include "platform/Com.h"
#include "platform/Files.h"
#include "platform/Format.h"
#include "shared/controls/VesAbout.h"
#include "ui/ActionIcons.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/HourGlass.h"
#include "ui/QtText.h"

namespace vesper {

namespace {

// The role, past Qt::UserRole, under which column 0 stores the record pointer as a quintptr.
constexpr int kWizardRole = Qt::UserRole + 1;
// Help context passed with the help file to ShowHelp.
constexpr int kHelpContext = 1000;
const char* const kHelpFileName = "vesper.html";

struct TColumn {
  const char* caption;
  int width;
};
// Column order: column 0 shows the description and the check box, columns 1 to 6 take the texts
// written by UpdateRow in the same order.
const TColumn kColumns[] = {{"Wizard", 150},   {"Sub-Menu", 100}, {"Menu text", 120},      {"Status", 70},
                            {"Shortcut", 80}, {"Author", 100},   {"Version info", 300}};

// A row that sorts by the text of the sorted column, locale-aware and
// case-sensitive.
class TWizardRow : public QTreeWidgetItem {
 public:
  // Outside a tree widget it compares column 0.
  bool operator<(const QTreeWidgetItem& other) const override {
    int column = treeWidget() ? treeWidget()->sortColumn() : 0;
    return QString::localeAwareCompare(text(column), other.text(column)) < 0;
  }
};

// Resident wizards are never offered for unloading; this gates Unload, Unload All and the Unload
// All popup item.
bool Unloadable(const TWizard& w) { return w.WizardLoaded() && w.WizardType != TWizardType::wtResident; }

// A pending restart outranks the load state, so a loaded resident wizard that changed shows
// "Changed".
std::string StatusText(const TWizard& w) {
  if (w.NeedsRestart()) return "Changed";
  if (!w.WizardLoaded()) return "Unloaded";
  return w.WizardType == TWizardType::wtResident ? "Resident" : "Loaded";
}

}  // namespace

// EnableControls reads the buttons and popup items, so it runs only after all three builders;
// WA_DeleteOnClose deletes the form on close, which runs the destructor and OnFreed.
TVesperManagerForm::TVesperManagerForm(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("VesperManagerForm");
  setWindowTitle("Vesper Wizard Manager");
  setAttribute(Qt::WA_DeleteOnClose);
  resize(452, 428);

  BuildToolBar();
  BuildListView();
  BuildPopup();
  statusBar_ = new QStatusBar(this);
  statusBar_->setObjectName("StatusBar");
  statusBar_->setSizeGripEnabled(true);
  statusPanel_ = new QLabel(statusBar_);
  statusPanel_->setObjectName("StatusPanel");
  statusBar_->addWidget(statusPanel_, 1);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(toolPanel_);
  layout->addWidget(listView_, 1);
  layout->addWidget(statusBar_);

  // The help file is looked for in the folder of the module returned by GetDLLName.
  helpFile_ = ExtractFilePath(GetDLLName()) + kHelpFileName;
  EnableControls();
}

// The manager's callbacks capture this form, so they are cleared before it dies; OnFreed is told
// last.
TVesperManagerForm::~TVesperManagerForm() {
  if (manager_) manager_->OnWizardStatusChange = nullptr;
  if (manager_) manager_->OnWizardRemoved = nullptr;
  if (OnFreed) OnFreed(*this);
}

// Needs toolPanel_ and its layout to exist, since each button is appended to that layout in call
// order.
QToolButton* TVesperManagerForm::AddButton(const char* name, const char* caption, const char* hint, const QIcon& icon,
                                           std::function<void()> click) {
  auto* button = new QToolButton(toolPanel_);
  button->setObjectName(name);
  button->setText(caption);
  button->setToolTip(hint);
  button->setStatusTip(hint);
  button->setIcon(icon);
  button->setIconSize(QSize(24, 24));
  button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  button->setAutoRaise(true);
  button->setMinimumWidth(48);
  button->setFocusPolicy(Qt::NoFocus);  // speed buttons leave the focus in the list
  connect(button, &QToolButton::clicked, this, Guarded(std::move(click)));
  toolPanel_->layout()->addWidget(button);
  return button;
}

void TVesperManagerForm::BuildToolBar() {
  toolPanel_ = new QWidget(this);
  toolPanel_->setObjectName("ToolPanel");
  auto* row = new QHBoxLayout(toolPanel_);
  row->setContentsMargins(4, 2, 4, 2);
  row->setSpacing(0);
  QStyle* s = style();
  sbAdd_ = AddButton("sbAdd", "&Add", "Add a specific Wizard to Vesper", ActionIcon(TActionIcon::Open),
                     [this] { AddClick(); });
  sbRemove_ = AddButton("sbRemove", "&Remove", "Remove Wizard from Vesper", s->standardIcon(QStyle::SP_TrashIcon),
                        [this] { RemoveClick(); });
  sbEdit_ = AddButton("sbEdit", "&Edit", "Edit Wizard settings", s->standardIcon(QStyle::SP_FileDialogDetailedView),
                      [this] { EditClick(); });
  sbUnload_ = AddButton("sbUnload", "&Unload", "Unload Wizard from memory", s->standardIcon(QStyle::SP_MediaStop),
                        [this] { UnloadClick(); });
  sbRefresh_ = AddButton("sbRefresh", "&Refresh", "Refresh information from modified Wizards",
                         s->standardIcon(QStyle::SP_BrowserReload), [this] { RefreshClick(); });
  AddButton("sbOptions", "&Options", "Vesper options", s->standardIcon(QStyle::SP_FileDialogListView),
            [this] { OptionsClick(); });
  AddButton("sbHelp", "&Help", "Help !", ActionIcon(TActionIcon::Help), [this] { HelpClick(); });
  sbAbout_ = AddButton("sbAbout", "A&bout", "About Vesper", s->standardIcon(QStyle::SP_MessageBoxInformation),
                       [this] { AboutClick(); });
  // The stretch after the last button keeps the buttons packed to the left.
  row->addStretch(1);
}

// The context menu lambda uses pm_, which BuildPopup creates later; it runs only on a right-click,
// after construction. The event filter feeds key presses to eventFilter.
void TVesperManagerForm::BuildListView() {
  listView_ = new QTreeWidget(this);
  listView_->setObjectName("ListView");
  listView_->setRootIsDecorated(false);
  listView_->setUniformRowHeights(true);
  listView_->setAllColumnsShowFocus(true);
  listView_->setSelectionMode(QAbstractItemView::SingleSelection);
  listView_->setSelectionBehavior(QAbstractItemView::SelectRows);
  listView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  listView_->setContextMenuPolicy(Qt::CustomContextMenu);
  listView_->setColumnCount(int(std::size(kColumns)));
  QStringList captions;
  for (const TColumn& c : kColumns) captions << c.caption;
  listView_->setHeaderLabels(captions);
  for (int i = 0; i < int(std::size(kColumns)); ++i) listView_->setColumnWidth(i, kColumns[i].width);
  listView_->header()->setSectionsClickable(true);
  // Header clicks sort through ListViewColumnClick, always ascending, with no sort indicator
  // shown.
  listView_->header()->setSortIndicatorShown(false);
  listView_->header()->setStretchLastSection(false);
  listView_->installEventFilter(this);

  connect(listView_->header(), &QHeaderView::sectionClicked, this,
          Guarded([this](int column) { ListViewColumnClick(column); }));
  // itemChanged also fires for text and check states written by UpdateRow; those run with filling_
  // set, so only the user's check-box clicks reach ListViewClick.
  connect(listView_, &QTreeWidget::itemChanged, this, Guarded([this](QTreeWidgetItem*, int) {
            if (!filling_) ListViewClick();
          }));
  connect(listView_, &QTreeWidget::itemDoubleClicked, this, Guarded([this] { ListViewDblClick(); }));
  connect(listView_, &QTreeWidget::itemSelectionChanged, this, Guarded([this] { SelectionChanged(); }));
  connect(listView_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { pm_->popup(listView_->viewport()->mapToGlobal(at)); });
}

QAction* TVesperManagerForm::AddPopupItem(const char* name, const char* caption, std::function<void()> click) {
  QAction* action = pm_->addAction(caption);
  action->setObjectName(name);
  connect(action, &QAction::triggered, this, Guarded(std::move(click)));
  return action;
}

void TVesperManagerForm::BuildPopup() {
  pm_ = new QMenu(this);
  pm_->setObjectName("Pm");
  pmEdit_ = AddPopupItem("pmEdit", "&Edit...", [this] { EditClick(); });
  pm_->addSeparator();
  pmUnload_ = AddPopupItem("pmUnload", "Unload", [this] { UnloadClick(); });
  pmUnloadAll_ = AddPopupItem("pmUnloadAll", "&Unload All", [this] { UnloadAllClick(); });
  pm_->addSeparator();
  AddPopupItem("pmProperties", "Properties", [this] { PropertiesClick(); });
  // The Unload All state and the Unload caption are worked out afresh each time the menu opens.
  connect(pm_, &QMenu::aboutToShow, this, Guarded([this] { PmPopup(); }));
}

// Setting the same manager again does nothing. A null manager leaves an empty list after
// DisplayWizards.
void TVesperManagerForm::SetWizardManager(TWizardManager* manager) {
  if (manager == manager_) return;
  if (manager_) manager_->OnWizardStatusChange = nullptr;
  if (manager_) manager_->OnWizardRemoved = nullptr;
  manager_ = manager;
  if (manager_) {
    manager_->OnWizardStatusChange = [this](TWizardManager*, TWizard* wizard) { WizardStatusChange(wizard); };
    // A row never outlives its record, whatever removed the record.
    manager_->OnWizardRemoved = [this](TWizardManager*, TWizard* wizard) { WizardRemoved(wizard); };
  }
  DisplayWizards();
}

TWizard* TVesperManagerForm::WizardOf(const QTreeWidgetItem* row) {
  // Reads back the pointer stored by DisplayWizards; a null row gives null.
  return row ? reinterpret_cast<TWizard*>(row->data(0, kWizardRole).value<quintptr>()) : nullptr;
}

// Linear over the top-level rows; null when the record has no row.
QTreeWidgetItem* TVesperManagerForm::RowOf(const TWizard* wizard) const {
  for (int i = 0; i < listView_->topLevelItemCount(); ++i)
    if (WizardOf(listView_->topLevelItem(i)) == wizard) return listView_->topLevelItem(i);
  return nullptr;
}

// Single selection mode leaves at most one selected row.
TWizard* TVesperManagerForm::SelectedWizard() const {
  QList<QTreeWidgetItem*> selected = listView_->selectedItems();
  return selected.isEmpty() ? nullptr : WizardOf(selected.first());
}

// std::exchange saves and restores filling_, so a call from DisplayWizards, which already set it,
// leaves it set.
void TVesperManagerForm::UpdateRow(QTreeWidgetItem& row) {
  const TWizard* w = WizardOf(&row);
  if (!w) return;
  bool wasFilling = std::exchange(filling_, true);
  row.setText(0, ToQString(w->Description));
  row.setCheckState(0, w->Active() ? Qt::Checked : Qt::Unchecked);
  const std::string texts[] = {w->ParentMenuText, w->MenuText, StatusText(*w), w->Shortcut, w->Author, w->Version};
  for (int i = 0; i < int(std::size(texts)); ++i) row.setText(i + 1, ToQString(texts[i]));
  filling_ = wasFilling;
}

// clear() drops the selection, so the wizard to keep is taken first; rows are added in the
// manager's order, whatever column was sorted before.
void TVesperManagerForm::DisplayWizards(TWizard* select) {
  TWizard* keep = select ? select : SelectedWizard();
  bool wasFilling = std::exchange(filling_, true);
  listView_->setUpdatesEnabled(false);
  listView_->clear();
  if (manager_) {
    TWizards& wizards = manager_->Wizards();
    for (int i = 0; i < wizards.Count(); ++i) {
      auto* row = new TWizardRow;
      row->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
      row->setData(0, kWizardRole, QVariant::fromValue(quintptr(wizards.Items(i))));
      UpdateRow(*row);
      listView_->addTopLevelItem(row);
    }
  }
  listView_->setUpdatesEnabled(true);
  filling_ = wasFilling;
  // Compared as a pointer only: a record that left the list is not touched.
  if (keep && manager_ && manager_->Wizards().IndexOf(keep) >= 0)
    if (QTreeWidgetItem* row = RowOf(keep)) listView_->setCurrentItem(row);
  EnableControls();
}

// Remove and Edit need a selection, Refresh any row, Unload a selected loaded non-resident wizard;
// Unload All is set in PmPopup instead.
void TVesperManagerForm::EnableControls() {
  TWizard* selected = SelectedWizard();
  sbRemove_->setEnabled(selected != nullptr);
  sbEdit_->setEnabled(selected != nullptr);
  pmEdit_->setEnabled(selected != nullptr);
  sbRefresh_->setEnabled(listView_->topLevelItemCount() > 0);
  bool unloadable = selected && Unloadable(*selected);
  sbUnload_->setEnabled(unloadable);
  pmUnload_->setEnabled(unloadable);
}

void TVesperManagerForm::Changed() {
  if (OnChanged) OnChanged(*this);
}

void TVesperManagerForm::ShowWindow() {
  // A minimized window is restored before it is raised and activated.
  if (isMinimized()) showNormal();
  show();
  raise();
  activateWindow();
}

// The width is fitted on every show, the centring on the primary screen only on the first; then
// the first row is selected if none is, and the list takes the focus.
void TVesperManagerForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // As wide as needed for the client area to end 12 pixels right of the
  // last tool button.
  int right = sbAbout_->mapTo(this, QPoint(0, 0)).x() + sbAbout_->width() + 12;
  resize(right, height());
  if (!shown_) {
    shown_ = true;
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
      QRect frame = frameGeometry();
      frame.moveCenter(screen->availableGeometry().center());
      move(frame.topLeft());
    }
  }
  if (listView_->topLevelItemCount() > 0 && listView_->selectedItems().isEmpty())
    listView_->setCurrentItem(listView_->topLevelItem(0));
  listView_->setFocus();
  EnableControls();
}

bool TVesperManagerForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == listView_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Only plain or keypad keys: Delete and Backspace remove, Space toggles activation; returning
    // true keeps the tree from also handling them.
    if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
      switch (key->key()) {
        case Qt::Key_Delete:
        case Qt::Key_Backspace:
          RunGuarded([this] { RemoveClick(); });
          return true;
        case Qt::Key_Space:
          RunGuarded([this] { ToggleSelected(); });
          return true;
        default:
          break;
      }
    }
  } else if (watched == listView_ && event->type() == QEvent::KeyRelease) {
    // Every key release in the list brings the buttons up to date with the selection.
    EnableControls();
  }
  return QWidget::eventFilter(watched, event);
}

void TVesperManagerForm::SelectionChanged() {
  TWizard* w = SelectedWizard();
  // Status text: the selected wizard's DLL name, plus a restart note when it needs one; empty with
  // no selection.
  QString text = w ? FileNameToQString(w->DLLName()) : QString();
  if (w && w->NeedsRestart()) text += QStringLiteral(" changed: the new version runs after a restart");
  statusPanel_->setText(text);
  EnableControls();
}

void TVesperManagerForm::WizardRemoved(TWizard* wizard) {
  // Deleting the item takes it out of the tree; with no row, deleting null does nothing.
  delete RowOf(wizard);
  EnableControls();
}

void TVesperManagerForm::WizardStatusChange(TWizard* wizard) {
  if (QTreeWidgetItem* row = RowOf(wizard)) UpdateRow(*row);
  EnableControls();
}

// ---------------------------------------------------------------- actions

void TVesperManagerForm::AddClick() {
  TFileDialogRequest request;
  request.title = "Add Specific Wizard";
  // Filter in description|pattern form.
  request.filter = "Vesper Wizards (*.vwz)|*.vwz";
  request.defaultExt = "vwz";
  request.initialDir = manager_ ? manager_->WizardDirectory() : "";
  request.owner = this;
  // Without a manager, or when the dialog returns false, nothing is added.
  if (!manager_ || !Dialogs().OpenDialog(request)) return;
  std::string failure;
  manager_->CheckWizard(request.fileName, &failure);
  // The list is rebuilt selecting the record with that file name; when none is found the previous
  // selection is kept.
  DisplayWizards(manager_->Wizards().FindByFileName(request.fileName));
  Changed();
  // The check keeps quiet about a file that is no wizard; the user who chose
  // it is told.
  if (!failure.empty()) MessageDlg(failure, mtError, mbOK);
}

void TVesperManagerForm::RemoveClick() {
  TWizard* w = SelectedWizard();
  if (!w) return;
  if (MessageDlg(Format("Are you sure you want to remove %s", {w->Description}), mtInformation, mbYesNo) != mrYes)
    return;
  // When Unload returns false, record and row stay as they were.
  if (!w->Unload(TUnloadingReason::urRemovingFromIDE, false)) return;
  // The record takes its menu item and (WizardRemoved) its row with it.
  manager_->Wizards().Remove(w);
  listView_->clearSelection();
  EnableControls();
  Changed();
  // Asks COM to unload libraries no longer in use after the wizard was released.
  CoFreeUnusedLibraries();
}

void TVesperManagerForm::EditClick() {
  TWizard* w = SelectedWizard();
  if (!w) return;
  // The options dialog lives on the stack; only OK applies it, but Changed is called either way.
  TWizardOptionsForm options(*w, this);
  if (Dialogs().ShowModal(options) == mrOk) {
    options.Apply();
    if (QTreeWidgetItem* row = RowOf(w)) UpdateRow(*row);
  }
  Changed();
}

void TVesperManagerForm::UnloadClick() {
  TWizard* w = SelectedWizard();
  if (!w) return;
  // The result is not checked; the row is refreshed from whatever state the record is in.
  w->Unload(TUnloadingReason::urDeactivating, false);
  CoFreeUnusedLibraries();
  if (QTreeWidgetItem* row = RowOf(w)) UpdateRow(*row);
  EnableControls();
}

void TVesperManagerForm::UnloadAllClick() {
  if (!manager_) return;
  TWizards& wizards = manager_->Wizards();
  for (int i = 0; i < wizards.Count(); ++i) {
    TWizard* w = wizards.Items(i);
    // Non-unloadable wizards and failed unloads are skipped; the others get their rows refreshed.
    if (!Unloadable(*w) || !w->Unload(TUnloadingReason::urDeactivating, false)) continue;
    if (QTreeWidgetItem* row = RowOf(w)) UpdateRow(*row);
  }
  EnableControls();
  CoFreeUnusedLibraries();
}

void TVesperManagerForm::RefreshClick() {
  if (!manager_) return;
  // The hourglass lasts for the whole method, through the rebuild.
  THourGlass hourGlass;
  manager_->ClearUpToDateFlags();
  manager_->CheckTimeStamps();
  DisplayWizards();
  Changed();
  CoFreeUnusedLibraries();
}

void TVesperManagerForm::OptionsClick() {
  if (!manager_) return;
  TVesperDefs options(this);
  options.SetWizardDirectory(manager_->WizardDirectory());
  if (Dialogs().ShowModal(options) != mrOk) return;
  THourGlass hourGlass;
  // repaint draws the window at once, before the slow directory change.
  repaint();
  manager_->SetWizardDirectory(options.WizardDirectory());
  DisplayWizards();
  Changed();
}

void TVesperManagerForm::HelpClick() { ShowHelp(helpFile_, kHelpContext); }

void TVesperManagerForm::AboutClick() {
  TVesAbout about(this);
  about.SetModuleFileName(GetDLLName());
  about.SetCaption("About Vesper");
  Dialogs().ShowModal(about);
}

void TVesperManagerForm::PropertiesClick() {
  TWizard* w = SelectedWizard();
  if (!w) return;
  // A wizard whose object gives IVesperProperty edits its own properties; otherwise the generic
  // info dialog is shown.
  ComPtr<IVesperProperty> property = ComPtr<IVesperWizard>(w->GetVesperWizard()).As<IVesperProperty>();
  if (property) {
    property->EditProperties();
    return;
  }
  TWizInfo info(*w, this);
  Dialogs().ShowModal(info);
}

void TVesperManagerForm::ListViewDblClick() {
  // A double-click runs the selected wizard's menu action with a null argument.
  if (TWizard* w = SelectedWizard()) w->MenuClick(nullptr);
}

// Compares every row's check box with its record and changes only those that differ; Changed is
// called only when one did, the COM library sweep every time.
void TVesperManagerForm::ListViewClick() {
  bool changed = false;
  for (int i = 0; i < listView_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = listView_->topLevelItem(i);
    TWizard* w = WizardOf(row);
    bool checked = row->checkState(0) == Qt::Checked;
    if (!w || w->Active() == checked) continue;
    w->SetActive(checked);
    UpdateRow(*row);
    changed = true;
  }
  EnableControls();
  if (changed) Changed();
  CoFreeUnusedLibraries();
}

void TVesperManagerForm::ToggleSelected() {
  TWizard* w = SelectedWizard();
  if (!w) return;
  w->SetActive(!w->Active());
  // UpdateRow writes the new check state with filling_ set, so this does not start ListViewClick.
  if (QTreeWidgetItem* row = RowOf(w)) UpdateRow(*row);
}

// Always ascending, so a second click on the same header does not reverse the order.
void TVesperManagerForm::ListViewColumnClick(int column) { listView_->sortItems(column, Qt::AscendingOrder); }

void TVesperManagerForm::PmPopup() {
  bool any = false;
  if (manager_)
    for (int i = 0; i < manager_->Wizards().Count(); ++i) any = any || Unloadable(*manager_->Wizards().Items(i));
  pmUnloadAll_->setEnabled(any);
  TWizard* w = SelectedWizard();
  // The Unload item names the selected wizard, e.g. "Unload Foo".
  pmUnload_->setText(w ? ToQString(Format("Unload %s", {w->Description})) : QStringLiteral("Unload"));
  EnableControls();
}

}  // namespace vesper
