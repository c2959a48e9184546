// The resource explorer window on a large file, one measurement per process:
//   bench_resexpl tree FILE   open the file: read it, fill the tree and show
//                             the first type's listing, then paint
// Prints "tree ms=<elapsed> types=<n> items=<n> peak_kb=<max resident>".
#include <QApplication>
#include <QElapsedTimer>
#include <QTreeWidget>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "ui/Application.h"
#include "wizards/resexplorer/ResViewScrn.h"

using namespace vesper;

int main(int argc, char** argv) {
  if (argc != 3 || std::strcmp(argv[1], "tree") != 0) {
    std::fprintf(stderr, "usage: bench_resexpl tree FILE\n");
    return 2;
  }
  QApplication app(argc, argv);
  resexplorer::TResViewScrn window("");
  window.show();
  ProcessMessages();
  QElapsedTimer timer;
  timer.start();
  window.OpenFile(argv[2], false);
  window.repaint();
  qint64 ms = timer.elapsed();
  auto* tree = window.findChild<QTreeWidget*>("Resources");
  int items = 0;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) items += tree->topLevelItem(i)->childCount();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("tree ms=%lld types=%d items=%d peak_kb=%ld\n", static_cast<long long>(ms), tree->topLevelItemCount(), items,
              usage.ru_maxrss);
  return 0;
}
