#include "cli/case_options.h"

#include <cstdio>
#include <sstream>

#include "almanac/calendar_clock.h"
#include "almanac/calendar_range.h"
#include "base/encoding.h"
#include "base/instance_link.h"
#include "base/io_error.h"
#include "cli/moment_arg.h"
#include "sixline/gua_chart.h"

namespace kelvari::cli {
namespace {

// The first character of a UTF-8 text that code page 936 cannot hold.
std::string FirstUnstorable(std::string_view utf8) {
  size_t i = 0;
  while (i < utf8.size()) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    const size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    const std::string_view c = utf8.substr(i, n);
    if (!encoding::Utf8ToGbk(c)) return std::string(c);
    i += n;
  }
  return {};
}

std::string ReadAllOf(FILE* f) {
  std::string out;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0) out.append(buf, n);
  if (std::ferror(f)) throw IoError("cannot read the case text");
  return out;
}

std::string ReadText(const std::string& file) {
  if (file == "-") return ReadAllOf(stdin);
  FILE* f = std::fopen(file.c_str(), "rb");
  if (f == nullptr) throw UsageError("cannot open the text file " + file);
  std::string out;
  try {
    out = ReadAllOf(f);
  } catch (...) {
    std::fclose(f);
    throw;
  }
  std::fclose(f);
  return out;
}

// The text in the stored code page, refused with the line that holds what
// the code page cannot hold.
std::string TextInCodePage(const std::string& utf8) {
  if (auto g = encoding::Utf8ToGbk(utf8)) return *g;
  std::istringstream in(utf8);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!encoding::Utf8ToGbk(line)) {
      const std::string c = FirstUnstorable(line);
      throw UsageError(encoding::GbkToUtf8("内容") + " (the text) holds in line " +
                       std::to_string(number) + " a character code page 936 cannot hold" +
                       (c.empty() ? std::string() : " ('" + c + "')") +
                       " or is not UTF-8; nothing was written");
    }
  }
  throw UsageError("the text is not UTF-8; nothing was written");
}

}  // namespace

std::vector<Option> CaseFieldOptions() {
  return {{"--time", 1, "YYYY-MM-DDTHH:MM"},
          {"--casting", 1, "time", "time"},
          {"--numbers", 2, "A B"},
          {"--code", 1, "CODE"},
          {"--name", 1, "NAME"},
          {"--moving", 1, "FLAGS"},
          {"--ju", 1, "JU"},
          {"--asker", 1, "NAME"},
          {"--reader", 1, "NAME"},
          {"--subject", 1, "TEXT"},
          {"--category", 1, "CATEGORY"},
          {"--method", 1, "METHOD"},
          {"--text-file", 1, "FILE", kFileNames},
          kJuMethodOption,
          kDayChangeOption,
          kSolarTimeOption};
}

cases::CaseChoices ReadCaseChoices(const Args& args, bool text_from_stdin) {
  cases::CaseChoices c;
  const almanac::ChartingConventions conventions = ConventionsArg(args);
  if (auto t = args.Value("--time")) {
    DateTimeArg m = ParseDateTimeArg(*t, std::nullopt);
    if (t->find('T') == std::string::npos) {
      throw UsageError("--time takes the date and the clock time: YYYY-MM-DDTHH:MM");
    }
    RequireInsideTables(m.date);
    c.moment =
        cases::CaseMoment{m.date.year, m.date.month, m.date.day, m.hour, m.minute, conventions};
  } else if (!conventions.IsDefault()) {
    throw UsageError("--ju-method, --day-change and --solar-time go with --time");
  }
  const int castings = (args.Has("--casting") ? 1 : 0) + (args.Has("--numbers") ? 1 : 0) +
                       (args.Has("--code") ? 1 : 0) + (args.Has("--name") ? 1 : 0);
  if (castings > 1)
    throw UsageError("give one casting: --casting time, --numbers, --code or --name");
  if (auto way = args.Value("--casting")) {
    if (*way != "time") {
      throw UsageError(
          "--casting takes 'time' (the other ways: --numbers A B, --code C, --name N)");
    }
    c.casting = cases::CaseCasting{cases::CaseCasting::Way::kTime, 0, 0, {}};
  } else if (args.Has("--numbers")) {
    const auto v = args.Values("--numbers");
    auto a = ParseInt(v[0]);
    auto b = ParseInt(v[1]);
    if (!a || !b) throw UsageError("--numbers takes two whole numbers from 0 to 49");
    c.casting = cases::CaseCasting{cases::CaseCasting::Way::kNumbers, *a, *b, {}};
  } else if (auto code = args.Value("--code")) {
    c.casting = cases::CaseCasting{cases::CaseCasting::Way::kCode, 0, 0, *code};
  } else if (auto name = args.Value("--name")) {
    c.casting = cases::CaseCasting{cases::CaseCasting::Way::kName, 0, 0, *name};
  }
  if (auto m = args.Value("--moving")) {
    auto flags = sixline::ParseMovingFlags(*m);
    if (!flags) {
      throw UsageError("'" + encoding::GbkToUtf8(*m) +
                       "' are no moving flags (six 0/1 digits, line 6 first, e.g. 001001)");
    }
    c.moving = *flags;
  }
  c.ju = args.Value("--ju");
  c.asker = args.Value("--asker");
  c.interpreter = args.Value("--reader");
  c.subject = args.Value("--subject");
  c.category = args.Value("--category");
  c.method = args.Value("--method");
  std::optional<std::string> file;
  if (args.Has("--text-file")) {
    file = *args.Value("--text-file");
  } else if (text_from_stdin) {
    file = "-";
  }
  if (file) c.text = cases::BoxTextOfFileText(TextInCodePage(ReadText(*file)));
  return c;
}

NumberedCase CaseAtPosition(store::CaseStore& s, const std::string& position) {
  auto n = ParseInt(position);
  std::optional<store::DAray> record;
  if (n && *n >= 1) record = s.ReadRecord(static_cast<size_t>(*n - 1));
  // A store with one of its two files missing holds no case.
  if (record && !s.ReadLastRecord()) record.reset();
  if (!record) {
    const size_t count = s.ReadLastRecord() ? s.Count() : 0;
    throw UsageError("no case " + encoding::GbkToUtf8(position) + ": the store holds " +
                     std::to_string(count) + " case" + (count == 1 ? "" : "s") +
                     " (numbered from 1, see 'list')");
  }
  return {static_cast<size_t>(*n - 1), *record};
}

void TellRunningProgram(const char* command, const std::string& what) {
  try {
    instance_link::SendToRunningInstance(instance_link::SocketPathFor(ProgramDir()), what, 60000);
  } catch (const IoError& e) {
    std::fprintf(stderr, "kelvari-cli %s: the running program was not told to reload: %s\n",
                 command, e.what());
  }
}

}  // namespace kelvari::cli
