/*
 * Main window of a tabbed text editor, where each page (TNoteSheet) pairs an editor with a
 * TNoteDocument holding its file's state. The constructor builds actions, menus, toolbar and
 * status panes, then loads settings. Option actions write into settings_, and ApplyOptions pushes
 * those settings onto each page's editor. editor_ always points at the current page's editor:
 * PagesChange sets it, FreeSheet clears it, and RefreshStates and ActiveEditorShowStatus derive
 * action states and status panes from it. Files go in through OpenFile and out through SaveSheet,
 * SaveSheetAs and WriteSheet. CloseQuery asks about every modified page before any page is freed.
 */
#include "wizards/notepad/EditForm.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "platform/CodePage.h"
#include "platform/Exception.h"
#include "platform/Files.h"
#include "platform/StrUtils.h"
#include "platform/TextFile.h"
#include "shared/aux/VesF2Reg.h"
#include "shared/aux/VesMrulist.h"
#include "shared/aux/VesTovcrule.h"
#include "shared/controls/VesAbout.h"
#include "ui/ActionIcons.h"
#include "ui/Application.h"
#include "ui/HourGlass.h"
#include "ui/QtText.h"
#include "ui/ReportEngine.h"
#include "wizards/notepad/NpTextRep.h"
#include "wizards/notepad/core/NoteDocument.h"

