/*
 * Main window of a resource explorer. It loads a file into a TExeImage and lists each resource
 * type as a top-level tree node, with one child per item. The selected node is shown on one page
 * of a stacked notebook: a list (a type's items, a string table or version rows), a picture, a
 * form's text, or a binary dump written to a temp file and opened in a file viewer. The binary
 * dump is built on the GUI thread and pumps events, so converting_, stopConversion_,
 * showAfterConversion_ and deleteAfterConversion_ let a node change, a new file, Esc or deletion
 * interrupt it safely. busy_ mutes tree-change handling while nodes are rebuilt. Settings are read
 * in the constructor and written at close; save, copy and print act on the current page.
 */
#include "wizards/resexplorer/ResViewScrn.h"

#include <QAction>
#include <QActionGroup>
#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <utility>

#include "platform/Files.h"
#include "platform/Format.h"
#include "platform/Registry.h"
#include "platform/StrUtils.h"
#include "platform/Streams.h"
#include "shared/aux/VesF2Reg.h"
#include "shared/aux/VesMrulist.h"
#include "shared/aux/VesStr.h"
#include "shared/controls/VesAbout.h"
#include "ui/ActionIcons.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/FileViewer.h"
#include "ui/HourGlass.h"
#include "ui/Pictures.h"
#include "ui/QtText.h"
#include "ui/ReportEngine.h"
#include "wizards/resexplorer/core/BinaryView.h"
#include "wizards/resexplorer/core/ResFileForms.h"
#include "wizards/resexplorer/core/ResInfo.h"
#include "wizards/resexplorer/core/VerInfo.h"

