/*
 * Main window of the resource editor. It owns one project in `res_`: a project tree on the left
 * and a stack of pages on the right (a version form, a notes memo, and a list view for each other
 * kind of resource). Opening or creating a project builds a fresh `TResources` and swaps it in
 * with `ReplaceProject`, which drops every open item editor and refills all pages from the new
 * data. Saving copies the notes back first, then writes the project, and may compile it and
 * refresh the IDE project. The flag `modified_` drives the save prompts and the status bar.
 * `busy_` stops editors from reloading while a list is refilled, and `loading_` stops the notes
 * fill from counting as an edit. Settings come from the registry at construction and are written
 * back on close.
 */
#include "wizards/resedit/ResEditr.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ide/ToolIntf.h"
#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/Format.h"
#include "platform/Registry.h"
#include "platform/StrUtils.h"
#include "shared/aux/VesMrulist.h"
#include "shared/controls/VesAbout.h"
#include "ui/ActionIcons.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/HourGlass.h"
#include "ui/NamedActions.h"
#include "ui/QtText.h"
#include "ui/ReportEngine.h"
#include "wizards/resedit/HistEditor.h"
#include "wizards/resedit/ItemEditor.h"
#include "wizards/resedit/MsgEditor.h"
#include "wizards/resedit/PicEditor.h"
#include "wizards/resedit/RcDataEditor.h"
#include "wizards/resedit/PictureView.h"
#include "wizards/resedit/ResDefaults.h"
#include "wizards/resedit/ResListView.h"
#include "wizards/resedit/StrEditor.h"
#include "wizards/resedit/VersionPage.h"
#include "wizards/resedit/core/LibraryProject.h"
#include "wizards/resedit/core/RcScript.h"
#include "wizards/resedit/core/ResListings.h"
#include "wizards/resedit/core/Resources.h"

