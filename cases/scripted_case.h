#ifndef KELVARI_CASES_SCRIPTED_CASE_H_
#define KELVARI_CASES_SCRIPTED_CASE_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "almanac/conventions.h"
#include "almanac/moment.h"
#include "almanac/solar_terms.h"
#include "cases/editor_record.h"
#include "sixline/gua_chart.h"

// A case written or changed without the editor's window (the command line):
// what a script gives (the moment, the casting, the header fields, the text)
// turned into the values and the case text that the case editor would save
// for the same choices, by the editor's own rules and through its record
// assembly (editor_record.h). The checks are the editor's too: what it would
// refuse (no subject or text, a Qi Men case without a ju, a field longer than
// its record field, a category the list does not hold) is refused here.
//
//   CaseChoices c;  c.subject = "..."; c.text = "...";
//   auto made = MakeNewCase(c, terms, AllCategories(dir));
//   if (made.refusal) ... else SaveCase(store, made.values, made.text, {});
namespace kelvari::cases {

// How the hexagram is cast; each way ends in the editor's casting cores.
struct CaseCasting {
  enum class Way {
    kTime,     // "时间起卦" on the case's moment
    kNumbers,  // "双数起卦" with `first` and `second` (0 to 49)
    kCode,     // a YaoCode (six digits, as the coins give) or a whole GuaCode
    kName,     // "手选起卦": a hexagram name of the table
  };
  Way way = Way::kTime;
  long first = 0, second = 0;
  std::string code_or_name;
};

// The moment as chosen in the time window: the clock time and the
// conventions its pillars and ju follow.
struct CaseMoment {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  almanac::ChartingConventions conventions;
};

// Every choice is optional: for a new case an absent one is what the editor
// starts with, for an edit it keeps what the case holds. Texts are code page
// 936 bytes.
struct CaseChoices {
  bool qimen = false;  // a new case only: the editor in Qi Men mode
  std::optional<CaseMoment> moment;
  std::optional<CaseCasting> casting;
  // The moving lines set by hand after the casting (six 0/1, line 6 first),
  // as the editor's "设置之卦" toggles them.
  std::optional<sixline::MovingFlags> moving;
  // The ju chosen in the ju box ("阳一" or "阳一局"); otherwise the moment's.
  std::optional<std::string> ju;
  std::optional<std::string> asker, interpreter, subject, category, method;
  // The interpretation text as typed into the text box: lines joined by LF.
  std::optional<std::string> text;
};

// What the editor would save, or why it would not.
struct MadeCase {
  std::optional<std::string> refusal;  // code page 936; nothing when the case can be saved
  EditorValues values;
  std::string text;  // the stored case text (every line ended by CR LF)
};

// A new case. The editor opens at `now` (its time texts, in six-line mode);
// `choices.moment` is a moment then set in the time window, which in Qi Men
// mode also charts the moment's ju (without it, or a ju chosen, a Qi Men case
// is refused as the editor refuses it). `terms` is the solar-term table
// (nullptr when missing); `categories` the category box's entries
// (userdata::AllCategories).
MadeCase MakeNewCase(const CaseChoices& choices, const CaseMoment& now,
                     const almanac::TermTable* terms, const std::vector<std::string>& categories);

// The stored case `record` with `text` changed by `choices`: only the choices
// given change; a new moment gives new time texts (and, in a Qi Men case, the
// moment's ju unless one is chosen), a casting or moving lines a new chart,
// as the editor does for a loaded case. `choices.qimen` is not read: a case
// keeps its kind.
MadeCase MakeEditedCase(const store::DAray& record, std::string_view text,
                        const CaseChoices& choices, const almanac::TermTable* terms,
                        const std::vector<std::string>& categories);

// The methods of the casting-method box, in its order.
std::vector<std::string> CastingMethods();

// A text given in a file or on standard input as the text box holds it: CR LF
// and a lone CR end lines as LF does, and the line end that closes the file
// starts no empty last line.
std::string BoxTextOfFileText(std::string_view file_text);

// The first header field whose value is longer than its record field, named
// with its caption and its width in bytes; nothing when all fit.
std::optional<std::string> FieldTooLong(const EditorValues& values);

}  // namespace kelvari::cases

#endif  // KELVARI_CASES_SCRIPTED_CASE_H_