namespace vesper::resexplorer {
namespace {

// ReportHeader cuts this prefix from the caption by finding its first '-' and skipping two more
// characters, so rewording it moves that cut.
const char* const kTitle = "Vesper - Resource Explorer";  // 12003
const char* const kOpenFilter =                            // 12001
    "Executable File Images (*.EXE;*.DLL)|*.EXE;*.DLL|Delphi Project Files (*.DPR)|*.DPR|"
    "Resource Files (*.R?" "?)|*.R?" "?|DRC Files (*.DRC)|*.DRC|All Files (*.*)|*.*";
// The order of these pairs matters: SaveFilterOf returns 1-based indices into it (Other 1, Bitmaps
// 2, Icons 3, Cursor 4, Forms 5, Text 6).
const char* const kSaveFilter =  // 12000
    "Other Resource (*.*)|*.*|Bitmaps (*.BMP)|*.BMP|Icons (*.ICO)|*.ICO|Cursor (*.CUR)|*.CUR|"
    "Forms(*.DFM)|*.DFM|Text Files(*.TXT)|*.TXT";
const char* const kViewFilter = "Text Files (*.txt)|*.txt";
const char* const kUnableToSave = "Unable to save selected resource";  // 12005
// kSettingsKey is used for the font value; geometry, bars and view style go under kSettingsRoot in
// section kSection.
const char* const kSettingsKey = "Software\\Vesper\\Vesrexpl";
const char* const kSettingsRoot = "Software\\Vesper";
const char* const kSection = "Vesrexpl";
const char* const kStateKey = "Vesrexpl";
// Prefix handed to GetTempFile for tempFile_, which holds every binary dump and form text shown in
// the viewer.
const char* const kTempPrefix = "RFN";
constexpr int kNodeRole = Qt::UserRole + 1;  // a row's index among its type's item nodes
// Holds a raw pointer into image_'s resource list. Every node must therefore be cleared before
// image_ is replaced or reset.
constexpr int kItemRole = Qt::UserRole + 2;  // a tree node's TResourceItem
constexpr int kInfoWidth = 200;
// 64 << 20 is 67,108,864 bytes, the 64 MB named in EditCopy's message.
constexpr size_t kMaxClipboardText = 64u << 20;
constexpr int kPumpMs = 20;  // a conversion pumps events at least this often

// The image of a type name.
int ImageOfType(const std::string& typeName) {
  // Indices into the ten-entry image lists that DrawImage draws. 0 and 1 are the closed and open
  // folders, and any type not named here gets the plain page at 2.
  static const std::pair<const char*, int> images[] = {{"CURSOR", 4}, {"BITMAP", 5}, {"ICON", 3},
                                                       {"STRINGS", 6}, {"MESSAGE TABLE", 7}, {"VERSION", 8},
                                                       {"FORMS", 9}};
  for (auto& [name, image] : images)
    if (typeName == name) return image;
  return 2;
}

// True if the name matches FixedTypeName for an id from 1 to rtForms, unless it also equals the
// name for id 0, or if it matches the name for id 256. ShowItem fills the status panels only for
// such names.
bool IsFixedTypeName(const std::string& typeName) {
  for (unsigned id = 1; id <= rtForms; ++id)
    if (typeName == FixedTypeName(id) && typeName != FixedTypeName(0)) return true;
  return typeName == FixedTypeName(256);
}

bool IsGroupType(const std::string& typeName) {
  // Both the spaced and the unspaced spellings are matched. FillTree leaves these types out of the
  // tree entirely.
  return typeName == "GROUP ICON" || typeName == "GROUP CURSOR" || typeName == "GROUPICON" || typeName == "GROUPCURSOR";
}

// The tree's and the list's images: folders for types, a page with the
// kind's letter for items.
QPixmap DrawImage(int index, int size) {
  // Indices 0 and 1 take the style's folder icons. The first two kinds entries only pad the table
  // so it can be indexed directly. Any index past the end is clamped to the last entry ("F").
  if (index <= 1) {
    QStyle* style = QApplication::style();
    return style->standardIcon(index == 0 ? QStyle::SP_DirClosedIcon : QStyle::SP_DirOpenIcon).pixmap(size, size);
  }
  static const std::pair<const char*, QColor> kinds[] = {
      {"", Qt::gray},           {"", Qt::gray},          {"", QColor(110, 110, 110)}, {"I", QColor(30, 90, 200)},
      {"C", QColor(40, 40, 40)}, {"B", QColor(20, 140, 60)}, {"S", QColor(210, 120, 0)},  {"M", QColor(130, 60, 170)},
      {"V", QColor(0, 130, 140)}, {"F", QColor(190, 30, 30)}};
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // For size 16 the page runs from (2.24, 0.64) and is 11.52 by 14.72, leaving thin margins for
  // the pen.
  QRectF page(size * 0.14, size * 0.04, size * 0.72, size * 0.92);
  p.setPen(QPen(QColor(90, 90, 90), std::max(1.0, size / 16.0)));
  p.setBrush(Qt::white);
  p.drawRect(page);
  const auto& [letter, colour] = kinds[std::min<size_t>(size_t(index), std::size(kinds) - 1)];
  // An empty letter (index 2) draws four ruled lines instead of a badge.
  if (*letter == 0) {
    p.setPen(QPen(colour, std::max(1.0, size / 16.0)));
    for (int i = 1; i <= 4; ++i) p.drawLine(QPointF(page.left() + size * 0.1, page.top() + i * page.height() / 5),
                                            QPointF(page.right() - size * 0.1, page.top() + i * page.height() / 5));
    return pixmap;
  }
  // The badge starts 0.2*size below the page top so the page outline shows above it. At 16 px its
  // height is 10.56, giving an 8 px font; the font is never below 7 px.
  QRectF badge = page.adjusted(size * 0.06, size * 0.2, -size * 0.06, -size * 0.06);
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawRoundedRect(badge, size / 10.0, size / 10.0);
  QFont font = p.font();
  font.setBold(true);
  font.setPixelSize(std::max(7, int(badge.height() * 0.8)));
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(badge, Qt::AlignCenter, letter);
  return pixmap;
}

// The style buttons' glyphs: large icons, small icons, list, details.
QIcon StyleIcon(TListViewStyle style) {
  // Draws a 16x16 glyph for each list style, used on the toolbar buttons.
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setPen(QColor(40, 40, 40));
  p.setBrush(QColor(60, 110, 200));
  switch (style) {
    case vsIcon:
      for (int x : {1, 9})
        for (int y : {1, 9}) p.drawRect(x, y, 5, 5);
      break;
    case vsSmallIcon:
      for (int x : {1, 9})
        for (int y : {2, 7, 12}) {
          p.drawRect(x, y, 2, 2);
          p.drawLine(x + 4, y + 1, x + 6, y + 1);
        }
      break;
    case vsList:
      for (int y : {1, 6, 11}) {
        p.drawRect(1, y, 3, 3);
        p.drawLine(6, y + 2, 14, y + 2);
      }
      break;
    case vsReport:
      for (int y : {1, 6, 11}) {
        p.drawRect(1, y, 3, 3);
        p.drawLine(6, y + 2, 9, y + 2);
        p.drawLine(11, y + 2, 14, y + 2);
      }
      break;
  }
  return QIcon(pixmap);
}

QIcon ThemeIcon(const char* name, QStyle::StandardPixmap fallback) {
  // Uses the desktop theme's icon when there is one, otherwise the style's standard pixmap.
  return QIcon::fromTheme(name, QApplication::style()->standardIcon(fallback));
}

// The filter index (1-based, in the save filter) and default extension of a kind.
std::pair<int, const char*> SaveFilterOf(int resType) {
  // Kinds without a match open on "Other Resource" with no default extension. String tables save
  // as text.
  switch (resType) {
    case rtCursor: return {4, "CUR"};
    case rtBitmap: return {2, "BMP"};
    case rtIcon: return {3, "ICO"};
    case rtString: return {6, "TXT"};
    case rtForms: return {5, "DFM"};
    default: return {1, ""};
  }
}

// The unsigned value is widened to int64 so values at or above 2^31 stay positive.
std::string Hex(const char* format, uint32_t value) { return Format(format, {int64_t(value)}); }

}  // namespace

// Order matters: the image lists must exist before the views and tree use them. The menus and
// toolbar must exist before SelectListViewType checks a style button and before mfPset_ is
// touched.
TResViewScrn::TResViewScrn(std::string modulePath, QWidget* parent)
    : QMainWindow(parent), modulePath_(std::move(modulePath)) {
  setObjectName("ResViewScrn");
  setAcceptDrops(true);
  resize(720, 480);
  LoadImageLists();
  CreateViews();
  CreateMenus();
  CreateToolBar();
  CreateStatusBar();
  TRegIniFile ini(kSettingsRoot);
  int width = ini.ReadInteger(kSection, "Width", -1), height = ini.ReadInteger(kSection, "Height", -1);
  // A stored size is applied only if it is at least 300x200, and a position only if both
  // coordinates are non-negative. Missing values read as -1 and leave the defaults.
  if (width >= 300 && height >= 200) resize(width, height);
  int left = ini.ReadInteger(kSection, "Left", -1), top = ini.ReadInteger(kSection, "Top", -1);
  if (left >= 0 && top >= 0) move(left, top);
  toolBar_->setVisible(ini.ReadBool(kSection, "ToolBar", true));
  statusBar()->setVisible(ini.ReadBool(kSection, "StatusBar", true));
  int style = ini.ReadInteger(kSection, "ViewStyle", vsReport);
  // An out-of-range stored style falls back to the details view.
  SelectListViewType(style >= vsIcon && style <= vsReport ? TListViewStyle(style) : vsReport);
  TVesFontReg fontReg;
  if (fontReg.ReadFromRegistry(kSettingsKey, "Font")) binView_->SetViewerFont(fontReg.Font());
  // Matches the Hex item that CreateMenus checked, so BinaryMode starts as hex.
  binMode_ = miBinAsHex_;
  // printSetup_ gates every print action through SetPrintEnabled and the Print Setup item here.
  printSetup_ = PrinterExists();
  mfPset_->setEnabled(printSetup_);
  GetTempFile(kTempPrefix, tempFile_);
  setWindowTitle(kTitle);
}

TResViewScrn::~TResViewScrn() {
  // Makes any pump still running answer false, so a conversion on the stack ends without touching
  // this window's data.
  stopConversion_ = true;
  // The viewer has the temp file open, so it is closed before the file is deleted.
  binView_->Close();
  if (!tempFile_.empty() && FileExists(tempFile_)) DeleteFile(tempFile_);
  image_.reset();
}

void TResViewScrn::closeEvent(QCloseEvent* event) {
  // Stops a running dump so the window does not close under it.
  StopConversion();
  try {
    TVesFontReg::Store(kSettingsKey, "Font", binView_->font());
    TRegIniFile ini(kSettingsRoot);
    ini.WriteInteger(kSection, "Left", x());
    ini.WriteInteger(kSection, "Top", y());
    ini.WriteInteger(kSection, "Width", width());
    ini.WriteInteger(kSection, "Height", height());
    ini.WriteBool(kSection, "ToolBar", !toolBar_->isHidden());
    ini.WriteBool(kSection, "StatusBar", !statusBar()->isHidden());
    ini.WriteInteger(kSection, "ViewStyle", viewStyle_);
  } catch (const std::exception&) {
    // Settings that cannot be written are not worth a failure at close.
  }
  QMainWindow::closeEvent(event);
}

// ---- building the window ---------------------------------------------------

void TResViewScrn::LoadImageLists() {
  // Ten entries, one for each DrawImage index that ImageOfType can return.
  for (int i = 0; i < 10; ++i) {
    smallImages_.emplace_back(DrawImage(i, 16));
    // Each large icon also carries a 16 px drawing, so the small-icon and list styles use it
    // instead of scaling the 32 px one.
    QIcon large(DrawImage(i, 32));
    large.addPixmap(DrawImage(i, 16));
    largeImages_.push_back(large);
  }
}

void TResViewScrn::CreateViews() {
  auto* split = new QSplitter;
  split->setObjectName("Split");
  auto* treePanel = new QWidget;
  auto* treeLayout = new QVBoxLayout(treePanel);
  treeLayout->setContentsMargins(0, 0, 0, 0);
  treeLayout->setSpacing(1);
  auto* panel1 = new QLabel(" Resources");
  panel1->setObjectName("Panel1");
  panel1->setFrameShape(QFrame::Panel);
  panel1->setFrameShadow(QFrame::Raised);
  resources_ = new QTreeWidget;
  resources_->setObjectName("Resources");
  resources_->setHeaderHidden(true);
  resources_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  resources_->setIconSize(QSize(16, 16));
  treeLayout->addWidget(panel1);
  treeLayout->addWidget(resources_, 1);

  auto* viewPanel = new QWidget;
  auto* viewLayout = new QVBoxLayout(viewPanel);
  viewLayout->setContentsMargins(0, 0, 0, 0);
  viewLayout->setSpacing(1);
  listViewCaption_ = new QLabel;
  listViewCaption_->setObjectName("ListViewCaption");
  listViewCaption_->setFrameShape(QFrame::Panel);
  listViewCaption_->setFrameShadow(QFrame::Raised);
  listViewCaption_->setMinimumHeight(panel1->sizeHint().height());
  notebook_ = new QStackedWidget;
  notebook_->setObjectName("Notebook");

  listModel_ = new QStandardItemModel(this);
  listDetails_ = new QTreeView;
  listDetails_->setObjectName("ListViewDetails");
  listDetails_->setModel(listModel_);
  listDetails_->setRootIsDecorated(false);
  listDetails_->setUniformRowHeights(true);
  listDetails_->setSelectionBehavior(QAbstractItemView::SelectRows);
  listDetails_->setSelectionMode(QAbstractItemView::SingleSelection);
  listDetails_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  listIcons_ = new QListView;
  listIcons_->setObjectName("ListViewIcons");
  listIcons_->setModel(listModel_);
  // Both views share one selection model, so the selected row survives a style switch. SelectedRow
  // reads it through listDetails_ whichever view is visible.
  listIcons_->setSelectionModel(listDetails_->selectionModel());
  listIcons_->setSelectionMode(QAbstractItemView::SingleSelection);
  listIcons_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  listIcons_->setResizeMode(QListView::Adjust);
  listView_ = new QStackedWidget;
  listView_->setObjectName("ListView");
  listView_->addWidget(listDetails_);
  listView_->addWidget(listIcons_);
  for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(listDetails_), static_cast<QAbstractItemView*>(listIcons_)}) {
    connect(view, &QAbstractItemView::doubleClicked, this, Guarded([this] { ListViewDblClick(); }));
    // FocusIn on either view reaches eventFilter, which calls ListViewEnter.
    view->installEventFilter(this);
  }

  imageViewer_ = new TImageView;
  imageViewer_->setObjectName("ImageViewer");
  auto* other = new QLabel("Viewer Not Implemented");
  other->setObjectName("OtherViewPage");
  other->setAlignment(Qt::AlignCenter);
  auto* blank = new QWidget;
  blank->setObjectName("Blank");
  auto* blankLayout = new QVBoxLayout(blank);
  blankMessage_ = new QLabel;
  blankMessage_->setObjectName("BlankMessage");
  blankMessage_->setAlignment(Qt::AlignCenter);
  blankMessage_->setWordWrap(true);
  blankLayout->addWidget(blankMessage_);
  binView_ = new TFileViewer;
  binView_->setObjectName("BinView");
  QFont fixed = binView_->font();
  fixed.setPointSize(9);
  binView_->SetViewerFont(fixed);
  // Widgets are added in TViewPage order, because Page and SetPage cast between that enum and the
  // stack index.
  notebook_->addWidget(listView_);     // vpList
  notebook_->addWidget(imageViewer_);  // vpImage
  notebook_->addWidget(other);         // vpOther
  notebook_->addWidget(blank);         // vpBlank
  notebook_->addWidget(binView_);      // vpBinary
  notebook_->setCurrentIndex(vpBlank);
  viewLayout->addWidget(listViewCaption_);
  viewLayout->addWidget(notebook_, 1);

  split->addWidget(treePanel);
  split->addWidget(viewPanel);
  split->setStretchFactor(1, 1);
  // At the constructor's width of 720 this gives 198 px to the tree and 520 to the view.
  split->setSizes({kInfoWidth - 2, width() - kInfoWidth});
  setCentralWidget(split);

  connect(resources_, &QTreeWidget::currentItemChanged, this, Guarded([this] { ResourcesChange(); }));
  connect(resources_, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* node) {
    // Only type nodes swap between the closed and open folder images; item nodes keep their kind's
    // image.
    if (!node->parent()) node->setIcon(0, smallImages_[1]);
  });
  connect(resources_, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* node) {
    if (!node->parent()) node->setIcon(0, smallImages_[0]);
  });
}

