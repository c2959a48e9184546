/*
 * Main window that shows what an executable image imports. OpenFile loads the file into a
 * TExe32Image. ScanIt passes that image to exeview::ScanIt, with options taken from the Defaults
 * menu checks, and copies the returned node tree into the left tree widget through AddNodes;
 * selecting a node lists its children in the right list. Each Defaults menu item is kept in step
 * with a toolbar button, and toggling either one rescans. Bar visibility and option checks are
 * read from the settings store at construction and written back at destruction.
 */
#include "wizards/exeview/ExeViewScrn.h"

#include <QAction>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>

#include <utility>

#include "ide/ToolIntf.h"
#include "platform/Files.h"
#include "platform/Registry.h"
#include "ui/ActionIcons.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/HourGlass.h"
#include "ui/QtText.h"
#include "ui/ReportEngine.h"
#include "shared/aux/VesMrulist.h"
#include "shared/controls/VesAbout.h"
#include "wizards/exeview/core/OutputFile.h"
#include "wizards/resexplorer/core/Exe32img.h"
#include "wizards/exeview/core/ExeDepends.h"

namespace vesper::exeview {

using namespace resexplorer;
namespace {

// File dialog filter made of description|pattern pairs joined by '|', with ';' between the
// patterns of one entry.
const char* const kFilter =
    "Executables (*.exe)|*.exe|DLL's (*.dll)|*.dll|Delphi Packages (*.dpl)|*.dpl|Vesper Wizards (*.vwz)|*.vwz|"
    "OCX files (*.ocx)|*.ocx|Others (*.drv, *.386)|*.386;*.drv|Any File (*.*)|*.*";
// ReadSettings and WriteSettings share this key and section. The recent file list is given its own
// path.
const char* const kSettingsKey = "Software\\Vesper";
const char* const kSection = "ExeView";

// The tree images by index (the unused indexes are blank).
QIcon TreeImage(int index) {
  QStyle* style = QApplication::style();
  switch (index) {
    case imgPackagesRoot: return style->standardIcon(QStyle::SP_DirOpenIcon);
    case imgDllRoot: return style->standardIcon(QStyle::SP_ComputerIcon);
    case imgUnknownRoot: return style->standardIcon(QStyle::SP_MessageBoxQuestion);
    case imgPackage: return style->standardIcon(QStyle::SP_DriveFDIcon);
    case imgFunction: return style->standardIcon(QStyle::SP_ArrowRight);
    case imgUnitsRoot: return style->standardIcon(QStyle::SP_DirIcon);
    case imgUnit: return style->standardIcon(QStyle::SP_FileIcon);
    default: return {};
  }
}

// Makes a checkable action owned by `parent` and named so it can be found by object name. The
// caller adds it to menus or toolbars.
QAction* CheckAction(QObject* parent, const char* name, const char* text) {
  auto* action = new QAction(text, parent);
  action->setObjectName(name);
  action->setCheckable(true);
  return action;
}

}  // namespace

// Builds the tree and the list side by side in a splitter, then the menus, toolbar, status bar and
// settings, in that order. ReadSettings sets checks on actions that the menu and toolbar steps
// create, and the last line needs fmPrintset_ from CreateMenus.
TExeViewScrn::TExeViewScrn(ide::TIToolServices* toolServices, std::string modulePath, QWidget* parent)
    : QMainWindow(parent), toolServices_(toolServices), modulePath_(std::move(modulePath)) {
  setObjectName("ExeViewScrn");
  setWindowTitle("Exe View");
  resize(560, 420);
  tv_ = new QTreeWidget;
  tv_->setObjectName("Tv");
  tv_->setHeaderHidden(true);
  tv_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lv_ = new QTreeWidget;
  lv_->setObjectName("Lv");
  lv_->setHeaderLabels({"Name"});
  lv_->setRootIsDecorated(false);
  lv_->setSelectionBehavior(QAbstractItemView::SelectRows);
  lv_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lv_->header()->setSectionResizeMode(QHeaderView::Stretch);  // the column fills the list
  auto* splitter = new QSplitter;
  splitter->setObjectName("Splitter");
  splitter->addWidget(tv_);
  splitter->addWidget(lv_);
  splitter->setSizes({300, 260});
  setCentralWidget(splitter);
  // Changing the current tree item refreshes the list. Expanding an item makes it current, which
  // refreshes the list as well.
  connect(tv_, &QTreeWidget::currentItemChanged, this, Guarded([this](QTreeWidgetItem* node, QTreeWidgetItem*) { TvChange(node); }));
  connect(tv_, &QTreeWidget::itemExpanded, this, Guarded([this](QTreeWidgetItem* node) { TvExpanding(node); }));
  CreateMenus();
  CreateToolBar();
  CreateStatusBar();
  ReadSettings();
  searchFolder_ = DefaultSearchFolder();
  // Print setup is offered only when a printer exists. ScanIt later copies this state to the print
  // actions.
  fmPrintset_->setEnabled(PrinterExists());
}

// The actions read by WriteSettings are children of the window and are still alive here, because
// QObject deletes its children after this body runs.
TExeViewScrn::~TExeViewScrn() {
  FreeImage();
  WriteSettings();
}

void TExeViewScrn::CreateMenus() {
  QMenu* file = menuBar()->addMenu("&File");
  file->setObjectName("mFile");
  fmOpen_ = file->addAction("&Open...", this, Guarded([this] { fmOpenClick(); }));
  fmOpen_->setObjectName("fmOpen");
  // Choosing a recent file opens it with addToMru false, so OpenFile does not add it to the list
  // again.
  mru_ = CreateFileMenuMRU(this, fmOpen_, "\\Software\\Vesper\\ExeView",
                           [this](const std::string& fileName) { OpenFile(fileName, false); });
  file->addSeparator();
  fmPrintset_ = file->addAction("Print &Setup", this, Guarded([this] { PrinterSetup(this); }));
  fmPrintset_->setObjectName("fmPrintset");
  fmPpv_ = file->addAction("Print Pre&view", this, Guarded([this] { PrintReport(true); }));
  fmPpv_->setObjectName("fmPpv");
  fmPrint_ = file->addAction("&Print", this, Guarded([this] { PrintReport(false); }));
  fmPrint_->setObjectName("fmPrint");
  file->addSeparator();
  // Exit closes the window, which runs closeEvent.
  QAction* exit = file->addAction("&Exit", this, [this] { close(); });
  exit->setObjectName("fmExit");

  QMenu* defaults = menuBar()->addMenu("&Defaults");
  defaults->setObjectName("mDefaults");
  dmDplDeps_ = CheckAction(this, "dmDplDeps", "&Show dependencies");
  dmCalls_ = CheckAction(this, "dmCalls", "Show Imports");
  defaults->addAction(dmDplDeps_);
  defaults->addAction(dmCalls_);
  // The menu items and their toolbar twins listen to triggered, which QAction emits on user
  // activation but not on setChecked. ToggleDependencies and ToggleImports can therefore set both
  // checks without firing each other.
  connect(dmDplDeps_, &QAction::triggered, this, Guarded([this] { ToggleDependencies(false); }));
  connect(dmCalls_, &QAction::triggered, this, Guarded([this] { ToggleImports(false); }));

  QMenu* view = menuBar()->addMenu("&View");
  view->setObjectName("mView");
  vmTb_ = CheckAction(this, "vmTb", "&Toolbar");
  vmStatus_ = CheckAction(this, "vmStatus", "&Status Bar");
  view->addAction(vmTb_);
  view->addAction(vmStatus_);
  // The view checks listen to toggled instead, so any setChecked, including the one in
  // ReadSettings, shows or hides the bars.
  connect(vmTb_, &QAction::toggled, this, [this](bool on) { tb_->setVisible(on); });
  connect(vmStatus_, &QAction::toggled, this, [this](bool on) { statusBar()->setVisible(on); });

  QMenu* help = menuBar()->addMenu("&Help");
  help->setObjectName("mHelp");
  help->addAction("&Contents", this, Guarded([this] { hmIndexClick(); }))->setObjectName("hmIndex");
  help->addAction("&About", this, Guarded([this] { hmAboutClick(); }))->setObjectName("hmAbout");
}

void TExeViewScrn::CreateToolBar() {
  tb_ = addToolBar("Tool Bar");
  tb_->setObjectName("Tb");
  tb_->setFixedHeight(28);
  tb_->setMovable(false);
  QStyle* s = style();
  tb_->addAction(ActionIcon(TActionIcon::Open), "Open new file", this,
                 Guarded([this] { fmOpenClick(); }))->setObjectName("tbOpen");
  tb_->addSeparator();
  tbRecurse_ = CheckAction(this, "tbRecurse", "Show dependency");
  tbRecurse_->setIcon(s->standardIcon(QStyle::SP_FileDialogDetailedView));
  tbImports_ = CheckAction(this, "tbImports", "Show Imports");
  tbImports_->setIcon(s->standardIcon(QStyle::SP_FileDialogListView));
  tb_->addAction(tbRecurse_);
  tb_->addAction(tbImports_);
  connect(tbRecurse_, &QAction::triggered, this, Guarded([this] { ToggleDependencies(true); }));
  connect(tbImports_, &QAction::triggered, this, Guarded([this] { ToggleImports(true); }));
  tb_->addSeparator();
  tbPreview_ = tb_->addAction(ActionIcon(TActionIcon::PrintPreview), "Print Preview", this,
                              Guarded([this] { PrintReport(true); }));
  tbPreview_->setObjectName("tbPreview");
  tbPrint_ = tb_->addAction(ActionIcon(TActionIcon::Print), "Print", this,
                            Guarded([this] { PrintReport(false); }));
  tbPrint_->setObjectName("tbPrint");
  // Printing stays off until a scan fills the tree. SetPrintEnabled skips any action not yet made.
  SetPrintEnabled(false);
}

void TExeViewScrn::CreateStatusBar() {
  statusBar()->setObjectName("Sb");
  statusBar()->setFixedHeight(19);
  statusBar()->setSizeGripEnabled(false);
  // Five panels in order: the label "Imports", the import count, the label "Units", the unit
  // count, and a message panel at index 4 that takes the spare width. SetPanel addresses them by
  // this index.
  const char* texts[] = {"Imports", "", "Units", "", ""};
  for (int i = 0; i < 5; ++i) {
    auto* panel = new QLabel(texts[i]);
    panel->setObjectName(QString("SbPanel%1").arg(i));
    panel->setMinimumWidth(i == 4 ? 160 : 50);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    statusBar()->addWidget(panel, i == 4 ? 1 : 0);
    panels_.push_back(panel);
  }
}

void TExeViewScrn::ReadSettings() {
  TRegIniFile ini(kSettingsKey);
  // Defaults when nothing is stored: toolbar and status bar shown, imports hidden, dependencies
  // shown.
  bool toolBar = ini.ReadBool(kSection, "ToolBar", true), status = ini.ReadBool(kSection, "StatusBar", true);
  bool calls = ini.ReadBool(kSection, "Calls", false), dpls = ini.ReadBool(kSection, "Dpls", true);
  vmTb_->setChecked(toolBar);
  vmStatus_->setChecked(status);
  tb_->setVisible(toolBar);
  statusBar()->setVisible(status);
  dmCalls_->setChecked(calls);
  // Each option is applied to both its menu item and its toolbar button, so the pair starts in
  // step.
  tbImports_->setChecked(calls);
  dmDplDeps_->setChecked(dpls);
  tbRecurse_->setChecked(dpls);
}

void TExeViewScrn::WriteSettings() {
  try {
    TRegIniFile ini(kSettingsKey);
    ini.WriteBool(kSection, "ToolBar", vmTb_->isChecked());
    ini.WriteBool(kSection, "StatusBar", vmStatus_->isChecked());
    ini.WriteBool(kSection, "Calls", dmCalls_->isChecked());
    ini.WriteBool(kSection, "Dpls", dmDplDeps_->isChecked());
  } catch (const std::exception&) {
    // Settings that cannot be written are not worth a failure at close.
  }
}

void TExeViewScrn::FreeImage() { image_.reset(); }

// Does nothing without a start file. Otherwise the open is queued through PostCall rather than run
// during construction.
void TExeViewScrn::PostStartFile() {
  if (startFile_.empty()) return;
  PostCall(this, [this] { RunGuarded([this] { OpenFile(startFile_); }); });
}

void TExeViewScrn::OpenFile(const std::string& fileName, bool addToMru) {
  // The old image is released before the new one is built. If the TExe32Image constructor throws,
  // image_ stays null and the title and recent list are left unchanged.
  FreeImage();
  image_ = std::make_unique<TExe32Image>(fileName);
  if (addToMru) mru_->AddItem(fileName);
  setWindowTitle(FileNameToQString(fileName));
  // Arms the one-time package warning for the next scan.
  warnPackage_ = true;
  ScanIt();
}

void TExeViewScrn::OpenProjectOutput() {
  // Without tool services, or when no output file is found, nothing opens.
  if (!toolServices_) return;
  std::string output = FindProjectOutputFile(toolServices_->GetProjectName());
  if (!output.empty()) OpenFile(output);
}

void TExeViewScrn::fmOpenClick() {
  TFileDialogRequest request;
  request.filter = kFilter;
  request.stateKey = "ExeView";
  request.owner = this;
  // A file opens only when the dialog reports a choice.
  if (Dialogs().OpenDialog(request)) OpenFile(request.fileName);
}

void TExeViewScrn::SetPanel(int index, const std::string& text) {
  // `index` must be 0 to 4, matching the panels made by CreateStatusBar. The repaint paints the
  // text at once, so it shows while a scan is still running without the event loop.
  panels_[size_t(index)]->setText(ToQString(text));
  statusBar()->repaint();
}

std::string TExeViewScrn::PanelText(int index) const { return FromQString(panels_[size_t(index)]->text()); }

void TExeViewScrn::SetPrintEnabled(bool enabled) {
  for (QAction* action : {fmPpv_, fmPrint_, tbPreview_, tbPrint_})
    if (action) action->setEnabled(enabled);
}

// Copies the scan's nodes recursively. A null parent puts items at the top level of the tree.
void TExeViewScrn::AddNodes(QTreeWidgetItem* parent, const std::vector<TDepNode>& nodes) {
  for (const TDepNode& node : nodes) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tv_);
    item->setText(0, ToQString(node.Text));
    item->setIcon(0, TreeImage(node.ImageIndex));
    AddNodes(item, node.Children);
  }
}

