#include "app/ui/password_gate.h"

#include <QMessageBox>

#include "base/ui/message_box.h"
#include "base/ui/qt_text.h"
#include "userdata/password.h"
#include "userdata/settings.h"
#include "userdata/ui/password_prompt.h"

namespace kelvari::app {

bool PasswordGate() {
  const std::string stored = userdata::ReadStoredPassword(userdata::SystemProfile());
  if (stored.empty()) return true;
  PasswordPrompt dialog;
  const bool confirmed = dialog.exec() == QDialog::Accepted;
  // A cancelled dialog computes nothing, so nothing can match; a typed text
  // that the code page cannot hold cannot be the password either.
  bool ok = false;
  if (confirmed) {
    std::optional<std::string> typed = ui::ToGbk(dialog.typedText());
    ok = typed && userdata::PasswordMatches(stored, *typed);
  }
  if (!ok) {
    kelvari::ui::ShowInformation(nullptr, QStringLiteral("密码不对，系统无法正常运行！"));
  }
  return ok;
}

}  // namespace kelvari::app
