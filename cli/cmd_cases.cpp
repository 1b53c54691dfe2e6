// list, show, render, export: the case store of the program directory from
// the command line. Reading commands work while the desktop program runs (the
// store's lock keeps them from seeing half an operation).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "base/encoding.h"
#include "base/io_error.h"
#include "base/lines.h"
#include "base/program_dir.h"
#include "cases/case_annotations.h"
#include "cases/case_text.h"
#include "cli/annotation_arg.h"
#include "cli/chart_json.h"
#include "cli/command.h"
#include "cli/export_all.h"
#include "store/case_store.h"
#include "store/exchange.h"
#include "userdata/settings.h"
#include "viewer/line_split.h"

namespace kelvari::cli {
namespace {
namespace fs = std::filesystem;
using store::CaseIndexRecord;
using store::CaseStore;
using store::DAray;

// Shared by render and export, and read for both by WidthOption, so the name and the limits stay
// the same in the two commands.
constexpr Option kWidthOption{"--width", 1, "COLUMNS"};

// Every kind other than kKindSixLine is shown as 奇门. RunRender divides the kinds in the same way.
std::string KindText(uint8_t kind) { return kind == store::kKindSixLine ? "六爻" : "奇门"; }

// The case at a 1-based position, as `list` numbers them: that one record is
// read, whatever the size of the store.
DAray CaseAt(CaseStore& s, const std::string& arg) {
  // The position must be at least 1 before the subtraction: 0 would become -1 and turn into a huge
  // size_t. Text that is no number leaves the record empty as well and ends in the same error.
  auto n = ParseInt(arg);
  std::optional<DAray> record;
  if (n && *n >= 1) record = s.ReadRecord(static_cast<size_t>(*n - 1));
  // A store with one of its two files missing holds no case.
  if (record && !s.ReadLastRecord()) record.reset();
  // Covers text that is no number, a position below 1, one past the end and a store without a
  // readable last record. In the last case the count is reported as 0 and Count() is not asked.
  if (!record) {
    const size_t count = s.ReadLastRecord() ? s.Count() : 0;
    throw UsageError("no case " + encoding::GbkToUtf8(arg) + ": the store holds " +
                     std::to_string(count) + " case" + (count == 1 ? "" : "s") +
                     " (numbered from 1, see 'list')");
  }
  return *record;
}

// The text in the viewer's lines, as the viewer wraps a loaded case: split at
// its line ends, each line wrapped to `width` bytes.
std::vector<std::string> ViewerLines(std::string_view text, size_t width) {
  // Pieces are appended in reading order, so a long line becomes several entries and the boundary
  // between original lines and wrapped ones is no longer visible to the caller.
  std::vector<std::string> lines;
  for (const std::string& line : lines::SplitCaseText(text)) {
    for (std::string& piece : viewer::WrapLine(line, static_cast<int>(width))) {
      lines.push_back(std::move(piece));
    }
  }
  return lines;
}

// Turns CR LF and a lone CR into LF: "a\r\nb\rc" becomes "a\nb\nc". A CR before an LF is dropped,
// not converted, or each such line end would print as two.
std::string ForTerminal(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i] == '\r' ? '\n' : text[i];
  }
  return out;
}

// One digit per flag, in stored order. A value above 9 is cut to 9 so that each flag stays one
// character and the positions still line up: flags 0, 1, 12 give "019".
std::string MovingText(const CaseIndexRecord& r) {
  std::string s;
  for (uint8_t f : r.moving_flags) s += static_cast<char>('0' + (f > 9 ? 9 : f));
  return s;
}

// Lists the whole store as tab-separated rows or as one JSON array. An empty store gives "[]" in
// JSON and no rows in text.
int RunList(const Args& args) {
  if (!args.positional().empty()) throw UsageError(args.Usage());
  CaseStore s(ProgramDir());
  // The rows are collected under the store's lock and printed after it: a
  // pager left on its first page must hold up nobody but this command.
  std::string out = args.json() ? "[" : "";
  s.ForEachRecord([&args, &out](size_t index, const DAray& d) {
    CaseIndexRecord r = d.Decode();
    // The store counts from 0 and the user from 1. CaseAt subtracts the same 1, so a number
    // printed here can be given to show, render and export.
    const size_t i = index + 1;
    if (args.json()) {
      JsonObject o;
      o.Int("position", static_cast<long>(i))
          .Str("kind", KindText(r.kind))
          .Str("category", r.category)
          .Str("subject", r.subject)
          .Str("gregorianTime", r.gregorian_time);
      // The comma goes before every object but the first, so none is left hanging at the end of
      // the array.
      if (i > 1) out += ',';
      out += o.Build();
    } else {
      out += PrintedLine(std::to_string(i) + "\t" + KindText(r.kind) + "\t" + OneLine(r.category) +
                         "\t" + OneLine(r.subject) + "\t" + OneLine(r.gregorian_time));
    }
  });
  if (args.json()) out += "]\n";
  WriteOut(out);
  return 0;
}

