#include "sixline/ui/add_number_casting.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/ui/dialog_buttons.h"
#include "sixline/ui/number_field.h"

AddNumberCastingDialog::AddNumberCastingDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FXingShiDlg"));
  setWindowTitle(QStringLiteral("加数起卦"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  auto* label = new QLabel(QStringLiteral("请输入数："), this);
  label->setObjectName(QStringLiteral("Label1"));
  number_edit_ = new QLineEdit(this);
  number_edit_->setObjectName(QStringLiteral("Edit1"));
  number_edit_->setMinimumWidth(200);
  label->setBuddy(number_edit_);

  auto [ok, cancel, buttons] =
      kelvari::ui::MakeDialogButtons(this, QStringLiteral("确定"), QStringLiteral("BitBtn1"),
                                     QStringLiteral("放弃"), QStringLiteral("BitBtn2"));
  connect(ok, &QPushButton::clicked, this, &AddNumberCastingDialog::Confirm);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 14, 16, 12);
  layout->setSpacing(8);
  layout->addWidget(label);
  layout->addWidget(number_edit_);
  layout->addSpacing(6);
  layout->addLayout(buttons);
  setFixedSize(sizeHint());
  number_edit_->setFocus();
}

void AddNumberCastingDialog::Confirm() {
  const auto n = kelvari::sixline::ui::ParseNumberField(number_edit_->text());
  if (!n) {
    kelvari::sixline::ui::RefuseNumberField(this, number_edit_);
    return;
  }
  number_ = *n;
  accept();
}
