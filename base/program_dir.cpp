#include "base/program_dir.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "base/file_lock.h"
#include "base/file_util.h"
#include "base/io_error.h"
#include "base/lines.h"
#include "base/shipped_files.h"

namespace kelvari {
namespace fs = std::filesystem;

namespace {

void MakeDirs(const fs::path& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) throw IoError("cannot create directory " + dir.string() + ": " + ec.message());
}

}  // namespace

// $HOME, or the home directory the password database gives the user when
// HOME is unset (a service or a cron job): never a shared directory such as
// /tmp, where anyone could plant or read the files.
fs::path HomeDir() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home == '/') return fs::path(home);
  if (const struct passwd* pw = ::getpwuid(::getuid());
      pw != nullptr && pw->pw_dir != nullptr && *pw->pw_dir == '/') {
    return fs::path(pw->pw_dir);
  }
  throw IoError(
      "no home directory: HOME is not set and the user has none in the password database");
}

// An XDG base directory: the variable when it holds an absolute path,
// otherwise `fallback` under the home directory.
fs::path XdgDir(const char* variable, const char* fallback) {
  if (const char* v = std::getenv(variable); v != nullptr && *v == '/') return fs::path(v);
  return HomeDir() / fallback;
}

fs::path ExecutableDir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe.parent_path();
}

fs::path ResolveProgramDir() { return ResolveProgramDirFor(ExecutableDir()); }

// Only the user reads the cases: a program directory the program creates is
// 0700 (the files in it are created 0600). The per-user directory, which the
// program made, is tightened when an earlier version left it open to others,
// with its files and folders, and says so on the error output, the programs'
// log; a link in it and the file it points to are left as they are. A
// directory the user chose (KELVARI_HOME, a portable one) keeps the user's
// modes.
fs::path ResolveProgramDirFor(const fs::path& exe_dir) {
  fs::path dir = LocateProgramDirFor(exe_dir);
  std::error_code ec;
  const bool existed = fs::exists(dir, ec);
  MakeDirs(dir);
  const char* home = std::getenv("KELVARI_HOME");
  const bool users_choice = (home != nullptr && *home != '\0') || dir == exe_dir;
  if (!existed) {
    ::chmod(dir.c_str(), 0700);
  } else if (!users_choice) {
    TightenProgramDir(dir);
  }
  return dir;
}

int TightenProgramDir(const fs::path& dir) {
  struct stat st {};
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
      (st.st_mode & 077) == 0) {
    return 0;
  }
  int tightened = ::chmod(dir.c_str(), st.st_mode & 07700) == 0 ? 1 : 0;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    struct stat e {};
    if (::lstat(it->path().c_str(), &e) != 0 || e.st_uid != ::getuid()) continue;
    if ((S_ISREG(e.st_mode) || S_ISDIR(e.st_mode)) && (e.st_mode & 077) != 0 &&
        ::chmod(it->path().c_str(), e.st_mode & 07700) == 0) {
      ++tightened;
    }
  }
  std::fprintf(stderr,
               "kelvari: %s and %d files and folders in it could be read by other users; from now "
               "on only you can read them\n",
               dir.c_str(), tightened - 1);
  return tightened;
}

fs::path LocateProgramDir() { return LocateProgramDirFor(ExecutableDir()); }

// The executable's directory is never taken just because it can be written:
// a build tree is writable, and a clean rebuild would delete every case in it.
// A directory that already holds a store stays in use, so that an existing
// portable installation keeps its cases.
fs::path LocateProgramDirFor(const fs::path& exe_dir) {
  if (const char* env = std::getenv("KELVARI_HOME"); env != nullptr && *env != '\0') {
    return fs::absolute(env);
  }
  if (!exe_dir.empty()) {
    std::error_code ec;
    if (fs::exists(exe_dir / kPortableMarkName, ec) || fs::exists(exe_dir / "Vantel.IDX", ec)) {
      return exe_dir;
    }
  }
  return XdgDir("XDG_DATA_HOME", ".local/share") / "Kelvari";
}

// The names of the shipped files that were once seeded are kept in a small
// list beside them, so that a file the user deleted on purpose stays deleted
// (the programs then follow their rules for a missing file), while a file that
// a newer version ships for the first time is still copied in.
std::vector<fs::path> SeedProgramDir(const fs::path& dir, Env& env) {
  const fs::path list_path = dir / kSeedListName;
  // Every start but the first finds every name listed: it then reads neither
  // the shipped files nor waits for the lock (the list is replaced whole, so
  // it is read as it was before or after a seeding at the same moment).
  {
    const std::string list = ReadFileIfExists(list_path, env).value_or(std::string());
    const std::vector<std::string> names = lines::SplitBoxText(list);
    const std::vector<std::string> shipped = ShippedFileNames();
    if (std::ranges::all_of(
            shipped, [&names](const std::string& n) { return std::ranges::count(names, n) > 0; })) {
      return {};
    }
  }
  // Several first starts at once (a script running kelvari-cli in parallel)
  // seed one after the other: the later ones find the files and the list.
  UserFileLock lock(dir);
  std::string list = ReadFileIfExists(list_path, env).value_or(std::string());
  // One name a line, each followed by LF; names are never empty.
  auto listed = [&list](std::string_view name) {
    return std::ranges::count(lines::SplitBoxText(list), name) > 0;
  };
  std::vector<fs::path> written;
  bool list_changed = false;
  for (const ShippedFile& f : ShippedFiles()) {
    if (listed(f.name)) continue;
    fs::path target = dir / fs::path(std::string(f.name));
    // Whatever holds the name, a dangling link too, is the user's.
    if (!NameExists(target, env)) {
      env.CreateDirectories(target.parent_path());
      ReplaceFileAtomically(target, f.bytes, env);
      written.push_back(target);
    }
    list += std::string(f.name) + "\n";
    list_changed = true;
  }
  // Written after the files: a name listed is never seeded again, so it must
  // not be listed before its file is on the disk.
  if (list_changed) ReplaceFileAtomically(list_path, list, env);
  return written;
}

fs::path OpenProgramDir() {
  fs::path dir = ResolveProgramDir();
  SeedProgramDir(dir);
  return dir;
}

fs::path ConfigDir() {
  fs::path dir = XdgDir("XDG_CONFIG_HOME", ".config") / "Kelvari";
  MakeDirs(dir);
  return dir;
}

fs::path CacheDir() { return XdgDir("XDG_CACHE_HOME", ".cache") / "kelvari"; }

fs::path PrivateTempDir() {
  fs::path dir;
  const char* rt = std::getenv("XDG_RUNTIME_DIR");
  struct stat st {};
  if (rt != nullptr && *rt == '/' && ::stat(rt, &st) == 0 && S_ISDIR(st.st_mode) &&
      st.st_uid == ::getuid()) {
    dir = fs::path(rt) / "kelvari";
  } else {
    dir = CacheDir() / "tmp";
  }
  MakeDirs(dir);
  // Only the user may look inside: fixed file names here must not be
  // plantable or readable by anyone else.
  if (::chmod(dir.c_str(), 0700) != 0) throw IoError("cannot protect " + dir.string());
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) {
    throw IoError("private directory " + dir.string() + " is not the user's own");
  }
  return dir;
}

}  // namespace kelvari
