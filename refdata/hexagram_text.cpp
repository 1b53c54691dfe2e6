#include "refdata/hexagram_text.h"

#include "base/gbk.h"
#include "base/gbk_find.h"
#include "refdata/line_reader.h"

namespace kelvari::refdata {

namespace {
constexpr std::string_view kOpen = "《";
constexpr std::string_view kClose = "》";
}  // namespace

std::optional<std::vector<std::string>> FindHexagramText(const std::filesystem::path& program_dir,
                                                         std::string_view name, Env& env) {
  auto reader = LineReader::Open(program_dir / kGuaCiFileName, env);
  if (!reader) return std::nullopt;
  std::string header = std::string(kOpen) + std::string(name) + std::string(kClose);
  for (;;) {
    auto line = reader->Next();
    if (!line) return std::nullopt;
    if (gbk::ContainsOnBoundary(*line, header)) break;
  }
  auto line = reader->Next();
  if (!line) return std::nullopt;  // the header was the last line
  std::vector<std::string> text;
  while (line && !line->starts_with(kOpen)) {
    text.push_back(std::move(*line));
    line = reader->Next();
  }
  return text;
}

std::string HexagramNameFromCaption(std::string_view caption) {
  if (caption.find("<< ") == std::string_view::npos) return std::string(gbk::Trim(caption));
  size_t end = caption.find(" >>");
  if (end == std::string_view::npos || end < 3) return std::string();
  return std::string(gbk::Trim(caption.substr(3, end - 3)));
}

}  // namespace kelvari::refdata