namespace vesper::resedit {
namespace {

// Data roles on tree nodes: the page index lets a clicked node map back to its page, and the kind
// is stored beside it.
constexpr int kPageRole = Qt::UserRole;
constexpr int kKindRole = Qt::UserRole + 1;

// Indexed by `TResPage`, so the entries must stay in the enum's order. `PageInfo` and
// `CreatePages` both index it directly.
const TResPageInfo kPages[rpCount] = {
    {"Version", 16}, {"Strings", 6}, {"Bitmaps", 2}, {"Icons", 3},  {"Cursors", 1},
    {"RCData", 10},  {"Msg Table", 11}, {"History", 242}, {"Notes", 0},
};

// Columns shared by the bitmap, icon, cursor and RCData pages, in the order `FileRow` fills them.
const std::vector<std::string> kFileColumns = {"Name", "Id", "Options", "By Name", "Comp", "File"};

QIcon StdIcon(QStyle::StandardPixmap pixmap) { return QApplication::style()->standardIcon(pixmap); }

QIcon PageIcon(TResPage page) {
  switch (page) {
    case rpVersion: return StdIcon(QStyle::SP_MessageBoxInformation);
    case rpStrings: return StdIcon(QStyle::SP_FileDialogDetailedView);
    case rpBitmaps: return StdIcon(QStyle::SP_DesktopIcon);
    case rpIcons: return StdIcon(QStyle::SP_ComputerIcon);
    case rpCursors: return StdIcon(QStyle::SP_ArrowUp);
    case rpRcData: return StdIcon(QStyle::SP_DriveHDIcon);
    case rpMessages: return StdIcon(QStyle::SP_MessageBoxWarning);
    case rpHistory: return StdIcon(QStyle::SP_FileDialogInfoView);
    default: return StdIcon(QStyle::SP_FileIcon);
  }
}

// RCData gets the file columns plus "Type", seven in all, matching the row `FillList` builds for
// it.
std::vector<std::string> ColumnsOf(TResPage page) {
  switch (page) {
    case rpStrings: return {"Name", "Id", "Block", "Strings"};
    case rpRcData: {
      std::vector<std::string> c = kFileColumns;
      c.push_back("Type");
      return c;
    }
    case rpMessages: return {"Name", "Id", "Severity", "Facility", "Text"};
    case rpHistory: return {"File Version", "Product Version", "Date", "Author", "Comments"};
    default: return kFileColumns;
  }
}

// Column letter for a compression method: `rcRle` gives "R", `rcLzh` gives "Z", anything else
// gives an empty string.
const char* CompressionLetter(uint8_t method) { return method == rcRle ? "R" : method == rcLzh ? "Z" : ""; }

// Cells follow `kFileColumns`: name, id, memory options, "Y" or "N" for load by name, compression
// letter and file name.
std::vector<std::string> FileRow(const TFileEntry& e, bool byName, uint8_t compression) {
  return {e.Name, std::to_string(e.Id), MemOptionText(e.MemOptions), byName ? "Y" : "N", CompressionLetter(compression),
          e.FileName};
}

// Builds one row per item. `Items()` yields pointer-like elements, so each one is dereferenced
// before it is handed to `rowOf`.
template <class List, class RowOf>
std::vector<std::vector<std::string>> RowsOf(const List& list, RowOf rowOf) {
  std::vector<std::vector<std::string>> rows;
  for (auto& e : list.Items()) rows.push_back(rowOf(*e));
  return rows;
}

// Falls back to the number itself; for example, a severity of 3 with no listed name shows as "3".
std::string NameOf(const TNameValueList& list, uint32_t value) {
  const TNameValue* nv = FindListValue(list, value);
  return nv ? nv->Name : std::to_string(value);
}

// The file of a project whose name differs only in letter case.
std::string FindAnyCase(const std::string& fileName) {
  // An empty or existing name is returned as it is. Otherwise the folder (the current directory
  // when the name has no path) is scanned for a file whose name matches ignoring case. The folder
  // plus the file's real name is returned, or an empty string when nothing matches.
  if (fileName.empty() || FileExists(fileName)) return fileName;
  std::string folder = ExtractFilePath(fileName), wanted = UpperCase(ExtractFileName(fileName));
  for (const TSearchRec& rec : FindFiles(folder.empty() ? "." : folder, "*", 0))
    if (UpperCase(rec.Name) == wanted) return folder + rec.Name;
  return "";
}

}  // namespace

// Indexes `kPages` directly by page.
const TResPageInfo& PageInfo(TResPage page) { return kPages[page]; }

// Maps the 1-based setting to a page: 2 gives `rpStrings`, 9 gives `rpNotes`, and 0 or 10 falls
// back to `rpVersion`.
TResPage StartPageOf(int startPage) {
  return startPage >= 1 && startPage <= int(rpCount) ? TResPage(startPage - 1) : rpVersion;
}

// ---------------------------------------------------------------- the window

TResEditr::TResEditr(ide::TIToolServices* toolServices, std::string modulePath, QWidget* parent)
    : QMainWindow(parent), toolServices_(toolServices), modulePath_(std::move(modulePath)) {
  // Settings are read before the menus are built because `CreateMenus` uses `CompMenu`. Actions
  // are created before the menus and toolbar, which look them up by name. Pages are created before
  // `ReadWindowSettings`, whose `SetListStyle` needs the lists.
  setObjectName("ResEditr");
  setWindowTitle("Resource Editor");
  resize(900, 560);
  setAcceptDrops(true);
  settings_ = ReadRegistrySettings(UserIO());
  CreateActions();
  CreateMenus();
  CreateToolBar();
  CreatePages();
  CreateStatusBar();
  ReadWindowSettings();
  // `res_` does not exist yet, so this only sets the toolbar. `NewResources` then reads the
  // compression action, which `CreateActions` has already made.
  ApplySettings(settings_);
  ReplaceProject(NewResources());
  // No file is open yet, so every command that needs a saved project starts disabled.
  SetProjectCommands(false);
  SelectStartPage();
  SetModified(false);
}

// Open item editors are deleted before the settings are written.
TResEditr::~TResEditr() {
  for (TItemEditor* editor : editors_) delete editor;
  WriteSettings();
}

// Actions listed with a null handler take arguments or no handler of their own; the ones that do
// something are connected below with lambdas.
void TResEditr::CreateActions() {
  CreateNamedActions<TResEditr>(this, actions_, {
      {"fmOpen", "&Open...", "Open a resource project", &TResEditr::fmOpenClick},
      {"fmNew", "New", "New resource project", &TResEditr::fmNewClick},
      {"fmCompile32", "&Compile 32 Bit", "Compile 32 bit resources", nullptr},
      {"fmCompile16", "Compile 16 Bit", "Compile 16 bit resources", nullptr},
      {"fmCompile32NoVer", "Compile 32 Bit omit Version Recource", "", nullptr},
      {"fmCompile16NoVer", "Compile 16 Bit omit Version Reource", "", nullptr},
      {"fmSave", "&Save", "Save the resource project", nullptr},
      {"fmSaveAs", "Save &as...", "", nullptr},
      {"fmConvertRc", "Convert to &RC file...", "", &TResEditr::fmConvertRcClick},
      {"fmSaveStrings", "Save Ascii S&trings...", "", &TResEditr::fmSaveStringsClick},
      {"fmSaveHistory", "Save Ascii &History...", "", &TResEditr::fmSaveHistoryClick},
      {"fmSaveHtml", "Save History as HTM&L file...", "", &TResEditr::fmSaveHtmlClick},
      {"fmCreateDll", "Create Resource &Dll source...", "", &TResEditr::fmCreateDllClick},
      {"fmPrint", "&Print...", "", &TResEditr::fmPrintClick},
      {"fmPreview", "Print Pre&view...", "", &TResEditr::fmPreviewClick},
      {"fmPrintSetup", "Print &Setup...", "", &TResEditr::fmPrintSetupClick},
      {"fmExit", "E&xit", "", nullptr},
      {"dmReadReg", "&Read from Registry", "", &TResEditr::dmReadRegClick},
      {"dmAllowCompression", "&Allow Compression", "", &TResEditr::dmAllowCompressionClick},
      {"dmOptions", "&Options...", "Default settings", &TResEditr::dmOptionsClick},
      {"vmReport", "&Report", "", nullptr},
      {"vmList", "&List", "", nullptr},
      {"vmLargeIcons", "Large &Icons", "", nullptr},
      {"vmSmallIcons", "&Small Icons", "", nullptr},
      {"hmContents", "&Contents", "Help", &TResEditr::hmContentsClick},
      {"hmAbout", "&About", "", &TResEditr::hmAboutClick},
      {"tbInsert", "Insert resource", "Insert resource", nullptr},
      {"pmEdit", "&Edit", "", nullptr},
      {"pmFind", "&Find", "", &TResEditr::pmFindClick},
      {"pmNoCompAll", "No compression for ALL", "", nullptr},
      {"pmRleAll", "Rle compression for ALL", "", nullptr},
      {"pmLzhAll", "Lzh Compression for all", "", nullptr},
  });
  // Connects an action to a handler wrapped by `Guarded`.
  auto on = [this](const char* name, auto handler) {
    connect(actions_[name], &QAction::triggered, this, Guarded(std::move(handler)));
  };
  on("fmCompile32", [this] { CompileCommand(true, false); });
  on("fmCompile16", [this] { CompileCommand(false, false); });
  on("fmCompile32NoVer", [this] { CompileCommand(true, true); });
  on("fmCompile16NoVer", [this] { CompileCommand(false, true); });
  on("fmSave", [this] { Save(); });
  on("fmSaveAs", [this] { SaveAs(); });
  on("fmExit", [this] { close(); });
  on("tbInsert", [this] { OpenEditor(page_); });
  on("pmEdit", [this] { OpenEditor(page_); });
  on("pmNoCompAll", [this] { SetCompressionForAll(page_, rcNone); });
  on("pmRleAll", [this] { SetCompressionForAll(page_, rcRle); });
  on("pmLzhAll", [this] { SetCompressionForAll(page_, rcLzh); });
  actions_["fmOpen"]->setIcon(ActionIcon(TActionIcon::Open));
  actions_["fmNew"]->setIcon(StdIcon(QStyle::SP_FileIcon));
  actions_["fmSave"]->setIcon(StdIcon(QStyle::SP_DialogSaveButton));
  actions_["fmPrint"]->setIcon(ActionIcon(TActionIcon::Print));
  actions_["fmPreview"]->setIcon(ActionIcon(TActionIcon::PrintPreview));
  actions_["hmContents"]->setIcon(ActionIcon(TActionIcon::Help));
  actions_["hmContents"]->setShortcut(QKeySequence::HelpContents);
  actions_["dmOptions"]->setIcon(StdIcon(QStyle::SP_FileDialogContentsView));
  actions_["tbInsert"]->setIcon(StdIcon(QStyle::SP_FileDialogNewFolder));
  actions_["fmCompile32"]->setIconText("32");
  actions_["fmCompile16"]->setIconText("16");
  // Compression starts allowed; `NewResources` copies this state into every project it creates.
  actions_["dmAllowCompression"]->setCheckable(true);
  actions_["dmAllowCompression"]->setChecked(true);
  // The group makes the four view styles exclusive. `style` is copied through an init-capture
  // because a structured binding cannot be captured directly in C++17.
  auto* styles = new QActionGroup(this);
  const std::pair<const char*, TListStyle> styleActions[] = {{"vmReport", TListStyle::lsReport},
                                                             {"vmList", TListStyle::lsList},
                                                             {"vmLargeIcons", TListStyle::lsLargeIcons},
                                                             {"vmSmallIcons", TListStyle::lsSmallIcons}};
  for (auto& [name, style] : styleActions) {
    QAction* action = actions_[name];
    action->setCheckable(true);
    styles->addAction(action);
    connect(action, &QAction::triggered, this, [this, style = style] { SetListStyle(style); });
  }
  actions_["vmReport"]->setChecked(true);
}

void TResEditr::CreateMenus() {
  auto add = [this](QMenu* menu, std::initializer_list<const char*> names) { AddNamedActions(menu, actions_, names); };
  QMenu* file = menuBar()->addMenu("&File");
  file->setObjectName("mFile");
  add(file, {"fmOpen", "fmNew", "", "fmCompile32", "fmCompile16", "fmCompile32NoVer", "fmCompile16NoVer", "", "fmSave",
             "fmSaveAs", "", "fmConvertRc", "fmSaveStrings", "fmSaveHistory", "fmSaveHtml", "fmCreateDll", "",
             "fmPrint", "fmPreview", "fmPrintSetup", ""});
  mru_ = new TVesMRUFileList(this);
  mru_->setObjectName("Mru");
  // The recent-file list is given the print-setup action, is stored under its own registry key,
  // and reopens files through `OpenRecent`, which asks to save first.
  mru_->SetFileMenu(actions_["fmPrintSetup"]);
  mru_->SetAutoSaveName("\\Software\\Vesper\\ResEditor\\Mru");
  mru_->SetAutoSaveKey("MRUF");
  if (mru_->Submenu()) mru_->Submenu()->setObjectName("MruMenu");
  mru_->OnMRUItemClick = [this](TVesMRUFileList&, const std::string& fileName) {
    RunGuarded([&] { OpenRecent(fileName); });
  };
  file->addSeparator();
  add(file, {"fmExit"});

  compileMenu_ = menuBar()->addMenu("Compile");
  compileMenu_->setObjectName("mCompile");
  // Each compile switch is a checkable action, checked by default and stored in `actions_` so
  // `Switches()` can read it.
  const char* const switches[][2] = {{"cmBitmaps", "Bitmaps"},   {"cmIcons", "Icons"},
                                     {"cmCursors", "Cursors"},   {"cmRcData", "RCData"},
                                     {"cmStrings", "Strings"},   {"cmMessages", "Message Tables"},
                                     {"cmVersion", "Version"},   {"cmPopUps", "PopUps"}};
  for (auto& s : switches) {
    auto* action = compileMenu_->addAction(s[1]);
    action->setObjectName(s[0]);
    action->setCheckable(true);
    action->setChecked(true);
    actions_[s[0]] = action;
  }
  // Hiding the menu does not disable the switches; `Switches()` still reads their checked state.
  compileMenu_->menuAction()->setVisible(settings_.CompMenu);

  QMenu* defaults = menuBar()->addMenu("&Defaults");
  defaults->setObjectName("mDefaults");
  add(defaults, {"dmReadReg", "dmAllowCompression", "", "dmOptions"});
  QMenu* view = menuBar()->addMenu("&View");
  view->setObjectName("mView");
  add(view, {"vmReport", "vmList", "vmLargeIcons", "vmSmallIcons"});
  QMenu* help = menuBar()->addMenu("&Help");
  help->setObjectName("mHelp");
  add(help, {"hmContents", "hmAbout"});

  popup_ = new QMenu(this);
  popup_->setObjectName("pmList");
  add(popup_, {"pmEdit", "pmFind"});
  // The separator is kept as an action so `UpdatePopup` can hide it together with the three
  // compression items.
  actions_["pmSep"] = popup_->addSeparator();
  add(popup_, {"pmNoCompAll", "pmRleAll", "pmLzhAll"});
}

// A fixed toolbar made from the named actions. `ApplySettings` shows or hides it and sets its
// tooltip duration.
void TResEditr::CreateToolBar() {
  tb_ = addToolBar("Tool Bar");
  tb_->setObjectName("Tb");
  tb_->setMovable(false);
  AddNamedToolButtons(tb_, actions_,
                      {"fmNew", "fmOpen", "fmSave", "", "tbInsert", "", "fmCompile16", "fmCompile32", "", "dmOptions",
                       "hmContents"});
}

// Builds one tree node and one stacked widget per page, in page order, so a page's index is both
// its node's stored role and its position in the stack.
void TResEditr::CreatePages() {
  tv_ = new QTreeWidget;
  tv_->setObjectName("Tv");
  tv_->setHeaderHidden(true);
  // The root shows the default project name until `SetRootText` replaces it.
  root_ = new QTreeWidgetItem(tv_, {kDefaultProjectName});
  auto* resources = new QTreeWidgetItem(root_, {"Resources"});
  auto* additional = new QTreeWidgetItem(root_, {"Additional"});
  pages_ = new QStackedWidget;
  pages_->setObjectName("PageControl");
  for (int p = 0; p < rpCount; ++p) {
    TResPage page = TResPage(p);
    // History and Notes sit under "Additional"; this relies on them coming last in the enum.
    auto* node = new QTreeWidgetItem(page >= rpHistory ? additional : resources, {kPages[p].Node});
    node->setData(0, kPageRole, p);
    node->setData(0, kKindRole, kPages[p].Kind);
    node->setIcon(0, PageIcon(page));
    nodes_[size_t(p)] = node;
    QWidget* widget;
    // The version form sits inside a scroll area, and any change to it marks the project modified.
    if (page == rpVersion) {
      version_ = new TVersionPage;
      version_->OnChanged = [this] { SetModified(true); };
      auto* scroll = new QScrollArea;
      scroll->setWidget(version_);
      scroll->setWidgetResizable(true);
      widget = scroll;
    } else if (page == rpNotes) {
      notes_ = new QPlainTextEdit;
      notes_->setObjectName("MemoNotes");
      // `FillPages` sets `loading_` while it replaces the memo text, so loading a project does not
      // count as an edit.
      connect(notes_, &QPlainTextEdit::textChanged, this, [this] {
        if (!loading_) SetModified(true);
      });
      widget = notes_;
    } else {
      auto* list = new TResListView(ColumnsOf(page), PageIcon(page));
      // The object name drops the spaces from the caption; for example, "Msg Table" gives
      // "LvMsgTable".
      list->setObjectName(QString("Lv") + QString(kPages[p].Node).remove(' '));
      list->OnRowChanged = [this, page](int row) { ListRowChanged(page, row); };
      list->OnRowActivated = [this, page](int) { RunGuarded([&] { OpenEditor(page); }); };
      list->OnContextMenu = [this](const QPoint& at) {
        UpdatePopup();
        popup_->popup(at);
      };
      lists_[size_t(p)] = list;
      widget = list;
    }
    pages_->addWidget(widget);
  }
  tv_->expandAll();
  // The root and the two group nodes carry no page role, so selecting them changes nothing.
  connect(tv_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* node) {
    if (node && node->data(0, kPageRole).isValid()) SelectPage(TResPage(node->data(0, kPageRole).toInt()));
  });
  auto* splitter = new QSplitter;
  splitter->setObjectName("Splitter");
  splitter->addWidget(tv_);
  splitter->addWidget(pages_);
  splitter->setSizes({170, 590});
  setCentralWidget(splitter);
}

