#include "cases/scripted_case.h"

#include "almanac/moment.h"
#include "base/gbk.h"
#include "cases/editor_checks.h"
#include "qimen/plate.h"
#include "sixline/casting.h"
#include "sixline/chart_state.h"
#include "sixline/gua_tables.h"
#include "store/index_record.h"

namespace kelvari::cases {
namespace {

// What the time window tells of a moment.
almanac::MomentInfo Describe(const CaseMoment& m, const almanac::TermTable* terms) {
  return almanac::DescribeMoment(terms, almanac::MomentAt(m.year, m.month, m.day, m.hour, m.minute),
                                 m.conventions);
}

// The editor's working state of one case: its values, its chart and the
// conventions its moment was last taken under.
struct Draft {
  EditorValues values;
  sixline::GuaChartState chart;
  std::optional<almanac::ChartingConventions> cast_with;
  std::optional<almanac::MomentInfo> info;  // of the moment taken, when one was
  std::string text;                         // the stored case text
};

// Taking a moment from the time window: both time texts, the spirits of its
// day stem, in Qi Men mode the ju box at the moment's ju.
void TakeMoment(Draft& d, const CaseMoment& m, const almanac::TermTable* terms) {
  almanac::MomentInfo info = Describe(m, terms);
  d.values.gregorian_time = almanac::StatusValue(info.gregorian_text);
  d.values.lunar_time = almanac::StatusValue(info.lunar_text);
  d.chart.SetDayStem(info.day_pillar);
  if (d.values.qimen) d.values.ju_text = JuEntryOfPrefix(info.ju);
  d.cast_with = m.conventions;
  d.info = std::move(info);
}

std::optional<std::string> Cast(Draft& d, const CaseCasting& c) {
  switch (c.way) {
    case CaseCasting::Way::kTime: {
      if (!d.info || !d.info->lunar) {
        return std::string("a time casting needs a moment inside the calendar tables (--time)");
      }
      if (!sixline::TimeGua(d.chart, d.values.lunar_time, d.info->lunar->month,
                            d.info->lunar->day)) {
        return CastFailedMessage();
      }
      return std::nullopt;
    }
    case CaseCasting::Way::kNumbers: {
      const auto numbers =
          c.first < 0 || c.second < 0 ? std::nullopt : sixline::DoubleNumbers(c.first, c.second);
      if (!numbers) {
        return "the numbers of a two-number casting are whole numbers from 0 to " +
               std::to_string(sixline::kDoubleNumberLimit);
      }
      if (!sixline::NumGua(d.chart, *numbers)) return CastFailedMessage();
      return std::nullopt;
    }
    case CaseCasting::Way::kCode: {
      if (sixline::FindGuaByCode(c.code_or_name) && c.code_or_name.size() == 6) {
        sixline::CodeGua(d.chart, c.code_or_name, sixline::MovingFlags{});
        return std::nullopt;
      }
      if (auto row = sixline::FindGuaByFullCode(c.code_or_name)) {
        d.chart.InstallRow(*row);
        return std::nullopt;
      }
      return "'" + c.code_or_name +
             "' is no hexagram code (six line digits, top line first, or the eight characters "
             "of a table row, e.g. 11111114)";
    }
    case CaseCasting::Way::kName: {
      auto row = sixline::FindGuaByName(c.code_or_name);
      if (!row) return "'" + c.code_or_name + "' is no hexagram name of the table";
      d.chart.InstallRow(*row);
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// The moving lines set by hand: each line whose state differs is toggled.
void SetMoving(Draft& d, const sixline::MovingFlags& flags) {
  for (int line = 1; line <= sixline::kLineCount; ++line) {
    const bool want = flags[static_cast<size_t>(sixline::CodeIndexOfLine(line))];
    if (d.chart.is_moving(line) != want) d.chart.ToggleLine(line);
  }
}

std::optional<std::string> ChooseCategory(EditorValues& v, const std::string& name,
                                          const std::vector<std::string>& categories) {
  for (size_t i = 0; i < categories.size(); ++i) {
    if (categories[i] == name) {
      v.category = name;
      v.category_index = static_cast<int>(i);
      return std::nullopt;
    }
  }
  std::string known;
  for (const std::string& c : categories) known += (known.empty() ? "" : ", ") + c;
  return "'" + name + "' is no category of the list (" + known +
         "; the options dialog adds categories)";
}

std::optional<std::string> ChooseMethod(EditorValues& v, const std::string& method) {
  for (const std::string& m : CastingMethods()) {
    if (m == method) {
      v.method = method;
      return std::nullopt;
    }
  }
  std::string known;
  for (const std::string& m : CastingMethods()) known += (known.empty() ? "" : ", ") + m;
  return "'" + method + "' is no casting method (" + known + ")";
}

// The choices common to a new case and an edit, in the order the editor
// takes them, then its save checks.
MadeCase Finish(Draft d, const CaseChoices& c, const almanac::TermTable* terms,
                const std::vector<std::string>& categories) {
  MadeCase out;
  auto refuse = [&out](std::string why) {
    out.refusal = std::move(why);
    return out;
  };
  if (c.moment) TakeMoment(d, *c.moment, terms);
  if (d.values.qimen && (c.casting || c.moving)) {
    return refuse("a Qi Men case takes no six-line casting or moving lines");
  }
  if (c.casting) {
    if (c.moving && (c.casting->way == CaseCasting::Way::kTime ||
                     c.casting->way == CaseCasting::Way::kNumbers)) {
      return refuse("a time or number casting sets the moving lines itself");
    }
    if (auto why = Cast(d, *c.casting)) return refuse(*why);
  }
  if (c.moving) SetMoving(d, *c.moving);
  if (c.ju) {
    if (!d.values.qimen) return refuse("a ju goes with a Qi Men case");
    const auto index = qimen::JuIndexOfText(*c.ju);
    if (!index) return refuse("'" + *c.ju + "' is no ju (阳一 .. 阳九, 阴一 .. 阴九)");
    d.values.ju_text = qimen::JuEntryText(*index);
  }
  if (c.asker) d.values.asker = *c.asker;
  if (c.interpreter) d.values.interpreter = *c.interpreter;
  if (c.subject) d.values.subject = *c.subject;
  if (c.category) {
    if (auto why = ChooseCategory(d.values, *c.category, categories)) return refuse(*why);
  }
  if (c.method) {
    if (auto why = ChooseMethod(d.values, *c.method)) return refuse(*why);
  }
  if (c.text) d.text = CaseTextOfBoxText(*c.text);

  d.values.gua_code = d.chart.gua_code();
  d.values.gua_name = d.chart.name();
  d.values.moving = d.chart.moving();

  // The editor's checks, in its order; a ju that no entry of the ju box
  // shows charts nothing.
  const bool charted = qimen::JuIndexOfText(d.values.ju_text).has_value();
  const bool text_empty = c.text ? c.text->empty() : d.text.empty();
  if (auto refusal =
          CheckSave(d.values.qimen, charted, gbk::Trim(d.values.subject).empty(), text_empty)) {
    return refuse(SaveRefusalMessage(*refusal));
  }
  if (auto why = FieldTooLong(d.values)) return refuse(*why);
  // A chart cast by conventions other than the built-in ones says so in the
  // text's first line, as the editor writes it.
  if (d.cast_with && !d.cast_with->IsDefault()) {
    d.text = WithConventionsLine(d.text, almanac::ConventionsLine(*d.cast_with));
  }
  out.values = std::move(d.values);
  out.text = std::move(d.text);
  return out;
}

}  // namespace

std::vector<std::string> CastingMethods() {
  return {"摇钱起卦", "时间起卦", "加数起卦", "双数起卦", "其它方式"};
}

MadeCase MakeNewCase(const CaseChoices& choices, const CaseMoment& now,
                     const almanac::TermTable* terms, const std::vector<std::string>& categories) {
  Draft d;
  if (!categories.empty()) {
    d.values.category = categories.front();
    d.values.category_index = 0;
  }
  d.values.method = CastingMethods().front();
  // The editor opens in six-line mode at the current moment and switches to
  // Qi Men mode afterwards, so that no ju is charted until a time is set.
  TakeMoment(d, now, terms);
  d.values.qimen = choices.qimen;
  return Finish(std::move(d), choices, terms, categories);
}

MadeCase MakeEditedCase(const store::DAray& record, std::string_view text,
                        const CaseChoices& choices, const almanac::TermTable* terms,
                        const std::vector<std::string>& categories) {
  Draft d;
  d.values = ValuesOfRecord(record);
  for (auto [field, prompt] : {std::pair{&d.values.asker, AskerPrompt()},
                               std::pair{&d.values.interpreter, InterpreterPrompt()},
                               std::pair{&d.values.subject, SubjectPrompt()}}) {
    if (*field == prompt) field->clear();
  }
  d.text = std::string(text);
  // The stored category shows as the entry that holds it (whose index is then
  // stored), or stays as stored when no entry does.
  if (auto entry = CategoryEntryOf(categories, d.values.category_index, d.values.category)) {
    d.values.category_index = *entry;
  } else if (d.values.category.empty()) {
    d.values.category_index = -1;
  }
  // The chart as stored: the base hexagram and every stored moving line.
  d.chart.SetDayStem(sixline::DayStemOfLunarText(d.values.lunar_time));
  d.chart.LoadStored(d.values.gua_code, d.values.gua_name, d.values.moving);
  return Finish(std::move(d), choices, terms, categories);
}

std::string BoxTextOfFileText(std::string_view file_text) {
  std::string out;
  out.reserve(file_text.size());
  for (size_t i = 0; i < file_text.size(); ++i) {
    if (file_text[i] == '\r') {
      if (i + 1 < file_text.size() && file_text[i + 1] == '\n') ++i;
      out += '\n';
    } else {
      out += file_text[i];
    }
  }
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

std::optional<std::string> FieldTooLong(const EditorValues& v) {
  using namespace store::field;
  const struct {
    const std::string* value;
    const char* caption;
    size_t width;
  } fields[] = {
      {&v.asker, "求占人", kAskerWidth},
      {&v.interpreter, "解卦人", kInterpreterWidth},
      {&v.subject, "主题", kSubjectWidth},
      {&v.category, "类别", kCategoryWidth},
  };
  for (const auto& f : fields) {
    if (f.value->size() > f.width) {
      return std::string(f.caption) + "最多" + std::to_string(f.width) + "个字节（" +
             std::to_string(f.width / 2) + "个汉字），给出的有" + std::to_string(f.value->size()) +
             "个字节";
    }
  }
  return std::nullopt;
}

}  // namespace kelvari::cases
