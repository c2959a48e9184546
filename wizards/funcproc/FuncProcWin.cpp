/*
 * Builds and drives the functions-and-procedures window. The window holds a client widget with two
 * labelled list widgets, File, Settings and Help menus, and a tool bar. Its section, single-list
 * and settings check states feed Options(). Rescan runs a TRoutineFinder over the current file
 * with those options, fills the lists through ShowLists and sizes their rows through
 * SetScrollExtent. Activating an item asks the IDE's tool services to show the file at the line
 * kept in the item's kLineRole data. Check states and the list font are read from and written to
 * the registry section kSection, and loading_ holds off rescans while ApplySettings sets the
 * buttons.
 */
#include "wizards/funcproc/FuncProcWin.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <functional>

#include "ide/ToolIntf.h"
#include "platform/Files.h"
#include "platform/Format.h"
#include "platform/Registry.h"
#include "platform/Streams.h"
#include "shared/aux/VesMrulist.h"
#include "shared/controls/VesAbout.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/HourGlass.h"
#include "ui/QtText.h"
#include "ui/ReportEngine.h"
#include "wizards/funcproc/core/LexAnalyser.h"
#include "wizards/funcproc/core/UnitFile.h"

namespace vesper::funcproc {
namespace {

// Pairs of description and pattern separated by '|', passed to OpenFileName by OpenClick.
const char* const kFilter = "Pascal files (*.pas;*.dpr;*.dpk;*.inc)|*.pas;*.dpr;*.dpk;*.inc|All files (*.*)|*.*";
// Key and section under which ApplySettings, WriteSettings, ReadFont and WriteFont keep their
// values.
const char* const kSettingsKey = "Software\\Vesper";
const char* const kSection = "FuncProc";
const char* const kSingleHint = "Show single combined list of Functions and Procedures";
const char* const kSeparateHint = "Show seperate Functions and Procedures lists";
// Item data role holding the routine's source line: ShowLists writes it, and GotoRoutine and Shown
// read it back.
constexpr int kLineRole = Qt::UserRole;
// Gap in pixels around and between the lists; LayoutLists puts half of it above the labels.
constexpr int kMargin = 8;
// Pixels per inch assumed when WriteFont converts between point and pixel sizes.
constexpr double kScreenDpi = 96.0;

// A label that opens a file when clicked.
class TClickLabel : public QLabel {
 public:
  // Run after QLabel has handled the release; when unset, a click does nothing more.
  std::function<void()> OnClick;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    QLabel::mouseReleaseEvent(event);
    if (OnClick) RunGuarded(OnClick);
  }
};

// The client area: lays the labels and lists out whenever it is resized.
class TClient : public QWidget {
 public:
  std::function<void()> OnResize;

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    // CreateControls sets this to LayoutLists, so the children are placed by hand on every resize
    // instead of by a layout manager.
    if (OnResize) OnResize();
  }
};

// Creates a checkable action owned by parent. When parent is a QActionGroup, Qt also inserts the
// action into that group, which is how the section buttons become exclusive.
QAction* CheckAction(QObject* parent, const char* name, const char* text) {
  auto* action = new QAction(text, parent);
  action->setObjectName(name);
  action->setCheckable(true);
  return action;
}

// Matches installed families ignoring case, so a stored name that differs only in case still
// matches. When this is false, ReadFont keeps the application font's family.
bool FontExists(const QString& family) {
  return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

}  // namespace

// Settings are not read here; callers run ApplySettings afterwards.
TFuncProc::TFuncProc(ide::TIToolServices* toolServices, std::string modulePath, QWidget* parent)
    : QMainWindow(parent), toolServices_(toolServices), modulePath_(std::move(modulePath)) {
  setObjectName("FuncProc");
  setWindowTitle("Functions/Procedures");
  setMinimumSize(200, 300);
  resize(520, 420);
  setAcceptDrops(true);
  // Order matters: ShowSingleList reads tbSingle_ from CreateToolBar and smPrefix_ from
  // CreateMenus, and lays out the labels from CreateControls, so it must run after all three.
  CreateControls();
  CreateMenus();
  CreateToolBar();
  ShowSingleList();
  // Print and preview stay off until a scan enables them; print setup depends only on a printer
  // being present.
  SetPrintEnabled(false);
  fmPrintSetup_->setEnabled(PrinterExists());
}

