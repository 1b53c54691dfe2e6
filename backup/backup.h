#ifndef KELVARI_BACKUP_BACKUP_H_
#define KELVARI_BACKUP_BACKUP_H_

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Backups of the program directory: one gzip-compressed tar archive holding
// the case store as one state of it (read under the store's lock), the
// user's other files of the program directory (reference texts, notes,
// address book, categories, menus, the casting rule) and the settings of the
// configuration directory, with a manifest that gives every member's size
// and SHA-256. An archive is written under no name until it is whole and
// flushed, so that an interrupted backup leaves no archive at all.
//
// Members: "data/NAME" and "data/DAT/NAME" (program directory),
// "config/NAME" (configuration directory), and last "MANIFEST":
//   kelvari-backup 1
//   <sha256> <size> <member name>     (one line per member)
namespace kelvari::backup {

inline constexpr const char* kManifestName = "MANIFEST";

// "Kelvari-2027-01-05-054000.tar.gz" for the local time `now`.
std::string BackupFileName(std::time_t now, const char* stem = "Kelvari");
// Whether a file name is one that BackupFileName makes.
bool IsBackupFileName(const std::string& name);

struct BackupMade {
  std::filesystem::path file;
  size_t members = 0;  // the manifest not counted
  uint64_t bytes = 0;  // before compression
};
// `dest` is a directory (the archive gets a dated name there) or a file name
// ending in ".tar.gz". An existing file is never replaced. IoError on failure.
BackupMade WriteBackup(const std::filesystem::path& program_dir,
                       const std::filesystem::path& config_dir, const std::filesystem::path& dest,
                       std::time_t now, const char* stem = "Kelvari");

struct Member {
  std::string name;
  uint64_t size = 0;
  std::string sha256;
};
struct Checked {
  std::vector<Member> members;  // the manifest not counted
  std::string error;            // why the archive is not a whole backup; empty when it is
  bool ok() const { return error.empty(); }
};
// Reads the whole archive and checks every member against the manifest.
Checked CheckBackup(const std::filesystem::path& file);

struct Restored {
  size_t files = 0;
  std::optional<std::filesystem::path> saved_first;  // the backup --force made first
};
// Restores a checked archive into `program_dir` and `config_dir`. Refused
// (RestoreRefused) when the archive does not check, and when the program
// directory's store holds cases, unless `force`: then what is there is first
// backed up beside the archive. Every file is written under a temporary
// name and flushed, then all are renamed into place under the store's lock.
class RestoreRefused : public std::runtime_error {
 public:
  explicit RestoreRefused(const std::string& why) : std::runtime_error(why) {}
};
Restored RestoreBackup(const std::filesystem::path& file, const std::filesystem::path& program_dir,
                       const std::filesystem::path& config_dir, bool force, std::time_t now);

// Removes the oldest backups that BackupFileName named in `dir` beyond the
// newest `keep`; returns those removed.
std::vector<std::filesystem::path> PruneBackups(const std::filesystem::path& dir, size_t keep);

}  // namespace kelvari::backup

#endif  // KELVARI_BACKUP_BACKUP_H_
