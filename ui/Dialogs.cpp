/*
 * Implements the dialog service's public front and the helpers around it. Each public
 * TDialogService method normalises or fills in its request and then calls exactly one protected
 * Do... hook, so a scripted service sees the same inputs as the Qt one. The open, save and folder
 * requests keep their last folder under a state key, read before the hook runs and written after a
 * successful choice. Modal results reach a QDialog through done(); any other window carries them
 * in a dynamic property. Dialogs() returns the installed service, or otherwise a lazily built
 * TQtDialogs. The free shortcuts route everything through Dialogs().
 */
#include "ui/Dialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVariant>
#include <QWidget>

#include <algorithm>

#include "platform/Files.h"
#include "ui/Application.h"
#include "ui/DialogState.h"
#include "ui/QtDialogs.h"
#include "ui/QtText.h"

namespace vesper {

namespace {

// Dynamic property that carries the modal result on windows that are not QDialogs.
constexpr const char* kModalResultProperty = "vesperModalResult";

bool HasButton(TMsgDlgButtons buttons, TModalResult button) {
  auto set = ButtonsOf(buttons);
  return std::find(set.begin(), set.end(), button) != set.end();
}

// Null means no service is installed. The pointer is not owned, so the installer keeps the service
// alive.
TDialogService*& InstalledService() {
  static TDialogService* service = nullptr;
  return service;
}

}  // namespace

std::vector<TModalResult> ButtonsOf(TMsgDlgButtons buttons) {
  switch (buttons) {
    case mbOK: return {mrOk};
    case mbOKCancel: return {mrOk, mrCancel};
    case mbYesNo: return {mrYes, mrNo};
    case mbYesNoCancel: return {mrYes, mrNo, mrCancel};
    case mbAbortRetryIgnore: return {mrAbort, mrRetry, mrIgnore};
  }
  // Reached only for a value outside the enum, which is treated as mbOK.
  return {mrOk};
}

TModalResult SafeAnswer(TMsgDlgButtons buttons) {
  // Order decides ties. mbYesNoCancel gives mrCancel, mbYesNo gives mrNo, mbAbortRetryIgnore gives
  // mrAbort, and mbOK or mbOKCancel falls through to mrOk or finds mrCancel.
  for (TModalResult r : {mrCancel, mrNo, mrAbort})
    if (HasButton(buttons, r)) return r;
  return mrOk;
}

const char* ModalResultName(TModalResult result) {
  switch (result) {
    case mrNone: return "None";
    case mrOk: return "OK";
    case mrCancel: return "Cancel";
    case mrAbort: return "Abort";
    case mrRetry: return "Retry";
    case mrIgnore: return "Ignore";
    case mrYes: return "Yes";
    case mrNo: return "No";
  }
  return "?";
}

TDialogService::~TDialogService() = default;

TModalResult TDialogService::MessageBox(TMessageBoxRequest request) {
  // Normalised before the hook, so every service sees a caption and a default that is in the set.
  // For example, mbYesNo with default mrOk becomes mrYes.
  if (request.caption.empty()) request.caption = ApplicationTitle();
  if (!HasButton(request.buttons, request.defaultButton))
    request.defaultButton = ButtonsOf(request.buttons).front();
  return DoMessageBox(request);
}

bool TDialogService::InputQuery(const std::string& caption, const std::string& prompt,
                                std::string& value, QWidget* owner) {
  return DoInputQuery(caption, prompt, value, owner);
}

bool TDialogService::RunFileDialog(TFileDialogRequest& request, bool save) {
  if (!request.stateKey.empty()) {
    std::string folder = DialogStates().ReadFolder(request.stateKey);
    // A remembered folder overrides initialDir only when one is stored.
    if (!folder.empty()) request.initialDir = folder;
  }
  // Cleared so that files left over from an earlier run of the same request cannot count as a
  // choice.
  request.files.clear();
  bool chosen = save ? DoSaveDialog(request) : DoOpenDialog(request);
  // A service that reports only fileName is treated as having chosen that one file.
  if (chosen && request.files.empty() && !request.fileName.empty())
    request.files.push_back(request.fileName);
  // A dialog that was accepted but returned no file counts as cancelled, and no folder is
  // remembered.
  if (!chosen || request.files.empty()) return false;
  request.fileName = request.files.front();
  if (!request.stateKey.empty())
    DialogStates().WriteFolder(request.stateKey, ExtractFileDir(request.fileName));
  return true;
}

bool TDialogService::OpenDialog(TFileDialogRequest& request) {
  return RunFileDialog(request, false);
}

bool TDialogService::SaveDialog(TFileDialogRequest& request) {
  return RunFileDialog(request, true);
}

bool TDialogService::BrowseFolder(TFolderRequest& request) {
  if (!request.stateKey.empty()) {
    std::string folder = DialogStates().ReadFolder(request.stateKey);
    if (!folder.empty()) request.directory = folder;
  }
  // An empty directory counts as cancelled, so no folder is stored.
  if (!DoBrowseFolder(request) || request.directory.empty()) return false;
  if (!request.stateKey.empty()) DialogStates().WriteFolder(request.stateKey, request.directory);
  return true;
}

bool TDialogService::FontDialog(TFontRequest& request) { return DoFontDialog(request); }

bool TDialogService::ColorDialog(TColorRequest& request) { return DoColorDialog(request); }

bool TDialogService::PrintDialog(TPrintRequest& request) { return DoPrintDialog(request); }

bool TDialogService::PrinterSetupDialog(TPrintRequest& request) {
  return DoPrinterSetupDialog(request);
}

void TDialogService::ShowFind(TFindRequest request) { DoShowFind(std::move(request)); }

void TDialogService::CloseFind() { DoCloseFind(); }

TModalResult TDialogService::ShowModal(QWidget& window) { return DoShowModal(window); }

QDialogButtonBox* AddOkCancelButtons(QDialog& dialog, const char* cancelCaption) {
  // Parented to the dialog, which owns and deletes the buttons.
  auto* buttons = new QDialogButtonBox(&dialog);
  QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("btnOK"));
  ok->setDefault(true);
  QPushButton* cancel = buttons->addButton(ToQString(cancelCaption), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  return buttons;
}

void SetModalResult(QWidget& window, TModalResult result) {
  if (auto* dialog = qobject_cast<QDialog*>(&window)) {
    // done() closes the dialog with the code as its result, which ShowModal returns for a QDialog.
    dialog->done(result);
    return;
  }
  // Stored before close() so that the result can already be read when the window closes.
  window.setProperty(kModalResultProperty, static_cast<int>(result));
  window.close();
}

TModalResult ModalResultOf(const QWidget& window) {
  QVariant v = window.property(kModalResultProperty);
  // A window closed without a result set reads as mrCancel.
  return v.isValid() ? static_cast<TModalResult>(v.toInt()) : mrCancel;
}

// Resets the property to invalid, so the window reads as mrCancel until a result is set again.
void ClearModalResult(QWidget& window) { window.setProperty(kModalResultProperty, QVariant()); }

TDialogService& Dialogs() {
  if (TDialogService* service = InstalledService()) return *service;
  // Built on first use, and only if no service was installed by then.
  static TQtDialogs qtDialogs;
  return qtDialogs;
}

TDialogService* SetDialogs(TDialogService* service) {
  TDialogService* previous = InstalledService();
  InstalledService() = service;
  return previous;
}

TModalResult MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons,
                        TModalResult defaultButton, const std::string& caption) {
  TMessageBoxRequest request;
  request.text = text;
  request.caption = caption;
  request.type = type;
  request.buttons = buttons;
  request.defaultButton = defaultButton;
  return Dialogs().MessageBox(std::move(request));
}