QAction* TResViewScrn::AddAction(QMenu* menu, const char* name, const char* text, void (TResViewScrn::*handler)()) {
  QAction* action = menu->addAction(text);
  action->setObjectName(name);
  // Each handler runs through Guarded, as the toolbar's and the list views' handlers do.
  connect(action, &QAction::triggered, this, Guarded([this, handler] { (this->*handler)(); }));
  return action;
}

void TResViewScrn::CreateMenus() {
  QMenu* file = menuBar()->addMenu("&File");
  file->setObjectName("mFile");
  miFileOpen_ = AddAction(file, "miFileOpen", "&Open...", &TResViewScrn::FileOpen);
  miFileOpen_->setIcon(ActionIcon(TActionIcon::Open));
  mru_ = new TVesMRUFileList(this);
  mru_->setObjectName("Mru");
  mru_->SetSubmenuName("&Reopen");
  // FileOpen adds the chosen name to this list itself, so it passes false to OpenFile and the name
  // is not added twice.
  mru_->SetFileMenu(miFileOpen_);
  mru_->SetAutoSaveName("\\Software\\Vesper\\Vesrexpl");
  mru_->SetAutoSaveKey("MRUF");
  if (mru_->Submenu()) mru_->Submenu()->setObjectName("MruMenu");
  mru_->OnMRUItemClick = [this](TVesMRUFileList&, const std::string& fileName) {
    // A reopened file is already in the list, so it is opened without being added again.
    RunGuarded([&] { OpenFile(fileName, false); });
  };
  miFileClose_ = AddAction(file, "miFileClose", "&Close", &TResViewScrn::miFileCloseClick);
  file->addSeparator();
  miFileSave_ = AddAction(file, "miFileSave", "&Save Resource...", &TResViewScrn::SaveResource);
  miSaveView_ = AddAction(file, "miSaveView", "Save &View...", &TResViewScrn::miSaveViewClick);
  file->addSeparator();
  mfPrint_ = AddAction(file, "mfPrint", "&Print...", &TResViewScrn::mfPrintClick);
  mfPrintPv_ = AddAction(file, "mfPrintPv", "Print Pre&view...", &TResViewScrn::mfPrintPvClick);
  mfPset_ = AddAction(file, "mfPset", "Print &Setup...", &TResViewScrn::mfPsetClick);
  file->addSeparator();
  file->addAction("E&xit", this, &QWidget::close)->setObjectName("miFileExit");

  QMenu* edit = menuBar()->addMenu("&Edit");
  edit->setObjectName("mEdit");
  miEditCopy_ = AddAction(edit, "miEditCopy", "&Copy", &TResViewScrn::EditCopy);
  // Window context lets Ctrl+C and Ctrl+Insert work while focus is in the tree, the list or the
  // viewer.
  miEditCopy_->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_Insert)});
  miEditCopy_->setShortcutContext(Qt::WindowShortcut);

  viewMenu_ = menuBar()->addMenu("&View");
  viewMenu_->setObjectName("mView");
  connect(viewMenu_, &QMenu::aboutToShow, this, [this] { ViewMenuDropDown(); });
  // The check mark is not kept in sync here; ViewMenuDropDown sets it each time the menu opens.
  miViewToolbar_ = viewMenu_->addAction("&Toolbar", this, [this] { toolBar_->setVisible(toolBar_->isHidden()); });
  miViewToolbar_->setObjectName("miViewToolbar");
  miViewToolbar_->setCheckable(true);
  miViewStatusBar_ =
      viewMenu_->addAction("Status &Bar", this, [this] { statusBar()->setVisible(statusBar()->isHidden()); });
  miViewStatusBar_->setObjectName("miViewStatusBar");
  miViewStatusBar_->setCheckable(true);
  viewMenu_->addSeparator();
  miBinAsHex_ = viewMenu_->addAction("Binary as &Hex");
  miBinAsHex_->setObjectName("miBinAsHex");
  miBinAsAscii_ = viewMenu_->addAction("Binary as Asc&ii");
  miBinAsAscii_->setObjectName("miBinAsAscii");
  miBinAsText_ = viewMenu_->addAction("Binary as Te&xt");
  miBinAsText_->setObjectName("miBinAsText");
  // These items are not in an action group. SetBinaryMode keeps exactly one checked, and re-checks
  // an item that a click unchecked.
  for (QAction* item : {miBinAsHex_, miBinAsAscii_, miBinAsText_}) {
    item->setCheckable(true);
    connect(item, &QAction::triggered, this, Guarded([this, item] { SetBinaryMode(item); }));
  }
  miBinAsHex_->setChecked(true);
  AddAction(viewMenu_, "miEdFont", "Editor Font...", &TResViewScrn::miEdFontClick);
  viewMenu_->addSeparator();
  const std::pair<const char*, const char*> styles[] = {
      {"miViewLargeIcons", "Lar&ge Icons"}, {"miViewSmallIcons", "S&mall Icons"}, {"miViewList", "&List"},
      {"miViewDetails", "&Details"}};
  // styles[] is indexed by style value, so vsIcon through vsReport must be 0 to 3.
  for (int style = vsIcon; style <= vsReport; ++style) {
    QAction* item = viewMenu_->addAction(styles[style].second, this,
                                         [this, style] { SelectListViewType(TListViewStyle(style)); });
    item->setObjectName(styles[style].first);
    item->setCheckable(true);
    styleItems_.push_back(item);
  }

  QMenu* help = menuBar()->addMenu("&Help");
  help->setObjectName("mHelp");
  AddAction(help, "hmTopics", "&Contents", &TResViewScrn::hmTopicsClick);
  AddAction(help, "hmAbout", "&About", &TResViewScrn::ShowAboutBox);

  // Esc stops a binary view being built.
  auto* stop = new QAction(this);
  stop->setObjectName("pmStop");
  stop->setShortcut(Qt::Key_Escape);
  connect(stop, &QAction::triggered, this, [this] { StopConversion(); });
  addAction(stop);
}

