// Measures the pattern search as the editor runs it: a search through the
// whole range of the tables (1915 to 2100, for names that never show) over
// the time window, with the progress window up and an editor stand-in that
// charts every moment it is shown and fills its pattern lists. Prints the
// wall time, the slices, and the longest time the windows waited for their
// events (what the user feels as responsiveness). Run by hand under
// QT_QPA_PLATFORM=offscreen (or on a desktop) with KELVARI_HOME naming a
// program directory (it is seeded with the shipped JieQi2.DAT):
//   pattern_search_measure [repeats]   (default 3)

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "almanac/moment.h"
#include "almanac/sexagenary.h"
#include "almanac/ui/month_calendar.h"
#include "almanac/ui/time_window.h"
#include "base/program_dir.h"
#include "base/ui/qt_text.h"
#include "qimen/chart.h"
#include "qimen/patterns.h"
#include "qimen/search.h"
#include "qimen/ui/pattern_search.h"
#include "qimen/ui/search_progress.h"

namespace {

struct Case {
  const char* label;
  std::vector<QString> names;
  bool backward;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const std::filesystem::path home = kelvari::OpenProgramDir();
  TimeWindow time_window(home);
  if (!time_window.hasTermTable()) {
    std::fprintf(stderr, "no JieQi2.DAT in %s\n", home.c_str());
    return 2;
  }
  SearchProgressWindow progress;
  progress.show();
  QLabel time1, time2;  // the editor's two time fields

  // "悖格" has no rule; "人遁" with "鬼遁" never meet; with "岁格" every day
  // also runs the rules of the year and month pillars.
  const Case cases[] = {
      {"never (chart rules only), forward", {QStringLiteral("悖格")}, false},
      {"never (chart rules only), backward", {QStringLiteral("悖格")}, true},
      {"never (year and month rules), forward",
       {QStringLiteral("悖格"), QStringLiteral("岁格")},
       false},
      {"never (two names), forward", {QStringLiteral("人遁"), QStringLiteral("鬼遁")}, false},
  };
  for (const Case& c : cases) {
    std::vector<std::string> names;
    for (const QString& n : c.names) names.push_back(kelvari::ui::ToGbk(n).value());
    const kelvari::qimen::PatternSet wanted = *kelvari::qimen::WantedPatterns(names);
    for (int r = 0; r < repeats; ++r) {
      const QDate start = c.backward ? QDate(2100, 12, 31) : QDate(1915, 1, 1);
      time_window.ca()->setCalendarDate(start);
      QElapsedTimer wall;
      wall.start();
      qint64 last = 0, worst_gap = 0;
      int slices = 0;
      const auto found = kelvari::qimen::ui::SearchFromTimeWindow(
          time_window, wanted, c.backward, &progress, [&](const TimeWindow& w) {
            // What the editor does with a moment: take the texts, chart, list.
            time1.setText(kelvari::ui::FromGbk(kelvari::almanac::StatusValue(w.gregorianText())));
            const std::string pillars = kelvari::almanac::StatusValue(w.lunarText());
            time2.setText(kelvari::ui::FromGbk(pillars));
            if (auto chart = kelvari::qimen::ChartFromMoment(w.ca()->model().JuShu(), pillars)) {
              kelvari::qimen::FindPatterns(*chart, pillars,
                                           kelvari::almanac::DecadeName(chart->inputs.decade));
            }
            const qint64 now = wall.elapsed();
            worst_gap = std::max(worst_gap, now - last);
            last = now;
            ++slices;
          });
      const qint64 ms = wall.elapsed();
      std::printf(
          "%-40s %4lld ms  %ld periods  %d slices  longest wait for events %lld ms  (ended "
          "%04d-%02d-%02d)\n",
          c.label, static_cast<long long>(ms), found.moments_tested, slices,
          static_cast<long long>(worst_gap), found.moment.year, found.moment.month,
          found.moment.day);
    }
  }
  return 0;
}
