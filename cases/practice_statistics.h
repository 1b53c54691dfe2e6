#ifndef KELVARI_CASES_PRACTICE_STATISTICS_H_
#define KELVARI_CASES_PRACTICE_STATISTICS_H_

// A practice at a glance: the cases of a store counted per month, per year,
// per category, per kind, per main hexagram, per ju and per asker. Only the
// index is read (streamed through the store); a bucket's cases are found
// again by reading the index once more (`ForEachCaseIn`), so that nothing
// per case is held.
//
//   PracticeStatistics s = CountPractice(store);
//   for (const Bucket& b : s.Of(Dimension::kYear)) ...   // "2019", 12
//   ForEachCaseIn(store, Dimension::kYear, "2019", fn);  // those 12 cases
//
// Orders: months and years in time, every month and year from the first case
// to the last with the empty ones too, then the cases whose time cannot be
// read ("?"); kinds as six-line, Qi Men, other; every other dimension by count,
// ties in the order the index first names them. Main hexagrams and ju hold
// their 20 most frequent; categories and askers hold all.
#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/case_store.h"
#include "store/index_record.h"

namespace kelvari::cases {

enum class Dimension : uint8_t { kMonth, kYear, kCategory, kKind, kHexagram, kJu, kAsker };
inline constexpr int kDimensionCount = 7;
inline constexpr size_t kTopCount = 20;

// The dimension's name on the command line and in JSON ("month", ...).
std::string_view DimensionName(Dimension d);

struct Bucket {
  std::string key;  // identifies the bucket: "2019-05", "2019", a category, "six", a YaoCode, a ju
                    // prefix, an asker
  std::string label;  // what is shown (code page 936): the key, or a hexagram's or ju's name
  size_t count = 0;
  bool operator==(const Bucket&) const = default;
};

struct PracticeStatistics {
  size_t total = 0;
  size_t six_line = 0;  // kind 0
  size_t qimen = 0;     // kind 1; other kinds count in the total only
  std::array<std::vector<Bucket>, kDimensionCount> buckets;
  const std::vector<Bucket>& Of(Dimension d) const { return buckets[static_cast<size_t>(d)]; }
};

// The key of the bucket a record counts in; nothing where it counts in none
// (a Qi Men case has no main hexagram, a six-line case or a Qi Men case
// without a ju choice no ju). The key of a case without a readable time is
// "?" for months and years.
std::optional<std::string> BucketKey(const store::DAray& record, Dimension d);

// Counts record by record, in index order.
class PracticeCounter {
 public:
  PracticeCounter();
  ~PracticeCounter();
  void Add(const store::DAray& record);
  PracticeStatistics Finish() const;

 private:
  struct Tally;
  std::unique_ptr<Tally> tally_;
};

PracticeStatistics CountPractice(store::CaseStore& store);

// Every case of the bucket, in index order, with its 0-based position.
void ForEachCaseIn(store::CaseStore& store, Dimension d, std::string_view key,
                   const std::function<void(size_t, const store::DAray&)>& fn);

// One dimension as CSV (code page 936, CR LF line ends): a header line, then
// a line per bucket with its label and count.
std::string BucketsCsv(Dimension d, const std::vector<Bucket>& buckets);

// What a list of a bucket's cases shows of a case's text: its first line
// that holds more than blanks, without the blanks at either end (ASCII and
// full-width) and skipping the line that says how the chart was cast; empty
// when there is none.
std::string CaseFirstLine(std::string_view text);

// The labelled ticks of a month axis over `months` (the month buckets as
// Of(Dimension::kMonth) gives them, the unknown time left out of the axis):
// the bucket index of each tick and its label. Ticks fall on a calendar
// grid -- every month, every 2, 3 or 6 months from January, or every 1, 2,
// 5, 10 ... years at January -- the finest one that needs at most
// `max_labels` labels; a tick of a yearly grid is labelled with the year
// ("2020"), of a finer one with the month ("2020-07").
struct MonthTick {
  int bucket = 0;
  std::string label;
  bool operator==(const MonthTick&) const = default;
};
std::vector<MonthTick> MonthTicks(const std::vector<Bucket>& months, size_t max_labels);

}  // namespace kelvari::cases

#endif  // KELVARI_CASES_PRACTICE_STATISTICS_H_