void TResViewScrn::CreateToolBar() {
  toolBar_ = addToolBar("ToolBar");
  toolBar_->setObjectName("ToolBar");
  toolBar_->setMovable(false);
  toolBar_->setIconSize(QSize(16, 16));
  // The hint becomes the action's text, which the toolbar shows as its tooltip.
  auto add = [this](const QIcon& icon, const char* name, const char* hint, auto handler) {
    QAction* button = toolBar_->addAction(icon, hint, this, Guarded(handler));
    button->setObjectName(name);
    return button;
  };
  add(ActionIcon(TActionIcon::Open), "tbOpen", "Open File", [this] { FileOpen(); });
  tbSave_ = add(ThemeIcon("document-save", QStyle::SP_DialogSaveButton), "tbSave", "Save current resource",
                [this] { SaveResource(); });
  tbSaveView_ = add(ThemeIcon("document-save-as", QStyle::SP_DriveFDIcon), "tbSaveView", "Save current View",
                    [this] { miSaveViewClick(); });
  tbCopy_ = add(ThemeIcon("edit-copy", QStyle::SP_FileLinkIcon), "tbCopy", "Copy resource to clipboard",
                [this] { EditCopy(); });
  toolBar_->addSeparator();
  tbPrint_ = add(ActionIcon(TActionIcon::Print), "tbPrint", "Print", [this] { PrintReport(false); });
  tbPreview_ = add(ActionIcon(TActionIcon::PrintPreview), "tbPreview", "Print Preview", [this] { PrintReport(true); });
  toolBar_->addSeparator();
  const std::pair<const char*, const char*> styles[] = {{"tbLargeIcons", "View as Large Icons"},
                                                        {"tbSmallIcons", "View as Small Icons"},
                                                        {"tbList", "View as List"},
                                                        {"tbDetails", "Detailed View"}};
  // The group makes the four style buttons exclusive. The matching menu items are re-checked in
  // ViewMenuDropDown instead.
  auto* group = new QActionGroup(this);
  for (int style = vsIcon; style <= vsReport; ++style) {
    QAction* button = add(StyleIcon(TListViewStyle(style)), styles[style].first, styles[style].second,
                          [this, style] { SelectListViewType(TListViewStyle(style)); });
    button->setCheckable(true);
    group->addAction(button);
    styleButtons_.push_back(button);
  }
  toolBar_->addSeparator();
  add(ThemeIcon("application-exit", QStyle::SP_DialogCloseButton), "tbExit", "Exit application", [this] { close(); });
  // Nothing is open yet, so the file and print commands start disabled.
  SetFileCommands(false);
  SetPrintEnabled(false);
}

void TResViewScrn::CreateStatusBar() {
  statusBar()->setObjectName("StatusBar");
  statusBar()->setSizeGripEnabled(true);
  sbInfo_ = new QLabel;
  sbInfo_->setObjectName("sbInfo");
  // The same width as the tree's share of the splitter.
  sbInfo_->setFixedWidth(kInfoWidth);
  sbText_ = new QLabel;
  sbText_->setObjectName("sbText");
  for (QLabel* pane : {sbInfo_, sbText_}) {
    pane->setFrameShape(QFrame::Panel);
    pane->setFrameShadow(QFrame::Sunken);
  }
  statusBar()->addWidget(sbInfo_);
  statusBar()->addWidget(sbText_, 1);
}

// ---- files -----------------------------------------------------------------

void TResViewScrn::PostStartFile() {
  // Posted so startFile_, set after construction, is opened once the event loop runs. A blank or
  // missing name is ignored without a message.
  PostCall(this, [this] {
    std::string file = Trim(startFile_);
    if (!file.empty() && FileExists(file)) RunGuarded([&] { OpenFile(file); });
  });
}

void TResViewScrn::FileOpen() {
  const std::string fileName = OpenFileName(this, kOpenFilter, kStateKey);
  if (fileName.empty()) return;
  mru_->AddItem(fileName);
  OpenFile(fileName, false);
}

