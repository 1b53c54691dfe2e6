#include "qimen/search.h"

#include <algorithm>
#include <deque>
#include <limits>

#include "almanac/cycle.h"
#include "almanac/ju_methods.h"
#include "almanac/lunar_calendar.h"
#include "almanac/pillars.h"
#include "almanac/sexagenary.h"

namespace kelvari::qimen {
namespace {

long DayNumber(const almanac::CivilDate& d) {
  return almanac::DaysFromCivil(d.year, d.month, d.day);
}

bool HasCompleteBlock(const almanac::TermTable& terms, int year) {
  const almanac::YearTerms* block = terms.Year(year);
  return block != nullptr && static_cast<int>(block->size()) == almanac::kTermsPerYear;
}

// Where the periods of a day stand against a term record: a period at hour
// h (minute 0) of the day is before the record when h is at most the hour
// returned; 24: the whole day is before it, -1: the whole day after it. A
// moment in the term's own minute counts as before it, so on the term's day
// the period of the term's own hour is still before it.
int BeforeUpTo(int day, const almanac::TermRecord& t) {
  if (day != t.day) return day < t.day ? 24 : -1;
  return t.hour;
}

// The ju of each period as the calendar finds it, every period charted at its
// own hour (minute 0), kept from day to day: the block of the year and the
// governing term of the month are looked up when the month changes, the three
// terms a day of that month can fall in (before its section term, between its
// two terms, after its middle term) are named once per month, and per day only
// the hours up to which its periods stand before those two terms are found.
// So the ju changes within a day only at a term of that day.
class JuCursor {
 public:
  explicit JuCursor(const almanac::TermTable& terms) : terms_(terms) {}

  // Moves to the day; false when the calendar names no ju on it.
  bool Enter(const almanac::CivilDate& d) {
    if (d.year != year_ || d.month != month_) EnterMonth(d.year, d.month);
    day_ = d;
    if (block_ == nullptr || governing_ < 0) return false;
    const almanac::YearTerms& b = *block_;
    const size_t c = static_cast<size_t>(governing_);
    section_until_ = BeforeUpTo(d.day, b[c]);
    middle_until_ = c + 1 < b.size() ? BeforeUpTo(d.day, b[c + 1]) : 24;
    return true;
  }

  // The hour up to which the periods of the day entered stand before the
  // month's section term, where the year and month pillars change (see
  // BeforeUpTo).
  int SectionUntil() const { return section_until_; }
  // The same for the month's middle term.
  int MiddleUntil() const { return middle_until_; }

  // The ju index of the period at `hour` of the day entered (which Enter
  // accepted) whose pillar day has cycle index `day_index`, or nothing when
  // the calendar names no ju.
  std::optional<int> At(int hour, int day_index) {
    const size_t part = hour <= section_until_ ? 0 : hour <= middle_until_ ? 1 : 2;
    const std::array<std::optional<int>, 3>*& ju = ju_by_part_[part];
    if (ju == nullptr) ju = &JuOfTerm(almanac::CurrentTerm(*block_, day_.month, day_.day, hour, 0));
    return (*ju)[static_cast<size_t>(DayPeriodOf(day_index) - 1)];
  }

 private:
  // The upper, middle and lower yuan of a day (1, 2, 3) by its pillar's
  // cycle index, worked out once.
  static int DayPeriodOf(int day_index) {
    static const std::array<int, 60> kPeriod = [] {
      std::array<int, 60> p{};
      for (int i = 0; i < 60; ++i) p[static_cast<size_t>(i)] = almanac::DayPeriodOfIndex(i);
      return p;
    }();
    return kPeriod[static_cast<size_t>(day_index)];
  }

  // The ju indices of a term's three yuan, looked up once per term name
  // (a search meets the same 24 names every year).
  const std::array<std::optional<int>, 3>& JuOfTerm(const std::string& term) {
    for (const auto& [name, ju] : ju_of_term_) {
      if (name == term) return ju;
    }
    std::array<std::optional<int>, 3> ju;
    for (int k = 0; k < 3; ++k) {
      ju[static_cast<size_t>(k)] = JuIndexOfNumber(almanac::JuNumber(term, k + 1));
    }
    return ju_of_term_.emplace_back(term, ju).second;
  }

