#ifndef KELVARI_CLI_CASE_OPTIONS_H_
#define KELVARI_CLI_CASE_OPTIONS_H_

#include <optional>
#include <string>
#include <vector>

#include "cases/scripted_case.h"
#include "cli/command.h"
#include "cli/conventions_arg.h"
#include "store/case_store.h"

// What add and edit share: the options that give a case's moment, casting,
// header fields and text, read into the editor's choices; the case at a
// position; telling a running desktop program that the store changed.
namespace kelvari::cli {

// The options of add and edit (add also takes --kind).
std::vector<Option> CaseFieldOptions();

// The choices the options give. The text is read from --text-file (a file,
// or "-" for standard input), or from standard input when `text_from_stdin`
// and no --text-file is given.
cases::CaseChoices ReadCaseChoices(const Args& args, bool text_from_stdin);

// The case at a 1-based position as `list` numbers them; UsageError when the
// store holds none there.
struct NumberedCase {
  size_t index = 0;  // 0-based
  store::DAray record;
};
NumberedCase CaseAtPosition(store::CaseStore& store, const std::string& position);

// Tells a desktop program running on the program directory that the store
// changed ("WRITE": one case was added at the end; "EDIT": reload), so that
// its tree follows. Nobody listening is fine; a failure is said on stderr.
void TellRunningProgram(const char* command, const std::string& what);

}  // namespace kelvari::cli

#endif  // KELVARI_CLI_CASE_OPTIONS_H_
