#include "almanac/sexagenary.h"

#include <array>

namespace kelvari::almanac {
namespace {

constexpr std::array<const char*, 10> kStems = {"甲", "乙", "丙", "丁", "戊",
                                                "己", "庚", "辛", "壬", "癸"};
constexpr std::array<const char*, 12> kBranches = {"子", "丑", "寅", "卯", "辰", "巳",
                                                   "午", "未", "申", "酉", "戌", "亥"};

struct Decade {
  const char* name;
  int head_branch;
  int yi_stem;
  int void1, void2;
  const char* void_text1;
  const char* void_text2;
};
constexpr std::array<Decade, 6> kDecades = {{
    {"甲子旬", 1, 5, 11, 12, "戌亥空", ""},
    {"甲戌旬", 11, 6, 9, 10, "申空", "酉空"},
    {"甲申旬", 9, 7, 7, 8, "午空", "未空"},
    {"甲午旬", 7, 8, 5, 6, "辰巳空", ""},
    {"甲辰旬", 5, 9, 3, 4, "卯空", "寅空"},
    {"甲寅旬", 3, 10, 1, 2, "子空", "丑空"},
}};

// 戊 己 庚 辛 壬 癸 丁 丙 乙
constexpr std::array<int, 9> kQimenOrder = {5, 6, 7, 8, 9, 10, 4, 3, 2};

constexpr std::array<const char*, 5> kPhases = {"金", "木", "水", "火", "土"};
constexpr std::array<Phase, 12> kBranchPhase = {
    Phase::kWater, Phase::kEarth, Phase::kWood,  Phase::kWood,  Phase::kEarth, Phase::kFire,
    Phase::kFire,  Phase::kEarth, Phase::kMetal, Phase::kMetal, Phase::kEarth, Phase::kWater};

int Wrap(int n, int m) { return ((n % m) + m) % m; }

template <size_t N>
std::optional<int> Find(const std::array<const char*, N>& table, std::string_view text) {
  for (size_t i = 0; i < N; ++i) {
    if (text == table[i]) return static_cast<int>(i) + 1;
  }
  return std::nullopt;
}

}  // namespace

std::string StemText(int n) { return kStems[static_cast<size_t>(Wrap(n - 1, 10))]; }
std::string BranchText(int n) { return kBranches[static_cast<size_t>(Wrap(n - 1, 12))]; }

std::optional<int> StemNumber(std::string_view text) { return Find(kStems, text); }
std::optional<int> BranchNumber(std::string_view text) { return Find(kBranches, text); }

std::string PillarName(int i) {
  int k = Wrap(i, 60);
  return StemText(k % 10 + 1) + BranchText(k % 12 + 1);
}

std::optional<int> PillarIndex(std::string_view pillar) {
  if (pillar.size() != 4) return std::nullopt;
  auto s = StemNumber(pillar.substr(0, 2));
  auto b = BranchNumber(pillar.substr(2, 2));
  if (!s || !b || (*s % 2) != (*b % 2)) return std::nullopt;
  for (int i = 0; i < 60; ++i) {
    if (i % 10 + 1 == *s && i % 12 + 1 == *b) return i;
  }
  return std::nullopt;
}

std::string DecadeName(int decade) { return kDecades[static_cast<size_t>(Wrap(decade, 6))].name; }

std::optional<int> DecadeNumber(std::string_view name) {
  for (int d = 0; d < 6; ++d) {
    if (name == kDecades[static_cast<size_t>(d)].name) return d;
  }
  return std::nullopt;
}

int DecadeOf(int stem, int branch) {
  int head = Wrap(branch - stem + 13 - 1, 12) + 1;
  for (int d = 0; d < 6; ++d) {
    if (kDecades[static_cast<size_t>(d)].head_branch == head) return d;
  }
  return 0;  // unreachable for a stem and branch of equal parity
}

std::string DecadeHeadBranch(int decade) {
  return BranchText(kDecades[static_cast<size_t>(Wrap(decade, 6))].head_branch);
}
std::string DecadeYi(int decade) { return StemText(DecadeYiStem(decade)); }
int DecadeYiStem(int decade) { return kDecades[static_cast<size_t>(Wrap(decade, 6))].yi_stem; }

VoidTexts DecadeVoidTexts(int decade) {
  const Decade& d = kDecades[static_cast<size_t>(Wrap(decade, 6))];
  return {d.void_text1, d.void_text2};
}

VoidBranches DecadeVoid(int decade) {
  const Decade& d = kDecades[static_cast<size_t>(Wrap(decade, 6))];
  return {d.void1, d.void2};
}

VoidBranches PillarVoid(int stem, int branch) {
  auto cyc = [](int n) { return n <= 0 ? n + 12 : n; };
  return {cyc(branch - stem - 1), cyc(branch - stem)};
}

std::string PillarVoidText(int stem, int branch) {
  VoidBranches v = PillarVoid(stem, branch);
  return BranchText(v.first) + BranchText(v.second);
}

int QimenStemOrder(int k) { return kQimenOrder[static_cast<size_t>(Wrap(k, 9))]; }

int HourBranch(int h) {
  if (h == 23 || h == 0) return 1;
  return (h + 1) / 2 + 1;
}

std::string PhaseText(Phase p) { return kPhases[static_cast<size_t>(p)]; }
Phase BranchPhaseOf(int branch) { return kBranchPhase[static_cast<size_t>(Wrap(branch - 1, 12))]; }

std::string BranchPhase(std::string_view branch_text) {
  auto b = BranchNumber(branch_text);
  return b ? PhaseText(BranchPhaseOf(*b)) : std::string();
}

}  // namespace kelvari::almanac
