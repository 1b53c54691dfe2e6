#include "qimen/search.h"

#include <gtest/gtest.h>

#include "almanac/lunar_calendar.h"
#include "almanac/pillars.h"
#include "almanac/sexagenary.h"
#include "base/encoding.h"
#include "qimen/pillar_text.h"
#include "support/moment_oracle.h"
#include "support/term_fixture.h"

namespace kelvari::qimen {
namespace {

using almanac::CivilDate;
using almanac::Moment;

constexpr int kFirstYear = 1999;
constexpr int kLastYear = 2002;

long Day(const CivilDate& d) { return almanac::DaysFromCivil(d.year, d.month, d.day); }
CivilDate DateOf(long z) { return almanac::CivilFromDays(z); }

PatternSet Want(std::initializer_list<const char*> names) {
  PatternSet s = 0;
  for (const char* n : names) s |= PatternBit(*PatternOfName(n));
  return s;
}

// The names of a moment the way the time window finds them, from its texts.
PatternSet SlowNames(const almanac::TermTable& table, const Moment& m) {
  return PatternsFromScratch(table, m);
}

class SearchTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    bytes_ = new std::string(testing::TermFileBytes(kFirstYear, kLastYear));
    table_ = new almanac::TermTable(*bytes_);
  }
  static void TearDownTestSuite() {
    delete table_;
    delete bytes_;
  }

  // Every period of the table, each charted from scratch at its own moment
  // (its hour, minute 0): names[day][hour].
  struct Walk {
    long first;
    std::vector<std::array<PatternSet, 24>> names;
  };
  static const Walk& OwnMomentWalk() {
    static const Walk walk = [] {
      Walk w;
      w.first = Day({kFirstYear, 1, 1});
      for (long z = w.first; z <= Day({kLastYear, 12, 31}); ++z) {
        CivilDate d = DateOf(z);
        std::array<PatternSet, 24> row{};
        for (int h = 1; h <= 23; h += 2) {
          row[static_cast<size_t>(h)] =
              SlowNames(*table_, almanac::MomentAt(d.year, d.month, d.day, h, 0));
        }
        w.names.push_back(row);
      }
      return w;
    }();
    return walk;
  }

  // What the search must answer, stepping the moments one by one.
  static SearchResult Expected(const Walk& w, PatternSet wanted, const Moment& start,
                               bool backward) {
    SearchResult r;
    r.moment = start;
    const long last = w.first + static_cast<long>(w.names.size()) - 1;
    long z = Day({start.year, start.month, start.day});
    if (z < w.first || z > last) return r;
    for (;; z += backward ? -1 : 1) {
      if (z < w.first || z > last) break;
      const CivilDate d = DateOf(z);
      for (int h : PeriodOrder(backward)) {
        ++r.moments_tested;
        r.moment = almanac::MomentAt(d.year, d.month, d.day, h, 0);
        if (NamesMatch(w.names[static_cast<size_t>(z - w.first)][static_cast<size_t>(h)], wanted)) {
          r.outcome = SearchOutcome::kFound;
          return r;
        }
      }
    }
    r.outcome = SearchOutcome::kRangeEnd;
    return r;
  }

  static std::string* bytes_;
  static almanac::TermTable* table_;
};
std::string* SearchTest::bytes_ = nullptr;
almanac::TermTable* SearchTest::table_ = nullptr;

std::string Describe(const SearchResult& r) {
  char buf[96];
  std::snprintf(buf, sizeof(buf), "outcome %d at %04d-%02d-%02d h%d (%d:%02d), %ld tested",
                static_cast<int>(r.outcome), r.moment.year, r.moment.month, r.moment.day,
                r.moment.hour, r.moment.term_hour, r.moment.term_minute, r.moments_tested);
  return buf;
}

bool Same(const SearchResult& a, const SearchResult& b) {
  return a.outcome == b.outcome && a.moment.year == b.moment.year &&
         a.moment.month == b.moment.month && a.moment.day == b.moment.day &&
         a.moment.hour == b.moment.hour && a.moment.term_hour == b.moment.term_hour &&
         a.moment.term_minute == b.moment.term_minute && a.moments_tested == b.moments_tested;
}

