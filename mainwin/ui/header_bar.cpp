#include "mainwin/ui/header_bar.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>

#include "mainwin/ui/chart_widgets.h"

namespace kelvari::mainwin {

ValueLabel::ValueLabel(const QString& object_name, QWidget* parent) : QLabel(parent) {
  setObjectName(object_name);
  setFont(ChartFont(10.5));
  setTextInteractionFlags(Qt::NoTextInteraction);
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ValueLabel::SetValue(const QString& text) {
  setText(text);
  UpdateHint();
  updateGeometry();
}

void ValueLabel::UpdateHint() {
  const bool cut = fontMetrics().horizontalAdvance(text()) > contentsRect().width();
  setToolTip(cut ? text().toHtmlEscaped() : QString());
}

void ValueLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  UpdateHint();
}

QSize ValueLabel::minimumSizeHint() const {
  return QSize(fontMetrics().horizontalAdvance(QLatin1Char('M')) * 4, QLabel::minimumSizeHint().height());
}

QSize ValueLabel::sizeHint() const {
  return QSize(fontMetrics().horizontalAdvance(text()) + 4, QLabel::sizeHint().height());
}

void ValueLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(palette().color(QPalette::WindowText));
  const QRect r = contentsRect();
  p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter,
             fontMetrics().elidedText(text(), Qt::ElideRight, r.width()));
}

namespace {

QLabel* Caption(const QString& object_name, const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(object_name);
  l->setFont(ChartFont(10.5, true));
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  SetInk(l, QColor(0x4a, 0x55, 0x68));
  return l;
}

QToolButton* ArrowButton(const QString& object_name, Qt::ArrowType arrow, const QString& hint,
                         QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setObjectName(object_name);
  b->setArrowType(arrow);
  b->setAutoRaise(true);
  b->setToolTip(hint);
  b->setFixedSize(22, 22);
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

}  // namespace

HeaderBar::HeaderBar(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("HeaderBar"));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(0xf7, 0xf5, 0xef));
  pal.setColor(QPalette::WindowText, InkColour());
  setPalette(pal);

  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(10, 6, 6, 6);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(3);

  gregorian_ = new ValueLabel(QStringLiteral("GongLiLbl"), this);
  lunar_ = new ValueLabel(QStringLiteral("YinLiLbl"), this);
  method_ = new ValueLabel(QStringLiteral("QiGuaLbl"), this);
  asker_ = new ValueLabel(QStringLiteral("QiuZhanLbl"), this);
  interpreter_ = new ValueLabel(QStringLiteral("JieGuaLbl"), this);
  category_ = new ValueLabel(QStringLiteral("LeiBieLbl"), this);
  subject_ = new ValueLabel(QStringLiteral("ZhuTiLbl"), this);
  method_caption_ = Caption(QStringLiteral("QiGuaCap"), QStringLiteral("起卦方式:"), this);

  grid->addWidget(Caption(QStringLiteral("GongLiCap"), QStringLiteral("公历:"), this), 0, 0);
  grid->addWidget(gregorian_, 0, 1);
  grid->addWidget(Caption(QStringLiteral("YinLiCap"), QStringLiteral("阴历:"), this), 0, 2);
  grid->addWidget(lunar_, 0, 3);
  grid->addWidget(method_caption_, 0, 4);
  grid->addWidget(method_, 0, 5);
  grid->addWidget(Caption(QStringLiteral("QiuZhanCap"), QStringLiteral("求占人:"), this), 1, 0);
  grid->addWidget(asker_, 1, 1);
  grid->addWidget(Caption(QStringLiteral("JieGuaCap"), QStringLiteral("解卦人:"), this), 1, 2);
  grid->addWidget(interpreter_, 1, 3);
  grid->addWidget(Caption(QStringLiteral("LeiBieCap"), QStringLiteral("类别:"), this), 1, 4);
  grid->addWidget(category_, 1, 5);
  grid->addWidget(Caption(QStringLiteral("ZhuTiCap"), QStringLiteral("主题:"), this), 2, 0);
  grid->addWidget(subject_, 2, 1, 1, 5);

  next_ = ArrowButton(QStringLiteral("SBtn1"), Qt::DownArrow, QStringLiteral("下一个卦例"), this);
  previous_ = ArrowButton(QStringLiteral("SBtn2"), Qt::UpArrow, QStringLiteral("上一个卦例"), this);
  auto* arrows = new QHBoxLayout;
  arrows->setSpacing(2);
  arrows->addWidget(next_);
  arrows->addWidget(previous_);
  grid->addLayout(arrows, 2, 6, Qt::AlignRight | Qt::AlignVCenter);

  // The Gregorian and lunar texts are the longest of the short values.
  grid->setColumnStretch(1, 3);
  grid->setColumnStretch(3, 4);
  grid->setColumnStretch(5, 2);
  grid->setColumnMinimumWidth(1, 150);
  grid->setColumnMinimumWidth(3, 220);
  grid->setColumnMinimumWidth(5, 90);

  connect(next_, &QToolButton::clicked, this, &HeaderBar::nextClicked);
  connect(previous_, &QToolButton::clicked, this, &HeaderBar::previousClicked);
}

void HeaderBar::ShowHeader(const CaseHeaderView& header, bool with_casting_method) {
  gregorian_->SetValue(FieldText(header.gregorian));
  lunar_->SetValue(FieldText(header.lunar));
  asker_->SetValue(FieldText(header.asker));
  interpreter_->SetValue(FieldText(header.interpreter));
  category_->SetValue(FieldText(header.category));
  subject_->SetValue(FieldText(header.subject));
  method_->SetValue(with_casting_method ? FieldText(header.casting_method) : QString());
  method_->setVisible(with_casting_method);
  method_caption_->setVisible(with_casting_method);
}

void HeaderBar::Clear() {
  for (ValueLabel* v : {gregorian_, lunar_, asker_, interpreter_, category_, subject_, method_}) {
    v->SetValue(QString());
  }
}

print::CaseHeader HeaderBar::Header() const {
  print::CaseHeader h;
  h.gregorian = gregorian_->text();
  h.lunar = lunar_->text();
  h.asker = asker_->text();
  h.interpreter = interpreter_->text();
  h.category = category_->text();
  h.subject = subject_->text();
  return h;
}

QString HeaderBar::CastingMethod() const { return method_->text(); }

}  // namespace kelvari::mainwin
