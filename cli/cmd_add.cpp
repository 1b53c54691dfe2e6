// add: a new case from the command line, stored exactly as the case editor
// would store it for the same choices (the editor's values, checks and
// record assembly); its position is printed.
#include <cstdio>

#include "almanac/calendar_clock.h"
#include "almanac/calendar_range.h"
#include "base/encoding.h"
#include "cases/editor_record.h"
#include "cases/scripted_case.h"
#include "cli/case_options.h"
#include "cli/command.h"
#include "cli/moment_arg.h"
#include "refdata/categories.h"
#include "store/case_store.h"

namespace kelvari::cli {
namespace {

int RunAdd(const std::vector<std::string>& argv) {
  RequireStorableFields(argv);
  Args args(argv, {{"--kind", 1}, KELVARI_CLI_CASE_FIELD_OPTIONS});
  if (!args.positional().empty()) {
    throw UsageError(std::string("usage: add [--kind six|qimen] ") + CaseFieldUsage());
  }
  const std::string kind = args.Value("--kind").value_or("six");
  if (kind != "six" && kind != "qimen") throw UsageError("--kind takes six or qimen");
  cases::CaseChoices choices = ReadCaseChoices(args, true);
  choices.qimen = kind == "qimen";
  // The editor starts at the current moment.
  const almanac::LocalTime clock = almanac::LocalNow();
  const almanac::CivilDate day = almanac::ClampToCalendar(clock.date);
  const cases::CaseMoment now{day.year, day.month, day.day, clock.hour, clock.minute, {}};
  auto terms = LoadTermTable();
  const cases::MadeCase made = cases::MakeNewCase(choices, now, terms ? &*terms : nullptr,
                                                  refdata::AllCategories(ProgramDir()));
  if (made.refusal) throw UsageError(encoding::GbkToUtf8(*made.refusal) + "; nothing was written");
  store::CaseStore s(ProgramDir());
  const cases::SaveResult saved = cases::SaveCase(s, made.values, made.text, std::nullopt);
  // Its position: the last one, unless another program appended meanwhile.
  const size_t count = s.Count();
  const auto found = s.FindRecord(saved.stored, count == 0 ? 0 : count - 1);
  const size_t position = found ? found->index + 1 : count;
  if (auto moved = s.TakeMovedBytes()) {
    std::fprintf(stderr,
                 "kelvari-cli add: %llu bytes at the end of the case texts belonged to no case; "
                 "they were moved to %s\n",
                 static_cast<unsigned long long>(moved->count), moved->file.c_str());
  }
  TellRunningProgram("add", "WRITE");
  std::printf("%zu\n", position);
  return 0;
}

}  // namespace

KELVARI_CLI_COMMAND("add",
                    "add [--kind six|qimen] [--time T] [CASTING] [FIELDS] [--text-file FILE]  "
                    "store a new case (text from standard input without --text-file); prints its "
                    "position",
                    RunAdd);

}  // namespace kelvari::cli