  void EnterMonth(int year, int month) {
    if (year != year_) block_ = terms_.Year(year);
    year_ = year;
    month_ = month;
    governing_ = -1;
    ju_by_part_ = {};
    if (block_ == nullptr) return;
    for (size_t i = 0; i < block_->size(); ++i) {
      if ((*block_)[i].month >= month) {
        governing_ = static_cast<int>(i);
        break;
      }
    }
  }

  const almanac::TermTable& terms_;
  int year_ = 0, month_ = 0;
  almanac::CivilDate day_{};
  const almanac::YearTerms* block_ = nullptr;
  int governing_ = -1;
  int section_until_ = 24, middle_until_ = 24;
  std::array<const std::array<std::optional<int>, 3>*, 3> ju_by_part_{};
  std::deque<std::pair<std::string, std::array<std::optional<int>, 3>>> ju_of_term_;
};

// The ju of a tested period under a method other than the built-in one, or
// with the pillar day moved: the split-fill method through the cursor (which
// the caller has entered on the day), the intercalation method from the
// blocks of the whole table (built once; it reads only the pillar day), the
// Mao Shan method from the period's clock moment. A Mao Shan ju holds from
// one yuan boundary (a term's moment, five and ten days after it) to the
// next; the span around the moment reached is kept, so a day inside it costs
// two comparisons, and a day holding a boundary (one at most: they lie five
// days apart or more) looks up the span of its last period as well.
class MethodJu {
 public:
  MethodJu(const almanac::TermTable& terms, JuCursor& cursor, almanac::JuMethod method)
      : terms_(terms), cursor_(cursor), method_(method) {
    if (method == almanac::JuMethod::kIntercalation) schedule_.emplace(terms);
  }

  // Moves to the clock day of the next periods; `cursor_ok` is what the
  // cursor's Enter said for it.
  void Enter(const almanac::CivilDate& day, bool cursor_ok) {
    cursor_ok_ = cursor_ok;
    if (method_ != almanac::JuMethod::kMaoShan) return;
    if (day.year != mao_shan_year_) {
      mao_shan_terms_ = almanac::MaoShanTerms(terms_, day.year);
      mao_shan_year_ = day.year;
      span_ = {};
      next_span_ = {};
    }
    const long first = almanac::MinuteOfMoment(day, 1, 0);
    const long last = almanac::MinuteOfMoment(day, 23, 0);
    if (!span_.Holds(first)) span_ = next_span_.Holds(first) ? next_span_ : SpanAt(first);
    mao_shan_varies_ = !span_.Holds(last);
    if (mao_shan_varies_) {
      // The day's one boundary: its periods lie in the span of its first
      // period or in that of its last.
      next_span_ = SpanAt(last);
      for (int h = 1; h <= 23; h += 2) {
        const long minute = almanac::MinuteOfMoment(day, h, 0);
        mao_shan_by_hour_[static_cast<size_t>(h)] = span_.Holds(minute)        ? span_.ju
                                                    : next_span_.Holds(minute) ? next_span_.ju
                                                                               : SpanAt(minute).ju;
      }
    }
  }

  std::optional<int> At(int hour, long pillar_day, int pillar_index) {
    switch (method_) {
      case almanac::JuMethod::kSplitFill:
        return cursor_ok_ ? cursor_.At(hour, pillar_index) : std::nullopt;
      case almanac::JuMethod::kIntercalation: {
        const almanac::YuanRun* run = schedule_->RunOf(pillar_day);
        if (run == nullptr) return std::nullopt;
        return JuIndexOfNumber(
            almanac::JuNumber(run->term, almanac::DayPeriodOfIndex(pillar_index)));
      }
      case almanac::JuMethod::kMaoShan:
        return mao_shan_varies_ ? mao_shan_by_hour_[static_cast<size_t>(hour)] : span_.ju;
    }
    return std::nullopt;
  }