void TExeViewScrn::ScanIt() {
  if (!image_) return;
  std::string warning;
  {
    THourGlass hourGlass;
    TScanOptions options;
    options.ShowImports = dmCalls_->isChecked();
    options.ShowDependencies = dmDplDeps_->isChecked();
    options.SearchFolder = searchFolder_;
    TScanResult result = exeview::ScanIt(*image_, options);
    // Panel 1 gets the import count and panel 4 a progress message, each painted at once by
    // SetPanel.
    SetPanel(1, std::to_string(result.ImportCount));
    SetPanel(4, "Loading " + std::to_string(result.ImportCount) + " Imports");
    lv_->clear();
    tv_->clear();
    // Both views are already cleared, so on an empty result the tree stays empty and panel 1 goes
    // back to 0.
    if (result.Roots.empty()) {
      // The import table could not be read.
      MessageDlg(result.Error, mtError, mbOK);
      SetPanel(1, "0");
      SetPanel(4, "Ready");
      return;
    }
    AddNodes(nullptr, result.Roots);
    // std::exchange reads and clears the flag, so only the first scan after OpenFile picks up the
    // warning.
    if (std::exchange(warnPackage_, false)) warning = result.Warning;
    SetPanel(3, std::to_string(result.UnitCount));
    SetPanel(4, "Loading " + std::to_string(result.UnitCount) + " Units");
    SetPanel(4, "Ready");
    // The print actions follow the print setup item, which is enabled only when a printer exists.
    SetPrintEnabled(fmPrintset_->isEnabled());
    // Making the first top-level item current fires currentItemChanged, which fills the list.
    tv_->setCurrentItem(tv_->topLevelItem(0));
    tv_->setFocus();
  }
  // The package reader's message, once per file opened (not again when an
  // option scans it anew), over the finished tree.
  if (!warning.empty()) MessageDlg(warning, mtError, mbOK);
}

