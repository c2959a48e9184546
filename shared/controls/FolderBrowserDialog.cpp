/*
 * Builds a folder picker from a QFileSystemModel limited to folders and drives and shown as a
 * single-column tree. A title and a status line sit above the tree, and a row with a custom
 * button, OK and Cancel sits below it. Selection changes reach the caller through
 * onSelectionChanged. OK starts disabled, and only SetOKEnabled turns it on. Because the model
 * loads folders asynchronously, a short single-shot timer re-expands and recentres the current
 * item as rows arrive. This stops once a mouse press, wheel or key press in the tree shows the
 * user has taken over.
 */
#include "shared/controls/FolderBrowserDialog.h"

#include <QEvent>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include "shared/controls/PathHelpers.h"
#include "ui/QtText.h"

namespace vesper {

TFolderBrowserDialog::TFolderBrowserDialog(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("TFolderBrowserDialog"));
  setWindowTitle(QStringLiteral("Browse for Folder"));
  resize(320, 360);

  title_ = new QLabel(this);
  title_->setObjectName(QStringLiteral("TitleText"));
  title_->setWordWrap(true);
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("StatusText"));
  // The status line stays hidden until SetStatusVisible shows it.
  status_->hide();

  model_ = new QFileSystemModel(this);
  // Files are left out, so only folders and drives appear, without "." and ".." entries.
  model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
  // Read-only keeps the tree from renaming, moving or deleting anything on disk.
  model_->setReadOnly(true);
  tree_ = new QTreeView(this);
  tree_->setObjectName(QStringLiteral("FolderTree"));
  tree_->setModel(model_);
  tree_->setHeaderHidden(true);
  // Only column 0, the name, stays visible; the model's other columns are hidden.
  for (int column = 1; column < model_->columnCount(); ++column) tree_->hideColumn(column);
  connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this] { CurrentChanged(); });
  // Folders load in the background and their rows come sorted later: keep
  // the selection in view as they come, until the user moves around.
  followTimer_ = new QTimer(this);
  followTimer_->setSingleShot(true);
  // Each start restarts the 20 ms single-shot timer, so a burst of insertions leads to a single
  // ShowCurrent once it settles.
  followTimer_->setInterval(20);
  connect(followTimer_, &QTimer::timeout, this, [this] { ShowCurrent(); });
  auto follow = [this] {
    if (following_) followTimer_->start();
  };
  connect(model_, &QFileSystemModel::directoryLoaded, this, follow);
  connect(model_, &QAbstractItemModel::rowsInserted, this, follow);
  connect(model_, &QAbstractItemModel::layoutChanged, this, follow);
  // Both are watched because mouse and wheel events arrive at the viewport, while key presses go
  // to the tree itself.
  tree_->installEventFilter(this);
  tree_->viewport()->installEventFilter(this);
  // Starting at the whole file system gives the tree a root before any caller sets one.
  SetRoot("");

  customButton_ = new QPushButton(this);
  customButton_->setObjectName(QStringLiteral("CustomButton"));
  customButton_->setFixedSize(75, 23);
  customButton_->hide();
  connect(customButton_, &QPushButton::clicked, this, [this] {
    if (onCustomButtonClick) onCustomButtonClick();
  });
  okButton_ = new QPushButton(QStringLiteral("OK"), this);
  okButton_->setObjectName(QStringLiteral("OKButton"));
  okButton_->setDefault(true);
  okButton_->setEnabled(false);
  connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(customButton_);
  buttons->addStretch();
  buttons->addWidget(okButton_);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 12, 12, 12);
  layout->addWidget(title_);
  layout->addWidget(status_);
  layout->addWidget(tree_, 1);
  layout->addLayout(buttons);
}

TFolderBrowserDialog::~TFolderBrowserDialog() = default;

void TFolderBrowserDialog::SetTitle(const std::string& title) {
  title_->setText(ToQString(title));
  // An empty title hides the label so it takes no room.
  title_->setVisible(!title.empty());
}

std::string TFolderBrowserDialog::Title() const { return FromQString(title_->text()); }

void TFolderBrowserDialog::SetStatusText(const std::string& text) {
  // The status text goes through the file-name conversions both ways, so a path set here comes
  // back unchanged from StatusText.
  status_->setText(FileNameToQString(text));
}

std::string TFolderBrowserDialog::StatusText() const {
  return FileNameFromQString(status_->text());
}

void TFolderBrowserDialog::SetStatusVisible(bool visible) { status_->setVisible(visible); }

void TFolderBrowserDialog::SetRoot(const std::string& folder) {
  root_ = folder;
  if (folder.empty()) {
    // With no root, the model watches "/" and the tree's root is the model's invisible top, so the
    // top level shows with "/" expanded.
    model_->setRootPath(QStringLiteral("/"));
    tree_->setRootIndex(QModelIndex());
    tree_->expand(model_->index(QStringLiteral("/")));
  } else {
    QString root = FileNameToQString(folder);
    model_->setRootPath(root);
    // A folder the model cannot index yields an invalid index, which makes the tree show the
    // model's top level.
    tree_->setRootIndex(model_->index(root));
  }
}

void TFolderBrowserDialog::SelectPath(const std::string& path) {
  QModelIndex index;
  // A path that is empty or not an existing folder leaves the index invalid, which clears the
  // current item.
  if (!path.empty() && DirectoryExists(path)) index = model_->index(FileNameToQString(path));
  QModelIndex before = tree_->currentIndex();
  tree_->setCurrentIndex(index);
  ShowCurrent();
  // Selecting the current item again still reports the selection.
  if (tree_->currentIndex() == before) CurrentChanged();
}

std::string TFolderBrowserDialog::SelectedPath() const {
  QModelIndex index = tree_->currentIndex();
  return index.isValid() ? FileNameFromQString(model_->filePath(index)) : std::string();
}

void TFolderBrowserDialog::ShowCurrent() {
  QModelIndex current = tree_->currentIndex();
  if (!current.isValid()) return;
  // Every ancestor is expanded, not only the parent, because a collapsed grandparent would still
  // hide the item.
  for (QModelIndex parent = current.parent(); parent.isValid(); parent = parent.parent())
    tree_->expand(parent);
  tree_->scrollTo(current, QAbstractItemView::PositionAtCenter);
}

bool TFolderBrowserDialog::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
    case QEvent::KeyPress:
      following_ = false;  // the user has taken over
      break;
    default:
      break;
  }
  // The event is only observed and still reaches the tree.
  return QDialog::eventFilter(watched, event);
}

void TFolderBrowserDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Deferring to the next event-loop pass lets the dialog lay out first, so the centring uses the
  // tree's real size.
  QTimer::singleShot(0, this, [this] { ShowCurrent(); });
}

void TFolderBrowserDialog::SetOKEnabled(bool enabled) { okButton_->setEnabled(enabled); }

bool TFolderBrowserDialog::OKEnabled() const { return okButton_->isEnabled(); }

void TFolderBrowserDialog::CurrentChanged() {
  // Reports the new current item's path, or "" when the selection was cleared.
  if (onSelectionChanged) onSelectionChanged(SelectedPath());
}

}  // namespace vesper
