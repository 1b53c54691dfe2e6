#ifndef KELVARI_CASES_EDITOR_CHECKS_H_
#define KELVARI_CASES_EDITOR_CHECKS_H_

#include <optional>
#include <string>

// The case editor's checks before a save and the texts of its message boxes
// (all in code page 936).
namespace kelvari::cases {

enum class SaveRefusal {
  kNoJu,                // Qi Men mode without a charted ju
  kEmptySubjectOrText,  // no subject or no interpretation text
};

// The first check a save fails, in this order: in Qi Men mode a chart must
// have been computed; then neither the subject nor the text may be empty.
// Nothing when the save may go on.
std::optional<SaveRefusal> CheckSave(bool qimen_mode, bool ju_charted, bool subject_empty,
                                     bool text_empty);
// "请在时间设置里选择您要的奇门局数!" or "主题和内容不能为空!".
std::string SaveRefusalMessage(SaveRefusal refusal);

// A casting that selected no hexagram: the chart shown is left as it was.
std::string CastFailedMessage();

// The prompts of the asker, interpreter and subject boxes: shown in an empty
// box and never stored (a case that older versions stored with a prompt as
// its text reads as an empty box).
std::string AskerPrompt();
std::string InterpreterPrompt();
std::string SubjectPrompt();
// Leaving with a changed text: "真的退出吗？" (OK and Cancel).
std::string LeaveQuestion();
// Editing a case that the store no longer holds as the main window shows it
// (deleted, or the case files changed since the tree was loaded): nothing is
// opened, and the main window reloads its tree.
std::string CaseGoneMessage();
// Saving an edit whose case is no longer stored so: nothing is written, the
// main window reloads its tree and the editor stays open with the text.
std::string SaveGoneMessage();

}  // namespace kelvari::cases

#endif  // KELVARI_CASES_EDITOR_CHECKS_H_