TFuncProc::~TFuncProc() = default;

void TFuncProc::CreateControls() {
  auto* client = new TClient;
  client_ = client;
  client->setObjectName("Client");
  auto* fl = new TClickLabel;
  // Clicking the Functions label opens a file, the same as File > Open.
  fl->OnClick = [this] { OpenClick(); };
  fl->setCursor(Qt::PointingHandCursor);
  fl_ = fl;
  fl_->setObjectName("Fl");
  pl_ = new QLabel("Procedures");
  pl_->setObjectName("Pl");
  // Object names for lists_[0] and lists_[1]; the index also serves as the TRoutineList value.
  const char* names[] = {"Funcs", "Procs"};
  auto* popup = new QMenu(this);
  popup->setObjectName("PopupMenu");
  // One popup menu serves both lists; its only item edits the shared list font.
  popup->addAction("List Box Font...", this, Guarded([this] { FontClick(); }))->setObjectName("pmFont");
  for (int i = 0; i < 2; ++i) {
    // Captured by value in the activation handler, so each list widget jumps using its own list
    // index.
    auto list = TRoutineList(i);
    auto* lb = new QListWidget;
    lb->setObjectName(names[i]);
    lb->setUniformItemSizes(true);
    lb->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    lb->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lb, &QWidget::customContextMenuRequested, this,
            [lb, popup](const QPoint& at) { popup->popup(lb->viewport()->mapToGlobal(at)); });
    connect(lb, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { SetStatus(FromQString(item->text())); });
    connect(lb, &QListWidget::itemActivated, this,
            Guarded([this, lb, list](QListWidgetItem* item) { GotoRoutine(list, lb->row(item)); }));
    lists_[size_t(i)] = lb;
  }
  // The widgets were made without a parent and are reparented to the client here, which from now
  // on owns them.
  for (QWidget* w : std::initializer_list<QWidget*>{fl_, pl_, lists_[0], lists_[1]}) w->setParent(client);
  // Set only after the children exist, because LayoutLists uses fl_, pl_ and both lists.
  client->OnResize = [this] { LayoutLists(); };
  setCentralWidget(client);

  statusBar()->setObjectName("Sb");
  statusBar()->setSizeGripEnabled(false);
  sb_ = new QLabel;
  sb_->setObjectName("SbText");
  // Stretch factor 1 lets the text label take the whole width of the status bar.
  statusBar()->addWidget(sb_, 1);
}

void TFuncProc::CreateMenus() {
  QMenu* file = menuBar()->addMenu("&File");
  file->setObjectName("mFile");
  QAction* open = file->addAction("&Open File...", this, Guarded([this] { OpenClick(); }));
  open->setObjectName("fmOpen");
  mru_ = CreateFileMenuMRU(this, open, "\\Software\\Vesper\\FuncProc",
                           [this](const std::string& fileName) { LoadFile(fileName, true); });
  file->addSeparator();
  fmPrint_ = file->addAction("&Print", this, Guarded([this] { PrintReport(false); }));
  fmPrint_->setObjectName("fmPrint");
  fmPreview_ = file->addAction("Print Pre&View...", this, Guarded([this] { PrintReport(true); }));
  fmPreview_->setObjectName("fmPreview");
  fmPrintSetup_ = file->addAction("Print &Setup...", this, Guarded([this] { PrinterSetup(this); }));
  fmPrintSetup_->setObjectName("fmPrintSetup");
  file->addSeparator();
  // close() reaches closeEvent, which writes the settings.
  file->addAction("E&xit", this, [this] { close(); })->setObjectName("fmExit");

  QMenu* settings = menuBar()->addMenu("&Settings");
  settings->setObjectName("mSettings");
  smCloseOnLoad_ = CheckAction(this, "smCloseOnLoad", "&Close On Load");
  smHideParams_ = CheckAction(this, "smHideParams", "&Hide Parameters");
  smByClass_ = CheckAction(this, "smByClass", "&Sort By Class");
  smPrefix_ = CheckAction(this, "smPrefix", "Show Funct/Proc &Prefix");
  // All four go in the menu, but Close On Load is not wired to a rescan: only GotoRoutine reads
  // it, after a jump.
  for (QAction* a : {smCloseOnLoad_, smHideParams_, smByClass_, smPrefix_}) settings->addAction(a);
  for (QAction* a : {smHideParams_, smByClass_, smPrefix_})
    connect(a, &QAction::toggled, this, Guarded([this] { OptionChanged(); }));

  QMenu* help = menuBar()->addMenu("&Help");
  help->setObjectName("mHelp");
  // helpFile_ is read when the item is clicked, so a SetHelpFile call after construction takes
  // effect.
  help->addAction("&Contents", this, Guarded([this] { ShowHelp(helpFile_); }))->setObjectName("hmContents");
  help->addAction("&About", this, Guarded([this] { AboutClick(); }))->setObjectName("hmAbout");
}

