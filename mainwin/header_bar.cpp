#include "mainwin/header_bar.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QToolButton>
#include <algorithm>

#include "widgets/chart_widgets.h"

namespace kelvari::mainwin {

using widgets::ChartFont;
using widgets::FieldText;
using widgets::InkColour;
using widgets::SetInk;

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

bool ValueLabel::isCut() const {
  return fontMetrics().horizontalAdvance(text()) > contentsRect().width();
}

void ValueLabel::UpdateHint() { setToolTip(isCut() ? text().toHtmlEscaped() : QString()); }

void ValueLabel::SetKeptWhole(bool whole) {
  kept_whole_ = whole;
  updateGeometry();
}

void ValueLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  UpdateHint();
}

QSize ValueLabel::minimumSizeHint() const {
  const int least = fontMetrics().horizontalAdvance(QLatin1Char('M')) * 4;
  const int whole = kept_whole_ ? fontMetrics().horizontalAdvance(text()) + 4 : 0;
  return QSize(std::max(least, whole), QLabel::minimumSizeHint().height());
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

// The least width of a value column.
constexpr int kValueLeast = 60;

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

  grid_ = new QGridLayout(this);
  grid_->setContentsMargins(10, 6, 6, 6);
  grid_->setHorizontalSpacing(6);
  grid_->setVerticalSpacing(3);

  gregorian_ = new ValueLabel(QStringLiteral("GongLiLbl"), this);
  lunar_ = new ValueLabel(QStringLiteral("YinLiLbl"), this);
  lunar_->SetKeptWhole(true);
  method_ = new ValueLabel(QStringLiteral("QiGuaLbl"), this);
  asker_ = new ValueLabel(QStringLiteral("QiuZhanLbl"), this);
  interpreter_ = new ValueLabel(QStringLiteral("JieGuaLbl"), this);
  category_ = new ValueLabel(QStringLiteral("LeiBieLbl"), this);
  subject_ = new ValueLabel(QStringLiteral("ZhuTiLbl"), this);
  method_caption_ = Caption(QStringLiteral("QiGuaCap"), QStringLiteral("起卦方式:"), this);
  gregorian_caption_ = Caption(QStringLiteral("GongLiCap"), QStringLiteral("公历:"), this);
  lunar_caption_ = Caption(QStringLiteral("YinLiCap"), QStringLiteral("阴历:"), this);
  asker_caption_ = Caption(QStringLiteral("QiuZhanCap"), QStringLiteral("求占人:"), this);
  interpreter_caption_ = Caption(QStringLiteral("JieGuaCap"), QStringLiteral("解卦人:"), this);
  category_caption_ = Caption(QStringLiteral("LeiBieCap"), QStringLiteral("类别:"), this);
  subject_caption_ = Caption(QStringLiteral("ZhuTiCap"), QStringLiteral("主题:"), this);

  next_ = ArrowButton(QStringLiteral("SBtn1"), Qt::DownArrow, QStringLiteral("下一个卦例"), this);
  previous_ = ArrowButton(QStringLiteral("SBtn2"), Qt::UpArrow, QStringLiteral("上一个卦例"), this);
  arrows_ = new QHBoxLayout;
  arrows_->setSpacing(2);
  arrows_->addWidget(next_);
  arrows_->addWidget(previous_);
  Arrange();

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
  Arrange();
}

void HeaderBar::Clear() {
  for (ValueLabel* v : {gregorian_, lunar_, asker_, interpreter_, category_, subject_, method_}) {
    v->SetValue(QString());
  }
  Arrange();
}

void HeaderBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Arrange();
}