TEST(SearchOrder, PeriodsOfADay) {
  EXPECT_EQ(PeriodOrder(false), (std::array<int, 12>{23, 1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21}));
  EXPECT_EQ(PeriodOrder(true), (std::array<int, 12>{21, 19, 17, 15, 13, 11, 9, 7, 5, 3, 1, 23}));
}

// The cached charts and the day-bound rules give every moment the names that
// charting it from its texts gives.
TEST_F(SearchTest, CachedChartsNameEveryMomentAsTheTimeWindowDoes) {
  const ChartCache& cache = ChartCache::Instance();
  for (long z = Day({2000, 1, 1}); z <= Day({2000, 12, 31}); ++z) {
    const CivilDate d = DateOf(z);
    for (int h = 1; h <= 23; h += 2) {
      const Moment m{d.year, d.month, d.day, h, 20, 41};
      const almanac::MomentInfo info = almanac::DescribeMoment(table_, m);
      const std::string text = almanac::StatusValue(info.lunar_text);
      const MomentPillars from_text = ParsePillarText(text);
      const MomentPillars from_indices = PillarsOfIndices(
          almanac::PillarIndex(info.year_pillar).value_or(-1),
          almanac::PillarIndex(info.month_pillar).value_or(-1),
          *almanac::PillarIndex(info.day_pillar), *almanac::PillarIndex(info.hour_pillar));
      ASSERT_EQ(from_text, from_indices) << encoding::GbkToUtf8(text);
      const int ju = *JuIndexOfText(info.ju);
      // The cache holds one chart per hour; the day's void palaces belong to the day.
      QimenChart from_moment = *ChartFromMoment(info.ju, text);
      EXPECT_EQ(from_moment.day_void_palaces,
                VoidPalacesOfDay(*almanac::PillarIndex(info.day_pillar)));
      from_moment.day_void_palaces = {};
      EXPECT_EQ(cache.Chart(ju, from_text.hour_pillar), from_moment);
      EXPECT_EQ(cache.NamesAt(ju, from_text), SlowNames(*table_, m)) << encoding::GbkToUtf8(text);
    }
  }
}

// The search finds exactly what stepping the moments one by one finds, for
// every single pattern, some combinations, starts on term days and at the
// table's ends, both directions; the calendar's hour and minute at the start
// change nothing.
TEST_F(SearchTest, FindsTheFirstMatchInVisitingOrder) {
  std::vector<PatternSet> wanted;
  for (int p = 0; p < kPatternCount; ++p) wanted.push_back(PatternBit(p));
  wanted.push_back(Want({"伏吟", "五不遇时"}));
  wanted.push_back(Want({"岁格", "月格"}));
  wanted.push_back(Want({"天显时格", "日格"}));
  wanted.push_back(Want({"青龙回首", "门迫", "反吟"}));
  wanted.push_back(Want({"玉女守门", "欢怡"}));
  const CivilDate starts[] = {{1999, 1, 1},  {2000, 2, 4},   {2000, 6, 21}, {2001, 3, 20},
                              {2001, 12, 7}, {2002, 12, 31}, {2000, 2, 29}};
  const std::pair<int, int> times[] = {{0, 0}, {20, 41}};
  int found = 0;
  const Walk& walk = OwnMomentWalk();
  for (auto [hc, mi] : times) {
    for (PatternSet w : wanted) {
      for (const CivilDate& s : starts) {
        for (bool backward : {false, true}) {
          const Moment start{s.year, s.month, s.day, 12, hc, mi};
          SearchResult got = SearchPatterns(*table_, {w, start, backward}, nullptr);
          SearchResult want = Expected(walk, w, start, backward);
          ASSERT_TRUE(Same(got, want))
              << "wanted " << w << (backward ? " backward" : " forward") << "\n got  "
              << Describe(got) << "\n want " << Describe(want);
          if (got.outcome == SearchOutcome::kFound) ++found;
        }
      }
    }
  }
  EXPECT_GT(found, 500);  // most searches do find something
}

