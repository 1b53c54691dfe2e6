#include "base/shipped_files.h"

#include <algorithm>

#include "base/build_info.h"
#include "base/file_util.h"
#include "base/io_error.h"
#include "base/program_dir.h"

namespace kelvari {
namespace fs = std::filesystem;

fs::path ShippedDataDirFor(const fs::path& exe_dir) {
  std::error_code ec;
  if (!exe_dir.empty()) {
    const fs::path beside = (exe_dir / DataDirFromExecutable()).lexically_normal();
    if (fs::is_directory(beside, ec)) return beside;
  }
  // A build tree holds the folder where a program one folder below its top
  // (build/app, build/cli) finds it; a program deeper down (a tool) finds it
  // from the tree's top, which holds CMakeCache.txt.
  fs::path up = exe_dir;
  for (int depth = 0; depth < 3 && up.has_relative_path(); ++depth) {
    up = up.parent_path();
    if (fs::exists(up / "CMakeCache.txt", ec)) {
      const fs::path in_tree = (up / "bin" / DataDirFromExecutable()).lexically_normal();
      if (fs::is_directory(in_tree, ec)) return in_tree;
      break;
    }
  }
  if (fs::is_directory(InstalledDataDir(), ec)) return InstalledDataDir();
  return fs::path();
}

fs::path ShippedDataDir() { return ShippedDataDirFor(ExecutableDir()); }

std::vector<ShippedFile> ShippedFiles() {
  std::vector<ShippedFile> out;
  const fs::path root = ShippedDataDir();
  if (root.empty()) return out;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const fs::path rel = it->path().lexically_relative(root);
    std::optional<std::string> bytes = ReadFileIfExists(it->path());
    if (!bytes) continue;
    out.push_back({rel.generic_string(), std::move(*bytes)});
  }
  if (ec) throw IoError("cannot list " + root.string() + ": " + ec.message());
  std::sort(out.begin(), out.end(),
            [](const ShippedFile& a, const ShippedFile& b) { return a.name < b.name; });
  return out;
}

std::vector<std::string> ShippedFileNames() {
  std::vector<std::string> out;
  const fs::path root = ShippedDataDir();
  if (root.empty()) return out;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec))
      out.push_back(it->path().lexically_relative(root).generic_string());
  }
  if (ec) throw IoError("cannot list " + root.string() + ": " + ec.message());
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace kelvari