namespace vesper::notepad {

namespace {

// Window title used when no page is current; ShowCaption falls back to it.
const char* const kCaption = "Notepad";
// Registry key where the editor font is loaded in ReadSettings and stored in WriteSettings.
const char* const kFontKey = "Software\\Vesper\\NotePad";
// State key handed to the open and save dialogs.
const char* const kStateKey = "NotePad";
// UpdateMenus searches the PATH for this program to enable Send; fmSendClick starts it with the
// text as the "--body" argument.
const char* const kMailProgram = "xdg-email";

// Maps the stored tab kind to the editor's tab type. Smart, and any value not listed, gives Smart.
TTabType TabTypeOf(TNoteTabKind kind) {
  switch (kind) {
    case TNoteTabKind::Fixed: return TTabType::Fixed;
    case TNoteTabKind::Real: return TTabType::Real;
    case TNoteTabKind::Smart: break;
  }
  return TTabType::Smart;
}

// Encoding name for the status bar and for the warning in ConfirmEncoding. ANSI files are reported
// as "UTF-8" when the process code page is 65001, otherwise as "Windows-1252".
std::string EncodingName(const TTextFile& file) {
  switch (file.Encoding()) {
    case TTextEncoding::teUtf8: return file.HasBom() ? "UTF-8 BOM" : "UTF-8";
    case TTextEncoding::teLatin1: return "ISO-8859-1";
    case TTextEncoding::teAnsi: break;
  }
  return GetACP() == 65001 ? "UTF-8" : "Windows-1252";
}

// Only "\r\n" and "\r" are recognised; anything else, an empty string included, is reported as LF.
std::string LineEndName(const std::string& lineEnd) {
  if (lineEnd == "\r\n") return "CR LF";
  return lineEnd == "\r" ? "CR" : "LF";
}

}  // namespace

// One page: its editor filling it, and the file behind it.
class TNoteSheet : public QWidget {
 public:
  // The editor is created as a direct child of the sheet. ApplyOptions relies on this, because it
  // reaches the sheet through the editor's parentWidget. The layout has zero margins so the editor
  // fills the page.
  explicit TNoteSheet(QWidget* parent) : QWidget(parent), editor(new TVesRulerTextFileEditor(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(editor);
  }
  TVesRulerTextFileEditor* editor;
  TNoteDocument doc;
};

TEditForm::TEditForm(QWidget* parent) : TPagedForm("ePages", parent) {
  setObjectName("EditForm");
  setWindowTitle(kCaption);
  // Closing the window does not delete it; the object stays alive until its owner destroys it.
  setAttribute(Qt::WA_DeleteOnClose, false);
  resize(720, 520);
  setAcceptDrops(true);
  // Starts from a default editor's font; ReadSettings overrides it with the stored font if there
  // is one.
  font_ = TVesRulerTextFileEditor().font();
  CreateActions();
  CreateMenus();
  CreateToolBar();
  CreateStatusBar();
  ReadSettings();
  // RefreshStates reads this enabled state as "a printer exists" when enabling Print and Preview,
  // so it must be set before the first RefreshStates.
  fmPsd_->setEnabled(PrinterExists());
  UpdateMenus();
}

// Settings are written at destruction. The mail process is disconnected so its finished or error
// signals cannot call handlers on a destroyed form.
TEditForm::~TEditForm() {
  setAcceptDrops(false);
  WriteSettings();
  if (mail_) mail_->disconnect(this);
}

// --- building ----------------------------------------------------------------

void TEditForm::CreateActions() {
  fmNew_ = NewAction(this, "fmNew", "&New");
  fmOpen_ = NewAction(this, "fmOpen", "&Open...");
  fmSave_ = NewAction(this, "fmSave", "&Save");
  fmSaveAs_ = NewAction(this, "fmSaveAs", "Save &as...");
  fmInsert_ = NewAction(this, "InsertFile1", "&Insert file at Cursor...");
  fmPpv_ = NewAction(this, "fmPpv", "Print Pre&view");
  fmPrint_ = NewAction(this, "fmPrint", "&Print...");
  fmPsd_ = NewAction(this, "fmPsd", "P&rint setup...");
  fmSend_ = NewAction(this, "fmSend", "S&end");
  fmExit_ = NewAction(this, "fmExit", "E&xit", QKeySequence("Alt+F4"));
  connect(fmNew_, &QAction::triggered, this, Guarded([this] { fmNewClick(); }));
  connect(fmOpen_, &QAction::triggered, this, Guarded([this] { fmOpenClick(); }));
  connect(fmSave_, &QAction::triggered, this, Guarded([this] { Save(); }));
  connect(fmSaveAs_, &QAction::triggered, this, Guarded([this] { SaveAs(); }));
  connect(fmInsert_, &QAction::triggered, this, Guarded([this] { InsertFile1Click(); }));
  connect(fmPpv_, &QAction::triggered, this, Guarded([this] { fmPpvClick(); }));
  connect(fmPrint_, &QAction::triggered, this, Guarded([this] { fmPrintClick(); }));
  connect(fmPsd_, &QAction::triggered, this, Guarded([this] { PrinterSetup(this); }));
  connect(fmSend_, &QAction::triggered, this, Guarded([this] { fmSendClick(); }));
  // Exit goes through close() so that closeEvent, and with it CloseQuery, runs.
  connect(fmExit_, &QAction::triggered, this, [this] { close(); });

  emUndo_ = NewAction(this, "emUndo", "&Undo", QKeySequence("Ctrl+Z"));
  emRedo_ = NewAction(this, "emRedo", "&Redo", QKeySequence("Shift+Ctrl+Z"));
  emCut_ = NewAction(this, "emCut", "Cu&t", QKeySequence("Ctrl+X"));
  emCopy_ = NewAction(this, "emCopy", "&Copy", QKeySequence("Ctrl+C"));
  emPaste_ = NewAction(this, "emPaste", "&Paste", QKeySequence("Ctrl+V"));
  emSelAll_ = NewAction(this, "emSellAll", "&Select All");
  // The second keys of each command ("Undo2" ...) as hidden items.
  emUndo_->setShortcuts({QKeySequence("Ctrl+Z"), QKeySequence("Alt+Backspace")});
  emRedo_->setShortcuts({QKeySequence("Shift+Ctrl+Z"), QKeySequence("Shift+Alt+Backspace")});
  emCut_->setShortcuts({QKeySequence("Ctrl+X"), QKeySequence("Shift+Del")});
  emCopy_->setShortcuts({QKeySequence("Ctrl+C"), QKeySequence("Ctrl+Ins")});
  emPaste_->setShortcuts({QKeySequence("Ctrl+V"), QKeySequence("Shift+Ins")});
  // Builds a handler that runs the given editor member on the current editor, if there is one. It
  // then refreshes the action states, because undo, clipboard and selection may have changed.
  auto onEditor = [this](void (TTextFileEditor::*call)()) {
    return Guarded([this, call] {
      if (editor_) (editor_->*call)();
      RefreshStates();
    });
  };
  connect(emUndo_, &QAction::triggered, this, onEditor(&TTextFileEditor::Undo));
  connect(emRedo_, &QAction::triggered, this, onEditor(&TTextFileEditor::Redo));
  connect(emCut_, &QAction::triggered, this, onEditor(&TTextFileEditor::CutToClipboard));
  connect(emCopy_, &QAction::triggered, this, onEditor(&TTextFileEditor::CopyToClipboard));
  connect(emPaste_, &QAction::triggered, this, onEditor(&TTextFileEditor::PasteFromClipboard));
  connect(emSelAll_, &QAction::triggered, this, onEditor(&TTextFileEditor::SelectAllText));

  smFind_ = NewAction(this, "smFind", "&Find...", QKeySequence("Ctrl+F"));
  smReplace_ = NewAction(this, "smReplace", "&Replace...", QKeySequence("Ctrl+R"));
  smFindNext_ = NewAction(this, "smFindNext", "Find &next", QKeySequence("F3"));
  smGoto_ = NewAction(this, "smGoto", "&Go to line...", QKeySequence("F4"));
  connect(smFind_, &QAction::triggered, this, Guarded([this] { smFindClick(); }));
  connect(smReplace_, &QAction::triggered, this, Guarded([this] { smReplaceClick(); }));
  connect(smFindNext_, &QAction::triggered, this, Guarded([this] { smFindNextClick(); }));
  connect(smGoto_, &QAction::triggered, this, Guarded([this] { smGotoClick(); }));

  omAutoIndent_ = CheckAction(this, "AutoIndentation1", "&Auto-indentation");
  omBackup_ = CheckAction(this, "CreateBackupFile1", "Create &backup file");
  omFont_ = NewAction(this, "Font1", "&Font...");
  omFindAt_ = CheckAction(this, "omFindAt", "Find at Cursor");
  omTrim_ = CheckAction(this, "omTrim", "Trim Trailing spaces");
  omTb_ = CheckAction(this, "omTb", "Tool&bar");
  omSb_ = CheckAction(this, "omSb", "&Statusbar");
  omRule_ = CheckAction(this, "omRule", "&Ruler");
  omHints_ = CheckAction(this, "omHints", "&Hints");
  omFixedTabs_ = CheckAction(this, "FixedTabs1", "&Fixed tabs");
  omRealTabs_ = CheckAction(this, "RealTabs1", "&Real tabs");
  omSmartTabs_ = CheckAction(this, "SmartTabs1", "&Smart tabs");
  omTabSize_ = NewAction(this, "TabSize1", "Tab Si&ze...");
  omWordWrap_ = CheckAction(this, "WordWrap1", "&Wordwrap");
  omWrapToWindow_ = CheckAction(this, "WraptoWindow1", "W&rap to Window");
  omWrapAtColumn_ = NewAction(this, "WrapAtColumn1", "Wrap at &Column...");
  omWordStar_ = CheckAction(this, "WordStarCommands1", "Word&Star Commands");
  // The ruler is on by default. ApplyOptions compares each editor's ruler with this check state.
  omRule_->setChecked(true);
  // Grouping the three tab actions makes them mutually exclusive.
  auto* tabs = new QActionGroup(this);
  for (QAction* a : {omFixedTabs_, omRealTabs_, omSmartTabs_}) tabs->addAction(a);
  // Binds a check action to one bool field of settings_ by pointer to member. Each trigger stores
  // the check state and reapplies the options to every page.
  auto option = [this](QAction* action, bool TNotePadSettings::*field) {
    connect(action, &QAction::triggered, this, Guarded([this, action, field] {
              settings_.*field = action->isChecked();
              ApplyOptionsToAll();
            }));
  };
  option(omAutoIndent_, &TNotePadSettings::AutoIndent);
  option(omBackup_, &TNotePadSettings::Backup);
  option(omFindAt_, &TNotePadSettings::FindAt);
  option(omTrim_, &TNotePadSettings::Trim);
  option(omWordWrap_, &TNotePadSettings::Wrap);
  connect(omFont_, &QAction::triggered, this, Guarded([this] { Font1Click(); }));
  BindBarActions(omTb_, &settings_.ToolBar, omSb_, &settings_.StatBar);
  // Uses toggled rather than triggered, so programmatic setChecked calls also update hints_, which
  // eventFilter reads to suppress tool tips.
  connect(omHints_, &QAction::toggled, this, [this](bool on) { settings_.Hints = hints_ = on; });
  connect(omRule_, &QAction::triggered, this, Guarded([this] { ApplyOptionsToAll(); }));
  auto tabKind = [this](QAction* action, TNoteTabKind kind) {
    connect(action, &QAction::triggered, this, Guarded([this, kind] {
              settings_.TabType = kind;
              ApplyOptionsToAll();
            }));
  };
  tabKind(omFixedTabs_, TNoteTabKind::Fixed);
  tabKind(omRealTabs_, TNoteTabKind::Real);
  tabKind(omSmartTabs_, TNoteTabKind::Smart);
  connect(omTabSize_, &QAction::triggered, this, Guarded([this] { TabSize1Click(); }));
  // Wrap to Window is kept in wrapToWindow_, not in settings_. While it is on, each editor's wrap
  // column follows its visible width, and the fixed-column command is disabled.
  connect(omWrapToWindow_, &QAction::triggered, this, Guarded([this] {
            wrapToWindow_ = omWrapToWindow_->isChecked();
            omWrapAtColumn_->setEnabled(!wrapToWindow_);
            ApplyOptionsToAll();
          }));
  connect(omWrapAtColumn_, &QAction::triggered, this, Guarded([this] { WrapAtColumn1Click(); }));
  connect(omWordStar_, &QAction::triggered, this, Guarded([this] {
            // Switches the WordStar key table on controller_. ApplyOptions hands the same
            // controller to every editor.
            controller_.SetTableActive("WordStar", omWordStar_->isChecked());
          }));

  hmTopics_ = NewAction(this, "hmTopics", "&Contents");
  hmAbout_ = NewAction(this, "hmAbout", "&About...");
  connect(hmTopics_, &QAction::triggered, this, Guarded([this] { ShowHelp(HelpFile()); }));
  connect(hmAbout_, &QAction::triggered, this, Guarded([this] { hmAboutClick(); }));

  epClosePage_ = NewAction(this, "ClosePage1", "&Close Page");
  epCloseAll_ = NewAction(this, "CloseAll1", "Close &All Pages");
  epGoto_ = NewAction(this, "GotoLine1", "&Goto Line...");
  epInsert_ = NewAction(this, "InsertFileatCursor1", "&Insert file at Cursor");
  connect(epClosePage_, &QAction::triggered, this, Guarded([this] { ClosePage(); }));
  connect(epCloseAll_, &QAction::triggered, this, Guarded([this] { CloseAll(); }));
  connect(epGoto_, &QAction::triggered, this, Guarded([this] { smGotoClick(); }));
  connect(epInsert_, &QAction::triggered, this, Guarded([this] { InsertFile1Click(); }));
}

void TEditForm::CreateMenus() {
  QMenu* file = menuBar()->addMenu("&File");
  file->setObjectName("Fm");
  file->addAction(fmNew_);
  file->addAction(fmOpen_);
  // The recent-files list sits after Open in the File menu; choosing an entry calls OpenFile.
  mru_ = CreateFileMenuMRU(this, fmOpen_, "\\Software\\Ark\\Vesper\\NotePad",
                           [this](const std::string& fileName) { OpenFile(fileName); });
  mru_->setObjectName("MRU");
  file->addAction(fmSave_);
  file->addAction(fmSaveAs_);
  file->addSeparator();
  file->addAction(fmInsert_);
  file->addSeparator();
  file->addAction(fmPpv_);
  file->addAction(fmPrint_);
  file->addAction(fmPsd_);
  fmSendSep_ = file->addSeparator();
  file->addAction(fmSend_);
  file->addSeparator();
  file->addAction(fmExit_);
  // The mail program is looked up again each time the File menu opens, so installing or removing
  // it takes effect without a restart.
  connect(file, &QMenu::aboutToShow, this, [this] { UpdateMenus(); });  // FmClick

  QMenu* edit = menuBar()->addMenu("&Edit");
  edit->setObjectName("Edit1");
  for (QAction* a : {emUndo_, emRedo_}) edit->addAction(a);
  edit->addSeparator();
  for (QAction* a : {emCut_, emCopy_, emPaste_}) edit->addAction(a);
  edit->addSeparator();
  edit->addAction(emSelAll_);
  // Reapplies the trim setting to the current editor before the Edit menu shows its states.
  connect(edit, &QMenu::aboutToShow, this, [this] {  // Edit1Click
    if (editor_) editor_->SetTrimTrailing(settings_.Trim);
    RefreshStates();
  });

  QMenu* search = menuBar()->addMenu("&Search");
  search->setObjectName("Search1");
  for (QAction* a : {smFind_, smReplace_, smFindNext_}) search->addAction(a);
  search->addSeparator();
  search->addAction(smGoto_);
  connect(search, &QMenu::aboutToShow, this, [this] { RefreshStates(); });  // Search1Click

  QMenu* options = menuBar()->addMenu("&Options");
  options->setObjectName("Om");
  for (QAction* a : {omAutoIndent_, omBackup_, omFont_, omFindAt_, omTrim_}) options->addAction(a);
  options->addSeparator();
  for (QAction* a : {omTb_, omSb_, omRule_, omHints_}) options->addAction(a);
  options->addSeparator();
  QMenu* tabs = options->addMenu("&Tabs");
  tabs->setObjectName("Tabs1");
  for (QAction* a : {omFixedTabs_, omRealTabs_, omSmartTabs_}) tabs->addAction(a);
  tabs->addSeparator();
  tabs->addAction(omTabSize_);
  for (QAction* a : {omWordWrap_, omWrapToWindow_, omWrapAtColumn_}) options->addAction(a);
  options->addSeparator();
  options->addAction(omWordStar_);

  QMenu* help = menuBar()->addMenu("&Help");
  help->setObjectName("Hm");
  help->addAction(hmTopics_);
  help->addAction(hmAbout_);

  // Context menu that NewPage pops up over each editor.
  ep_ = new QMenu(this);
  ep_->setObjectName("Ep");
  ep_->addAction(epClosePage_);
  ep_->addAction(epCloseAll_);
  ep_->addSeparator();
  QMenu* toggle = ep_->addMenu("&Toggle Marker...");
  toggle->setObjectName("ToggleMarker1");
  QMenu* go = ep_->addMenu("Goto &Marker...");
  go->setObjectName("GotoMarker1");
  // Ten markers, numbered 0 to 9. Toggle actions carry n as data and goto actions carry 10 + n,
  // while the handlers receive n itself.
  for (int n = 0; n < 10; ++n) {
    const std::string caption = "Marker &" + std::to_string(n);
    QAction* t = toggle->addAction(QString::fromStdString(caption));
    t->setObjectName(QString("ToggleMarker%1").arg(n));
    t->setData(n);
    connect(t, &QAction::triggered, this, Guarded([this, n] { Marker01Click(n); }));
    QAction* g = go->addAction(QString::fromStdString(caption));
    g->setObjectName(QString("GotoMarker%1").arg(n));
    g->setData(10 + n);
    connect(g, &QAction::triggered, this, Guarded([this, n] { Marker02Click(n); }));
  }
  ep_->addAction(epGoto_);
  ep_->addAction(epInsert_);
}

void TEditForm::CreateToolBar() {
  // Entries with a null action are separators in the tool bar.
  const std::vector<QWidget*> buttons = CreateToolButtons({
      {fmNew_, QStyle::SP_FileIcon, "New file", "tbNew"},
      {fmOpen_, QStyle::SP_DialogOpenButton, "Open existing file", "tbOpen"},
      {fmSave_, QStyle::SP_DialogSaveButton, "Save File", "tbSave"},
      {nullptr, {}, nullptr, nullptr},
      {emCut_, QStyle::SP_TrashIcon, "Cut TO Clipboard", "tbCut"},
      {emCopy_, QStyle::SP_FileDialogNewFolder, "Copy from Clipboard", "tbCopy"},
      {emPaste_, QStyle::SP_FileDialogContentsView, "Paste FROM clipbaord", "tbPaste"},
      {emUndo_, QStyle::SP_ArrowBack, "Undo the last action", "tbUndo"},
      {emRedo_, QStyle::SP_ArrowForward, "Redo the last UNDO", "tbRedo"},
      {nullptr, {}, nullptr, nullptr},
      {smFind_, QStyle::SP_FileDialogDetailedView, "Find", "tbFind"},
      {smFindNext_, QStyle::SP_MediaSeekForward, "Find Next", "tbFindNext"},
      {smReplace_, QStyle::SP_BrowserReload, "Search and replace", "tbReplace"},
      {nullptr, {}, nullptr, nullptr},
      {fmPrint_, QStyle::SP_DriveFDIcon, "Print", "tbPrint"},
      {fmPpv_, QStyle::SP_FileDialogInfoView, "Print Preview", "tbPreview"},
      {fmPsd_, QStyle::SP_ComputerIcon, "Setup Printer", "tbPsd"},
      {nullptr, {}, nullptr, nullptr},
      {hmTopics_, QStyle::SP_DialogHelpButton, "Help Index", "tbHelp"},
      {fmExit_, QStyle::SP_DialogCloseButton, "Exit", "tbExit"},
  });
  // The filter lets eventFilter swallow these buttons' tool tips while hints are off.
  for (QWidget* button : buttons) button->installEventFilter(this);  // hints shown only when "&Hints" is on
  // The style has no pictures of these commands.
  const std::pair<QAction*, TActionIcon> icons[] = {
      {fmOpen_, TActionIcon::Open},         {emCut_, TActionIcon::Cut},         {emCopy_, TActionIcon::Copy},
      {emPaste_, TActionIcon::Paste},       {emUndo_, TActionIcon::Undo},       {emRedo_, TActionIcon::Redo},
      {smFind_, TActionIcon::Find},         {smFindNext_, TActionIcon::FindNext}, {smReplace_, TActionIcon::Replace},
      {fmPrint_, TActionIcon::Print},       {fmPpv_, TActionIcon::PrintPreview}, {fmPsd_, TActionIcon::PrintSetup},
      {hmTopics_, TActionIcon::Help}};
  // Replaces the style icons given above with the program's own pictures for these commands.
  for (auto [action, icon] : icons) action->setIcon(ActionIcon(icon));
}

void TEditForm::CreateStatusBar() {
  // Each value pane follows its label pane, and the panes are later addressed by name through
  // SetPanelText.
  CreateStatusPanes("sb", {{"sbLabelRowCol", "Row:Col", 0},
                           {"sbRowCol", "", 70},
                           {"sbLabelLines", "Lines", 0},
                           {"sbLines", "", 60},
                           {"sbLabelTop", "Top Line", 0},
                           {"sbTopLine", "", 60},
                           {"sbLabelBytes", "Bytes", 0},
                           {"sbBytes", "", 80},
                           {"sbLabelStatus", "Status", 0},
                           {"sbStatus", "", 64},
                           {"sbKey", "", 32},
                           {"sbText", "", 0}});
}

// Settings are read first because every check state below is taken from them. ShowBars applies the
// tool bar and status bar visibility.
void TEditForm::ReadSettings() {
  settings_.Read();
  TVesFontReg::Load(kFontKey, "Font", font_);
  omTrim_->setChecked(settings_.Trim);
  omHints_->setChecked(settings_.Hints);
  hints_ = settings_.Hints;
  omAutoIndent_->setChecked(settings_.AutoIndent);
  omBackup_->setChecked(settings_.Backup);
  omFindAt_->setChecked(settings_.FindAt);
  ShowBars();
  omFixedTabs_->setChecked(settings_.TabType == TNoteTabKind::Fixed);
  omRealTabs_->setChecked(settings_.TabType == TNoteTabKind::Real);
  omSmartTabs_->setChecked(settings_.TabType == TNoteTabKind::Smart);
  omWordWrap_->setChecked(settings_.Wrap);
}

// Write failures are swallowed, because this runs from the destructor.
void TEditForm::WriteSettings() {
  try {
    settings_.Write();
    TVesFontReg::Store(kFontKey, "Font", font_);
  } catch (const std::exception&) {
    // Settings that cannot be written are not worth a failure at close.
  }
}

// --- options -----------------------------------------------------------------

void TEditForm::ApplyOptions(TVesRulerTextFileEditor& editor) {
  editor.SetEditorFont(font_);
  editor.SetTrimTrailing(settings_.Trim);
  editor.SetAutoIndent(settings_.AutoIndent);
  editor.SetTabType(TabTypeOf(settings_.TabType));
  editor.SetTabSize(settings_.TabWidth);
  editor.SetWordWrap(settings_.Wrap);
  // With Wrap to Window on, the wrap column is the editor's visible column count instead of the
  // stored column.
  editor.SetWrapColumn(wrapToWindow_ ? editor.VisibleColumns() : settings_.WrapCol);
  // The ruler is only touched when it changes. The two insert-mode flips leave the mode as it was,
  // but force the editor to redraw.
  if (editor.ShowRuler() != omRule_->isChecked()) {
    editor.SetShowRuler(omRule_->isChecked());
    editor.SetInsertMode(!editor.InsertMode());  // redraw
    editor.SetInsertMode(!editor.InsertMode());
  }
  editor.SetController(controller_);
  // Forms get their backup beside the form, not beside their text file.
  auto* sheet = static_cast<TNoteSheet*>(editor.parentWidget());
  // Form pages never get an editor-made backup, even while backups are on.
  editor.SetCreateBackup(settings_.Backup && !sheet->doc.IsForm());
}

void TEditForm::ApplyOptionsToAll() {
  for (int i = 0; i < PageCount(); ++i) ApplyOptions(*EditorAt(i));
}

// Called on every resize. It only moves wrap columns, and does nothing while Wrap to Window is
// off.
void TEditForm::ApplyWrapToWindow() {
  if (!wrapToWindow_) return;
  for (int i = 0; i < PageCount(); ++i) EditorAt(i)->SetWrapColumn(EditorAt(i)->VisibleColumns());
}

void TEditForm::Font1Click() {
  // The options are reapplied to every page only when a font was chosen.
  if (ChooseFixedFont(font_)) ApplyOptionsToAll();
}

void TEditForm::TabSize1Click() {
  // The options are reapplied to every page only when the dialog returns true; kMaxTabWidth is
  // passed along as the limit for the tab size.
  if (InputNumber("Tab Size", "Enter Tab Size", settings_.TabWidth, kMaxTabWidth, "Tab size")) ApplyOptionsToAll();
}

void TEditForm::WrapAtColumn1Click() {
  // The options are reapplied to every page only when the dialog returns true; kMaxWrapColumn is
  // passed along as the limit for the wrap column.
  if (InputNumber("Word Wrap Column", "Word Wrap at Column:", settings_.WrapCol, kMaxWrapColumn, "Wrap column"))
    ApplyOptionsToAll();
}

// --- pages -------------------------------------------------------------------

TNoteSheet* TEditForm::Sheet(int index) const { return static_cast<TNoteSheet*>(PageAt(index)); }

TNoteSheet* TEditForm::CurrentSheet() const { return static_cast<TNoteSheet*>(CurrentPage()); }

// Returns null when no sheet exists at the index.
TVesRulerTextFileEditor* TEditForm::EditorAt(int index) const {
  TNoteSheet* sheet = Sheet(index);
  return sheet ? sheet->editor : nullptr;
}

// Dereferences the sheet without a check, so the index must be valid.
const TNoteDocument& TEditForm::DocumentAt(int index) const { return Sheet(index)->doc; }

// Creates the page and wires its callbacks before it is added. The status and change callbacks do
// nothing unless this editor is the current one and no file is loading.
TNoteSheet& TEditForm::NewPage(const std::string& caption) {
  auto* sheet = new TNoteSheet(&Pages());
  TVesRulerTextFileEditor* editor = sheet->editor;
  editor->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(editor, &QWidget::customContextMenuRequested, this,
          [this, editor](const QPoint& at) { ep_->popup(editor->mapToGlobal(at)); });
  // While a file loads the layout is not ready: asking it for the top line
  // then would lay out the whole text at once.
  editor->onShowStatus = [this, editor] {
    if (editor == editor_ && !loading_) ActiveEditorShowStatus();
  };
  editor->onChange = [this, editor] {
    if (editor == editor_ && !loading_) RefreshStates();  // ActiveEditorChange
  };
  // Options are applied while the editor is still empty. OpenFile relies on this and sets only the
  // backup flag after loading.
  ApplyOptions(*editor);
  AddPage(sheet, caption);
  // Makes editor_, the caption and the status bar follow the page that is now current.
  PagesChange();
  return *sheet;
}

// editor_ is cleared before the page goes, so it never points at a removed editor.
void TEditForm::FreeSheet(TNoteSheet* sheet) {
  if (sheet->editor == editor_) editor_ = nullptr;
  RemovePage(sheet);
}

void TEditForm::FreeAllPages() {
  while (PageCount() > 0) FreeSheet(Sheet(PageCount() - 1));
}

// Compares paths after expanding them and resolving symbolic links, so a relative path or a link
// to an open file finds that file's page. Untitled pages never match.
TNoteSheet* TEditForm::FindSheet(const std::string& path) const {
  const std::string wanted = ResolveSymlinks(ExpandFileName(path));
  for (int i = 0; i < PageCount(); ++i) {
    const TNoteDocument& doc = Sheet(i)->doc;
    if (!doc.IsUntitled() && ResolveSymlinks(ExpandFileName(doc.Path())) == wanted) return Sheet(i);
  }
  return nullptr;
}

void TEditForm::PagesChange() {
  TNoteSheet* sheet = CurrentSheet();
  editor_ = sheet ? sheet->editor : nullptr;
  if (editor_) editor_->setFocus();  // keys go to the page shown
  ShowCaption();
  ActiveEditorShowStatus();
  RefreshStates();
}

void TEditForm::ShowCaption() {
  TNoteSheet* sheet = CurrentSheet();
  setWindowTitle(sheet ? FileNameToQString(sheet->doc.Caption()) : QString(kCaption));
}

// --- files -------------------------------------------------------------------

void TEditForm::fmNewClick() {
  TNoteSheet& sheet = NewPage(TNoteDocument::kUntitled);
  sheet.editor->NewFile(TNoteDocument::kUntitled);
  sheet.doc.New();
  ShowCaption();
  RefreshStates();
}

void TEditForm::fmOpenClick() {
  const std::vector<std::string> files = ChooseFilesToOpen(settings_.LoadFilter, kStateKey, true);
  if (!files.empty()) OpenFiles(files);
}

void TEditForm::OpenFile(const std::string& path, bool addToMru) {
  // A file that is already open is not read again: its page becomes current and, if requested, the
  // path goes to the recent-files list.
  if (TNoteSheet* open = FindSheet(path)) {
    PageControl()->setCurrentWidget(open);
    if (addToMru) mru_->AddItem(path);
    return;
  }
  THourGlass hourGlass;
  // This first document is opened only to learn the page caption before the page exists.
  TNoteDocument doc;
  doc.Open(path);
  TNoteSheet& sheet = NewPage(doc.SheetCaption());
  try {
    // The editor loads EditPath, which for a form is not the same file as Path.
    sheet.doc.Open(path);  // the page's own temporary file for a form
    // loading_ stops the editor's status and change callbacks while the text loads.
    loading_ = true;
    sheet.editor->Open(sheet.doc.EditPath());
    loading_ = false;
  } catch (...) {
    loading_ = false;
    FreeSheet(&sheet);
    throw;
  }
  // The other options were set on the empty editor: setting them again would
  // lay out the whole text at once.
  sheet.editor->SetCreateBackup(settings_.Backup && !sheet.doc.IsForm());
  // The file has just been read, so the page starts out unmodified.
  sheet.editor->SetModified(false);
  if (addToMru) mru_->AddItem(path);
  ShowCaption();
  ActiveEditorShowStatus();
  RefreshStates();
}

void TEditForm::OpenFiles(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) RunGuarded([&] { OpenFile(path); });
}

// Returns whether saving may go on. Yes switches the file to UTF-8, No keeps the encoding, and any
// other answer returns false.
bool TEditForm::ConfirmEncoding(TNoteSheet& sheet) {
  TTextFile& file = sheet.editor->File();
  if (file.CanEncode(sheet.editor->Utf8Text())) return true;
  const std::string text = ExtractFileName(sheet.doc.Path()) + " holds characters that " + EncodingName(file) +
                           " cannot store. Save it as UTF-8?";
  switch (MessageDlg(text, mtWarning, mbYesNoCancel)) {
    case mrYes: file.SetEncoding(TTextEncoding::teUtf8); return true;
    case mrNo: return true;  // those characters become '?'
    default: return false;
  }
}

// Returns false when the user cancels the encoding question or when writing fails.
bool TEditForm::WriteSheet(TNoteSheet& sheet, const std::string& path) {
  if (!ConfirmEncoding(sheet)) return false;
  try {
    THourGlass hourGlass;
    sheet.editor->SaveToFile(path);
    sheet.doc.Saved(settings_.Backup);
  } catch (...) {
    // Marking the editor modified again keeps ClosePage and CloseQuery asking about the unsaved
    // text.
    sheet.editor->SetModified(true);  // not saved: the close questions still come
    HandleException();
    return false;
  }
  return true;
}

// An untitled page goes to Save As. A file that changed on disk is overwritten only on Yes, and No
// is the default button. The text is written to EditPath, which for a form is its temporary file.
bool TEditForm::SaveSheet(TNoteSheet& sheet) {
  if (sheet.doc.IsUntitled()) return SaveSheetAs(sheet);
  if (sheet.doc.ChangedOnDisk(sheet.editor->File())) {
    const std::string text = sheet.doc.Path() + " has changed on disk since it was read. Overwrite it?";
    if (MessageDlg(text, mtWarning, mbYesNo, mrNo) != mrYes) return false;
  }
  if (!WriteSheet(sheet, sheet.doc.EditPath())) return false;
  mru_->AddItem(sheet.doc.Path());
  ActiveEditorShowStatus();
  RefreshStates();
  return true;
}

bool TEditForm::SaveSheetAs(TNoteSheet& sheet) {
  // Forms cannot be saved under another name; the user is told and false is returned.
  if (sheet.doc.IsForm()) {
    MessageDlg("Save as inappropriate for a Delphi Form", mtError, mbOK);
    return false;
  }
  TFileDialogRequest request;
  request.title = "Save " + ExtractFileName(sheet.doc.Path()) + " As";
  request.filter = settings_.LoadFilter;
  request.stateKey = kStateKey;
  // Only a titled page gets its current path as the dialog's initial file name.
  if (!sheet.doc.IsUntitled()) request.fileName = sheet.doc.Path();
  request.owner = this;
  if (!Dialogs().SaveDialog(request)) return false;
  if (!WriteSheet(sheet, request.fileName)) return false;
  // The document takes the new path only after the write succeeded; the tab caption then follows
  // it.
  sheet.doc.SavedAs(request.fileName);
  PageControl()->setTabText(PageControl()->indexOf(&sheet), FileNameToQString(sheet.doc.SheetCaption()));
  mru_->AddItem(request.fileName);
  ShowCaption();
  ActiveEditorShowStatus();
  RefreshStates();
  return true;
}

bool TEditForm::Save() {
  TNoteSheet* sheet = CurrentSheet();
  return sheet && SaveSheet(*sheet);
}

bool TEditForm::SaveAs() {
  TNoteSheet* sheet = CurrentSheet();
  return sheet && SaveSheetAs(*sheet);
}

// Cancel, or closing the dialog, keeps the page. On Yes with a failed save the page closes only if
// the user then answers Yes to abandoning the changes. No closes the page without saving.
bool TEditForm::ClosePage() {
  TNoteSheet* sheet = CurrentSheet();
  if (!sheet) return true;
  if (sheet->editor->Modified()) {
    const TModalResult answer = MessageDlg("File has changed, do you wish to save?", mtInformation, mbYesNoCancel);
    if (answer != mrYes && answer != mrNo) return false;
    if (answer == mrYes && !SaveSheet(*sheet) &&
        MessageDlg("Abondon changes ?", mtConfirmation, mbYesNoCancel) != mrYes)
      return false;
  }
  FreeSheet(sheet);
  return true;
}

// Walks the pages from last to first, making each modified page current before asking about it. No
// skips that page, while Cancel or a failed save stops the whole close and returns false.
bool TEditForm::CloseQuery() {
  for (int i = PageCount() - 1; i >= 0; --i) {
    TNoteSheet* sheet = Sheet(i);
    if (!sheet->editor->Modified()) continue;
    SetActivePage(i);
    const std::string text = SheetCaption(i) + " has changed, save ?";
    const TModalResult answer = MessageDlg(text, mtConfirmation, mbYesNoCancel);
    if (answer == mrNo) continue;
    if (answer != mrYes || !SaveSheet(*sheet)) return false;
  }
  return true;
}

bool TEditForm::CloseAll() {
  if (!CloseQuery()) return false;
  FreeAllPages();
  return true;
}

// Pages are freed only after every modified page has been answered.
void TEditForm::closeEvent(QCloseEvent* event) {
  if (!CloseQuery()) {
    event->ignore();
    return;
  }
  FreeAllPages();
  QMainWindow::closeEvent(event);
}

// Inserts the text of the first chosen file at the caret. FinishLoading comes first, so the
// insertion happens in a fully loaded text.
void TEditForm::InsertFile1Click() {
  if (!editor_) return;
  const std::vector<std::string> chosen = ChooseFilesToOpen(settings_.LoadFilter, kStateKey);
  if (chosen.empty()) return;
  TTextFile file;
  file.Load(chosen.front());
  editor_->FinishLoading();
  editor_->textCursor().insertText(QString::fromStdString(file.Text()));
  editor_->ensureCursorVisible();
  RefreshStates();
}

// --- menus and status --------------------------------------------------------

bool TEditForm::HasText() const { return editor_ && !editor_->document()->isEmpty(); }

void TEditForm::UpdateMenus() {
  // The result is cached in mailProgram_ for RefreshStates, which runs much more often than this
  // lookup.
  mailProgram_ = !QStandardPaths::findExecutable(kMailProgram).isEmpty();
  RefreshStates();
}

// Save stays enabled for a modified page that is now empty, so an emptied file can still be saved.
// Paste needs text on the clipboard.
void TEditForm::RefreshStates() {
  const bool page = editor_ != nullptr;
  const bool text = HasText();
  const bool printer = fmPsd_->isEnabled();
  fmSave_->setEnabled(page && (text || editor_->Modified()));
  fmSaveAs_->setEnabled(page);
  fmInsert_->setEnabled(page);
  epInsert_->setEnabled(page);
  fmPrint_->setEnabled(text && printer);
  fmPpv_->setEnabled(text && printer);
  fmSend_->setEnabled(text && mailProgram_);
  emSelAll_->setEnabled(text);
  emUndo_->setEnabled(page && editor_->CanUndo());
  emRedo_->setEnabled(page && editor_->CanRedo());
  emCut_->setEnabled(page && editor_->HasSelection());
  emCopy_->setEnabled(page && editor_->HasSelection());
  emPaste_->setEnabled(page && QApplication::clipboard()->mimeData() &&
                       QApplication::clipboard()->mimeData()->hasText());
  for (QAction* a : {smFind_, smReplace_, smFindNext_, smGoto_, epGoto_}) a->setEnabled(text);
  for (QAction* a : {epClosePage_, epCloseAll_}) a->setEnabled(page);
}

// Handles three cases. With no editor every pane is cleared. While loading, the panes show only
// the key mode and "Loading". With an empty text the counts are blank, but the key mode and
// encoding still show.
void TEditForm::ActiveEditorShowStatus() {
  auto set = [this](const char* name, const std::string& text) { SetPanelText(name, text); };
  if (!editor_) {
    for (const char* name : {"sbKey", "sbRowCol", "sbStatus", "sbLines", "sbTopLine", "sbBytes", "sbText"})
      set(name, "");
    return;
  }
  set("sbKey", editor_->InsertMode() ? "Ins" : "Ovr");
  if (editor_->Loading()) {  // the editor calls again when the whole text is in
    for (const char* name : {"sbRowCol", "sbLines", "sbTopLine", "sbBytes", "sbText"}) set(name, "");
    set("sbStatus", "Loading");
    RefreshStates();
    return;
  }
  TNoteSheet* sheet = CurrentSheet();
  set("sbText", sheet->doc.IsForm() ? "Binary form"
                                    : EncodingName(editor_->File()) + ", " + LineEndName(editor_->File().LineEnd()));
  if (editor_->document()->isEmpty()) {
    for (const char* name : {"sbRowCol", "sbStatus", "sbLines", "sbTopLine", "sbBytes"}) set(name, "");
  } else {
    set("sbRowCol", std::to_string(editor_->CaretLine()) + ":" + std::to_string(editor_->CaretColumn()));
    set("sbStatus", editor_->Modified() ? "Modified" : "");
    set("sbLines", std::to_string(editor_->LineCount()));
    set("sbTopLine", std::to_string(editor_->TopLine()));
    set("sbBytes", std::to_string(editor_->TextLength()));
  }
  RefreshStates();
}

void TEditForm::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  ApplyWrapToWindow();  // FormResize
}