// On the day a term begins, the periods after the term's hour have another
// ju than those before it. A forward search from a calendar time before the
// term that finds a period after it, and a backward one from after the term
// that finds a period before it, report the period with its own ju: the one
// the time window gives that day and hour chosen by hand.
TEST_F(SearchTest, APeriodOnATermDayHasTheJuOfItsOwnHour) {
  const Walk& walk = OwnMomentWalk();
  int crossed = 0;  // found across the term from the start, with a ju of its own
  for (int year = 2000; year <= 2001; ++year) {
    for (const almanac::TermRecord& t : *table_->Year(year)) {
      if (t.hour < 2 || t.hour > 20) continue;
      const CivilDate d{t.year, t.month, t.day};
      for (bool backward : {false, true}) {
        // A period at hour h (minute 0) is before the term when h <= its hour.
        // Wanted: everything the first period after the term shows (forward),
        // or the last one before it (backward).
        const int target = backward ? (t.hour % 2 == 1 ? t.hour : t.hour - 1)
                                    : (t.hour % 2 == 1 ? t.hour + 2 : t.hour + 1);
        const PatternSet wanted =
            walk.names[static_cast<size_t>(Day(d) - walk.first)][static_cast<size_t>(target)];
        if (wanted == 0) continue;
        const Moment start = backward ? Moment{d.year, d.month, d.day, 12, 23, 59}
                                      : Moment{d.year, d.month, d.day, 12, 0, 0};
        const SearchResult r = SearchPatterns(*table_, {wanted, start, backward}, nullptr);
        const SearchResult want = Expected(walk, wanted, start, backward);
        ASSERT_TRUE(Same(r, want)) << "\n got  " << Describe(r) << "\n want " << Describe(want);
        ASSERT_EQ(r.outcome, SearchOutcome::kFound);
        ASSERT_EQ((CivilDate{r.moment.year, r.moment.month, r.moment.day}), d);
        const std::string own =
            almanac::DescribeMoment(table_,
                                    almanac::MomentAt(d.year, d.month, d.day, r.moment.hour, 0))
                .ju;
        EXPECT_EQ(almanac::DescribeMoment(table_, r.moment).ju, own) << Describe(r);
        const bool across = backward ? r.moment.hour <= t.hour : r.moment.hour > t.hour;
        const std::string at_start_time =
            almanac::DescribeMoment(table_, Moment{d.year, d.month, d.day, r.moment.hour,
                                                   start.term_hour, start.term_minute})
                .ju;
        if (across && own != at_start_time) ++crossed;
      }
    }
  }
  EXPECT_GE(crossed, 40);
}

TEST_F(SearchTest, AMatchAtHourTwentyThreeEndsTheSearchOnTheStartDay) {
  const Walk& walk = OwnMomentWalk();
  const PatternSet w = Want({"伏吟"});
  int checked = 0;
  for (size_t i = 0; i < walk.names.size() && checked < 5; ++i) {
    if (!NamesMatch(walk.names[i][23], w) || !NamesMatch(walk.names[i][1], w)) continue;
    const CivilDate d = DateOf(walk.first + static_cast<long>(i));
    SearchResult r =
        SearchPatterns(*table_, {w, Moment{d.year, d.month, d.day, 10, 0, 0}, false}, nullptr);
    EXPECT_EQ(r.outcome, SearchOutcome::kFound);
    EXPECT_EQ((CivilDate{r.moment.year, r.moment.month, r.moment.day}), d);
    EXPECT_EQ(r.moment.hour, 23);
    EXPECT_EQ(r.moments_tested, 1);
    ++checked;
  }
  EXPECT_EQ(checked, 5);
}

TEST_F(SearchTest, BothPatternsMustHold) {
  const PatternSet w = Want({"伏吟", "五不遇时"});
  SearchResult r = SearchPatterns(*table_, {w, Moment{2000, 1, 1, 0, 0, 0}, false}, nullptr);
  ASSERT_EQ(r.outcome, SearchOutcome::kFound);
  EXPECT_TRUE(MomentMatchesFromScratch(*table_, r.moment, {"伏吟", "五不遇时"}));
  EXPECT_TRUE(MomentMatchesFromScratch(*table_, r.moment, {"五不遇时"}));
}

