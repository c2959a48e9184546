/*
 * Main window of a text and binary grep tool: it collects a search path, expression and file spec,
 * runs TGrepSearch on the UI thread while pumping events, and shows results as a tree of files and
 * hits, a hit table for one file, and a file viewer that selects one hit. search_ holds the file
 * results and hits_ the hits, and both models read them by index; TvChange sends a file node to
 * the table and a hit node to the viewer or the IDE editor. Because the search runs inside
 * tbGrepClick, requests to close, clear or release during a search only set pending flags and stop
 * the search, and AfterSearch carries them out once Run returns. Settings and histories are loaded
 * at construction and written on close or Save Defaults.
 */
#include "wizards/grep/ZereziRadeWin.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdint>

#include "grep-engine/rxscan32.h"
#include "ide/ToolIntf.h"
#include "ide/VirtIntf.h"
#include "platform/Files.h"
#include "platform/Format.h"
#include "platform/StrUtils.h"
#include "shared/controls/VesAbout.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/FileViewer.h"
#include "ui/HourGlass.h"
#include "ui/QtText.h"
#include "ui/ReportEngine.h"
#include "ui/SearchOptions.h"
#include "wizards/grep/GrepDefaults.h"
#include "wizards/grep/GrepReports.h"
#include "wizards/grep/GrepResults.h"
#include "wizards/grep/core/FileLines.h"
#include "wizards/grep/core/FormText.h"