// Panel 0 holds status text, panel 1 the "Modified" flag and panel 2 file details. Only panel 2
// stretches.
void TResEditr::CreateStatusBar() {
  statusBar()->setObjectName("Sb");
  for (int i = 0; i < 3; ++i) {
    auto* panel = new QLabel(i == 0 ? " Ready" : "");
    panel->setObjectName(QString("SbPanel%1").arg(i));
    panel->setMinimumWidth(i == 1 ? 70 : 160);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    statusBar()->addWidget(panel, i == 2 ? 1 : 0);
    panels_.push_back(panel);
  }
}

// A stored size is used only within 300..10000 by 200..10000, and a position only within 0..10000.
// Missing values read as -1, so the first run keeps the 900 by 560 default. A view style outside
// 0..3 falls back to Report.
void TResEditr::ReadWindowSettings() {
  TRegIniFile ini(kSettingsKey);
  int width = ini.ReadInteger(kWindowSection, "Width", -1), height = ini.ReadInteger(kWindowSection, "Height", -1);
  if (width >= 300 && height >= 200 && width <= 10000 && height <= 10000) resize(width, height);
  int left = ini.ReadInteger(kWindowSection, "Left", -1), top = ini.ReadInteger(kWindowSection, "Top", -1);
  if (left >= 0 && top >= 0 && left <= 10000 && top <= 10000) move(left, top);
  int style = ini.ReadInteger(kWindowSection, "ViewStyle", 0);
  const char* const names[] = {"vmReport", "vmList", "vmLargeIcons", "vmSmallIcons"};
  if (style < 0 || style > 3) style = 0;
  actions_[names[style]]->setChecked(true);
  SetListStyle(TListStyle(style));
}