void TResViewScrn::OpenFile(const std::string& fileName, bool addToMru) {
  // The image is built before anything is torn down, so if TExeImage's constructor throws, the
  // current file and views stay as they were.
  std::unique_ptr<TExeImage> image;
  {
    THourGlass hourGlass;
    image = std::make_unique<TExeImage>(fileName);
  }
  // If a dump is running, this was reached through its pumped events; stopping it keeps it from
  // going on with an item of the old image.
  StopConversion();
  if (addToMru) mru_->AddItem(fileName);
  busy_ = true;  // no view of the old file's nodes while they go
  // The old nodes are cleared while image_ still owns the items they point to.
  resources_->clear();
  busy_ = false;
  image_ = std::move(image);
  // For example "Vesper - Resource Explorer -> (32Bit) C:\a.exe ", with a trailing space.
  // ReportHeader cuts this caption.
  setWindowTitle(ToQString(Format("%s -> (%s) %s ", {kTitle, image_->Is16Bit() ? "16Bit" : "32Bit", fileName})));
  FillTree();
  SetFileCommands(true);
}

// Roots are built off the widget and added in one call with updates off. busy_ keeps
// ResourcesChange quiet until the first root is selected at the end, which then shows that type's
// list.
void TResViewScrn::FillTree() {
  THourGlass hourGlass;
  busy_ = true;
  SetPage(vpBlank);
  resources_->setUpdatesEnabled(false);
  const TResourceList& list = image_->Resources();
  QList<QTreeWidgetItem*> roots;
  for (int t = 0; t < list.Count(); ++t) {
    const std::string& typeName = list.TypeName(t);
    if (IsGroupType(typeName)) continue;
    auto* root = new QTreeWidgetItem(QStringList{ToQString(typeName)});
    root->setIcon(0, smallImages_[0]);
    // Every item of a type shares the icon chosen from the type's name.
    QIcon icon = smallImages_[size_t(ImageOfType(typeName))];
    for (const TResourceItem* item : list.Items(t)) {
      auto* node = new QTreeWidgetItem(root, QStringList{ToQString(item->Name)});
      node->setIcon(0, icon);
      // The pointer is read back by ItemOf. Type nodes store none, so ItemOf returns null for
      // them.
      node->setData(0, kItemRole, QVariant::fromValue(reinterpret_cast<quintptr>(item)));
    }
    roots.push_back(root);
  }
  resources_->addTopLevelItems(roots);
  resources_->setUpdatesEnabled(true);
  busy_ = false;
  if (resources_->topLevelItemCount() > 0) resources_->setCurrentItem(resources_->topLevelItem(0));
  resources_->setFocus();
}

// Order matters: the dump is stopped, then the nodes and list rows that refer to items are
// cleared, and the image is released last.
void TResViewScrn::CloseFile() {
  StopConversion();
  SetFileCommands(false);
  SetPrintEnabled(false);
  SetPage(vpBlank);
  busy_ = true;
  resources_->clear();
  busy_ = false;
  ClearList();
  binView_->Close();
  image_.reset();
  listViewCaption_->clear();
  SetPanel("sbInfo", "");
  SetPanel("sbText", "");
  setWindowTitle(kTitle);
}

void TResViewScrn::dragEnterEvent(QDragEnterEvent* event) {
  // The drag is accepted if any URL is a local file.
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) {
      event->acceptProposedAction();
      return;
    }
}

// Only the first local file among the dropped URLs is opened.
void TResViewScrn::dropEvent(QDropEvent* event) {
  for (const QUrl& url : event->mimeData()->urls()) {
    if (!url.isLocalFile()) continue;
    event->acceptProposedAction();
    std::string file = FileNameFromQString(url.toLocalFile());
    RunGuarded([&] { OpenFile(file); });
    activateWindow();
    return;
  }
}

void TResViewScrn::SetFileCommands(bool enabled) {
  // The null checks let this run while the actions are still being created.
  for (QAction* action : {miFileClose_, miFileSave_, miSaveView_, miEditCopy_, tbSave_, tbSaveView_, tbCopy_})
    if (action) action->setEnabled(enabled);
}

void TResViewScrn::SetPrintEnabled(bool enabled) {
  for (QAction* action : {mfPrint_, mfPrintPv_, tbPrint_, tbPreview_})
    if (action) action->setEnabled(enabled && printSetup_);
}

// ---- the views ---------------------------------------------------------------

TViewPage TResViewScrn::Page() const { return TViewPage(notebook_->currentIndex()); }

// The TViewPage value is the notebook index, given the order in which CreateViews added the pages.
void TResViewScrn::SetPage(TViewPage page) { notebook_->setCurrentIndex(page); }

void TResViewScrn::SetPanel(const char* name, const std::string& text) {
  // Any name other than "sbInfo" selects sbText_.
  QLabel* pane = std::string_view(name) == "sbInfo" ? sbInfo_ : sbText_;
  pane->setText(ToQString(text));
}

std::string TResViewScrn::PanelText(const char* name) const {
  return FromQString((std::string_view(name) == "sbInfo" ? sbInfo_ : sbText_)->text());
}

// The message ShowFailure put on the blank page; it is empty after a successful show.
std::string TResViewScrn::FailureText() const { return FromQString(blankMessage_->text()); }

const TResourceItem* TResViewScrn::ItemOf(QTreeWidgetItem* node) const {
  if (!node) return nullptr;
  // A node without the role yields a null QVariant, read as 0, so type nodes give nullptr.
  return reinterpret_cast<const TResourceItem*>(node->data(0, kItemRole).value<quintptr>());
}

void TResViewScrn::ResourcesChange() {
  // busy_ is set while nodes are cleared or built, when the current item changes many times.
  if (busy_) return;
  ShowNode(resources_->currentItem());
}

void TResViewScrn::ShowNode(QTreeWidgetItem* node) {
  // Only the flags are set here; ShowBinary sees them once its pump returns, and then posts
  // ResourcesChange.
  if (converting_) {
    // The view being built is no longer wanted; the current node is shown
    // once it has stopped.
    stopConversion_ = showAfterConversion_ = true;
    return;
  }
  // Clears the last failure text, so FailureText reports only this show.
  blankMessage_->clear();
  if (!node || !image_) return;
  if (!node->parent())
    ShowType(node);
  else
    ShowItem(node);
  // Print stays off when the show failed or was stopped, because the page is then blank.
  SetPrintEnabled(Page() != vpBlank);
}

void TResViewScrn::ClearList() {
  // clear() also drops the header items, so SetColumns must rebuild them after each call.
  listModel_->clear();
  listMode_ = lmNone;
}

// A width of 0 hides the column. The header at index rightAligned is right-aligned, and AddRow
// copies that alignment to the column's cells. ShowStrings passes 0, so its ordinals align right.
void TResViewScrn::SetColumns(const std::vector<std::pair<std::string, int>>& columns, int rightAligned) {
  ClearList();
  listModel_->setColumnCount(int(columns.size()));
  for (size_t i = 0; i < columns.size(); ++i) {
    auto* header = new QStandardItem(ToQString(columns[i].first));
    if (int(i) == rightAligned) header->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    listModel_->setHorizontalHeaderItem(int(i), header);
  }
  for (size_t i = 0; i < columns.size(); ++i) {
    listDetails_->header()->resizeSection(int(i), columns[i].second);
    listDetails_->setColumnHidden(int(i), columns[i].second == 0);
  }
}