void TFuncProc::CreateToolBar() {
  QToolBar* tb = addToolBar("Tool Bar");
  tb->setObjectName("Tb");
  tb->setMovable(false);
  QStyle* s = style();
  tb->addAction(s->standardIcon(QStyle::SP_DialogOpenButton), "Open new file", this,
                Guarded([this] { OpenClick(); }))->setObjectName("tbOpen");
  tb->addSeparator();
  auto* sections = new QActionGroup(this);
  sections->setExclusive(true);
  tbInterface_ = CheckAction(sections, "tbInterface", "Scan Interface Only");
  tbInterface_->setIcon(s->standardIcon(QStyle::SP_ArrowUp));
  tbImplementation_ = CheckAction(sections, "tbImplementation", "Scan Implementation Only");
  tbImplementation_->setIcon(s->standardIcon(QStyle::SP_ArrowDown));
  tbBoth_ = CheckAction(sections, "tbBoth", "Scan both Interface and Implementation");
  tbBoth_->setIcon(s->standardIcon(QStyle::SP_ArrowRight));
  // Checked before the toggled connections below exist, so this starting state does not call
  // OptionChanged.
  tbInterface_->setChecked(true);
  for (QAction* a : sections->actions()) {
    tb->addAction(a);
    // A change inside the exclusive group toggles two actions, the old one off and the new one on;
    // testing on gives one rescan per change.
    connect(a, &QAction::toggled, this, Guarded([this](bool on) {
              if (on) OptionChanged();
            }));
  }
  tb->addSeparator();
  tbSingle_ = CheckAction(this, "tbSingle", "Single List");
  tb->addAction(tbSingle_);
  connect(tbSingle_, &QAction::toggled, this, Guarded([this] {
            // Relabels and lays out first, so the rescan fills lists whose visibility already
            // matches the mode.
            ShowSingleList();
            OptionChanged();
          }));
  tb->addAction(s->standardIcon(QStyle::SP_BrowserReload), "Rescan current file", this,
                Guarded([this] { Rescan(); }))->setObjectName("tbRescan");
  tb->addSeparator();
  tbPrint_ = tb->addAction(s->standardIcon(QStyle::SP_DialogSaveButton), "Print", this,
                           Guarded([this] { PrintReport(false); }));
  tbPrint_->setObjectName("tbPrint");
  tbPreview_ = tb->addAction(s->standardIcon(QStyle::SP_FileDialogContentsView), "Print Preview", this,
                             Guarded([this] { PrintReport(true); }));
  tbPreview_->setObjectName("tbPreview");
  tb->addSeparator();
  tb->addAction(s->standardIcon(QStyle::SP_DialogCloseButton), "Close Functions/Procedures window", this,
                [this] { close(); })->setObjectName("tbClose");
}

// Example with a 400×300 client and 16 px labels: top = 4 + 16 + 2 = 22, and listHeight = 300 − 22
// − 8 = 270. In separate mode listWidth = (400 − 24) / 2 = 188 and procsLeft = 8 + 188 + 8 = 204;
// in single mode listWidth = 384.
void TFuncProc::LayoutLists() {
  int width = client_->width(), height = client_->height();
  int labelHeight = fl_->sizeHint().height();
  int top = kMargin / 2 + labelHeight + 2;
  int listHeight = std::max(0, height - top - kMargin);
  int listWidth = SingleList() ? width - 2 * kMargin : (width - 3 * kMargin) / 2;
  // A client narrower than the margins gives zero-sized widgets rather than negative ones.
  listWidth = std::max(0, listWidth);
  fl_->setGeometry(kMargin, kMargin / 2, listWidth, labelHeight);
  lists_[rlFunctions]->setGeometry(kMargin, top, listWidth, listHeight);
  int procsLeft = kMargin + listWidth + kMargin;
  // The procedures widgets are placed even when hidden, so showing them again needs no extra
  // layout pass.
  pl_->setGeometry(procsLeft, kMargin / 2, listWidth, labelHeight);
  lists_[rlProcedures]->setGeometry(procsLeft, top, listWidth, listHeight);
}

