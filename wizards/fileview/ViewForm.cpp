#include "wizards/fileview/ViewForm.h"

#include <QAction>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include "platform/Exception.h"
#include "platform/Files.h"
#include "platform/Modules.h"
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
const QPoint kFindPosition(150, 150);

QAction* NewAction(QObject* parent, const char* name, const char* text, QKeySequence key = {}) {
  auto* action = new QAction(text, parent);
  action->setObjectName(name);
  if (!key.isEmpty()) action->setShortcut(key);
  return action;
}

QAction* CheckAction(QObject* parent, const char* name, const char* text, QKeySequence key = {}) {
  QAction* action = NewAction(parent, name, text, key);
  action->setCheckable(true);
  return action;
}

TSearchOptions SearchOptionsOf(TFindOptions findOptions) {
  TSearchOptions options = 0;
  if (!(findOptions & frDown)) options |= soBackward;
  if (findOptions & frMatchCase) options |= soMatchCase;
  if (findOptions & frWholeWord) options |= soWholeWord;
  return options;
}

}  // namespace

// One page: its viewer filling it, the file behind it and the window caption
// it shows.
class TViewSheet : public QWidget {
 public:
  explicit TViewSheet(QWidget* parent) : QWidget(parent), viewer(new TRulerFileViewer(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(viewer);
  }
  TRulerFileViewer* viewer;
  TViewDocument doc;
  std::string caption;
};

TViewForm::TViewForm(QWidget* parent) : QMainWindow(parent) {
  setObjectName("ViewForm");
  setWindowTitle(kCaption);
  resize(760, 520);
  setAcceptDrops(true);
  font_ = TRulerFileViewer().font();
  CreateActions();
  CreateMenus();
  CreateToolBar();
  CreateStatusBar();
  ReadSettings();
  fmPset_->setEnabled(PrinterExists());
  UpdateMenus();
}

TViewForm::~TViewForm() {
  setAcceptDrops(false);
  WriteSettings();
  if (onDestroyed) onDestroyed();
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
  for (QAction* copy : {emCopy_, emCopy2_})
    connect(copy, &QAction::triggered, this, Guarded([this] {  // emCopyClick
              if (viewer_) viewer_->CopyToClipboard();
            }));
  connect(emSelAll_, &QAction::triggered, this, Guarded([this] {  // emSelAllClick
            if (!viewer_) return;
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
  omExTabs_->setChecked(true);
  connect(omHex_, &QAction::triggered, this, Guarded([this] { omhexClick(); }));
  connect(omExTabs_, &QAction::triggered, this, Guarded([this] {  // omexTabsClick
            if (viewer_) viewer_->SetExpandTabs(omExTabs_->isChecked());
          }));
  connect(omWs_, &QAction::triggered, this, Guarded([this] {  // omWsClick
            controller_.SetTableActive("WordStar", omWs_->isChecked());
          }));
  connect(omTb_, &QAction::toggled, this, [this](bool on) {  // omTbClick
    settings_.ToolBar = on;
    tb_->setVisible(on);
  });
  connect(omSb_, &QAction::toggled, this, [this](bool on) {  // omSbClick
    settings_.StatBar = on;
    statusBar()->setVisible(on);
  });
  connect(omRule_, &QAction::triggered, this, Guarded([this] {  // omRuleClick
            settings_.Ruler = omRule_->isChecked();
            if (viewer_) viewer_->SetShowRuler(settings_.Ruler);
          }));
  connect(omTabs_, &QAction::triggered, this, Guarded([this] { omTabsClick(); }));
  connect(omFont_, &QAction::triggered, this, Guarded([this] { omFontClick(); }));

  hmTopics_ = NewAction(this, "hmTopics", "&Contents");
  omAbout_ = NewAction(this, "omAbout", "&About...");
  connect(hmTopics_, &QAction::triggered, this, Guarded([this] { ShowHelp(helpFile_); }));
  connect(omAbout_, &QAction::triggered, this, Guarded([this] { omAboutClick(); }));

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
  mru_ = new TVesMRUFileList(this);
  mru_->setObjectName("Mru");
  mru_->SetSubmenuName("&Reopen");
  mru_->SetFileMenu(fmOpen_);
  mru_->SetAutoSaveName("\\Software\\Ark\\Vesper\\FileView");
  mru_->SetAutoSaveKey("MRUF");
  if (mru_->Submenu()) mru_->Submenu()->setObjectName("MruMenu");
  mru_->OnMRUItemClick = [this](TVesMRUFileList&, const std::string& fileName) {  // MruMRUItemClick
    RunGuarded([&] { OpenFile(fileName, false); });
  };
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
  connect(ep_, &QMenu::aboutToShow, this, [this] { EpPopup(); });
}

void TViewForm::CreateToolBar() {
  tb_ = addToolBar("Tool Bar");
  tb_->setObjectName("Tb");
  tb_->setFixedHeight(28);
  tb_->setMovable(false);
  QStyle* s = style();
  struct Button {
    QAction* action;
    QStyle::StandardPixmap icon;
    const char* hint;
    const char* name;
  } buttons[] = {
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
  };
  for (const Button& b : buttons) {
    if (!b.action) {
      tb_->addSeparator();
      continue;
    }
    b.action->setIcon(s->standardIcon(b.icon));
    b.action->setToolTip(b.hint);
    tb_->addAction(b.action);
    tb_->widgetForAction(b.action)->setObjectName(b.name);
  }
}

void TViewForm::CreateStatusBar() {
  QStatusBar* sb = statusBar();
  sb->setObjectName("tbp");
  sb->setFixedHeight(19);
  sb->setSizeGripEnabled(false);
  struct Pane {
    const char* name;
    const char* text;
    int width;
  } panes[] = {{"lbRowCol", "Row:Col", 0}, {"sbRowCol", "", 70},   {"lbLines", "Lines", 0},
               {"sbLines", "", 70},        {"lbTopLine", "Top Line", 0}, {"sbTopLine", "", 70},
               {"lbBytes", "Bytes", 0},    {"sbBytes", "", 90},    {"sbText", "", 0}};
  for (const Pane& p : panes) {
    auto* label = new QLabel(p.text);
    label->setObjectName(p.name);
    if (p.width) {
      label->setMinimumWidth(p.width);
      label->setFrameShape(QFrame::Panel);
      label->setFrameShadow(QFrame::Sunken);
    }
    sb->addWidget(label, std::string_view(p.name) == "sbText" ? 1 : 0);
  }
}

void TViewForm::ReadSettings() {
  settings_.Read();
  TVesFontReg fontReg;
  if (fontReg.ReadFromRegistry(kFontKey, "Font")) font_ = fontReg.Font();
  omRule_->setChecked(settings_.Ruler);
  omTb_->setChecked(settings_.ToolBar);
  omSb_->setChecked(settings_.StatBar);
  tb_->setVisible(settings_.ToolBar);
  statusBar()->setVisible(settings_.StatBar);
}

void TViewForm::WriteSettings() {
  try {
    settings_.Write();
    TVesFontReg fontReg;
    fontReg.SetFont(font_);
    fontReg.WriteToRegistry(kFontKey, "Font");
  } catch (const std::exception&) {
    // Settings that cannot be written are not worth a failure at close.
  }
}

// --- pages -------------------------------------------------------------------

int TViewForm::PageCount() const { return pages_ ? pages_->count() : 0; }

int TViewForm::ActivePage() const { return pages_ ? pages_->currentIndex() : -1; }

void TViewForm::SetActivePage(int index) {
  if (pages_ && index >= 0 && index < pages_->count()) pages_->setCurrentIndex(index);
}

TViewSheet* TViewForm::Sheet(int index) const {
  return pages_ ? static_cast<TViewSheet*>(pages_->widget(index)) : nullptr;
}

TViewSheet* TViewForm::CurrentSheet() const { return pages_ ? Sheet(pages_->currentIndex()) : nullptr; }

TRulerFileViewer* TViewForm::ViewerAt(int index) const {
  TViewSheet* sheet = Sheet(index);
  return sheet ? sheet->viewer : nullptr;
}

const TViewDocument& TViewForm::DocumentAt(int index) const { return Sheet(index)->doc; }

std::string TViewForm::SheetCaption(int index) const {
  return pages_ ? FileNameFromQString(pages_->tabText(index)) : std::string();
}

// A sheet with its viewer set up as the options are; not in a page yet.
TViewSheet& TViewForm::NewPage() {
  auto* sheet = new TViewSheet(nullptr);
  TRulerFileViewer* viewer = sheet->viewer;
  viewer->SetTabSize(settings_.TabWidth);
  viewer->SetViewerFont(font_);
  viewer->SetShowRuler(settings_.Ruler);
  viewer->SetController(controller_);
  viewer->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(viewer, &QWidget::customContextMenuRequested, this,
          [this, viewer](const QPoint& at) { ep_->popup(viewer->mapToGlobal(at)); });
  viewer->onShowStatus = [this, viewer] {
    if (viewer == viewer_) FvShowStatus();
  };
  return *sheet;
}

void TViewForm::AddPage(TViewSheet& sheet) {
  if (!pages_) {
    pages_ = new QTabWidget;
    pages_->setObjectName("Pages");
    pages_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(pages_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { ep_->popup(pages_->mapToGlobal(at)); });
    connect(pages_, &QTabWidget::currentChanged, this, Guarded([this] { EpChange(); }));
    setCentralWidget(pages_);
  }
  const int index = pages_->addTab(&sheet, FileNameToQString(sheet.doc.SheetCaption()));
  pages_->setCurrentIndex(index);
  sheet.viewer->setFocus();
  EpChange();
}

void TViewForm::FreeSheet(TViewSheet* sheet) {
  const int index = pages_->indexOf(sheet);
  if (sheet->viewer == viewer_) viewer_ = nullptr;
  pages_->removeTab(index);
  delete sheet;
  if (pages_->count() == 0) {
    delete takeCentralWidget();
    pages_ = nullptr;
    EpChange();
    return;
  }
  pages_->setCurrentIndex(std::max(0, index - 1));
  EpChange();
}

void TViewForm::ClosePage() {
  if (TViewSheet* sheet = CurrentSheet()) FreeSheet(sheet);
}

void TViewForm::CloseAll() {
  while (PageCount() > 0) FreeSheet(Sheet(PageCount() - 1));
}

void TViewForm::EpChange() {
  TViewSheet* sheet = CurrentSheet();
  viewer_ = sheet ? sheet->viewer : nullptr;
  ShowCaption();
  FvShowStatus();
}

void TViewForm::ShowCaption() {
  TViewSheet* sheet = CurrentSheet();
  setWindowTitle(sheet ? FileNameToQString(sheet->caption) : QString(kCaption));
}

// --- files -------------------------------------------------------------------

void TViewForm::OpenFile(const std::string& path, bool addToMru) {
  THourGlass hourGlass;
  std::unique_ptr<TViewSheet> sheet(&NewPage());
  sheet->doc.Open(path);
  sheet->viewer->Open(sheet->doc.ViewPath());
  sheet->caption = sheet->doc.Caption();
  AddPage(*sheet.release());
  if (addToMru) mru_->AddItem(path);
}

void TViewForm::OpenDropped(const std::vector<std::string>& paths) {
  std::string last;
  for (const std::string& path : paths)
    if (RunGuarded([&] { OpenFile(path); })) last = path;
  if (last.empty()) return;
  CurrentSheet()->caption = "View - " + last;
  ShowCaption();
}

void TViewForm::PostRunStrings() {
  if (runStrings_.empty()) return;
  PostCall(this, [this] {
    std::vector<std::string> files;
    for (const std::string& f : runStrings_)
      if (FileExists(f)) files.push_back(f);
    runStrings_.clear();
    OpenDropped(files);
  });
}

void TViewForm::fmOpenClick() {
  TFileDialogRequest request;
  request.filter = settings_.LoadFilter;
  request.stateKey = kStateKey;
  request.owner = this;
  if (!Dialogs().OpenDialog(request)) return;
  OpenFile(request.fileName);
}

void TViewForm::closeEvent(QCloseEvent* event) {  // FormClose
  CloseAll();
  QMainWindow::closeEvent(event);
}

void TViewForm::dragEnterEvent(QDragEnterEvent* event) {
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) {
      event->acceptProposedAction();
      return;
    }
}

// Local regular files only: folders and remote addresses are left out.
void TViewForm::dropEvent(QDropEvent* event) {
  std::vector<std::string> paths;
  for (const QUrl& url : event->mimeData()->urls()) {
    if (!url.isLocalFile()) continue;
    const std::string path = FileNameFromQString(url.toLocalFile());
    if (FileExists(path)) paths.push_back(path);
  }
  if (paths.empty()) return;
  event->acceptProposedAction();
  OpenDropped(paths);
  if (isMinimized()) showNormal();
  raise();
  activateWindow();
}

// --- menus and status --------------------------------------------------------

bool TViewForm::HasLines() const { return viewer_ && viewer_->ByteCount() > 0; }

void TViewForm::UpdateMenus() {
  const bool page = viewer_ != nullptr;
  const bool lines = HasLines();
  const bool printer = fmPset_->isEnabled();
  fmPrint_->setEnabled(lines && printer);
  fmPpv_->setEnabled(lines && printer);
  emCopy_->setEnabled(page && viewer_->HasSelection());
  emCopy2_->setEnabled(emCopy_->isEnabled());
  emSelAll_->setEnabled(lines);
  for (QAction* a : {smFind_, smGoto_, epGoto_}) a->setEnabled(lines);
  smFindNext_->setEnabled(lines && !findText_.empty());
  for (QAction* a : {omHex_, omExTabs_, epHex_, epClosePage_}) a->setEnabled(page);
  omHex_->setChecked(page && viewer_->HexMode());
  epHex_->setChecked(omHex_->isChecked());
  omExTabs_->setChecked(!page || viewer_->ExpandTabs());
  omRule_->setChecked(settings_.Ruler);
}

void TViewForm::EpPopup() {
  UpdateMenus();
  epHex_->setChecked(viewer_ && viewer_->HexMode());
}

std::string TViewForm::PanelText(const char* name) const {
  auto* label = findChild<QLabel*>(name);
  return label ? FromQString(label->text()) : std::string();
}

void TViewForm::FvShowStatus() {
  auto set = [this](const char* name, const std::string& text) {
    if (auto* label = findChild<QLabel*>(name)) label->setText(ToQString(text));
  };
  if (!viewer_) {
    for (const char* name : {"sbRowCol", "sbLines", "sbTopLine", "sbBytes", "sbText"}) set(name, "");
  } else {
    set("sbRowCol", std::to_string(viewer_->CaretLine()) + ":" + std::to_string(viewer_->CaretColumn()));
    set("sbLines", viewer_->LineCountKnown() ? std::to_string(viewer_->LineCount()) : "?");
    set("sbTopLine", std::to_string(viewer_->TopLine()));
    set("sbBytes", std::to_string(viewer_->ByteCount()));
    set("sbText", viewer_->HexMode() ? IntToHex(static_cast<uint64_t>(viewer_->CaretOffset()), 8) : "");
  }
  UpdateMenus();
}

// --- search ------------------------------------------------------------------

bool TViewForm::Search(bool fromDialog) {
  if (!viewer_ || findText_.empty()) return false;
  THourGlass hourGlass;
  const bool found = viewer_->Search(findText_, SearchOptionsOf(findOptions_));
  if (fromDialog) Dialogs().CloseFind();
  if (!found) MessageDlg("Search string '" + findText_ + "' not found", mtInformation, mbOK);
  return found;
}

void TViewForm::smFindClick() {
  if (!viewer_) return;
  TFindRequest request;
  request.findText = findText_;
  request.options = findOptions_;
  request.position = kFindPosition;
  request.owner = this;
  request.onFind = [this](const TFindEvent& event) { RunGuarded([&] { FindDialog1Find(event); }); };
  Dialogs().ShowFind(std::move(request));
}

void TViewForm::FindDialog1Find(const TFindEvent& event) {
  findText_ = event.findText;
  findOptions_ = event.options & (frDown | frMatchCase | frWholeWord);
  Search(true);
}

void TViewForm::smFindNextClick() {
  if (findText_.empty()) {
    smFindClick();
    return;
  }
  Search(false);
}

void TViewForm::smGotoClick() {
  if (!viewer_) return;
  if (!viewer_->LineCountKnown()) {
    THourGlass hourGlass;
    viewer_->CountAllLines();
  }
  const int64_t count = viewer_->LineCount();
  std::string value = "1";
  const std::string prompt = "Enter Line Number (1 to " + std::to_string(count) + ")";
  if (!Dialogs().InputQuery("Go to Line Number", prompt, value, this)) return;
  const int64_t line = StrToInt64(Trim(value));
  if (line < 1 || line > count)
    throw EConvertError("Line number must be between 1 and " + std::to_string(count));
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
  std::string value = std::to_string(viewer_ ? viewer_->TabSize() : settings_.TabWidth);
  if (!Dialogs().InputQuery("Tab Size", "Enter Tab Size", value, this)) return;
  const int size = StrToInt(Trim(value));
  if (size < 1 || size > kMaxTabWidth)
    throw EConvertError("Tab size must be between 1 and " + std::to_string(kMaxTabWidth));
  settings_.TabWidth = size;
  if (viewer_) viewer_->SetTabSize(size);
}

void TViewForm::omFontClick() {
  TFontRequest request;
  request.font = viewer_ ? viewer_->font() : font_;
  request.fixedPitchOnly = true;
  request.owner = this;
  if (!Dialogs().FontDialog(request)) return;
  font_ = request.font;
  if (viewer_) viewer_->SetViewerFont(font_);
}

// --- print and help ----------------------------------------------------------

// The report reads a viewer still counting its lines to the end first.
std::unique_ptr<TFvTextRep> TViewForm::TextReport() {
  THourGlass hourGlass;
  return std::make_unique<TFvTextRep>(*viewer_, FromQString(windowTitle()));
}

void TViewForm::fmPrintClick() {
  if (HasLines()) TextReport()->Report().PrintWithDialog(this);
}

void TViewForm::fmPpvClick() {
  if (HasLines()) TextReport()->Report().Preview(this);
}

void TViewForm::omAboutClick() {
  TVesAbout about(this);
  about.SetModuleFileName(modulePath_.empty() ? GetModuleFileName(nullptr) : modulePath_);
  about.SetCaption("About FileView");
  Dialogs().ShowModal(about);
}

}  // namespace vesper::fileview
