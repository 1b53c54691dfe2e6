#include "mainwin/file_association.h"

#include <cstdlib>

#include "base/file_util.h"
#include "base/io_error.h"

namespace kelvari::mainwin {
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

}  // namespace

fs::path UserDataHome() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/') return xdg;
  const char* home = std::getenv("HOME");
  return fs::path(home != nullptr ? home : "/tmp") / ".local" / "share";
}

std::string DesktopEntryText(const fs::path& executable) {
  // The path comes three times: the program's command line rule for a file
  // to import is exactly three arguments.
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Kelvari\n"
         "Comment=Case notebook for six-line and Qi Men consultations\n"
         "Exec=" + QuoteExecArgument(executable.string()) + " %f %f %f\n"
         "MimeType=" + std::string(kMimeType) + ";\n"
         "Terminal=false\n"
         "NoDisplay=true\n"
         "Categories=Office;\n";
}

std::string MimePackageText() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
         "  <mime-type type=\"" + std::string(kMimeType) + "\">\n"
         "    <comment>Kelvari case file</comment>\n"
         "    <glob pattern=\"*.tsd\"/>\n"
         "    <glob pattern=\"*.TSD\"/>\n"
         "  </mime-type>\n"
         "</mime-info>\n";
}

bool RegisterFileAssociation(const fs::path& data_home, const fs::path& executable) {
  const fs::path entry = data_home / "applications" / kDesktopEntryName;
  std::error_code ec;
  if (fs::symlink_status(entry, ec).type() != fs::file_type::not_found) return false;
  const fs::path package = data_home / "mime" / "packages" / "kelvari-tessly.xml";
  for (const fs::path& d : {entry.parent_path(), package.parent_path()}) {
    fs::create_directories(d, ec);
    if (ec) throw IoError("cannot create " + d.string() + ": " + ec.message());
  }
  if (!fs::exists(package)) ReplaceFileAtomically(package, MimePackageText());
  ReplaceFileAtomically(entry, DesktopEntryText(executable));
  return true;
}

}  // namespace kelvari::mainwin
