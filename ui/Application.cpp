/*
 * Provides the UI layer's application services: it finds or creates the single QApplication, pumps
 * and posts events, maps opaque window handles back to living widgets, holds the message-box
 * title, and routes exceptions to an error box. Every exception path (TApplication::notify,
 * HandleException, RunGuarded) ends in ShowException. ShowException formats the exception with
 * ExceptionMessage and writes to standard error when MessageDlg itself throws. The title and the
 * help viewer live in function-local statics, so each exists on first use whatever the order of
 * static initialisation. ShowHelp checks the file and builds a file URL with an optional ctx-
 * fragment. It then hands that URL to the installed viewer, or to xdg-open when no viewer is
 * installed.
 */
#include "ui/Application.h"

#include <QProcess>
#include <QEvent>
#include <QMetaObject>
#include <QUrl>
#include <QWidget>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/Exception.h"
#include "platform/Files.h"
#include "platform/StrUtils.h"
#include "ui/Dialogs.h"
#include "ui/MenuMnemonics.h"
#include "ui/QtText.h"

namespace vesper {

namespace {

// Empty until SetApplicationTitle is called; while empty, ApplicationTitle falls back to Qt's
// application name and then to the program's name.
std::string& StoredTitle() {
  static std::string title;
  return title;
}

// True when any of the three variables is set and non-empty, so an empty DISPLAY counts as unset.
// Only the environment is inspected, so a variable that names an unreachable display still passes.
bool HasDisplay() {
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* v = std::getenv(name);
    if (v && *v) return true;
  }
  return false;
}

}  // namespace

TWindowHandle WindowHandle(QWidget* window) { return window; }

QWidget* WindowFromHandle(TWindowHandle handle) {
  // Without an application there are no widgets to match, so null is returned before allWidgets is
  // asked. The scan below is linear in the number of widgets.
  if (!handle || !qApp) return nullptr;
  // Compared as pointers only: a stale handle is never dereferenced.
  const QWidgetList widgets = QApplication::allWidgets();
  for (QWidget* w : widgets)
    if (w == handle) return w;
  return nullptr;
}

bool IsWindow(TWindowHandle handle) { return WindowFromHandle(handle) != nullptr; }

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) { InstallMenuMnemonics(*this); }

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    HandleException();
    return false;
  }
}

QApplication& EnsureApplication() {
  // An existing GUI application is reused and gets the mnemonic handling too, so callers see the
  // same menu behaviour whether or not they created it.
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
    InstallMenuMnemonics(*app);
    return *app;
  }
  // A core-only application cannot host widgets, and only one application object may exist, so
  // none is created here.
  if (QCoreApplication::instance())
    throw Exception("The program runs without a graphical user interface");
  if (!HasDisplay())
    throw Exception("No display to show windows on (set DISPLAY, or run under xvfb-run)");
  // Qt keeps references to argc and argv for the application's lifetime.
  static int argc = 1;
  static char* argv[] = {program_invocation_name, nullptr};
  // Outside a Qt program nobody runs exec(): the application lives until the
  // process ends (never destroyed during static destruction), and closing
  // the last window must not end anything.
  auto* app = new TApplication(argc, argv);
  app->setQuitOnLastWindowClosed(false);
  return *app;
}

