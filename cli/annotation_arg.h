#ifndef KELVARI_CLI_ANNOTATION_ARG_H_
#define KELVARI_CLI_ANNOTATION_ARG_H_

#include <optional>
#include <string>

#include "cli/command.h"
#include "sixline/annotations.h"

// The annotation schools' choices on the command line, for the commands that
// annotate a six-line chart (liuyao, show, render --annotate, find --mark):
//   --tomb-school shuitu|huotu              earth's tomb with water's or fire's
//   --guiren jiawu-niuyang|jiawugeng-niuyang the verse of the noble stars
//   --yangren after|before|none             the blade of a yin stem
//   --fanyin trigram|branches               how a trigram's 反吟/伏吟 is read
//   --void-qualifier                        name the kind of each void
// Without them the defaults hold, whatever the desktop program's options
// say, so that a script gives the same answer everywhere (as with the
// charting conventions).
namespace kelvari::cli {

inline constexpr Option kTombSchoolOption{"--tomb-school", 1, "shuitu|huotu", "shuitu huotu"};
inline constexpr Option kGuirenOption{"--guiren", 1, "jiawu-niuyang|jiawugeng-niuyang",
                                      "jiawu-niuyang jiawugeng-niuyang"};
inline constexpr Option kYangrenOption{"--yangren", 1, "after|before|none", "after before none"};
inline constexpr Option kFanyinOption{"--fanyin", 1, "trigram|branches", "trigram branches"};
inline constexpr Option kVoidQualifierOption{"--void-qualifier"};

// The settings the five options give; UsageError for a bad value.
sixline::AnnotationSettings AnnotationSettingsArg(const Args& args);
// True when any of the five was given.
bool AnyAnnotationOption(const Args& args);

}  // namespace kelvari::cli

#endif  // KELVARI_CLI_ANNOTATION_ARG_H_
