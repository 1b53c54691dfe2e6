#include "qimen/ui/search_options.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "almanac/moment.h"
#include "almanac/ui/month_calendar.h"
#include "almanac/ui/time_window.h"
#include "base/ui/dialog_buttons.h"
#include "base/ui/error_box.h"
#include "base/ui/qt_text.h"
#include "pictures/pictures.h"

namespace {
bool g_backward = false;
}  // namespace

bool SearchOptionsDialog::searchBackward() { return g_backward; }
void SearchOptionsDialog::setSearchBackward(bool backward) { g_backward = backward; }

SearchOptionsDialog::SearchOptionsDialog(TimeWindow* time_window, QWidget* parent)
    : QDialog(parent), time_window_(time_window) {
  setObjectName(QStringLiteral("FGaoJI"));
  setWindowTitle(QStringLiteral("高级选项"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  auto* time_group = new QGroupBox(QStringLiteral(" 当前查找时间选择 "), this);
  time_group->setObjectName(QStringLiteral("GroupBox1"));
  moment_ = new QLineEdit(time_group);
  moment_->setObjectName(QStringLiteral("Edit1"));
  moment_->setReadOnly(true);
  moment_->setMinimumWidth(200);
  choose_ = new QPushButton(kelvari::pictures::ToolIcon(kelvari::pictures::Tool::kTime),
                            QStringLiteral("时间设置"), time_group);
  choose_->setObjectName(QStringLiteral("BitBtn3"));
  choose_->setAutoDefault(false);
  choose_->setToolTip(QStringLiteral("选择开始查找的时间"));
  auto* time_row = new QHBoxLayout(time_group);
  time_row->setContentsMargins(10, 8, 10, 10);
  time_row->addWidget(moment_, 1);
  time_row->addWidget(choose_);

  auto* direction_group = new QGroupBox(QStringLiteral(" 查找方向 "), this);
  direction_group->setObjectName(QStringLiteral("RadioGroup1"));
  forward_ = new QRadioButton(QStringLiteral("时间向前"), direction_group);
  forward_->setObjectName(QStringLiteral("RadioForward"));
  backward_ = new QRadioButton(QStringLiteral("时间倒流"), direction_group);
  backward_->setObjectName(QStringLiteral("RadioBackward"));
  auto* radios = new QButtonGroup(this);
  radios->addButton(forward_, 0);
  radios->addButton(backward_, 1);
  (g_backward ? backward_ : forward_)->setChecked(true);
  auto* direction_row = new QHBoxLayout(direction_group);
  direction_row->setContentsMargins(10, 8, 10, 10);
  direction_row->addWidget(forward_);
  direction_row->addSpacing(24);
  direction_row->addWidget(backward_);
  direction_row->addStretch();

  auto [ok, cancel, buttons] =
      kelvari::ui::MakeDialogButtons(this, QStringLiteral("确定"), QStringLiteral("BitBtn1"),
                                     QStringLiteral("放弃"), QStringLiteral("BitBtn2"));

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(14, 12, 14, 12);
  layout->setSpacing(10);
  layout->addWidget(time_group);
  layout->addWidget(direction_group);
  layout->addSpacing(2);
  layout->addLayout(buttons);

  connect(choose_, &QPushButton::clicked, this,
          kelvari::ui::Guarded(this, &SearchOptionsDialog::ChooseMoment));
  connect(ok, &QPushButton::clicked, this, &SearchOptionsDialog::accept);

  ShowMoment();
  setFixedSize(sizeHint());
}

void SearchOptionsDialog::ShowMoment() {
  if (time_window_ == nullptr) {
    moment_->clear();
    return;
  }
  moment_->setText(
      kelvari::ui::FromGbk(kelvari::almanac::StatusValue(time_window_->gregorianText())));
  moment_->setCursorPosition(0);
}

void SearchOptionsDialog::ChooseMoment() {
  if (time_window_ == nullptr) return;
  MonthCalendar* ca = time_window_->ca();
  const QDate date = ca->calendarDate();
  const int hour = time_window_->hour();
  const int term_hour = ca->hour();
  const int term_minute = ca->min();
  if (time_window_->exec() != QDialog::Accepted) {
    // Whatever was browsed there is given up.
    ca->setHour(term_hour);
    ca->setMin(term_minute);
    ca->setCalendarDate(date);
    time_window_->RefreshTimeTexts(hour);
  }
  ShowMoment();
}

void SearchOptionsDialog::accept() {
  g_backward = backward_->isChecked();
  QDialog::accept();
}
