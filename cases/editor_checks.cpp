#include "cases/editor_checks.h"

namespace kelvari::cases {

std::optional<SaveRefusal> CheckSave(bool qimen_mode, bool ju_charted, bool subject_empty,
                                     bool text_empty) {
  if (qimen_mode && !ju_charted) return SaveRefusal::kNoJu;
  if (subject_empty || text_empty) return SaveRefusal::kEmptySubjectOrText;
  return std::nullopt;
}

std::string SaveRefusalMessage(SaveRefusal refusal) {
  switch (refusal) {
    case SaveRefusal::kNoJu:
      return "请在时间设置里选择您要的奇门局数!";
    case SaveRefusal::kEmptySubjectOrText:
      return "主题和内容不能为空!";
  }
  return {};
}

std::string CastFailedMessage() { return "这次起卦没有得出卦象，卦象仍是原来的，未作改动！"; }

std::string AskerPrompt() { return "点击这里输入求占者姓名"; }
std::string InterpreterPrompt() { return "点击这里输入解卦人姓名"; }
std::string SubjectPrompt() { return "点击这里输入求占主题"; }

std::string LeaveQuestion() { return "真的退出吗？"; }

std::string CaseGoneMessage() {
  return "该卦例已被删除，或卦例文件在卦例树载入后已被改动，无法编辑。卦例树将重新载入，请重新选择"
         "卦例。";
}

std::string SaveGoneMessage() {
  return "该卦例已被删除，或卦例文件在打开编辑后已被改动，修改未能保存，其它卦例均未改动。"
         "卦例树将重新载入；请先复制本窗口中的内容，再重新选择卦例。";
}

}  // namespace kelvari::cases
