// add: a new case from the command line, stored exactly as the case editor
// would store it for the same choices (the editor's values, checks and
// record assembly); its position is printed.
#include <cstdio>

#include "almanac/calendar_clock.h"
#include "almanac/calendar_range.h"
#include "base/encoding.h"
#include "base/program_dir.h"
#include "cases/editor_record.h"
#include "cases/scripted_case.h"
#include "cli/case_options.h"
#include "cli/command.h"
#include "cli/moment_arg.h"
#include "store/case_store.h"
#include "userdata/categories.h"

namespace kelvari::cli {
namespace {

int RunAdd(const Args& args) {
  if (!args.positional().empty()) throw UsageError(args.Usage());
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
                                                  userdata::AllCategories(ProgramDir()));
  if (made.refusal) throw UsageError(encoding::GbkToUtf8(*made.refusal) + "; nothing was written");
  store::CaseStore s(ProgramDir());
  cases::SaveCaseWithoutScratch(s, made.values, made.text, std::nullopt);
  // Its position as the store gave it: a count taken now would also count
  // what other programs appended meanwhile.
  const size_t position = s.LastAppendedPosition().value_or(0) + 1;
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

std::vector<Option> AddOptions() {
  std::vector<Option> options = {{"--kind", 1, "six|qimen", "six qimen"}};
  for (const Option& o : CaseFieldOptions()) options.push_back(o);
  return options;
}

const Registrar kAdd(
    {.name = "add",
     .options = AddOptions(),
     .summary = "store a new case as the case editor would; prints its position",
     .details =
         "Store a new case, exactly as the case editor stores it for the same choices. The moment "
         "(--time, by default now) gives the time texts and, for a Qi Men case (--kind qimen), the "
         "ju (or --ju). The hexagram is cast by the time (--casting time), two numbers (--numbers, "
         "0 to 49), a line code (--code, six digits top line first, or a whole table code) or a "
         "name (--name); --moving sets moving lines (six 0/1, line 6 first). The header fields "
         "are --asker, --reader, --subject, --category (one of the category list) and --method "
         "(one of the casting methods). The text comes from --text-file FILE, or from standard "
         "input. What the editor refuses is refused with status 2 and nothing is written."},
    RunAdd);

}  // namespace

}  // namespace kelvari::cli
