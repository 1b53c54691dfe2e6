#include "qimen/ui/pattern_search.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>

#include "almanac/ui/month_calendar.h"
#include "almanac/ui/time_window.h"
#include "base/ui/message_box.h"
#include "base/ui/qt_text.h"
#include "qimen/search.h"
#include "qimen/ui/pattern_choice.h"
#include "qimen/ui/search_options.h"
#include "qimen/ui/search_progress.h"

namespace kelvari::qimen::ui {
namespace {

bool g_running = false;

class RunningFlag {
 public:
  RunningFlag() { g_running = true; }
  ~RunningFlag() { g_running = false; }
  RunningFlag(const RunningFlag&) = delete;
  RunningFlag& operator=(const RunningFlag&) = delete;
};

// The time window at a tested period: the calendar on its day at the
// period's own hour and minute 0, so that its texts and its ju are those the
// search charted (and a case taken from it agrees with its time).
void StandAt(TimeWindow& w, const almanac::Moment& m) { w.StandAt(m); }

void Tell(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::Information, kelvari::ui::MessageCaption(), text, QMessageBox::Ok,
                  parent);
  box.exec();
}

}  // namespace

bool PatternSearchRunning() { return g_running; }

FoundMoment SearchFromTimeWindow(TimeWindow& time_window, PatternSet wanted, bool backward,
                                 const SearchProgressWindow* progress,
                                 const ShowMomentFn& show_moment, int slice_ms) {
  QPointer<TimeWindow> alive(&time_window);
  QPointer<const SearchProgressWindow> progress_alive(progress);
  MonthCalendar* ca = time_window.ca();
  const auto& model = ca->model();
  const almanac::Moment start{model.Year(), model.Month(), model.Day(),         time_window.hour(),
                              model.Hour(), model.Min(),   time_window.minute()};

  FoundMoment found;
  qimen::SearchResult result;
  result.moment = start;
  const almanac::TermTable* table = time_window.hasTermTable() ? model.Terms() : nullptr;
  if (table == nullptr) {
    found.end = SearchEnd::kNoTermTable;
  } else {
    // A copy: moving the calendar re-reads the term file when it has changed
    // on disk, which must not pull the table from under the running search.
    const almanac::TermTable terms = *table;
    QElapsedTimer clock;
    clock.start();
    qint64 next_slice = slice_ms;
    // Called after every day without a match; the cancel flag is read every
    // time (it may have been raised in an earlier slice's events).
    const auto cancelled = [&] {
      return !alive || (progress_alive && progress_alive->cancelRequested());
    };
    const qimen::ProgressFn slice = [&](const qimen::SearchProgress& p) {
      if (cancelled()) return false;
      if (clock.elapsed() < next_slice) return true;
      StandAt(*alive, p.reached);
      if (show_moment) show_moment(*alive);
      QCoreApplication::processEvents();
      next_slice = clock.elapsed() + slice_ms;
      return !cancelled();
    };
    result =
        qimen::SearchPatterns(terms, {wanted, start, backward, time_window.conventions()}, slice);
    switch (result.outcome) {
      case qimen::SearchOutcome::kFound:
        found.end = SearchEnd::kFound;
        break;
      case qimen::SearchOutcome::kCancelled:
        found.end = SearchEnd::kCancelled;
        break;
      case qimen::SearchOutcome::kRangeEnd:
        found.end = SearchEnd::kRangeEnd;
        break;
    }
  }
  found.moment = result.moment;
  found.moments_tested = result.moments_tested;
  if (!alive) return found;
  StandAt(*alive, found.moment);
  found.gregorian_text = alive->gregorianText();
  found.lunar_text = alive->lunarText();
  found.ju = alive->juText();
  if (show_moment) show_moment(*alive);
  return found;
}

std::optional<FoundMoment> RunPatternSearch(QWidget* editor, TimeWindow* time_window,
                                            const std::filesystem::path& program_dir,
                                            const ShowMomentFn& show_moment) {
  if (time_window == nullptr || g_running) return std::nullopt;
  RunningFlag running;
  QPointer<TimeWindow> alive(time_window);
  std::optional<FoundMoment> outcome;
  {
    PatternChoiceDialog dialog(program_dir, time_window, editor);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    const std::vector<std::string> names =
        accepted ? dialog.wantedNames() : std::vector<std::string>{};
    const std::optional<PatternSet> wanted = WantedPatterns(names);
    if (alive && accepted && !names.empty() && wanted) {
      SearchProgressWindow progress(editor);
      progress.setWindowModality(Qt::ApplicationModal);
      progress.show();
      // Let the window come up before the first slice.
      QCoreApplication::processEvents();
      outcome = SearchFromTimeWindow(*alive, *wanted, SearchOptionsDialog::searchBackward(),
                                     &progress, show_moment);
      progress.Finish();
      if (outcome->end == SearchEnd::kRangeEnd) {
        const almanac::Moment& m = outcome->moment;
        Tell(editor, QStringLiteral("已经查到历表的尽头（%1年%2月%3日），没有找到您要的格局。")
                         .arg(m.year)
                         .arg(m.month)
                         .arg(m.day));
      } else if (outcome->end == SearchEnd::kNoTermTable) {
        Tell(editor, QStringLiteral("没有节气表文件 JieQi2.DAT，排不出奇门局，无法查找格局！"));
      }
    }
  }
  if (alive) alive->SetCalendarToToday();
  return outcome;
}

}  // namespace kelvari::qimen::ui
