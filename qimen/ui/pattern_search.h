#ifndef KELVARI_QIMEN_UI_PATTERN_SEARCH_H_
#define KELVARI_QIMEN_UI_PATTERN_SEARCH_H_

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "almanac/moment.h"
#include "qimen/patterns.h"

class QWidget;
class TimeWindow;
class SearchProgressWindow;

// The Qi Men editor's pattern search ("查找格局"): the user ticks patterns,
// may choose the start moment and the direction, and the search steps
// through the two-hour periods day by day from the time window's day until a
// moment shows every ticked pattern, the user gives up, or the calendar's
// tables end.
//
// Everything runs on the window thread. The core search (qimen/search.h) is
// driven in slices of about kSliceMs: after each slice the time window is
// moved to the moment reached, `show_moment` is called, and pending events are
// processed, so that the windows repaint, the animation turns and
// "放弃查找" is heard. While the search runs the progress window keeps input
// away from the other windows (a second search, saving or closing the editor
// half-way cannot happen); it does not block the caller, who is called back.
//
// The editor's button:
//
//   auto found = kelvari::qimen::ui::RunPatternSearch(
//       this, TimeWindow::instance(), program_dir_,
//       [this](const TimeWindow& w) { ShowTimeWindowMoment(w); });
//
// where ShowTimeWindowMoment does what confirming the time window does:
// take the text after the first ':' of w.gregorianText() and w.lunarText()
// into the two time fields, chart from w.ca()->model().JuShu() and the lunar
// text, fill the pattern menus.
namespace kelvari::qimen::ui {

// How often the search lets the windows breathe and shows the moment reached.
constexpr int kSliceMs = 25;

enum class SearchEnd {
  kFound,        // the moment shows every ticked pattern
  kCancelled,    // "放弃查找"; the moment is the last one tested
  kRangeEnd,     // the tables end; the moment is the last one tested
  kNoTermTable,  // JieQi2.DAT is missing: no moment has a ju; the moment is the start
};

// Where a search ended. The texts are the time window's as they stood at the
// moment (code page 936, labels included: StatusValue gives what a case
// stores).
struct FoundMoment {
  SearchEnd end = SearchEnd::kRangeEnd;
  almanac::Moment moment;  // the period as its own moment (its hour, minute 0)
  std::string gregorian_text;
  std::string lunar_text;
  std::string ju;  // the ju text of the moment, empty when none
  long moments_tested = 0;
};

// Shown a moment of the search: the time window stands at it (calendar date,
// hour and both status texts), so the callee reads it as after "确定" there.
using ShowMomentFn = std::function<void(const TimeWindow& time_window)>;

// The whole search from the editor, in this order:
//  1. the pattern dialog (PatternChoiceDialog), modal over `editor`; unless it is
//     accepted with at least one name ticked, nothing is searched;
//  2. the progress window (SearchProgressWindow) and the sliced search from the time
//     window's day (all its periods, from the first in the chosen order),
//     `show_moment` called after every slice with the moment reached;
//  3. at the end the time window is moved to the moment found (or the last
//     one tested), `show_moment` is called once more with it (the editor
//     takes that moment's texts now) and the progress window closes; when
//     the tables ended or are missing, the user is told so;
//  4. in every case, the time window's calendar is set back to today and its
//     texts recomputed (its hour stays the last one tested) before returning.
// Nothing (and no search) when the dialog was not accepted, nothing was
// ticked, `time_window` is null or a search is already running. Otherwise
// where the search ended, with the texts of step 3.
// `program_dir` holds GEDIM.DAT for "详细". `show_moment` may be empty.
std::optional<FoundMoment> RunPatternSearch(QWidget* editor, TimeWindow* time_window,
                                            const std::filesystem::path& program_dir,
                                            const ShowMomentFn& show_moment);

// Step 2 and the first half of step 3 alone: the sliced search for `wanted`
// from the time window's day, leaving the time window at the moment where it
// ended (and not back at today). `progress` (may be null) is polled for its
// cancel flag after every day tested; it is neither shown nor closed here.
// A slice ends at the first day done after `slice_ms` (0: after every day).
FoundMoment SearchFromTimeWindow(TimeWindow& time_window, PatternSet wanted, bool backward,
                                 const SearchProgressWindow* progress,
                                 const ShowMomentFn& show_moment, int slice_ms = kSliceMs);

// Whether a search is running (RunPatternSearch then refuses another).
bool PatternSearchRunning();

}  // namespace kelvari::qimen::ui

#endif  // KELVARI_QIMEN_UI_PATTERN_SEARCH_H_