bool TEditForm::eventFilter(QObject* watched, QEvent* event) {
  // Returning true consumes tool-tip events, which hides the tool bar hints while "&Hints" is off.
  if (event->type() == QEvent::ToolTip && !hints_) return true;
  return QMainWindow::eventFilter(watched, event);
}

// --- search ------------------------------------------------------------------

// Searches the current page from the caret, then the pages after it (before
// it, backward) from their start (end); the page with the match becomes the
// current one.
bool TEditForm::SearchPages(const std::string& text, unsigned options) {
  if (!editor_ || text.empty()) return false;
  THourGlass hourGlass;
  if (editor_->Search(text, options)) return true;
  // Example: with pages 0 to 3 and page 1 current, a forward search tries pages 2 and 3, and a
  // backward search tries page 0. soGlobal makes those pages search from their start or end
  // instead of their caret.
  const int step = (options & soBackward) ? -1 : 1;
  for (int i = ActivePage() + step; i >= 0 && i < PageCount(); i += step) {
    if (EditorAt(i)->Search(text, options | soGlobal)) {
      SetActivePage(i);
      editor_->setFocus();
      return true;
    }
  }
  return false;
}

// "Find at Cursor": a selection within one line is the text to find.
bool TEditForm::PrepareFind() {
  if (!editor_) return false;
  // Only a non-empty selection within a single line replaces findText_; a selection spanning
  // several lines leaves it unchanged.
  if (settings_.FindAt && editor_->HasSelection()) {
    const std::string selected = editor_->SelectedText();
    if (!selected.empty() && selected.find('\n') == std::string::npos) findText_ = selected;
  }
  return true;
}