void TExeViewScrn::TvChange(QTreeWidgetItem* node) {
  // A node with children lists their texts, and a leaf below a root lists itself. A top-level
  // leaf, or no node at all after the tree is cleared, leaves the list empty.
  lv_->clear();
  if (!node) return;
  if (node->childCount() > 0) {
    for (int i = 0; i < node->childCount(); ++i) new QTreeWidgetItem(lv_, QStringList{node->child(i)->text(0)});
  } else if (node->parent()) {
    new QTreeWidgetItem(lv_, QStringList{node->text(0)});
  }
}

void TExeViewScrn::TvExpanding(QTreeWidgetItem* node) {
  tv_->setCurrentItem(node);
  tv_->setFocus();
}

void TExeViewScrn::ToggleDependencies(bool fromButton) {
  // The clicked action supplies the new state. The other action of the pair is set to match before
  // the rescan.
  bool on = fromButton ? tbRecurse_->isChecked() : dmDplDeps_->isChecked();
  dmDplDeps_->setChecked(on);
  tbRecurse_->setChecked(on);
  ScanIt();
}

void TExeViewScrn::ToggleImports(bool fromButton) {
  bool on = fromButton ? tbImports_->isChecked() : dmCalls_->isChecked();
  dmCalls_->setChecked(on);
  tbImports_->setChecked(on);
  ScanIt();
}