// All lists share one style, so the Strings list stands for all of them. Any `std::exception`
// while writing is ignored so closing still proceeds.
void TResEditr::WriteSettings() {
  try {
    WriteRegistrySettings(settings_);
    TRegIniFile ini(kSettingsKey);
    ini.WriteInteger(kWindowSection, "Left", x());
    ini.WriteInteger(kWindowSection, "Top", y());
    ini.WriteInteger(kWindowSection, "Width", width());
    ini.WriteInteger(kWindowSection, "Height", height());
    ini.WriteInteger(kWindowSection, "ViewStyle", int(lists_[rpStrings]->Style()));
  } catch (const std::exception&) {
    // Settings that cannot be written are not worth a failure at close.
  }
}

// ---------------------------------------------------------------- state

TResUserIO TResEditr::UserIO() {
  // Routes the project layer's questions to message boxes and its progress text to the first
  // status panel.
  TResUserIO io;
  io.Ask = [this](const TResNotice& n) {
    return MessageDlg(n.Text, n.Type, n.Buttons, n.DefaultButton, n.Caption);
  };
  io.Progress = [this](const std::string& text) { SetStatus(text); };
  return io;
}

// Does nothing before the status bar exists. `repaint` draws the text at once, because long
// operations call this without returning to the event loop.
void TResEditr::SetStatus(const std::string& text) {
  if (panels_.empty()) return;
  panels_[0]->setText(ToQString(text));
  panels_[0]->repaint();
}

std::string TResEditr::PanelText(int index) const { return FromQString(panels_.at(size_t(index))->text()); }

// Also refreshes panel 2, whose text includes the modified state for file pages.
void TResEditr::SetModified(bool modified) {
  modified_ = modified;
  if (panels_.size() > 1) panels_[1]->setText(modified ? "Modified" : "");
  UpdateInfoPanel();
}

// Needs a project already loaded; the constructor creates one.
void TResEditr::SetCppMode(bool cpp) {
  cpp_ = cpp;
  res_->SetCppOutput(cpp);
}

// `CompressionAllowed` is saved and restored around the project's own `ApplySettings`, so the menu
// toggle survives a settings change. The C++ output mode is also reapplied. A tooltip duration of
// 1 ms hides hints; -1 restores Qt's default.
void TResEditr::ApplySettings(const TResSettings& settings) {
  settings_ = settings;
  tb_->setVisible(settings_.Toolbar);
  for (QWidget* w : tb_->findChildren<QWidget*>()) w->setToolTipDuration(settings_.Hints ? -1 : 1);
  if (res_) {
    bool allowed = res_->CompressionAllowed;
    res_->ApplySettings(settings_);
    res_->CompressionAllowed = allowed;
    res_->SetCppOutput(cpp_);
  }
}

// A new project takes its language, defaults, output mode and version data from the current
// settings, and its compression from the menu toggle.
std::unique_ptr<TResources> TResEditr::NewResources() const {
  auto res = std::make_unique<TResources>(settings_.DefaultLanguageName, uint16_t(settings_.Language));
  res->ApplySettings(settings_);
  res->SetCppOutput(cpp_);
  res->CompressionAllowed = actions_.at("dmAllowCompression")->isChecked();
  res->Version.Reset(settings_);
  return res;
}

// Editors are deleted and their slots cleared before `res_` is replaced, so no editor is left
// holding rows of the old project.
void TResEditr::ReplaceProject(std::unique_ptr<TResources> res) {
  for (TItemEditor*& editor : editors_) {
    delete editor;
    editor = nullptr;
  }
  res_ = std::move(res);
  FillPages();
}

// `loading_` covers the memo fill so its `textChanged` signal does not mark the project modified.
void TResEditr::FillPages() {
  loading_ = true;
  version_->Load(&res_->Version);
  notes_->setPlainText(ToQString(res_->Notes.Text));
  loading_ = false;
  for (int p = 0; p < rpCount; ++p)
    if (lists_[size_t(p)]) FillList(TResPage(p));
}

