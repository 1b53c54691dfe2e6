#include "cases/practice_statistics.h"

#include <algorithm>
#include <map>
#include <memory>
#include <unordered_map>

#include "almanac/conventions.h"
#include "base/gbk.h"
#include "base/lines.h"
#include "cases/search_query.h"
#include "sixline/gua_tables.h"

namespace kelvari::cases {
namespace {

namespace field = store::field;

constexpr std::string_view kDimensionNames[kDimensionCount] = {
    "month", "year", "category", "kind", "hexagram", "ju", "asker"};
constexpr std::string_view kUnknownTime = "?";
constexpr std::string_view kKindKeys[] = {"six", "qimen", "other"};

std::string TwoDigits(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

std::string MonthKey(int year, int month) { return std::to_string(year) + "-" + TwoDigits(month); }

std::string KindKey(uint8_t kind) {
  return std::string(kKindKeys[kind == store::kKindSixLine ? 0
                               : kind == store::kKindQimen ? 1
                                                           : 2]);
}

std::string KindLabel(std::string_view key) {
  if (key == kKindKeys[0]) return "六爻";
  if (key == kKindKeys[1]) return "奇门";
  return "其它";
}

std::string Label(Dimension d, const std::string& key) {
  switch (d) {
    case Dimension::kKind:
      return KindLabel(key);
    case Dimension::kHexagram: {
      const std::optional<int> row = sixline::FindGuaByCode(key);
      return row ? sixline::GuaNameOf(*row) : key;
    }
    case Dimension::kJu:
      return key + "局";
    case Dimension::kCategory:
      return key.empty() ? "（无类别）" : key;
    case Dimension::kAsker:
      return key.empty() ? "（未填）" : key;
    case Dimension::kMonth:
    case Dimension::kYear:
      return key == kUnknownTime ? "时间不明" : key;
  }
  return key;
}

// A label comes from the cases (a category, an asker), which may come from
// other people's case files: one that begins like a formula gets an
// apostrophe in front, so that a spreadsheet shows it as text instead of
// running it.
std::string CsvField(const std::string& label) {
  const bool formula =
      !label.empty() && std::string_view("=+-@\t\r").find(label[0]) != std::string_view::npos;
  const std::string text = formula ? "'" + label : label;
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

}  // namespace

std::string_view DimensionName(Dimension d) { return kDimensionNames[static_cast<size_t>(d)]; }

std::optional<std::string> BucketKey(const store::DAray& r, Dimension d) {
  switch (d) {
    case Dimension::kMonth:
    case Dimension::kYear: {
      const std::optional<int32_t> day = CaseDay(HeaderField(r, Field::kGregorian));
      if (!day) return std::string(kUnknownTime);
      return d == Dimension::kYear ? std::to_string(*day / 10000)
                                   : MonthKey(*day / 10000, *day / 100 % 100);
    }
    case Dimension::kCategory:
      return std::string(HeaderField(r, Field::kCategory));
    case Dimension::kKind:
      return KindKey(r.kind());
    case Dimension::kHexagram: {
      if (r.kind() != store::kKindSixLine) return std::nullopt;
      // The GuaCode's length byte, then its characters: the six lines first.
      const auto length = static_cast<unsigned char>(r.RawField(field::kGuaCodeOffset, 1)[0]);
      const std::string_view lines = r.RawField(field::kGuaCodeOffset + 1, 6);
      if (length < 6 || !sixline::IsYaoCode(lines)) return std::nullopt;
      return std::string(lines);
    }
    case Dimension::kJu: {
      if (r.kind() == store::kKindSixLine) return std::nullopt;
      const std::string ju(gbk::UpToZero(r.RawField(field::kJuOffset, field::kJuWidth)));
      if (ju.empty()) return std::nullopt;
      return ju;
    }
    case Dimension::kAsker:
      return std::string(HeaderField(r, Field::kAsker));
  }
  return std::nullopt;
}

// Per dimension: each key's count and the order it was first seen in.
struct PracticeCounter::Tally {
  struct Seen {
    size_t count = 0;
    size_t first = 0;
  };
  size_t total = 0, six_line = 0, qimen = 0;
  std::array<std::unordered_map<std::string, Seen>, kDimensionCount> keys;
};

PracticeCounter::PracticeCounter() : tally_(std::make_unique<Tally>()) {}
PracticeCounter::~PracticeCounter() = default;

void PracticeCounter::Add(const store::DAray& r) {
  ++tally_->total;
  if (r.kind() == store::kKindSixLine) ++tally_->six_line;
  if (r.kind() == store::kKindQimen) ++tally_->qimen;
  for (int d = 0; d < kDimensionCount; ++d) {
    std::optional<std::string> key = BucketKey(r, static_cast<Dimension>(d));
    if (!key) continue;
    auto& map = tally_->keys[static_cast<size_t>(d)];
    auto [it, fresh] = map.try_emplace(std::move(*key));
    if (fresh) it->second.first = map.size();
    ++it->second.count;
  }
}

PracticeStatistics PracticeCounter::Finish() const {
  PracticeStatistics s;
  s.total = tally_->total;
  s.six_line = tally_->six_line;
  s.qimen = tally_->qimen;
  for (int di = 0; di < kDimensionCount; ++di) {
    const auto d = static_cast<Dimension>(di);
    const auto& map = tally_->keys[static_cast<size_t>(di)];
    std::vector<Bucket>& out = s.buckets[static_cast<size_t>(di)];
    auto count_of = [&map](const std::string& key) {
      auto it = map.find(key);
      return it == map.end() ? size_t{0} : it->second.count;
    };
    if (d == Dimension::kMonth || d == Dimension::kYear) {
      // Every month (year) from the first to the last, in time.
      std::vector<int> known;
      for (const auto& [key, seen] : map) {
        if (key == kUnknownTime) continue;
        known.push_back(d == Dimension::kYear
                            ? std::stoi(key)
                            : std::stoi(key.substr(0, 4)) * 12 + std::stoi(key.substr(5)) - 1);
      }
      if (!known.empty()) {
        const auto [lo, hi] = std::minmax_element(known.begin(), known.end());
        for (int v = *lo; v <= *hi; ++v) {
          const std::string key =
              d == Dimension::kYear ? std::to_string(v) : MonthKey(v / 12, v % 12 + 1);
          out.push_back({key, Label(d, key), count_of(key)});
        }
      }
      if (const size_t unknown = count_of(std::string(kUnknownTime))) {
        out.push_back({std::string(kUnknownTime), Label(d, std::string(kUnknownTime)), unknown});
      }
      continue;
    }
    if (d == Dimension::kKind) {
      for (std::string_view key : kKindKeys) {
        const size_t n = count_of(std::string(key));
        if (n > 0 || key != kKindKeys[2]) out.push_back({std::string(key), KindLabel(key), n});
      }
      continue;
    }
    std::vector<std::pair<const std::string*, Tally::Seen>> ranked;
    for (const auto& [key, seen] : map) ranked.emplace_back(&key, seen);
    std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
      return a.second.count != b.second.count ? a.second.count > b.second.count
                                              : a.second.first < b.second.first;
    });
    const bool top = d == Dimension::kHexagram || d == Dimension::kJu;
    if (top && ranked.size() > kTopCount) ranked.resize(kTopCount);
    for (const auto& [key, seen] : ranked) out.push_back({*key, Label(d, *key), seen.count});
  }
  return s;
}

PracticeStatistics CountPractice(store::CaseStore& store) {
  PracticeCounter counter;
  store.ForEachRecord([&counter](size_t, const store::DAray& r) { counter.Add(r); });
  return counter.Finish();
}

void ForEachCaseIn(store::CaseStore& store, Dimension d, std::string_view key,
                   const std::function<void(size_t, const store::DAray&)>& fn) {
  store.ForEachRecord([&](size_t i, const store::DAray& r) {
    const std::optional<std::string> k = BucketKey(r, d);
    if (k && *k == key) fn(i, r);
  });
}

std::string BucketsCsv(Dimension d, const std::vector<Bucket>& buckets) {
  static constexpr std::string_view kHeads[kDimensionCount] = {"月份", "年份", "类别",  "种类",
                                                               "本卦", "局数", "求占人"};
  std::string out = std::string(kHeads[static_cast<size_t>(d)]) + ",卦例数\r\n";
  for (const Bucket& b : buckets) out += CsvField(b.label) + "," + std::to_string(b.count) + "\r\n";
  return out;
}

std::string CaseFirstLine(std::string_view text) {
  const std::string mark = almanac::ConventionsLineMark();
  for (const std::string& line : lines::SplitCaseText(text)) {
    // Walked character by character: the full-width space is a double-byte
    // character, and its bytes may end or start other characters.
    size_t begin = std::string::npos, end = 0;
    for (size_t i = 0; i < line.size();) {
      const size_t n =
          gbk::IsLeadByte(static_cast<unsigned char>(line[i])) && i + 1 < line.size() ? 2 : 1;
      const bool blank = n == 1 ? (line[i] == ' ' || line[i] == '\t' || line[i] == '\n')
                                : line.compare(i, 2, "\xA1\xA1") == 0;
      if (!blank) {
        if (begin == std::string::npos) begin = i;
        end = i + n;
      }
      i += n;
    }
    if (begin == std::string::npos) continue;
    const std::string_view v = std::string_view(line).substr(begin, end - begin);
    if (!mark.empty() && v.substr(0, mark.size()) == mark) continue;
    return std::string(v);
  }
  return {};
}

std::vector<MonthTick> MonthTicks(const std::vector<Bucket>& months, size_t max_labels) {
  // The months of the axis as counts from year 0, in bucket order.
  std::vector<int> at;
  for (const Bucket& b : months) {
    if (b.key.size() != 7 || b.key[4] != '-') break;
    at.push_back(std::stoi(b.key.substr(0, 4)) * 12 + std::stoi(b.key.substr(5)) - 1);
  }
  if (at.empty()) return {};
  max_labels = std::max<size_t>(1, max_labels);
  static constexpr int kSteps[] = {1, 2, 3, 6, 12, 24, 60, 120, 240, 600, 1200};
  int step = kSteps[std::size(kSteps) - 1];
  for (int s : kSteps) {
    size_t n = 0;
    for (int m : at) n += m % s == 0 ? 1 : 0;
    if (n <= max_labels) {
      step = s;
      break;
    }
  }
  std::vector<MonthTick> ticks;
  for (size_t i = 0; i < at.size(); ++i) {
    if (at[i] % step != 0) continue;
    ticks.push_back({static_cast<int>(i), step >= 12 ? std::to_string(at[i] / 12)
                                                     : MonthKey(at[i] / 12, at[i] % 12 + 1)});
  }
  return ticks;
}

}  // namespace kelvari::cases
