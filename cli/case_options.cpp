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

// The fields a script types, with the editor's captions.
struct TypedField {
  const char* option;
  const char* caption;
};
constexpr TypedField kTypedFields[] = {
    {"--asker", "求占人"},  {"--reader", "解卦人"}, {"--subject", "主题"},
    {"--category", "类别"}, {"--method", "起卦方式"}, {"--name", "卦名"},
    {"--ju", "局数"},
};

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

[[noreturn]] void Unstorable(const std::string& caption_gbk, std::string_view utf8) {
  const std::string c = FirstUnstorable(utf8);
  throw UsageError(encoding::GbkToUtf8(caption_gbk) + " holds a character code page 936 cannot " +
                   "hold" + (c.empty() ? std::string() : " ('" + c + "')") +
                   ", so it cannot be stored; nothing was written");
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

const char* CaseFieldUsage() {
  return "[--time YYYY-MM-DDTHH:MM] [--casting time | --numbers A B | --code C | --name N]"
         " [--moving F] [--ju JU] [--asker A] [--reader R] [--subject S] [--category C]"
         " [--method M] [--text-file FILE|-] [--ju-method M] [--day-change 0|23]"
         " [--solar-time PLACE]";
}

void RequireStorableFields(const std::vector<std::string>& argv) {
  for (size_t i = 0; i < argv.size(); ++i) {
    if (argv[i] == "--") break;
    for (const TypedField& f : kTypedFields) {
      const std::string opt = f.option;
      std::optional<std::string> value;
      if (argv[i] == opt && i + 1 < argv.size()) value = argv[i + 1];
      if (argv[i].rfind(opt + "=", 0) == 0) value = argv[i].substr(opt.size() + 1);
      if (value && !encoding::Utf8ToGbk(*value)) Unstorable(f.caption, *value);
    }
  }
}

cases::CaseChoices ReadCaseChoices(const Args& args, bool text_from_stdin) {
  cases::CaseChoices c;
  const almanac::ChartingConventions conventions = ConventionsArg(args);
  if (auto t = args.Value(kTimeOption.name)) {
    DateTimeArg m = ParseDateTimeArg(*t, std::nullopt);
    if (t->find('T') == std::string::npos) {
      throw UsageError("--time takes the date and the clock time: YYYY-MM-DDTHH:MM");
    }
    RequireInsideTables(m.date);
    c.moment = cases::CaseMoment{m.date.year, m.date.month, m.date.day, m.hour, m.minute,
                                 conventions};
  } else if (!conventions.IsDefault()) {
    throw UsageError("--ju-method, --day-change and --solar-time go with --time");
  }
  const int castings = (args.Has(kCastingOption.name) ? 1 : 0) +
                       (args.Has(kNumbersOption.name) ? 1 : 0) +
                       (args.Has(kCodeOption.name) ? 1 : 0) + (args.Has(kNameOption.name) ? 1 : 0);
  if (castings > 1) throw UsageError("give one casting: --casting time, --numbers, --code or --name");
  if (auto way = args.Value(kCastingOption.name)) {
    if (*way != "time") {
      throw UsageError("--casting takes 'time' (the other ways: --numbers A B, --code C, --name N)");
    }
    c.casting = cases::CaseCasting{cases::CaseCasting::Way::kTime, 0, 0, {}};
  } else if (args.Has(kNumbersOption.name)) {
    const auto v = args.Values(kNumbersOption.name);
    auto a = ParseInt(v[0]);
    auto b = ParseInt(v[1]);
    if (!a || !b) throw UsageError("--numbers takes two whole numbers from 0 to 49");
    c.casting = cases::CaseCasting{cases::CaseCasting::Way::kNumbers, *a, *b, {}};
  } else if (auto code = args.Value(kCodeOption.name)) {
    c.casting = cases::CaseCasting{cases::CaseCasting::Way::kCode, 0, 0, *code};
  } else if (auto name = args.Value(kNameOption.name)) {
    c.casting = cases::CaseCasting{cases::CaseCasting::Way::kName, 0, 0, *name};
  }
  if (auto m = args.Value(kMovingOption.name)) {
    auto flags = sixline::ParseMovingFlags(*m);
    if (!flags) {
      throw UsageError("'" + encoding::GbkToUtf8(*m) +
                       "' are no moving flags (six 0/1 digits, line 6 first, e.g. 001001)");
    }
    c.moving = *flags;
  }
  c.ju = args.Value(kJuOption.name);
  c.asker = args.Value(kAskerOption.name);
  c.interpreter = args.Value(kReaderOption.name);
  c.subject = args.Value(kSubjectOption.name);
  c.category = args.Value(kCategoryOption.name);
  c.method = args.Value(kMethodOption.name);
  std::optional<std::string> file;
  if (args.Has(kTextFileOption.name)) {
    file = *args.Value(kTextFileOption.name);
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
