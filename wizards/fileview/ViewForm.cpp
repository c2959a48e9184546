/*
 * Implements the paged viewer window, where each tab holds a sheet with its own viewer, document
 * and caption. viewer_ always tracks the current sheet's viewer: PagesChange sets it, and
 * FreeSheet clears it before a page goes. Actions are created first, because menus, toolbar,
 * settings and UpdateMenus all use the action pointers. Menu and toolbar enabling is recomputed by
 * UpdateMenus whenever a menu opens and whenever the current viewer reports status. Opening a file
 * builds a sheet off-page and adds it only after the document and viewer have both opened.
 */
#include "wizards/fileview/ViewForm.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include "platform/Exception.h"
#include "platform/Files.h"
#include "platform/StrUtils.h"
#include "shared/aux/VesF2Reg.h"
#include "shared/aux/VesMrulist.h"
#include "shared/controls/VesAbout.h"
#include "ui/Application.h"
#include "ui/FileViewer.h"
#include "ui/HourGlass.h"
#include "ui/QtText.h"
#include "ui/ReportEngine.h"
#include "wizards/fileview/FvTextRep.h"
#include "wizards/fileview/core/ViewDocument.h"

namespace vesper::fileview {

namespace {

const char* const kCaption = "File View";
const char* const kFontKey = "Software\\Vesper\\FileView";
const char* const kStateKey = "FileView";

}  // namespace

// One page: its viewer filling it, the file behind it and the window caption
// it shows.
class TViewSheet : public QWidget {
 public:
  // The viewer is a Qt child of the sheet, so it is destroyed with the sheet; the zero-margin
  // layout makes it fill the page.
  explicit TViewSheet(QWidget* parent) : QWidget(parent), viewer(new TRulerFileViewer(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(viewer);
  }
  TRulerFileViewer* viewer;
  TViewDocument doc;
  std::string caption;
};

// The order matters: ReadSettings checks omRule_ and UpdateMenus reads every action, so
// CreateActions must come first. fmPset_'s enabled state is set here once and later serves as the
// "printer exists" flag.
TViewForm::TViewForm(QWidget* parent) : TPagedForm("Pages", parent) {
  setObjectName("ViewForm");
  setWindowTitle(kCaption);
  resize(760, 520);
  setAcceptDrops(true);
  // A throwaway viewer supplies the default font before ReadSettings loads the stored one into
  // font_.
  font_ = TRulerFileViewer().font();
  CreateActions();
  CreateMenus();
  CreateToolBar();
  CreateStatusBar();
  ReadSettings();
  fmPset_->setEnabled(PrinterExists());
  UpdateMenus();
}

// WriteSettings swallows its own exceptions, so closing never throws from here.
TViewForm::~TViewForm() {
  setAcceptDrops(false);
  WriteSettings();
}

// --- building ----------------------------------------------------------------

void TViewForm::CreateActions() {
  fmOpen_ = NewAction(this, "fmOpen", "&Open...");
  fmPpv_ = NewAction(this, "fmPpv", "Print Pre&view");
  fmPrint_ = NewAction(this, "fmPrint", "&Print...");
  fmPset_ = NewAction(this, "fmPset", "P&rint setup...");
  fmExit_ = NewAction(this, "fmExit", "E&xit", QKeySequence("Alt+F4"));
  connect(fmOpen_, &QAction::triggered, this, Guarded([this] { fmOpenClick(); }));
  connect(fmPpv_, &QAction::triggered, this, Guarded([this] { fmPpvClick(); }));
  connect(fmPrint_, &QAction::triggered, this, Guarded([this] { fmPrintClick(); }));
  connect(fmPset_, &QAction::triggered, this, Guarded([this] { PrinterSetup(this); }));
  connect(fmExit_, &QAction::triggered, this, [this] { close(); });

  // Both copy items copy: the second one gives the viewer's Ctrl+C a menu item.
  emCopy_ = NewAction(this, "emCopy", "&Copy", QKeySequence("Ctrl+Insert"));
  emCopy2_ = NewAction(this, "emCopy2", "&Copy", QKeySequence("Ctrl+C"));
  emSelAll_ = NewAction(this, "emSelAll", "&Select all");
  // Both copy actions share one handler, which does nothing while no page is open.
  for (QAction* copy : {emCopy_, emCopy2_})
    connect(copy, &QAction::triggered, this, Guarded([this] {  // emCopyClick
              if (viewer_) viewer_->CopyToClipboard();
            }));
  connect(emSelAll_, &QAction::triggered, this, Guarded([this] {  // emSelAllClick
            if (!viewer_) return;
            // The hourglass lives until the lambda returns, covering the whole SelectAll.
            THourGlass hourGlass;
            viewer_->SelectAll();
          }));

  smFind_ = NewAction(this, "smFind", "&Find...", QKeySequence("Ctrl+F"));
  smFindNext_ = NewAction(this, "smFindNext", "Find &next", QKeySequence("F3"));
  smGoto_ = NewAction(this, "smGoto", "&Go to line...", QKeySequence("F4"));
  connect(smFind_, &QAction::triggered, this, Guarded([this] { smFindClick(); }));
  connect(smFindNext_, &QAction::triggered, this, Guarded([this] { smFindNextClick(); }));
  connect(smGoto_, &QAction::triggered, this, Guarded([this] { smGotoClick(); }));

  omHex_ = CheckAction(this, "omhex", "&Hex Mode", QKeySequence("F8"));
  omExTabs_ = CheckAction(this, "omexTabs", "&Tab expansion");
  omWs_ = CheckAction(this, "omWs", "WordStar &commands");
  omTb_ = CheckAction(this, "omTb", "Toolbar");
  omSb_ = CheckAction(this, "omSb", "StatusBar");
  omRule_ = CheckAction(this, "omRule", "&Ruler");
  omTabs_ = NewAction(this, "omTabs", "Tab si&ze...");
  omFont_ = NewAction(this, "omFont", "&Font...");
  // Starts checked, matching UpdateMenus, which shows tab expansion checked whenever no page is
  // open.
  omExTabs_->setChecked(true);
  connect(omHex_, &QAction::triggered, this, Guarded([this] { omhexClick(); }));
  connect(omExTabs_, &QAction::triggered, this, Guarded([this] {  // omexTabsClick
            if (viewer_) viewer_->SetExpandTabs(omExTabs_->isChecked());
          }));
  connect(omWs_, &QAction::triggered, this, Guarded([this] {  // omWsClick
            // controller_ is the one NewPage hands to every viewer, so this toggles the WordStar
            // table for all pages, not just the current one.
            controller_.SetTableActive("WordStar", omWs_->isChecked());
          }));
  BindBarActions(omTb_, &settings_.ToolBar, omSb_, &settings_.StatBar);  // omTbClick, omSbClick
  connect(omRule_, &QAction::triggered, this, Guarded([this] {  // omRuleClick
            // The setting is kept so that later pages from NewPage and the next session pick it
            // up; only the current viewer changes now, and other open pages keep their ruler.
            settings_.Ruler = omRule_->isChecked();
            if (viewer_) viewer_->SetShowRuler(settings_.Ruler);
          }));
  connect(omTabs_, &QAction::triggered, this, Guarded([this] { omTabsClick(); }));
  connect(omFont_, &QAction::triggered, this, Guarded([this] { omFontClick(); }));

  hmTopics_ = NewAction(this, "hmTopics", "&Contents");
  omAbout_ = NewAction(this, "omAbout", "&About...");
  connect(hmTopics_, &QAction::triggered, this, Guarded([this] { ShowHelp(HelpFile()); }));
  connect(omAbout_, &QAction::triggered, this, Guarded([this] { omAboutClick(); }));

  // These actions make up the viewer context menu ep_; the hex and goto items reuse the main
  // handlers and act on viewer_.
  epClosePage_ = NewAction(this, "ClosePage", "&Close Page");
  epHex_ = CheckAction(this, "epHex", "&Hex Mode");
  epGoto_ = NewAction(this, "epGoto", "&Goto Line");
  connect(epClosePage_, &QAction::triggered, this, Guarded([this] { ClosePage(); }));
  connect(epHex_, &QAction::triggered, this, Guarded([this] { omhexClick(); }));
  connect(epGoto_, &QAction::triggered, this, Guarded([this] { smGotoClick(); }));
}

void TViewForm::CreateMenus() {
  QMenu* file = menuBar()->addMenu("&File");
  file->setObjectName("fm");
  file->addAction(fmOpen_);
  // Reopening from the recent list passes false, so a chosen item is not added to the list again.
  mru_ = CreateFileMenuMRU(this, fmOpen_, "\\Software\\Ark\\Vesper\\FileView",  // MruMRUItemClick
                           [this](const std::string& fileName) { OpenFile(fileName, false); });
  file->addSeparator();
  for (QAction* a : {fmPpv_, fmPrint_, fmPset_}) file->addAction(a);
  file->addSeparator();
  file->addAction(fmExit_);

  QMenu* edit = menuBar()->addMenu("&Edit");
  edit->setObjectName("em");
  for (QAction* a : {emCopy_, emCopy2_, emSelAll_}) edit->addAction(a);

  QMenu* search = menuBar()->addMenu("&Search");
  search->setObjectName("sm");
  for (QAction* a : {smFind_, smFindNext_}) search->addAction(a);
  search->addSeparator();
  search->addAction(smGoto_);

  QMenu* options = menuBar()->addMenu("&Options");
  options->setObjectName("om");
  for (QAction* a : {omHex_, omExTabs_, omWs_}) options->addAction(a);
  options->addSeparator();
  for (QAction* a : {omTb_, omSb_, omRule_}) options->addAction(a);
  options->addSeparator();
  for (QAction* a : {omTabs_, omFont_}) options->addAction(a);

  QMenu* help = menuBar()->addMenu("&Help");
  help->setObjectName("hm");
  help->addAction(hmTopics_);
  help->addAction(omAbout_);

  // fmClick, emClick, smClick: a menu that opens shows the current states.
  for (QMenu* menu : {file, edit, search, options})
    connect(menu, &QMenu::aboutToShow, this, [this] { UpdateMenus(); });

  ep_ = new QMenu(this);
  ep_->setObjectName("Ep");
  for (QAction* a : {epClosePage_, epHex_, epGoto_}) ep_->addAction(a);
  // EpPopup refreshes all enabled and checked states before the context menu shows.
  connect(ep_, &QMenu::aboutToShow, this, [this] { EpPopup(); });
}

void TViewForm::CreateToolBar() {
  CreateToolButtons({
      {fmOpen_, QStyle::SP_DialogOpenButton, "Open file", "tbOpen"},
      {emCopy_, QStyle::SP_FileDialogNewFolder, "Copy to clipboard", "tbCopy"},
      {nullptr, {}, nullptr, nullptr},
      {smFind_, QStyle::SP_FileDialogDetailedView, "Find", "tbFind"},
      {smFindNext_, QStyle::SP_MediaSeekForward, "Find again", "tbFindNext"},
      {nullptr, {}, nullptr, nullptr},
      {fmPrint_, QStyle::SP_DriveFDIcon, "Print", "tbPrint"},
      {fmPpv_, QStyle::SP_FileDialogInfoView, "Print Preview", "tbPreview"},
      {fmPset_, QStyle::SP_ComputerIcon, "Printer setup", "tbPset"},
      {nullptr, {}, nullptr, nullptr},
      {hmTopics_, QStyle::SP_DialogHelpButton, "Help Index", "tbHelp"},
      {fmExit_, QStyle::SP_DialogCloseButton, "Exit", "tbExit"},
  });
}

void TViewForm::CreateStatusBar() {
  // The sb panes are the value panes that FvShowStatus fills by name; the lb panes only hold fixed
  // labels.
  CreateStatusPanes("tbp", {{"lbRowCol", "Row:Col", 0},
                            {"sbRowCol", "", 70},
                            {"lbLines", "Lines", 0},
                            {"sbLines", "", 70},
                            {"lbTopLine", "Top Line", 0},
                            {"sbTopLine", "", 70},
                            {"lbBytes", "Bytes", 0},
                            {"sbBytes", "", 90},
                            {"sbText", "", 0}});
}

// omRule_ must exist before this runs, because it is checked from the loaded Ruler setting.
void TViewForm::ReadSettings() {
  settings_.Read();
  TVesFontReg::Load(kFontKey, "Font", font_);
  omRule_->setChecked(settings_.Ruler);
  ShowBars();
}

void TViewForm::WriteSettings() {
  try {
    settings_.Write();
    TVesFontReg::Store(kFontKey, "Font", font_);
  } catch (const std::exception&) {
    // Settings that cannot be written are not worth a failure at close.
  }
}

// --- pages -------------------------------------------------------------------

TViewSheet* TViewForm::Sheet(int index) const { return static_cast<TViewSheet*>(PageAt(index)); }

TViewSheet* TViewForm::CurrentSheet() const { return static_cast<TViewSheet*>(CurrentPage()); }

// ViewerAt tolerates a missing sheet, but DocumentAt dereferences without a check, so its index
// must name an existing page.
TRulerFileViewer* TViewForm::ViewerAt(int index) const {
  TViewSheet* sheet = Sheet(index);
  return sheet ? sheet->viewer : nullptr;
}

const TViewDocument& TViewForm::DocumentAt(int index) const { return Sheet(index)->doc; }

// A sheet with its viewer set up as the options are; not in a page yet.
TViewSheet& TViewForm::NewPage() {
  // The sheet has no parent yet, so the caller owns it until AddSheet; OpenFile holds it in a
  // unique_ptr until then.
  auto* sheet = new TViewSheet(nullptr);
  TRulerFileViewer* viewer = sheet->viewer;
  viewer->SetTabSize(settings_.TabWidth);
  viewer->SetViewerFont(font_);
  viewer->SetShowRuler(settings_.Ruler);
  viewer->SetController(controller_);
  viewer->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(viewer, &QWidget::customContextMenuRequested, this,
          [this, viewer](const QPoint& at) { ep_->popup(viewer->mapToGlobal(at)); });
  // Only the current page's viewer updates the status panes, so background pages never overwrite
  // them.
  viewer->onShowStatus = [this, viewer] {
    if (viewer == viewer_) FvShowStatus();
  };
  return *sheet;
}

void TViewForm::AddSheet(TViewSheet& sheet) {
  // The tab shows the document's SheetCaption, while the window title later uses the separate
  // caption field.
  AddPage(&sheet, sheet.doc.SheetCaption());
  sheet.viewer->setFocus();
  // PagesChange re-reads the current page, so viewer_, the title and the status follow whichever
  // page is current after AddPage.
  PagesChange();
}

void TViewForm::FreeSheet(TViewSheet* sheet) {
  // viewer_ is cleared before RemovePage, so nothing keeps pointing at the viewer of a page being
  // removed.
  if (sheet->viewer == viewer_) viewer_ = nullptr;
  RemovePage(sheet);
}

void TViewForm::ClosePage() {
  if (TViewSheet* sheet = CurrentSheet()) FreeSheet(sheet);
}

void TViewForm::CloseAll() {
  while (PageCount() > 0) FreeSheet(Sheet(PageCount() - 1));
}

void TViewForm::PagesChange() {
  TViewSheet* sheet = CurrentSheet();
  viewer_ = sheet ? sheet->viewer : nullptr;
  ShowCaption();
  FvShowStatus();
}

void TViewForm::ShowCaption() {
  TViewSheet* sheet = CurrentSheet();
  // With no page open, the title falls back to kCaption.
  setWindowTitle(sheet ? FileNameToQString(sheet->caption) : QString(kCaption));
}

// --- files -------------------------------------------------------------------

void TViewForm::OpenFile(const std::string& path, bool addToMru) {
  // If doc.Open or viewer Open throws, the unique_ptr deletes the unattached sheet: no page is
  // added and the recent list is left alone. The viewer opens doc.ViewPath rather than path
  // itself.
  THourGlass hourGlass;
  std::unique_ptr<TViewSheet> sheet(&NewPage());
  sheet->doc.Open(path);
  sheet->viewer->Open(sheet->doc.ViewPath());
  sheet->caption = sheet->doc.Caption();
  AddSheet(*sheet.release());
  if (addToMru) mru_->AddItem(path);
}

void TViewForm::OpenFiles(const std::vector<std::string>& paths) {
  std::string last;
  // Each file runs guarded on its own, so one failure does not stop the rest. For paths {a, b, c}
  // with b failing, a and c open and last is c.
  for (const std::string& path : paths)
    if (RunGuarded([&] { OpenFile(path); })) last = path;
  if (last.empty()) return;
  // At least one page exists here, because some open succeeded; the current sheet's title becomes
  // "View - " plus the last path that opened.
  CurrentSheet()->caption = "View - " + last;
  ShowCaption();
}

void TViewForm::fmOpenClick() {
  for (const std::string& path : ChooseFilesToOpen(settings_.LoadFilter, kStateKey)) OpenFile(path);
}

void TViewForm::closeEvent(QCloseEvent* event) {  // FormClose
  // Pages are freed before the base close handling runs, and each FreeSheet keeps viewer_ cleared
  // as it goes.
  CloseAll();
  QMainWindow::closeEvent(event);
}

// Dropped paths are accepted only when they name an existing file.
bool TViewForm::Droppable(const std::string& path) const { return FileExists(path); }

// --- menus and status --------------------------------------------------------

bool TViewForm::HasLines() const { return viewer_ && viewer_->ByteCount() > 0; }

void TViewForm::UpdateMenus() {
  const bool page = viewer_ != nullptr;
  const bool lines = HasLines();
  // fmPset_ was enabled at construction only if a printer exists, so printing and preview need
  // both bytes to view and a printer.
  const bool printer = fmPset_->isEnabled();
  fmPrint_->setEnabled(lines && printer);
  fmPpv_->setEnabled(lines && printer);
  emCopy_->setEnabled(page && viewer_->HasSelection());
  emCopy2_->setEnabled(emCopy_->isEnabled());
  emSelAll_->setEnabled(lines);
  for (QAction* a : {smFind_, smGoto_, epGoto_}) a->setEnabled(lines);
  // Find next also needs an earlier search text; findText_ stays empty until one is set.
  smFindNext_->setEnabled(lines && !findText_.empty());
  for (QAction* a : {omHex_, omExTabs_, epHex_, epClosePage_}) a->setEnabled(page);
  omHex_->setChecked(page && viewer_->HexMode());
  epHex_->setChecked(omHex_->isChecked());
  // Shown checked with no page open, matching the initial state set in CreateActions.
  omExTabs_->setChecked(!page || viewer_->ExpandTabs());
  omRule_->setChecked(settings_.Ruler);
}

void TViewForm::EpPopup() {
  UpdateMenus();
  epHex_->setChecked(viewer_ && viewer_->HexMode());
}

void TViewForm::FvShowStatus() {
  if (!viewer_) {
    // With no page open, every value pane is blanked; the label panes stay.
    for (const char* name : {"sbRowCol", "sbLines", "sbTopLine", "sbBytes", "sbText"}) SetPanelText(name, "");
  } else {
    SetPanelText("sbRowCol", std::to_string(viewer_->CaretLine()) + ":" + std::to_string(viewer_->CaretColumn()));
    // The count shows "?" until the viewer has counted its lines; the status refresh never forces
    // that count.
    SetPanelText("sbLines", viewer_->LineCountKnown() ? std::to_string(viewer_->LineCount()) : "?");
    SetPanelText("sbTopLine", std::to_string(viewer_->TopLine()));
    SetPanelText("sbBytes", std::to_string(viewer_->ByteCount()));
    // In hex mode the caret offset shows as eight zero-padded hex digits; for example, offset 255
    // ends in FF.
    SetPanelText("sbText", viewer_->HexMode() ? IntToHex(static_cast<uint64_t>(viewer_->CaretOffset()), 8) : "");
  }
  // Every status refresh also recomputes menu states, so copy and find track the selection and the
  // caret.
  UpdateMenus();
}

// --- search ------------------------------------------------------------------

bool TViewForm::PrepareFind() { return viewer_ != nullptr; }

void TViewForm::FindText(bool fromDialog) {
  // With no viewer or no search text, the search silently does nothing.
  if (!viewer_ || findText_.empty()) return;
  THourGlass hourGlass;
  const bool found = viewer_->Search(findText_, SearchOptionsOf(findOptions_));
  // The find dialog closes after any search started from it, whether or not the text was found.
  if (fromDialog) Dialogs().CloseFind();
  if (!found) NotFound(findText_);
}

void TViewForm::smGotoClick() {
  if (!viewer_) return;
  // The full count is needed so the prompt can state the valid range; counting may take a while,
  // hence the hourglass.
  if (!viewer_->LineCountKnown()) {
    THourGlass hourGlass;
    viewer_->CountAllLines();
  }
  const int64_t count = viewer_->LineCount();
  std::string value = "1";
  const std::string prompt = "Enter Line Number (1 to " + std::to_string(count) + ")";
  if (!Dialogs().InputQuery("Go to Line Number", prompt, value, this)) return;
  const int64_t line = StrToInt64(Trim(value));
  // With 120 lines, an entry of 0 or 121 throws EConvertError here instead of moving the caret.
  if (line < 1 || line > count)
    throw EConvertError("Line number must be between 1 and " + std::to_string(count));
  // The caret goes to column 1 of the chosen line.
  viewer_->SetCaret(line, 1);
  viewer_->setFocus();
}

// --- options -----------------------------------------------------------------

void TViewForm::omhexClick() {
  if (!viewer_) return;
  THourGlass hourGlass;
  viewer_->SetHexMode(!viewer_->HexMode());
  UpdateMenus();
}

void TViewForm::omTabsClick() {
  // The dialog starts from the current viewer's tab size, or from the stored width when no page is
  // open; kMaxTabWidth is passed as the limit.
  int size = viewer_ ? viewer_->TabSize() : settings_.TabWidth;
  if (!InputNumber("Tab Size", "Enter Tab Size", size, kMaxTabWidth, "Tab size")) return;
  // Only the stored setting and the current viewer change; other open pages keep their tab size
  // until reopened.
  settings_.TabWidth = size;
  if (viewer_) viewer_->SetTabSize(size);
}

void TViewForm::omFontClick() {
  QFont font = viewer_ ? viewer_->font() : font_;
  if (!ChooseFixedFont(font)) return;
  // font_ is what NewPage gives later viewers and what WriteSettings stores at destruction.
  font_ = font;
  if (viewer_) viewer_->SetViewerFont(font_);
}

// --- print and help ----------------------------------------------------------

// The report reads a viewer still counting its lines to the end first.
std::unique_ptr<TFvTextRep> TViewForm::TextReport() {
  THourGlass hourGlass;
  // The caption is the window title, which after OpenFiles may read "View - " plus a path.
  return std::make_unique<TFvTextRep>(*viewer_, FromQString(windowTitle()));
}

void TViewForm::fmPrintClick() {
  // The temporary report lives until the end of this full expression, so the reference from Report
  // stays valid through printing. HasLines is rechecked because viewer_ may be null.
  if (HasLines()) TextReport()->Report().PrintWithDialog(this);
}

void TViewForm::fmPpvClick() {
  if (HasLines()) TextReport()->Report().Preview(this);
}

void TViewForm::omAboutClick() {
  ShowAboutBox(this, ModulePath(), "About FileView");
}

}  // namespace vesper::fileview
