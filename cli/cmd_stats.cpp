// stats: the practice at a glance, the same numbers as the statistics window.
#include <cstdio>
#include <string>
#include <vector>

#include "cases/case_counts.h"
#include "cases/practice_statistics.h"
#include "cli/command.h"
#include "store/case_store.h"

namespace kelvari::cli {
namespace {

using cases::Dimension;

const char* const kHeadings[cases::kDimensionCount] = {
    "按月", "按年", "按类别", "按种类", "本卦（最多的 20 个）", "局数（最多的 20 个）", "按求占人",
};

int RunStats(const Args& args) {
  if (!args.positional().empty()) throw UsageError(args.Usage());
  store::CaseStore s(ProgramDir());
  const cases::PracticeStatistics st = cases::CountPractice(s);
  if (args.json()) {
    JsonObject o;
    o.Int("total", static_cast<long>(st.total))
        .Int("sixLine", static_cast<long>(st.six_line))
        .Int("qimen", static_cast<long>(st.qimen));
    for (int d = 0; d < cases::kDimensionCount; ++d) {
      std::vector<std::string> items;
      for (const cases::Bucket& b : st.Of(static_cast<Dimension>(d))) {
        items.push_back(JsonObject()
                            .Str("key", b.key)
                            .Str("label", b.label)
                            .Int("count", static_cast<long>(b.count))
                            .Build());
      }
      o.Raw(std::string(cases::DimensionName(static_cast<Dimension>(d))), JsonArray(items));
    }
    std::printf("%s\n", o.Build().c_str());
    return 0;
  }
  cases::CaseCounts counts;
  counts.total = static_cast<int>(st.total);
  counts.six_line = static_cast<int>(st.six_line);
  counts.qimen = static_cast<int>(st.qimen);
  for (const std::string& line : cases::CaseCountLines(counts)) Print(line);
  for (int d = 0; d < cases::kDimensionCount; ++d) {
    Print("");
    Print(kHeadings[d]);
    for (const cases::Bucket& b : st.Of(static_cast<Dimension>(d)))
      Print(OneLine(b.label) + "\t" + std::to_string(b.count));
  }
  return 0;
}

const Registrar kStats({.name = "stats",
                        .options = {kJson},
                        .summary = "cases per month, year, category, kind, main hexagram, ju and "
                                   "asker",
                        .details = "The cases counted per month, year, category, kind, main "
                                   "hexagram, ju and asker. With --json: one object."},
                       RunStats);

}  // namespace

}  // namespace kelvari::cli