bool TFuncProc::SingleList() const { return tbSingle_->isChecked(); }

void TFuncProc::ShowSingleList() {
  bool single = SingleList();
  fl_->setText(single ? "Functions/Procedures" : "Functions");
  pl_->setVisible(!single);
  lists_[rlProcedures]->setVisible(!single);
  // The prefix option only applies to the combined list. It is disabled in separate mode but keeps
  // its checked state.
  smPrefix_->setEnabled(single);
  tbSingle_->setIcon(style()->standardIcon(single ? QStyle::SP_FileDialogListView : QStyle::SP_FileDialogDetailedView));
  tbSingle_->setToolTip(single ? kSeparateHint : kSingleHint);
  LayoutLists();
}

TFuncProcOptions TFuncProc::Options() const {
  TFuncProcOptions o;
  o.HideParams = smHideParams_->isChecked();
  o.ByClass = smByClass_->isChecked();
  o.FpPrefix = smPrefix_->isChecked();
  o.SingleList = SingleList();
  // Both takes precedence, then Implementation; interface is the fallback when neither of those is
  // checked.
  o.Section = tbBoth_->isChecked() ? sfBoth : tbImplementation_->isChecked() ? sfImplementation : sfInterface;
  return o;
}

void TFuncProc::OptionChanged() {
  // While ApplySettings runs, loading_ is set, so the toggles it causes do not each start a scan.
  if (!loading_) Rescan();
}

void TFuncProc::ApplySettings() {
  loading_ = true;
  TRegIniFile ini(kSettingsKey);
  smPrefix_->setChecked(ini.ReadBool(kSection, "FpPrefix", true));
  smCloseOnLoad_->setChecked(ini.ReadBool(kSection, "CloseOnLoad", false));
  // One button of the group is down: "Both" before "Implementation" before "Interface".
  if (ini.ReadBool(kSection, "Both", false))
    tbBoth_->setChecked(true);
  else if (ini.ReadBool(kSection, "Implementation", false))
    tbImplementation_->setChecked(true);
  else
    tbInterface_->setChecked(true);
  // Setting tbSingle_ runs its handler, which calls ShowSingleList; the handler's OptionChanged
  // does nothing while loading_ is set.
  tbSingle_->setChecked(ini.ReadBool(kSection, "SingleList", false));
  smHideParams_->setChecked(ini.ReadBool(kSection, "HideParams", true));
  smByClass_->setChecked(ini.ReadBool(kSection, "ByClass", false));
  ReadFont();
  // Called directly because setChecked emits toggled only when the state changes, so the labels
  // and layout match the settings either way.
  ShowSingleList();
  loading_ = false;
}

void TFuncProc::WriteSettings() {
  try {
    TRegIniFile ini(kSettingsKey);
    ini.WriteBool(kSection, "FpPrefix", smPrefix_->isChecked());
    ini.WriteBool(kSection, "CloseOnLoad", smCloseOnLoad_->isChecked());
    ini.WriteBool(kSection, "Interface", tbInterface_->isChecked());
    ini.WriteBool(kSection, "Implementation", tbImplementation_->isChecked());
    ini.WriteBool(kSection, "Both", tbBoth_->isChecked());
    ini.WriteBool(kSection, "SingleList", SingleList());
    ini.WriteBool(kSection, "HideParams", smHideParams_->isChecked());
    ini.WriteBool(kSection, "ByClass", smByClass_->isChecked());
    // Inside the try, so registry failures in WriteFont are swallowed as well.
    WriteFont();
  } catch (const std::exception&) {
    // Settings that cannot be written are not worth a failure at close.
  }
}

