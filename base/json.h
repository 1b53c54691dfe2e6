#ifndef KELVARI_BASE_JSON_H_
#define KELVARI_BASE_JSON_H_

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A small JSON reader and the string escaping of a writer, for the line
// formats the program reads and writes (one object per line). Strings are
// UTF-8; \u escapes (surrogate pairs included) are decoded to UTF-8.
namespace kelvari::json {

struct Value {
  enum class Type { kNull, kBool, kNumber, kString, kArray, kObject };
  Type type = Type::kNull;
  bool boolean = false;
  double number = 0;
  bool integral = false;  // the number was written without fraction or exponent
  int64_t integer = 0;    // its value when integral
  std::string string;
  std::vector<Value> array;
  // Keys in the order written; a key given twice is refused by Parse.
  std::vector<std::pair<std::string, Value>> object;

  const Value* Find(std::string_view key) const;
};

struct ParseResult {
  std::optional<Value> value;
  std::string error;  // why not, with the byte position, when no value
};

// The whole text must be one JSON value (blanks around it allowed). Nesting
// deeper than 64 levels is refused.
ParseResult Parse(std::string_view text);

// A JSON string literal, quotes included, of UTF-8 text: quote, backslash
// and control characters escaped; everything else as it is.
std::string Quote(std::string_view utf8);

// Base64 (the standard alphabet, padded), for bytes that are not text.
std::string Base64(std::string_view bytes);
std::optional<std::string> FromBase64(std::string_view text);

}  // namespace kelvari::json

#endif  // KELVARI_BASE_JSON_H_
