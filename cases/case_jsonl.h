#ifndef KELVARI_CASES_CASE_JSONL_H_
#define KELVARI_CASES_CASE_JSONL_H_

#include <optional>
#include <string>
#include <string_view>

#include "store/index_record.h"

// The open line format of the cases (docs/jsonl-format.md): one case per
// line, a UTF-8 JSON object holding every header field, the chart inputs,
// the derived chart's names and the text. A case read back from its line is
// the stored record and text byte for byte: a record whose bytes the fields
// do not give back (bytes after a field's end, reserved bytes, a kind or
// flag other than 0 and 1, a text that is no code page 936) carries its 468
// bytes in "record", a text that does not survive UTF-8 its bytes in
// "textBytes", both in base64.
namespace kelvari::cases {

// The line of one case, without a line end. `position` is its 1-based place.
std::string CaseJsonLine(const store::DAray& record, std::string_view text, size_t position);

struct JsonlCase {
  store::DAray record;  // offset and length 0, for the store to set
  std::string text;     // code page 936 bytes as stored
};
struct JsonlRead {
  std::optional<JsonlCase> value;
  std::string error;  // UTF-8: why the line is refused
};
// Reads one line; every key is checked (an unknown key, a value of the
// wrong type, a text longer than its field or one code page 936 cannot
// hold is refused, never cut or replaced).
JsonlRead ReadCaseJsonLine(std::string_view line);

}  // namespace kelvari::cases

#endif  // KELVARI_CASES_CASE_JSONL_H_