// Rebuilds one list from the project and then selects row `select`.
void TResEditr::FillList(TResPage page, int select) {
  TResListView* list = lists_[size_t(page)];
  if (!list) return;
  const TResources& r = *res_;
  std::vector<std::vector<std::string>> rows;
  switch (page) {
    case rpStrings:
      rows = RowsOf(r.Strings, [](const TStringEntry& e) {
        // The block number is the id divided by 16, plus 1; for example, id 35 is in block 3.
        return std::vector<std::string>{e.Name, std::to_string(e.Id), std::to_string(e.Id / 16 + 1), e.Text};
      });
      break;
    case rpBitmaps:
      rows = RowsOf(r.Bitmaps, [](const TBmpEntry& e) { return FileRow(e, e.LoadByName, e.Compression); });
      break;
    case rpIcons: rows = RowsOf(r.Icons, [](const TIconEntry& e) { return FileRow(e, e.LoadByName, 0); }); break;
    case rpCursors: rows = RowsOf(r.Cursors, [](const TCursorEntry& e) { return FileRow(e, e.LoadByName, 0); }); break;
    case rpRcData:
      rows = RowsOf(r.RcData, [](const TRcDataEntry& e) {
        std::vector<std::string> row = FileRow(e, false, e.Compression());
        row.push_back(RcDataKindCaption(e.Kind()));
        return row;
      });
      break;
    case rpMessages:
      rows = RowsOf(r.Messages, [&r](const TMessageEntry& e) {
        return std::vector<std::string>{e.Name, std::to_string(e.Id), NameOf(r.Messages.Severities, e.Severity),
                                        NameOf(r.Messages.Facilities, e.Facility), r.Messages.DisplayText(e)};
      });
      break;
    case rpHistory:
      for (auto& e : r.History.Items())
        rows.push_back({VersionText(UnpackVersion(e->FileVersion)), VersionText(UnpackVersion(e->ProductVersion)),
                        FormatDateTime("dd mmm yyyy hh:nn", e->Date), e->Author, e->Comments});
      break;
    default: break;
  }
  // `busy_` is saved and restored so a nested refill keeps the outer state. While it is set,
  // `ListRowChanged` does not reload editors.
  bool wasBusy = busy_;
  busy_ = true;
  list->SetRows(rows);
  if (page == rpBitmaps) ShowPictureIcons(page, r.Bitmaps);
  if (page == rpIcons) ShowPictureIcons(page, r.Icons);
  if (page == rpCursors) ShowPictureIcons(page, r.Cursors);
  // A selection past the end goes to the last row. On an empty list that is -1, which leaves no
  // row selected.
  list->SetCurrentRow(select >= list->Count() ? list->Count() - 1 : select);
  busy_ = wasBusy;
}

// Rows whose file gives a null icon keep the icon `SetRows` gave them.
template <class List>
void TResEditr::ShowPictureIcons(TResPage page, const List& list) {
  for (int i = 0; i < list.Count(); ++i) {
    QIcon icon = PictureIcon(PictureKindOf(page), ResolveResFile(*res_, list.At(i)->FileName));
    if (!icon.isNull()) lists_[size_t(page)]->SetRowIcon(i, icon);
  }
}

TResListView* TResEditr::ListOf(TResPage page) const { return lists_[size_t(page)]; }

// Joins each row's cells with " | "; for example, {"A", "1"} gives "A | 1". A leading empty cell
// adds no separator, so {"", "1"} gives "1".
std::vector<std::string> TResEditr::ListRows(TResPage page) const {
  std::vector<std::string> rows;
  TResListView* list = lists_[size_t(page)];
  for (int i = 0; list && i < list->Count(); ++i) {
    std::string line;
    for (const std::string& cell : list->Row(i)) line += (line.empty() ? "" : " | ") + cell;
    rows.push_back(line);
  }
  return rows;
}

void TResEditr::SetListStyle(TListStyle style) {
  for (TResListView* list : lists_)
    if (list) list->SetStyle(style);
}

QWidget* TResEditr::VersionPage() const { return version_; }

// Reads the switches even while the Compile menu is hidden.
TCompileSwitches TResEditr::Switches() const {
  auto on = [this](const char* name) { return actions_.at(name)->isChecked(); };
  TCompileSwitches s;
  s.Bitmaps = on("cmBitmaps");
  s.Icons = on("cmIcons");
  s.Cursors = on("cmCursors");
  s.RcData = on("cmRcData");
  s.Strings = on("cmStrings");
  s.MessageTables = on("cmMessages");
  s.Version = on("cmVersion");
  s.PopUps = on("cmPopUps");
  return s;
}

// The tree is updated only when its current node differs. Setting it fires `currentItemChanged`,
// which calls back here, and the check ends that loop. Insert is disabled on the Version and Notes
// pages, which have no item editor.
void TResEditr::SelectPage(TResPage page) {
  page_ = page;
  pages_->setCurrentIndex(int(page));
  if (tv_->currentItem() != nodes_[size_t(page)]) tv_->setCurrentItem(nodes_[size_t(page)]);
  actions_["tbInsert"]->setEnabled(page != rpVersion && page != rpNotes);
  UpdateInfoPanel();
}

void TResEditr::SelectStartPage() { SelectPage(StartPageOf(settings_.StartPage)); }

// The info panel follows only the visible page. The page's editor reloads only for a real row
// outside a refill.
void TResEditr::ListRowChanged(TResPage page, int row) {
  if (page == page_) UpdateInfoPanel();
  if (busy_ || row < 0) return;
  if (TItemEditor* editor = editors_[size_t(page)]) editor->LoadRow(row);
}

// For file pages, shows the resolved file's size and date with the modified state, or "FILE
// MISSING ?" when the path is empty or its date cannot be read. Other pages clear the panel.
void TResEditr::UpdateInfoPanel() {
  if (panels_.size() < 3) return;
  std::string text;
  TResListView* list = lists_[size_t(page_)];
  int row = list ? list->CurrentRow() : -1;
  const TFileEntry* entry = nullptr;
  switch (page_) {
    case rpBitmaps: entry = res_->Bitmaps.At(row); break;
    case rpIcons: entry = res_->Icons.At(row); break;
    case rpCursors: entry = res_->Cursors.At(row); break;
    case rpRcData: entry = res_->RcData.At(row); break;
    default: break;
  }
  if (entry) {
    std::string file = ResolveResFile(*res_, entry->FileName);
    TDateTime at = 0;
    if (file.empty() || !FileAgeDateTime(file, at))
      text = "FILE MISSING ?";
    else
      text = Format("%d bytes, dated : %s status %s", {FileSizeOf(file), FormatDateTime("dd mmm yyyy hh:nn", at),
                                                       std::string(modified_ ? "Modified" : "UnModified")});
  }
  panels_[2]->setText(ToQString(text));
}

void TResEditr::SetRootText(const std::string& text) { root_->setText(0, FileNameToQString(text)); }

// Print and preview need both a project file and a printer; print setup needs only a printer.
void TResEditr::SetProjectCommands(bool enabled) {
  for (const char* name : {"fmSave", "fmCompile32", "fmCompile16", "fmCompile32NoVer", "fmCompile16NoVer", "fmConvertRc",
                           "fmSaveStrings", "fmSaveHistory", "fmSaveHtml", "fmCreateDll"})
    actions_[name]->setEnabled(enabled);
  bool printer = enabled && PrinterExists();
  actions_["fmPrint"]->setEnabled(printer);
  actions_["fmPreview"]->setEnabled(printer);
  actions_["fmPrintSetup"]->setEnabled(PrinterExists());
}

