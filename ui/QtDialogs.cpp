/*
 * Carries out the Dialogs requests with Qt's standard dialogs. Each Do method builds its dialog
 * over the request's owner, or else the active window, runs it modally, and writes results back
 * into the request only when the dialog is accepted. File and folder dialogs use Qt's own widgets
 * rather than native ones. The find dialog is modeless, one at a time, kept in findDialog_.
 * DoShowModal runs any widget modally: a QDialog through exec, and any other widget through a
 * local event loop that ends when the program hides the window or destroys it.
 */
#include "ui/QtDialogs.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QIcon>
#include <QInputDialog>
#include <QLayout>
#include <QMessageBox>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

#include <memory>

#include "platform/Files.h"
#include "ui/Application.h"
#include "ui/FileFilter.h"
#include "ui/FindDialog.h"
#include "ui/QtText.h"

namespace vesper {

namespace {

QWidget* OwnerOrActive(QWidget* owner) {
  // activeWindow may itself be null, leaving the dialog without a parent.
  return owner ? owner : QApplication::activeWindow();
}

// The font dialog gets a text colour beside its effects: a button showing
// `colour` that picks another; `colour` follows the choice.
void AddColourButton(QFontDialog& dialog, QColor& colour) {
  dialog.setOption(QFontDialog::DontUseNativeDialog);  // a native one has no room for it
  auto* button = new QPushButton("C&olour...");
  button->setObjectName("btnColour");
  // `colour` is captured by reference, so it must outlive the dialog; DoFontDialog's local does.
  auto paint = [button, &colour] {
    QPixmap swatch(16, 16);
    swatch.fill(colour);
    button->setIcon(QIcon(swatch));
  };
  paint();
  QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, &colour, paint] {
    const QColor chosen = QColorDialog::getColor(colour, &dialog);
    // An invalid colour means the colour dialog was cancelled, so the old colour stays.
    if (chosen.isValid()) colour = chosen;
    paint();
  });
  // The effects (strike-out, underline) are check boxes in a group of their own.
  auto* effect = dialog.findChild<QCheckBox*>();
  QWidget* effects = effect ? effect->parentWidget() : nullptr;
  // The check box's parent counts as the effects group only if it is not the dialog itself and has
  // a layout; otherwise the button goes to the button box, or becomes a plain child.
  if (effects && effects != &dialog && effects->layout())
    effects->layout()->addWidget(button);
  else if (auto* box = dialog.findChild<QDialogButtonBox*>())
    box->addButton(button, QDialogButtonBox::ActionRole);
  else
    button->setParent(&dialog);
}

