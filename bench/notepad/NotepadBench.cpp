// The notepad window on a large file, one measurement per process:
//   bench_notepad open FILE     open the file in a page and paint the window
//   bench_notepad scroll FILE   then run the event loop until the whole text
//                               is in, page down 300 times, jump to the end
//                               and back, and type a character at the end
//   bench_notepad parts FILE    where opening spends its time: reading and
//                               decoding, Qt's editors, this editor
// Prints "<what> ms=<elapsed> peak_kb=<max resident>"; for scrolling also
// when the whole text was in ("loaded ms"), the longest time the event loop
// did not run meanwhile ("max_gap_ms") and the slowest single step
// ("max_step_ms"). Opening ends the process at the first screen.
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/Registry.h"
#include "platform/TextFile.h"
#include "shared/aux/VesTovcrule.h"
#include "ui/Application.h"
#include "wizards/notepad/EditForm.h"

using namespace vesper;

namespace {

long PeakKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void Key(QWidget& target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers);
  QApplication::sendEvent(&target, &press);
  target.repaint();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench_notepad open|scroll FILE\n");
    return 2;
  }
  QApplication app(argc, argv);
  QElapsedTimer timer;
  timer.start();
  if (std::strcmp(argv[1], "parts") == 0) {  // where the time of opening goes
    TTextFile file;
    file.Load(argv[2]);
    std::printf("load ms=%lld\n", static_cast<long long>(timer.restart()));
    QString text = QString::fromStdString(file.Text());
    std::printf("decode ms=%lld\n", static_cast<long long>(timer.restart()));
    {
      QTextEdit edit;
      edit.setLineWrapMode(QTextEdit::NoWrap);
      edit.resize(1000, 700);
      edit.show();
      timer.restart();
      edit.setPlainText(text);
      std::printf("textedit set ms=%lld\n", static_cast<long long>(timer.restart()));
      edit.repaint();
      ProcessMessages();
      std::printf("textedit paint ms=%lld\n", static_cast<long long>(timer.restart()));
    }
    {
      QPlainTextEdit edit;
      edit.setLineWrapMode(QPlainTextEdit::NoWrap);
      edit.resize(1000, 700);
      edit.show();
      timer.restart();
      edit.setPlainText(text);
      std::printf("plaintextedit set ms=%lld\n", static_cast<long long>(timer.restart()));
      edit.repaint();
      ProcessMessages();
      std::printf("plaintextedit paint ms=%lld\n", static_cast<long long>(timer.restart()));
    }
    {
      TVesRulerTextFileEditor edit;
      edit.resize(1000, 700);
      edit.show();
      timer.restart();
      edit.Open(argv[2]);
      std::printf("editor open ms=%lld\n", static_cast<long long>(timer.restart()));
      edit.repaint();
      ProcessMessages();
      std::printf("editor paint ms=%lld\n", static_cast<long long>(timer.restart()));
    }
    return 0;
  }
  notepad::TEditForm window;
  window.resize(1000, 700);
  window.show();
  const qint64 shown = timer.elapsed();
  window.OpenFile(argv[2], false);
  const qint64 opened = timer.elapsed();
  window.repaint();
  ProcessMessages();
  // The window's own start-up, opening the file, painting it.
  std::printf("open ms=%lld peak_kb=%ld window_ms=%lld file_ms=%lld paint_ms=%lld\n",
              static_cast<long long>(timer.elapsed()), PeakKb(), static_cast<long long>(shown),
              static_cast<long long>(opened - shown), static_cast<long long>(timer.elapsed() - opened));
  std::fflush(stdout);
  // The process ends at the first screen, as `less | head` does.
  if (std::strcmp(argv[1], "scroll") != 0) std::_Exit(0);
  TVesRulerTextFileEditor& editor = *window.Editor();
  // The event loop runs while the rest loads: how long until the whole text
  // is in, and the longest time the window could not answer meanwhile.
  qint64 longestGap = 0;
  {
    QElapsedTimer gap;
    gap.start();
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { longestGap = std::max(longestGap, gap.restart()); });
    tick.start(1);
    while (editor.Loading()) {
      QApplication::processEvents(QEventLoop::WaitForMoreEvents);
      longestGap = std::max(longestGap, gap.restart());
    }
  }
  std::printf("loaded ms=%lld lines=%d max_gap_ms=%lld\n", static_cast<long long>(timer.elapsed()),
              editor.LineCount(), static_cast<long long>(longestGap));
  editor.setFocus();
  qint64 slowest = 0;
  auto step = [&](auto action) {
    QElapsedTimer t;
    t.start();
    action();
    ProcessMessages();
    slowest = std::max(slowest, t.elapsed());
  };
  timer.restart();
  for (int i = 0; i < 300; ++i) step([&] { Key(editor, Qt::Key_PageDown); });
  step([&] { Key(editor, Qt::Key_End, Qt::ControlModifier); });
  step([&] { Key(editor, Qt::Key_Home, Qt::ControlModifier); });
  step([&] { Key(editor, Qt::Key_End, Qt::ControlModifier); });
  step([&] {
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
    QApplication::sendEvent(&editor, &typed);
    editor.repaint();
  });
  std::printf("scroll ms=%lld max_step_ms=%lld peak_kb=%ld top_line=%d\n", static_cast<long long>(timer.elapsed()),
              static_cast<long long>(slowest), PeakKb(), editor.TopLine());
  return 0;
}