void TEditForm::FindText(bool fromDialog) {
  // The dialog is closed after the search, whatever the result, and a failed search is reported
  // after that.
  const bool found = SearchPages(findText_, SearchOptionsOf(findOptions_, false));
  if (fromDialog) Dialogs().CloseFind();
  if (!found) NotFound(findText_);
}

void TEditForm::smReplaceClick() {
  if (!editor_) return;
  TFindRequest request;
  request.replace = true;
  // The replace dialog starts with its own last find text, or with the find dialog's text if it
  // has none.
  request.findText = replaceFindText_.empty() ? findText_ : replaceFindText_;
  request.replaceText = replaceText_;
  // The search always starts downward, and only match case and whole word are carried over from
  // the last replace.
  request.options = frDown | (replaceOptions_ & (frMatchCase | frWholeWord));
  ShowFind(std::move(request), [this](const TFindEvent& event) {
    if (event.options & (frReplace | frReplaceAll))
      ReplaceDialog1Replace(event);
    else
      ReplaceDialog1Find(event);
  });
}

void TEditForm::ReplaceDialog1Find(const TFindEvent& event) {
  replaceFindText_ = event.findText;
  replaceOptions_ = event.options;
  findText_ = event.findText;  // the find dialog takes the text over
  if (!SearchPages(event.findText, SearchOptionsOf(event.options, true))) NotFound(event.findText);
}

