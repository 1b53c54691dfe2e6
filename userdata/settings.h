#ifndef KELVARI_USERDATA_SETTINGS_H_
#define KELVARI_USERDATA_SETTINGS_H_

#include <filesystem>
#include <string>

#include "almanac/conventions.h"
#include "sixline/annotations.h"
#include "userdata/ini_profile.h"

// The settings the program keeps in its two profiles, both in the per-user
// configuration directory (ConfigDir()): the private profile "TESSLI"
// with sections "TForm1" (the main window's layout values, read only) and
// "TESSLY" (display options and personal details), and the system profile
// "WIN.INI" with the startup password entry (see password.h). The window
// layout file "TESSLI.INI" beside them is the windows' own.
namespace kelvari::userdata {

inline constexpr const char* kPrivateProfileName = "TESSLI";
inline constexpr const char* kSystemProfileName = "WIN.INI";
inline constexpr const char* kLayoutFileName = "TESSLI.INI";

inline constexpr const char* kMainWindowSection = "TForm1";
inline constexpr const char* kOptionsSection = "TESSLY";

// The profiles in `config_dir`, and in the user's configuration directory.
IniProfile PrivateProfile(const std::filesystem::path& config_dir);
IniProfile SystemProfile(const std::filesystem::path& config_dir);
IniProfile PrivateProfile();
IniProfile SystemProfile();

// The display options ("TESSLY": "GuShi", "QiMenJX", "LUOGONG", "BiaoZhu"),
// all true by default: the traditional six-line style, Qi Men cells coloured
// by their nature, trigram names shown in the palace boxes, and the charts'
// annotations (the marks beside the lines, the summary under the chart and
// the marked palaces of the plate). "BiaoZhu" is written only while the
// annotations are hidden.
struct DisplaySettings {
  bool gu_shi = true;
  bool qimen_jx = true;
  bool luo_gong = true;
  bool annotations = true;
  friend bool operator==(const DisplaySettings&, const DisplaySettings&) = default;
};

// The user's details ("TESSLY": "FromName", "DanWei", "EMailName"), empty by
// default; stored only.
struct PersonalDetails {
  std::string from_name;
  std::string dan_wei;  // organisation
  std::string email_name;
  friend bool operator==(const PersonalDetails&, const PersonalDetails&) = default;
};

// The main window's starting layout ("TForm1"), never written by the program.
struct MainWindowSettings {
  int tv_width = 120;                 // "TV_WIDTH", case tree width in pixels
  int panel2_height = 180;            // "PANEL2_HEIGHT", chart panel height in pixels
  int font_size = 9;                  // "BigTxt_FontSize", viewer font point size
  std::string font_name = "Courier";  // "BigTxt_FontName"
  friend bool operator==(const MainWindowSettings&, const MainWindowSettings&) = default;
};

DisplaySettings ReadDisplaySettings(const IniProfile& tessli);
PersonalDetails ReadPersonalDetails(const IniProfile& tessli);
MainWindowSettings ReadMainWindowSettings(const IniProfile& tessli);

// The charting conventions ("TESSLY"): "JuMethod" 0 split-fill (default), 1
// intercalation, 2 Mao Shan; "DayChange" 0 (default) or 23; "SolarTime" 1 for
// true solar time at "SolarLongitude" (degrees east, e.g. 87.6), the place
// "SolarPlace" (empty for a typed longitude). Unknown values read as the
// defaults; a longitude outside 73..135 turns solar time off.
almanac::ChartingConventions ReadChartingConventions(const IniProfile& tessli);
// Writes them; keys that are absent stay absent while their value is the
// default, so that a user who never chose leaves the file as it was.
void WriteChartingConventions(IniProfile& tessli, const almanac::ChartingConventions& c);

// The schools' choices for the chart annotations ("TESSLY"): "TombSchool" 0
// (earth shares water's tomb, default) or 1 (fire's); "GuiRen" 0 (甲戊兼牛羊,
// default) or 1 (甲戊庚牛羊); "YangRen" 0 (a yin stem's blade after its 禄,
// default), 1 (before it) or 2 (none); "FanYin" 0 (trigram pairs, default) or
// 1 (by the branches); "VoidQualifier" 0 (default) or 1. Unknown values read
// as the defaults.
sixline::AnnotationSettings ReadAnnotationSettings(const IniProfile& tessli);
// Writes them as the conventions are written: a key that is absent stays
// absent while its value is the default.
void WriteAnnotationSettings(IniProfile& tessli, const sixline::AnnotationSettings& s);

// What the options dialog's confirm writes: the details and the display
// options, in one rewrite of the file. IoError on failure.
void WriteOptions(IniProfile& tessli, const PersonalDetails& details,
                  const DisplaySettings& display);
// The annotations' switch alone (the main window's menu), at once.
void WriteAnnotationsShown(IniProfile& tessli, bool shown);

}  // namespace kelvari::userdata

#endif  // KELVARI_USERDATA_SETTINGS_H_
