#include "bench/bench_store.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>

#include "base/io_error.h"
#include "store/index_record.h"

namespace kelvari::bench {
namespace {

// Words of case texts, the most frequent first: a word's weight falls with its
// rank (1 / (rank + 8)), so that a few terms fill much of every text, as in
// real notes.
const char* const kWords[] = {
    "，",     "。",     "世爻",   "应爻", "用神", "官鬼", "妻财", "父母", "兄弟", "子孙",
    "发动",   "日辰",   "月建",   "旺相", "休囚", "空亡", "此卦", "不",   "的",   "是",
    "有",     "为",     "生",     "克",   "合",   "冲",   "化",   "之",   "以",   "而",
    "可",     "得",     "于",     "在",   "日",   "月",   "年",   "时",   "事",   "成",
    "来",     "去",     "问",     "断",   "：",   "、",   "元神", "忌神", "仇神", "回头生",
    "回头克", "化进神", "化退神", "青龙", "白虎", "朱雀", "玄武", "勾陈", "腾蛇", "卯木",
    "午火",   "酉金",   "子水",   "辰土", "戌土", "丑土", "未土", "寅木", "申金", "巳火",
    "亥水",   "持世",   "临",     "伏",   "飞",   "入墓", "出现", "暗动", "静",   "旬空",
    "月破",   "求财",   "婚姻",   "工作", "出行", "疾病", "官司", "学业", "考试", "家宅",
    "宜守",   "不利",   "可成",   "难成", "大吉", "小凶", "后来", "果然", "应验", "当时",
    "问卦人", "说",     "他",     "她",   "我",   "们",   "这",   "那",   "个",   "一",
    "二",     "三",     "十",     "天",   "后",   "前",   "中",   "上",   "下",   "大",
    "小",     "多",     "少",     "好",   "坏",   "钱",   "人",   "家",   "公司", "老板",
    "朋友",   "孩子",   "父亲",   "母亲", "丈夫", "妻子", "身体", "医院", "合同", "生意",
    "投资",   "股票",   "货款",   "房子", "搬家", "远方", "南方", "北方", "东方", "西方",
    "消息",   "文书",   "印章",   "测",   "占",   "看",   "想",   "要",   "能",   "会",
    "已",     "未",     "再",     "又",   "也",   "就",   "都",   "还",   "很",   "最",
    "更",     "因为",   "所以",   "但是", "如果", "虽然", "然而", "此时", "之后", "以前",
    "卦象",   "爻辞",   "本卦",   "之卦", "变卦", "互卦", "六冲", "六合", "三合", "反吟",
    "伏吟",   "进神",   "退神",   "长生", "帝旺", "墓库", "绝地", "胎养", "甲",   "乙",
    "丙",     "丁",     "戊",     "己",   "庚",   "辛",   "壬",   "癸",   "乾",   "坤",
    "震",     "巽",     "坎",     "离",   "艮",   "兑",
};
constexpr size_t kWordCount = sizeof(kWords) / sizeof(kWords[0]);

const char* const kSurnames[] = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周",
                                 "徐", "孙", "马", "朱", "胡", "郭", "何", "高", "林", "罗"};
const char* const kGiven[] = {"伟", "芳", "娜", "敏",   "静", "丽",   "强", "磊", "军",
                              "洋", "勇", "艳", "杰",   "娟", "涛",   "明", "超", "秀英",
                              "霞", "平", "刚", "桂英", "华", "玉兰", "文"};
const char* const kCategories[] = {"求财", "婚姻", "工作", "疾病", "出行",
                                   "官司", "学业", "家宅", "寻物", "其它"};
const char* const kMethods[] = {"摇钱起卦", "时间起卦", "数字起卦", "手工指定"};
const char* const kSubjects[] = {"问财运",     "问婚姻", "问工作变动", "问父亲病情", "问出行平安",
                                 "问官司输赢", "问考试", "问买卖",     "问合作",     "问失物"};
const char* const kHexagrams[] = {"乾为天", "坤为地", "水雷屯", "山水蒙",   "水天需",
                                  "天水讼", "地水师", "水地比", "风天小畜", "天泽履"};
const char* const kJu[] = {"阳一", "阳三", "阳九", "阴二", "阴四", "阴八"};

class Rng {
 public:
  explicit Rng(uint32_t seed) : g_(seed) {}
  uint32_t Below(uint32_t n) { return static_cast<uint32_t>(g_() % n); }
  bool OneIn(uint32_t n) { return Below(n) == 0; }
  // A standard normal value (Box-Muller), the same on every library.
  double Normal() {
    const double u1 = (static_cast<double>(g_()) + 1.0) / 4294967297.0;
    const double u2 = static_cast<double>(g_()) / 4294967296.0;
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
  }