// The stored height is the character height in pixels when negative (as
// the size in points is for the size); the height wins when both are given.
void TFuncProc::ReadFont() {
  TRegIniFile ini(kSettingsKey);
  fontName_ = ini.ReadString(kSection, "FontName", "MS Sans Serif");
  int size = ini.ReadInteger(kSection, "FontSize", 8);
  int height = ini.ReadInteger(kSection, "FontHeight", -14);
  int colour = ini.ReadInteger(kSection, "FontColour", 0);
  int style = ini.ReadInteger(kSection, "FontStyle", 0);
  QFont font = QApplication::font();
  QString family = ToQString(fontName_);
  if (FontExists(family)) font.setFamily(family);
  // The default height of -14 gives a 14 px font. A height of 0 or one larger than 500 in
  // magnitude falls back to the point size, 8 by default. If both are out of range, the
  // application font's size stays.
  if (height != 0 && std::abs(height) <= 500)
    font.setPixelSize(std::abs(height));
  else if (size > 0 && size <= 500)
    font.setPointSize(size);
  // Style bits match WriteFont: 1 bold, 2 italic, 4 underline, 8 strike-out; for example, 5 is
  // bold underlined.
  font.setBold(style & 1);
  font.setItalic(style & 2);
  font.setUnderline(style & 4);
  font.setStrikeOut(style & 8);
  SetListFont(font, ColourFromStored(colour));
}

void TFuncProc::WriteFont() {
  TRegIniFile ini(kSettingsKey);
  // The font and colour are taken from the functions list, the one SetListFont updates in both
  // modes.
  const QFont& font = lists_[rlFunctions]->font();
  // Qt keeps either a pixel or a point size and reports the other as -1, so the missing one is
  // derived at kScreenDpi. For example, 8 pt gives lround(10.67) = 11 px, and 14 px gives
  // lround(10.5) = 11 pt.
  int pixels = font.pixelSize() > 0 ? font.pixelSize() : int(std::lround(font.pointSizeF() * kScreenDpi / 72.0));
  int points = font.pointSize() > 0 ? font.pointSize() : int(std::lround(font.pixelSize() * 72.0 / kScreenDpi));
  int style = (font.bold() ? 1 : 0) | (font.italic() ? 2 : 0) | (font.underline() ? 4 : 0) | (font.strikeOut() ? 8 : 0);
  ini.WriteString(kSection, "FontName", fontName_);
  ini.WriteInteger(kSection, "FontSize", points);
  // Stored negated; ReadFont takes the absolute value back as a pixel size, and that height wins
  // over FontSize on the next read.
  ini.WriteInteger(kSection, "FontHeight", -pixels);
  ini.WriteInteger(kSection, "FontColour",
                   StoredFromColour(lists_[rlFunctions]->palette().color(QPalette::Text)));
  ini.WriteInteger(kSection, "FontStyle", style);
}

void TFuncProc::SetListFont(const QFont& font, const QColor& colour) {
  for (QListWidget* lb : lists_) {
    // In single mode the hidden procedures list keeps its current font and colour.
    if (lb == lists_[rlProcedures] && SingleList()) continue;
    lb->setFont(font);
    QPalette palette = lb->palette();
    palette.setColor(QPalette::Text, colour);
    lb->setPalette(palette);
  }
}

void TFuncProc::FontClick() {
  TFontRequest request;
  request.font = lists_[rlFunctions]->font();
  request.colour = lists_[rlFunctions]->palette().color(QPalette::Text);
  request.owner = this;
  // Cancelling the dialog leaves the font, colour and fontName_ unchanged.
  if (!Dialogs().FontDialog(request)) return;
  fontName_ = FromQString(request.font.family());
  SetListFont(request.font, request.colour);
  // Row size hints depend on font metrics, so they are recomputed from the stored longest lengths
  // without rescanning.
  SetScrollExtent(rlFunctions, longest_[rlFunctions]);
  if (!SingleList()) SetScrollExtent(rlProcedures, longest_[rlProcedures]);
}

bool TFuncProc::LoadFile(const std::string& fileName, bool addToMru, bool rescan) {
  // The existence test is made on the unit UnitFileName maps the name to, not on the name passed
  // in.
  std::string unit = UnitFileName(fileName);
  if (!FileExists(unit)) return false;
  try {
    // On an Exception the message is shown and file_ keeps the previous file.
    CheckTextFile(unit);
  } catch (const Exception& e) {
    MessageDlg(e.Message(), mtError, mbOK);
    return false;
  }
  file_ = unit;
  setWindowTitle(FileNameToQString(unit));
  if (addToMru) mru_->AddItem(unit);
  // The wizard passes false here and queues PostRescan instead.
  if (rescan) Rescan();
  return true;
}