QMessageBox::Icon IconOf(TMsgDlgType type) {
  switch (type) {
    case mtInformation: return QMessageBox::Information;
    case mtConfirmation: return QMessageBox::Question;
    case mtWarning: return QMessageBox::Warning;
    case mtError: return QMessageBox::Critical;
  }
  // Any type the switch does not list gets no icon.
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButton StandardButtonOf(TModalResult r) {
  switch (r) {
    case mrOk: return QMessageBox::Ok;
    case mrCancel: return QMessageBox::Cancel;
    case mrAbort: return QMessageBox::Abort;
    case mrRetry: return QMessageBox::Retry;
    case mrIgnore: return QMessageBox::Ignore;
    case mrYes: return QMessageBox::Yes;
    case mrNo: return QMessageBox::No;
    case mrNone: break;
  }
  return QMessageBox::NoButton;
}

// Message texts break lines with CR (or CR LF); Qt labels break on LF.
QString MessageText(const std::string& text) {
  QString s = ToQString(text);
  // CR LF is replaced first, so "a\r\nb" gives one break rather than two.
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return s;
}

// The folder and file a file dialog starts with.
void PlaceFileDialog(QFileDialog& dialog, const TFileDialogRequest& request) {
  std::string dir = request.initialDir;
  std::string name = request.fileName;
  // A name with a folder replaces initialDir by that folder, and only its file part is selected.
  if (name.find('/') != std::string::npos) {
    dir = ExtractFileDir(name);
    name = ExtractFileName(name);
  }
  // A missing folder is ignored, leaving Qt's default directory.
  if (!dir.empty() && DirectoryExists(dir)) dialog.setDirectory(FileNameToQString(dir));
  if (!name.empty()) dialog.selectFile(FileNameToQString(name));
}

bool RunQtFileDialog(TFileDialogRequest& request, bool save) {
  EnsureApplication();
  QString title = ToQString(request.title.empty() ? (save ? "Save As" : "Open") : request.title);
  QFileDialog dialog(OwnerOrActive(request.owner), title);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  if (save) {
    dialog.setFileMode(QFileDialog::AnyFile);
    // Qt asks before overwriting unless the request turns that off.
    if (!request.overwritePrompt) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  } else if (request.multiSelect) {
    dialog.setFileMode(QFileDialog::ExistingFiles);
  } else {
    dialog.setFileMode(request.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  }
  QStringList filters = ToQtNameFilters(ParseFileFilter(request.filter));
  dialog.setNameFilters(filters);
  int index = ClampFilterIndex(request.filterIndex, static_cast<size_t>(filters.size()));
  // filterIndex is 1-based, hence the -1 after clamping.
  dialog.selectNameFilter(filters[index - 1]);
  if (!request.defaultExt.empty()) dialog.setDefaultSuffix(FileNameToQString(request.defaultExt));
  PlaceFileDialog(dialog, request);
  if (dialog.exec() != QDialog::Accepted) return false;
  request.files = FileNamesFromQStrings(dialog.selectedFiles());
  qsizetype chosen = filters.indexOf(dialog.selectedNameFilter());
  // The chosen filter is stored 1-based; if the selected filter is not in the list, the clamped
  // index is kept.
  request.filterIndex = chosen >= 0 ? static_cast<int>(chosen) + 1 : index;
  // An accepted dialog with no selection still returns false.
  return !request.files.empty();
}

// Ends a local event loop when the watched window is hidden by the program
// (closed), not when the window system hides it (minimised).
class THideWatcher : public QObject {
 public:
  explicit THideWatcher(QEventLoop& loop) : loop_(loop) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    // A spontaneous Hide comes from the window system, such as minimising; returning false lets
    // the event go on.
    if (event->type() == QEvent::Hide && !event->spontaneous()) loop_.quit();
    return false;
  }

 private:
  QEventLoop& loop_;
};

}  // namespace

TQtDialogs::TQtDialogs() = default;

// The find dialog belongs to its owner window (or to Qt when top-level).
TQtDialogs::~TQtDialogs() = default;

TFindDialogWin* TQtDialogs::FindDialog() const { return findDialog_.data(); }

TModalResult TQtDialogs::DoMessageBox(const TMessageBoxRequest& request) {
  EnsureApplication();
  QMessageBox box(IconOf(request.type), ToQString(request.caption), MessageText(request.text),
                  QMessageBox::NoButton, OwnerOrActive(request.owner));
  box.setTextFormat(Qt::PlainText);
  // Each button the set holds is added, and the request's default button is marked.
  for (TModalResult r : ButtonsOf(request.buttons)) {
    QAbstractButton* button = box.addButton(StandardButtonOf(r));
    if (r == request.defaultButton) box.setDefaultButton(qobject_cast<QPushButton*>(button));
  }
  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  if (clicked) {
    // Maps the clicked standard button back to its result; a box closed without a button falls to
    // SafeAnswer.
    for (TModalResult r : ButtonsOf(request.buttons))
      if (box.standardButton(clicked) == StandardButtonOf(r)) return r;
  }
  return SafeAnswer(request.buttons);
}

bool TQtDialogs::DoInputQuery(const std::string& caption, const std::string& prompt,
                              std::string& value, QWidget* owner) {
  EnsureApplication();
  QInputDialog dialog(OwnerOrActive(owner));
  dialog.setWindowTitle(ToQString(caption));
  dialog.setLabelText(ToQString(prompt));
  dialog.setTextValue(ToQString(value));
  if (dialog.exec() != QDialog::Accepted) return false;
  value = FromQString(dialog.textValue());
  return true;
}

bool TQtDialogs::DoOpenDialog(TFileDialogRequest& request) {
  return RunQtFileDialog(request, false);
}

bool TQtDialogs::DoSaveDialog(TFileDialogRequest& request) {
  return RunQtFileDialog(request, true);
}

bool TQtDialogs::DoBrowseFolder(TFolderRequest& request) {
  EnsureApplication();
  QFileDialog dialog(OwnerOrActive(request.owner), ToQString(request.title));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  dialog.setFileMode(QFileDialog::Directory);
  if (!request.directory.empty() && DirectoryExists(request.directory))
    dialog.setDirectory(FileNameToQString(request.directory));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  request.directory = FileNameFromQString(dialog.selectedFiles().front());
  return true;
}