 private:
  // The minutes after `after` up to and including `until` share the ju.
  struct Span {
    long after = 0, until = -1;
    std::optional<int> ju;
    bool Holds(long minute) const { return minute > after && minute <= until; }
  };

  // The span of the minute, as almanac::MaoShanPeriodAt counts: the latest
  // term before the minute starts the upper yuan, which lasts five days
  // (its last minute included), then the middle, then the lower yuan, until
  // the next term.
  Span SpanAt(long minute) const {
    constexpr long kFiveDays = 5L * 24 * 60;
    constexpr long kNever = std::numeric_limits<long>::max();
    const almanac::TermMinute* latest = nullptr;
    long next = kNever;
    for (const almanac::TermMinute& t : mao_shan_terms_) {
      if (t.minute < minute) {
        if (latest == nullptr || t.minute > latest->minute) latest = &t;
      } else {
        next = std::min(next, t.minute);
      }
    }
    Span span;
    if (latest == nullptr) {
      span.after = std::numeric_limits<long>::min();
      span.until = next;
      return span;
    }
    const long elapsed = minute - latest->minute;
    const int period = elapsed <= kFiveDays ? 1 : elapsed <= 2 * kFiveDays ? 2 : 3;
    span.after = latest->minute + (period - 1) * kFiveDays;
    span.until = std::min(next, period < 3 ? latest->minute + period * kFiveDays : kNever);
    span.ju = JuIndexOfNumber(almanac::JuNumber(latest->term, period));
    return span;
  }

