#include "store/file_ops.h"

#include <algorithm>
#include <string>

#include "base/io_error.h"

namespace kelvari::store {
namespace fs = std::filesystem;

namespace {

// Large enough that a copy of a 100 MB content file costs about a hundred
// system calls; small enough to sit on the heap without notice.
constexpr size_t kCopyBuffer = 1 << 20;

std::unique_ptr<File> OpenExisting(Env& env, const fs::path& path) {
  auto f = env.OpenForRead(path);
  if (!f) throw IoError("cannot open " + path.string() + ": No such file or directory");
  return f;
}

}  // namespace

uint64_t CopyRange(File& src, uint64_t src_offset, uint64_t length, File& dst, uint64_t dst_offset) {
  std::string buf(static_cast<size_t>(std::min<uint64_t>(length, kCopyBuffer)), '\0');
  uint64_t done = 0;
  while (done < length) {
    size_t want = static_cast<size_t>(std::min<uint64_t>(length - done, buf.size()));
    size_t got = src.ReadAt(src_offset + done, buf.data(), want);
    if (got == 0) break;
    dst.WriteAt(dst_offset + done, std::string_view(buf.data(), got));
    done += got;
    if (got < want) break;
  }
  return done;
}

void AppendFile(Env& env, const fs::path& dest, const fs::path& source) {
  auto src = OpenExisting(env, source);
  auto dst = env.OpenForWrite(dest);
  CopyRange(*src, 0, src->Size(), *dst, dst->Size());
  dst->Sync();
}

fs::path Backup(Env& env, const fs::path& file) {
  fs::path bak = file;
  bak.replace_extension(".BAK");
  fs::path tmp = file;
  tmp.replace_extension(".BA~");
  auto src = OpenExisting(env, file);
  try {
    auto dst = env.OpenForWrite(tmp);
    dst->Truncate(0);
    CopyRange(*src, 0, src->Size(), *dst, 0);
    dst->Sync();
    dst.reset();
    env.Rename(tmp, bak);
    env.SyncDir(file.parent_path());
  } catch (...) {
    try {
      env.Remove(tmp);
    } catch (...) {
    }
    throw;
  }
  return bak;
}

}  // namespace kelvari::store
