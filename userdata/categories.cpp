/*
 * Joins a fixed table of category names with the names stored in a file of fixed-size records, and
 * writes the user's part of such a list back. Built-in names are recognised by comparing bytes and
 * are left out on writing, so a list from AllCategories can be saved and read again without the
 * built-in names doubling.
 */
#include "userdata/categories.h"

#include "base/file_util.h"
#include "base/gbk.h"
#include "refdata/line_reader.h"

namespace kelvari::userdata {
namespace fs = std::filesystem;

namespace {
const char* const kBuiltIn[kBuiltInCategoryCount] = {"天气", "年时", "学业", "事业", "婚姻",
                                                     "子嗣", "病伤", "行人", "股市", "财运"};
}  // namespace

std::vector<std::string> BuiltInCategories() {
  return std::vector<std::string>(kBuiltIn, kBuiltIn + kBuiltInCategoryCount);
}

bool IsBuiltInCategory(std::string_view name) {
  for (const char* b : kBuiltIn) {
    if (name == b) return true;
  }
  return false;
}

std::vector<std::string> ReadUserCategories(const fs::path& program_dir, Env& env) {
  std::vector<std::string> names;
  auto reader =
      refdata::RecordReader::Open(program_dir / kCategoryFileName, kCategoryRecordSize, env);
  if (!reader) return names;
  while (auto record = reader->Next()) {
    // Skips the position byte. A name that fills all 24 bytes has no zero after it, so the width
    // is what ends it.
    names.emplace_back(gbk::UpToZero(std::string_view(*record).substr(1, kCategoryNameWidth)));
  }
  return names;
}

std::vector<std::string> AllCategories(const fs::path& program_dir, Env& env) {
  std::vector<std::string> all = BuiltInCategories();
  for (std::string& n : ReadUserCategories(program_dir, env)) all.push_back(std::move(n));
  return all;
}

bool CanAddCategory(const std::vector<std::string>& list, std::string_view name) {
  if (name.empty()) return false;
  for (const std::string& n : list) {
    if (n == name) return false;
  }
  return true;
}

void WriteCategories(const fs::path& program_dir, const std::vector<std::string>& list, Env& env) {
  std::string out;
  for (size_t i = 0; i < list.size(); ++i) {
    // Skipped names still advance `i`: after the ten built-in names, the first user name is stored
    // with position 10.
    if (IsBuiltInCategory(list[i])) continue;
    std::string record(kCategoryRecordSize, '\0');
    // One byte: a list of more than 256 entries wraps, which readers ignore.
    record[0] = static_cast<char>(static_cast<unsigned char>(i & 0xFF));
    std::string name = gbk::CutToWidth(list[i], kCategoryNameWidth);
    // Replaces as many bytes as it puts in, so the record stays 25 bytes long and the rest of the
    // field stays zero. A record of another length would shift all the records after it for the
    // reader.
    record.replace(1, name.size(), name);
    out += record;
  }
  ReplaceFileAtomically(program_dir / kCategoryFileName, out, env);
}

}  // namespace kelvari::userdata
