#include "cli/annotation_arg.h"

#include "base/encoding.h"

namespace kelvari::cli {
namespace {

template <typename T>
T Choice(const Args& args, const Option& option, std::optional<T> (*of_key)(std::string_view),
         T fallback) {
  auto v = args.Value(option.name);
  if (!v) return fallback;
  std::optional<T> value = of_key(*v);
  if (!value) {
    throw UsageError(std::string(option.name) + " takes " + option.value_name + ", not '" +
                     encoding::GbkToUtf8(*v) + "'");
  }
  return *value;
}

}  // namespace

sixline::AnnotationSettings AnnotationSettingsArg(const Args& args) {
  sixline::AnnotationSettings s;
  s.tomb_school = Choice(args, kTombSchoolOption, sixline::TombSchoolOfKey, s.tomb_school);
  s.guiren = Choice(args, kGuirenOption, sixline::GuirenVerseOfKey, s.guiren);
  s.yin_blade = Choice(args, kYangrenOption, sixline::YinBladeOfKey, s.yin_blade);
  s.trigram_echo = Choice(args, kFanyinOption, sixline::TrigramEchoOfKey, s.trigram_echo);
  s.void_qualifier = args.Has(kVoidQualifierOption.name);
  return s;
}

bool AnyAnnotationOption(const Args& args) {
  return args.Has(kTombSchoolOption.name) || args.Has(kGuirenOption.name) ||
         args.Has(kYangrenOption.name) || args.Has(kFanyinOption.name) ||
         args.Has(kVoidQualifierOption.name);
}

}  // namespace kelvari::cli
