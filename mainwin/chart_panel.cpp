#include "mainwin/chart_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "base/gbk.h"
#include "base/ui/qt_text.h"
#include "mainwin/header_bar.h"
#include "qimen/ui/qimen_panel.h"
#include "refdata/hints.h"
#include "refdata/keyed_text.h"
#include "sixline/casting.h"
#include "sixline/gua_tables.h"
#include "sixline/ui/sixline_panels.h"
#include "widgets/chart_widgets.h"

namespace kelvari::mainwin {

using widgets::ChartFont;
using widgets::HintBinder;
using widgets::SetInk;
namespace {

const QColor kStrip(0x5f, 0x6b, 0x7a);
const QColor kPanelBackground(0xff, 0xff, 0xff);

const QString kTraditional = QStringLiteral("古式");
const QString kModern = QStringLiteral("新式");

QLabel* KindLabel(const char* name, QWidget* parent) {
  auto* l = new QLabel(parent);
  l->setObjectName(QString::fromLatin1(name));
  l->setFont(ChartFont(24, true));
  l->setAlignment(Qt::AlignCenter);
  SetInk(l, Qt::white);
  return l;
}

QPushButton* StripButton(const char* name, QWidget* parent) {
  auto* b = new QPushButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setFont(ChartFont(10.5));
  b->setFocusPolicy(Qt::NoFocus);
  b->setCursor(Qt::PointingHandCursor);
  b->setMinimumWidth(76);
  return b;
}

}  // namespace

ChartPanel::ChartPanel(const std::filesystem::path& program_dir, QWidget* parent)
    : QWidget(parent), program_dir_(program_dir), hints_(new HintBinder(this)) {
  setObjectName(QStringLiteral("Panel2"));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, kPanelBackground);
  setPalette(pal);

  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  auto* strip = new QWidget(this);
  strip->setObjectName(QStringLiteral("Panel3"));
  strip->setAutoFillBackground(true);
  QPalette strip_pal = strip->palette();
  strip_pal.setColor(QPalette::Window, kStrip);
  strip->setPalette(strip_pal);
  strip->setFixedWidth(92);
  auto* strip_layout = new QVBoxLayout(strip);
  strip_layout->setContentsMargins(8, 10, 8, 10);
  strip_layout->setSpacing(2);
  kind_top_ = KindLabel("Label7", strip);
  kind_bottom_ = KindLabel("Label8", strip);
  strip_layout->addWidget(kind_top_);
  strip_layout->addWidget(kind_bottom_);
  strip_layout->addStretch(1);
  palace_button_ = StripButton("PalaceBtn", strip);
  palace_button_->setToolTip(QStringLiteral("八宫卦表"));
  style_button_ = StripButton("StyleBtn", strip);
  style_button_->setToolTip(QStringLiteral("切换卦例显示方式"));
  strip_layout->addWidget(palace_button_);
  strip_layout->addSpacing(4);
  strip_layout->addWidget(style_button_);
  outer->addWidget(strip);

  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("ChartScroll"));
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setFocusPolicy(Qt::NoFocus);
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // The chart has its full height whenever the window has room for it; only
  // a window squeezed below that (the full-text search open on a small
  // screen) scrolls it up and down.
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroll_->viewport()->setAutoFillBackground(false);
  stack_ = new QStackedWidget(scroll_);
  stack_->setObjectName(QStringLiteral("ChartStack"));
  blank_ = new QWidget(stack_);
  blank_->setObjectName(QStringLiteral("BlankPanel"));
  const kelvari::sixline::ui::SixLineLook six_look =
      kelvari::sixline::ui::SixLineLook::MainWindow();
  traditional_ = new kelvari::sixline::ui::TraditionalPanel(six_look, stack_);
  modern_ = new kelvari::sixline::ui::ModernPanel(six_look, stack_);
  qimen_ = new kelvari::qimen::ui::QimenPanel(kelvari::qimen::ui::PlateLook::MainWindow(), stack_);
  for (QWidget* w : {blank_, static_cast<QWidget*>(traditional_), static_cast<QWidget*>(modern_),
                     static_cast<QWidget*>(qimen_)}) {
    stack_->addWidget(w);
  }
  scroll_->setWidget(stack_);
  outer->addWidget(scroll_, 1);

  connect(style_button_, &QPushButton::clicked, this, &ChartPanel::ClickStyleButton);
  connect(palace_button_, &QPushButton::clicked, this, [this] {
    if (!six_chart_) return;
    emit palaceButtonClicked(ui::FromGbk(six_chart_->gua_code), ui::FromGbk(six_chart_->name),
                             ui::FromGbk(six_chart_->palace_label));
  });
  connect(traditional_, &kelvari::sixline::ui::TraditionalPanel::hexagramNameClicked, this,
          &ChartPanel::hexagramNameClicked);
  connect(modern_, &kelvari::sixline::ui::ModernPanel::hexagramNameClicked, this,
          &ChartPanel::hexagramNameClicked);
  connect(qimen_, &kelvari::qimen::ui::QimenPanel::informationText, this,
          &ChartPanel::informationText);
  connect(qimen_, &kelvari::qimen::ui::QimenPanel::palaceNotesRequested, this,
          &ChartPanel::palaceNotesRequested);

  traditional_->BindHints(hints_);
  modern_->BindHints(hints_);
  qimen_->BindHints(hints_);
  WireReferenceTexts();

  palace_button_->hide();
  style_button_->setText(kTraditional);
  SetAnnotationsShown(options_.annotations);
  ShowPage(blank_);
}