void ShowMessage(const std::string& text) { MessageDlg(text, mtInformation, mbOK); }

std::string InputBox(const std::string& caption, const std::string& prompt,
                     const std::string& defaultValue) {
  std::string value = defaultValue;
  // A cancelled box gives back defaultValue even if the service changed `value`.
  return Dialogs().InputQuery(caption, prompt, value) ? value : defaultValue;
}

namespace {

std::string FileName(bool save, QWidget* owner, const std::string& filter, const std::string& stateKey,
                     const std::string& defaultExt, const std::string& fileName) {
  // Fields not named keep their defaults: filterIndex 1, single selection, fileMustExist and
  // overwritePrompt.
  TFileDialogRequest request{
      .filter = filter, .fileName = fileName, .defaultExt = defaultExt, .stateKey = stateKey, .owner = owner};
  const bool chosen = save ? Dialogs().SaveDialog(request) : Dialogs().OpenDialog(request);
  return chosen ? request.fileName : std::string();
}

}  // namespace

std::string OpenFileName(QWidget* owner, const std::string& filter, const std::string& stateKey,
                         const std::string& defaultExt, const std::string& fileName) {
  return FileName(false, owner, filter, stateKey, defaultExt, fileName);
}

std::string SaveFileName(QWidget* owner, const std::string& filter, const std::string& stateKey,
                         const std::string& defaultExt, const std::string& fileName) {
  return FileName(true, owner, filter, stateKey, defaultExt, fileName);
}

}  // namespace vesper