void TFuncProc::PostRescan() {
  // The lambda runs later from the event loop, with pending messages processed before the scan;
  // RunGuarded wraps Rescan in the same way the menu handlers are wrapped by Guarded.
  PostCall(this, [this] {
    ProcessMessages();
    RunGuarded([this] { Rescan(); });
  });
}

void TFuncProc::Rescan() {
  // With no file, or a file that has since gone, the lists and status text are left as they were.
  if (file_.empty() || !FileExists(file_)) return;
  SetStatus("");
  THourGlass hourGlass;
  QElapsedTimer timer;
  timer.start();
  TRoutineLists lists;
  // Options are read once, so the whole scan uses the settings in force when it started.
  TRoutineFinder finder(lists, Options());
  std::string error;
  int lines = 0;
  try {
    TFileStream stream(file_, fmOpenRead);
    lines = finder.Scan(stream);
  } catch (const EParserError& e) {
    // Only parser errors are caught; whatever the finder added to lists before the error is still
    // shown.
    error = e.Message();
  }
  // Counts every scan that reaches this point, including those that ended in a parser error.
  ++scanCount_;
  ShowLists(lists);
  // Rows are sized after ShowLists, because SetScrollExtent sets a size hint on each existing
  // item.
  for (int i = 0; i < 2; ++i) SetScrollExtent(TRoutineList(i), finder.LongestText(TRoutineList(i)));
  if (!error.empty()) {
    SetStatus(error);
    MessageDlg(error, mtError, mbOK);
  } else {
    SetStatus(ScanStatusText(lines, timer.elapsed()));
  }
  // The functions list gets focus when it has entries or in single mode, where it is the only
  // visible list; otherwise the procedures list does. Nothing is selected when the chosen list is
  // empty.
  QListWidget* first = lists_[rlFunctions]->count() > 0 || SingleList() ? lists_[rlFunctions] : lists_[rlProcedures];
  if (first->count() > 0) {
    first->setCurrentRow(0);
    first->setFocus();
  }
  // After any scan, printing follows printer availability alone, even when both lists are empty.
  SetPrintEnabled(PrinterExists());
}

void TFuncProc::ShowLists(TRoutineLists& lists) {
  for (int i = 0; i < 2; ++i) {
    QListWidget* lb = lists_[size_t(i)];
    // Repainting is held off while a list is cleared and refilled.
    lb->setUpdatesEnabled(false);
    lb->clear();
    for (const TRoutineEntry& entry : lists.Entries(TRoutineList(i))) {
      auto* item = new QListWidgetItem(ToQString(entry.Text), lb);
      item->setData(kLineRole, entry.Line);
    }
    lb->setUpdatesEnabled(true);
  }
}

// The list scrolls as far as a row of "a"s as long as its longest entry.
void TFuncProc::SetScrollExtent(TRoutineList list, size_t longest) {
  longest_[list] = longest;
  QListWidget* lb = lists_[list];
  QFontMetrics metrics(lb->font());
  // Example: longest 20, an "a" 7 px wide and a 1 px frame give 140 + 2 + 4 = 146 px. With uniform
  // item sizes, this row width sets the horizontal scroll range.
  extent_[list] = metrics.horizontalAdvance(QString(int(longest), 'a')) + 2 * lb->frameWidth() + 4;
  QSize hint(extent_[list], metrics.height() + 2);
  for (int row = 0; row < lb->count(); ++row) lb->item(row)->setSizeHint(hint);
}

int TFuncProc::ScrollExtent(TRoutineList list) const { return extent_[list]; }

std::vector<TRoutineEntry> TFuncProc::Shown(TRoutineList list) const {
  std::vector<TRoutineEntry> entries;
  QListWidget* lb = lists_[list];
  for (int row = 0; row < lb->count(); ++row)
    entries.push_back({FromQString(lb->item(row)->text()), lb->item(row)->data(kLineRole).toInt()});
  return entries;
}

void TFuncProc::SetStatus(const std::string& text) { sb_->setText(ToQString(text)); }

std::string TFuncProc::StatusText() const { return FromQString(sb_->text()); }

void TFuncProc::SetPrintEnabled(bool enabled) {
  for (QAction* a : {fmPrint_, fmPreview_, tbPrint_, tbPreview_}) a->setEnabled(enabled);
}

