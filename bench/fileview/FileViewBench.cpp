// The file viewer window on a large file, one measurement per process; each
// drives the window's own commands, with a dialogs service that answers
// the prompts at once:
//   bench_fileview paint FILE          open the file in a page, paint the window
//   bench_fileview last FILE           then "Go to line..." with the last line
//   bench_fileview search FILE TEXT    then "Find..." from the top for TEXT
// Prints "<what> ms=<elapsed> peak_kb=<max resident>" and what it reached.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/FileViewer.h"
#include "wizards/fileview/ViewForm.h"

using namespace vesper;

namespace {

long PeakKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Answers an input box with the last line number named in its prompt
// ("... (1 to N)"), a find dialog with one press for `findText`.
class TBenchDialogs : public TDialogService {
 public:
  std::string findText;
  bool notFound = false;

 protected:
  TModalResult DoMessageBox(const TMessageBoxRequest&) override {
    notFound = true;
    return mrOk;
  }
  bool DoInputQuery(const std::string&, const std::string& prompt, std::string& value, QWidget*) override {
    const size_t to = prompt.rfind("to ");
    value = to == std::string::npos ? "1" : prompt.substr(to + 3, prompt.size() - to - 4);
    return true;
  }
  bool DoOpenDialog(TFileDialogRequest&) override { return false; }
  bool DoSaveDialog(TFileDialogRequest&) override { return false; }
  bool DoBrowseFolder(TFolderRequest&) override { return false; }
  bool DoFontDialog(TFontRequest&) override { return false; }
  bool DoColorDialog(TColorRequest&) override { return false; }
  bool DoPrintDialog(TPrintRequest&) override { return false; }
  bool DoPrinterSetupDialog(TPrintRequest&) override { return false; }
  void DoShowFind(TFindRequest request) override {
    TFindEvent event;
    event.findText = findText;
    event.options = frDown | frMatchCase;
    request.onFind(event);
  }
  void DoCloseFind() override {}
  TModalResult DoShowModal(QWidget&) override { return mrOk; }
};

void Report(const char* what, const QElapsedTimer& t) {
  std::printf("%s ms=%lld peak_kb=%ld\n", what, static_cast<long long>(t.elapsed()), PeakKb());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench_fileview paint|last|search FILE [TEXT]\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  TBenchDialogs dialogs;
  TDialogsScope scope(dialogs);
  const std::string what = argv[1];
  QElapsedTimer t;
  t.start();
  fileview::TViewForm window;
  window.resize(800, 600);
  window.OpenFile(argv[2], false);
  window.grab();
  if (what == "paint") {
    Report("paint", t);
    return 0;
  }
  if (what == "last") {
    window.findChild<QAction*>("smGoto")->trigger();
    window.grab();
    Report("last", t);
    std::printf("line=%lld of %lld top=%lld\n", static_cast<long long>(window.Viewer()->CaretLine()),
                static_cast<long long>(window.Viewer()->LineCount()),
                static_cast<long long>(window.Viewer()->TopLine()));
    return 0;
  }
  if (what == "search" && argc > 3) {
    dialogs.findText = argv[3];
    window.findChild<QAction*>("smFind")->trigger();
    window.grab();
    Report(dialogs.notFound ? "search-not-found" : "search", t);
    std::printf("line=%lld\n", static_cast<long long>(window.Viewer()->CaretLine()));
    return dialogs.notFound ? 1 : 0;
  }
  return 2;
}
