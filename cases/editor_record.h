#ifndef KELVARI_CASES_EDITOR_RECORD_H_
#define KELVARI_CASES_EDITOR_RECORD_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sixline/gua_chart.h"
#include "store/case_store.h"
#include "store/index_record.h"

// What the case editor keeps of a case apart from its controls, and the
// steps between its values and the case store: assembling the index record
// of a save, writing the text and appending or replacing the case, finding
// the case to edit and reading a stored case back into the editor's values.
// The window only reads and fills its controls; every rule about bytes and
// records lives here.
//
//   EditorValues v = ...;                      // from the controls
//   SaveResult r = SaveCase(store, v, text, edited);
//   if (r.outcome == SaveOutcome::kAppended) ... // hand "WRITE" over
namespace kelvari::cases {

// The editor's values as code page 936 bytes. Texts longer than their record
// fields are accepted here; AssembleRecord cuts them.
struct EditorValues {
  std::string gregorian_time;     // EditTime1
  std::string lunar_time;         // EditTime2
  std::string asker;              // Edit1
  std::string interpreter;        // Edit2
  std::string category;           // the category box's text
  int category_index = -1;        // its 0-based entry; -1 none (stored as 255)
  std::string subject;            // Edit3
  std::string gua_code;           // base GuaCode, at most 8 characters stored
  std::string gua_name;           // the name above the traditional rows
  sixline::MovingFlags moving{};  // top line first
  std::string method;             // the casting-method box's text
  bool qimen = false;             // the editor is in Qi Men mode
  // The ju box's text ("阳一局") while the box is shown; empty otherwise.
  std::string ju_text;

  friend bool operator==(const EditorValues&, const EditorValues&) = default;
};

// The record of a save: tag, texts each cut to its field's width without
// splitting a double-byte character, GuaCode cut to 8 characters, the six
// flags, the category index (-1 and anything beyond 254 stored as 255), the
// kind byte (1 in Qi Men mode) and the first four bytes of the ju text
// (zeros when there is none). Offset and length are left 0 for the store.
store::CaseIndexRecord AssembleRecord(const EditorValues& values);

// The first four bytes of a ju box text ("阳一局" gives "阳一"), never half a
// character.
std::string JuPrefix(std::string_view ju_text);
// The ju box's entry for a stored ju prefix: the prefix followed by "局".
std::string JuEntryOfPrefix(std::string_view ju_prefix);

// Between the text box's form (lines joined by LF, lines::SplitBoxText) and
// the stored case text (lines::SplitCaseText): CaseTextOfBoxText ends every
// line with CR LF; BoxTextOfCaseText joins the stored lines by LF, so that a
// text shown and saved unchanged keeps its bytes.
std::string CaseTextOfBoxText(std::string_view box_text);
std::string BoxTextOfCaseText(std::string_view text);

// The case text with `line` (almanac::ConventionsLine of how the chart was
// cast) as its first line: it replaces a first line that carries the
// conventions mark, or goes in front; an empty `line` removes such a first
// line. A text cast by the built-in rules thus keeps its bytes.
std::string WithConventionsLine(std::string_view case_text, std::string_view line);

// A stored case read back into the editor's values (each text field up to its
// first zero byte; a category index 255 reads as -1; the ju text is the ju
// box entry of the stored prefix, or empty for a six-line case).
EditorValues ValuesOfRecord(const store::DAray& record);

// The category box entry that shows a stored case's category: the stored
// index when that entry holds the stored text, else the first entry holding
// the text; nothing when no entry does (the category was typed elsewhere or
// has been removed since, and the box must then keep the stored one apart).
std::optional<int> CategoryEntryOf(const std::vector<std::string>& entries, int stored_index,
                                   std::string_view stored_text);

// The case an edit works on: where its text lies and the record as the
// editor loaded it.
struct EditedCase {
  int32_t offset = 0;
  int32_t length = 0;
  size_t index = 0;  // position of the record in the index
  store::DAray record;
};

// The case that the main window shows as `shown`, if the store still holds
// it so: a record that is byte for byte the record shown (a case with an
// empty text and the next case share their offset), the one at `position`
// when it is (where the main window's tree has it: one record read), else the
// first from the start. Nothing when the case was deleted or the case files
// changed since the tree was loaded (another case may now lie at that
// offset), so the editor never opens or overwrites another case.
std::optional<EditedCase> FindCaseToEdit(store::CaseStore& store, const store::DAray& shown,
                                         size_t position = 0);

enum class SaveOutcome {
  kAppended,  // a new case was added: the main window adds the last record
  kReplaced,  // the edited case was rewritten: the main window reloads
  kGone,      // the edited case is no longer stored so; nothing was written
};
struct SaveResult {
  SaveOutcome outcome = SaveOutcome::kGone;
  store::DAray stored;  // the record as stored (offset and length set)
};

// Saving: the text goes to Temp.DAT, then the case is appended (a new case)
// or replaces the edited one at its old offset and length. A replace whose
// case the store no longer holds byte for byte as loaded writes nothing to
// the case files and says kGone; it never falls back to appending. IoError
// from the store passes.
SaveResult SaveCase(store::CaseStore& store, const EditorValues& values, std::string_view text,
                    const std::optional<EditedCase>& edited);
// The same without Temp.DAT, for a program of which several may save at once
// (the command line): the scratch file is one per program directory, and
// one program's text written there could be replaced by another's before
// the store reads it. Both store the text from memory.
SaveResult SaveCaseWithoutScratch(store::CaseStore& store, const EditorValues& values,
                                  std::string_view text, const std::optional<EditedCase>& edited);

}  // namespace kelvari::cases

#endif  // KELVARI_CASES_EDITOR_RECORD_H_
