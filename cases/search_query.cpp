#include "cases/search_query.h"

#include "base/encoding.h"
#include "base/gbk.h"

namespace kelvari::cases {
namespace {

namespace field = store::field;

constexpr std::string_view kFieldNames[kFieldCount] = {
    "asker",     "interpreter", "subject",  "category", "method",
    "gregorian", "lunar",       "hexagram", "text",
};

// The ideographic blank, which Chinese input methods type for a space.
constexpr std::string_view kWideBlank = "　";

bool DaysInMonthOk(int y, int m, int d) {
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return d <= (m == 2 && !leap ? 28 : kDays[m - 1]);
}

// U+FFFD in UTF-8, standing for bytes that are no UTF-8.
constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// Length of the UTF-8 sequence that starts with `lead` (1 for a stray byte).
size_t Utf8Length(unsigned char lead) {
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

std::string_view FieldName(Field f) { return kFieldNames[static_cast<size_t>(f)]; }

std::optional<Field> FieldNamed(std::string_view name) {
  for (int i = 0; i < kFieldCount; ++i) {
    if (kFieldNames[i] == name) return static_cast<Field>(i);
  }
  return std::nullopt;
}

std::pair<size_t, size_t> HeaderFieldPlace(Field f) {
  switch (f) {
    case Field::kAsker:
      return {field::kAskerOffset, field::kAskerWidth};
    case Field::kInterpreter:
      return {field::kInterpreterOffset, field::kInterpreterWidth};
    case Field::kSubject:
      return {field::kSubjectOffset, field::kSubjectWidth};
    case Field::kCategory:
      return {field::kCategoryOffset, field::kCategoryWidth};
    case Field::kMethod:
      return {field::kMethodOffset, field::kMethodWidth};
    case Field::kGregorian:
      return {field::kGregorianOffset, field::kGregorianWidth};
    case Field::kLunar:
      return {field::kLunarOffset, field::kLunarWidth};
    case Field::kHexagram:
      return {field::kGuaNameOffset, field::kGuaNameWidth};
    case Field::kText:
      return {0, 0};
  }
  return {0, 0};
}

std::string_view HeaderField(std::string_view r, Field f) {
  if (f == Field::kHexagram && static_cast<uint8_t>(r[field::kKindOffset]) != store::kKindSixLine) {
    return {};
  }
  const auto [offset, width] = HeaderFieldPlace(f);
  return gbk::UpToZero(r.substr(offset, width));
}

std::string_view HeaderField(const store::DAray& r, Field f) { return HeaderField(r.view(), f); }

std::optional<int32_t> CaseDay(std::string_view text) {
  int numbers[3] = {0, 0, 0};
  int found = 0;
  for (size_t i = 0; i < text.size() && found < 3;) {
    const char c = text[i];
    if (c < '0' || c > '9') {
      // Skip a double-byte character whole: its trail byte may be a digit value.
      i += gbk::IsLeadByte(static_cast<unsigned char>(c)) ? 2 : 1;
      continue;
    }
    int v = 0;
    size_t digits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
      if (digits < 6) v = v * 10 + (text[i] - '0');
    }
    numbers[found++] = digits <= 4 ? v : -1;
  }
  if (found < 3 || !DaysInMonthOk(numbers[0], numbers[1], numbers[2])) return std::nullopt;
  return numbers[0] * 10000 + numbers[1] * 100 + numbers[2];
}

std::optional<int32_t> ParseDayBound(std::string_view text, DayBound bound) {
  int parts[3] = {0, 0, 0};
  int count = 0;
  size_t i = 0;
  const size_t widths[3] = {4, 2, 2};
  while (count < 3) {
    size_t digits = 0;
    int v = 0;
    // Digits past the part's width are counted, not added: a long run of
    // them is refused below and must not overflow on the way.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
      if (digits < widths[count]) v = v * 10 + (text[i] - '0');
    }
    if (digits == 0 || digits > widths[count] || (count == 0 && digits != 4)) return std::nullopt;
    parts[count++] = v;
    if (i == text.size()) break;
    if (text[i] != '-') return std::nullopt;
    ++i;
  }
  if (i != text.size()) return std::nullopt;
  const bool last = bound == DayBound::kLast;
  int y = parts[0];
  int m = count >= 2 ? parts[1] : (last ? 12 : 1);
  int d = count >= 3 ? parts[2] : 1;
  if (count < 3 && last) {
    d = 31;
    while (d > 28 && !DaysInMonthOk(y, m, d)) --d;
  }
  if (!DaysInMonthOk(y, m, d)) return std::nullopt;
  return y * 10000 + m * 100 + d;
}

bool ScopesEveryCase(const SearchQuery& q) {
  return q.kind == KindFilter::kAny && !q.from_day && !q.to_day;
}

bool RecordInScope(std::string_view record, const SearchQuery& q) {
  const auto kind = static_cast<uint8_t>(record[field::kKindOffset]);
  if (q.kind == KindFilter::kSixLine && kind != store::kKindSixLine) return false;
  if (q.kind == KindFilter::kQimen && kind == store::kKindSixLine) return false;
  if (q.from_day || q.to_day) {
    const std::optional<int32_t> day = CaseDay(HeaderField(record, Field::kGregorian));
    if (!day) return false;
    if (q.from_day && *day < *q.from_day) return false;
    if (q.to_day && *day > *q.to_day) return false;
  }
  return true;
}

bool RecordInScope(const store::DAray& record, const SearchQuery& q) {
  return RecordInScope(record.view(), q);
}

std::vector<std::string> SplitQueryWords(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false;
  auto end_word = [&] {
    if (!word.empty()) words.push_back(std::move(word));
    word.clear();
  };
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '"') {
      end_word();
      quoted = !quoted;
      ++i;
    } else if (!quoted && (c <= 0x20 || text.substr(i, kWideBlank.size()) == kWideBlank)) {
      end_word();
      i += c <= 0x20 ? 1 : kWideBlank.size();
    } else {
      const size_t n = gbk::IsLeadByte(c) && i + 1 < text.size() ? 2 : 1;
      word.append(text.substr(i, n));
      i += n;
    }
  }
  end_word();
  return words;
}

ConvertedText ConvertTypedText(std::string_view utf8) {
  if (auto g = encoding::Utf8ToGbk(utf8)) return {*g, {}};
  for (size_t i = 0; i < utf8.size();) {
    const size_t n = std::min(Utf8Length(static_cast<unsigned char>(utf8[i])), utf8.size() - i);
    const std::string_view ch = utf8.substr(i, n);
    if (!encoding::Utf8ToGbk(ch))
      return {{},
              n == 1 && static_cast<unsigned char>(ch[0]) >= 0x80
                  ? std::string(kReplacementCharacter)
                  : std::string(ch)};
    i += n;
  }
  return {{}, std::string(kReplacementCharacter)};
}

}  // namespace kelvari::cases