// The width the three-row arrangement needs for its first row whole.
int HeaderBar::WideWidth() const {
  auto widest = [](std::initializer_list<const QLabel*> captions) {
    int w = 0;
    for (const QLabel* c : captions) w = std::max(w, c->sizeHint().width());
    return w;
  };
  const QMargins m = grid_->contentsMargins();
  int need = m.left() + m.right() + 5 * grid_->horizontalSpacing();
  need += widest({gregorian_caption_, asker_caption_, subject_caption_}) +
          gregorian_->sizeHint().width();
  need += widest({lunar_caption_, interpreter_caption_}) + lunar_->sizeHint().width();
  need += widest({method_caption_, category_caption_}) +
          std::max(kValueLeast, method_->sizeHint().width());
  // The arrows stand in a seventh column of their own (on the subject's row),
  // which takes its width from every row.
  need += grid_->horizontalSpacing() + arrows_->sizeHint().width();
  return need;
}

void HeaderBar::Arrange() {
  const bool narrow = width() < WideWidth();
  if (arranged_ && narrow == narrow_) {
    StretchColumns();
    return;
  }
  arranged_ = true;
  narrow_ = narrow;
  for (QWidget* w :
       {static_cast<QWidget*>(gregorian_caption_), static_cast<QWidget*>(gregorian_),
        static_cast<QWidget*>(lunar_caption_), static_cast<QWidget*>(lunar_),
        static_cast<QWidget*>(method_caption_), static_cast<QWidget*>(method_),
        static_cast<QWidget*>(asker_caption_), static_cast<QWidget*>(asker_),
        static_cast<QWidget*>(interpreter_caption_), static_cast<QWidget*>(interpreter_),
        static_cast<QWidget*>(category_caption_), static_cast<QWidget*>(category_),
        static_cast<QWidget*>(subject_caption_), static_cast<QWidget*>(subject_)}) {
    grid_->removeWidget(w);
  }
  grid_->removeItem(arrows_);
  for (int c = 0; c < 7; ++c) {
    grid_->setColumnStretch(c, 0);
    grid_->setColumnMinimumWidth(c, 0);
  }
  for (int r = 0; r < 4; ++r) grid_->setRowMinimumHeight(r, 0);

  int row = 0;
  grid_->addWidget(gregorian_caption_, row, 0);
  if (narrow) {
    grid_->addWidget(gregorian_, row, 1, 1, 3);
  } else {
    grid_->addWidget(gregorian_, row, 1);
    grid_->addWidget(lunar_caption_, row, 2);
    grid_->addWidget(lunar_, row, 3);
  }
  grid_->addWidget(method_caption_, row, 4);
  grid_->addWidget(method_, row, 5);
  if (narrow) {
    ++row;
    grid_->addWidget(lunar_caption_, row, 0);
    grid_->addWidget(lunar_, row, 1, 1, 5);
  }
  ++row;
  grid_->addWidget(asker_caption_, row, 0);
  grid_->addWidget(asker_, row, 1);
  grid_->addWidget(interpreter_caption_, row, 2);
  grid_->addWidget(interpreter_, row, 3);
  grid_->addWidget(category_caption_, row, 4);
  grid_->addWidget(category_, row, 5);
  ++row;
  grid_->addWidget(subject_caption_, row, 0);
  grid_->addWidget(subject_, row, 1, 1, 5);
  grid_->addLayout(arrows_, row, 6, Qt::AlignRight | Qt::AlignVCenter);

  // The value columns share the room in proportion to the first row's texts,
  // so that on the wide arrangement (never narrower than those texts) each
  // shows whole. On the narrow one the lunar text asks for its whole width.
  // Neither asks the splitter for more than that: the tree keeps its room.
  lunar_->SetKeptWhole(narrow);
  StretchColumns();
}

void HeaderBar::StretchColumns() {
  const int method = method_->isHidden() ? kValueLeast : method_->sizeHint().width();
  const int widths[3] = {gregorian_->sizeHint().width(),
                         narrow_ ? kValueLeast : lunar_->sizeHint().width(), method};
  for (int i = 0; i < 3; ++i) {
    grid_->setColumnStretch(1 + 2 * i, std::max(kValueLeast, widths[i]));
    grid_->setColumnMinimumWidth(1 + 2 * i, kValueLeast);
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
