// edit: changes a stored case from the command line as the case editor
// changes a loaded case: only the fields given change, a new moment or
// casting gives the chart again, and the case is replaced only while the
// store still holds it as it was read.
#include <cstdio>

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

int RunEdit(const Args& args) {
  if (args.positional().size() != 1) throw UsageError(args.Usage());
  const cases::CaseChoices choices = ReadCaseChoices(args, false);
  store::CaseStore s(ProgramDir());
  const NumberedCase target = CaseAtPosition(s, args.positional()[0]);
  auto edited = cases::FindCaseToEdit(s, target.record, target.index);
  if (!edited)
    throw UsageError("case " + args.typed()[0] + " changed meanwhile; nothing was written");
  auto terms = LoadTermTable();
  const cases::MadeCase made =
      cases::MakeEditedCase(edited->record, s.ReadText(edited->record), choices,
                            terms ? &*terms : nullptr, userdata::AllCategories(ProgramDir()));
  if (made.refusal) throw UsageError(encoding::GbkToUtf8(*made.refusal) + "; nothing was written");
  const cases::SaveResult saved = cases::SaveCaseWithoutScratch(s, made.values, made.text, edited);
  if (saved.outcome == cases::SaveOutcome::kGone) {
    std::fprintf(stderr,
                 "kelvari-cli edit: case %s was changed or deleted by another program while it "
                 "was edited; nothing was written\n",
                 args.typed()[0].c_str());
    return 1;
  }
  TellRunningProgram("edit", "EDIT");
  return 0;
}

const Registrar kEdit(
    {.name = "edit",
     .operands = "N",
     .options = CaseFieldOptions(),
     .summary = "change case N as the case editor would: only what is given",
     .details = "Change case N with the options of add: only the fields given change. A new "
                "moment gives new time texts (and a Qi Men case the moment's ju), a casting or "
                "--moving a new chart, as the case editor does; the text changes only with "
                "--text-file (- for standard input). Nothing is written when the case changed "
                "meanwhile (status 1) or when the editor would refuse it (status 2).",
     .status_one = "the case changed meanwhile"},
    RunEdit);

}  // namespace

}  // namespace kelvari::cli
