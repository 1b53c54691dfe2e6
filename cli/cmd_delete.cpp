// delete: removes a stored case; on a terminal it asks first, a script says
// --yes.
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "base/encoding.h"
#include "cli/case_options.h"
#include "cli/command.h"
#include "store/case_store.h"

namespace kelvari::cli {
namespace {

// Names the case by subject and time as well as by number, so that a mistyped position can be
// noticed. The question goes to standard error and keeps standard output free.
bool Confirmed(const store::DAray& record, const std::string& position) {
  const store::CaseIndexRecord r = record.Decode();
  const std::string question = "删除卦例 " + position + "（" + OneLine(r.subject) + "，" +
                               OneLine(r.gregorian_time) + "）？真的要删除该卦例吗？[y/N] ";
  const std::string shown = VisibleControls(encoding::GbkToUtf8(question), false);
  std::fputs(shown.c_str(), stderr);
  // The question ends without a line break, so it is flushed before the program waits for the
  // answer.
  std::fflush(stderr);
  std::string answer;
  // End of input counts as no. So does any answer other than the four spellings below, "Yes"
  // included.
  if (!std::getline(std::cin, answer)) return false;
  return answer == "y" || answer == "Y" || answer == "yes" || answer == "YES";
}

int RunDelete(const Args& args) {
  if (args.positional().size() != 1) throw UsageError(args.Usage());
  store::CaseStore s(ProgramDir());
  const NumberedCase target = CaseAtPosition(s, args.positional()[0]);
  if (!args.Has("--yes")) {
    // Without a terminal on standard input there is nobody to ask, so the command stops here
    // unless --yes was given.
    if (isatty(STDIN_FILENO) == 0) {
      throw UsageError("deleting case " + args.typed()[0] +
                       " asks first on a terminal; a script gives --yes");
    }
    if (!Confirmed(target.record, args.positional()[0])) {
      std::fputs("nothing was deleted\n", stderr);
      return 1;
    }
  }
  // The question may have stood open for a long time. The record read before it is passed along
  // with the index, and a false result means that the store no longer matches it.
  if (!s.DeleteCase(target.record, target.index)) {
    std::fprintf(stderr,
                 "kelvari-cli delete: case %s was changed or deleted by another program "
                 "meanwhile; nothing was deleted\n",
                 args.typed()[0].c_str());
    return 1;
  }
  TellRunningProgram("delete", "EDIT");
  return 0;
}

const Registrar kDelete(
    {.name = "delete",
     .operands = "N",
     .options = {{"--yes"}},
     .summary = "delete case N (asks on a terminal; --yes for scripts)",
     .details = "Delete case N and its text. On a terminal it asks first; "
                "elsewhere it deletes only with --yes.",
     .status_one = "the deletion was not confirmed, or the case changed meanwhile"},
    RunDelete);

}  // namespace

}  // namespace kelvari::cli
