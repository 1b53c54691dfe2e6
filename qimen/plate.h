#ifndef KELVARI_QIMEN_PLATE_H_
#define KELVARI_QIMEN_PLATE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The vocabulary of the nine-palace plate: palaces, the ring of the eight
// outer palaces, the nine stars, the eight doors, the eight spirits, the 18
// ju entries and the colour rule of the chart cells.
//
// Palaces are numbered 1..9 by the Luo Shu square and drawn as
//   4 9 2 / 3 5 7 / 8 1 6;
// palace 5 is the centre. The outer palaces form a clockwise ring, positions
// 0..7 holding palaces 4, 9, 2, 7, 6, 1, 8, 3. Stars and doors are numbered
// by their home palace; spirits in the order the yang dun lays them out.
// Everything here is numbers; the Text functions give the code page 936
// texts for the edges (display, case text, command line).
//
//   qimen::StarText(qimen::Star::kCanopy)   // the star of palace 1
namespace kelvari::qimen {

constexpr int kPalaceCount = 9;
constexpr int kCentrePalace = 5;
constexpr int kRingSize = 8;

// Palace at ring position 0..7 (wrapped).
int RingPalace(int position);
// Ring position of an outer palace; the centre counts as palace 2 (both the
// star turning and the spirits treat it so).
int RingPosition(int palace);

// "一宫" .. "九宫" and the bare numerals "一" .. "九"; empty outside 1..9.
std::string PalaceName(int palace);
std::string PalaceNumeral(int palace);
// Palace of a name "一宫".."九宫"; nothing otherwise.
std::optional<int> PalaceOfName(std::string_view name);
// The trigram of an outer palace (1 坎, 2 坤, 3 震, 4 巽, 6 乾, 7 兑, 8 艮,
// 9 离), one character; empty for the centre.
std::string PalaceTrigram(int palace);
// The title of the eight-palace window that "九宫数理" opens for a palace,
// e.g. "坎宫属水" for palace 1; empty for the centre (the window keeps its title).
std::string PalaceWindowTitle(int palace);

// Stars by home palace (天篷 1, 天芮 2, 天冲 3, 天辅 4, 天禽 5, 天心 6,
// 天柱 7, 天任 8, 天英 9).
enum class Star : uint8_t {
  kNone = 0,
  kCanopy = 1,      // 天篷星
  kGrain = 2,       // 天芮星
  kImpulse = 3,     // 天冲星
  kAssistant = 4,   // 天辅星
  kBird = 5,        // 天禽星
  kHeart = 6,       // 天心星
  kPillar = 7,      // 天柱星
  kAmbassador = 8,  // 天任星
  kHero = 9,        // 天英星
};
inline Star StarOfHome(int palace) { return static_cast<Star>(palace); }

// Doors by home palace; the centre borrows the door of palace 2.
enum class Door : uint8_t {
  kNone = 0,
  kRest = 1,    // 休门
  kDeath = 2,   // 死门
  kHarm = 3,    // 伤门
  kBlock = 4,   // 杜门
  kOpen = 6,    // 开门
  kFright = 7,  // 惊门
  kLife = 8,    // 生门
  kView = 9,    // 景门
};
Door DoorOfHome(int palace);  // palace 5 gives kDeath

// Spirits, numbered in the order the yang dun lays them clockwise.
enum class Spirit : uint8_t {
  kNone = 0,
  kChief = 1,       // 值符
  kSerpent = 2,     // 腾蛇
  kMoon = 3,        // 太阴
  kHarmony = 4,     // 六合
  kTiger = 5,       // 白虎
  kTortoise = 6,    // 玄武
  kNineEarth = 7,   // 九地
  kNineHeaven = 8,  // 九天
};

// The rings in clockwise order from palace 1 (index 0..7, wrapped).
Star StarRingAt(int index);
int StarRingIndex(Star star);  // -1 for kNone and kBird (not on the ring)
Door DoorRingAt(int index);
int DoorRingIndex(Door door);  // -1 for kNone
// Spirit j (0..7) laid clockwise from the lead palace in yang or yin dun.
Spirit SpiritLaidAt(int j, bool yang);

// Texts; empty for kNone.
std::string StarText(Star star);
std::string DoorText(Door door);
std::string SpiritText(Spirit spirit);
std::optional<Star> StarOfText(std::string_view text);
std::optional<Door> DoorOfText(std::string_view text);
std::optional<Spirit> SpiritOfText(std::string_view text);

// Ju entries, index 0..17 in the chooser's order: yang 1..9, then yin 1..9.
constexpr int kJuCount = 18;
bool IsYangJu(int ju_index);
int JuDigit(int ju_index);  // 1..9
// From and to the almanac's ju numbers (+1..+9 yang, -1..-9 yin).
std::optional<int> JuIndexOfNumber(int ju_number);
int JuNumberOfIndex(int ju_index);
// The chooser's entry text, e.g. "阳一局".
std::string JuEntryText(int ju_index);
// Index of a ju text ("阳一") or of an entry text ("阳一局"); nothing otherwise.
std::optional<int> JuIndexOfText(std::string_view text);

// Colours of the star, door, spirit and 禽 cells. With the option that turns
// them on (`QiMenJX`) each item has its fixed colour; with it off every one of
// these cells is black.
enum class CellColour : uint8_t { kBlack, kRed, kBlue };
CellColour StarColour(Star star, bool colours_on);
CellColour DoorColour(Door door, bool colours_on);
CellColour SpiritColour(Spirit spirit, bool colours_on);
CellColour QinColour(bool has_mark, bool colours_on);
// "black", "red", "blue": for machine-readable output.
const char* ColourName(CellColour colour);

}  // namespace kelvari::qimen

#endif  // KELVARI_QIMEN_PLATE_H_
