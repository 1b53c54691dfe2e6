// The store's file layer over POSIX calls.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "base/env.h"
#include "base/io_error.h"

namespace kelvari {
namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(const char* what, const fs::path& path, int err) {
  throw IoError(std::string(what) + " " + path.string() + ": " + std::strerror(err));
}

// A file's first bytes mapped read-only. The pages come from the page cache
// as they are first touched.
class MappedBytes : public FileBytes {
 public:
  MappedBytes(void* at, size_t size) : at_(at), size_(size) {}
  ~MappedBytes() override { ::munmap(at_, size_); }
  std::string_view bytes() const override { return {static_cast<const char*>(at_), size_}; }

 private:
  void* at_;
  size_t size_;
};

class PosixFile : public File {
 public:
  PosixFile(int fd, fs::path path) : fd_(fd), path_(std::move(path)) {}
  ~PosixFile() override { ::close(fd_); }

  uint64_t Size() override {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) Fail("cannot inspect", path_, errno);
    return static_cast<uint64_t>(st.st_size);
  }

  size_t ReadAt(uint64_t offset, char* dst, size_t n) override {
    size_t done = 0;
    while (done < n) {
      ssize_t r = ::pread(fd_, dst + done, n - done, static_cast<off_t>(offset + done));
      if (r < 0) {
        if (errno == EINTR) continue;
        Fail("cannot read", path_, errno);
      }
      if (r == 0) break;
      done += static_cast<size_t>(r);
    }
    return done;
  }

  void WriteAt(uint64_t offset, std::string_view data) override {
    size_t done = 0;
    while (done < data.size()) {
      ssize_t r =
          ::pwrite(fd_, data.data() + done, data.size() - done, static_cast<off_t>(offset + done));
      if (r < 0) {
        if (errno == EINTR) continue;
        Fail("cannot write", path_, errno);
      }
      done += static_cast<size_t>(r);
    }
  }

  void Truncate(uint64_t size) override {
    if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) Fail("cannot cut", path_, errno);
  }

  void Sync() override {
    if (::fsync(fd_) != 0) Fail("cannot flush", path_, errno);
  }

  std::unique_ptr<FileBytes> MapBytes(uint64_t size) override {
    const uint64_t n = std::min(size, Size());
    if (n == 0 || n > SIZE_MAX) return File::MapBytes(n);
    void* at = ::mmap(nullptr, static_cast<size_t>(n), PROT_READ, MAP_SHARED, fd_, 0);
    // Where the system refuses a map (a file system without it), the bytes are read.
    if (at == MAP_FAILED) return File::MapBytes(n);
    return std::make_unique<MappedBytes>(at, static_cast<size_t>(n));
  }

 private:
  int fd_;
  fs::path path_;
};

class PosixLock : public FileLock {
 public:
  explicit PosixLock(int fd) : fd_(fd) {}
  ~PosixLock() override {
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
  }

 private:
  int fd_;
};

// O_NONBLOCK keeps the open of a pipe without a writer (or of a device) from
// waiting; such a file is refused at once, and a regular file gets its
// ordinary blocking mode back.
int OpenRegular(const fs::path& path, int flags, bool* missing) {
  int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0600);
  if (fd < 0) {
    if (missing != nullptr && (errno == ENOENT || errno == ENOTDIR)) {
      *missing = true;
      return -1;
    }
    Fail("cannot open", path, errno);
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    int err = errno;
    ::close(fd);
    Fail("cannot inspect", path, err);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    if (S_ISDIR(st.st_mode)) Fail("cannot open", path, EISDIR);
    throw IoError("cannot open " + path.string() + ": not a regular file");
  }
  if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    int err = errno;
    ::close(fd);
    Fail("cannot open", path, err);
  }
  return fd;
}

class PosixEnvImpl : public Env {
 public:
  std::unique_ptr<File> OpenForRead(const fs::path& path) override {
    bool missing = false;
    int fd = OpenRegular(path, O_RDONLY, &missing);
    if (missing) return nullptr;
    return std::make_unique<PosixFile>(fd, path);
  }

  std::unique_ptr<File> OpenForWrite(const fs::path& path) override {
    int fd = OpenRegular(path, O_RDWR | O_CREAT, nullptr);
    return std::make_unique<PosixFile>(fd, path);
  }

  std::unique_ptr<File> OpenNew(const fs::path& path, unsigned mode) override {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    static_cast<mode_t>(mode));
    if (fd < 0) Fail("cannot create", path, errno);
    return std::make_unique<PosixFile>(fd, path);
  }

  std::optional<unsigned> PermissionBits(const fs::path& path) override {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return static_cast<unsigned>(st.st_mode & 07777);
  }

  FileKind KindOf(const fs::path& path) override {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
      if (errno == ENOENT || errno == ENOTDIR) return FileKind::kMissing;
      Fail("cannot inspect", path, errno);
    }
    if (S_ISREG(st.st_mode)) return FileKind::kRegular;
    if (S_ISDIR(st.st_mode)) return FileKind::kDirectory;
    return FileKind::kOther;
  }

  fs::path FollowLinks(const fs::path& path) override {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::error_code ec;
    fs::path target = fs::canonical(path, ec);
    return ec ? path : target;
  }

  std::optional<uint64_t> FileSize(const fs::path& path) override {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
      if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
      Fail("cannot inspect", path, errno);
    }
    if (!S_ISREG(st.st_mode)) return std::nullopt;
    return static_cast<uint64_t>(st.st_size);
  }

  void Rename(const fs::path& from, const fs::path& to) override {
    if (::rename(from.c_str(), to.c_str()) != 0) Fail("cannot rename onto", to, errno);
  }

  void Remove(const fs::path& path) override {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) Fail("cannot delete", path, errno);
  }

  void SyncDir(const fs::path& dir) override {
    const char* name = dir.empty() ? "." : dir.c_str();
    int fd = ::open(name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) Fail("cannot open directory", dir, errno);
    // Some file systems cannot flush a directory; their entries are then
    // as durable as they get.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP) {
      int err = errno;
      ::close(fd);
      Fail("cannot flush directory", dir, err);
    }
    ::close(fd);
  }

  void CreateDirectories(const fs::path& dir) override {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) throw IoError("cannot create directory " + dir.string() + ": " + ec.message());
  }

  std::vector<std::string> ListDir(const fs::path& dir) override {
    std::vector<std::string> names;
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (d == nullptr) {
      if (errno == ENOENT || errno == ENOTDIR) return names;
      Fail("cannot list", dir, errno);
    }
    while (dirent* e = ::readdir(d)) {
      std::string_view n = e->d_name;
      if (n != "." && n != "..") names.emplace_back(n);
    }
    ::closedir(d);
    return names;
  }

  std::unique_ptr<FileLock> Lock(const fs::path& path) override { return Take(path, LOCK_EX); }

  std::unique_ptr<FileLock> LockShared(const fs::path& path) override {
    return Take(path, LOCK_SH);
  }

 private:
  static std::unique_ptr<FileLock> Take(const fs::path& path, int how) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
      if (errno == EROFS || errno == EACCES || errno == EPERM) return nullptr;
      Fail("cannot open", path, errno);
    }
    while (::flock(fd, how) != 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      Fail("cannot lock", path, err);
    }
    return std::make_unique<PosixLock>(fd);
  }
};

}  // namespace

Env& PosixEnv() {
  static PosixEnvImpl env;
  return env;
}

}  // namespace kelvari