bool TQtDialogs::DoFontDialog(TFontRequest& request) {
  EnsureApplication();
  // The dialog finds the style by its name; without one it takes the first
  // it lists, an oblique one for some families.
  QFont initial = request.font;
  // QFontInfo names the style of the font actually matched.
  if (initial.styleName().isEmpty()) initial.setStyleName(QFontInfo(initial).styleName());
  QFontDialog dialog(initial, OwnerOrActive(request.owner));
  if (!request.caption.empty()) dialog.setWindowTitle(ToQString(request.caption));
  if (request.fixedPitchOnly) dialog.setOption(QFontDialog::MonospacedFonts);
  QColor colour = request.colour;
  // Without a valid colour there is no button, and the request's colour is returned as it came.
  if (colour.isValid()) AddColourButton(dialog, colour);
  if (dialog.exec() != QDialog::Accepted) return false;
  request.font = dialog.selectedFont();
  request.font.setStyleName(QString());  // weight and slant tell it, and later changes stay free
  request.colour = colour;
  return true;
}

bool TQtDialogs::DoColorDialog(TColorRequest& request) {
  EnsureApplication();
  QColorDialog dialog(request.color, OwnerOrActive(request.owner));
  if (!request.caption.empty()) dialog.setWindowTitle(ToQString(request.caption));
  if (dialog.exec() != QDialog::Accepted) return false;
  request.color = dialog.selectedColor();
  return true;
}

bool TQtDialogs::RunPrintDialog(TPrintRequest& request, bool setupOnly) {
  EnsureApplication();
  // `own` frees the temporary printer on return; a caller's printer is used and kept.
  std::unique_ptr<QPrinter> own;
  QPrinter* printer = request.printer;
  if (!printer) {
    own = std::make_unique<QPrinter>();
    printer = own.get();
  }
  if (!request.printerName.empty()) printer->setPrinterName(ToQString(request.printerName));
  // A count of 0 or less becomes 1.
  printer->setCopyCount(request.copies > 0 ? request.copies : 1);
  QPrintDialog dialog(printer, OwnerOrActive(request.owner));
  if (setupOnly) {
    dialog.setWindowTitle("Print Setup");
    // setOptions replaces all options, leaving only the page size shown.
    dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize);
  }
  if (dialog.exec() != QDialog::Accepted) return false;
  request.printerName = FromQString(printer->printerName());
  request.copies = printer->copyCount();
  return true;
}

bool TQtDialogs::DoPrintDialog(TPrintRequest& request) { return RunPrintDialog(request, false); }

bool TQtDialogs::DoPrinterSetupDialog(TPrintRequest& request) {
  return RunPrintDialog(request, true);
}

void TQtDialogs::DoShowFind(TFindRequest request) {
  EnsureApplication();
  // Any earlier find dialog closes first, so at most one is open.
  DoCloseFind();
  QWidget* owner = OwnerOrActive(request.owner);
  findDialog_ = new TFindDialogWin(std::move(request), owner);
  findDialog_->show();
  findDialog_->raise();
  findDialog_->activateWindow();
}

void TQtDialogs::DoCloseFind() {
  if (findDialog_) findDialog_->close();  // deletes itself on close
  findDialog_ = nullptr;
}

TModalResult TQtDialogs::DoShowModal(QWidget& window) {
  EnsureApplication();
  if (auto* dialog = qobject_cast<QDialog*>(&window)) {
    int result = dialog->exec();
    // Rejected becomes mrCancel; any other exec code, such as Accepted or a value passed to
    // done(), is cast to TModalResult as it is.
    return result == QDialog::Rejected ? mrCancel : static_cast<TModalResult>(result);
  }
  // Cleared before showing, so a result from an earlier run is not returned.
  ClearModalResult(window);
  // The guard notices if the window is destroyed during the loop; then the result is mrCancel.
  QPointer<QWidget> guard(&window);
  Qt::WindowModality modality = window.windowModality();
  // The old modality is saved and restored after the loop.
  window.setWindowModality(Qt::ApplicationModal);
  QEventLoop loop;
  THideWatcher watcher(loop);
  window.installEventFilter(&watcher);
  QObject::connect(&window, &QObject::destroyed, &loop, &QEventLoop::quit);
  window.show();
  loop.exec(QEventLoop::DialogExec);
  if (!guard) return mrCancel;
  // The watcher is a local, so it must be removed before it goes out of scope.
  guard->removeEventFilter(&watcher);
  guard->setWindowModality(modality);
  return ModalResultOf(*guard);
}

}  // namespace vesper
