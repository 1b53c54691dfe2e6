// Measures the computer's coin dialog while a throw spins: passes drawn per
// second, the processor time the spin costs, and how late a 10 ms timer of
// the window fires meanwhile (what the user feels as responsiveness). Run by
// hand under QT_QPA_PLATFORM=offscreen (or on a desktop):
//   casting_spin_measure [seconds]   (default 3)

#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "sixline/ui/computer_coins.h"

namespace {

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  ComputerCoinsDialog dlg;
  dlg.show();
  auto* button = dlg.findChild<QPushButton*>(QStringLiteral("BitBtn1"));

  // A 10 ms probe: the largest delay between two of its ticks beyond 10 ms.
  QElapsedTimer probe_clock;
  qint64 last = -1, worst_late = 0, ticks = 0;
  QTimer probe;
  QObject::connect(&probe, &QTimer::timeout, [&] {
    const qint64 now = probe_clock.elapsed();
    if (last >= 0) worst_late = std::max(worst_late, now - last - 10);
    last = now;
    ++ticks;
  });
  QTimer::singleShot(seconds * 1000, &dlg, [&] { button->click(); });

  const double cpu0 = CpuSeconds();
  QElapsedTimer wall;
  wall.start();
  probe_clock.start();
  probe.start(10);
  button->click();  // returns when the single shot above has stopped the throw
  const double elapsed = static_cast<double>(wall.elapsed()) / 1000.0;
  const double cpu = CpuSeconds() - cpu0;
  probe.stop();

  std::printf(
      "spin %.2f s: %d passes (%.1f per s), processor %.3f s (%.1f %%), "
      "10 ms probe: %lld ticks, at worst %lld ms late\n",
      elapsed, dlg.spinPasses(), dlg.spinPasses() / elapsed, cpu, 100.0 * cpu / elapsed,
      static_cast<long long>(ticks), static_cast<long long>(worst_late));
  return 0;
}
