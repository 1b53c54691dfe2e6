/*
 * Writes, checks, restores and thins out .tar.gz archives of a program directory and a
 * configuration directory. A backup streams files through TarGzWriter while hashing them, takes
 * the store's two files last under the store's lock, appends a manifest made from the collected
 * sums, and only then gives the archive its name. Checking reads the archive back, hashes its
 * members and compares them with that manifest. Restoring begins with this check, may back up the
 * present state first, unpacks into temporary files beside their final places, and renames them
 * while the store's lock is held. Faults the check finds come back as text, which restoring turns
 * into RestoreRefused.
 */
#include "backup/backup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>

#include "backup/tar_gz.h"
#include "base/file_lock.h"
#include "base/io_error.h"
#include "base/sha256.h"
#include "store/case_store.h"

namespace kelvari::backup {
namespace fs = std::filesystem;
namespace {

// Files are read, hashed and unpacked in pieces of at most 1 MiB, so memory use does not grow with
// file size.
constexpr size_t kPiece = 1 << 20;

// The cast matters: tolower is undefined for a negative char, which a non-ASCII byte in a file
// name can be.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool EndsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// Files of the program directory that are no data: locks, the store's
// journal and rewrite copies, the editor's scratch file, and backups and
// restores in progress.
bool IsTransient(const std::string& name) {
  const std::string n = Lower(name);
  for (std::string_view t :
       {store::kLockFileName, store::kIntentFileName, store::kIndexTempName,
        store::kContentTempName, store::kBackupFileName, store::kScratchFileName}) {
    if (n == Lower(std::string(t))) return true;
  }
  return n == Lower(kUserFileLockName) || EndsWith(n, ".tar.gz") || EndsWith(n, ".restore~") ||
         EndsWith(n, ".part");
}

// WriteBackup uses this to leave the store's files out of its plain pass over the program
// directory, since it adds them later under the lock; without it they would be archived twice.
bool IsStoreFile(const std::string& name) {
  const std::string n = Lower(name);
  return n == Lower(std::string(store::kIndexFileName)) ||
         n == Lower(std::string(store::kContentFileName));
}

// Call it directly after the failing system call: the reason is taken from errno, which a later
// call may change.
[[noreturn]] void Fail(const std::string& what) {
  throw IoError(what + ": " + std::strerror(errno));
}

// Closes its descriptor at the end of the scope, also when Fail throws halfway. A failed open
// leaves -1 here, which callers test and the destructor passes over. Copying is off because two
// owners would close the same descriptor.
struct Fd {
  int fd = -1;
  explicit Fd(int f) : fd(f) {}
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
};

// Adds a file read from its start to its size now; the sum and size go to
// the manifest.
void AddFile(TarGzWriter& tar, const std::string& name, const fs::path& path,
             std::vector<Member>& members, uint64_t& bytes) {
  Fd f(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (f.fd < 0) Fail("cannot read " + path.string());
  struct stat st {};
  if (::fstat(f.fd, &st) != 0) Fail("cannot read " + path.string());
  // The tar header carries the size ahead of the content, so it is fixed here. Bytes appended
  // afterwards are not read; a file that became shorter ends the loop at r == 0, and tar.Add then
  // throws because fewer bytes came than announced.
  const auto size = static_cast<uint64_t>(st.st_size);
  Sha256 sum;
  tar.Add(name, size, st.st_mtime, [&](const TarGzWriter::Put& put) {
    std::string buf(kPiece, '\0');
    uint64_t left = size;
    while (left > 0) {
      const ssize_t r =
          ::read(f.fd, buf.data(), static_cast<size_t>(std::min<uint64_t>(left, kPiece)));
      if (r < 0) Fail("cannot read " + path.string());
      if (r == 0) break;
      const std::string_view piece(buf.data(), static_cast<size_t>(r));
      sum.Update(piece);
      put(piece);
      left -= static_cast<uint64_t>(r);
    }
  });
  // The digest is complete only after tar.Add has run the callback, so the member is recorded here
  // and not earlier.
  members.push_back({name, size, sum.HexDigest()});
  bytes += size;
}

// Regular files directly in `dir`, by name.
std::vector<std::pair<std::string, fs::path>> FilesIn(const fs::path& dir) {
  std::vector<std::pair<std::string, fs::path>> out;
  std::error_code ec;
  // A missing directory gives an empty list, not an error, so a program directory without DAT can
  // still be backed up.
  if (!fs::is_directory(dir, ec)) return out;
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    std::error_code fe;
    if (!e.is_regular_file(fe)) continue;
    out.emplace_back(e.path().filename().string(), e.path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

// CheckBackup parses this text again, so its first line and the field order must change in both
// places together.
std::string ManifestText(const std::vector<Member>& members) {
  std::string out = "kelvari-backup 1\n";
  for (const Member& m : members) {
    out += m.sha256 + " " + std::to_string(m.size) + " " + m.name + "\n";
  }
  return out;
}

// A member name that restores inside its directory: "data/NAME",
// "data/DAT/NAME" or "config/NAME", without "..", separators or controls.
bool SafeMemberName(const std::string& name) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : name) {
    if (static_cast<unsigned char>(c) < 0x20 || c == '\\') return false;
    if (c == '/') {
      parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  parts.push_back(part);
  for (const std::string& p : parts) {
    // An empty part comes from a leading, doubled or trailing slash: "data//x" splits into "data",
    // "" and "x" and is refused, as is "data/../x".
    if (p.empty() || p == "." || p == "..") return false;
  }
  if (parts.size() == 2) return parts[0] == "data" || parts[0] == "config";
  return parts.size() == 3 && parts[0] == "data" && parts[1] == "DAT";
}

// An archive file that has a name only once it is whole: an unnamed file in
// the destination's directory, linked to its name at the end; where the file
// system has no unnamed files, a ".part" file renamed at the end.
class NewFile {
 public:
  explicit NewFile(const fs::path& target) : target_(target) {
    // O_EXCL must stay out of these flags: together with O_TMPFILE it would forbid linking the
    // file to a name later. A failure of this open, whatever its reason, leads to the ".part"
    // file.
    fd_ = ::open(target.parent_path().c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
    if (fd_ < 0) {
      part_ = target;
      part_ += ".part";
      fd_ = ::open(part_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      // Throwing from the constructor skips the destructor, so a ".part" file that already
      // existed, and which O_EXCL refused to reuse, is not unlinked.
      if (fd_ < 0) Fail("cannot write " + part_.string());
    }
  }
  // An unnamed file vanishes when its descriptor is closed. A ".part" file has to be unlinked,
  // unless Keep got far enough to set done_.
  ~NewFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!part_.empty() && !done_) ::unlink(part_.c_str());
  }
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;
  int fd() const { return fd_; }

  // To be called once, after the last byte is written. The content is flushed before the name is
  // made, so that a crash cannot leave a named archive with missing content.
  void Keep() {
    if (::fsync(fd_) != 0) Fail("cannot write " + target_.string());
    if (part_.empty()) {
      const std::string proc = "/proc/self/fd/" + std::to_string(fd_);
      // The /proc entry is a symbolic link to the open file, and AT_SYMLINK_FOLLOW makes linkat
      // name the file behind it. Linking fails if the target exists, which also covers a file that
      // appeared after WriteBackup chose the name.
      if (::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, target_.c_str(), AT_SYMLINK_FOLLOW) != 0) {
        Fail("cannot name " + target_.string());
      }
    } else {
      // A link and not a rename, because rename would silently replace an existing target.
      if (::link(part_.c_str(), target_.c_str()) != 0) Fail("cannot name " + target_.string());
      ::unlink(part_.c_str());
    }
    done_ = true;
    // Flushing the directory makes the new name itself last through a crash. The archive is
    // already in place, so a failure here is ignored.
    Fd dir(::open(target_.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.fd >= 0) ::fsync(dir.fd);
  }

 private:
  fs::path target_;
  fs::path part_;
  int fd_ = -1;
  bool done_ = false;
};

}  // namespace

std::string BackupFileName(std::time_t now, const char* stem) {
  std::tm t{};
  localtime_r(&now, &t);
  char buf[64];
  std::strftime(buf, sizeof(buf), "-%Y-%m-%d-%H%M%S.tar.gz", &t);
  return std::string(stem) + buf;
}

bool IsBackupFileName(const std::string& name) {
  const std::string stem = "Kelvari-";
  // 17 is the length of a date such as 2027-01-05-054000 and 7 that of ".tar.gz", so a match has
  // 32 characters. Names with an added "-2" or with the stem "Kelvari-before-restore" fail here,
  // and PruneBackups therefore leaves them alone.
  if (name.size() != stem.size() + 17 + 7 || name.compare(0, stem.size(), stem) != 0) return false;
  if (!EndsWith(name, ".tar.gz")) return false;
  const std::string d = name.substr(stem.size(), 17);  // YYYY-MM-DD-HHMMSS
  for (size_t i = 0; i < d.size(); ++i) {
    const bool dash = i == 4 || i == 7 || i == 10;
    if (dash ? d[i] != '-' : !std::isdigit(static_cast<unsigned char>(d[i]))) return false;
  }
  return true;
}

BackupMade WriteBackup(const fs::path& program_dir, const fs::path& config_dir,
                       const fs::path& dest, std::time_t now, const char* stem) {
  fs::path target = dest;
  std::error_code ec;
  // With the error code overload a path that does not exist counts as no directory, so `dest` is
  // then taken as the archive's own name.
  if (fs::is_directory(dest, ec)) target = dest / BackupFileName(now, stem);
  if (!EndsWith(target.filename().string(), ".tar.gz")) {
    throw IoError(dest.string() + " is no directory and no name ending in .tar.gz");
  }
  if (fs::exists(target, ec)) {
    // Never over another backup: the next free name.
    const std::string base = target.string().substr(0, target.string().size() - 7);
    // With Kelvari-2027-01-05-054000.tar.gz taken, `base` drops the 7 characters of the ending and
    // the loop tries ...-054000-2.tar.gz, then -3, until a name is free.
    for (int k = 2; fs::exists(target, ec); ++k)
      target = base + "-" + std::to_string(k) + ".tar.gz";
  }
  NewFile out(target);
  TarGzWriter tar(out.fd());
  BackupMade made;
  std::vector<Member> members;
  uint64_t bytes = 0;
  // The user's files first, each whole (their writers replace them whole),
  for (const auto& [name, path] : FilesIn(program_dir)) {
    if (IsTransient(name) || IsStoreFile(name)) continue;
    AddFile(tar, "data/" + name, path, members, bytes);
  }
  for (const auto& [name, path] : FilesIn(program_dir / "DAT")) {
    if (IsTransient(name)) continue;
    AddFile(tar, "data/DAT/" + name, path, members, bytes);
  }
  for (const auto& [name, path] : FilesIn(config_dir)) {
    if (IsTransient(name)) continue;
    AddFile(tar, "config/" + name, path, members, bytes);
  }
  // then the store, as one state of it: both files under its lock.
  store::CaseStore s(program_dir);
  s.WithFilesLocked([&](const fs::path& index, const fs::path& content) {
    // Without both files there is no store to save; the backup goes on and simply has no store
    // members.
    if (!fs::exists(index, ec) || !fs::exists(content, ec)) return;
    AddFile(tar, "data/" + std::string(store::kIndexFileName), index, members, bytes);
    AddFile(tar, "data/" + std::string(store::kContentFileName), content, members, bytes);
  });
  // The manifest can only come last, since the sums are known after the files have been streamed.
  // It is not in `members`, so it does not list or count itself.
  const std::string manifest = ManifestText(members);
  tar.Add(kManifestName, manifest.size(), now, [&](const TarGzWriter::Put& put) { put(manifest); });
  // Finish must precede Keep: it writes the end mark and the rest of the compressed stream,
  // without which the named file would be cut short.
  tar.Finish();
  out.Keep();
  made.file = target;
  made.members = members.size();
  made.bytes = bytes;
  return made;
}

Checked CheckBackup(const fs::path& file) {
  Checked c;
  Fd f(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (f.fd < 0) {
    c.error = "cannot open " + file.string() + ": " + std::strerror(errno);
    return c;
  }
  std::map<std::string, Member> seen;
  std::string manifest;
  bool manifest_seen = false;
  TarGzReader tar(f.fd);
  std::string error;
  // The callback cannot stop the walk. It notes a fault in `error` and reads on, which is why the
  // result counts as good only if ForEach returns true and `error` is still empty.
  const bool read = tar.ForEach(
      [&](const std::string& name, uint64_t size, const TarGzReader::Read& rd) {
        std::string buf(kPiece, '\0');
        if (name == kManifestName) {
          manifest_seen = true;
          size_t n;
          while ((n = rd(buf.data(), buf.size())) > 0) manifest.append(buf.data(), n);
          return;
        }
        if (manifest_seen) error = "a member after the manifest: " + name;
        if (!SafeMemberName(name)) error = "a member that would restore elsewhere: " + name;
        if (seen.count(name) != 0) error = "a member given twice: " + name;
        Sha256 sum;
        size_t n;
        while ((n = rd(buf.data(), buf.size())) > 0) sum.Update(std::string_view(buf.data(), n));
        seen[name] = Member{name, size, sum.HexDigest()};
      },
      error);
  if (!read || !error.empty()) {
    c.error = error.empty() ? "damaged archive" : error;
    return c;
  }
  if (!manifest_seen) {
    c.error = "the archive holds no manifest: not a backup, or cut short";
    return c;
  }
  std::istringstream lines(manifest);
  std::string line;
  if (!std::getline(lines, line) || line != "kelvari-backup 1") {
    c.error = "the manifest is of no known kind";
    return c;
  }
  size_t listed = 0;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    Member m;
    if (!(fields >> m.sha256 >> m.size >> m.name)) {
      c.error = "a damaged manifest line: " + line;
      return c;
    }
    auto it = seen.find(m.name);
    if (it == seen.end()) {
      c.error = "a file of the manifest is missing: " + m.name;
      return c;
    }
    // The size comes from the tar header and the digest from the content just read; both must
    // agree with the manifest.
    if (it->second.size != m.size || it->second.sha256 != m.sha256) {
      c.error = "a file does not match its checksum: " + m.name;
      return c;
    }
    c.members.push_back(m);
    ++listed;
  }
  // Each listed name was found above, so a lower count means an extra member: three files in the
  // archive and two lines give 2 != 3.
  if (listed != seen.size()) {
    c.error = "the archive holds a file the manifest does not list";
    c.members.clear();
  }
  return c;
}

Restored RestoreBackup(const fs::path& file, const fs::path& program_dir,
                       const fs::path& config_dir, bool force, std::time_t now) {
  // The whole archive is checked before a directory is created or a file written.
  const Checked checked = CheckBackup(file);
  if (!checked.ok()) throw RestoreRefused(file.string() + ": " + checked.error);
  Restored r;
  fs::create_directories(program_dir);
  {
    store::CaseStore s(program_dir);
    if (s.ReadLastRecord()) {
      if (!force) {
        throw RestoreRefused(program_dir.string() +
                             " holds cases: a backup is restored only into a program directory "
                             "without cases (--force first backs up what is there)");
      }
      // The copy goes beside the archive; fs::absolute is needed because a bare file name has an
      // empty parent path. If this backup throws, no existing file has been changed yet.
      r.saved_first = WriteBackup(program_dir, config_dir, fs::absolute(file).parent_path(), now,
                                  "Kelvari-before-restore")
                          .file;
    }
  }
  // Every file under a temporary name beside its place, flushed.
  std::vector<std::pair<fs::path, std::string>> written;  // temporary file, member
  try {
    Fd f(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (f.fd < 0) Fail("cannot open " + file.string());
    TarGzReader tar(f.fd);
    std::string error;
    const bool read = tar.ForEach(
        [&](const std::string& name, uint64_t, const TarGzReader::Read& rd) {
          if (name == kManifestName) return;
          const bool config = name.rfind("config/", 0) == 0;
          const fs::path base = config ? config_dir : program_dir;
          // Only the first part of the member name is cut off: "data/DAT/x" becomes DAT/x below
          // the program directory, "config/x" becomes x below the configuration directory.
          const fs::path place = base / name.substr(name.find('/') + 1);
          fs::create_directories(place.parent_path());
          fs::path tmp = place;
          tmp += ".restore~";
          // O_TRUNC lets a ".restore~" file left by an interrupted restore be overwritten.
          Fd out(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
          if (out.fd < 0) Fail("cannot write " + tmp.string());
          // Noted before the first byte is written, so that a half-written file is also removed on
          // failure.
          written.emplace_back(tmp, name);
          std::string buf(kPiece, '\0');
          size_t n;
          while ((n = rd(buf.data(), buf.size())) > 0) {
            for (size_t done = 0; done < n;) {
              const ssize_t w = ::write(out.fd, buf.data() + done, n - done);
              if (w < 0) Fail("cannot write " + tmp.string());
              done += static_cast<size_t>(w);
            }
          }
          if (::fsync(out.fd) != 0) Fail("cannot write " + tmp.string());
        },
        error);
    if (!read) throw RestoreRefused(file.string() + ": " + error);
  } catch (...) {
    // Up to here only temporary files were written, so removing them leaves the existing files as
    // they were.
    for (const auto& [tmp, name] : written) ::unlink(tmp.c_str());
    throw;
  }
  // Then all into place, the store's two files while its lock is held.
  store::CaseStore s(program_dir);
  s.WithFilesLocked([&](const fs::path& index, const fs::path& content) {
    for (const auto& [tmp, name] : written) {
      const std::string t = tmp.string();
      fs::path place = t.substr(0, t.size() - std::string(".restore~").size());
      const std::string member_file = name.substr(name.find('/') + 1);
      // The store's two files go to the paths handed out with the lock. A file of the same name in
      // DAT does not match, because its `member_file` begins with "DAT/".
      if (name.rfind("data/", 0) == 0 && member_file == store::kIndexFileName) place = index;
      if (name.rfind("data/", 0) == 0 && member_file == store::kContentFileName) place = content;
      // Source and target share a directory, so each rename replaces the old file in one step.
      // Files that the archive does not hold stay untouched.
      fs::rename(tmp, place);
      ++r.files;
    }
  });
  // Makes the renames last through a crash; a directory that does not exist, such as DAT, is
  // passed over.
  for (const fs::path& d : {program_dir, program_dir / "DAT", config_dir}) {
    Fd dir(::open(d.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.fd >= 0) ::fsync(dir.fd);
  }
  return r;
}

std::vector<fs::path> PruneBackups(const fs::path& dir, size_t keep) {
  std::vector<fs::path> all;
  for (const auto& [name, path] : FilesIn(dir)) {
    if (IsBackupFileName(name)) all.push_back(path);
  }
  // Dated names sort by their date.
  std::sort(all.begin(), all.end());
  std::vector<fs::path> removed;
  while (all.size() > keep) {
    std::error_code ec;
    fs::remove(all.front(), ec);
    if (!ec) removed.push_back(all.front());
    // Dropped from the list even if the removal failed, or the loop would never end. With five
    // backups and `keep` 3 the two oldest are tried; `keep` 0 tries them all.
    all.erase(all.begin());
  }
  return removed;
}

}  // namespace kelvari::backup