 private:
  std::mt19937 g_;
};

// Cumulative weights of kWords.
struct WordTable {
  double cumulative[kWordCount];
  double total = 0;
  WordTable() {
    for (size_t i = 0; i < kWordCount; ++i) {
      total += 1.0 / (static_cast<double>(i) + 8.0);
      cumulative[i] = total;
    }
  }
  const char* Pick(Rng& rng) const {
    const double x =
        total * static_cast<double>(rng.Below(1u << 30)) / static_cast<double>(1u << 30);
    const size_t i = static_cast<size_t>(
        std::upper_bound(std::begin(cumulative), std::end(cumulative), x) - std::begin(cumulative));
    return kWords[std::min(i, kWordCount - 1)];
  }
};

size_t TextLength(Rng& rng) {
  const double bytes = 640.0 * std::exp(0.78 * rng.Normal());
  return static_cast<size_t>(std::clamp(bytes, 24.0, 16000.0));
}

std::string MakeText(Rng& rng, const WordTable& words, size_t target) {
  std::string text;
  // The special words go into a line of their own choosing.
  const bool house = rng.OneIn(100), grave = rng.OneIn(1000), city = rng.OneIn(200);
  const bool phrase = rng.OneIn(30);
  while (text.size() + 2 < target) {
    const size_t line_end = std::min(target - 2, text.size() + 30 + rng.Below(90));
    while (text.size() < line_end) {
      text += words.Pick(rng);
      if (rng.OneIn(40)) text += std::to_string(rng.Below(2030));
    }
    if (house && rng.OneIn(3)) text += "想买房，";
    if (grave && rng.OneIn(3)) text += "问迁坟之事，";
    if (city && rng.OneIn(3)) {
      static const char* const kCity[] = {"去Beijing", "在BEIJING", "回beijing"};
      text += kCity[rng.Below(3)];
    }
    if (phrase && rng.OneIn(3)) text += "世爻持官鬼，";
    text += "\r\n";
  }
  // A case that drew a special word keeps it, however short its text.
  if (house && text.find("买房") == std::string::npos) text += "买房\r\n";
  if (grave && text.find("迁坟") == std::string::npos) text += "迁坟\r\n";
  if (city && text.find("eijing") == std::string::npos && text.find("EIJING") == std::string::npos)
    text += "Beijing\r\n";
  if (phrase && text.find("世爻持官鬼") == std::string::npos) text += "世爻持官鬼\r\n";
  return text;
}

std::string ShortText(size_t i) {
  return "断语第一行，说明卦象。\r\n第二行：" + std::to_string(i) + "\r\n";
}

store::CaseIndexRecord MakeRecord(Rng& rng, size_t i) {
  store::CaseIndexRecord r;
  const int year = 1990 + static_cast<int>(rng.Below(37));
  const int month = 1 + static_cast<int>(rng.Below(12));
  const int day = 1 + static_cast<int>(rng.Below(28));
  const int hour = static_cast<int>(rng.Below(24));
  r.gregorian_time = " " + std::to_string(year) + "年, " + std::to_string(month) + "月, " +
                     std::to_string(day) + "日, " + std::to_string(hour) + "时";
  r.lunar_time = " 丙午年, 庚子月, 庚午日, 辛巳时(戌亥空)";
  const uint32_t asker = static_cast<uint32_t>(i * 2654435761u % 500);
  r.asker = std::string(kSurnames[asker % 20]) + kGiven[asker / 20];
  r.interpreter = rng.OneIn(4) ? "李明" : "王明";
  r.category = kCategories[rng.Below(10)];
  r.subject = std::string(kSubjects[rng.Below(10)]) + " " + std::to_string(i + 1);
  r.method = kMethods[rng.Below(4)];
  r.kind = static_cast<uint8_t>(rng.OneIn(5) ? store::kKindQimen : store::kKindSixLine);
  if (r.kind == store::kKindSixLine) {
    r.gua_code = rng.OneIn(2) ? "11111114" : "00000014";
    r.gua_name = kHexagrams[rng.Below(10)];
    for (auto& f : r.moving_flags) f = static_cast<uint8_t>(rng.OneIn(4));
  } else {
    r.ju_prefix = kJu[rng.Below(6)];
  }
  return r;
}

}  // namespace

uint64_t WriteBenchStore(const std::filesystem::path& dir, const StoreShape& shape) {
  std::filesystem::create_directories(dir);
  FILE* idx = std::fopen((dir / "Vantel.IDX").c_str(), "wb");
  FILE* dat = std::fopen((dir / "Vantel.DAT").c_str(), "wb");
  if (idx == nullptr || dat == nullptr) throw IoError("cannot write a store into " + dir.string());
  Rng rng(shape.seed);
  const WordTable words;
  uint64_t offset = 0;
  for (size_t i = 0; i < shape.cases; ++i) {
    store::CaseIndexRecord r = MakeRecord(rng, i);
    const std::string text = shape.texts == TextLengths::kRealistic
                                 ? MakeText(rng, words, TextLength(rng))
                                 : ShortText(i);
    if (offset + text.size() > 0x7fffffffu) throw IoError("the content file would pass 2 GB");
    r.text_offset = static_cast<int32_t>(offset);
    r.text_length = static_cast<int32_t>(text.size());
    offset += text.size();
    const store::DAray d(r);
    std::fwrite(d.view().data(), 1, d.view().size(), idx);
    std::fwrite(text.data(), 1, text.size(), dat);
  }
  const bool ok = std::fclose(idx) == 0;
  if (std::fclose(dat) != 0 || !ok) throw IoError("cannot write a store into " + dir.string());
  return offset;
}

}  // namespace kelvari::bench