ChartPanel::~ChartPanel() = default;

void ChartPanel::WireReferenceTexts() {
  const std::filesystem::path dir = program_dir_;
  hints_->SetLookup(
      [dir](const QString& object_name, const QString& caption) -> std::optional<QString> {
        const refdata::HintKind kind =
            refdata::HintKindForLabel(refdata::HintWindow::kMainWindow, object_name.toStdString());
        if (kind == refdata::HintKind::kNone) return std::nullopt;
        const std::optional<std::string> bytes = ui::ToGbk(caption);
        if (!bytes) return std::nullopt;
        const std::optional<std::string> hint = refdata::HoverHint(dir, kind, *bytes);
        if (!hint) return std::nullopt;
        return ui::FromGbk(*hint);
      });
  qimen_->SetPatternTextLookup([dir](std::string_view caption, bool auspicious) {
    return refdata::PatternTextBlock(dir, caption, auspicious);
  });
  qimen_->SetPairLookup([dir](std::string_view upper, std::string_view lower) {
    return refdata::FindPairText(dir, upper, lower);
  });
}

void ChartPanel::ShowPage(QWidget* page) {
  stack_->setCurrentWidget(page);
  FitToChart();
}

// The stack would take the largest page's minimum; it takes the shown one's,
// so that a six-line chart does not scroll for the plate's width.
void ChartPanel::FitToChart() {
  QWidget* page = stack_->currentWidget();
  const QSize need = page ? page->minimumSizeHint().expandedTo(page->minimumSize()) : QSize(0, 0);
  stack_->setMinimumSize(need.expandedTo(QSize(1, 1)));
  const bool scrolls = need.width() > scroll_->maximumViewportSize().width();
  const int bar = scrolls ? scroll_->horizontalScrollBar()->sizeHint().height() : 0;
  const int height = panelHeight() + bar;
  const int least = std::min(height, kSqueezedHeight);
  if (minimumHeight() != least || maximumHeight() != height) {
    setMinimumHeight(least);
    setMaximumHeight(height);
    updateGeometry();
  }
}

void ChartPanel::SetPanelHeight(int height) {
  requested_height_ = height;
  FitToChart();
}

QSize ChartPanel::sizeHint() const { return QSize(QWidget::sizeHint().width(), maximumHeight()); }

int ChartPanel::panelHeight() const {
  // The strip's labels and buttons, and the tallest chart, so that the
  // panel does not change its height from case to case.
  int need = layout()->minimumSize().height();
  for (const QWidget* w :
       {static_cast<const QWidget*>(traditional_), static_cast<const QWidget*>(modern_),
        static_cast<const QWidget*>(qimen_)}) {
    need = std::max(need, w->minimumSizeHint().height());
  }
  return std::max(requested_height_, need);
}

void ChartPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FitToChart();
}

void ChartPanel::ClickStyleButton() {
  if (style_button_->text() == kTraditional) {
    traditional_style_ = true;
    style_button_->setText(kModern);
  } else {
    traditional_style_ = false;
    style_button_->setText(kTraditional);
  }
  // Either click puts a six-line panel where the Qi Men panel was.
  ShowPage(traditional_style_ ? static_cast<QWidget*>(traditional_)
                              : static_cast<QWidget*>(modern_));
}