// One replacement at the match (the current page's, else the next page's
// that has one), or every match of the current page.
bool TEditForm::ReplaceInPages(const TFindEvent& event) {
  // Replace All works on the current page only. A single replace tries the match at the current
  // position first, then searches onward through the pages and replaces at the match it finds.
  // Returns whether anything was replaced.
  if (!editor_ || event.findText.empty()) return false;
  TSearchOptions options = SearchOptionsOf(event.options, true);
  if (event.options & frReplaceAll) return editor_->Replace(event.findText, event.replaceText, options | soReplaceAll | soGlobal) > 0;
  if (editor_->Replace(event.findText, event.replaceText, options) > 0) return true;
  if (!SearchPages(event.findText, options)) return false;
  return editor_->Replace(event.findText, event.replaceText, options) > 0;
}

void TEditForm::ReplaceDialog1Replace(const TFindEvent& event) {
  replaceFindText_ = event.findText;
  replaceText_ = event.replaceText;
  replaceOptions_ = event.options;
  if (!ReplaceInPages(event)) NotFound(event.findText);
  RefreshStates();
}

void TEditForm::smGotoClick() {
  if (!editor_) return;
  std::string value = "1";
  const std::string prompt = "Enter Line Number (1 to " + std::to_string(editor_->LineCount()) + ")";
  if (!Dialogs().InputQuery("Go to Line Number", prompt, value, this)) return;
  const int line = StrToInt(Trim(value));
  if (line >= 1 && line <= editor_->LineCount()) editor_->SetCaret(line, 1);
}