// Walks the tree depth first with a generic lambda that calls itself through `self`. A top item
// gets no indent, its child four blanks and a grandchild eight.
std::vector<std::string> TExeViewScrn::PrintLines() const {
  std::vector<std::string> lines;
  auto walk = [&](auto& self, QTreeWidgetItem* item, int depth) -> void {
    lines.push_back(std::string(size_t(depth) * 4, ' ') + FromQString(item->text(0)));
    for (int i = 0; i < item->childCount(); ++i) self(self, item->child(i), depth + 1);
  };
  for (int i = 0; i < tv_->topLevelItemCount(); ++i) walk(walk, tv_->topLevelItem(i), 0);
  return lines;
}

void TExeViewScrn::PrintReport(bool preview) {
  std::vector<std::string> lines = PrintLines();
  TReport report;
  // The title is reduced to the file name, while the File Name field keeps the full window title
  // set by OpenFile.
  report.title = FromQString(windowTitle());
  report.title = ExtractFileName(report.title);
  report.heading = "Map Print";
  report.AddField("File Name", FromQString(windowTitle()));
  report.AddPageNumber("Page #");
  report.AddPrintedAt("Dated");
  report.AddColumn("Dependency Type");
  // The report asks for the record count, then for records numbered from 1, hence n - 1. The
  // lambdas refer to `lines`, which lives until Preview or Print returns.
  report.SetRecords([&] { return int64_t(lines.size()); },
                    [&](int64_t n) -> std::vector<std::string> { return {lines[n - 1]}; });
  if (preview)
    report.Preview(this);
  else
    report.Print();
}

void TExeViewScrn::hmIndexClick() {
  ShowHelp(helpFile_);
}

void TExeViewScrn::hmAboutClick() {
  ShowAboutBox(this, modulePath_, "About ExeView");
}

void TExeViewScrn::closeEvent(QCloseEvent* event) {
  // Releases the image and empties both views before the base class handles the close.
  FreeImage();
  tv_->clear();
  lv_->clear();
  QMainWindow::closeEvent(event);
}

}  // namespace vesper::exeview
