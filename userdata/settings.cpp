/*
 * Maps typed settings structures to and from text keys in the private profile. A reader loads the
 * profile once and takes its keys from that one document, replacing absent or unreadable values
 * with defaults. A writer makes its changes inside a single Update call. Choices are stored as
 * small integers with 0 as the default, so the number chosen in a writer must agree with the one
 * tested in the matching reader.
 */
#include "userdata/settings.h"

#include "base/program_dir.h"

namespace kelvari::userdata {
namespace fs = std::filesystem;

namespace {

// A flag is true for any non-zero integer: "0" gives false, "1" and "2" give true. A missing key
// or text that is no integer gives def.
bool Bool(const IniDocument& doc, const char* key, bool def) {
  auto v = doc.Get(kOptionsSection, key);
  if (!v) return def;
  return ParseProfileInteger(*v).value_or(def ? 1 : 0) != 0;
}

int Int(const IniDocument& doc, const char* key, int def) {
  auto v = doc.Get(kMainWindowSection, key);
  if (!v) return def;
  return ParseProfileInteger(*v).value_or(def);
}

// Absent while shown, so that a user who never hid them keeps the file as it was.
void SetAnnotationsShown(IniDocument& doc, bool shown) {
  // Removing the key is enough to show the annotations, because ReadDisplaySettings takes an
  // absent "BiaoZhu" as true.
  if (shown) {
    doc.Remove(kOptionsSection, "BiaoZhu");
  } else {
    doc.Set(kOptionsSection, "BiaoZhu", "0");
  }
}

}  // namespace

IniProfile PrivateProfile(const fs::path& config_dir) {
  return IniProfile(config_dir / kPrivateProfileName);
}
IniProfile SystemProfile(const fs::path& config_dir) {
  return IniProfile(config_dir / kSystemProfileName);
}
IniProfile PrivateProfile() { return PrivateProfile(ConfigDir()); }
IniProfile SystemProfile() { return SystemProfile(ConfigDir()); }

DisplaySettings ReadDisplaySettings(const IniProfile& tessli) {
  IniDocument doc = tessli.Load();
  DisplaySettings s;
  s.gu_shi = Bool(doc, "GuShi", true);
  s.qimen_jx = Bool(doc, "QiMenJX", true);
  s.luo_gong = Bool(doc, "LUOGONG", true);
  s.annotations = Bool(doc, "BiaoZhu", true);
  return s;
}

PersonalDetails ReadPersonalDetails(const IniProfile& tessli) {
  IniDocument doc = tessli.Load();
  PersonalDetails d;
  d.from_name = doc.Get(kOptionsSection, "FromName").value_or("");
  d.dan_wei = doc.Get(kOptionsSection, "DanWei").value_or("");
  d.email_name = doc.Get(kOptionsSection, "EMailName").value_or("");
  return d;
}

MainWindowSettings ReadMainWindowSettings(const IniProfile& tessli) {
  IniDocument doc = tessli.Load();
  MainWindowSettings s;
  // The structure's own initial values serve as the fallbacks, so the defaults are kept in one
  // place, the header. With no "TV_WIDTH" key the width stays 120.
  s.tv_width = Int(doc, "TV_WIDTH", s.tv_width);
  s.panel2_height = Int(doc, "PANEL2_HEIGHT", s.panel2_height);
  s.font_size = Int(doc, "BigTxt_FontSize", s.font_size);
  s.font_name = doc.Get(kMainWindowSection, "BigTxt_FontName").value_or(s.font_name);
  return s;
}

almanac::ChartingConventions ReadChartingConventions(const IniProfile& tessli) {
  IniDocument doc = tessli.Load();
  almanac::ChartingConventions c;
  // Absent and unreadable values both become 0, the number of the default choice in each test
  // below.
  auto number = [&doc](const char* key) -> long {
    auto v = doc.Get(kOptionsSection, key);
    return v ? ParseProfileInteger(*v).value_or(0) : 0;
  };
  switch (number("JuMethod")) {
    case 1:
      c.ju_method = almanac::JuMethod::kIntercalation;
      break;
    case 2:
      c.ju_method = almanac::JuMethod::kMaoShan;
      break;
    // Any other number, such as 7, keeps the method that ChartingConventions starts with.
    default:
      break;
  }
  // Only exactly 23 switches this on; 0, 1 or 22 all leave it off.
  c.day_changes_at_23 = number("DayChange") == 23;
  if (number("SolarTime") == 1) {
    const auto lon =
        almanac::ParseLongitude(doc.Get(kOptionsSection, "SolarLongitude").value_or(""));
    // Both ends are included. When the text is no longitude or lies outside the range, longitude
    // stays unset, which is how solar time is marked as off, and the place name is not read
    // either.
    if (lon && *lon >= 73.0 && *lon <= 135.0) {
      c.longitude = *lon;
      c.place_name = doc.Get(kOptionsSection, "SolarPlace").value_or("");
    }
  }
  return c;
}

void WriteChartingConventions(IniProfile& tessli, const almanac::ChartingConventions& c) {
  tessli.Update([&c](IniDocument& doc) {
    // Writes a value unless it is the default and the key is absent. An existing key is still
    // overwritten with the default: going back from method 2 to 0 turns "JuMethod" from "2" into
    // "0", since skipping it would leave the old choice in force.
    auto set = [&doc](const char* key, const std::string& value, bool is_default) {
      if (is_default && !doc.Get(kOptionsSection, key)) return;
      doc.Set(kOptionsSection, key, value);
    };
    // The reverse of the switch in ReadChartingConventions; a method added to one needs its number
    // in the other.
    const int method = c.ju_method == almanac::JuMethod::kIntercalation ? 1
                       : c.ju_method == almanac::JuMethod::kMaoShan     ? 2
                                                                        : 0;
    set("JuMethod", std::to_string(method), method == 0);
    set("DayChange", c.day_changes_at_23 ? "23" : "0", !c.day_changes_at_23);
    set("SolarTime", c.longitude ? "1" : "0", !c.longitude);
    // With solar time off, a longitude and place already in the file are left as they are. They
    // have no effect then, because the reader looks at them only when "SolarTime" is 1.
    if (c.longitude) {
      char lon[32];
      // Two decimals are kept, so 87.6 is stored as "87.60" and 87.614 as "87.61".
      std::snprintf(lon, sizeof(lon), "%.2f", *c.longitude);
      set("SolarLongitude", lon, false);
      set("SolarPlace", c.place_name, false);
    }
  });
}

sixline::AnnotationSettings ReadAnnotationSettings(const IniProfile& tessli) {
  IniDocument doc = tessli.Load();
  auto number = [&doc](const char* key) -> long {
    auto v = doc.Get(kOptionsSection, key);
    return v ? ParseProfileInteger(*v).value_or(0) : 0;
  };
  sixline::AnnotationSettings s;
  if (number("TombSchool") == 1) s.tomb_school = sixline::TombSchool::kFireEarth;
  if (number("GuiRen") == 1) s.guiren = sixline::GuirenVerse::kJiaWuGeng;
  // Only 1 and 2 change the blade rule; other numbers keep the structure's initial value.
  switch (number("YangRen")) {
    case 1:
      s.yin_blade = sixline::YinBlade::kBeforeLu;
      break;
    case 2:
      s.yin_blade = sixline::YinBlade::kNone;
      break;
    default:
      break;
  }
  if (number("FanYin") == 1) s.trigram_echo = sixline::TrigramEchoReading::kBranches;
  s.void_qualifier = number("VoidQualifier") == 1;
  return s;
}

void WriteAnnotationSettings(IniProfile& tessli, const sixline::AnnotationSettings& s) {
  tessli.Update([&s](IniDocument& doc) {
    auto set = [&doc](const char* key, int value) {
      // Here 0 is the default for every key, so the value itself tells whether an absent key may
      // stay absent.
      if (value == 0 && !doc.Get(kOptionsSection, key)) return;
      doc.Set(kOptionsSection, key, std::to_string(value));
    };
    set("TombSchool", s.tomb_school == sixline::TombSchool::kFireEarth ? 1 : 0);
    set("GuiRen", s.guiren == sixline::GuirenVerse::kJiaWuGeng ? 1 : 0);
    set("YangRen", s.yin_blade == sixline::YinBlade::kBeforeLu ? 1
                   : s.yin_blade == sixline::YinBlade::kNone   ? 2
                                                               : 0);
    set("FanYin", s.trigram_echo == sixline::TrigramEchoReading::kBranches ? 1 : 0);
    set("VoidQualifier", s.void_qualifier ? 1 : 0);
  });
}

void WriteOptions(IniProfile& tessli, const PersonalDetails& details,
                  const DisplaySettings& display) {
  // Unlike the conventions, these keys are written even when they hold defaults; only "BiaoZhu"
  // may be left out.
  tessli.Update([&](IniDocument& doc) {
    doc.Set(kOptionsSection, "FromName", details.from_name);
    doc.Set(kOptionsSection, "DanWei", details.dan_wei);
    doc.Set(kOptionsSection, "EMailName", details.email_name);
    doc.Set(kOptionsSection, "GuShi", display.gu_shi ? "1" : "0");
    doc.Set(kOptionsSection, "QiMenJX", display.qimen_jx ? "1" : "0");
    doc.Set(kOptionsSection, "LUOGONG", display.luo_gong ? "1" : "0");
    SetAnnotationsShown(doc, display.annotations);
  });
}

void WriteAnnotationsShown(IniProfile& tessli, bool shown) {
  tessli.Update([shown](IniDocument& doc) { SetAnnotationsShown(doc, shown); });
}

}  // namespace kelvari::userdata
