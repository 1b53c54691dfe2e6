#include "mainwin/chart_find_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "base/ui/dialog_buttons.h"
#include "base/ui/qt_text.h"
#include "sixline/ui/choose_hexagram.h"

ChartFindDialog::ChartFindDialog(ChooseHexagramDialog* chooser, QWidget* parent)
    : QDialog(parent), chooser_(chooser) {
  setObjectName(QStringLiteral("FFindGua"));
  setWindowTitle(QStringLiteral("查找卦例"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  main_name_ = new QLineEdit(this);
  main_name_->setObjectName(QStringLiteral("Edit1"));
  main_name_->setReadOnly(true);
  changed_name_ = new QLineEdit(this);
  changed_name_->setObjectName(QStringLiteral("Edit2"));
  changed_name_->setReadOnly(true);
  auto* b1 = new QPushButton(QStringLiteral("..."), this);
  b1->setObjectName(QStringLiteral("SpeedButton1"));
  auto* b2 = new QPushButton(QStringLiteral("..."), this);
  b2->setObjectName(QStringLiteral("SpeedButton2"));
  connect(b1, &QPushButton::clicked, this, &ChartFindDialog::ChooseMain);
  connect(b2, &QPushButton::clicked, this, &ChartFindDialog::ChooseChanged);

  ju_box_ = new QComboBox(this);
  ju_box_->setObjectName(QStringLiteral("CB"));
  for (const char* yin_yang : {"阳", "阴"}) {
    for (const char* n : {"一", "二", "三", "四", "五", "六", "七", "八", "九"}) {
      ju_box_->addItem(QString::fromUtf8(yin_yang) + QString::fromUtf8(n) + QStringLiteral("局"));
    }
  }
  ju_box_->setCurrentIndex(-1);  // no ju chosen

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("本卦"), this), 0, 0);
  grid->addWidget(main_name_, 0, 1);
  grid->addWidget(b1, 0, 2);
  grid->addWidget(new QLabel(QStringLiteral("之卦"), this), 1, 0);
  grid->addWidget(changed_name_, 1, 1);
  grid->addWidget(b2, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("奇门局数"), this), 2, 0);
  grid->addWidget(ju_box_, 2, 1);

  auto [ok, cancel, buttons] =
      kelvari::ui::MakeDialogButtons(this, QStringLiteral("确定"), QStringLiteral("BitBtn1"),
                                     QStringLiteral("放弃"), QStringLiteral("BitBtn2"));
  connect(ok, &QPushButton::clicked, this, &ChartFindDialog::Confirm);

  auto* status = new QLabel(QStringLiteral("注：按F3键可以继续查找"), this);
  status->setObjectName(QStringLiteral("StatusBar1"));
  status->setFrameShape(QFrame::StyledPanel);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  layout->addWidget(status);
  setFixedSize(sizeHint().expandedTo(QSize(320, 0)));
}

void ChartFindDialog::ChooseMain() {
  if (chooser_ == nullptr ||
      chooser_->Choose(ChooseHexagramDialog::PickCaption()) != QDialog::Accepted)
    return;
  main_name_->setText(chooser_->LCGuaName());
  criteria_.main_code = chooser_->LGuaName();
}

void ChartFindDialog::ChooseChanged() {
  if (chooser_ == nullptr ||
      chooser_->Choose(ChooseHexagramDialog::PickCaption()) != QDialog::Accepted)
    return;
  changed_name_->setText(chooser_->LCGuaName());
  criteria_.changed_code = chooser_->LGuaName();
}

void ChartFindDialog::Confirm() {
  criteria_.ju = ju_box_->currentIndex() < 0
                     ? std::string()
                     : kelvari::ui::ToGbk(ju_box_->currentText()).value_or(std::string());
  accept();
}
