#ifndef KELVARI_CASES_SEARCH_QUERY_H_
#define KELVARI_CASES_SEARCH_QUERY_H_

// What a full-text search over the cases asks for: words that must all occur
// (each in any of the chosen fields of a case), and the cases it considers (a
// range of days by the Gregorian time, a kind).
//
//   SearchQuery q;
//   q.words = SplitQueryWords(typed);      // code page 936
//   q.fields = FieldBit(Field::kAsker);    // asker only
//   q.from_day = ParseDayBound("2019", DayBound::kFirst);
//
// Texts are code page 936 bytes; `ConvertTypedText` turns what a user typed
// (UTF-8) into them and names the first character the code page cannot hold.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "store/index_record.h"

namespace kelvari::cases {

// The places of a case a word can occur in: the header fields of its record
// and its text.
enum class Field : uint8_t {
  kAsker,
  kInterpreter,
  kSubject,
  kCategory,
  kMethod,
  kGregorian,  // the Gregorian time text
  kLunar,      // the lunar date and pillar text
  kHexagram,   // the cast hexagram's name (six-line cases)
  kText,       // the case text
};
inline constexpr int kFieldCount = 9;
inline constexpr uint32_t FieldBit(Field f) { return 1u << static_cast<unsigned>(f); }
inline constexpr uint32_t kAllFields = (1u << kFieldCount) - 1;

// The field's name on the command line ("asker", "text", ...).
std::string_view FieldName(Field f);
std::optional<Field> FieldNamed(std::string_view name);

// The value of a header field in a record (up to its first zero byte); empty
// for kText, and for kHexagram in a Qi Men case (whose hexagram carries no
// meaning).
std::string_view HeaderField(const store::DAray& record, Field f);
// The same from a record's 468 bytes where they lie (a search reads the index
// in place and copies only the records it finds).
std::string_view HeaderField(std::string_view record_bytes, Field f);
// Where field f lies in a record: its offset and width; 0 and 0 for kText.
std::pair<size_t, size_t> HeaderFieldPlace(Field f);

enum class KindFilter : uint8_t { kAny, kSixLine, kQimen };

// A query holds at most this many words (the search keeps one bit per word
// and case); the search looks at the first kMaxWords only.
inline constexpr size_t kMaxWords = 64;

struct SearchQuery {
  std::vector<std::string> words;   // code page 936, none empty; all must occur
  uint32_t fields = kAllFields;     // FieldBit()s
  std::optional<int32_t> from_day;  // yyyymmdd, inclusive
  std::optional<int32_t> to_day;    // yyyymmdd, inclusive
  KindFilter kind = KindFilter::kAny;
};

// Whether the record is one the query considers (kind and day range; a case
// whose Gregorian time cannot be read lies outside every range). A Qi Men
// case is any case of a kind other than six-line, as the tree shows it.
bool RecordInScope(const store::DAray& record, const SearchQuery& query);
bool RecordInScope(std::string_view record_bytes, const SearchQuery& query);
// Whether the query considers every case (no kind, no day range).
bool ScopesEveryCase(const SearchQuery& query);

// The day of a Gregorian time text such as " 2026年, 12月, 22日, 10时":
// its first three numbers as yyyymmdd; nothing when they do not make a date.
std::optional<int32_t> CaseDay(std::string_view gregorian_text);

// "2019", "2019-05" or "2019-05-06" as the first or the last day it covers
// (yyyymmdd); nothing for any other text.
enum class DayBound { kFirst, kLast };
std::optional<int32_t> ParseDayBound(std::string_view text, DayBound bound);

// The words of a typed query: separated by blanks (ASCII or the ideographic
// blank); a stretch in double quotes is one word, blanks and all.
std::vector<std::string> SplitQueryWords(std::string_view gbk_text);

// UTF-8 text as code page 936, or the first character that the code page
// cannot hold (in UTF-8; invalid UTF-8 gives its first bad byte's position's
// character as U+FFFD).
struct ConvertedText {
  std::string gbk;
  std::string unencodable;  // empty when the conversion succeeded
  bool ok() const { return unencodable.empty(); }
};
ConvertedText ConvertTypedText(std::string_view utf8);

}  // namespace kelvari::cases

#endif  // KELVARI_CASES_SEARCH_QUERY_H_
