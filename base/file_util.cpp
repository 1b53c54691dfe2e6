#include "base/file_util.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <random>

#include "base/io_error.h"

namespace kelvari {
namespace fs = std::filesystem;

namespace {

// Removes a temporary file after a failed rewrite. Its own failure is not
// reported: the first error is the one the user needs, and a leftover copy
// is replaced by the next rewrite.
void RemoveQuietly(Env& env, const fs::path& path) {
  try {
    env.Remove(path);
  } catch (const IoError&) {
  }
}

}  // namespace

std::optional<std::string> ReadFileIfExists(const fs::path& path, Env& env) {
  std::unique_ptr<File> file = env.OpenForRead(path);
  if (!file) return std::nullopt;
  // Read to the end rather than to the size seen at the start: another
  // program may still be appending.
  std::string out;
  constexpr size_t kBlock = size_t{1} << 16;
  for (;;) {
    const size_t have = out.size();
    out.resize(have + kBlock);
    const size_t got = file->ReadAt(have, out.data() + have, kBlock);
    out.resize(have + got);
    if (got < kBlock) break;
  }
  return out;
}

bool NameExists(const fs::path& path, Env& env) {
  const std::vector<std::string> names = env.ListDir(path.parent_path());
  return std::ranges::find(names, path.filename().string()) != names.end();
}

std::string UniqueFileName(std::string_view name) {
  static std::atomic<unsigned> counter{0};
  static const unsigned salt = std::random_device{}();
  char part[48];
  std::snprintf(part, sizeof(part), ".%ld-%u-%08x", static_cast<long>(::getpid()), ++counter,
                salt ^ static_cast<unsigned>(std::random_device{}()));
  const size_t dot = name.rfind('.');
  const size_t cut = dot == std::string_view::npos || dot == 0 ? name.size() : dot;
  std::string out(name.substr(0, cut));
  out += part;
  out += name.substr(cut);
  return out;
}

std::optional<long> UniqueNameOwner(std::string_view entry, std::string_view name) {
  const size_t dot = name.rfind('.');
  const size_t cut = dot == std::string_view::npos || dot == 0 ? name.size() : dot;
  const std::string_view stem = name.substr(0, cut), ext = name.substr(cut);
  if (entry.size() <= stem.size() + ext.size() + 1 || !entry.starts_with(stem) ||
      !entry.ends_with(ext) || entry[stem.size()] != '.') {
    return std::nullopt;
  }
  // ".<pid>-<counter>-<8 hex digits>" between the stem and the extension.
  std::string_view part = entry.substr(stem.size() + 1);
  part.remove_suffix(ext.size());
  const auto digits = [](std::string_view t, bool hex) {
    return !t.empty() && std::ranges::all_of(t, [hex](char c) {
      return (c >= '0' && c <= '9') || (hex && c >= 'a' && c <= 'f');
    });
  };
  const size_t a = part.find('-');
  const size_t b = a == std::string_view::npos ? a : part.find('-', a + 1);
  if (b == std::string_view::npos || !digits(part.substr(0, a), false) || a > 9 ||
      !digits(part.substr(a + 1, b - a - 1), false) || part.size() - b - 1 != 8 ||
      !digits(part.substr(b + 1), true)) {
    return std::nullopt;
  }
  return std::stol(std::string(part.substr(0, a)));
}

bool ProcessRuns(long pid) {
  if (pid <= 0) return true;  // no process of its own: never taken for gone
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

void ReplaceFileThroughCopy(const fs::path& target, const fs::path& copy, std::string_view bytes,
                            unsigned mode, Env& env) {
  // A copy left by an earlier run may carry other permission bits or be a
  // link planted there: start afresh; the new copy is created exclusively and
  // never through a link.
  env.Remove(copy);
  std::unique_ptr<File> file = env.OpenNew(copy, env.PermissionBits(target).value_or(mode));
  try {
    file->WriteAt(0, bytes);
    // Flushed before the rename: otherwise a power cut soon after could leave
    // the new name with none of its bytes on the disk, and the old file gone.
    file->Sync();
    file.reset();
    env.Rename(copy, target);
  } catch (const IoError&) {
    file.reset();
    RemoveQuietly(env, copy);
    throw;
  }
  env.SyncDir(target.parent_path());
}

void ReplaceFileAtomically(const fs::path& path, std::string_view bytes, Env& env) {
  // A name of its own, so that two processes saving the same file at once
  // never write into one copy.
  const fs::path tmp = path.parent_path() / UniqueFileName(path.filename().string() + ".tmp~");
  ReplaceFileThroughCopy(path, tmp, bytes, 0600, env);
}

}  // namespace kelvari
