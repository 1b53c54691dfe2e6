// Measures the main window over a store of many cases: the time from
// creating the window to its first painted frame, and the time to show a
// selected case (chart, header and text) until it is painted.
//   main_window_measure [CASES]            (default 10000)
//   main_window_measure CASES --write DIR  only writes such a store into DIR
//     (to time the whole program's start over it)
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "bench/ui/large_store.h"
#include "mainwin/case_tree.h"
#include "mainwin/main_window.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  const int cases = argc > 1 ? std::atoi(argv[1]) : 10000;
  const bool write_only = argc > 3 && std::string(argv[2]) == "--write";
  char tmpl[] = "/tmp/kelvari-measure-XXXXXX";
  const fs::path dir = write_only ? fs::path(argv[3]) : fs::path(mkdtemp(tmpl));
  fs::create_directories(dir);
  setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
  kelvari::bench::WriteLargeStore(dir, cases);
  if (write_only) return 0;

  QApplication app(argc, argv);
  QElapsedTimer t;
  t.start();
  MainWindow w(dir);
  w.resize(1100, 760);
  w.show();
  app.processEvents();
  w.repaint();
  const double ready_ms = t.nsecsElapsed() / 1e6;

  const size_t leaves = w.tree()->cases()->records().size();
  std::vector<double> select_ms;
  for (size_t i = 0; i < leaves && select_ms.size() < 200; i += std::max<size_t>(1, leaves / 200)) {
    t.restart();
    w.tree()->SelectCase(i);
    w.repaint();
    app.processEvents();
    select_ms.push_back(t.nsecsElapsed() / 1e6);
  }
  std::sort(select_ms.begin(), select_ms.end());
  std::printf(
      "cases %d: window ready %.1f ms; select a case: median %.2f ms, 95th %.2f ms, max %.2f ms "
      "(%zu selections)\n",
      cases, ready_ms, select_ms[select_ms.size() / 2], select_ms[select_ms.size() * 95 / 100],
      select_ms.back(), select_ms.size());
  fs::remove_all(dir);
  return 0;
}
