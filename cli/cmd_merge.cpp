// merge: adds the cases of another program directory (another machine's
// copy, a synced folder) that this store does not hold, keeping both
// versions of a case changed on both sides; the other directory is only read.
#include <cstdio>

#include "cases/store_merge.h"
#include "cli/case_options.h"
#include "cli/command.h"
#include "store/case_store.h"

namespace kelvari::cli {
namespace {
namespace fs = std::filesystem;

int RunMerge(const Args& args) {
  if (args.typed().size() != 1) throw UsageError(args.Usage());
  const bool dry_run = args.Has("--dry-run");
  store::CaseStore s(ProgramDir());
  cases::MergeReport r;
  try {
    r = cases::MergeStore(s, fs::absolute(args.typed()[0]), dry_run);
  } catch (const cases::MergeRefused& e) {
    std::fprintf(stderr, "kelvari-cli merge: %s; nothing was merged\n", e.what());
    return 1;
  }
  std::printf("%s%zu added, %zu same, %zu both kept\n", dry_run ? "would be: " : "", r.added,
              r.same, r.both_kept);
  if (!dry_run && r.added + r.both_kept > 0) TellRunningProgram("merge", "EDIT");
  return 0;
}

const Registrar kMerge(
    {.name = "merge",
     .operands = "OTHER_DIR",
     .options = {{"--dry-run"}},
     .summary = "add the cases of another program directory that this store lacks",
     .details = "Add the cases of the store in OTHER_DIR that this store does not hold (a case is "
                "the same when its record fields and its text are byte for byte equal). A case "
                "of the same consultation (kind, time texts, asker) that differs was changed on "
                "one side or both: both versions are kept, the other one with a mark after its "
                "subject. Prints how many were added, the same and both kept; "
                "--dry-run only counts. OTHER_DIR is only read."},
    RunMerge);

}  // namespace
}  // namespace kelvari::cli