void ProcessMessages() {
  if (!QCoreApplication::instance()) return;
  // Posted events are delivered first; then one processEvents pass handles what is pending without
  // waiting for more.
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void PostCall(QObject* window, std::function<void()> call) {
  // A null window or an empty function is ignored rather than queued.
  if (!window || !call) return;
  QMetaObject::invokeMethod(window, std::move(call), Qt::QueuedConnection);
}

std::string ApplicationTitle() {
  if (!StoredTitle().empty()) return StoredTitle();
  if (QCoreApplication::instance()) {
    QString name = QCoreApplication::applicationName();
    if (!name.isEmpty()) return FromQString(name);
  }
  // The program's name without its directory.
  return program_invocation_short_name;
}

void SetApplicationTitle(std::string title) { StoredTitle() = std::move(title); }

std::string ExceptionMessage(std::exception_ptr error) {
  if (!error) return std::string();
  // The exception is rethrown to classify it. vesper::Exception is tried before std::exception so
  // that its Message() is used rather than what().
  try {
    std::rethrow_exception(error);
  } catch (const Exception& e) {
    return e.Message();
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "Unknown exception";
  }
}

void ShowException(std::exception_ptr error) {
  std::string message = ExceptionMessage(error);
  try {
    // MessageDlg can throw, for example when there is no display or the installed service fails.
    // The message then goes to standard error, prefixed with the title.
    MessageDlg(message, mtError, mbOK);
  } catch (...) {
    std::fprintf(stderr, "%s: %s\n", ApplicationTitle().c_str(), message.c_str());
  }
}

void HandleException() { ShowException(std::current_exception()); }

bool RunGuarded(const std::function<void()>& call) {
  try {
    call();
    return true;
  } catch (...) {
    HandleException();
    return false;
  }
}

namespace {

THelpViewer& HelpViewer() {
  static THelpViewer viewer;
  return viewer;
}

}  // namespace

THelpViewer SetHelpViewer(THelpViewer viewer) {
  // The current viewer is moved out before the new one goes in, so the caller gets back exactly
  // what was in force. An empty function means the desktop opener.
  THelpViewer previous = std::move(HelpViewer());
  HelpViewer() = std::move(viewer);
  return previous;
}

namespace {

void HelpFailed(const std::string& helpFile, const std::string& reason) {
  MessageDlg("Cannot open the help page " + helpFile + (reason.empty() ? "" : "\n\n" + reason), mtError, mbOK);
}

// The desktop's opener, xdg-open, started with the address. It reports its
// failure (no browser, no handler for the page) by its exit status some time
// later, so the error box comes when it ends.
void OpenWithDesktop(const std::string& helpFile, const QString& url) {
  // Parented to the application so that it outlives this call; the handler that ends it deletes it
  // with deleteLater.
  auto* opener = new QProcess(QCoreApplication::instance());
  opener->setProgram(QStringLiteral("xdg-open"));
  opener->setArguments({url});
  opener->setProcessChannelMode(QProcess::SeparateChannels);
  // Standard output is discarded, while standard error stays readable so its text can become the
  // reason shown.
  opener->setStandardOutputFile(QProcess::nullDevice());
  QObject::connect(opener, &QProcess::finished, opener, [opener, helpFile](int code, QProcess::ExitStatus status) {
    opener->deleteLater();
    if (status == QProcess::NormalExit && code == 0) return;
    std::string reason = Trim(FromQString(QString::fromLocal8Bit(opener->readAllStandardError())));
    // With nothing on standard error, a status of 4 gives "xdg-open ended with exit status 4".
    if (reason.empty()) reason = "xdg-open ended with exit status " + std::to_string(code);
    // RunGuarded keeps an exception from the error box from unwinding through the signal dispatch.
    RunGuarded([&] { HelpFailed(helpFile, reason); });
  });
  QObject::connect(opener, &QProcess::errorOccurred, opener, [opener, helpFile](QProcess::ProcessError error) {
    // Only a failed start is handled here; the other process errors are left to the finished
    // handler.
    if (error != QProcess::FailedToStart) return;
    opener->deleteLater();
    RunGuarded([&] { HelpFailed(helpFile, "No program to open it: xdg-open could not be started"); });
  });
  opener->start();
}

}  // namespace

void ShowHelp(const std::string& helpFile, int context) {
  if (!FileExists(helpFile)) {
    HelpFailed(helpFile, "The file does not exist.");
    return;
  }
  QUrl url = QUrl::fromLocalFile(FileNameToQString(helpFile));
  // Context 1200 gives the fragment "ctx-1200", so the page opens at that anchor; 0 leaves the URL
  // without a fragment.
  if (context != 0) url.setFragment(QStringLiteral("ctx-%1").arg(context));
  THelpViewer& viewer = HelpViewer();
  if (!viewer)
    OpenWithDesktop(helpFile, url.toString());
  else if (!viewer(url.toString().toStdString()))
    HelpFailed(helpFile, "");
}

}  // namespace vesper
