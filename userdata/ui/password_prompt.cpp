#include "userdata/ui/password_prompt.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/ui/dialog_buttons.h"

namespace {

// The part of a title bar that its icon and its buttons take.
constexpr int kTitleBarRoom = 160;

}  // namespace

PasswordPrompt::PasswordPrompt(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("PassDlg"));
  setWindowTitle(QStringLiteral(" 请输入密码 "));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  password_edit_ = new QLineEdit(this);
  password_edit_->setObjectName(QStringLiteral("MaskEdit1"));
  password_edit_->setEchoMode(QLineEdit::Password);
  // Each typed character shows as "*", not as the style's dot.
  password_edit_->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
  password_edit_->setMaxLength(8);
  password_edit_->setMinimumWidth(180);

  hint_ = new QLabel(QStringLiteral("注:密码最多8个字符"), this);
  hint_->setObjectName(QStringLiteral("Label1"));
  hint_->hide();

  auto [ok, cancel, buttons] =
      kelvari::ui::MakeDialogButtons(this, QStringLiteral("确定"), QStringLiteral("BitBtn1"),
                                     QStringLiteral("放弃"), QStringLiteral("BitBtn2"));
  connect(ok, &QPushButton::clicked, this, &PasswordPrompt::Confirm);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(password_edit_);
  layout->addWidget(hint_);
  layout->addLayout(buttons);
  // Wide enough that a window manager shows the whole title beside its
  // buttons.
  const int title =
      QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(windowTitle());
  setFixedSize(sizeHint().expandedTo(QSize(title + kTitleBarRoom, 0)));
}

void PasswordPrompt::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    Confirm();
    return;
  }
  QDialog::keyPressEvent(event);
}

void PasswordPrompt::Confirm() {
  confirmed_ = password_edit_->text();
  accept();
}
