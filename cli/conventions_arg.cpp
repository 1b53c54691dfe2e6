#include "cli/conventions_arg.h"

#include "base/encoding.h"

namespace kelvari::cli {

almanac::ChartingConventions ConventionsArg(const Args& args) {
  almanac::ChartingConventions c;
  if (auto m = args.Value(kJuMethodOption.name)) {
    std::optional<almanac::JuMethod> method = almanac::JuMethodOfKey(*m);
    for (almanac::JuMethod k : {almanac::JuMethod::kSplitFill, almanac::JuMethod::kIntercalation,
                                almanac::JuMethod::kMaoShan}) {
      // The method's name with or without its last character (法).
      const std::string name = almanac::JuMethodName(k);
      if (*m == name || *m == name.substr(0, name.size() - 2)) method = k;
    }
    if (!method) {
      throw UsageError("'" + encoding::GbkToUtf8(*m) +
                       "' is no ju method (chaibu, zhirun or maoshan)");
    }
    c.ju_method = *method;
  }
  if (auto d = args.Value(kDayChangeOption.name)) {
    if (*d == "23") {
      c.day_changes_at_23 = true;
    } else if (*d != "0" && *d != "00") {
      throw UsageError("--day-change takes 0 (midnight) or 23, not '" + encoding::GbkToUtf8(*d) +
                       "'");
    }
  }
  if (auto p = args.Value(kSolarTimeOption.name)) {
    for (const almanac::SolarPlace& place : almanac::SolarPlaces()) {
      if (*p == place.name) {
        c.longitude = place.longitude;
        c.place_name = place.name;
      }
    }
    if (!c.longitude) {
      const std::optional<double> lon = almanac::ParseLongitude(*p);
      if (!lon || !(*lon >= 73.0 && *lon <= 135.0)) {
        throw UsageError(
            "--solar-time takes a listed city or a longitude in degrees east from 73 "
            "to 135, not '" +
            encoding::GbkToUtf8(*p) + "'");
      }
      c.longitude = *lon;
    }
  }
  return c;
}

}  // namespace kelvari::cli
