#include "app/file_association.h"

#include <cstdlib>
#include <optional>
#include <string_view>

#include "base/file_util.h"
#include "base/io_error.h"
#include "base/program_dir.h"

namespace kelvari::app {
namespace fs = std::filesystem;

namespace {

// An Exec argument quoted as desktop entries want it: inside double quotes,
// '"', '`', '$' and '\' are escaped with '\', and '\' itself is doubled
// once more by the entry's own string escaping; '%' is doubled.
std::string QuoteExecArgument(const std::string& arg) {
  std::string quoted = "\"";
  for (char c : arg) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += "\\\\";
    if (c == '%') quoted += '%';
    quoted += c;
  }
  return quoted + "\"";
}

// The file arguments of the entry: "--open" and one file, which every
// launcher passes alike (GLib's launchers hand one file to each %f, so the
// older three field codes gave the program one argument).
constexpr std::string_view kFileArguments = " --open %f";
constexpr std::string_view kOlderFileArguments = " %f %f %f";

// The entry with its Exec line in the current form, or nothing when the
// entry has no Exec line of the older form.
std::optional<std::string> MendedEntry(const std::string& entry) {
  size_t line = 0;
  while (line < entry.size()) {
    size_t end = entry.find('\n', line);
    if (end == std::string::npos) end = entry.size();
    std::string_view text(entry.data() + line, end - line);
    if (text.ends_with('\r')) text.remove_suffix(1);
    if (text.starts_with("Exec=") && text.ends_with(kOlderFileArguments)) {
      const size_t args = line + text.size() - kOlderFileArguments.size();
      std::string mended = entry;
      mended.replace(args, kOlderFileArguments.size(), kFileArguments);
      return mended;
    }
    line = end + 1;
  }
  return std::nullopt;
}

// The program path of an Exec line's first argument, unquoted as
// QuoteExecArgument quotes it (or unquoted when it holds no space).
std::optional<fs::path> ExecProgram(std::string_view exec) {
  if (exec.empty()) return std::nullopt;
  if (exec.front() != '"') return fs::path(std::string(exec.substr(0, exec.find(' '))));
  std::string path;
  for (size_t i = 1; i < exec.size(); ++i) {
    if (exec[i] == '"') return fs::path(path);
    if (exec.substr(i).starts_with("\\\\") && i + 2 < exec.size()) {
      path += exec[i + 2];
      i += 2;
      continue;
    }
    if (exec[i] == '%' && i + 1 < exec.size() && exec[i + 1] == '%') ++i;
    path += exec[i];
  }
  return std::nullopt;
}

bool SameProgram(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  if (fs::equivalent(a, b, ec)) return true;
  return a.lexically_normal() == b.lexically_normal();
}

void Remove(const fs::path& file) {
  std::error_code ec;
  fs::remove(file, ec);
  if (ec) throw IoError("cannot remove " + file.string() + ": " + ec.message());
}

}  // namespace

std::optional<fs::path> EntryProgram(const std::string& entry) {
  size_t line = 0;
  while (line < entry.size()) {
    size_t end = entry.find('\n', line);
    if (end == std::string::npos) end = entry.size();
    std::string_view text(entry.data() + line, end - line);
    if (text.ends_with('\r')) text.remove_suffix(1);
    if (text.starts_with("Exec=")) return ExecProgram(text.substr(5));
    line = end + 1;
  }
  return std::nullopt;
}

bool ProgramIsInstalled(const fs::path& exe_dir) {
  std::error_code ec;
  return !exe_dir.empty() &&
         fs::exists(exe_dir.parent_path() / "share" / "applications" / kLauncherEntryName, ec);
}

fs::path UserDataHome() { return XdgDir("XDG_DATA_HOME", ".local/share"); }

bool InstalledEntryPresent(const fs::path& exe_dir) {
  std::error_code ec;
  const fs::path relative = fs::path("applications") / kLauncherEntryName;
  if (!exe_dir.empty() && fs::exists(exe_dir.parent_path() / "share" / relative, ec)) return true;
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  std::string_view list = dirs != nullptr && *dirs != '\0' ? dirs : "/usr/local/share:/usr/share";
  while (!list.empty()) {
    const size_t colon = list.find(':');
    const std::string_view dir = list.substr(0, colon);
    if (dir.starts_with('/') && fs::exists(fs::path(dir) / relative, ec)) return true;
    if (colon == std::string_view::npos) break;
    list.remove_prefix(colon + 1);
  }
  return false;
}

std::string DesktopEntryText(const fs::path& executable) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Kelvari\n"
         "Comment=Case notebook for six-line and Qi Men consultations\n"
         "Exec=" +
         QuoteExecArgument(executable.string()) + std::string(kFileArguments) +
         "\n"
         "MimeType=" +
         std::string(kMimeType) +
         ";\n"
         "Terminal=false\n"
         "NoDisplay=true\n"
         "Categories=Office;\n";
}

std::string MimePackageText() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
         "  <mime-type type=\"" +
         std::string(kMimeType) +
         "\">\n"
         "    <comment>Kelvari case file</comment>\n"
         "    <glob pattern=\"*.tsd\"/>\n"
         "    <glob pattern=\"*.TSD\"/>\n"
         "  </mime-type>\n"
         "</mime-info>\n";
}

bool RegisterFileAssociation(const fs::path& data_home, const fs::path& executable,
                             bool installed_entry_present, bool program_is_installed) {
  const fs::path entry = data_home / "applications" / kDesktopEntryName;
  const fs::path package = data_home / "mime" / "packages" / kMimePackageName;
  std::string entry_text;
  std::error_code ec;
  if (fs::symlink_status(entry, ec).type() != fs::file_type::not_found) {
    const std::optional<std::string> text = ReadFileIfExists(entry);
    const std::optional<fs::path> named = text ? EntryProgram(*text) : std::nullopt;
    const bool names_this = named && SameProgram(*named, executable);
    // A per-user entry wins over the installed one: an installed program
    // takes its place back, and an entry whose program has gone or is
    // another one names this program instead (or goes, beside an installed
    // entry), so that opening a case file never starts a deleted build.
    if (program_is_installed || (!names_this && installed_entry_present)) {
      Remove(entry);
      if (ReadFileIfExists(package) == MimePackageText()) Remove(package);
      return true;
    }
    if (names_this) {
      std::optional<std::string> mended = text ? MendedEntry(*text) : std::nullopt;
      if (!mended) return false;
      entry_text = std::move(*mended);
    } else {
      entry_text = DesktopEntryText(executable);
    }
  } else if (installed_entry_present || program_is_installed) {
    return false;
  } else {
    entry_text = DesktopEntryText(executable);
  }
  for (const fs::path& d : {entry.parent_path(), package.parent_path()}) {
    fs::create_directories(d, ec);
    if (ec) throw IoError("cannot create " + d.string() + ": " + ec.message());
  }
  if (!fs::exists(package)) ReplaceFileAtomically(package, MimePackageText());
  ReplaceFileAtomically(entry, entry_text);
  return true;
}

}  // namespace kelvari::app
