#include "app/ui/pass_dlg.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TPassDlg::TPassDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("PassDlg"));
  setWindowTitle(QStringLiteral(" 请输入密码 "));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  edit_ = new QLineEdit(this);
  edit_->setObjectName(QStringLiteral("MaskEdit1"));
  edit_->setEchoMode(QLineEdit::Password);
  edit_->setMaxLength(8);
  edit_->setMinimumWidth(180);

  hint_ = new QLabel(QStringLiteral("注:密码最多8个字符"), this);
  hint_->setObjectName(QStringLiteral("Label1"));
  hint_->hide();

  auto* ok = new QPushButton(QStringLiteral("确定"), this);
  ok->setObjectName(QStringLiteral("BitBtn1"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("放弃"), this);
  cancel->setObjectName(QStringLiteral("BitBtn2"));
  connect(ok, &QPushButton::clicked, this, &TPassDlg::Confirm);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(edit_);
  layout->addWidget(hint_);
  layout->addLayout(buttons);
  setFixedSize(sizeHint());
}

void TPassDlg::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    Confirm();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TPassDlg::Confirm() {
  confirmed_ = edit_->text();
  accept();
}
