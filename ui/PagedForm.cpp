/*
 * Hosts one page per file in a tab control that is built on the first AddPage and deleted with the
 * last RemovePage, so every page accessor first checks pages_ for nullptr. A change of the current
 * tab reaches the subclass's PagesChange through currentChanged, and RemovePage also calls it
 * directly. Run strings wait until PostRunStrings posts a call that keeps only the existing paths
 * and passes them to OpenFiles, the same entry dropped files use. The tool bar and status panes
 * are built from tables, and the bar actions write their state into booleans the caller owns.
 * findText_ and findOptions_ outlive each find dialog, so Find next can repeat the last search.
 */
#include "ui/PagedForm.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>

#include <algorithm>
#include <string_view>

#include "platform/Exception.h"
#include "platform/Files.h"
#include "platform/StrUtils.h"
#include "ui/Application.h"
#include "ui/QtText.h"

namespace vesper {

namespace {

// Every request ShowFind passes on gets this position, whatever the caller set.
const QPoint kFindPosition(150, 150);

}  // namespace

TPagedForm::TPagedForm(const char* pagesName, QWidget* parent) : QMainWindow(parent), pagesName_(pagesName) {}

TPagedForm::~TPagedForm() {
  // onDestroyed may be empty, and calling an empty std::function throws std::bad_function_call.
  if (onDestroyed) onDestroyed();
}

void TPagedForm::PostRunStrings() {
  if (runStrings_.empty()) return;
  // The lambda reads runStrings_ only when it runs, so a SetRunStrings made before then changes
  // which files open.
  PostCall(this, [this] {
    std::vector<std::string> files;
    // Paths that do not exist are dropped without a message.
    for (const std::string& f : runStrings_)
      if (FileExists(f)) files.push_back(f);
    // Cleared before OpenFiles, so if PostRunStrings posted twice, the second call finds the list
    // empty and the files open only once.
    runStrings_.clear();
    OpenFiles(files);
  });
}

// --- pages -------------------------------------------------------------------

int TPagedForm::PageCount() const { return pages_ ? pages_->count() : 0; }

// -1 without pages, the same value QTabWidget gives when it has no current tab.
int TPagedForm::ActivePage() const { return pages_ ? pages_->currentIndex() : -1; }

void TPagedForm::SetActivePage(int index) {
  // An index out of range is ignored rather than clamped.
  if (pages_ && index >= 0 && index < pages_->count()) pages_->setCurrentIndex(index);
}

std::string TPagedForm::SheetCaption(int index) const {
  // Undoes the FileNameToQString that AddPage applied to the caption.
  return pages_ ? FileNameFromQString(pages_->tabText(index)) : std::string();
}

QTabWidget& TPagedForm::Pages() {
  if (!pages_) {
    pages_ = new QTabWidget;
    pages_->setObjectName(pagesName_);
    pages_->setContextMenuPolicy(Qt::CustomContextMenu);
    // ep_ is used without a check, so the subclass must set it before the first right-click on the
    // tabs.
    connect(pages_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { ep_->popup(pages_->mapToGlobal(at)); });
    connect(pages_, &QTabWidget::currentChanged, this, Guarded([this] { PagesChange(); }));
    setCentralWidget(pages_);
  }
  return *pages_;
}

QWidget* TPagedForm::PageAt(int index) const { return pages_ ? pages_->widget(index) : nullptr; }

QWidget* TPagedForm::CurrentPage() const { return pages_ ? pages_->currentWidget() : nullptr; }

void TPagedForm::AddPage(QWidget* page, const std::string& caption) {
  QTabWidget& pages = Pages();
  // Making the new tab current fires currentChanged, and so PagesChange, whenever it was not
  // already current.
  pages.setCurrentIndex(pages.addTab(page, FileNameToQString(caption)));
}

void TPagedForm::RemovePage(QWidget* page) {
  // Precondition: pages_ exists and holds `page`.
  const int index = pages_->indexOf(page);
  pages_->removeTab(index);
  // removeTab only detaches the widget, so the page is freed here.
  delete page;
  if (pages_->count() == 0) {
    // takeCentralWidget hands back ownership for the delete; resetting pages_ lets the next
    // AddPage build a fresh control through Pages().
    delete takeCentralWidget();
    pages_ = nullptr;
  } else {
    // Removing index 2 makes index 1 current; removing index 0 keeps index 0, which is now the
    // former second page.
    pages_->setCurrentIndex(std::max(0, index - 1));
  }
  // Called directly because currentChanged need not fire, for example when the control was just
  // deleted.
  PagesChange();
}

// --- tool bar and status -----------------------------------------------------

QAction* TPagedForm::NewAction(QObject* parent, const char* name, const char* text, QKeySequence key) {
  auto* action = new QAction(text, parent);
  action->setObjectName(name);
  if (!key.isEmpty()) action->setShortcut(key);
  return action;
}

QAction* TPagedForm::CheckAction(QObject* parent, const char* name, const char* text, QKeySequence key) {
  QAction* action = NewAction(parent, name, text, key);
  action->setCheckable(true);
  return action;
}

TSearchOptions TPagedForm::SearchOptionsOf(TFindOptions findOptions, bool forward) {
  TSearchOptions options = 0;
  // Backward only when neither `forward` nor frDown is set, so forward=true always searches
  // forward.
  if (!forward && !(findOptions & frDown)) options |= soBackward;
  if (findOptions & frMatchCase) options |= soMatchCase;
  if (findOptions & frWholeWord) options |= soWholeWord;
  return options;
}

std::vector<QWidget*> TPagedForm::CreateToolButtons(std::initializer_list<TToolButton> buttons) {
  // tb_ is the bar that BindBarActions and ShowBars show and hide, so this must run before them.
  tb_ = addToolBar("Tool Bar");
  tb_->setObjectName("Tb");
  tb_->setFixedHeight(28);
  tb_->setMovable(false);
  std::vector<QWidget*> widgets;
  for (const TToolButton& b : buttons) {
    // A separator row returns no widget, so the result is shorter than `buttons` whenever
    // separators are present.
    if (!b.action) {
      tb_->addSeparator();
      continue;
    }
    b.action->setIcon(style()->standardIcon(b.icon));
    b.action->setToolTip(b.hint);
    tb_->addAction(b.action);
    QWidget* button = tb_->widgetForAction(b.action);
    button->setObjectName(b.name);
    widgets.push_back(button);
  }
  return widgets;
}

std::vector<QLabel*> TPagedForm::CreateStatusPanes(const char* name, std::initializer_list<TStatusPane> panes) {
  QStatusBar* sb = statusBar();
  sb->setObjectName(name);
  sb->setFixedHeight(19);
  sb->setSizeGripEnabled(false);
  std::vector<QLabel*> labels;
  for (const TStatusPane& p : panes) {
    auto* label = new QLabel(p.text);
    label->setObjectName(p.name);
    // A zero width leaves a plain label with no frame and no minimum width.
    if (p.width) {
      label->setMinimumWidth(p.width);
      label->setFrameShape(QFrame::Panel);
      label->setFrameShadow(QFrame::Sunken);
    }
    // Stretch 1 lets "sbText" take the width the other panes leave; the rest keep their size.
    sb->addWidget(label, std::string_view(p.name) == "sbText" ? 1 : 0);
    labels.push_back(label);
  }
  return labels;
}

void TPagedForm::BindBarActions(QAction* toolBar, bool* toolBarShown, QAction* statusBar, bool* statusBarShown) {
  toolBarAction_ = toolBar;
  statusBarAction_ = statusBar;
  toolBarShown_ = toolBarShown;
  statusBarShown_ = statusBarShown;
  connect(toolBar, &QAction::toggled, this, [this](bool on) {
    *toolBarShown_ = on;
    // tb_ is dereferenced, so CreateToolButtons must have run before the action toggles.
    tb_->setVisible(on);
  });
  connect(statusBar, &QAction::toggled, this, [this](bool on) {
    *statusBarShown_ = on;
    this->statusBar()->setVisible(on);
  });
}

void TPagedForm::ShowBars() {
  toolBarAction_->setChecked(*toolBarShown_);
  statusBarAction_->setChecked(*statusBarShown_);
  // setChecked emits toggled only on a change, so the bars are set here as well for the case where
  // an action already held the setting.
  tb_->setVisible(*toolBarShown_);
  statusBar()->setVisible(*statusBarShown_);
}

std::string TPagedForm::PanelText(const char* name) const {
  // findChild searches all descendants by object name; a missing pane reads as an empty string.
  auto* label = findChild<QLabel*>(name);
  return label ? FromQString(label->text()) : std::string();
}

void TPagedForm::SetPanelText(const char* name, const std::string& text) {
  if (auto* label = findChild<QLabel*>(name)) label->setText(ToQString(text));
}

// --- drops and find ----------------------------------------------------------

void TPagedForm::dragEnterEvent(QDragEnterEvent* event) {
  // Droppable is not asked here, so a drag may be accepted and then its drop ignored when no path
  // passes.
  if (!LocalFiles(event->mimeData()).empty()) event->acceptProposedAction();
}

void TPagedForm::dropEvent(QDropEvent* event) {
  std::vector<std::string> paths;
  for (std::string& path : LocalFiles(event->mimeData()))
    if (Droppable(path)) paths.push_back(std::move(path));
  // With nothing droppable, the event stays unaccepted.
  if (paths.empty()) return;
  event->acceptProposedAction();
  OpenFiles(paths);
  if (isMinimized()) showNormal();
  raise();
  activateWindow();
}

std::vector<std::string> TPagedForm::ChooseFilesToOpen(const std::string& filter, const char* stateKey,
                                                       bool multiSelect) {
  TFileDialogRequest request;
  request.filter = filter;
  request.stateKey = stateKey;
  request.multiSelect = multiSelect;
  request.owner = this;
  if (!Dialogs().OpenDialog(request)) return {};
  // A single selection comes back as a one-element list.
  return multiSelect ? request.files : std::vector<std::string>{request.fileName};
}

bool TPagedForm::ChooseFixedFont(QFont& font) {
  TFontRequest request;
  request.font = font;
  request.fixedPitchOnly = true;
  request.owner = this;
  if (!Dialogs().FontDialog(request)) return false;
  font = request.font;
  return true;
}

bool TPagedForm::InputNumber(const char* caption, const char* prompt, int& value, int max, const char* what) {
  std::string text = std::to_string(value);
  if (!Dialogs().InputQuery(caption, prompt, text, this)) return false;
  // e.g. with max 10, an entry of " 7 " stores 7, while 0 or 11 throws and leaves `value`
  // unchanged.
  const int number = StrToInt(Trim(text));
  if (number < 1 || number > max)
    throw EConvertError(std::string(what) + " must be between 1 and " + std::to_string(max));
  value = number;
  return true;
}

void TPagedForm::ShowFind(TFindRequest request, std::function<void(const TFindEvent&)> onFind) {
  request.position = kFindPosition;
  request.owner = this;
  request.onFind = [onFind = std::move(onFind)](const TFindEvent& event) { RunGuarded([&] { onFind(event); }); };
  Dialogs().ShowFind(std::move(request));
}

void TPagedForm::smFindClick() {
  // PrepareFind may set findText_ before it seeds the dialog.
  if (!PrepareFind()) return;
  TFindRequest request;
  request.findText = findText_;
  request.options = findOptions_;
  ShowFind(std::move(request), [this](const TFindEvent& event) { FindDialog1Find(event); });
}

void TPagedForm::FindDialog1Find(const TFindEvent& event) {
  findText_ = event.findText;
  // Only these three flags are kept; any other bits of the event's options are dropped.
  findOptions_ = event.options & (frDown | frMatchCase | frWholeWord);
  FindText(true);
}

void TPagedForm::smFindNextClick() {
  // Without a search text, Find next opens the dialog instead of searching.
  if (findText_.empty()) {
    smFindClick();
    return;
  }
  FindText(false);
}

void TPagedForm::NotFound(const std::string& text) {
  MessageDlg("Search string '" + text + "' not found", mtInformation, mbOK);
}

}  // namespace vesper