// The memo is copied into the project only here, so every path that writes the notes must call
// this first.
void TResEditr::TakeNotes() { res_->Notes.Text = FromQString(notes_->toPlainText()); }

// ---------------------------------------------------------------- projects

std::string TResEditr::DefaultProjectFile() const {
  // Looks for the IDE project's name with a ".VRF" extension, ignoring letter case. Without tool
  // services it returns an empty string.
  if (!toolServices_) return "";
  std::string project = toolServices_->GetProjectName();
  return project.empty() ? "" : FindAnyCase(ChangeFileExt(project, ".VRF"));
}

// On the first call there is nothing to ask about and the constructor has already made a project.
// On later calls a refused save prompt returns false and leaves the window as it was. A run file
// is opened first, and an existing IDE project file opened after it replaces it.
bool TResEditr::PrepareShow() {
  bool first = !shown_;
  if (!first && !AskToSave()) return false;
  shown_ = true;
  SetModified(false);
  if (!runFile_.empty() && FileExists(runFile_)) OpenProject(runFile_);
  ideProject_ = toolServices_ ? toolServices_->GetProjectName() : "";
  if (!first) NewProject();
  std::string project = DefaultProjectFile();
  if (!project.empty() && FileExists(project)) OpenProject(project);
  SelectStartPage();
  return true;
}

// A missing file only shows a message and keeps the current project. A read that fails or throws
// discards the current project for a new empty one.
void TResEditr::OpenProject(const std::string& fileName) {
  if (!FileExists(fileName)) {
    MessageDlg("File " + fileName + " not found", mtInformation, mbOK);
    return;
  }
  THourGlass hourGlass;
  auto res = NewResources();
  res->SetFileName(fileName);
  bool ok = false;
  try {
    ok = res->ReadProject(UserIO());
  } catch (...) {
    HandleException();
  }
  if (!ok) {
    NewProject();
    return;
  }
  bool updated = false;
  // A loaded version resource can have its date set and its file version raised, per the settings;
  // either change counts as a modification. A project without one gets default version data from
  // the settings.
  if (res->Version.Present) {
    res->Version.RefreshVersionStrings();
    if (settings_.SetVerToCurTime) {
      res->Version.SetInternalDate(Now());
      updated = true;
    }
    if (settings_.IncVerOnLoad) {
      res->Version.IncFileVersion();
      updated = true;
    }
  } else {
    res->Version.Reset(settings_);
  }
  ReplaceProject(std::move(res));
  SetRootText(ExtractFileName(fileName));
  mru_->AddItem(fileName);
  setWindowTitle("[ " + FileNameToQString(fileName) + " ]");
  SetProjectCommands(true);
  // These four lists start on their first row; the picture lists keep the selection `FillList`
  // gave them.
  for (TResPage page : {rpStrings, rpHistory, rpMessages, rpRcData}) lists_[size_t(page)]->SetCurrentRow(0);
  SelectStartPage();
  SetModified(updated);
  SetStatus(" Ready");
}

void TResEditr::NewProject() {
  auto res = NewResources();
  ReplaceProject(std::move(res));
  SetRootText(kDefaultProjectName);
  setWindowTitle("[ Untitled ]");
  SetProjectCommands(false);
  SelectStartPage();
  SetModified(false);
}

// Yes saves, and a failed save returns false. No drops the changes. Anything else cancels. A
// successful save clears `modified_`, which ends the loop.
bool TResEditr::AskToSave() {
  while (modified_) {
    std::string name = res_->FileName().empty() ? "Untitled" : res_->FileName();
    switch (MessageDlg(name + " NOT saved yet.  Save ?", mtConfirmation, mbYesNoCancel)) {
      case mrYes:
        if (!Save()) return false;
        break;
      case mrNo: SetModified(false); return true;
      default: return false;
    }
  }
  return true;
}

// A forced close offers only Yes or No, ignores whether the save worked, and always allows the
// close.
bool TResEditr::CloseQuery(bool forced) {
  if (!forced) return AskToSave();
  if (!modified_) return true;
  std::string name = res_->FileName().empty() ? "Untitled" : res_->FileName();
  if (MessageDlg(name + " NOT saved yet.  Save ?", mtConfirmation, mbYesNo) == mrYes) Save();
  SetModified(false);
  return true;
}

// A project without a file name goes through `SaveAs`, which names it and calls back here. Compile
// errors are shown, but the save still succeeds. A write that throws resets the status and returns
// false, leaving the project modified.
bool TResEditr::Save() {
  if (res_->FileName().empty()) return SaveAs();
  TakeNotes();
  try {
    res_->WriteProject(UserIO());
    if (settings_.CompOnSave) {
      std::vector<std::string> errors;
      if (!CompileOnSave(*res_, UserIO(), Switches(), &errors)) ShowCompileErrors(errors);
    }
  } catch (...) {
    HandleException();
    SetStatus(" Ready");
    return false;
  }
  if (settings_.AutoUpdate) UpdateIdeProject();
  SetModified(false);
  return true;
}

// On a failed save the previous file name is restored, so the project does not point at a file
// that was never written.
bool TResEditr::SaveAs() {
  const std::string fileName = SaveFileName(this, kProjectFilter, "ResEditor", "VRF", res_->FileName());
  if (fileName.empty()) return false;
  std::string previous = res_->FileName();
  res_->SetFileName(fileName);
  if (!Save()) {
    res_->SetFileName(previous);
    return false;
  }
  SetRootText(ExtractFileName(fileName));
  setWindowTitle("[ " + FileNameToQString(fileName) + " ]");
  mru_->AddItem(fileName);
  SetProjectCommands(true);
  return true;
}

// Open, New, recent files and dropped files all ask to save first; declining the prompt cancels
// the action.
void TResEditr::fmOpenClick() {
  if (!AskToSave()) return;
  const std::string fileName = OpenFileName(this, kProjectFilter, "ResEditor", "VRF");
  if (!fileName.empty()) OpenProject(fileName);
}

void TResEditr::fmNewClick() {
  if (AskToSave()) NewProject();
}

void TResEditr::OpenRecent(const std::string& fileName) {
  if (AskToSave()) OpenProject(fileName);
}

// Only the first ".VRF" file in the drop is used; the window is raised even when the save prompt
// is cancelled.
void TResEditr::DropFiles(const std::vector<std::string>& files) {
  for (const std::string& file : files) {
    if (UpperCase(ExtractFileExt(file)) != ".VRF") continue;
    if (AskToSave()) OpenProject(file);
    activateWindow();
    raise();
    return;
  }
}