// node is stored on the first cell under kNodeRole, and NodeOfRow maps it back to a tree child.
// image indexes largeImages_.
void TResViewScrn::AddRow(const std::vector<std::string>& texts, int image, int node) {
  QList<QStandardItem*> row;
  for (size_t i = 0; i < texts.size(); ++i) {
    auto* cell = new QStandardItem(ToQString(texts[i]));
    if (i == 0) {
      cell->setIcon(largeImages_[size_t(image)]);
      cell->setData(node, kNodeRole);
      cell->setToolTip(cell->text());
    }
    QStandardItem* header = listModel_->horizontalHeaderItem(int(i));
    if (header && (header->textAlignment() & Qt::AlignRight)) cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row.push_back(cell);
  }
  listModel_->appendRow(row);
}

void TResViewScrn::ShowType(QTreeWidgetItem* node) {
  THourGlass hourGlass;
  // busy_ is held while the list is rebuilt and its first row selected.
  busy_ = true;
  std::string typeName = FromQString(node->text(0));
  SetColumns({{"Name", 150}, {"Offset", 80}, {"Size", 80}});
  listMode_ = lmTypeContents;
  listColumns_ = 3;
  int image = ImageOfType(typeName);
  listDetails_->setUpdatesEnabled(false);
  for (int i = 0; i < node->childCount(); ++i) {
    const TResourceItem* item = ItemOf(node->child(i));
    // Row i holds child i, so kNodeRole is the child index. Offset and size are shown in hex,
    // padded by the formats "%.7x" and "%.5x".
    AddRow({item->Name, Hex("%.7x", item->Offset), Hex("%.5x", item->Size)}, image, i);
  }
  listDetails_->setUpdatesEnabled(true);
  listViewCaption_->setText(ToQString(" " + typeName));
  // For a type with three items this reads " 3 object(s)", and sbText shows the first item's
  // offset.
  SetPanel("sbInfo", Format(" %d object(s)", {int64_t(node->childCount())}));
  const TResourceItem* first = node->childCount() > 0 ? ItemOf(node->child(0)) : nullptr;
  SetPanel("sbText", first ? Hex(" Offset: %x", first->Offset) : "");
  SetPage(vpList);
  if (listModel_->rowCount() > 0) listDetails_->setCurrentIndex(listModel_->index(0, 0));
  busy_ = false;
}

// The parent node's text picks the viewer; every unnamed type falls to the binary dump. An
// exception from any viewer becomes the blank page's message and still updates the caption.
void TResViewScrn::ShowItem(QTreeWidgetItem* node) {
  const TResourceItem* item = ItemOf(node);
  std::string typeName = FromQString(node->parent()->text(0));
  std::string nodeText = FromQString(node->text(0));
  ClearList();
  bool shown = true;
  try {
    if (typeName == "CURSOR" || typeName == "BITMAP" || typeName == "ICON") {
      ShowPicture(*item);
    } else if (typeName == "STRINGS") {
      ShowStrings(*item);
    } else if (typeName == "VERSION") {
      ShowVersion(*item);
    } else if (typeName == "FORMS") {
      ShowForm(*item);
    } else {
      shown = ShowBinary(*item, nodeText);
    }
  } catch (const std::exception&) {
    ShowFailure(ExceptionMessage(std::current_exception()));
  }
  // When the dump completes, ShowBinary has already cleared both status panels.
  if (!shown) return;  // stopped: another node or file took its place
  listViewCaption_->setText(ToQString(Format(" %s: %s", {typeName, item->Name})));
  // Only fixed type names show offset and size here; other types leave both panels empty.
  if (IsFixedTypeName(typeName)) {
    SetPanel("sbInfo", "");
    SetPanel("sbText", Format(" Offset: %x  Size: %x", {int64_t(item->Offset), int64_t(item->Size)}));
  }
}

void TResViewScrn::ShowFailure(const std::string& message) {
  // A form view may have disabled the mode items, so they are restored before the blank page is
  // shown.
  SetModeItemsForForm(false);
  binView_->Close();
  blankMessage_->setText(ToQString(message));
  SetPage(vpBlank);
}

void TResViewScrn::ShowPicture(const TResourceItem& item) {
  std::string bytes = item.PictureData();
  // The viewer's own message is thrown so ShowItem puts it on the blank page.
  if (!imageViewer_->LoadFromBytes(bytes)) throw Exception(imageViewer_->Message());
  SetPage(vpImage);
}

void TResViewScrn::ShowStrings(const TResourceItem& item) {
  // Ids start at StringTableFirstId, and the text is read as Unicode or not as the item says.
  auto entries = StringTableEntries(item.Data(), StringTableFirstId(item), item.IsUnicode);
  SetColumns({{"Ordinal", 60}, {"String", 400}, {"", 0}}, 0);
  listMode_ = lmStrings;
  // listColumns_ is 2 so printing leaves out the hidden, empty third column.
  listColumns_ = 2;
  for (auto& [id, text] : entries) AddRow({std::to_string(id), text}, ImageOfType("STRINGS"));
  SetPage(vpList);
}

void TResViewScrn::ShowVersion(const TResourceItem& item) {
  // Unlike the other viewers, the version rows are read with the whole image as well as the item.
  auto rows = VersionRows(*image_, item);
  SetColumns({{"Title", 150}, {"Value", 400}});
  listMode_ = lmVersion;
  listColumns_ = 2;
  for (auto& row : rows) AddRow({row.Title, row.Value}, ImageOfType("VERSION"));
  SetPage(vpList);
}

void TResViewScrn::ShowText(const std::string& text) {
  // The viewer holds the temp file open, so it is closed before the file is rewritten.
  binView_->Close();
  SaveFileAtomic(tempFile_, text);
  binView_->Open(tempFile_);
  SetPage(vpBinary);
}

void TResViewScrn::ShowForm(const TResourceItem& item) {
  std::string text = item.FormText();
  // Form text does not depend on the binary mode, so the mode items are greyed while it is shown.
  SetModeItemsForForm(true);
  ShowText(text);
}

void TResViewScrn::SetModeItemsForForm(bool form) {
  for (QAction* mode : {miBinAsHex_, miBinAsAscii_, miBinAsText_}) {
    mode->setEnabled(!form);
    // Disabling unchecks all three items; enabling re-checks the one held in binMode_.
    mode->setChecked(!form && mode == binMode_);
  }
}

TBinaryMode TResViewScrn::BinaryMode() const {
  if (binMode_ == miBinAsHex_) return TBinaryMode::Hex;
  if (binMode_ == miBinAsText_) return TBinaryMode::Text;
  // Anything other than hex or text, that is the Ascii item, maps to Chars.
  return TBinaryMode::Chars;
}

