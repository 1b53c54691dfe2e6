#include "sixline/ui/hand_coins.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "base/ui/dialog_buttons.h"
#include "base/ui/qt_text.h"

using kelvari::sixline::kLineCount;
using kelvari::ui::FromGbk;

namespace {
constexpr int kChoiceCount = 4;
}

HandCoinsDialog::HandCoinsDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FHandGua"));
  setWindowTitle(QStringLiteral("手工起卦"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 12, 12, 0);
  layout->setSpacing(6);
  for (int k = 1; k <= kLineCount; ++k) {
    auto* box = new QGroupBox(FromGbk(kelvari::sixline::HandThrowTitle(k)), this);
    box->setObjectName(QStringLiteral("RadioGroup%1").arg(k));
    auto* row = new QGridLayout(box);
    row->setContentsMargins(12, 4, 12, 6);
    row->setHorizontalSpacing(24);
    auto* group = new QButtonGroup(box);
    for (int choice = 0; choice < kChoiceCount; ++choice) {
      auto* radio = new QRadioButton(FromGbk(kelvari::sixline::HandChoiceText(choice)), box);
      radio->setObjectName(QStringLiteral("RadioGroup%1_%2").arg(k).arg(choice));
      group->addButton(radio, choice);
      row->addWidget(radio, 0, choice);
      row->setColumnStretch(choice, 1);
    }
    group->button(kelvari::sixline::kOneBack)->setChecked(true);
    groups_[static_cast<size_t>(k - 1)] = group;
    layout->addWidget(box);
  }

  auto [ok, cancel, buttons] =
      kelvari::ui::MakeDialogButtons(this, QStringLiteral("确定"), QStringLiteral("BitBtn1"),
                                     QStringLiteral("放弃"), QStringLiteral("BitBtn2"));
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  buttons->setContentsMargins(0, 6, 0, 4);
  layout->addLayout(buttons);

  // The status line along the bottom edge.
  auto* note = new QLabel(FromGbk(kelvari::sixline::HandThrowNote()), this);
  note->setObjectName(QStringLiteral("StatusBar1"));
  note->setFrameShape(QFrame::StyledPanel);
  note->setFrameShadow(QFrame::Sunken);
  note->setContentsMargins(4, 2, 4, 2);
  layout->addWidget(note);
  layout->addSpacing(2);

  setFixedSize(sizeHint());
}

std::array<int, kLineCount> HandCoinsDialog::choices() const {
  std::array<int, kLineCount> out{};
  for (size_t i = 0; i < out.size(); ++i) {
    const int id = groups_[i]->checkedId();
    out[i] = id < 0 ? kelvari::sixline::kOneBack : id;
  }
  return out;
}

kelvari::sixline::LinePattern HandCoinsDialog::pattern() const {
  return kelvari::sixline::HandGua(choices());
}
