#ifndef KELVARI_BASE_ENV_H_
#define KELVARI_BASE_ENV_H_

// The file layer of the program. The case store, the exchange files and every
// rewrite and read of the user's reference files, note menus, address book,
// settings and seeded files touch files only through an Env, so that tests
// can replace the file system by one that fails the k-th write, truncate,
// flush, rename or delete, or forgets what was never flushed, and then check
// that no stored case or user file was lost.
//
// Every call throws kelvari::IoError on failure (the message names the file and
// the system's reason, e.g. "No space left on device").

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvari {

// The bytes of a whole file at one moment, read-only, valid while the
// object lives. The file must not shrink meanwhile (the caller holds the
// store's lock, which every writer takes).
class FileBytes {
 public:
  virtual ~FileBytes() = default;
  virtual std::string_view bytes() const = 0;
};

// An open file, read and written at explicit positions. Closed when destroyed.
class File {
 public:
  virtual ~File() = default;
  virtual uint64_t Size() = 0;
  // Reads up to n bytes at `offset` into dst; fewer only at the end of the file.
  virtual size_t ReadAt(uint64_t offset, char* dst, size_t n) = 0;
  // Writes all of `data` at `offset`, growing the file as needed.
  virtual void WriteAt(uint64_t offset, std::string_view data) = 0;
  // Cuts or extends (with zero bytes) the file to `size`.
  virtual void Truncate(uint64_t size) = 0;
  // Flushes the file's bytes to the disk.
  virtual void Sync() = 0;
  // The first `size` bytes of the file (fewer when it is shorter), mapped
  // into memory where the system allows, so that a search reads them in
  // place from the page cache; otherwise read (what this default does).
  virtual std::unique_ptr<FileBytes> MapBytes(uint64_t size);
};

// A lock between processes, exclusive or shared; released when destroyed.
class FileLock {
 public:
  virtual ~FileLock() = default;
};

// What a name stands for, links followed.
enum class FileKind {
  kMissing,
  kRegular,
  kDirectory,
  kOther,  // a pipe, socket or device: opening it may block, reading it never ends
};

class Env {
 public:
  virtual ~Env() = default;

  // The file opened for reading, or nullptr when it does not exist. Only a
  // regular file is opened; anything else is an IoError, and a pipe or device
  // is refused without waiting for a writer.
  virtual std::unique_ptr<File> OpenForRead(const std::filesystem::path& path) = 0;
  // The file opened for reading and writing; an empty file, only the user's
  // (0600), is created when it does not exist (the new name becomes durable
  // with SyncDir).
  virtual std::unique_ptr<File> OpenForWrite(const std::filesystem::path& path) = 0;
  // A new empty file opened for reading and writing, with the permission bits
  // `mode` (less the umask); IoError when a file (or a link) of that name
  // exists already. For temporary names in directories that others may write
  // to, and for files that must not replace anything.
  virtual std::unique_ptr<File> OpenNew(const std::filesystem::path& path, unsigned mode) = 0;
  virtual FileKind KindOf(const std::filesystem::path& path) = 0;
  // The permission bits of a regular file (links followed), or nothing when
  // there is none or the file layer keeps none.
  virtual std::optional<unsigned> PermissionBits(const std::filesystem::path& path) {
    return std::nullopt;
  }
  // The file a symbolic link finally points to (itself when it is no link),
  // so that a store file kept elsewhere through a link is rewritten there
  // and the link stays. A dangling link is returned as it is.
  virtual std::filesystem::path FollowLinks(const std::filesystem::path& path) = 0;
  // The size of a regular file, or nothing when it does not exist.
  virtual std::optional<uint64_t> FileSize(const std::filesystem::path& path) = 0;
  // Renames `from` to `to`, replacing `to` (durable with SyncDir).
  virtual void Rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  // Deletes a file; a missing file is no error (durable with SyncDir).
  virtual void Remove(const std::filesystem::path& path) = 0;
  // Flushes a directory's entries (new names, renames, deletions) to the disk.
  virtual void SyncDir(const std::filesystem::path& dir) = 0;
  // Creates a directory and every missing parent; nothing when it exists.
  virtual void CreateDirectories(const std::filesystem::path& dir) = 0;
  // The names of the entries of a directory (links included, dangling or
  // not); empty when it does not exist.
  virtual std::vector<std::string> ListDir(const std::filesystem::path& dir) = 0;
  // Waits for and takes the exclusive lock held through the file `path`
  // (created when missing). nullptr when the lock file cannot be created
  // because the directory is read-only: nobody can change the files then.
  virtual std::unique_ptr<FileLock> Lock(const std::filesystem::path& path) = 0;
  // The same lock taken shared: any number of holders of the shared lock at
  // once, none while the exclusive one is held. For readers, so that several
  // read at once and a writer waits only for the reading itself. A file
  // layer without shared locks takes the exclusive one, which is always safe.
  virtual std::unique_ptr<FileLock> LockShared(const std::filesystem::path& path) {
    return Lock(path);
  }
};

// The real file system.
Env& PosixEnv();

}  // namespace kelvari

#endif  // KELVARI_BASE_ENV_H_
