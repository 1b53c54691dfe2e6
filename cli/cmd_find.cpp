// find: the full-text search over every case of the program directory's store.
#include <cstdio>
#include <string>
#include <vector>

#include "base/encoding.h"
#include "cases/case_annotations.h"
#include "cases/case_search.h"
#include "cases/search_query.h"
#include "cli/annotation_arg.h"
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

// --line: the world or response line, or a line number 1..6.
int LineOption(const Args& args) {
  auto v = args.Value("--line");
  if (!v) return 0;
  if (*v == "world" || *v == "世") return -1;
  if (*v == "response" || *v == "应") return -2;
  auto n = ParseInt(*v);
  if (!n || *n < 1 || *n > 6) {
    throw UsageError("--line takes world, response or a line number from 1 (bottom) to 6");
  }
  return static_cast<int>(*n);
}

// What --mark looks for: the mark's name, the line it must lie on (0 any,
// -1 the world line, -2 the response line) and the schools' choices.
struct MarkQuery {
  std::string mark;
  int line = 0;
  sixline::AnnotationSettings settings;
  size_t without_day = 0;  // six-line cases whose lunar time gives no day
};

// The lines of the case's chart that carry the mark; 0 when none does or the
// case cannot be annotated.
uint8_t MarkedLines(const store::DAray& record, MarkQuery& m, std::string& gua_name) {
  if (record.kind() != store::kKindSixLine) return 0;
  const cases::CaseAnnotations c = cases::CaseAnnotationsOf(record, m.settings);
  if (!c.annotations) {
    ++m.without_day;
    return 0;
  }
  const int line = m.line == -1   ? c.chart.world_line
                   : m.line == -2 ? c.chart.response_line
                                  : m.line;
  if (m.line < 0 && line == 0) return 0;
  gua_name = c.chart.changed ? c.chart.name + "之" + c.chart.changed->name : c.chart.name;
  return sixline::LinesCarrying(c.chart, *c.annotations, m.mark, line);
}

std::string LineNumbers(uint8_t lines, const char* sep) {
  std::string out;
  for (int k = 1; k <= 6; ++k) {
    if (lines & (1 << (k - 1))) out += (out.empty() ? "" : sep) + std::to_string(k);
  }
  return out;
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
  std::optional<MarkQuery> mark;
  if (auto m = args.Value("--mark")) {
    if (!sixline::IsAnnotationMarkName(*m)) {
      std::string known;
      for (const std::string& n : sixline::AnnotationMarkNames())
        known += (known.empty() ? "" : " ") + n;
      throw UsageError("--mark: '" + encoding::GbkToUtf8(*m) + "' is no annotation (" +
                       encoding::GbkToUtf8(known) + ")");
    }
    if (q.kind == cases::KindFilter::kQimen) {
      throw UsageError("--mark looks at six-line charts; --kind qimen finds none");
    }
    q.kind = cases::KindFilter::kSixLine;
    mark = MarkQuery{*m, LineOption(args), AnnotationSettingsArg(args)};
  } else if (args.Has("--line") || AnyAnnotationOption(args)) {
    throw UsageError("--line and the annotation options go with --mark");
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
  size_t found = 0;
  cases::SearchStore(s, q, [&](const cases::SearchHit& h) {
    const std::string number = std::to_string(h.position + 1);
    uint8_t lines = 0;
    std::string gua_name;
    if (mark) {
      lines = MarkedLines(h.record, *mark, gua_name);
      if (lines == 0) return;
    }
    ++found;
    if (!json) {
      out += PrintedLine(mark ? number + "\t" + OneLine(gua_name) + "\t" + LineNumbers(lines, ",") +
                                    "\t" + OneLine(h.line)
                              : number + "\t" + OneLine(h.line));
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
    if (mark) {
      o.Str("guaName", gua_name)
          .Str("mark", mark->mark)
          .Raw("lines", "[" + LineNumbers(lines, ",") + "]");
    }
    out += o.Build() + "\n";
  });
  WriteOut(out);
  if (mark && mark->without_day > 0) {
    PrintErr(
        std::to_string(mark->without_day) +
        " six-line case(s) not searched: their lunar time gives no month branch or day pillar");
  }
  // As grep: status 1 when no case matched.
  return found > 0 ? 0 : 1;
}

const Registrar kFind(
    {.name = "find",
     .operands = "[WORDS...]",
     .options = {{"--field", 1, "F[,F...]", FieldNameList()},
                 {"--from", 1, "DATE"},
                 {"--to", 1, "DATE"},
                 {"--kind", 1, "six|qimen", "six qimen"},
                 {"--mark", 1, "MARK"},
                 {"--line", 1, "world|response|1..6", "world response 1 2 3 4 5 6"},
                 kTombSchoolOption,
                 kGuirenOption,
                 kYangrenOption,
                 kFanyinOption,
                 kVoidQualifierOption,
                 kJson},
     .summary = "the cases that hold every word (exit 1: none)",
     .details = "The stored cases that hold every word, as number and line; "
                "DATE is YYYY, YYYY-MM or YYYY-MM-DD. Exit status 1 when no "
                "case matches. --mark lists the six-line cases whose chart carries an "
                "annotation named as the JSON of liuyao writes it (a line, changed-line "
                "or hidden-line mark, a strength, a day relation, a star or a chart "
                "mark; on any line, or on the one --line names), as number, hexagrams, "
                "lines and line. With --json: one object per line found, one a line.",
     .status_one = "no case holds every word, or no chart carries the mark"},
    RunFind);

}  // namespace

}  // namespace kelvari::cli
