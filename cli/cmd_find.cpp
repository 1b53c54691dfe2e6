// find: the full-text search over every case of the program directory's store.
#include <cstdio>
#include <string>
#include <vector>

#include "cases/case_search.h"
#include "cases/search_query.h"
#include "cli/command.h"
#include "store/case_store.h"

namespace kelvari::cli {
namespace {

using cases::Field;

// The field names, as --field takes them and the shell completion offers them.
const char* FieldNameList() {
  static const std::string names = [] {
    std::string all;
    for (int i = 0; i < cases::kFieldCount; ++i) {
      all += (i ? " " : "") + std::string(cases::FieldName(static_cast<Field>(i)));
    }
    return all;
  }();
  return names.c_str();
}

std::string KindText(uint8_t kind) { return kind == store::kKindSixLine ? "六爻" : "奇门"; }

// The words as typed: a character the stored code page cannot hold cannot
// occur in any case, so the search is refused with that character named.
void CheckTypedWords(const std::vector<std::string>& typed) {
  for (const std::string& a : typed) {
    const cases::ConvertedText c = cases::ConvertTypedText(a);
    if (!c.ok()) {
      throw UsageError("the word '" + a + "' holds '" + c.unencodable +
                       "', a character that code page 936 cannot hold (no case can contain it)");
    }
  }
}

uint32_t FieldsOption(const Args& args) {
  auto value = args.Value("--field");
  if (!value) return cases::kAllFields;
  uint32_t fields = 0;
  size_t begin = 0;
  while (begin <= value->size()) {
    size_t end = value->find(',', begin);
    if (end == std::string::npos) end = value->size();
    const std::string name = value->substr(begin, end - begin);
    std::optional<Field> f = cases::FieldNamed(name);
    if (!f) {
      std::string known;
      for (int i = 0; i < cases::kFieldCount; ++i) {
        known += (i ? ", " : "") + std::string(cases::FieldName(static_cast<Field>(i)));
      }
      throw UsageError("--field: unknown field '" + name + "' (fields: " + known + ")");
    }
    fields |= cases::FieldBit(*f);
    begin = end + 1;
  }
  return fields;
}

std::optional<int32_t> DayOption(const Args& args, const char* flag, cases::DayBound bound) {
  auto value = args.Value(flag);
  if (!value) return std::nullopt;
  auto day = cases::ParseDayBound(*value, bound);
  if (!day) throw UsageError(std::string(flag) + " takes a date: YYYY, YYYY-MM or YYYY-MM-DD");
  return day;
}

int RunFind(const Args& args) {
  CheckTypedWords(args.typed());
  cases::SearchQuery q;
  q.words = args.positional();
  for (const std::string& w : q.words) {
    if (w.empty()) throw UsageError("an empty word finds nothing; " + args.Usage());
  }
  if (q.words.size() > cases::kMaxWords) {
    throw UsageError("at most " + std::to_string(cases::kMaxWords) +
                     " words can be looked for at once");
  }
  q.fields = FieldsOption(args);
  q.from_day = DayOption(args, "--from", cases::DayBound::kFirst);
  q.to_day = DayOption(args, "--to", cases::DayBound::kLast);
  if (auto kind = args.Value("--kind")) {
    if (*kind == "six") {
      q.kind = cases::KindFilter::kSixLine;
    } else if (*kind == "qimen") {
      q.kind = cases::KindFilter::kQimen;
    } else {
      throw UsageError("--kind takes six or qimen");
    }
  }
  if (q.words.empty() && !q.from_day && !q.to_day && q.kind == cases::KindFilter::kAny) {
    throw UsageError(args.Usage());
  }
  store::CaseStore s(ProgramDir());
  const bool json = args.json();
  // The hits are collected under the store's lock and printed after it: a
  // pager left on its first page must hold up nobody but this command. A line
  // keeps to its row: a line feed or tab in a header field is escaped.
  std::string out;
  const cases::SearchSummary summary =
      cases::SearchStore(s, q, [json, &out](const cases::SearchHit& h) {
        const std::string number = std::to_string(h.position + 1);
        if (!json) {
          out += PrintedLine(number + "\t" + OneLine(h.line));
          return;
        }
        const store::CaseIndexRecord r = h.record.Decode();
        JsonObject o;
        o.Int("position", static_cast<long>(h.position + 1))
            .Str("kind", KindText(r.kind))
            .Str("asker", r.asker)
            .Str("subject", r.subject)
            .Str("gregorianTime", r.gregorian_time)
            .Str("field", std::string(cases::FieldName(h.field)))
            .Str("line", h.line);
        out += o.Build() + "\n";
      });
  WriteOut(out);
  // As grep: status 1 when no case matched.
  return summary.hits > 0 ? 0 : 1;
}

const Registrar kFind({.name = "find",
                       .operands = "WORDS...",
                       .options = {{"--field", 1, "F[,F...]", FieldNameList()},
                                   {"--from", 1, "DATE"},
                                   {"--to", 1, "DATE"},
                                   {"--kind", 1, "six|qimen", "six qimen"},
                                   kJson},
                       .summary = "the cases that hold every word (exit 1: none)",
                       .details = "The stored cases that hold every word, as number and line; "
                                  "DATE is YYYY, YYYY-MM or YYYY-MM-DD. Exit status 1 when no "
                                  "case matches. With --json: one object per line found, one a "
                                  "line.",
                       .status_one = "no case holds every word"},
                      RunFind);

}  // namespace

}  // namespace kelvari::cli