// Reads the item's bytes and turns them into lines in the chosen mode. Lines are buffered and
// written to tempFile_ in chunks of 1 MiB (1 << 20 bytes); the stream closes when its block ends,
// before the viewer opens the file. Events are pumped at least every kPumpMs and at each new
// percentage. Returns false when a pump answered false, which leaves done false.
bool TResViewScrn::ShowBinary(const TResourceItem& item, const std::string& nodeText) {
  SetModeItemsForForm(false);
  SetPanel("sbText", "Converting : " + nodeText);
  binView_->Close();
  bool done;
  {
    THourGlass hourGlass;
    TFileStream file(tempFile_, fmCreate);
    std::string data, buffer;
    converting_ = true;
    // Clears a stop left over from an earlier Esc, so only a request made during this dump ends
    // it.
    stopConversion_ = false;
    QElapsedTimer pumped;
    pumped.start();
    auto pump = [&](bool now) {
      if (now || pumped.hasExpired(kPumpMs)) {
        ProcessMessages();
        pumped.start();
      }
      return !stopConversion_;
    };
    auto flush = [&] {
      file.WriteBuffer(buffer.data(), buffer.size());
      buffer.clear();
    };
    // Starts at -1 so the first report, even 0 %, counts as a step and forces a pump.
    int shown = -1;
    try {
      // Whatever replaces the file or the window stops the conversion
      // first, so `item` is not used once a pump has answered false.
      done = item.ReadData(data, [&] { return pump(false); }) &&
             BuildBinaryLines(
                 data, BinaryMode(),
                 [&](std::string_view line) {
                   buffer.append(line);
                   buffer.append("\r\n");
                   if (buffer.size() >= (1u << 20)) flush();
                 },
                 [&](int percent) {
                   bool step = percent != shown;
                   if (step) SetPanel("sbInfo", Format("Processed %d %%", {int64_t(shown = percent)}));
                   return pump(step);
                 });
      flush();
    } catch (...) {
      // The flags must be reset before the exception reaches ShowItem's catch, or every later
      // ShowNode would think a dump was still running.
      EndConversion();
      throw;
    }
    EndConversion();
  }
  SetPanel("sbInfo", "");
  SetPanel("sbText", "");
  if (!done) {
    SetPage(vpBlank);
    // std::exchange also clears the request. The show is posted so it runs after this call has
    // unwound, and not at all if the window is waiting to be deleted.
    if (std::exchange(showAfterConversion_, false) && !deleteAfterConversion_)
      PostCall(this, [this] { ResourcesChange(); });
    return false;
  }
  binView_->Open(tempFile_);
  SetPage(vpBinary);
  return true;
}

void TResViewScrn::StopConversion() {
  // Outside a dump the flag is left alone.
  if (converting_) stopConversion_ = true;
}

void TResViewScrn::EndConversion() {
  converting_ = false;
  // deleteLater, not delete, because ShowBinary is still on the stack when this runs.
  if (deleteAfterConversion_) deleteLater();
}

// When idle, the window is deleted at once. During a dump it is hidden and deleted by
// EndConversion once the dump unwinds. Either way the caller must not use the pointer afterwards.
void TResViewScrn::DeleteWhenStopped() {
  if (!converting_) {
    delete this;
    return;
  }
  StopConversion();
  deleteAfterConversion_ = true;
  hide();
}

void TResViewScrn::SetBinaryMode(QAction* item) {
  if (item == binMode_) {
    item->setChecked(true);  // a click on the checked item changes nothing
    return;
  }
  binMode_ = item;
  for (QAction* mode : {miBinAsHex_, miBinAsAscii_, miBinAsText_}) mode->setChecked(mode == item);
  // A dump on show is rebuilt in the new mode; other pages pick up the mode at the next dump.
  if (Page() == vpBinary) ShowNode(resources_->currentItem());
}

void TResViewScrn::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // The viewer's viewport is repainted so its lines lay out for the new size.
  if (Page() == vpBinary) binView_->viewport()->update();
}

// ---- the list ------------------------------------------------------------------

void TResViewScrn::SelectListViewType(TListViewStyle style) {
  // The details style uses the tree view. The other three share the list view, set up with 32 px
  // icons on a 96x64 grid for large icons and 16 px otherwise. Only the toolbar button is checked
  // here; the menu items follow in ViewMenuDropDown.
  viewStyle_ = style;
  if (style == vsReport) {
    listView_->setCurrentWidget(listDetails_);
  } else {
    listIcons_->setViewMode(style == vsIcon ? QListView::IconMode : QListView::ListMode);
    listIcons_->setIconSize(style == vsIcon ? QSize(32, 32) : QSize(16, 16));
    listIcons_->setFlow(style == vsList ? QListView::TopToBottom : QListView::LeftToRight);
    listIcons_->setWrapping(true);
    listIcons_->setGridSize(style == vsIcon ? QSize(96, 64) : QSize());
    listIcons_->setSpacing(style == vsIcon ? 0 : 2);
    listView_->setCurrentWidget(listIcons_);
  }
  if (size_t(style) < styleButtons_.size()) styleButtons_[size_t(style)]->setChecked(true);
}

// Hidden columns are included, with their (possibly empty) header text.
std::vector<std::string> TResViewScrn::ListColumns() const {
  std::vector<std::string> columns;
  for (int c = 0; c < listModel_->columnCount(); ++c) {
    QStandardItem* header = listModel_->horizontalHeaderItem(c);
    columns.push_back(header ? FromQString(header->text()) : "");
  }
  return columns;
}