// The drag is accepted when it carries local files; the extension is checked only on drop.
void TResEditr::dragEnterEvent(QDragEnterEvent* event) {
  if (!LocalFiles(event->mimeData()).empty()) event->acceptProposedAction();
}

void TResEditr::dropEvent(QDropEvent* event) {
  event->acceptProposedAction();
  RunGuarded([&] { DropFiles(LocalFiles(event->mimeData())); });
}

// A refused `CloseQuery` keeps the window open and writes no settings.
void TResEditr::closeEvent(QCloseEvent* event) {
  if (!CloseQuery()) {
    event->ignore();
    return;
  }
  WriteSettings();
  QMainWindow::closeEvent(event);
}

// ---------------------------------------------------------------- compiling

bool TResEditr::ShowCompileErrors(const std::vector<std::string>& errors) {
  // Always returns false, so callers can pass the failure on with `return ShowCompileErrors(...)`.
  QDialog window(this);
  window.setObjectName("CompErrors");
  window.setWindowTitle(kCompilerErrorsCaption);
  auto* layout = new QVBoxLayout(&window);
  auto* list = new QListWidget;
  list->setObjectName("LbErrors");
  for (const std::string& line : errors) list->addItem(FileNameToQString(line));
  layout->addWidget(list);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
  buttons->button(QDialogButtonBox::Ok)->setObjectName("btnOK");
  connect(buttons, &QDialogButtonBox::accepted, &window, &QDialog::accept);
  layout->addWidget(buttons);
  window.resize(460, 240);
  Dialogs().ShowModal(window);
  return false;
}

// The free function is named with its namespace so that this member does not call itself.
bool TResEditr::CompileCommand(bool is32, bool omitVersion) {
  THourGlass hourGlass;
  std::vector<std::string> errors, leftOut;
  bool ok = resedit::CompileCommand(*res_, is32, omitVersion, UserIO(), Switches(), &errors, &leftOut);
  if (!ok) return ShowCompileErrors(errors);
  if (settings_.AutoUpdate) UpdateIdeProject();
  SetStatus(" Ready");
  return true;
}

// Acts only while the IDE still has the project it had when the window was shown. The constants
// file is looked for by file name alone, ignoring case. If it is missing it is added to the
// project; if present it is closed and reopened so the IDE shows the new text.
void TResEditr::UpdateIdeProject() {
  if (!toolServices_ || toolServices_->GetProjectName().empty()) return;
  if (toolServices_->GetProjectName() != ideProject_) return;
  const std::string& consts = res_->ConstFileName();
  std::string wanted = UpperCase(ExtractFileName(consts));
  bool inProject = false;
  for (int i = 0; i < toolServices_->GetUnitCount(); ++i)
    if (UpperCase(ExtractFileName(toolServices_->GetUnitName(i))) == wanted) inProject = true;
  if (!inProject) {
    if (!toolServices_->CreateModule(consts, ide::cmAddToProject | ide::cmShowSource | ide::cmExisting))
      MessageDlg(Format("Something bad has happened trying to add %s to the current project.", {consts}), mtError,
                 mbOK);
    return;
  }
  if (toolServices_->IsFileOpen(consts)) toolServices_->CloseFile(consts);
  toolServices_->OpenFile(consts);
}

// Only the Bitmaps and RCData pages have compression; on other pages nothing changes and the
// project is not marked modified.
void TResEditr::SetCompressionForAll(TResPage page, uint8_t method) {
  if (page == rpBitmaps)
    for (auto& e : res_->Bitmaps.Items()) e->Compression = method;
  else if (page == rpRcData)
    for (auto& e : res_->RcData.Items()) e->SetCompression(method);
  else
    return;
  // The list is refilled on the same row, and an open editor is reloaded so it shows the new
  // method.
  int row = lists_[size_t(page)]->CurrentRow();
  FillList(page, row);
  if (TItemEditor* editor = editors_[size_t(page)]) editor->LoadRow(row);
  // A change of the project like any other: it is saved or asked for.
  SetModified(true);
}

// The compression items appear only on a non-empty Bitmaps or RCData list; Edit is disabled where
// no item editor exists.
void TResEditr::UpdatePopup() {
  bool compressible = (page_ == rpBitmaps || page_ == rpRcData) && lists_[size_t(page_)]->Count() > 0;
  for (const char* name : {"pmSep", "pmNoCompAll", "pmRleAll", "pmLzhAll"}) actions_[name]->setVisible(compressible);
  actions_["pmEdit"]->setEnabled(page_ != rpVersion && page_ != rpNotes);
}

// Changes only the current project; `NewResources` reads the toggle again for the next one.
void TResEditr::dmAllowCompressionClick() {
  res_->CompressionAllowed = actions_["dmAllowCompression"]->isChecked();
}

// ---------------------------------------------------------------- exports

bool TResEditr::AskSaveFile(std::string& fileName, const std::string& filter, const std::string& ext,
                            const std::string& initialDir) {
  // `fileName` is both the proposed name and the result. It is left unchanged when the dialog is
  // cancelled. All exports share one dialog state key.
  TFileDialogRequest request;
  request.filter = filter;
  request.defaultExt = ext;
  request.fileName = fileName;
  request.initialDir = initialDir;
  request.stateKey = "ResEditorExports";
  request.owner = this;
  if (!Dialogs().SaveDialog(request)) return false;
  fileName = request.fileName;
  return true;
}

void TResEditr::fmConvertRcClick() {
  std::string file = res_->RcName();
  if (!AskSaveFile(file, "Resource Files|*.RC", "RC")) return;
  THourGlass hourGlass;
  SetStatus(" Writing RC File...");
  WriteRcScript(*res_, file);
  SetStatus(" Ready");
}

// An empty string table or history exports nothing. The proposed file is the project name with
// ".TXT".
void TResEditr::fmSaveStringsClick() {
  if (res_->Strings.Empty()) return;
  std::string file = ChangeFileExt(res_->FileName(), ".TXT");
  if (AskSaveFile(file, "Text Files|*.TXT", "TXT")) SaveLines(file, StringListingLines(*res_));
}

void TResEditr::fmSaveHistoryClick() {
  if (res_->History.Empty()) return;
  std::string file = ChangeFileExt(res_->FileName(), ".TXT");
  if (AskSaveFile(file, "Text Files|*.TXT", "TXT")) SaveLines(file, HistoryListingLines(*res_));
}

void TResEditr::fmSaveHtmlClick() {
  if (res_->History.Empty()) return;
  std::string file = HistoryHtmlName(*res_);
  if (AskSaveFile(file, "HTML Files(*.htm)|*.htm", "HTM", ExtractFilePath(res_->FileName())))
    SaveLines(file, HistoryHtmlLines(*res_));
}

