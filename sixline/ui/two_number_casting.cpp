#include "sixline/ui/two_number_casting.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/ui/dialog_buttons.h"
#include "base/ui/message_box.h"
#include "base/ui/qt_text.h"
#include "sixline/ui/number_field.h"

TwoNumberCastingDialog::TwoNumberCastingDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FDblDlg"));
  setWindowTitle(QStringLiteral("双数起卦"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  auto* label1 = new QLabel(QStringLiteral("请输入第一个数(少于49)："), this);
  label1->setObjectName(QStringLiteral("Label1"));
  auto* label2 = new QLabel(QStringLiteral("请输入第二个数(少于49)："), this);
  label2->setObjectName(QStringLiteral("Label2"));
  first_number_ = new QLineEdit(this);
  first_number_->setObjectName(QStringLiteral("Edit1"));
  second_number_ = new QLineEdit(this);
  second_number_->setObjectName(QStringLiteral("Edit2"));
  label1->setBuddy(first_number_);
  label2->setBuddy(second_number_);
  for (QLineEdit* e : {first_number_, second_number_}) e->setMinimumWidth(120);

  auto [ok, cancel, buttons] =
      kelvari::ui::MakeDialogButtons(this, QStringLiteral("确定"), QStringLiteral("BitBtn1"),
                                     QStringLiteral("放弃"), QStringLiteral("BitBtn2"));
  connect(ok, &QPushButton::clicked, this, &TwoNumberCastingDialog::Confirm);

  auto* fields = new QGridLayout;
  fields->setHorizontalSpacing(8);
  fields->setVerticalSpacing(10);
  fields->addWidget(label1, 0, 0);
  fields->addWidget(first_number_, 0, 1);
  fields->addWidget(label2, 1, 0);
  fields->addWidget(second_number_, 1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 14, 16, 12);
  layout->setSpacing(8);
  layout->addLayout(fields);
  layout->addSpacing(8);
  layout->addLayout(buttons);
  setFixedSize(sizeHint());
  first_number_->setFocus();
}

void TwoNumberCastingDialog::Confirm() {
  const auto a = kelvari::sixline::ui::ParseNumberField(first_number_->text());
  const auto b = kelvari::sixline::ui::ParseNumberField(second_number_->text());
  if (!a || !b) {
    kelvari::sixline::ui::RefuseNumberField(this, a ? second_number_ : first_number_);
    return;
  }
  first_ = *a;
  second_ = *b;
  const auto numbers = kelvari::sixline::DoubleNumbers(first_, second_);
  if (!numbers) {
    // Above the limit nothing can be cast: the user is told and retypes.
    QLineEdit* field = *a > kelvari::sixline::kDoubleNumberLimit ? first_number_ : second_number_;
    kelvari::ui::ShowInformation(
        this, kelvari::ui::FromGbk(kelvari::sixline::AboveDoubleNumberLimitMessage()));
    field->setFocus();
    field->selectAll();
    return;
  }
  numbers_ = *numbers;
  accept();
}