  const almanac::TermTable& terms_;
  JuCursor& cursor_;
  const almanac::JuMethod method_;
  bool cursor_ok_ = false;
  std::optional<almanac::IntercalationSchedule> schedule_;
  int mao_shan_year_ = 0;
  std::vector<almanac::TermMinute> mao_shan_terms_;
  Span span_, next_span_;
  bool mao_shan_varies_ = false;
  std::array<std::optional<int>, 24> mao_shan_by_hour_{};
};

almanac::CivilDate NextDay(almanac::CivilDate d) {
  if (d.day < almanac::DaysInMonth(d.year, d.month)) {
    ++d.day;
  } else if (d.month < 12) {
    ++d.month;
    d.day = 1;
  } else {
    ++d.year;
    d.month = 1;
    d.day = 1;
  }
  return d;
}

almanac::CivilDate PreviousDay(almanac::CivilDate d) {
  if (d.day > 1) {
    --d.day;
  } else if (d.month > 1) {
    --d.month;
    d.day = almanac::DaysInMonth(d.year, d.month);
  } else {
    --d.year;
    d.month = 12;
    d.day = 31;
  }
  return d;
}

// A tested period as its own moment: the hour at minute 0, for the hour
// pillar and the term comparison alike.
almanac::Moment MomentOf(const almanac::CivilDate& d, int hour) {
  return almanac::MomentAt(d.year, d.month, d.day, hour, 0);
}

// The day a search begins with and the range it runs in: the start day when
// the tables cover it, otherwise the nearest day they cover in the direction
// of the search (a forward search from before the first table year starts at
// its first day). Nothing when no such day exists.
std::optional<std::pair<almanac::CivilDate, DayRange>> FirstSearchDay(
    const almanac::TermTable& terms, const almanac::CivilDate& day, bool backward) {
  if (auto range = ChartableRange(terms, day)) return std::make_pair(day, *range);
  const long z = DayNumber(day);
  const long lunar_first = DayNumber(almanac::FirstLunarDate());
  const long lunar_last = DayNumber(almanac::LastLunarDate());
  if (!backward) {
    for (int y = std::max(day.year, terms.first_year()); y <= terms.last_year(); ++y) {
      if (!HasCompleteBlock(terms, y)) continue;
      almanac::CivilDate probe{y, 1, 1};
      if (DayNumber(probe) < lunar_first) probe = almanac::FirstLunarDate();
      const auto range = ChartableRange(terms, probe);
      if (!range || DayNumber(range->last) < z) continue;
      return std::make_pair(DayNumber(range->first) > z ? range->first : day, *range);
    }
  } else {
    for (int y = std::min(day.year, terms.last_year()); y >= terms.first_year(); --y) {
      if (!HasCompleteBlock(terms, y)) continue;
      almanac::CivilDate probe{y, 12, 31};
      if (DayNumber(probe) > lunar_last) probe = almanac::LastLunarDate();
      const auto range = ChartableRange(terms, probe);
      if (!range || DayNumber(range->first) > z) continue;
      return std::make_pair(DayNumber(range->last) < z ? range->last : day, *range);
    }
  }
  return std::nullopt;
}

}  // namespace

ChartCache::ChartCache() : entries_(static_cast<size_t>(kJuCount) * 60) {
  for (int ju = 0; ju < kJuCount; ++ju) {
    for (int hour = 0; hour < 60; ++hour) {
      Entry& e = entries_[Slot(ju, hour)];
      e.chart = ChartForHour(ju, hour);
      e.fixed = DetectPatterns(e.chart, PillarsOfIndices(-1, -1, -1, hour), e.chart.inputs.decade)
                    .Names();
      e.geng = GengFactsOf(e.chart);
    }
  }
}

const ChartCache& ChartCache::Instance() {
  static const ChartCache cache;
  return cache;
}

std::optional<PatternSet> WantedPatterns(const std::vector<std::string>& names) {
  PatternSet s = 0;
  for (const std::string& name : names) {
    auto p = PatternOfName(name);
    if (!p) return std::nullopt;
    s |= PatternBit(*p);
  }
  return s;
}

std::array<int, 12> PeriodOrder(bool backward) {
  if (backward) return {21, 19, 17, 15, 13, 11, 9, 7, 5, 3, 1, 23};
  return {23, 1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21};
}

std::optional<DayRange> ChartableRange(const almanac::TermTable& terms,
                                       const almanac::CivilDate& day) {
  const almanac::CivilDate lunar_first = almanac::FirstLunarDate();
  const almanac::CivilDate lunar_last = almanac::LastLunarDate();
  const long z = DayNumber(day);
  if (z < DayNumber(lunar_first) || z > DayNumber(lunar_last)) return std::nullopt;
  if (!HasCompleteBlock(terms, day.year)) return std::nullopt;
  int lo = day.year;
  int hi = day.year;
  while (lo > terms.first_year() && HasCompleteBlock(terms, lo - 1)) --lo;
  while (hi < terms.last_year() && HasCompleteBlock(terms, hi + 1)) ++hi;
  DayRange r;
  const almanac::CivilDate year_first{lo, 1, 1};
  const almanac::CivilDate year_last{hi, 12, 31};
  r.first = DayNumber(year_first) > DayNumber(lunar_first) ? year_first : lunar_first;
  r.last = DayNumber(year_last) < DayNumber(lunar_last) ? year_last : lunar_last;
  return r;
}

SearchResult SearchPatterns(const almanac::TermTable& terms, const SearchRequest& request,
                            const ProgressFn& progress) {
  const ChartCache& cache = ChartCache::Instance();
  const almanac::Moment& start = request.start;
  SearchResult result;
  result.moment = start;
  almanac::CivilDate day{start.year, start.month, start.day};
  if (!almanac::IsValidDate(day.year, day.month, day.day)) return result;
  const auto begin = FirstSearchDay(terms, day, request.backward);
  if (!begin) return result;
  day = begin->first;
  const long first = DayNumber(begin->second.first);
  const long last = DayNumber(begin->second.last);

  const PatternSet wanted = request.wanted;
  // Rules that read the year, month or day pillar run only when they can
  // change the answer; the year and month pillars (the costly ones) only when
  // a wanted name reads them.
  const PatternSet day_bound = DayBoundPatterns();
  const bool day_rules = wanted == 0 || (wanted & day_bound) != 0;
  const bool year_month_rules = wanted == 0 || (wanted & YearMonthPatterns()) != 0;

  const std::array<int, 12> order = PeriodOrder(request.backward);
  std::array<int, 12> order_branch{};
  for (size_t k = 0; k < order.size(); ++k) order_branch[k] = almanac::HourBranch(order[k]);

  const almanac::ChartingConventions& conventions = request.conventions;
  const bool plain = conventions.IsDefault();
  // With the built-in rules and only names that the cached charts hold, which
  // periods of a day match depends on nothing but the day's ju and which of
  // the five 子 hours it has (the hour pillars follow from it): worked out
  // once for every pair, a day costs a look-up unless its ju changes at
  // both of a month's terms.
  const bool by_table = plain && !day_rules;
  std::array<std::array<uint16_t, 5>, kJuCount> period_match{};
  std::array<uint16_t, 26> periods_up_to{};  // [hour + 1]: bit k when order[k] <= hour
  if (by_table) {
    for (int ju = 0; ju < kJuCount; ++ju) {
      for (int zi = 0; zi < 5; ++zi) {
        for (size_t k = 0; k < order.size(); ++k) {
          // Pillar `zi` is a day of the zi-th stem class.
          const int hour_pillar =
              almanac::HourPillar(almanac::Pillar(zi), almanac::Branch(order_branch[k])).index();
          if (NamesMatch(cache.FixedNames(ju, hour_pillar), wanted)) {
            period_match[static_cast<size_t>(ju)][static_cast<size_t>(zi)] |=
                static_cast<uint16_t>(1u << k);
          }
        }
      }
    }
    for (int until = -1; until <= 24; ++until) {
      for (size_t k = 0; k < order.size(); ++k) {
        if (order[k] <= until) periods_up_to[static_cast<size_t>(until + 1)] |= 1u << k;
      }
    }
  }
  JuCursor ju_cursor(terms);
  MethodJu method_ju(terms, ju_cursor, conventions.ju_method);
  long z = DayNumber(day);
  int day_index = almanac::DayCycleIndex(day.year, day.month, day.day);
  for (;;) {
    // With the built-in rules every period of the day has the day's pillar;
    // otherwise each period finds its own pillar day and hour. Either way
    // the ju and the year and month pillars are those of the period's own
    // moment, which change only at a term falling on this day.
    const bool day_has_ju = ju_cursor.Enter(day);
    if (!plain) method_ju.Enter(day, day_has_ju);
    if (!plain || day_has_ju) {
      // Periods up to hour `section_until` take the first pillars, later
      // ones the second (they differ only on the day of a section term).
      const int section_until = day_has_ju ? ju_cursor.SectionUntil() : 24;
      std::array<int, 2> year_pillar{-1, -1}, month_pillar{-1, -1};
      if (year_month_rules) {
        const almanac::YearTerms* block = terms.Year(day.year);
        const auto at_hour = [&](int hour, size_t slot) {
          auto ym = almanac::TermPillars(*block, day.year, day.month, day.day, hour, 0);
          if (ym) {
            year_pillar[slot] = almanac::PillarIndex(ym->year).value_or(-1);
            month_pillar[slot] = almanac::PillarIndex(ym->month).value_or(-1);
          }
        };
        at_hour(0, 0);
        if (section_until >= 0 && section_until < 23) {
          at_hour(23, 1);
        } else {
          year_pillar[1] = year_pillar[0];
          month_pillar[1] = month_pillar[0];
        }
      }
      // Only the rules that read the pillars need them.
      std::array<MomentPillars, 2> day_pillars;
      if (day_rules) {
        day_pillars[0] = PillarsOfIndices(year_pillar[0], month_pillar[0], day_index, -1);
        day_pillars[1] = year_pillar[1] == year_pillar[0] && month_pillar[1] == month_pillar[0]
                             ? day_pillars[0]
                             : PillarsOfIndices(year_pillar[1], month_pillar[1], day_index, -1);
      }
      // Under the built-in rules the ju of the day's periods: `ju_early` up
      // to hour `ju_until`, `ju_late` after it; worked out period by period
      // only on a day holding both of a month's terms.
      std::optional<int> ju_early, ju_late;
      int ju_until = 23;
      bool ju_each_period = false;
      if (plain) {
        const auto inside = [](int until) { return until >= 1 && until < 23; };
        const int s = ju_cursor.SectionUntil(), m = ju_cursor.MiddleUntil();
        ju_early = ju_cursor.At(1, day_index);
        if (inside(s) && inside(m)) {
          ju_each_period = true;
        } else if (inside(s) || inside(m)) {
          ju_until = inside(s) ? s : m;
          ju_late = ju_cursor.At(23, day_index);
        }
      }
      // The day's 子 hour: 甲子 on 甲 and 己 days, 丙子 on 乙 and 庚 days, ...;
      // the later hours follow it through the cycle.
      const int zi_class = day_index % 10 % 5;
      const bool day_by_table = by_table && !ju_each_period;
      if (day_by_table) {
        const auto zi = static_cast<size_t>(zi_class);
        const uint16_t early = periods_up_to[static_cast<size_t>(ju_until + 1)];
        unsigned hits = 0;
        if (ju_early) hits |= period_match[static_cast<size_t>(*ju_early)][zi] & early;
        if (ju_late) hits |= period_match[static_cast<size_t>(*ju_late)][zi] & ~early & 0xFFFu;
        if (hits != 0) {
          const auto k = static_cast<size_t>(__builtin_ctz(hits));
          result.moments_tested += static_cast<long>(k) + 1;
          result.outcome = SearchOutcome::kFound;
          result.moment = MomentOf(day, order[k]);
          return result;
        }
        result.moments_tested += static_cast<long>(order.size());
      }
      for (size_t k = 0; k < order.size() && !day_by_table; ++k) {
        const int hour = order[k];
        const size_t side = hour <= section_until ? 0 : 1;
        std::optional<int> ju;
        int hour_pillar =
            almanac::HourPillar(almanac::Pillar(day_index), almanac::Branch(order_branch[k]))
                .index();
        MomentPillars& pillars = day_pillars[side];
        if (plain) {
          ju = ju_each_period     ? ju_cursor.At(hour, day_index)
               : hour <= ju_until ? ju_early
                                  : ju_late;
        } else {
          const almanac::PillarTime pt = almanac::PillarTimeOf(day, hour, 0, conventions);
          const long pillar_day = DayNumber(pt.day);
          const int pillar_index = (almanac::Pillar(day_index) + (pillar_day - z)).index();
          ju = method_ju.At(hour, pillar_day, pillar_index);
          hour_pillar = almanac::HourPillar(almanac::Pillar(pillar_index),
                                            almanac::Branch(almanac::HourBranch(pt.hour)))
                            .index();
          if (day_rules) {
            pillars = PillarsOfIndices(year_pillar[side], month_pillar[side], pillar_index, -1);
          }
        }
        ++result.moments_tested;
        if (!ju) continue;
        PatternSet names;
        if (day_rules) {
          pillars.hour_pillar = hour_pillar;
          pillars.hour_stem = GeStemOfPillar(hour_pillar);
          pillars.hour_texts = uint64_t{1} << hour_pillar;
          names = cache.NamesAt(*ju, pillars);
        } else {
          names = cache.FixedNames(*ju, hour_pillar);
        }
        if (NamesMatch(names, wanted)) {
          result.outcome = SearchOutcome::kFound;
          result.moment = MomentOf(day, hour);
          return result;
        }
      }
    } else {
      result.moments_tested += static_cast<long>(order.size());
    }
    result.moment = MomentOf(day, order.back());
    if (progress && !progress(SearchProgress{result.moment, result.moments_tested})) {
      result.outcome = SearchOutcome::kCancelled;
      return result;
    }
    if (request.backward) {
      if (z <= first) break;
      --z;
      day = PreviousDay(day);
      day_index = day_index == 0 ? 59 : day_index - 1;
    } else {
      if (z >= last) break;
      ++z;
      day = NextDay(day);
      day_index = day_index == 59 ? 0 : day_index + 1;
    }
  }
  result.outcome = SearchOutcome::kRangeEnd;
  return result;
}

}  // namespace kelvari::qimen