TEST_F(SearchTest, StopsAtTheEndsOfTheTable) {
  const PatternSet never = Want({"悖格"});
  SearchResult fwd =
      SearchPatterns(*table_, {never, Moment{2002, 12, 20, 0, 8, 30}, false}, nullptr);
  EXPECT_EQ(fwd.outcome, SearchOutcome::kRangeEnd);
  EXPECT_EQ(fwd.moments_tested, 12 * 12);
  EXPECT_EQ((std::array<int, 3>{fwd.moment.year, fwd.moment.month, fwd.moment.day}),
            (std::array<int, 3>{2002, 12, 31}));
  EXPECT_EQ(fwd.moment.hour, 21);
  EXPECT_EQ(fwd.moment.term_hour, 21);
  EXPECT_EQ(fwd.moment.term_minute, 0);

  SearchResult back = SearchPatterns(*table_, {never, Moment{1999, 1, 3, 0, 0, 0}, true}, nullptr);
  EXPECT_EQ(back.outcome, SearchOutcome::kRangeEnd);
  EXPECT_EQ(back.moments_tested, 3 * 12);
  EXPECT_EQ(
      (std::array<int, 4>{back.moment.year, back.moment.month, back.moment.day, back.moment.hour}),
      (std::array<int, 4>{1999, 1, 1, 23}));

  // A start beyond the table's end in the search's direction tests nothing,
  // and neither does a date that does not exist.
  SearchResult outside =
      SearchPatterns(*table_, {never, Moment{1998, 6, 1, 0, 0, 0}, true}, nullptr);
  EXPECT_EQ(outside.outcome, SearchOutcome::kRangeEnd);
  EXPECT_EQ(outside.moments_tested, 0);
  EXPECT_EQ(SearchPatterns(*table_, {never, Moment{kLastYear + 1, 3, 1, 0, 0, 0}, false}, nullptr)
                .moments_tested,
            0);
  EXPECT_EQ(
      SearchPatterns(*table_, {never, Moment{2000, 2, 30, 0, 0, 0}, false}, nullptr).moments_tested,
      0);
}

// A search that starts before the table's first day (the time window offers
// 1912 to 1914 before the terms begin) starts at the first day the table
// covers, in the direction of the search; so does a backward one after its end.
TEST_F(SearchTest, AStartOutsideTheTableMovesToItsNearestDay) {
  const PatternSet wanted = Want({"伏吟", "五不遇时"});
  const SearchResult from_first =
      SearchPatterns(*table_, {wanted, Moment{kFirstYear, 1, 1, 0, 8, 30}, false}, nullptr);
  ASSERT_EQ(from_first.outcome, SearchOutcome::kFound);
  for (const Moment& before :
       {Moment{kFirstYear - 1, 6, 1, 0, 8, 30}, Moment{kFirstYear - 3, 2, 20, 0, 8, 30}}) {
    const SearchResult r = SearchPatterns(*table_, {wanted, before, false}, nullptr);
    EXPECT_TRUE(Same(r, from_first)) << Describe(r) << " / " << Describe(from_first);
  }
  const SearchResult from_last =
      SearchPatterns(*table_, {wanted, Moment{kLastYear, 12, 31, 0, 8, 30}, true}, nullptr);
  ASSERT_EQ(from_last.outcome, SearchOutcome::kFound);
  const SearchResult after =
      SearchPatterns(*table_, {wanted, Moment{kLastYear + 2, 5, 5, 0, 8, 30}, true}, nullptr);
  EXPECT_TRUE(Same(after, from_last)) << Describe(after) << " / " << Describe(from_last);
}