void TEditForm::Marker01Click(int n) {
  if (!editor_) return;
  // A marker that is set is cleared; otherwise it is set at the caret.
  if (editor_->IsMarkerSet(n)) editor_->ClearMarker(n);
  else editor_->SetMarker(n);
}

void TEditForm::Marker02Click(int n) {
  if (editor_) editor_->GotoMarker(n);
}

// --- print, send, help -------------------------------------------------------

void TEditForm::fmPrintClick() {
  if (!editor_) return;
  // The report is titled with the window title, which is the current page's caption.
  TNpTextRep report(*editor_, FromQString(windowTitle()));
  report.Report().PrintWithDialog(this);
}

void TEditForm::fmPpvClick() {
  if (!editor_) return;
  TNpTextRep report(*editor_, FromQString(windowTitle()));
  report.Report().Preview(this);
}

// The text as the body of a new message in the user's mail program.
void TEditForm::fmSendClick() {
  if (!HasText()) return;
  std::string body;
  // Every line, the last one included, ends with CR LF in the body.
  for (int i = 1; i <= editor_->LineCount(); ++i) body += editor_->LineText(i) + "\r\n";
  // A process still running from an earlier send is replaced; the old one is deleted later and no
  // longer reports.
  if (mail_) mail_->deleteLater();
  mail_ = new QProcess(this);
  mail_->setObjectName("MailProcess");
  QProcess* process = mail_;
  // Acts only while this process is still the current one, so a replaced process never shows the
  // error.
  auto failed = [this, process] {
    if (mail_ != process) return;
    mail_ = nullptr;
    process->deleteLater();
    MessageDlg("Error sending mail", mtError, mbOK);
  };
  // Only a failure to start is reported here; crashes and failed exits come through finished.
  connect(process, &QProcess::errorOccurred, this, [failed](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) failed();
  });
  // A non-zero exit code or an abnormal exit counts as failure; a clean exit just releases the
  // process.
  connect(process, &QProcess::finished, this, [this, process, failed](int code, QProcess::ExitStatus status) {
    if (code != 0 || status != QProcess::NormalExit) {
      failed();
    } else if (mail_ == process) {
      mail_ = nullptr;
      process->deleteLater();
    }
  });
  process->start(QString(kMailProgram), {QStringLiteral("--body"), ToQString(body)});
}

void TEditForm::hmAboutClick() {
  ShowAboutBox(this, ModulePath(), "About Notepad");
}

}  // namespace vesper::notepad
