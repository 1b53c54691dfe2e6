#include "refdata/rewrite.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "base/file_util.h"
#include "base/io_error.h"

namespace kelvari::refdata {
namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(const std::string& what, const fs::path& p, int err) {
  throw IoError(what + " " + p.string() + ": " + std::strerror(err));
}

}  // namespace

void ReplaceThroughCopy(const fs::path& target, const fs::path& copy, std::string_view bytes,
                        unsigned mode) {
  // A copy left by an earlier run may carry other permission bits: start afresh.
  ::unlink(copy.c_str());
  int fd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
  if (fd < 0) Fail("cannot create", copy, errno);
  auto fail = [&](const char* what) {
    int saved = errno;
    ::close(fd);
    ::unlink(copy.c_str());
    Fail(what, copy, saved);
  };
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail("cannot write");
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) fail("cannot flush");
  if (::close(fd) != 0) {
    int saved = errno;
    ::unlink(copy.c_str());
    Fail("cannot close", copy, saved);
  }
  if (::rename(copy.c_str(), target.c_str()) != 0) {
    int saved = errno;
    ::unlink(copy.c_str());
    Fail("cannot rename onto", target, saved);
  }
  SyncDirectory(target.parent_path());
}

}  // namespace kelvari::refdata