std::vector<std::vector<std::string>> TResViewScrn::ListRows() const {
  std::vector<std::vector<std::string>> rows;
  for (int r = 0; r < listModel_->rowCount(); ++r) {
    std::vector<std::string> row;
    for (int c = 0; c < listModel_->columnCount(); ++c) {
      QStandardItem* cell = listModel_->item(r, c);
      // Missing cells are skipped, so a row may be shorter than the column count.
      if (cell) row.push_back(FromQString(cell->text()));
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string TResViewScrn::ListAsText() const {
  std::string text;
  for (auto& row : ListRows()) {
    // For example the row {"A", "0001000", "00200"} gives "A,0001000,00200". Cells that are blank
    // after trimming are left out, so a row can have fewer commas than columns.
    std::string line = row.empty() ? "" : row[0];
    for (size_t i = 1; i < row.size(); ++i)
      if (!Trim(row[i]).empty()) line += "," + row[i];
    text += line + "\r\n" + "\r\n";  // each line, ended, is an item of a string list
  }
  return text;
}

int TResViewScrn::SelectedRow() const {
  // Reads the selection model that both views share, so this works in every style.
  QModelIndexList rows = listDetails_->selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.first().row();
}

QTreeWidgetItem* TResViewScrn::NodeOfRow(int row) const {
  QTreeWidgetItem* node = resources_->currentItem();
  QStandardItem* cell = row >= 0 ? listModel_->item(row, 0) : nullptr;
  // Rows map back to nodes only while the list shows a type's contents; the current tree node is
  // then that type.
  if (!node || !cell || listMode_ != lmTypeContents) return nullptr;
  int child = cell->data(kNodeRole).toInt();
  return child >= 0 && child < node->childCount() ? node->child(child) : nullptr;
}

void TResViewScrn::ListViewDblClick() {
  // Version rows have no node to go to. String rows are turned away by NodeOfRow.
  if (listMode_ == lmVersion) return;
  int row = SelectedRow();
  if (row < 0) return;
  QTreeWidgetItem* target = NodeOfRow(row);
  if (!target) return;
  // Making the child current fires ResourcesChange, which shows the item.
  resources_->currentItem()->setExpanded(true);
  resources_->setCurrentItem(target);
  resources_->scrollToItem(target);
  resources_->setFocus();
}

void TResViewScrn::ListViewEnter() {
  // On focus the first row is selected when nothing is, but only if there are at least two rows.
  if (listModel_->rowCount() > 1 && SelectedRow() < 0) listDetails_->setCurrentIndex(listModel_->index(0, 0));
}

bool TResViewScrn::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn && (watched == listDetails_ || watched == listIcons_)) ListViewEnter();
  return QMainWindow::eventFilter(watched, event);
}

void TResViewScrn::ViewMenuDropDown() {
  // Check marks are set from the live state each time the menu opens, because the toggles and the
  // toolbar buttons do not update them.
  miViewToolbar_->setChecked(!toolBar_->isHidden());
  miViewStatusBar_->setChecked(!statusBar()->isHidden());
  for (size_t i = 0; i < styleItems_.size(); ++i) styleItems_[i]->setChecked(int(i) == viewStyle_);
}

// ---- saving and copying -------------------------------------------------------

const TResourceItem* TResViewScrn::SavableItem() const {
  QTreeWidgetItem* node = resources_->currentItem();
  if (!image_ || !node) return nullptr;
  if (node->parent()) return ItemOf(node);
  return ItemOf(NodeOfRow(SelectedRow()));
}

void TResViewScrn::SaveResource() {
  const TResourceItem* item = SavableItem();
  // The message reaches the user through the Guarded handler that called this.
  if (!item) throw Exception(kUnableToSave);
  // Presets the dialog's filter and default extension to the item's kind.
  auto [filterIndex, ext] = SaveFilterOf(item->ResType);
  TFileDialogRequest request;
  request.filter = kSaveFilter;
  request.filterIndex = filterIndex;
  request.defaultExt = ext;
  request.overwritePrompt = true;
  request.stateKey = kStateKey;
  request.owner = this;
  if (!Dialogs().SaveDialog(request)) return;
  // The whole file form first: a resource that cannot be converted leaves
  // the chosen file as it was.
  TMemoryStream stream;
  item->SaveToStream(stream);
  SaveFileAtomic(request.fileName, stream.DataString());
}

// The whole temp file is read, so this is a form's text or the full dump.
std::string TResViewScrn::BinaryText() const { return binView_->IsOpen() ? ReadFileBytes(tempFile_) : ""; }

void TResViewScrn::miSaveViewClick() {
  // On the picture page the view and the resource are the same, so the resource itself is saved.
  if (Page() == vpImage) {
    SaveResource();
    return;
  }
  if (Page() != vpList && Page() != vpBinary) return;
  TFileDialogRequest request;
  request.filter = kViewFilter;
  request.defaultExt = "txt";
  request.overwritePrompt = true;
  request.stateKey = kStateKey;
  request.owner = this;
  if (!Dialogs().SaveDialog(request)) return;
  SaveFileAtomic(request.fileName, Page() == vpList ? ListAsText() : BinaryText());
}

void TResViewScrn::EditCopy() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  switch (Page()) {
    case vpImage: {
      const QImage& picture = imageViewer_->Picture().Image();
      // Transparent areas are painted over white, since RGB32 has no alpha.
      QImage bitmap(picture.size(), QImage::Format_RGB32);
      bitmap.fill(Qt::white);
      QPainter(&bitmap).drawImage(0, 0, picture);
      clipboard->setImage(bitmap);
      break;
    }
    case vpList: clipboard->setText(ToQString(ListAsText())); break;
    case vpBinary: {
      // Checked before the temp file is read, so a large dump is not loaded only to be refused.
      if (binView_->ByteCount() > int64_t(kMaxClipboardText))
        throw Exception("The view is too large to copy (more than 64 MB)");
      clipboard->setText(ToQString(BinaryText()));
      break;
    }
    default: break;
  }
}

void TResViewScrn::miEdFontClick() {
  TFontRequest request;
  request.font = binView_->font();
  // Only fixed-pitch fonts are offered, so hex and text columns line up.
  request.fixedPitchOnly = true;
  request.owner = this;
  if (Dialogs().FontDialog(request)) binView_->SetViewerFont(request.font);
}

// ---- printing ------------------------------------------------------------------

std::string TResViewScrn::Title() const { return FromQString(windowTitle()); }

// With the caption "Vesper - Resource Explorer -> (32Bit) a.exe ", skip is 9 and the result is
// "Resource Explorer -> (32Bit) a.exe  in " followed by the current node's text.
std::string TResViewScrn::ReportHeader() const {
  // The caption without the suite's name in front.
  std::string caption = Title();
  size_t skip = std::string_view(kTitle).find('-') + 2;
  QTreeWidgetItem* node = resources_->currentItem();
  return (caption.size() > skip ? caption.substr(skip) : "") + " in " + (node ? FromQString(node->text(0)) : "");
}

void TResViewScrn::mfPsetClick() { PrinterSetup(this); }

// Builds rows for the current page. The picture page prints just the image (count stays 0), the
// list page prints listColumns_ columns, and the binary page prints the viewer's lines. Blank and
// other pages, and an empty list, print nothing. The callbacks capture locals by reference, which
// holds because Preview and PrintWithDialog return before this function does.
void TResViewScrn::PrintReport(bool preview) {
  TReport report;
  report.title = "Resource";
  report.AddField("Resource", ReportHeader());
  size_t count = 0;
  std::function<std::vector<std::string>(size_t)> record;
  std::vector<std::vector<std::string>> rows;
  switch (Page()) {
    case vpImage: report.picture = imageViewer_->Picture().Image(); break;
    case vpList: {
      rows = ListRows();
      if (rows.empty()) return;
      std::vector<std::string> headings = ListColumns();
      size_t columns = std::min<size_t>(size_t(listColumns_), headings.size());
      // Every column but the last gets width 24; the last gets 0.
      for (size_t c = 0; c < columns; ++c) report.AddColumn(headings[c], c + 1 < columns ? 24 : 0);
      // Each row is cut or padded to the printed column count.
      for (auto& r : rows) r.resize(columns);
      count = rows.size();
      record = [&rows](size_t i) { return rows[i]; };
      break;
    }
    case vpBinary: {
      report.AddColumn("Line Num", 9, true);
      report.AddColumn("Text");
      // Every line is counted first, so LineCount covers the whole file and not just the part
      // shown so far.
      binView_->CountAllLines();
      count = size_t(std::max<int64_t>(0, binView_->LineCount()));
      if (count > 0 && binView_->LineText(int64_t(count)).empty()) --count;  // after the last line end
      record = [this](size_t i) {
        return std::vector<std::string>{std::to_string(i), binView_->PrintableLine(int64_t(i) + 1)};
      };
      break;
    }
    default: return;
  }
  report.AddPageNumber("Page");
  report.AddPrintedAt("Dated");
  size_t row = 0;
  auto fill = [&](TReportData& data) {
    // The report ends when row passes count; onDataStart starts again at 0, so a preview can run
    // through the data more than once.
    data.eof = row >= count;
    if (!data.eof) data.values = record(row);
  };
  report.onDataStart = [&](TReportData& data) {
    row = 0;
    fill(data);
  };
  report.onDataSkip = [&](TReportData& data) {
    ++row;
    fill(data);
  };
  if (preview)
    report.Preview(this);
  else
    report.PrintWithDialog(this);
}

// ---- help ----------------------------------------------------------------------

void TResViewScrn::hmTopicsClick() { ShowHelp(helpFile_); }

void TResViewScrn::ShowAboutBox() { vesper::ShowAboutBox(this, modulePath_, "About Compiled Resources"); }

}  // namespace vesper::resexplorer
