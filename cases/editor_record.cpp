#include "cases/editor_record.h"

#include "almanac/conventions.h"
#include "base/gbk.h"
#include "base/io_error.h"
#include "base/lines.h"

namespace kelvari::cases {
namespace {

constexpr size_t kJuPrefixWidth = store::field::kJuWidth;

}  // namespace

std::string JuPrefix(std::string_view ju_text) { return gbk::CutToWidth(ju_text, kJuPrefixWidth); }

std::string JuEntryOfPrefix(std::string_view ju_prefix) {
  if (ju_prefix.empty()) return {};
  return std::string(ju_prefix) + "局";
}

store::CaseIndexRecord AssembleRecord(const EditorValues& v) {
  store::CaseIndexRecord r;
  r.tag = std::string(store::kRecordTag);
  // The record's encoder cuts every text to its field without splitting a
  // character; the cuts are made here as well so that the decoded value of
  // the record equals what is returned.
  using namespace store::field;
  r.gregorian_time = gbk::CutToWidth(v.gregorian_time, kGregorianWidth);
  r.lunar_time = gbk::CutToWidth(v.lunar_time, kLunarWidth);
  r.asker = gbk::CutToWidth(v.asker, kAskerWidth);
  r.interpreter = gbk::CutToWidth(v.interpreter, kInterpreterWidth);
  r.category = gbk::CutToWidth(v.category, kCategoryWidth);
  r.subject = gbk::CutToWidth(v.subject, kSubjectWidth);
  r.gua_code = gbk::CutToWidth(v.gua_code, kGuaCodeMaxLength);
  r.gua_name = gbk::CutToWidth(v.gua_name, kGuaNameWidth);
  for (size_t i = 0; i < v.moving.size(); ++i) r.moving_flags[i] = v.moving[i] ? 1 : 0;
  r.category_index = (v.category_index < 0 || v.category_index >= store::kNoCategoryIndex)
                         ? store::kNoCategoryIndex
                         : static_cast<uint8_t>(v.category_index);
  r.method = gbk::CutToWidth(v.method, kMethodWidth);
  r.kind = v.qimen ? store::kKindQimen : store::kKindSixLine;
  r.ju_prefix = JuPrefix(v.ju_text);
  return r;
}

std::string CaseTextOfBoxText(std::string_view box_text) {
  return lines::JoinCrLfLines(lines::SplitBoxText(box_text));
}

std::string BoxTextOfCaseText(std::string_view text) {
  return lines::JoinBoxText(lines::SplitCaseText(text));
}

EditorValues ValuesOfRecord(const store::DAray& record) {
  const store::CaseIndexRecord r = record.Decode();
  EditorValues v;
  v.gregorian_time = r.gregorian_time;
  v.lunar_time = r.lunar_time;
  v.asker = r.asker;
  v.interpreter = r.interpreter;
  v.category = r.category;
  v.category_index = r.category_index == store::kNoCategoryIndex ? -1 : r.category_index;
  v.subject = r.subject;
  v.gua_code = r.gua_code;
  v.gua_name = r.gua_name;
  for (size_t i = 0; i < v.moving.size(); ++i) v.moving[i] = r.moving_flags[i] == 1;
  v.method = r.method;
  v.qimen = r.kind != store::kKindSixLine;
  v.ju_text = v.qimen ? JuEntryOfPrefix(r.ju_prefix) : std::string();
  return v;
}

std::optional<int> CategoryEntryOf(const std::vector<std::string>& entries, int stored_index,
                                   std::string_view stored_text) {
  if (stored_index >= 0 && static_cast<size_t>(stored_index) < entries.size() &&
      entries[static_cast<size_t>(stored_index)] == stored_text) {
    return stored_index;
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i] == stored_text) return static_cast<int>(i);
  }
  return std::nullopt;
}

std::optional<EditedCase> FindCaseToEdit(store::CaseStore& store, const store::DAray& shown,
                                         size_t position) {
  auto found = store.FindRecord(shown, position);
  if (!found) return std::nullopt;
  EditedCase c;
  c.offset = found->record.text_offset();
  c.length = found->record.text_length();
  c.index = found->index;
  c.record = found->record;
  return c;
}

namespace {

// Stores the case from the text in hand, never from a file another program
// may write over meanwhile.
SaveResult StoreCase(store::CaseStore& store, const EditorValues& values, std::string_view text,
                     const std::optional<EditedCase>& edited) {
  const store::DAray record(AssembleRecord(values));
  SaveResult result;
  if (!edited) {
    result.stored = store.AppendCaseText(record, text);
    result.outcome = SaveOutcome::kAppended;
    return result;
  }
  // The case replaced is a record still byte for byte the one loaded (the one
  // at the position it was found at when it still is, else the first): neither
  // a case of the same length moved to the old offset by changes since, nor
  // an empty case sharing that offset.
  const std::optional<store::DAray> replaced =
      store.ReplaceCaseText(edited->record, record, text, edited->index);
  if (!replaced) {
    result.outcome = SaveOutcome::kGone;
    return result;
  }
  result.stored = *replaced;
  result.outcome = SaveOutcome::kReplaced;
  return result;
}

}  // namespace

SaveResult SaveCase(store::CaseStore& store, const EditorValues& values, std::string_view text,
                    const std::optional<EditedCase>& edited) {
  // Temp.DAT keeps the text saved last, as it always has; what is stored is
  // the text in hand, since another program saving at the same moment may
  // write over the file in between.
  store.WriteScratch(text);
  return StoreCase(store, values, text, edited);
}

SaveResult SaveCaseWithoutScratch(store::CaseStore& store, const EditorValues& values,
                                  std::string_view text, const std::optional<EditedCase>& edited) {
  return StoreCase(store, values, text, edited);
}

std::string WithConventionsLine(std::string_view case_text, std::string_view line) {
  std::string_view rest = case_text;
  const std::string mark = almanac::ConventionsLineMark();
  if (rest.substr(0, mark.size()) == mark) {
    const size_t end = rest.find('\n');
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  std::string out;
  if (!line.empty()) {
    out.append(line);
    out += "\r\n";
  }
  out.append(rest);
  return out;
}

}  // namespace kelvari::cases
