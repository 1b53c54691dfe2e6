#include "qimen/ui/search_progress.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "pictures/pictures.h"

SearchProgressWindow::SearchProgressWindow(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FPDlg"));
  setWindowTitle(QStringLiteral("查找格局"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowStaysOnTopHint);

  animation_ = new QLabel(this);
  animation_->setObjectName(QStringLiteral("Animate1"));
  animation_->setFixedSize(64, 64);
  static_assert(kelvari::pictures::kSearchFrameCount == 12);
  for (size_t i = 0; i < frames_.size(); ++i) {
    frames_[i] = kelvari::pictures::SearchFrame(static_cast<int>(i), devicePixelRatioF());
  }
  animation_->setPixmap(frames_[0]);

  text_ = new QLabel(QStringLiteral("正在查找您要的格局，请稍候......"), this);
  text_->setObjectName(QStringLiteral("Label1"));
  QFont f = text_->font();
  f.setPixelSize(14);
  text_->setFont(f);

  cancel_button_ = new QPushButton(QStringLiteral("放弃查找"), this);
  cancel_button_->setObjectName(QStringLiteral("BitBtn1"));
  cancel_button_->setMinimumWidth(96);
  cancel_button_->setDefault(true);
  connect(cancel_button_, &QPushButton::clicked, this, &SearchProgressWindow::Cancel);

  auto* top = new QHBoxLayout;
  top->setSpacing(16);
  top->addWidget(animation_);
  top->addWidget(text_, 1);

  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(cancel_button_);
  bottom->addStretch();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(20, 18, 20, 14);
  layout->setSpacing(14);
  layout->addLayout(top);
  layout->addLayout(bottom);
  setFixedSize(sizeHint().expandedTo(QSize(340, 0)));

  timer_ = new QTimer(this);
  timer_->setInterval(kFrameIntervalMs);
  connect(timer_, &QTimer::timeout, this, &SearchProgressWindow::NextFrame);
}

void SearchProgressWindow::Cancel() {
  cancel_ = true;
  cancel_button_->setEnabled(false);
}

void SearchProgressWindow::reject() { Cancel(); }

void SearchProgressWindow::NextFrame() {
  frame_ = (frame_ + 1) % kelvari::pictures::kSearchFrameCount;
  animation_->setPixmap(frames_[static_cast<size_t>(frame_)]);
}

void SearchProgressWindow::showEvent(QShowEvent* event) {
  cancel_button_->setEnabled(true);
  timer_->start();
  QDialog::showEvent(event);
}

void SearchProgressWindow::hideEvent(QHideEvent* event) {
  timer_->stop();
  QDialog::hideEvent(event);
}

void SearchProgressWindow::closeEvent(QCloseEvent* event) {
  // Alt+F4 and the like: give up the search rather than leave it running
  // without its window; the search hides the window when it stops.
  event->ignore();
  Cancel();
}
