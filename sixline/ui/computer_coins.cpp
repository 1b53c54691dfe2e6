#include "sixline/ui/computer_coins.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "base/ui/qt_text.h"
#include "pictures/pictures.h"

namespace {
constexpr int kCoinBox = 50;  // each coin sits in a 50 x 50 picture box
}

ComputerCoinsDialog::ComputerCoinsDialog(QWidget* parent)
    : ComputerCoinsDialog(kelvari::sixline::CoinThrowSession::BitSource{}, parent) {}

ComputerCoinsDialog::ComputerCoinsDialog(kelvari::sixline::CoinThrowSession::BitSource bits,
                                         QWidget* parent)
    : QDialog(parent), session_(std::move(bits)) {
  setObjectName(QStringLiteral("FYaoForm"));
  setWindowTitle(QStringLiteral("铜钱摇卦"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  const qreal dpr = devicePixelRatioF();
  face_ = kelvari::pictures::Picture(QStringLiteral("B1"), dpr);
  back_ = kelvari::pictures::Picture(QStringLiteral("B2"), dpr);

  auto* coin_row = new QHBoxLayout;
  coin_row->setSpacing(14);
  coin_row->addStretch();
  for (size_t i = 0; i < coins_.size(); ++i) {
    auto* label = new QLabel(this);
    label->setObjectName(QStringLiteral("Image%1").arg(i + 1));
    label->setFixedSize(kCoinBox, kCoinBox);
    label->setAlignment(Qt::AlignCenter);
    coins_[i] = label;
    coin_row->addWidget(label);
  }
  coin_row->addStretch();

  throw_button_ = new QPushButton(this);
  throw_button_->setObjectName(QStringLiteral("BitBtn1"));
  throw_button_->setDefault(true);
  cancel_button_ = new QPushButton(QStringLiteral("放弃"), this);
  cancel_button_->setObjectName(QStringLiteral("BitBtn2"));
  cancel_button_->setAutoDefault(false);
  for (QPushButton* b : {throw_button_, cancel_button_}) b->setMinimumWidth(88);
  connect(throw_button_, &QPushButton::clicked, this, &ComputerCoinsDialog::ThrowButtonClick);
  connect(cancel_button_, &QPushButton::clicked, this, &ComputerCoinsDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(throw_button_);
  buttons->addWidget(cancel_button_);
  buttons->addStretch();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(18, 18, 18, 14);
  layout->setSpacing(16);
  layout->addLayout(coin_row);
  layout->addLayout(buttons);

  throw_button_->setText(kelvari::ui::FromGbk(session_.caption()));
  ShowCoins();
  setFixedSize(sizeHint().expandedTo(QSize(260, 0)));
}

void ComputerCoinsDialog::ShowCoins() {
  const std::string& c = session_.coins();
  for (size_t i = 0; i < coins_.size(); ++i) coins_[i]->setPixmap(c[i] == '1' ? face_ : back_);
}

void ComputerCoinsDialog::ThrowButtonClick() {
  using Click = kelvari::sixline::CoinThrowSession::Click;
  if (abandoned_) return;
  const Click click = session_.ClickThrowButton();
  throw_button_->setText(kelvari::ui::FromGbk(session_.caption()));
  switch (click) {
    case Click::kConfirmed:
      accept();
      return;
    case Click::kSpinStarted:
      spin_passes_ = 1;  // the session draws the first pass as the throw starts
      ShowCoins();
      // A click that stops a throw and the next one that starts another may
      // both arrive while the loop below is still processing events: the
      // running loop then simply goes on spinning.
      if (!loop_running_) RunSpinLoop();
      return;
    case Click::kThrowCounted:
      return;  // the coins shown are the ones counted
  }
}

void ComputerCoinsDialog::RunSpinLoop() {
  QPointer<ComputerCoinsDialog> self(this);
  loop_running_ = true;
  bool due = false;
  QTimer pace;
  connect(&pace, &QTimer::timeout, [&due] { due = true; });
  pace.start(kSpinIntervalMs);
  for (;;) {
    // Wait for the next event (the pace timer at the latest) and handle
    // everything pending: painting, the stopping click, "放弃".
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (!self) return;  // the dialog went away meanwhile; nothing of it may be touched
    if (abandoned_ || !session_.spinning()) break;
    if (due) {
      due = false;
      session_.Spin();
      ++spin_passes_;
      ShowCoins();
    }
  }
  loop_running_ = false;
}

void ComputerCoinsDialog::reject() {
  abandoned_ = true;  // ends a running spin loop
  QDialog::reject();
}