TEST(SearchRange, AGapInTheTableEndsTheRange) {
  std::string bytes = testing::TermFileBytes(2000, 2001) + testing::TermFileBytes(2003, 2003);
  almanac::TermTable table(bytes);
  auto r = ChartableRange(table, {2000, 5, 1});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->first, (CivilDate{2000, 1, 1}));
  EXPECT_EQ(r->last, (CivilDate{2001, 12, 31}));
  EXPECT_FALSE(ChartableRange(table, {2002, 5, 1}));
  SearchResult s =
      SearchPatterns(table, {Want({"悖格"}), Moment{2001, 12, 30, 0, 0, 0}, false}, nullptr);
  EXPECT_EQ(s.outcome, SearchOutcome::kRangeEnd);
  EXPECT_EQ(s.moments_tested, 24);
  // From inside the gap a forward search goes on after it, to the end of 2003.
  s = SearchPatterns(table, {Want({"悖格"}), Moment{2002, 5, 1, 0, 0, 0}, false}, nullptr);
  EXPECT_EQ(s.outcome, SearchOutcome::kRangeEnd);
  EXPECT_EQ(s.moments_tested, 365 * 12);
  EXPECT_EQ((std::array<int, 3>{s.moment.year, s.moment.month, s.moment.day}),
            (std::array<int, 3>{2003, 12, 31}));
  // An incomplete block (a torn file) is no block.
  std::string torn = testing::TermFileBytes(2000, 2001);
  torn.resize(torn.size() - almanac::kTermRecordSize);
  auto t = ChartableRange(almanac::TermTable(torn), {2000, 5, 1});
  ASSERT_TRUE(t);
  EXPECT_EQ(t->last, (CivilDate{2000, 12, 31}));
}

TEST(SearchRange, TheLunarTableBoundsTheRangeToo) {
  const CivilDate last = almanac::LastLunarDate();
  const CivilDate first = almanac::FirstLunarDate();
  {
    std::string bytes = testing::TermFileBytes(last.year - 1, last.year + 1);
    almanac::TermTable table(bytes);
    auto r = ChartableRange(table, {last.year, 6, 1});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->last, last);
    EXPECT_FALSE(ChartableRange(table, {last.year + 1, 6, 1}));
    SearchResult s = SearchPatterns(
        table, {Want({"悖格"}), Moment{last.year, last.month, last.day, 0, 0, 0}, false}, nullptr);
    EXPECT_EQ(s.outcome, SearchOutcome::kRangeEnd);
    EXPECT_EQ(s.moments_tested, 12);
  }
  {
    std::string bytes = testing::TermFileBytes(first.year, first.year + 1);
    almanac::TermTable table(bytes);
    auto r = ChartableRange(table, {first.year + 1, 6, 1});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->first, first);
    SearchResult s = SearchPatterns(
        table, {Want({"悖格"}), Moment{first.year, first.month, first.day, 0, 0, 0}, true},
        nullptr);
    EXPECT_EQ(s.outcome, SearchOutcome::kRangeEnd);
    EXPECT_EQ(s.moments_tested, 12);
  }
}

TEST_F(SearchTest, CancelLeavesTheLastMomentTested) {
  std::vector<CivilDate> reached;
  ProgressFn progress = [&](const SearchProgress& p) {
    reached.push_back({p.reached.year, p.reached.month, p.reached.day});
    EXPECT_EQ(p.moments_tested, static_cast<long>(reached.size()) * 12);
    return reached.size() < 3;
  };
  SearchResult r =
      SearchPatterns(*table_, {Want({"悖格"}), Moment{2000, 2, 28, 0, 0, 0}, false}, progress);
  EXPECT_EQ(r.outcome, SearchOutcome::kCancelled);
  EXPECT_EQ(reached, (std::vector<CivilDate>{{2000, 2, 28}, {2000, 2, 29}, {2000, 3, 1}}));
  EXPECT_EQ((std::array<int, 4>{r.moment.year, r.moment.month, r.moment.day, r.moment.hour}),
            (std::array<int, 4>{2000, 3, 1, 21}));
  EXPECT_EQ(r.moments_tested, 36);

  reached.clear();
  r = SearchPatterns(*table_, {Want({"悖格"}), Moment{2000, 3, 1, 0, 0, 0}, true}, progress);
  EXPECT_EQ(r.outcome, SearchOutcome::kCancelled);
  EXPECT_EQ(reached, (std::vector<CivilDate>{{2000, 3, 1}, {2000, 2, 29}, {2000, 2, 28}}));
  EXPECT_EQ(r.moment.hour, 23);
}

TEST(WantedPatterns, NamesToASet) {
  EXPECT_EQ(WantedPatterns({"伏吟", "五不遇时"}), Want({"伏吟", "五不遇时"}));
  EXPECT_EQ(WantedPatterns({}), PatternSet{0});
  EXPECT_FALSE(WantedPatterns({"伏吟", "伏"}));
}

}  // namespace
}  // namespace kelvari::qimen