namespace vesper::grep {
namespace {

// The title changes to the scanned file or the selected file, and this caption is put back after
// each search and clear.
const char* const kCaption = "Zerezi Rade";
// Several run strings put this text into both the path and spec boxes. tbGrepClick compares the
// spec against it so it never enters the spec history.
const char* const kPreloaded = "Pre-Loaded File List";
constexpr int kHelpContents = 20012;

// The grep engine's state is process-wide: one search at a time in the
// process, whichever window asks.
bool gSearchRunning = false;

// The match is on ".DFM" anywhere in the upper-cased name, so "Form1.dfm" and "Form1.DFM" both
// count as form files.
bool IsFormFile(const std::string& fileName) { return UpperCase(fileName).find(".DFM") != std::string::npos; }

// The owner parents the action, so Qt deletes it with the window.
QAction* NewAction(QObject* owner, const char* name, const char* text, bool checkable = false) {
  auto* action = new QAction(text, owner);
  action->setObjectName(name);
  action->setCheckable(checkable);
  return action;
}

// The snapshot takes the list entries in display order, for saving as history. The edit text is
// not included unless it is also an entry.
std::vector<std::string> Items(const QComboBox* box) {
  std::vector<std::string> items;
  for (int i = 0; i < box->count(); ++i) items.push_back(FromQString(box->itemText(i)));
  return items;
}

}  // namespace

// The build order matters. The models come first because CreateViews attaches them. Actions come
// before menus and toolbar, which add them. Views come before CreateCriteria, which places split_
// in the central layout. The status bar comes before LoadSettings because ApplySettings and
// SetPane use it.
TZereziRadeWin::TZereziRadeWin(ide::TIToolServices* toolServices, std::string modulePath, QWidget* parent)
    : QMainWindow(parent), toolServices_(toolServices), modulePath_(std::move(modulePath)) {
  setObjectName("ZereziRadeWin");
  setWindowTitle(kCaption);
  resize(720, 520);
  // The tree model and the hit table both read search_'s file list and hits_, which is why
  // ClearResults resets all of them together.
  model_ = new TGrepResultModel(search_.Files(), hits_, this);
  table_ = new THitTableModel(hits_, this);
  CreateActions();
  CreateMenus();
  CreateToolBar();
  CreateViews();
  CreateCriteria();
  CreateStatusBar();
  // Escape stops a running search. WindowShortcut lets it fire whichever child widget has focus.
  auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  esc->setContext(Qt::WindowShortcut);
  connect(esc, &QShortcut::activated, this, [this] { tbStopClick(); });
  LoadSettings();
  // This runs after LoadSettings because it restores the edit texts from settings_.lastToken and
  // lastFileSpec, which addItem may have replaced.
  LoadHistories();
  LoadCompilerList();
  SetToolServices(toolServices);
  SetPrintEnabled(false);
  // Print setup depends only on a printer existing. Print and preview also wait for results
  // (ReportSearch).
  fmPrintset_->setEnabled(PrinterExists());
  SetViewerCommands(false);
  nb_->setCurrentWidget(blankPage_);
}

TZereziRadeWin::~TZereziRadeWin() {
  // Stopping first keeps the engine from calling back into a window that is being destroyed. The
  // two temp files are text copies of form files made by TextFormOf.
  search_.Stop();
  if (!tableForm_.empty()) DeleteFile(tableForm_);
  if (!viewerForm_.empty()) DeleteFile(viewerForm_);
}

void TZereziRadeWin::SetToolServices(ide::TIToolServices* toolServices) {
  toolServices_ = toolServices;
  // The project-folder action needs tool services to ask for the project name.
  tbProject_->setEnabled(toolServices_ != nullptr);
}

void TZereziRadeWin::SetHostFlags(bool cbuilder, bool delphi3) {
  // These flags only choose which compiler entry PrepareShow selects, and cbuilder_ is checked
  // first.
  cbuilder_ = cbuilder;
  delphi3_ = delphi3;
}

// --- building ----------------------------------------------------------------

void TZereziRadeWin::CreateActions() {
  QStyle* s = style();
  tbProject_ = NewAction(this, "tbProject", "Current &Delphi Project Folder");
  tbProject_->setToolTip("Set search path to current Project");
  tbProject_->setIcon(s->standardIcon(QStyle::SP_DirHomeIcon));
  tbRtl_ = NewAction(this, "tbRtl", "&Rtl Folder");
  tbRtl_->setToolTip("Set search path RTL source directory ");
  tbRtl_->setIcon(s->standardIcon(QStyle::SP_DirIcon));
  tbVcl_ = NewAction(this, "tbVcl", "&Vcl Folder");
  tbVcl_->setToolTip("Set search path VCL source directory");
  tbVcl_->setIcon(s->standardIcon(QStyle::SP_DirOpenIcon));
  tbInc_ = NewAction(this, "tbInc", "&Include Folder");
  tbInc_->setToolTip("Set search path Include source directory");
  tbInc_->setIcon(s->standardIcon(QStyle::SP_DirLinkIcon));
  tbRecurse_ = NewAction(this, "tbRecurse", "Scan Sub-&Folders", true);
  tbRecurse_->setToolTip("Scan through sub-folders");
  tbRecurse_->setIcon(s->standardIcon(QStyle::SP_FileDialogDetailedView));
  tbCase_ = NewAction(this, "tbCase", "&Case sensitivity", true);
  tbCase_->setToolTip("Case sensitive");
  tbCase_->setIcon(s->standardIcon(QStyle::SP_FileDialogInfoView));
  tbCriteria_ = NewAction(this, "tbCriteria", "&Search Criteria", true);
  tbCriteria_->setToolTip("Display Search criteria");
  tbCriteria_->setIcon(s->standardIcon(QStyle::SP_FileDialogContentsView));
  tbStayOnTop_ = NewAction(this, "tbStayOnTop", "Stay on Top", true);
  tbStayOnTop_->setToolTip("Stay on Top");
  tbStayOnTop_->setIcon(s->standardIcon(QStyle::SP_TitleBarShadeButton));
  tbBinary_ = NewAction(this, "tbBinary", "&Binary Search", true);
  tbBinary_->setToolTip("Binary Search mode");
  tbBinary_->setIcon(s->standardIcon(QStyle::SP_DriveHDIcon));
  tbGrep_ = NewAction(this, "msGrep", "&Grep");
  tbGrep_->setToolTip("Search");
  tbGrep_->setIcon(s->standardIcon(QStyle::SP_MediaPlay));
  tbStop_ = NewAction(this, "msStop", "&Stop Searching");
  tbStop_->setToolTip("Stop searching");
  tbStop_->setIcon(s->standardIcon(QStyle::SP_MediaStop));
  tbClear_ = NewAction(this, "tbClear", "C&lear");
  tbClear_->setToolTip("Clear current contents");
  tbClear_->setIcon(s->standardIcon(QStyle::SP_DialogResetButton));
  tbPrint_ = NewAction(this, "tbPrint", "&Print");
  tbPrint_->setToolTip("Print current search results");
  tbPrint_->setIcon(s->standardIcon(QStyle::SP_DialogSaveButton));
  tbPreview_ = NewAction(this, "tbPreview", "Print Pre&view...");
  tbPreview_->setToolTip("Print pre-view current search results");
  tbPreview_->setIcon(s->standardIcon(QStyle::SP_FileDialogListView));
  tbFont_ = NewAction(this, "tbFont", "Text viewer &Font");
  tbFont_->setToolTip("Change text viewer font");
  tbFont_->setIcon(s->standardIcon(QStyle::SP_DesktopIcon));
  tbDefaults_ = NewAction(this, "tbDefaults", "&Defaults...");
  tbDefaults_->setToolTip("Change default settings");
  tbDefaults_->setIcon(s->standardIcon(QStyle::SP_ComputerIcon));
  tbHelp_ = NewAction(this, "hmContents", "&Contents");
  tbHelp_->setToolTip("Help index");
  tbHelp_->setIcon(s->standardIcon(QStyle::SP_DialogHelpButton));
  // Stop is only enabled while SetSearching(true) is in force.
  tbStop_->setEnabled(false);

  connect(tbProject_, &QAction::triggered, this, Guarded([this] { CurrentProjectFolder(); }));
  connect(tbRtl_, &QAction::triggered, this, Guarded([this] { SetSearchPathFrom(folders_.rtl); }));
  connect(tbVcl_, &QAction::triggered, this, Guarded([this] { SetSearchPathFrom(folders_.vcl); }));
  connect(tbInc_, &QAction::triggered, this, Guarded([this] { SetSearchPathFrom(folders_.include); }));
  // Each view toggle writes its state into settings_, so StoreSettings saves the visible layout
  // without reading widgets.
  connect(tbCriteria_, &QAction::toggled, this, [this](bool on) {
    criteria_->setVisible(on);
    settings_.criteria = on;
  });
  connect(tbStayOnTop_, &QAction::toggled, this, [this](bool on) { SetStayOnTop(on); });
  connect(tbGrep_, &QAction::triggered, this, Guarded([this] { tbGrepClick(); }));
  connect(tbStop_, &QAction::triggered, this, [this] { tbStopClick(); });
  connect(tbClear_, &QAction::triggered, this, Guarded([this] { tbClearClick(); }));
  connect(tbPrint_, &QAction::triggered, this, Guarded([this] { PrintResults(false); }));
  connect(tbPreview_, &QAction::triggered, this, Guarded([this] { PrintResults(true); }));
  connect(tbFont_, &QAction::triggered, this, Guarded([this] { ChangeFont(); }));
  connect(tbDefaults_, &QAction::triggered, this, Guarded([this] { ShowDefaults(); }));
  connect(tbHelp_, &QAction::triggered, this, Guarded([this] { ShowHelp(helpFile_, kHelpContents); }));
}

void TZereziRadeWin::CreateMenus() {
  QMenu* file = menuBar()->addMenu("&File");
  file->setObjectName("mFile");
  // These menu entries duplicate the toolbar print actions as separate QActions, so
  // SetPrintEnabled must switch all four.
  fmPrint_ = file->addAction("&Print", this, Guarded([this] { PrintResults(false); }));
  fmPrint_->setObjectName("fmPrint");
  fmPpv_ = file->addAction("Print Pre&view...", this, Guarded([this] { PrintResults(true); }));
  fmPpv_->setObjectName("fmPpv");
  fmPrintset_ = file->addAction("Print &Setup", this, Guarded([this] { PrinterSetup(this); }));
  fmPrintset_->setObjectName("fmPrintset");
  file->addSeparator();
  file->addAction("&Save Defaults", this, Guarded([this] { SaveDefaults(); }))->setObjectName("fmSaveDefaults");
  file->addSeparator();
  file->addAction("E&xit", this, [this] { close(); })->setObjectName("fmExit");

  QMenu* edit = menuBar()->addMenu("&Edit");
  edit->setObjectName("mEdit");
  emCopy_ = edit->addAction("&Copy", this, Guarded([this] { viewer_->CopyToClipboard(); }));
  emCopy_->setObjectName("emCopy");
  // The Edit menu stays hidden. Its Copy action is reached through the viewer's context menu
  // instead.
  edit->menuAction()->setVisible(false);

  QMenu* search = menuBar()->addMenu("&Search");
  search->setObjectName("mSearch");
  search->addAction(tbGrep_);
  search->addAction(tbStop_);
  search->addSeparator();
  search->addAction(tbRecurse_);
  search->addAction(tbCase_);
  search->addAction(tbBinary_);
  search->addSeparator();
  search->addAction(tbProject_);
  search->addAction(tbRtl_);
  search->addAction(tbVcl_);
  search->addSeparator();
  // Find, Find Next and Goto Line are shown only while the viewer displays a hit
  // (SetViewerCommands).
  smFind_ = search->addAction("&Find...", this, Guarded([this] { FindInViewer(false); }));
  smFind_->setObjectName("smFind");
  smFind_->setShortcut(QKeySequence("Ctrl+F"));
  smFindNext_ = search->addAction("Find &Next", this, Guarded([this] { FindInViewer(true); }));
  smFindNext_->setObjectName("smFindNext");
  smFindNext_->setShortcut(QKeySequence("F3"));
  smGoto_ = search->addAction("Goto &Line..", this, Guarded([this] { GotoLine(); }));
  smGoto_->setObjectName("smGoto");
  smGoto_->setShortcut(QKeySequence("F5"));

  QMenu* view = menuBar()->addMenu("&View");
  view->setObjectName("mView");
  view->addAction(tbCriteria_);
  vmToolbar_ = NewAction(this, "vmToolbar", "Toolbar", true);
  vmStatusbar_ = NewAction(this, "vmStatusbar", "Statusbar", true);
  view->addAction(vmToolbar_);
  view->addAction(vmStatusbar_);
  view->addAction(tbFont_);
  connect(vmToolbar_, &QAction::toggled, this, [this](bool on) {
    tb_->setVisible(on);
    settings_.toolbar = on;
  });
  connect(vmStatusbar_, &QAction::toggled, this, [this](bool on) {
    statusBar()->setVisible(on);
    settings_.statusbar = on;
  });

  QMenu* options = menuBar()->addMenu("&Options");
  options->setObjectName("mOptions");
  options->addAction(tbDefaults_);
  options->addSeparator();
  options->addAction("Clear &Path History", this, Guarded([this] { ClearHistory(THistory::Paths); }))
      ->setObjectName("omClearPaths");
  options->addAction("Clear &Token History", this, Guarded([this] { ClearHistory(THistory::Tokens); }))
      ->setObjectName("omClearTokens");
  options->addAction("Clear File &Extension History", this, Guarded([this] { ClearHistory(THistory::Specs); }))
      ->setObjectName("omClearSpecs");

  QMenu* help = menuBar()->addMenu("&Help");
  help->setObjectName("mHelp");
  help->addAction(tbHelp_);
  help->addAction("&About", this, Guarded([this] { ShowAboutBox(this, modulePath_, "About Grep"); }))
      ->setObjectName("hmAbout");
}

void TZereziRadeWin::CreateToolBar() {
  tb_ = addToolBar("Tool Bar");
  tb_->setObjectName("Tb");
  tb_->setMovable(false);
  // The toolbar groups are folder presets, search options, run controls, then output and help.
  for (QAction* a : {tbProject_, tbRtl_, tbVcl_, tbInc_}) tb_->addAction(a);
  tb_->addSeparator();
  for (QAction* a : {tbRecurse_, tbCase_, tbCriteria_, tbStayOnTop_, tbBinary_}) tb_->addAction(a);
  tb_->addSeparator();
  for (QAction* a : {tbGrep_, tbStop_, tbClear_}) tb_->addAction(a);
  tb_->addSeparator();
  for (QAction* a : {tbPrint_, tbPreview_, tbFont_, tbDefaults_, tbHelp_}) tb_->addAction(a);
}

void TZereziRadeWin::CreateViews() {
  tv_ = new QTreeView;
  tv_->setObjectName("Tv");
  tv_->setHeaderHidden(true);
  tv_->setUniformRowHeights(true);
  tv_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tv_->setModel(model_);
  lv_ = new QTreeView;
  lv_->setObjectName("Lv");
  lv_->setRootIsDecorated(false);
  lv_->setUniformRowHeights(true);
  lv_->setSelectionBehavior(QAbstractItemView::SelectRows);
  lv_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lv_->setModel(table_);
  // The first two columns get fixed widths, and the last column stretches to fill the rest.
  lv_->header()->resizeSection(0, 60);
  lv_->header()->resizeSection(1, 80);
  lv_->header()->setStretchLastSection(true);

  viewer_ = new TRulerFileViewer;  // object name TxtView
  viewerPage_ = new QWidget;
  viewerPage_->setObjectName("ViewerPage");
  auto* viewerLayout = new QVBoxLayout(viewerPage_);
  viewerLayout->setContentsMargins(0, 0, 0, 0);
  viewerLayout->setSpacing(0);
  viewerLayout->addWidget(viewer_, 1);
  auto* tsb = new QStatusBar;
  tsb->setObjectName("Tsb");
  tsb->setSizeGripEnabled(false);
  // The four value labels go into tsb_ in the order Col, Row, Lines, Bytes. ShowViewerStatus,
  // ShowFileHits and ShowHitInViewer index tsb_[0] to tsb_[3] by that order.
  for (const char* label : {"Col", "Row", "Lines", "Bytes"}) {
    tsb->addWidget(new QLabel(label));
    auto* value = new QLabel;
    value->setObjectName(QString("Tsb") + label);
    value->setMinimumWidth(60);
    value->setFrameShape(QFrame::Panel);
    value->setFrameShadow(QFrame::Sunken);
    tsb->addWidget(value);
    tsb_.push_back(value);
  }
  // A stretching empty label keeps the value panes packed to the left.
  tsb->addWidget(new QLabel, 1);
  viewerLayout->addWidget(tsb);
  // The viewer calls back whenever its caret or status changes, so the Col, Row and Lines panes
  // stay current.
  viewer_->onShowStatus = [this] { ShowViewerStatus(); };
  viewer_->setContextMenuPolicy(Qt::ActionsContextMenu);
  viewer_->addAction(emCopy_);

  blankPage_ = new QWidget;
  blankPage_->setObjectName("BlankPage");
  // The pages are the hit table, the viewer page and a blank page. Code always switches by widget,
  // never by index.
  nb_ = new QStackedWidget;
  nb_->setObjectName("Nb");
  nb_->addWidget(lv_);
  nb_->addWidget(viewerPage_);
  nb_->addWidget(blankPage_);
  split_ = new QSplitter;
  split_->setObjectName("Split");
  split_->addWidget(tv_);
  split_->addWidget(nb_);
  split_->setSizes({260, 460});

  // currentChanged covers keyboard moves and clicks on a new node.
  connect(tv_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          Guarded([this](const QModelIndex& node, const QModelIndex&) { TvChange(node); }));
  // Clicking the node that is already current raises no currentChanged, so the click handler
  // repeats TvChange. This shows the node again after the viewer or table was replaced.
  connect(tv_, &QTreeView::clicked, this, Guarded([this](const QModelIndex& node) {
            if (node == tv_->currentIndex()) TvChange(node);
          }));
  connect(tv_, &QTreeView::doubleClicked, this, Guarded([this](const QModelIndex& node) { TvDblClick(node); }));
  connect(lv_, &QTreeView::doubleClicked, this, Guarded([this](const QModelIndex& row) { LvDblClick(row); }));
}

void TZereziRadeWin::CreateCriteria() {
  criteria_ = new QWidget;
  criteria_->setObjectName("SelCrit");
  auto* grid = new QGridLayout(criteria_);
  grid->setContentsMargins(8, 4, 8, 4);
  path_ = new QLineEdit;
  path_->setObjectName("lPathName");
  auto* browse = new QToolButton;
  browse->setObjectName("lPathNameBrowse");
  browse->setText("...");
  browse->setToolTip("Browse for Folder");
  auto* history = new QToolButton;
  history->setObjectName("lPathNameHistory");
  history->setArrowType(Qt::DownArrow);
  history->setToolTip("Select Search Path");
  token_ = new QComboBox;
  token_->setObjectName("cbToken");
  token_->setEditable(true);
  // With NoInsert, Enter does not add typed text to the list. Entries grow only through AddHistory
  // after a completed search.
  token_->setInsertPolicy(QComboBox::NoInsert);
  fileSpec_ = new QComboBox;
  fileSpec_->setObjectName("cbFileSpec");
  fileSpec_->setEditable(true);
  fileSpec_->setInsertPolicy(QComboBox::NoInsert);
  compilerBox_ = new QComboBox;
  compilerBox_->setObjectName("cbCompiler");
  auto label = [](const char* text, QWidget* buddy, const char* name) {
    auto* l = new QLabel(text);
    l->setObjectName(name);
    l->setBuddy(buddy);
    return l;
  };
  grid->addWidget(label("Search &Path", path_, "lbPath"), 0, 0);
  auto* pathRow = new QHBoxLayout;
  pathRow->setSpacing(0);
  pathRow->addWidget(path_, 1);
  pathRow->addWidget(history);
  pathRow->addWidget(browse);
  // The path row spans three columns so its edit lines up with the expression box.
  grid->addLayout(pathRow, 0, 1, 1, 3);
  grid->addWidget(label("E&xpression", token_, "lbToken"), 1, 0);
  grid->addWidget(token_, 1, 1, 1, 3);
  grid->addWidget(label("File &Spec", fileSpec_, "lbFileSpec"), 2, 0);
  grid->addWidget(fileSpec_, 2, 1);
  grid->addWidget(label("C&ompiler", compilerBox_, "lbCompiler"), 2, 2);
  grid->addWidget(compilerBox_, 2, 3);
  grid->setColumnStretch(1, 1);

  auto* central = new QWidget;
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(split_, 1);
  layout->addWidget(criteria_);
  setCentralWidget(central);

  connect(browse, &QToolButton::clicked, this, Guarded([this] { BrowsePath(); }));
  connect(history, &QToolButton::clicked, this, Guarded([this] { PickPathHistory(); }));
  connect(compilerBox_, &QComboBox::textActivated, this,
          Guarded([this](const QString& name) { ChooseCompiler(FromQString(name)); }));
  // An editable combo's key presses reach its line edit, so both the combo and its line edit are
  // filtered for Enter.
  path_->installEventFilter(this);
  token_->installEventFilter(this);
  token_->lineEdit()->installEventFilter(this);
}

void TZereziRadeWin::CreateStatusBar() {
  QStatusBar* sb = statusBar();
  sb->setObjectName("Sb");
  // Panes are looked up later by object name through SetPane and PaneText, so the names here are
  // the only link.
  auto pane = [&](const char* name, const char* text, int width, int stretch) {
    auto* l = new QLabel(text);
    l->setObjectName(name);
    l->setMinimumWidth(width);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    sb->addWidget(l, stretch);
  };
  pane("SbLineLab", "Lines", 40, 0);
  pane("sbLines", "", 70, 0);
  pane("sbTotPan", "Total", 40, 0);
  pane("SbTot", "", 70, 0);
  // The progress bar stays hidden until OnFilesListed reports a positive file count.
  pb_ = new QProgressBar;
  pb_->setObjectName("Pb");
  pb_->setFixedWidth(200);
  pb_->setTextVisible(false);
  pb_->hide();
  sb->addWidget(pb_);
  // SbText takes the leftover width because of its stretch factor of 1.
  pane("SbText", " Ready", 160, 1);
}

// --- settings ----------------------------------------------------------------

void TZereziRadeWin::LoadSettings() {
  // The settings must be loaded before ApplySettings and before LoadHistories, which reuse
  // lastToken and lastFileSpec.
  settings_ = LoadGrepSettings(startedWithStrings_);
  ApplySettings();
  tbCase_->setChecked(settings_.caseSens);
  tbRecurse_->setChecked(settings_.recurse);
  token_->setEditText(ToQString(settings_.lastToken));
  fileSpec_->setEditText(ToQString(settings_.lastFileSpec));
  // fontStyle is a bit set matching StoreSettings: 1 bold, 2 italic, 4 underline, 8 strike-out.
  // For example, 5 means bold and underlined.
  QFont font(ToQString(settings_.fontName));
  // A stored size of zero or less is raised to 1, because QFont ignores non-positive point sizes.
  font.setPointSize(std::max(1, settings_.fontSize));
  font.setBold(settings_.fontStyle & 1);
  font.setItalic(settings_.fontStyle & 2);
  font.setUnderline(settings_.fontStyle & 4);
  font.setStrikeOut(settings_.fontStyle & 8);
  font.setStyleHint(QFont::Monospace);
  viewer_->SetViewerFont(font);
  SetViewerColour(ColourFromStored(settings_.fontColour));
  move(settings_.left, settings_.top);
}

void TZereziRadeWin::ApplySettings() {
  criteria_->setVisible(settings_.criteria);
  tbCriteria_->setChecked(settings_.criteria);
  tb_->setVisible(settings_.toolbar);
  vmToolbar_->setChecked(settings_.toolbar);
  statusBar()->setVisible(settings_.statusbar);
  vmStatusbar_->setChecked(settings_.statusbar);
  // The setter runs only on a change, because toggling fires SetStayOnTop, which resets the window
  // flag and shows the window again.
  if (tbStayOnTop_->isChecked() != settings_.stayOnTop) tbStayOnTop_->setChecked(settings_.stayOnTop);
  tb_->setToolTipDuration(settings_.hints ? -1 : 0);
  setToolTipDuration(settings_.hints ? -1 : 0);
  model_->SetFullPath(settings_.fullPath);
}

void TZereziRadeWin::StoreSettings() {
  // lastPathWas and lastGrepPath both take the current path text. PrepareShow restores lastPathWas
  // when lastPath is set.
  settings_.lastPathWas = FromQString(path_->text());
  settings_.lastGrepPath = settings_.lastPathWas;
  // In preloaded mode the spec box holds the placeholder text, so the stored spec is left as it
  // was.
  if (!preloaded_) settings_.lastFileSpec = FromQString(fileSpec_->currentText());
  settings_.lastToken = FromQString(token_->currentText());
  settings_.caseSens = tbCase_->isChecked();
  settings_.recurse = tbRecurse_->isChecked();
  settings_.left = x();
  settings_.top = y();
  settings_.rtlDir = folders_.rtl;
  settings_.vclDir = folders_.vcl;
  QFont font = viewer_->font();
  settings_.fontName = FromQString(font.family());
  settings_.fontSize = font.pointSize();
  // QFont::pixelSize returns -1 for a font set by point size, so fontHeight becomes 1 in that
  // case.
  settings_.fontHeight = -font.pixelSize();
  settings_.fontStyle = (font.bold() ? 1 : 0) | (font.italic() ? 2 : 0) | (font.underline() ? 4 : 0) |
                        (font.strikeOut() ? 8 : 0);
  settings_.fontColour = StoredFromColour(viewer_->palette().color(QPalette::Text));
  SaveGrepSettings(settings_);
}

void TZereziRadeWin::LoadHistories() {
  // The boxes are cleared first so repeated loads do not duplicate entries. The edit texts are
  // restored afterwards because adding items to an empty combo changes its current text.
  token_->clear();
  for (auto& t : LoadHistory(THistory::Tokens)) token_->addItem(ToQString(t));
  fileSpec_->clear();
  for (auto& s : LoadHistory(THistory::Specs)) fileSpec_->addItem(ToQString(s));
  pathHistory_ = LoadHistory(THistory::Paths);
  token_->setEditText(ToQString(settings_.lastToken));
  fileSpec_->setEditText(ToQString(settings_.lastFileSpec));
}

void TZereziRadeWin::StoreHistories() {
  // The token and spec histories come from the combo entries. The path history lives only in
  // pathHistory_.
  SaveHistory(THistory::Tokens, Items(token_));
  SaveHistory(THistory::Paths, pathHistory_);
  SaveHistory(THistory::Specs, Items(fileSpec_));
}

void TZereziRadeWin::SaveDefaults() {
  StoreSettings();
  StoreHistories();
}

void TZereziRadeWin::LoadCompilerList() {
  compilers_ = LoadCompilers();
  compilerBox_->clear();
  for (auto& c : compilers_) compilerBox_->addItem(ToQString(c));
}

void TZereziRadeWin::PrepareShow() {
  // PrepareShow runs on every Execute, so the compiler folders follow the current host each time
  // the window is shown.
  std::string name = cbuilder_ ? "C++Builder" : delphi3_ ? "Delphi 3.0" : "Delphi 2.0";
  if (std::find(compilers_.begin(), compilers_.end(), name) != compilers_.end()) {
    compiler_ = name;
    folders_ = ReadCompiler(name);
    compilerBox_->setCurrentText(ToQString(name));
  } else {
    folders_.rtl = "C:\\Program Files\\Borland\\Delphi 2.0\\Source\\Rtl\\";
    folders_.vcl = "C:\\Program Files\\Borland\\Delphi 2.0\\Source\\Vcl\\";
    folders_.include.clear();
  }
  tbInc_->setEnabled(!folders_.include.empty());
  // The minimum size is set once, on the first show.
  if (firstShow_) {
    firstShow_ = false;
    // Room for the criteria, the status bar and 100 pixels of results.
    int frame = std::max(0, height() - centralWidget()->height());
    setMinimumSize(300, frame + criteria_->sizeHint().height() + statusBar()->sizeHint().height() + 100);
  }
  // A path set from run strings is not overwritten by the stored one.
  if (settings_.lastPath && !startedWithStrings_) path_->setText(ToQString(settings_.lastPathWas));
}

void TZereziRadeWin::ChooseCompiler(const std::string& name) {
  std::string path = FromQString(path_->text());
  // This records which preset folder the path showed before the switch. For example, a path equal
  // to the old vcl folder gives 2 and becomes the new compiler's vcl folder. An include path is
  // kept unchanged if the new compiler has no include folder.
  int was = path == folders_.rtl ? 1 : path == folders_.vcl ? 2 : path == folders_.include ? 3 : 0;
  compiler_ = name;
  folders_ = ReadCompiler(name);
  compilerBox_->setCurrentText(ToQString(name));
  tbInc_->setEnabled(!folders_.include.empty());
  if (was == 1) path_->setText(ToQString(folders_.rtl));
  if (was == 2) path_->setText(ToQString(folders_.vcl));
  if (was == 3 && !folders_.include.empty()) path_->setText(ToQString(folders_.include));
}

void TZereziRadeWin::ShowDefaults() {
  // Defaults cannot change during a search, because the search reads settings_ through callbacks.
  if (searching_) return;
  TGrepDefaults dialog(*this, compilers_, compiler_, toolServices_ != nullptr, cbuilder_, settings_);
  bool onTop = tbStayOnTop_->isChecked();
  // Stay-on-top is dropped so the modal dialog cannot end up hidden behind this window.
  if (onTop) SetStayOnTop(false);
  bool ok = Dialogs().ShowModal(dialog) == mrOk;
  // The compiler list and the chosen compiler are applied even when the dialog is cancelled. Only
  // the other settings need OK.
  compilers_ = dialog.Compilers();
  compilerBox_->clear();
  for (auto& c : compilers_) compilerBox_->addItem(ToQString(c));
  if (!dialog.SelectedCompiler().empty()) ChooseCompiler(dialog.SelectedCompiler());
  if (ok) {
    settings_ = dialog.Result(settings_);
    ApplySettings();
  }
  // This restores stay-on-top from the checkbox, which ApplySettings may have just changed from
  // the dialog's result.
  SetStayOnTop(tbStayOnTop_->isChecked());
}

void TZereziRadeWin::ClearHistory(THistory which) {
  // The array is indexed by THistory's integer value, so its order must follow the enumerators'
  // order.
  const char* texts[] = {"Clear Token History", "Clear Path History", "Clear File Extension History"};
  // The dialog defaults to No, and any answer other than Yes leaves the history alone.
  if (Ask(texts[int(which)], mtConfirmation, mbYesNo, mrNo, "Grep Expert") != mrYes) return;
  if (which == THistory::Tokens) token_->clear();
  if (which == THistory::Specs) fileSpec_->clear();
  if (which == THistory::Paths) pathHistory_.clear();
}

// --- criteria ----------------------------------------------------------------

void TZereziRadeWin::SetOptions(bool caseSensitive, bool subFolders, bool binary) {
  // Setting the checkboxes directly means tbGrepClick reads these options on the next run.
  tbCase_->setChecked(caseSensitive);
  tbRecurse_->setChecked(subFolders);
  tbBinary_->setChecked(binary);
}

void TZereziRadeWin::SetCriteria(const std::string& path, const std::string& expression, const std::string& fileSpec) {
  path_->setText(ToQString(path));
  token_->setEditText(ToQString(expression));
  fileSpec_->setEditText(ToQString(fileSpec));
}

void TZereziRadeWin::ApplyRunStrings(const std::vector<std::string>& strings) {
  startedWithStrings_ = true;
  fileSpec_->setEditText(ToQString(LoadGrepSettings(true).lastFileSpec));  // the last one is not restored
  // A single string that names a folder becomes the path. Otherwise its folder part goes to the
  // path and its name to the spec; for example, a file "src/a.pas" gives folder "src" and spec
  // "a.pas".
  if (strings.size() == 1) {
    const std::string& s = strings[0];
    if (DirectoryExists(s)) {
      path_->setText(ToQString(s));
    } else {
      path_->setText(ToQString(ExtractFilePath(s)));
      fileSpec_->setEditText(ToQString(ExtractFileName(s)));
    }
  } else if (strings.size() > 1) {
    // Two or more strings become an explicit file list that the search uses instead of a path and
    // spec.
    preloaded_ = true;
    preloadedFiles_ = strings;
    path_->setText(kPreloaded);
    fileSpec_->setEditText(kPreloaded);
    // The path, spec and compiler controls and their labels are disabled so the placeholder cannot
    // be edited. tbClearClick enables them again.
    for (QWidget* w : std::initializer_list<QWidget*>{path_, fileSpec_, compilerBox_}) w->setEnabled(false);
    for (const char* name : {"lbPath", "lbFileSpec", "lbCompiler", "lPathNameBrowse", "lPathNameHistory"})
      if (auto* w = criteria_->findChild<QWidget*>(name)) w->setEnabled(false);
  }
}

void TZereziRadeWin::SetSearchPathFrom(const std::string& folder) {
  // Preset folders are ignored in preloaded mode and when the folder setting is empty.
  if (preloaded_ || folder.empty()) return;
  std::string path = Trim(FromQString(path_->text()));
  // With addToPath the folder is appended after a ';'. For example, "C:\a" plus "C:\b" gives
  // "C:\a;C:\b". A folder whose text already occurs anywhere in the path is not added again.
  if (settings_.addToPath && !path.empty()) {
    if (path.find(folder) != std::string::npos) return;
    if (path.back() != ';') path += ';';
    path_->setText(ToQString(path + folder));
  } else {
    path_->setText(ToQString(folder));
  }
}

void TZereziRadeWin::CurrentProjectFolder() {
  // The project name comes from tool services. With no project open, the path stays unchanged.
  if (!toolServices_ || preloaded_) return;
  std::string project = toolServices_->GetProjectName();
  if (project.empty()) return;
  projectFolder_ = ExtractFilePath(project);
  SetSearchPathFrom(projectFolder_);
}

void TZereziRadeWin::BrowsePath() {
  TFolderRequest request;
  request.title = "Browse for Folder";
  // The dialog starts at the current path without its trailing delimiter.
  request.directory = ExcludeTrailingPathDelimiter(FromQString(path_->text()));
  request.stateKey = "Grep";
  request.owner = this;
  bool onTop = tbStayOnTop_->isChecked();
  if (onTop) SetStayOnTop(false);
  bool chosen = Dialogs().BrowseFolder(request);
  if (onTop) SetStayOnTop(true);
  if (!chosen) return;
  path_->setText(ToQString(request.directory));
  // A new folder goes to the end of the path history. An existing one keeps its place.
  if (std::find(pathHistory_.begin(), pathHistory_.end(), request.directory) == pathHistory_.end())
    pathHistory_.push_back(request.directory);
}

void TZereziRadeWin::PickPathHistory() {
  TPathLookup lookup(pathHistory_, this);
  bool onTop = tbStayOnTop_->isChecked();
  if (onTop) SetStayOnTop(false);
  // A cancelled dialog and an empty choice both leave the path as it was.
  bool chosen = Dialogs().ShowModal(lookup) == mrOk && !lookup.Choice().empty();
  if (onTop) SetStayOnTop(true);
  if (chosen) path_->setText(ToQString(lookup.Choice()));
}

void TZereziRadeWin::AddHistory(QComboBox* box, const std::string& text, bool atTop) {
  QString item = ToQString(text);
  // Exact, case-sensitive duplicates are not added.
  if (box->findText(item, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0) return;
  // The edit text is saved and put back because inserting an item can replace the combo's current
  // text.
  QString edit = box->currentText();
  box->insertItem(atTop ? 0 : box->count(), item);
  box->setEditText(edit);
}

bool TZereziRadeWin::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Enter is always swallowed in the filtered boxes. The search starts only when path,
    // expression and spec are all non-blank, and it is posted to run later, outside this event
    // handler.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      if (!Trim(FromQString(path_->text())).empty() && !Trim(FromQString(token_->currentText())).empty() &&
          !Trim(FromQString(fileSpec_->currentText())).empty())
        PostCall(this, [this] { RunGuarded([this] { tbGrepClick(); }); });
      return true;  // swallowed
    }
    // Alt+Down in the path box opens the path history, as it would in a combo.
    if (key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier) && watched == path_) {
      RunGuarded([this] { PickPathHistory(); });
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// --- searching ---------------------------------------------------------------

TModalResult TZereziRadeWin::Ask(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons,
                                 TModalResult defaultButton, const std::string& caption) {
  // Stay-on-top is dropped around the message box so the box is not covered by this window.
  bool onTop = tbStayOnTop_->isChecked();
  if (onTop) SetStayOnTop(false);
  TModalResult answer = MessageDlg(text, type, buttons, defaultButton, caption);
  if (onTop) SetStayOnTop(true);
  return answer;
}

void TZereziRadeWin::Pump() {
  // Events are handled at most once per pumpInterval_ milliseconds. For example, with 100, a call
  // at 40 ms returns at once and a call at 120 ms pumps. The clock restarts after pumping, so the
  // time spent handling events is not counted.
  int64_t gap = pumpClock_.elapsed();
  if (gap < pumpInterval_) return;
  longestGap_ = std::max(longestGap_, gap);
  // Events handled here can call tbStopClick, closeEvent, tbClearClick or Release. These only set
  // flags and stop the search, because tbGrepClick is still on the stack.
  ProcessMessages();
  if (OnPump) OnPump();
  pumpClock_.restart();
}

void TZereziRadeWin::SetSearching(bool on) {
  searching_ = on;
  // The process-wide flag is set together with this window's flag, so a second window refuses to
  // start while this one searches.
  gSearchRunning = on;
  tbStop_->setEnabled(on);
  tbGrep_->setEnabled(!on);
  tbDefaults_->setEnabled(!on);
}

void TZereziRadeWin::Hit(const std::string& fileName, const TGrepHit& hit, std::string_view text) {
  // The engine calls this for each hit during search_.Run; hits_ stores it for the models to read.
  hits_.Hit(fileName, hit, text);
}

void TZereziRadeWin::FileDone(const TFileResult& result) {
  hits_.FileDone(result);
  // firstNodeMs_ keeps the time of the first finished file and is reset to -1 before each run.
  if (firstNodeMs_ < 0) firstNodeMs_ = searchClock_.elapsed();
  // The tree gets the index of the last entry in search_.Files(), which the engine reports through
  // this call.
  model_->AddFile(search_.Files().size() - 1);
  SetPane("SbTot", std::to_string(search_.TotalHits()));
}

void TZereziRadeWin::FileError(const std::string& fileName, const std::string& message) {
  hits_.FileError(fileName, message);
  // Only the message count is used later, for the status text in ReportSearch.
  errors_.push_back(message);
}

void TZereziRadeWin::ClearResults() {
  // Clearing tableFile_ makes ShowFileHits reload the table for the next file, even if it has the
  // same name.
  tableFile_.clear();
  table_->Clear();
  viewer_->Close();
  viewerFile_.clear();
  SetViewerCommands(false);
  model_->Clear();
  hits_.Clear();
  errors_.clear();
  // The criteria boxes and the histories are left untouched.
  nb_->setCurrentWidget(blankPage_);
  SetPrintEnabled(false);
}

void TZereziRadeWin::tbGrepClick() {
  // Both flags are checked because another window in the process may be searching.
  if (searching_ || gSearchRunning) return;
  TGrepCriteria c;
  c.searchPath = FromQString(path_->text());
  c.expression = FromQString(token_->currentText());
  c.fileSpec = FromQString(fileSpec_->currentText());
  c.caseSensitive = tbCase_->isChecked();
  c.binary = tbBinary_->isChecked();
  c.subFolders = tbRecurse_->isChecked();
  c.immediate = settings_.noProgress;
  c.usePreloaded = preloaded_;
  // The preloaded list is passed even when usePreloaded is false.
  c.preloaded = preloadedFiles_;
  if (!preloaded_) {
    // The path gets its final separator; a path ending in ';' must not grow
    // a part that is the separator alone (the root folder).
    std::string path = Trim(c.searchPath);
    // c.searchPath was read before this, so only the box and the path history see the added
    // separator. For example, "src" shows as "src/" afterwards.
    if (!path.empty() && path.back() != '/' && path.back() != ';') path_->setText(ToQString(path + "/"));
  }
  ClearResults();
  SetPane("SbLineLab", "Files");
  SetPane("sbLines", "");
  SetPane("SbTot", "0");
  caseSensitive_ = c.caseSensitive;
  binary_ = c.binary;
  // For case-insensitive searches the expression is upper-cased to match the upper-cased line that
  // ShowHitInViewer searches again.
  highlight_ = c.caseSensitive ? c.expression : UpperCase(c.expression);

  // The callbacks are installed before each run and capture this window.
  search_.ProcessMessage = [this] { Pump(); };
  search_.OnScanning = [this](const std::string& fileName) {
    setWindowTitle(ToQString("Scanning : " + ExtractFileName(fileName)));
    // The bar advances only while shown, that is, after OnFilesListed reported a positive count.
    if (pb_->isVisible()) pb_->setValue(pb_->value() + 1);
  };
  search_.OnProgress = [this](int remaining) { SetPane("sbLines", std::to_string(remaining)); };

  // The wait cursor lasts until tbGrepClick returns, so it also covers the report dialogs.
  THourGlass hourGlass;
  SetSearching(true);
  pumpClock_.start();
  searchClock_.start();
  longestGap_ = 0;
  firstNodeMs_ = -1;
  if (c.immediate) {
    SetPane("SbText", "Wait - Scanning Files");
    setWindowTitle("Grep");
  } else {
    setWindowTitle(" Wait - Scanning for Files...");
  }
  // Done's destructor resets the searching state and hides the progress bar when the block ends,
  // even if Run throws.
  struct Done {
    TZereziRadeWin& w;
    ~Done() {
      w.SetSearching(false);
      w.pb_->hide();
    }
  };
  TGrepSearch::TOutcome outcome;
  {
    Done done{*this};
    // Progress: the collected files are counted before they are searched.
    search_.OnFilesListed = [this](int count) {
      if (count <= 0) return;
      pb_->setRange(0, count);
      pb_->setValue(0);
      pb_->show();
    };
    // Run returns only when the search finishes, fails or is stopped. Events keep flowing through
    // Pump in the meantime.
    outcome = search_.Run(c, *this);
  }
  // Path, spec and expression histories grow only after a completed search outside preloaded mode.
  // The expression also needs the exMru setting.
  if (outcome == TGrepSearch::TOutcome::Searched && !preloaded_) {
    std::string path = FromQString(path_->text());
    if (std::find(pathHistory_.begin(), pathHistory_.end(), path) == pathHistory_.end()) pathHistory_.push_back(path);
    if (c.fileSpec != kPreloaded) AddHistory(fileSpec_, c.fileSpec, true);
    if (settings_.exMru) AddHistory(token_, c.expression, true);
  }
  // This is decided before AfterSearch resets pendingClose_ and pendingClear_, so a window that is
  // closing, clearing or being deleted shows no report.
  bool report = !pendingClose_ && !pendingDelete_ && !pendingClear_;
  // After deleteLater the object still lives until control returns to the event loop, so these
  // calls still reach a valid window.
  AfterSearch();
  if (report) ReportSearch(outcome);
}

void TZereziRadeWin::AfterSearch() {
  setWindowTitle(kCaption);
  // Deletion outranks closing, and closing outranks clearing. Close and clear are posted so they
  // run after tbGrepClick has fully returned and searching_ is false.
  if (pendingDelete_) {
    deleteLater();
    return;
  }
  if (pendingClose_) {
    pendingClose_ = false;
    PostCall(this, [this] { close(); });
    return;
  }
  if (pendingClear_) {
    pendingClear_ = false;
    PostCall(this, [this] { RunGuarded([this] { tbClearClick(); }); });
  }
}

void TZereziRadeWin::ReportSearch(TGrepSearch::TOutcome outcome) {
  // Any outcome other than Searched reports the engine's message as an error.
  if (outcome != TGrepSearch::TOutcome::Searched) {
    SetPane("SbText", " Ready");
    Ask(search_.Message(), mtError, mbOK);
    return;
  }
  // Printing is allowed only with a printer and at least one file node.
  SetPrintEnabled(PrinterExists() && model_->FileCount() > 0);
  std::string none = search_.NoResultText();
  // This exact text means nothing matched the path and spec, so no tree or summary is shown.
  if (none == "No Files Found") {
    SetPane("SbText", " Ready");
    Ask(none, mtInformation, mbOK);
    return;
  }
  if (model_->FileCount() > 0) {
    QModelIndex first = model_->FileNode(0);
    tv_->setCurrentIndex(first);
    tv_->setFocus();
    // The table's first row is made current while the tree selects the first file node.
    lv_->setCurrentIndex(table_->index(0, 0));
    if (settings_.hideSel) tbCriteria_->setChecked(false);
  }
  std::string status = search_.SummaryText();
  // The unread-file count is appended to the summary; for example, three errors add " (3 files
  // could not be read)".
  if (!errors_.empty()) status += Format(" (%d files could not be read)", {static_cast<int>(errors_.size())});
  SetPane("SbText", status);
  SetPane("SbLineLab", "Lines");
  // Any other no-result text is shown after the status has been updated.
  if (!none.empty()) Ask(none, mtInformation, mbOK);
}

void TZereziRadeWin::tbStopClick() {
  // Stop only asks the engine to end. Run then returns and tbGrepClick does the cleanup.
  if (searching_) search_.Stop();
}

void TZereziRadeWin::tbClearClick() {
  if (searching_) {
    // A clear during a search is deferred. AfterSearch posts it once Run returns.
    pendingClear_ = true;
    search_.Stop();
    return;
  }
  if (preloaded_) {
    preloaded_ = false;
    preloadedFiles_.clear();
    // Leaving preloaded mode enables every child of the criteria panel, including those disabled
    // by ApplyRunStrings.
    for (QWidget* w : criteria_->findChildren<QWidget*>()) w->setEnabled(true);
  }
  // Spec and path fall back to the first entry of their histories, or to empty when there is none.
  fileSpec_->setEditText(fileSpec_->count() ? fileSpec_->itemText(0) : QString());
  path_->setText(pathHistory_.empty() ? QString() : ToQString(pathHistory_.front()));
  ClearResults();
  for (const char* pane : {"sbLines", "SbTot"}) SetPane(pane, "");
  SetPane("SbText", " Ready");
  setWindowTitle(kCaption);
}

void TZereziRadeWin::Release() {
  // During a search the window hides and its deletion waits for AfterSearch. Otherwise it is
  // deleted at once, and the caller must drop its pointer in both cases.
  if (searching_) {
    pendingDelete_ = true;
    search_.Stop();
    hide();
  } else {
    delete this;
  }
}

void TZereziRadeWin::closeEvent(QCloseEvent* event) {
  // The close is refused while the search runs. AfterSearch posts it again once Run returns.
  if (searching_) {
    // Close once the search has returned.
    pendingClose_ = true;
    search_.Stop();
    event->ignore();
    return;
  }
  try {
    StoreSettings();
    StoreHistories();
  } catch (const std::exception&) {
    // Settings that cannot be written are not worth keeping the window for.
  }
  // The viewer is closed so the file it holds is released before the window goes away.
  viewer_->Close();
  viewerFile_.clear();
  QMainWindow::closeEvent(event);
}

// --- results -----------------------------------------------------------------

std::string TZereziRadeWin::TextFormOf(const std::string& fileName, std::string& formText) {
  // Non-form files are shown as they are. For a form file, the previous temp copy held in formText
  // is deleted and a new text copy is made. If that copy fails, the original name is returned.
  if (!IsFormFile(fileName)) return fileName;
  if (!formText.empty()) DeleteFile(formText);
  formText = FormToTextTempFile(fileName);
  return formText.empty() ? fileName : formText;
}

void TZereziRadeWin::TvChange(const QModelIndex& node) {
  // A negative index means the node belongs to no file.
  int64_t fileIndex = model_->FileIndexOf(node);
  if (fileIndex < 0) return;
  const TFileResult& file = search_.Files()[size_t(fileIndex)];
  // The window title holds the file name, and PrintResults reads it back as the report's file
  // name.
  setWindowTitle(FileNameToQString(file.fileName));
  SetPane("sbLines", std::to_string(file.hits));
  SetPane("SbTot", std::to_string(search_.TotalHits()));
  int64_t hit = model_->HitIndexOf(node);
  // A file node closes the viewer and shows that file's hit table.
  if (hit < 0) {
    viewer_->Close();
    viewerFile_.clear();
    SetViewerCommands(false);
    ShowFileHits(fileIndex);
    return;
  }
  if (settings_.internalView) ShowHitInViewer(fileIndex, hit);
  // With singleLoad a single click on a hit also opens it in the IDE, but only if the editor
  // option is on, tool services exist and the search was not binary.
  if (settings_.singleLoad) {
    if (settings_.delphiEditor && toolServices_ && !binary_) OpenInIde(file.fileName, hits_[size_t(hit)].line);
    if (!settings_.deFocus) tv_->setFocus();
  }
}

void TZereziRadeWin::ShowFileHits(int64_t fileIndex) {
  const TFileResult& file = search_.Files()[size_t(fileIndex)];
  // The table reloads only when another file is selected. Returning to the same file keeps it.
  if (file.fileName != tableFile_) {
    std::string text = TextFormOf(file.fileName, tableForm_);
    tableFile_ = file.fileName;
    table_->SetHits(text, file.firstHit, file.hits);
    tsb_[3]->setText(QString::number(table_->FileSize()));
  }
  nb_->setCurrentWidget(lv_);
}

void TZereziRadeWin::ShowHitInViewer(int64_t fileIndex, int64_t hitIndex) {
  const TFileResult& file = search_.Files()[size_t(fileIndex)];
  const TGrepHit& hit = hits_[size_t(hitIndex)];
  // The viewer reopens only for another file or after it was closed.
  if (file.fileName != viewerFile_ || !viewer_->IsOpen()) {
    std::string text = TextFormOf(file.fileName, viewerForm_);
    viewer_->Open(text);
    viewerFile_ = file.fileName;
  }
  // Form files are shown as converted text even after a binary search.
  viewer_->SetHexMode(binary_ && !IsFormFile(file.fileName));
  SetViewerCommands(true);
  // A hit with line zero is selected by byte position: offset is 1-based, and the selection spans
  // the expression's length. For example, offset 11 with "ABC" selects bytes 10 to 13.
  if (!hit.line) {
    viewer_->SetSelectionOffsets(hit.offset - 1, hit.offset - 1 + static_cast<int64_t>(highlight_.size()));
  } else {
    tsb_[3]->setText(QString::number(viewer_->ByteCount()));
    tsb_[2]->setText(QString::number(file.lineCount));
    // The line matcher finds the match inside the line's bytes; the viewer
    // turns bytes into columns as shown (tabs, UTF-8).
    TVesFileLines lines(viewer_->FileName());
    std::string line = lines.ReadRawLine(hit.offset);
    if (!caseSensitive_) line = UpperCase(line);
    int found[2] = {0, 0};
    // found[0] is taken as a 1-based column and found[1] as a length. For example, offset 500 with
    // {5, 3} selects bytes 504 to 507. With no match the selection is empty at the line start.
    if (InitGrep(highlight_.c_str()) == 0 && GrepLine(line.c_str(), found) == 1 && found[0] > 0)
      viewer_->SetSelectionOffsets(hit.offset + found[0] - 1, hit.offset + found[0] - 1 + found[1]);
    else
      viewer_->SetSelectionOffsets(hit.offset, hit.offset);
  }
  nb_->setCurrentWidget(viewerPage_);
}

void TZereziRadeWin::TvDblClick(const QModelIndex& node) {
  if (!settings_.delphiEditor) return;
  int64_t fileIndex = model_->FileIndexOf(node);
  if (fileIndex < 0) return;
  int64_t hit = model_->HitIndexOf(node);
  OpenInIde(search_.Files()[size_t(fileIndex)].fileName, hit < 0 ? 1 : hits_[size_t(hit)].line);
}

void TZereziRadeWin::LvDblClick(const QModelIndex& row) {
  // Double-clicks on empty space or with no table loaded are ignored.
  if (!row.isValid() || tableFile_.empty()) return;
  OpenInIde(tableFile_, hits_[size_t(table_->HitIndexOfRow(row.row()))].line);
}

void TZereziRadeWin::OpenHitInIde(const QModelIndex& node) {
  int64_t fileIndex = model_->FileIndexOf(node);
  int64_t hit = model_->HitIndexOf(node);
  if (fileIndex >= 0) OpenInIde(search_.Files()[size_t(fileIndex)].fileName, hit < 0 ? 1 : hits_[size_t(hit)].line);
}

void TZereziRadeWin::OpenInIde(const std::string& fileName, int64_t line) {
  if (!toolServices_) return;
  // Binary results are refused because the hits have no usable line numbers.
  if (binary_) {
    Ask("File is binary, can't use Delphi Editor", mtError, mbOK);
    return;
  }
  // Files already open are not opened again. A failed open stops here with an error.
  if (!toolServices_->IsFileOpen(fileName) && !toolServices_->OpenFile(fileName)) {
    Ask(Format("Can't open %s", {fileName}), mtError, mbOK);
    return;
  }
  if (IsFormFile(fileName)) {
    // For a form file the user may open its unit instead. ".pas" is tried first, then ".PAS", and
    // the question is asked at most once.
    for (const char* ext : {".pas", ".PAS"}) {
      std::string unit = ChangeFileExt(fileName, ext);
      if (!FileExists(unit)) continue;
      if (Ask("Open as Form ?", mtConfirmation, mbYesNo) == mrYes) {
        toolServices_->OpenFile(unit);
        return;
      }
      break;
    }
  }
  ide::InterfaceRef<ide::TIModuleInterface> module(toolServices_->GetModuleInterface(fileName));
  if (!module) return;
  ide::InterfaceRef<ide::TIEditorInterface> editor(module->GetEditorInterface());
  module->ShowSource();
  if (editor) {
    ide::InterfaceRef<ide::TIEditView> view(editor->GetView(0));
    if (view) {
      // The hit line in the middle of the view with the cursor on it, for
      // either host.
      int32_t hitLine = static_cast<int32_t>(std::min<int64_t>(line, INT32_MAX));
      int32_t top = std::max<int32_t>(1, hitLine - view->GetViewSize().cy / 2);
      view->SetTopPos({1, top});
      view->SetCursorPos({1, hitLine});
    }
  }
  // Focus goes back to the table if it had it, otherwise to the tree.
  if (!settings_.deFocus) (nb_->currentWidget() == lv_ && lv_->hasFocus() ? lv_ : tv_)->setFocus();
}

// --- viewer ------------------------------------------------------------------

void TZereziRadeWin::SetViewerCommands(bool visible) {
  // These commands apply only to the viewer, so they are hidden while the table or blank page
  // shows.
  for (QAction* a : {smFind_, smFindNext_, smGoto_}) a->setVisible(visible);
}

void TZereziRadeWin::ShowViewerStatus() {
  // The guard covers calls that arrive before all four panes are built.
  if (tsb_.size() < 4) return;
  tsb_[0]->setText(QString::number(viewer_->CaretColumn()));
  tsb_[1]->setText(QString::number(viewer_->CaretLine()));
  // The line count is shown only once the viewer has counted it. Otherwise the pane keeps its last
  // value.
  if (viewer_->LineCountKnown()) tsb_[2]->setText(QString::number(viewer_->LineCount()));
}

void TZereziRadeWin::ChangeFont() {
  TFontRequest request;
  request.font = viewer_->font();
  request.colour = viewer_->palette().color(QPalette::Text);
  // Only fixed-pitch fonts are offered, matching the monospace hint set in LoadSettings.
  request.fixedPitchOnly = true;
  request.owner = this;
  if (!Dialogs().FontDialog(request)) return;
  viewer_->SetViewerFont(request.font);
  // The font is also set on the widget because StoreSettings reads viewer_->font().
  viewer_->setFont(request.font);
  SetViewerColour(request.colour);
  // Setting the caret again after a font change keeps the selected hit in view.
  if (model_->HitIndexOf(tv_->currentIndex()) >= 0) viewer_->SetCaret(viewer_->CaretLine(), viewer_->CaretColumn());
}

void TZereziRadeWin::SetViewerColour(const QColor& colour) {
  QPalette palette = viewer_->palette();
  palette.setColor(QPalette::Text, colour);
  viewer_->setPalette(palette);
}

void TZereziRadeWin::FindInViewer(bool again) {
  if (!viewer_->IsOpen()) return;
  auto search = [this] {
    TSearchOptions options = 0;
    // Without frDown the search runs backward.
    if (!(findOptions_ & frDown)) options |= soBackward;
    if (findOptions_ & frMatchCase) options |= soMatchCase;
    if (findOptions_ & frWholeWord) options |= soWholeWord;
    if (!viewer_->Search(findText_, options)) Ask("Search string '" + findText_ + "' not found", mtInformation, mbOK);
  };
  // Find Next repeats the stored search without the dialog. With nothing stored yet, it opens the
  // dialog like Find.
  if (again && !findText_.empty()) {
    search();
    return;
  }
  TFindRequest request;
  request.findText = findText_;
  // The first use defaults to searching down.
  request.options = findOptions_ ? findOptions_ : frDown;
  request.position = mapToGlobal(QPoint(150, 150));
  request.owner = this;
  // Each Find in the dialog stores the text and options so a later Find Next repeats them.
  request.onFind = [this, search](const TFindEvent& e) {
    findText_ = e.findText;
    findOptions_ = e.options;
    RunGuarded(search);
  };
  Dialogs().ShowFind(request);
}

void TZereziRadeWin::GotoLine() {
  if (!viewer_->IsOpen()) return;
  // All lines are counted first so the prompt can show the full range.
  viewer_->CountAllLines();
  std::string value = "1";
  if (!Dialogs().InputQuery("Go to Line Number",
                            "Enter Line Number (1 to " + std::to_string(viewer_->LineCount()) + " )", value, this))
    return;
  viewer_->SetCaret(StrToInt(Trim(value)), 1);
}

// --- printing and odds -------------------------------------------------------

void TZereziRadeWin::PrintResults(bool preview) {
  QModelIndex node = tv_->currentIndex();
  // Nothing is printed without results or a current node.
  if (model_->FileCount() == 0 || !node.isValid()) return;
  std::string fileName = FromQString(windowTitle());
  std::unique_ptr<TReport> report;
  // A file node prints its hit table, and a hit node prints the whole viewer text.
  if (model_->HitIndexOf(node) < 0) {
    report = HitsReport(fileName, FromQString(token_->currentText()), *table_);
  } else {
    // The status is saved and restored around line counting, which can take a while on large
    // files.
    std::string status = StatusText();
    SetPane("SbText", "Wait - Loading file...");
    viewer_->CountAllLines();
    SetPane("SbText", status);
    report = TextReport(fileName, *viewer_);
  }
  if (preview)
    report->Preview(this);
  else
    report->PrintWithDialog(this);
}

void TZereziRadeWin::SetPrintEnabled(bool enabled) {
  for (QAction* a : {tbPrint_, tbPreview_, fmPrint_, fmPpv_}) a->setEnabled(enabled);
}

void TZereziRadeWin::SetStayOnTop(bool on) {
  bool visible = isVisible();
  // Changing a window flag hides a visible window, so it is shown again afterwards.
  setWindowFlag(Qt::WindowStaysOnTopHint, on);
  if (visible) show();
  // The checkbox state is stored rather than on, so a temporary drop around a dialog does not
  // change the saved setting.
  settings_.stayOnTop = tbStayOnTop_->isChecked();
}

void TZereziRadeWin::SetPane(const char* name, const std::string& text) {
  // Unknown pane names are ignored silently.
  if (auto* pane = statusBar()->findChild<QLabel*>(name)) pane->setText(ToQString(text));
}

std::string TZereziRadeWin::PaneText(const char* name) const {
  auto* pane = statusBar()->findChild<QLabel*>(name);
  return pane ? FromQString(pane->text()) : std::string();
}

std::string TZereziRadeWin::StatusText() const { return PaneText("SbText"); }

}  // namespace vesper::grep
