#include "sixline/ui/choose_hexagram.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/ui/error_box.h"
#include "refdata/ui/hexagram_text_window.h"
#include "sixline/ui/hexagram_grid.h"

namespace {

// In this dialog the grid is drawn in the bold system face, 12 pixels high.
QFont DialogGridFont() {
  QFont f;
  f.setFamilies({QStringLiteral("System"), QStringLiteral("Noto Sans CJK SC")});
  f.setPixelSize(12);
  f.setBold(true);
  return f;
}

}  // namespace

QString ChooseHexagramDialog::PickCaption() { return QStringLiteral("手选卦名"); }
QString ChooseHexagramDialog::TableCaption() { return QStringLiteral("卦象表"); }

ChooseHexagramDialog::ChooseHexagramDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FGua"));
  setWindowTitle(PickCaption());
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  grid_ = new HexagramGrid(this);
  grid_->setFont(DialogGridFont());

  ok_ = new QPushButton(QStringLiteral("确定"), this);
  ok_->setObjectName(QStringLiteral("BitBtn1"));
  ok_->setDefault(true);
  ok_->setAutoDefault(true);
  gua_ci_ = new QPushButton(QStringLiteral("卦辞"), this);
  gua_ci_->setObjectName(QStringLiteral("BitBtn2"));
  gua_ci_->setAutoDefault(false);
  for (QPushButton* b : {ok_, gua_ci_}) b->setMinimumWidth(88);

  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(gua_ci_, &QPushButton::clicked, this,
          kelvari::ui::Guarded(this, &ChooseHexagramDialog::ShowGuaCi));
  connect(grid_, &HexagramGrid::cellDoubleClicked, this, &QDialog::accept);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(gua_ci_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->setSpacing(8);
  layout->addWidget(grid_, 1);
  layout->addLayout(buttons);
  // The full size, even where it exceeds the share of the screen that a
  // dialog gets by default.
  resize(sizeHint());
  grid_->setFocus();
}

int ChooseHexagramDialog::Choose(const QString& caption) {
  setWindowTitle(caption);
  grid_->setFocus();
  return exec();
}

int ChooseHexagramDialog::selectedRow() const { return grid_->selectedGuaRow(); }
std::string ChooseHexagramDialog::LGuaName() const { return grid_->LGuaName(); }
QString ChooseHexagramDialog::LCGuaName() const { return grid_->LCGuaName(); }
std::string ChooseHexagramDialog::LCGuaNameGbk() const { return grid_->LCGuaNameGbk(); }

void ChooseHexagramDialog::ShowGuaCi() {
  // One hexagram text window at a time: this dialog replaces an open one.
  HexagramTextWindow::CloseOpen();
  emit guaCiRequested(LCGuaName());
}
