// backup, restore: the program directory's data as one dated, checked
// archive (gzip-compressed tar, what a Linux user opens with any archive
// tool), and back.
#include <cstdio>
#include <ctime>

#include "backup/backup.h"
#include "base/program_dir.h"
#include "cli/case_options.h"
#include "cli/command.h"

namespace kelvari::cli {
namespace {
namespace fs = std::filesystem;

// Exactly one destination is required; none or several ends in the usage error. The archive's name
// alone goes to standard output and the counts go to standard error, so a script can capture the
// name as it stands.
int RunBackup(const Args& args) {
  if (args.typed().size() != 1) throw UsageError(args.Usage());
  const backup::BackupMade made = backup::WriteBackup(
      ProgramDir(), ConfigDir(), fs::absolute(args.typed()[0]), std::time(nullptr));
  std::printf("%s\n", made.file.c_str());
  std::fprintf(stderr, "kelvari-cli backup: %zu files, %llu bytes\n", made.members,
               static_cast<unsigned long long>(made.bytes));
  return 0;
}

// Checks or restores the one archive named. Status 1 means that the check found an error or that
// RestoreBackup refused; a wrong number of operands is a usage error instead.
int RunRestore(const Args& args) {
  if (args.typed().size() != 1) throw UsageError(args.Usage());
  const fs::path file = fs::absolute(args.typed()[0]);
  fs::path dir = ProgramDir();
  if (auto v = args.Value("--into")) dir = fs::absolute(*v);
  // This branch returns on both outcomes before RestoreBackup is reached, so with --check nothing
  // is restored, and --force and --into play no part in the result.
  if (args.Has("--check")) {
    const backup::Checked c = backup::CheckBackup(file);
    if (!c.ok()) {
      std::fprintf(stderr, "kelvari-cli restore: %s: %s\n", file.c_str(), c.error.c_str());
      return 1;
    }
    std::printf("%s: %zu files, every checksum right\n", file.c_str(), c.members.size());
    return 0;
  }
  // Only RestoreRefused becomes status 1 with the "nothing was restored" message. Any other
  // exception passes on to the caller without that claim.
  try {
    const backup::Restored r =
        backup::RestoreBackup(file, dir, ConfigDir(), args.Has("--force"), std::time(nullptr));
    // Set when RestoreBackup first saved the existing data. The notice goes to standard error and
    // leaves standard output with the one result line.
    if (r.saved_first) {
      std::fprintf(stderr, "kelvari-cli restore: what was there is backed up in %s\n",
                   r.saved_first->c_str());
    }
    std::printf("%zu files restored into %s\n", r.files, dir.c_str());
  } catch (const backup::RestoreRefused& e) {
    std::fprintf(stderr, "kelvari-cli restore: %s; nothing was restored\n", e.what());
    return 1;
  }
  // Reached only after a restore that went through, since the check and the refusal have both
  // returned by now.
  TellRunningProgram("restore", "EDIT");
  return 0;
}

// Constructing this constant is what hands RunBackup to the command line; nothing else in the file
// refers to the handler.
const Registrar kBackup({.name = "backup",
                         .operands = "DEST",
                         .summary = "back up the cases and the user's files as a dated .tar.gz",
                         .details = "Write one consistent backup of the program directory: the "
                                    "case store under its lock, the reference texts, notes, "
                                    "address book, categories and menus, and the settings, as a "
                                    "gzip-compressed tar archive with a manifest of SHA-256 "
                                    "checksums. DEST is a directory (the archive is named "
                                    "Kelvari-DATE-TIME.tar.gz there) or a name ending in .tar.gz. "
                                    "An interrupted backup leaves no archive. Prints its name.",
                         .files = ArgFiles::kAny},
                        RunBackup);

const Registrar kRestore({.name = "restore",
                          .operands = "FILE",
                          .options = {{"--into", 1, "DIR", kFileNames}, {"--force"}, {"--check"}},
                          .summary = "check a backup and restore it into a directory without cases",
                          .details = "Check every file of a backup against its manifest, then "
                                     "restore it into the program directory (or --into DIR). A "
                                     "directory whose store holds cases is refused unless --force, "
                                     "which first backs up what is there beside FILE. --check only "
                                     "checks.",
                          .files = ArgFiles::kAny},
                         RunRestore);

}  // namespace
}  // namespace kelvari::cli
