// "设置运行密码": the old password is checked when one is set, the new one
// asked for twice, and only its salted digest is stored, at once.
#include <QLabel>
#include <QMessageBox>

#include "base/ui/message_box.h"
#include "base/ui/qt_text.h"
#include "userdata/password.h"
#include "userdata/settings.h"
#include "userdata/ui/options_dialog.h"
#include "userdata/ui/password_prompt.h"

namespace userdata = kelvari::userdata;

namespace {

// What the password prompt gave: whether it was confirmed and the typed text
// in code page 936, which is nothing when the text holds a character the
// code page cannot (no stored password can be such a text).
struct Typed {
  bool confirmed = false;
  std::optional<std::string> bytes;
};

// Asks with the password prompt under `caption`, its length note shown or not.
Typed AskPassword(QWidget* parent, const QString& caption, bool show_hint) {
  PasswordPrompt dialog(parent);
  dialog.setWindowTitle(caption);
  if (show_hint) {
    // The prompt keeps its length note hidden unless asked for a new password.
    if (auto* hint = dialog.findChild<QLabel*>(QStringLiteral("Label1"))) {
      hint->show();
      dialog.setFixedSize(dialog.sizeHint());
    }
  }
  Typed typed;
  typed.confirmed = dialog.exec() == QDialog::Accepted;
  if (typed.confirmed) typed.bytes = kelvari::ui::ToGbk(dialog.typedText());
  return typed;
}

}  // namespace

void OptionsDialog::SetRunPassword() {
  userdata::IniProfile win_ini = userdata::SystemProfile();
  const std::string stored = userdata::ReadStoredPassword(win_ini);
  if (!stored.empty()) {
    const Typed old = AskPassword(this, QStringLiteral(" 请输入原来的密码"), false);
    if (!old.confirmed) return;
    if (!old.bytes || !userdata::PasswordMatches(stored, *old.bytes)) {
      kelvari::ui::ShowInformation(this, QStringLiteral("密码不对！"));
      return;
    }
  }

  const Typed first = AskPassword(this, QStringLiteral(" 请输入密码 "), true);
  if (!first.confirmed) return;
  if (!first.bytes) {
    kelvari::ui::ShowWarning(
        this, QStringLiteral("密码中有无法保存的字符（如表情符号或生僻字），请换一个密码。"));
    return;
  }
  const Typed again = AskPassword(this, QStringLiteral(" 请再输入一次 "), false);
  if (!again.confirmed || !again.bytes) return;

  // The repetition is checked against the new value itself (computed with
  // its fresh salt); a differing one changes nothing and says nothing.
  if (!userdata::ConfirmNewPassword(win_ini, *first.bytes, *again.bytes)) return;
  QMessageBox::information(this, QStringLiteral("消息框"), QStringLiteral("密码设置成功"));
}