void ChartPanel::ShowSixLineCase(const SixLineCaseView& view) {
  ClearDisplay();
  if (header_bar_) header_bar_->ShowHeader(view.header, true);

  const std::string lunar(gbk::UpToZero(view.header.lunar));
  if (std::optional<int> start = sixline::SpiritStart(sixline::DayStemOfLunarText(lunar))) {
    spirit_start_ = *start;
  }
  six_chart_ = sixline::DeriveGuaChart(gbk::UpToZero(view.gua_code), gbk::UpToZero(view.name),
                                       view.moving, spirit_start_);
  traditional_->ShowChart(*six_chart_);
  modern_->ShowChart(*six_chart_);
  six_day_ = sixline::AnnotationDayOfLunarText(lunar);
  ShowAnnotations();

  palace_button_->setText(ui::FromGbk(six_chart_->palace_label));
  palace_button_->show();
  style_button_->show();
  ShowPage(traditional_style_ ? static_cast<QWidget*>(traditional_)
                              : static_cast<QWidget*>(modern_));
}

void ChartPanel::ShowQimenCase(const QimenCaseView& view) {
  ClearDisplay();
  if (header_bar_) header_bar_->ShowHeader(view.header, false);
  palace_button_->hide();
  style_button_->hide();
  ShowPage(qimen_);
  qimen_->ShowMoment(gbk::UpToZero(view.ju_text), gbk::UpToZero(view.header.lunar));
  FitToChart();
}

void ChartPanel::ClearDisplay() {
  six_chart_.reset();
  traditional_->Clear();
  modern_->Clear();
  qimen_->Clear();
  if (header_bar_) header_bar_->Clear();
  palace_button_->setText(QString());
  palace_button_->hide();
  ShowPage(blank_);
}

void ChartPanel::SetKind(bool qimen) {
  kind_top_->setText(qimen ? QStringLiteral("奇") : QStringLiteral("六"));
  kind_bottom_->setText(qimen ? QStringLiteral("门") : QStringLiteral("爻"));
  if (qimen) style_button_->hide();
}

void ChartPanel::ShowAnnotations() {
  if (!six_chart_ || !options_.annotations) return;
  traditional_->ShowAnnotations(*six_chart_, six_day_, annotation_settings_);
  modern_->ShowAnnotations(*six_chart_, six_day_, annotation_settings_);
}

void ChartPanel::SetAnnotationsShown(bool shown) {
  options_.annotations = shown;
  traditional_->SetAnnotationsShown(shown);
  modern_->SetAnnotationsShown(shown);
  qimen_->SetAnnotationsShown(shown);
  if (!shown) {
    traditional_->ClearAnnotations();
    modern_->ClearAnnotations();
  }
  ShowAnnotations();
  // The stack still holds the minimum of the chart as it was.
  stack_->setMinimumSize(QSize(1, 1));
  layout()->invalidate();
  FitToChart();
}

void ChartPanel::SetAnnotationSettings(const sixline::AnnotationSettings& settings) {
  annotation_settings_ = settings;
  ShowAnnotations();
}

void ChartPanel::SetOptions(const userdata::DisplaySettings& options) {
  options_ = options;
  SetAnnotationsShown(options.annotations);
  qimen_->ClearPalaceCells();
  qimen_->SetOptions(options.qimen_jx, options.luo_gong);
  style_button_->setText(options.gu_shi ? kTraditional : kModern);
  style_button_->click();
}

QString ChartPanel::kindTitle() const { return kind_top_->text(); }

bool ChartPanel::traditionalShown() const { return stack_->currentWidget() == traditional_; }
bool ChartPanel::modernShown() const { return stack_->currentWidget() == modern_; }
bool ChartPanel::qimenShown() const { return stack_->currentWidget() == qimen_; }

print::SixLineReportData ChartPanel::SixLineReport() const {
  print::SixLineReportData d;
  if (header_bar_) {
    d.header = header_bar_->Header();
    d.casting_method = header_bar_->CastingMethod();
  }
  d.base_heading = modern_->BaseHeading();
  d.changed_heading = modern_->ChangedHeading();
  d.rows = modern_->Rows();
  if (six_chart_ && options_.annotations) {
    const std::vector<std::string> block =
        six_day_.day
            ? sixline::AnnotationBlock(
                  *six_chart_, sixline::Annotate(*six_chart_, *six_day_.day, annotation_settings_),
                  annotation_settings_)
            : sixline::MissingAnnotationBlock(six_day_.missing);
    for (const std::string& line : block) d.annotations << ui::FromGbk(line);
  }
  return d;
}

print::QimenReportData ChartPanel::QimenReport() const {
  print::QimenReportData d;
  if (header_bar_) d.header = header_bar_->Header();
  d.summaries = qimen_->Summaries();
  d.palaces = qimen_->Cells();
  return d;
}

}  // namespace kelvari::mainwin