// C++ output gets a ".MAK" project file and a C++ filter; otherwise a ".DPR" file and a Delphi
// filter.
void TResEditr::fmCreateDllClick() {
  std::string file = ChangeFileExt(res_->FileName(), res_->CppOutput ? ".MAK" : ".DPR");
  if (!AskSaveFile(file, res_->CppOutput ? kCppProjectFilter : kDelphiProjectFilter, res_->CppOutput ? "MAK" : "DPR"))
    return;
  WriteLibraryProject(*res_, file);
}

// ---------------------------------------------------------------- printing

void TResEditr::PrintReport(bool preview) {
  // The callbacks below capture `rows` and `at` by reference, so the report must finish reading
  // them before this call returns.
  TReport report;
  std::string project = ExtractFileName(res_->FileName());
  std::vector<std::vector<std::string>> rows;
  auto titled = [&](const std::string& title, const std::string& heading) {
    report.title = title;
    report.heading = heading + project;
  };
  if (page_ == rpVersion) {
    titled("Version Resource", "Version Resource from ");
    report.AddColumn("Field", 20).AddColumn("Value");
    TakeNotes();
    for (auto& [label, value] : version_->ReportRows()) rows.push_back({label, value});
  } else if (page_ == rpNotes) {
    TakeNotes();
    titled("Notes ", "Notes from ");
    report.AddColumn("Notes");
    // Splits the notes on '\n' and strips a trailing '\r'; for example, "a\r\nb" prints as "a" and
    // "b".
    for (std::string line : SplitString(res_->Notes.Text, '\n')) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      rows.push_back({line});
    }
  } else {
    TResListView* list = lists_[size_t(page_)];
    // An empty list prints nothing.
    if (list->Count() == 0) return;
    static const char* const kTitles[rpCount] = {"", "String Resource", "Bitmaps ", "Icons ", "Cursors ",
                                                 "RCData ", "Message Table ", "Project History ", ""};
    std::string title = kTitles[page_];
    // Titles ending in a space take "from " directly; "String Resource" gets " from " added. For
    // example, the Bitmaps page reads "Bitmaps from " and then the project name.
    titled(title, page_ == rpHistory ? "Project History from " : title + (title.back() == ' ' ? "" : " ") + "from ");
    std::vector<std::string> headings = ColumnsOf(page_);
    for (size_t c = 0; c < headings.size(); ++c)
      report.AddColumn(headings[c], c + 1 == headings.size() ? 0 : (c == 0 ? 24 : 12));
    for (int i = 0; i < list->Count(); ++i) rows.push_back(list->Row(i));
  }
  report.AddField("Project", res_->FileName().empty() ? "Untitled" : res_->FileName());
  report.AddPrintedAt();
  report.AddPageNumber();
  size_t at = 0;
  // The start callback resets the cursor and marks the end at once for no rows; each skip moves
  // one row on.
  report.onDataStart = [&](TReportData& data) {
    at = 0;
    data.eof = rows.empty();
    if (!data.eof) data.values = rows[0];
  };
  report.onDataSkip = [&](TReportData& data) {
    data.eof = ++at >= rows.size();
    if (!data.eof) data.values = rows[at];
  };
  if (preview)
    report.Preview(this);
  else
    report.PrintWithDialog(this);
}

void TResEditr::fmPrintClick() { PrintReport(false); }
void TResEditr::fmPreviewClick() { PrintReport(true); }
void TResEditr::fmPrintSetupClick() { PrinterSetup(this); }

// ---------------------------------------------------------------- the rest

void TResEditr::dmReadRegClick() { ApplySettings(ReadRegistrySettings(UserIO())); }

// Settings are applied only on OK; the dialog's own `done` has already checked the constants file
// name.
void TResEditr::dmOptionsClick() {
  TResDefaults dialog(settings_, cpp_, this);
  if (Dialogs().ShowModal(dialog) == mrOk) ApplySettings(dialog.Settings());
}

// Searches from the row after the current one to the end, without wrapping. Both strings are
// upper-cased unless case must match. A miss shows a message and leaves the selection.
bool TResEditr::FindNext(const std::string& text, bool matchCase) {
  TResListView* list = lists_[size_t(page_)];
  if (!list) return false;
  std::string wanted = matchCase ? text : UpperCase(text);
  for (int i = list->CurrentRow() + 1; i < list->Count(); ++i) {
    std::string caption = matchCase ? list->Caption(i) : UpperCase(list->Caption(i));
    if (caption.find(wanted) != std::string::npos) {
      list->SetCurrentRow(i);
      return true;
    }
  }
  MessageDlg("Token \"" + text + "\" not found.", mtInformation, mbOK);
  return false;
}

// Version and Notes have no list, so Find does nothing there.
void TResEditr::pmFindClick() {
  if (!lists_[size_t(page_)]) return;
  TFindRequest request;
  request.owner = this;
  request.onFind = [this](const TFindEvent& e) { RunGuarded([&] { FindNext(e.findText, e.MatchCase()); }); };
  Dialogs().ShowFind(std::move(request));
}

TItemEditor* TResEditr::Editor(TResPage page) const { return editors_[size_t(page)]; }

// An editor already open for the page is deleted and replaced. Each editor's `destroyed` signal
// clears its slot, so the slot is also cleared when an editor closes on its own.
TItemEditor* TResEditr::OpenEditor(TResPage page) {
  delete editors_[size_t(page)];
  TItemEditor* editor = nullptr;
  switch (page) {
    case rpStrings: editor = new TStrEditor(*this); break;
    case rpBitmaps:
    case rpIcons:
    case rpCursors: editor = NewPicEditor(*this, page); break;
    case rpRcData: editor = new TRcDataEditor(*this); break;
    case rpMessages: editor = new TMsgEditor(*this); break;
    case rpHistory: editor = new THistEditor(*this); break;
    default: return nullptr;
  }
  editors_[size_t(page)] = editor;
  connect(editor, &QObject::destroyed, this, [this, page] { editors_[size_t(page)] = nullptr; });
  TResListView* list = lists_[size_t(page)];
  // An empty list clears the editor's fields. Otherwise the editor loads the current row, or row 0
  // when none is selected.
  if (list->Count() == 0) {
    editor->ClearFields();
  } else {
    if (list->CurrentRow() < 0) list->SetCurrentRow(0);
    editor->LoadRow(list->CurrentRow());
  }
  editor->show();
  editor->raise();
  return editor;
}

void TResEditr::hmContentsClick() { ShowHelp(helpFile_); }

void TResEditr::hmAboutClick() {
  ShowAboutBox(this, modulePath_, "About Resource Editor");
}

}  // namespace vesper::resedit