// The six-line layout the desktop program shows: the option GuShi of the
// private profile, read by the same rules (line ends, numbers, default).
bool GuShiSetting() { return userdata::ReadDisplaySettings(userdata::PrivateProfile()).gu_shi; }

// Shows one case. The JSON branch returns on its own and adds the derived chart data; the text
// branch prints only stored fields and the case text.
int RunShow(const Args& args) {
  if (args.positional().size() != 1) throw UsageError(args.Usage());
  CaseStore s(ProgramDir());
  DAray d = CaseAt(s, args.positional()[0]);
  CaseIndexRecord r = d.Decode();
  const std::string text = s.ReadText(d);
  if (args.json()) {
    JsonObject o;
    o.Str("kind", KindText(r.kind))
        .Str("gregorianTime", r.gregorian_time)
        .Str("lunarTime", r.lunar_time)
        .Str("asker", r.asker)
        .Str("interpreter", r.interpreter)
        .Str("category", r.category)
        .Int("categoryIndex", r.category_index)
        .Str("subject", r.subject)
        .Str("method", r.method)
        .Str("guaCode", r.gua_code)
        .Str("guaName", r.gua_name)
        .Str("movingFlags", MovingText(r))
        .Str("ju", r.ju_prefix)
        .Int("textOffset", r.text_offset)
        .Int("textLength", r.text_length)
        .Str("text", text);
    // The chart and its annotations, derived from the record and its lunar time text.
    const sixline::AnnotationSettings settings = AnnotationSettingsArg(args);
    // The annotations appear twice: as an object of their own and, through the argument a, inside
    // the chart. When they could not be made the key is still there as null, and
    // annotationsMissing gives the reason.
    if (r.kind == store::kKindSixLine) {
      const cases::CaseAnnotations c = cases::CaseAnnotationsOf(d, settings);
      ChartAnnotationsArg a{c.annotations, settings, c.missing};
      o.Raw("annotations", c.annotations ? AnnotationsJson(*c.annotations) : "null");
      if (!c.annotations) o.Str("annotationsMissing", sixline::MissingDayText(c.missing));
      o.Raw("chart", ChartJson(c.chart, GuShiSetting(), "", a));
    } else if (auto chart = cases::CaseQimenChart(d)) {
      // A palace of 0 stands for no entry and is left out: 2 and 0 give [2]. JsonArray takes
      // ready-made JSON, so the digits come out as numbers. When no chart can be derived, both
      // keys are absent.
      std::vector<std::string> day_void;
      for (int p : chart->day_void_palaces) {
        if (p != 0) day_void.push_back(std::to_string(p));
      }
      o.Int("horsePalace", chart->horse_palace).Raw("dayVoidPalaces", JsonArray(day_void));
    }
    std::printf("%s\n", o.Build().c_str());
    return 0;
  }
  Print("种类: " + KindText(r.kind));
  Print("公历: " + OneLine(r.gregorian_time));
  Print("阴历: " + OneLine(r.lunar_time));
  Print("求占人: " + OneLine(r.asker));
  Print("解卦人: " + OneLine(r.interpreter));
  Print("类别: " + OneLine(r.category));
  Print("主题: " + OneLine(r.subject));
  // The casting fields are printed for a six-line case only; every other kind shows its ju
  // instead.
  if (r.kind == store::kKindSixLine) {
    Print("起卦方式: " + OneLine(r.method));
    Print("卦: " + OneLine(r.gua_name) + " (" + OneLine(r.gua_code) + ", 动爻 " + MovingText(r) +
          ")");
  } else {
    Print("局: " + OneLine(r.ju_prefix));
  }
  Print("");
  std::string body = ForTerminal(text);
  // Drops one closing line end, because Print supplies its own. Further blank lines at the end of
  // the text are kept.
  if (!body.empty() && body.back() == '\n') body.pop_back();
  Print(body);
  return 0;
}

// Gives the wrap width for render and export, 255 unless --width says otherwise. The width counts
// bytes and a Chinese character in GBK takes two, so 2 is the narrowest that holds one.
size_t WidthOption(const Args& options) {
  size_t width = 255;
  if (auto w = options.Value("--width")) {
    auto v = ParseInt(*w);
    // The test runs before the cast to size_t, so a negative number is refused here and cannot
    // turn into a huge width.
    if (!v || *v < 2 || *v > 255)
      throw UsageError("--width takes a number of columns from 2 to 255");
    width = static_cast<size_t>(*v);
  }
  return width;
}

