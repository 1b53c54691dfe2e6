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

}  // namespace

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
                             bool installed_entry_present) {
  const fs::path entry = data_home / "applications" / kDesktopEntryName;
  std::string entry_text;
  std::error_code ec;
  if (fs::symlink_status(entry, ec).type() != fs::file_type::not_found) {
    const std::optional<std::string> text = ReadFileIfExists(entry);
    std::optional<std::string> mended = text ? MendedEntry(*text) : std::nullopt;
    if (!mended) return false;
    entry_text = std::move(*mended);
  } else if (installed_entry_present) {
    return false;
  } else {
    entry_text = DesktopEntryText(executable);
  }
  const fs::path package = data_home / "mime" / "packages" / kMimePackageName;
  for (const fs::path& d : {entry.parent_path(), package.parent_path()}) {
    fs::create_directories(d, ec);
    if (ec) throw IoError("cannot create " + d.string() + ": " + ec.message());
  }
  if (!fs::exists(package)) ReplaceFileAtomically(package, MimePackageText());
  ReplaceFileAtomically(entry, entry_text);
  return true;
}

}  // namespace kelvari::app