void TFuncProc::GotoRoutine(TRoutineList list, int row) {
  QListWidget* lb = lists_[list];
  // Outside the IDE toolServices_ is null and nothing happens; rows out of range are ignored too.
  if (!toolServices_ || row < 0 || row >= lb->count()) return;
  int line = lb->item(row)->data(kLineRole).toInt();
  // The file is opened only when the IDE does not already have it open; a failed open shows an
  // error box and stops.
  if (!toolServices_->IsFileOpen(file_) && !toolServices_->OpenFile(file_)) {
    MessageDlg(Format("Can't open %s", {file_}), mtError, mbOK);
    return;
  }
  ide::TIModuleInterface* module = toolServices_->GetModuleInterface(file_);
  if (!module) {
    MessageDlg(Format("Can't open %s", {file_}), mtError, mbOK);
    return;
  }
  ide::TIEditorInterface* editor = module->GetEditorInterface();
  // Only the first edit view is positioned; with no editor or no views, the source is still shown.
  ide::TIEditView* view = editor && editor->GetViewCount() > 0 ? editor->GetView(0) : nullptr;
  module->ShowSource();
  if (view) {
    // The routine's line in the middle of the view, the cursor at its start.
    int top = std::max(1, line - view->GetViewSize().cy / 2);
    view->SetTopPos({1, top});
    view->SetCursorPos({1, line});
    // Each interface obtained here is released, the view first, then the editor, then the module.
    view->Release();
  }
  if (editor) editor->Release();
  module->Release();
  if (smCloseOnLoad_->isChecked()) close();
}

void TFuncProc::OpenClick() {
  const std::string fileName = OpenFileName(this, kFilter, "FuncProc", "pas");
  // An empty name means the dialog was cancelled.
  if (!fileName.empty()) LoadFile(fileName, true);
}

void TFuncProc::dragEnterEvent(QDragEnterEvent* event) {
  // Any URL list is accepted on entry; local files are picked out only on drop.
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TFuncProc::dropEvent(QDropEvent* event) {
  // Only the first local file is loaded and later URLs are ignored. Non-local URLs are skipped,
  // and with no local file the drop is not accepted.
  for (const QUrl& url : event->mimeData()->urls()) {
    if (!url.isLocalFile()) continue;
    event->acceptProposedAction();
    std::string name = FileNameFromQString(url.toLocalFile());
    RunGuarded([&] { LoadFile(name, true); });
    return;
  }
}

std::vector<std::pair<int, std::string>> TFuncProc::ReportRows() const {
  std::vector<std::pair<int, std::string>> rows;
  bool two = !SingleList();
  // Functions come first, then procedures, each in list order. In separate mode each row gets its
  // kind as a prefix, because the lists do not show it.
  for (const TRoutineEntry& e : Shown(rlFunctions)) rows.emplace_back(e.Line, (two ? "function " : "") + e.Text);
  if (two)
    for (const TRoutineEntry& e : Shown(rlProcedures)) rows.emplace_back(e.Line, "procedure " + e.Text);
  return rows;
}

void TFuncProc::PrintReport(bool preview) {
  std::vector<std::pair<int, std::string>> rows = ReportRows();
  TReport report;
  report.title = ExtractFileName(file_);
  report.AddField("File Name", file_);
  report.AddPrintedAt("Dated");
  report.AddPageNumber("Page #");
  report.AddColumn("Line Num", 10, true);
  report.AddColumn("Text");
  // The callbacks capture rows by reference, which holds because the report is previewed or
  // printed before this method returns.
  report.SetRecords([&] { return int64_t(rows.size()); },
                    [&](int64_t n) -> std::vector<std::string> {
                      // Record numbers start at 1, so n = 1 reads rows[0].
                      return {std::to_string(rows[n - 1].first), rows[n - 1].second};
                    });
  if (preview)
    report.Preview(this);
  else
    report.PrintWithDialog(this);
}

void TFuncProc::AboutClick() {
  ShowAboutBox(this, modulePath_, "About Function/Procedures");
}

void TFuncProc::closeEvent(QCloseEvent* event) {
  // Settings are written on every close, including the modal window from run strings and Exit.
  WriteSettings();
  QMainWindow::closeEvent(event);
}

}  // namespace vesper::funcproc