// Lays out the case text again from the record and its wrapped text. The two style options exclude
// each other, and giving both is a usage error even when the case number is right.
int RunRender(const Args& args) {
  if (args.positional().size() != 1 || (args.Has("--traditional") && args.Has("--modern"))) {
    throw UsageError(args.Usage() + " (one of --traditional and --modern)");
  }
  // An option on the command line wins; the desktop program's setting is read only when neither is
  // given.
  const bool gu_shi = args.Has("--traditional") ? true
                      : args.Has("--modern")    ? false
                                                : GuShiSetting();
  const size_t width = WidthOption(args);
  CaseStore s(ProgramDir());
  DAray d = CaseAt(s, args.positional()[0]);
  // The text is wrapped before it enters the layout, so --width acts on the case's own text and
  // not on the header lines built around it.
  auto in = cases::CaseTextInputsOf(d, ViewerLines(s.ReadText(d), width));
  for (const std::string& line :
       cases::RenderCaseText(in, d.kind() != store::kKindSixLine, gu_shi)) {
    Print(OneLine(line));
  }
  // The annotations follow the unchanged text, so that the text itself stays
  // byte for byte what the case text is.
  if (args.Has("--annotate")) {
    for (const std::string& line : cases::CaseAnnotationBlock(d, AnnotationSettingsArg(args))) {
      Print(OneLine(line));
    }
  } else if (AnyAnnotationOption(args)) {
    throw UsageError("the annotation options go with --annotate");
  }
  return 0;
}

// Has two forms: --all writes every case and prints how many, while a number and a file name write
// one case and print nothing. WidthOption applies to both.
int RunExport(const Args& args) {
  if (auto dir = args.Value("--all")) {
    // --all takes no operands, so a leftover number or file name is refused before anything is
    // written.
    if (!args.typed().empty()) throw UsageError("export --all DIR takes no case number or file");
    const size_t n = ExportAllCases(fs::absolute(args.Values("--all").front()), WidthOption(args));
    std::printf("%zu case files written\n", n);
    return 0;
  }
  if (args.typed().size() != 2) throw UsageError(args.Usage());
  const size_t width = WidthOption(args);
  CaseStore s(ProgramDir());
  // The operand is taken as typed, in UTF-8, and converted because CaseAt expects the program's
  // own encoding: its error message converts the text back with GbkToUtf8.
  DAray d = CaseAt(s, FromUtf8(args.typed()[0]));
  const fs::path file = args.typed()[1];
  store::ExportCaseFile(s.env(), d, ViewerLines(s.ReadText(d), width), file, PrivateTempDir());
  return 0;
}

// Constructing this constant is what makes RunList available as a command; the same goes for the
// three constants below.
const Registrar kList({.name = "list",
                       .options = {kJson},
                       .summary = "every case: position, kind, category, subject, time",
                       .details = "Every stored case: position, kind, category, subject and time. "
                                  "With --json: one array of objects."},
                      RunList);
const Registrar kShow(
    {.name = "show",
     .operands = "N",
     .options = {kJson, kTombSchoolOption, kGuirenOption, kYangrenOption, kFanyinOption,
                 kVoidQualifierOption},
     .summary = "the header fields and text of case N",
     .details = "The header fields and the text of case N (numbered as list "
                "numbers them). With --json: one object; a six-line case carries its "
                "chart and the chart's annotations (from the stored lunar time), a "
                "Qi Men case its horse and day-void palaces."},
    RunShow);
const Registrar kRender({.name = "render",
                         .operands = "N",
                         .options = {{"--traditional"},
                                     {"--modern"},
                                     kWidthOption,
                                     {"--annotate"},
                                     kTombSchoolOption,
                                     kGuirenOption,
                                     kYangrenOption,
                                     kFanyinOption,
                                     kVoidQualifierOption},
                         .summary = "the case text of case N",
                         .details = "The case text of case N as the desktop program lays it out, "
                                    "in the traditional or the modern style (by default the "
                                    "desktop program's setting). --annotate appends the chart's "
                                    "annotations after the unchanged text."},
                        RunRender);
// Neither operand is mandatory for the parser's sake: with --all both are left out, and RunExport
// itself checks which form was given.
const Registrar kExport({.name = "export",
                         .operands = "N FILE",
                         .options = {kWidthOption, {"--all", 1, "DIR", kFileNames}},
                         .summary = "write case N to a case file (TSD); --all DIR: every case",
                         .details = "Write case N to a case file (.tsd). With --all DIR (and no N "
                                    "FILE), every case to a case file of its own in DIR, named by "
                                    "its position and subject (000042-SUBJECT.tsd, characters a "
                                    "file name should not hold as _), never over a file there.",
                         .files = ArgFiles::kAny},
                        RunExport);

}  // namespace

}  // namespace kelvari::cli
