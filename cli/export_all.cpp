#include "cli/export_all.h"

#include <vector>

#include "base/encoding.h"
#include "base/lines.h"
#include "base/program_dir.h"
#include "cli/command.h"
#include "store/case_store.h"
#include "store/exchange.h"
#include "viewer/line_split.h"

namespace kelvari::cli {
namespace fs = std::filesystem;

std::string CaseFileName(size_t position, size_t digits, std::string_view subject) {
  std::string number = std::to_string(position);
  if (number.size() < digits) number.insert(0, digits - number.size(), '0');
  std::string safe;
  for (char c : subject) {
    const auto b = static_cast<unsigned char>(c);
    const bool bad = b < 0x20 || b == 0x7f || c == '/' || c == '\\' || c == ':' || c == '*' ||
                     c == '?' || c == '"' || c == '<' || c == '>' || c == '|';
    safe += bad ? '_' : c;
  }
  const size_t start = safe.find_first_not_of(". ");
  safe = start == std::string::npos ? std::string() : safe.substr(start);
  // Whole UTF-8 characters only.
  if (safe.size() > 80) {
    size_t cut = 80;
    while (cut > 0 && (static_cast<unsigned char>(safe[cut]) & 0xC0) == 0x80) --cut;
    safe.resize(cut);
  }
  while (!safe.empty() && (safe.back() == ' ' || safe.back() == '.')) safe.pop_back();
  return number + (safe.empty() ? std::string() : "-" + safe) + ".tsd";
}

size_t ExportAllCases(const fs::path& dir, size_t width) {
  fs::create_directories(dir);
  store::CaseStore s(ProgramDir());
  const size_t count = s.Count();
  const size_t digits = std::max<size_t>(4, std::to_string(count).size());
  size_t written = 0;
  for (size_t i = 0; i < count; ++i) {
    auto record = s.ReadRecord(i);
    if (!record) break;
    const std::string subject = encoding::GbkToUtf8(record->Decode().subject);
    fs::path file = dir / CaseFileName(i + 1, digits, subject);
    std::error_code ec;
    for (int k = 2; fs::exists(fs::symlink_status(file, ec)); ++k) {
      std::string name = CaseFileName(i + 1, digits, subject);
      name.insert(name.size() - 4, "-" + std::to_string(k));
      file = dir / name;
    }
    std::vector<std::string> lines;
    for (const std::string& line : lines::SplitCaseText(s.ReadText(*record))) {
      for (std::string& piece : viewer::WrapLine(line, static_cast<int>(width))) {
        lines.push_back(std::move(piece));
      }
    }
    store::ExportCaseFile(s.env(), *record, lines, file, PrivateTempDir());
    ++written;
  }
  return written;
}

}  // namespace kelvari::cli
