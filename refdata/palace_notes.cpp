#include "refdata/palace_notes.h"

#include "base/file_lock.h"
#include "base/file_util.h"
#include "base/gbk_find.h"
#include "base/lines.h"
#include "refdata/line_reader.h"

namespace kelvari::refdata {
namespace fs = std::filesystem;

namespace {

// In the order of the window's palace box; titles name the palace's phase.
const char* const kPalaceNames[kPalaceCount] = {"乾", "坎", "艮", "震", "巽", "离", "坤", "兑"};
const char* const kPalaceTitles[kPalaceCount] = {"乾宫属金", "坎宫属水", "艮宫属土", "震宫属木",
                                                 "巽宫属木", "离宫属火", "坤宫属土", "兑宫属金"};
const char* const kTopics[kTopicCount] = {"正象", "卦德", "概念", "方位", "数字", "时间",
                                          "干支", "人物", "人体", "动物", "物体", "场所",
                                          "形状", "天象", "季节", "味觉", "颜色", "病象"};
// Palace index of each Luo Shu palace 1..9 (-1 for the centre): 1 坎, 2 坤,
// 3 震, 4 巽, 6 乾, 7 兑, 8 艮, 9 离.
const int kLuoShuPalace[10] = {-1, 1, 6, 3, 4, -1, 0, 7, 2, 5};

constexpr std::string_view kTopicMark = "<<<";

std::string PalaceLine(std::string_view palace) {
  return "<<<<<<<<" + std::string(palace) + ">>>>>>>>";
}

std::string TopicLine(std::string_view topic) {
  return std::string(kTopicMark) + std::string(topic);
}

}  // namespace

std::string PalaceName(int index) {
  return index >= 0 && index < kPalaceCount ? kPalaceNames[index] : "";
}

std::string PalaceTitle(int index) {
  return index >= 0 && index < kPalaceCount ? kPalaceTitles[index] : "";
}

std::optional<int> PalaceIndexOfTitle(std::string_view title) {
  for (int i = 0; i < kPalaceCount; ++i) {
    if (title == kPalaceTitles[i]) return i;
  }
  return std::nullopt;
}

std::string PalaceOfTitle(std::string_view title) { return std::string(title.substr(0, 2)); }

std::vector<std::string> PalaceTopics() {
  return std::vector<std::string>(kTopics, kTopics + kTopicCount);
}

std::optional<std::string> QimenPalaceTitle(int luoshu_palace) {
  if (luoshu_palace < 1 || luoshu_palace > 9 || kLuoShuPalace[luoshu_palace] < 0)
    return std::nullopt;
  return PalaceTitle(kLuoShuPalace[luoshu_palace]);
}

std::optional<std::vector<std::string>> FindPalaceTopic(const fs::path& program_dir,
                                                        std::string_view palace,
                                                        std::string_view topic, Env& env) {
  auto reader = LineReader::Open(program_dir / kGuaFileName, env);
  if (!reader) return std::nullopt;
  const std::string palace_line = PalaceLine(palace);
  const std::string topic_line = TopicLine(topic);
  std::optional<std::string> line;
  while ((line = reader->Next()) && !gbk::ContainsOnBoundary(*line, palace_line)) {
  }
  if (!line) return std::nullopt;
  while ((line = reader->Next()) && !gbk::ContainsOnBoundary(*line, topic_line)) {
  }
  if (!line) return std::nullopt;
  line = reader->Next();
  if (!line) return std::nullopt;  // the topic line was the last line
  std::vector<std::string> text;
  while (line && !line->starts_with(kTopicMark)) {
    text.push_back(std::move(*line));
    line = reader->Next();
  }
  return text;
}

bool SavePalaceTopic(const fs::path& program_dir, std::string_view palace, std::string_view topic,
                     const std::vector<std::string>& memo_lines, Env& env) {
  const fs::path file = program_dir / kGuaFileName;
  UserFileLock lock(program_dir);
  auto bytes = ReadFileIfExists(file, env);
  if (!bytes) return false;
  const std::vector<std::string> lines = kelvari::lines::SplitFileText(*bytes);
  const std::string palace_line = PalaceLine(palace);
  const std::string topic_line = TopicLine(topic);
  size_t i = 0;
  while (i < lines.size() && !gbk::ContainsOnBoundary(lines[i], palace_line)) ++i;
  if (i == lines.size()) return false;
  ++i;
  while (i < lines.size() && !gbk::ContainsOnBoundary(lines[i], topic_line)) ++i;
  if (i == lines.size()) return false;

  std::vector<std::string> out(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(i) + 1);
  if (memo_lines.empty()) {
    out.emplace_back(" ");
  } else {
    out.insert(out.end(), memo_lines.begin(), memo_lines.end());
  }
  size_t k = i + 1;
  while (k < lines.size() && !lines[k].starts_with(kTopicMark)) ++k;
  out.insert(out.end(), lines.begin() + static_cast<std::ptrdiff_t>(k), lines.end());
  ReplaceFileThroughCopy(file, program_dir / kGuaCopyName, kelvari::lines::JoinCrLfLines(out), 0600,
                         env);
  return true;
}

}  // namespace kelvari::refdata
