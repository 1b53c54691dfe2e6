#include "qimen/ui/qimen_panel.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "almanac/sexagenary.h"
#include "base/ui/error_box.h"
#include "base/ui/qt_text.h"
#include "qimen/patterns.h"
#include "qimen/plate.h"
#include "widgets/chart_widgets.h"

namespace kelvari::qimen::ui {

using widgets::ChartFont;
using widgets::ChartLabel;
using widgets::ChartPixelFont;
using widgets::ColourOf;
using widgets::HintBinder;
using widgets::InkColour;
using widgets::RedColour;
using widgets::SetInk;

namespace {

constexpr qreal kTrigramPoints = 30;
// Light enough that the door and star strokes drawn over it stay clean, and
// dark enough to be read on the palace paper (a contrast of about 1.7 : 1,
// where the stems stand at over 10 : 1).
const QColor kTrigramInk(0xcf, 0xc4, 0xae);
const QColor kMinorSummaryInk(0x55, 0x55, 0x55);

// Palaces in the order the boxes are laid out, row by row.
constexpr int kLayout[3][3] = {{4, 9, 2}, {3, 5, 7}, {8, 1, 6}};

QString Text(std::string_view bytes) { return kelvari::ui::FromGbk(bytes); }
std::string Bytes(const QString& text) { return kelvari::ui::ToGbk(text).value_or(std::string()); }

QString Numbered(const char* prefix, int n) {
  return QString::fromLatin1(prefix) + QString::number(n);
}

ChartLabel* Cell(const QString& name, QWidget* parent, Qt::Alignment align, const QFont& font) {
  auto* l = new ChartLabel(name, parent);
  l->setFont(font);
  l->setAlignment(align);
  SetInk(l, InkColour());
  return l;
}

// The frame of a ruled plate: the outer lines on the left and at the top
// (each box draws its own right and bottom line), so that the nine boxes form
// one grid of single lines.
class PlateFrame : public QWidget {
 public:
  PlateFrame(bool ruled, QColor ink, QWidget* parent) : QWidget(parent), ruled_(ruled), ink_(ink) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!ruled_) return;
    QPainter p(this);
    p.setPen(QPen(ink_, 1));
    p.drawLine(0, 0, width() - 1, 0);
    p.drawLine(0, 0, 0, height() - 1);
  }

 private:
  bool ruled_;
  QColor ink_;
};

}  // namespace

PlateLook PlateLook::MainWindow() {
  PlateLook k;
  k.box_name_prefix = "Palace";
  k.ruled = true;
  k.box_background = QColor(0xff, 0xfe, 0xfa);
  k.centre_background = k.box_background;
  k.frame_ink = QColor(0xa8, 0x9f, 0x8c);
  k.box_size = QSize(108, 60);
  k.box_margins = QMargins(5, 1, 6, 2);
  k.cell_font = ChartFont(11);
  k.void_font = ChartFont(8);
  k.void_ink = QColor(0x6b, 0x6b, 0x6b);
  k.trigrams = true;
  k.margins = QMargins(4, 4, 4, 4);
  k.summary_spacing = 4;
  k.summary_font = ChartFont(12);
  k.summary_ink = InkColour();
  k.chooser_font = ChartFont(10.5);
  k.button_font = ChartFont(10.5, true);
  k.menu_font = ChartFont(10.5);
  return k;
}

PlateLook PlateLook::Editor() {
  PlateLook k;
  k.box_name_prefix = "QBox";
  k.ruled = false;
  k.box_background = QColor(0xff, 0xff, 0xff);
  k.centre_background = QColor(0xf4, 0xf1, 0xe8);
  k.frame_ink = QColor(0x9a, 0x9a, 0x9a);
  k.box_size = QSize(88, 58);
  k.fixed_box_size = true;
  k.box_margins = QMargins(3, 1, 3, 1);
  k.cell_font = ChartPixelFont(13);
  k.void_font = ChartPixelFont(11);
  k.void_ink = QColor(0x80, 0x80, 0x80);
  // The option that shows the trigram names covers the editor's plate too.
  k.trigrams = true;
  k.spirit_in_corner = true;
  k.margins = QMargins(6, 4, 4, 4);
  k.summary_spacing = 2;
  k.summary_font = ChartPixelFont(13);
  k.summary_ink = QColor(0x1a, 0x3a, 0x6e);
  k.decade_line_bold = true;
  k.summary_min_width = 108;
  k.full_summaries = false;
  k.ju_chooser = false;
  k.choosers_vary_chart = false;
  k.chooser_font = ChartPixelFont(11);
  k.chooser_height = 20;
  k.controls_beside_summaries = false;
  k.button_font = ChartPixelFont(13, true);
  k.button_height = 24;
  k.buttons_need_chart = false;
  k.notes_apart = false;
  return k;
}

// ---------------------------------------------------------------------------
// PalaceBox

PalaceBox::PalaceBox(int palace, const PlateLook& look, QWidget* parent)
    : QFrame(parent), palace_(palace), ruled_(look.ruled), frame_ink_(look.frame_ink) {
  const bool centre = palace == qimen::kCentrePalace;
  setObjectName(Numbered(look.box_name_prefix, palace));
  QPalette pal = palette();
  pal.setColor(QPalette::Window, centre ? look.centre_background : look.box_background);
  if (!ruled_) {
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Plain);
    setLineWidth(1);
    pal.setColor(QPalette::WindowText, look.frame_ink);
  }
  setPalette(pal);
  setAutoFillBackground(true);
  if (look.fixed_box_size) {
    setFixedSize(look.box_size);
  } else {
    setMinimumSize(look.box_size);
  }

  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(look.box_margins);
  grid->setHorizontalSpacing(2);
  grid->setVerticalSpacing(0);
  if (look.spirit_in_corner) {
    grid->setColumnStretch(1, 1);
    for (int r = 0; r < 3; ++r) grid->setRowStretch(r, 1);
  } else {
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(2, 1);
  }

  // The trigram goes in first, so that every cell is drawn over it.
  if (look.trigrams) {
    trigram_ = Cell(Numbered("GuaLbl", palace), this, Qt::AlignCenter, ChartFont(kTrigramPoints));
    SetInk(trigram_, kTrigramInk);
    trigram_->setText(Text(qimen::PalaceTrigram(palace)));
    trigram_->setAttribute(Qt::WA_TransparentForMouseEvents);
    grid->addWidget(trigram_, 0, 0, 3, 3);
  }

  // A small void mark sits at the top; one as tall as a cell is centred in its row.
  const Qt::Alignment void_align =
      Qt::AlignLeft | (look.spirit_in_corner ? Qt::AlignVCenter : Qt::AlignTop);
  void_mark_ = Cell(Numbered("KL", palace), this, void_align, look.void_font);
  SetInk(void_mark_, look.void_ink);
  if (look.spirit_in_corner) {
    grid->addWidget(void_mark_, 0, 0, 1, 2);
  } else {
    grid->addWidget(void_mark_, 0, 0, 1, 2, Qt::AlignLeft | Qt::AlignTop);
  }
  earth_ = Cell(Numbered("DL", palace), this, Qt::AlignRight | Qt::AlignVCenter, look.cell_font);
  grid->addWidget(earth_, 2, 2);
  if (centre) return;
  const QFont& f = look.cell_font;
  spirit_ = Cell(Numbered("qBL", palace), this,
                 look.spirit_in_corner ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignCenter, f);
  second_heaven_ = Cell(Numbered("LL", palace), this, Qt::AlignLeft | Qt::AlignVCenter, f);
  door_ = Cell(Numbered("ML", palace), this, Qt::AlignCenter, f);
  heaven_ = Cell(Numbered("TL", palace), this, Qt::AlignRight | Qt::AlignVCenter, f);
  qin_ = Cell(Numbered("QL", palace), this, Qt::AlignLeft | Qt::AlignVCenter, f);
  star_ = Cell(palace == 1 ? QStringLiteral("QLabel1") : Numbered("qLabel", palace), this,
               Qt::AlignCenter, f);
  grid->addWidget(spirit_, 0, look.spirit_in_corner ? 2 : 1);
  grid->addWidget(second_heaven_, 1, 0);
  grid->addWidget(door_, 1, 1);
  grid->addWidget(heaven_, 1, 2);
  grid->addWidget(qin_, 2, 0);
  grid->addWidget(star_, 2, 1);
}

void PalaceBox::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  QPainter p(this);
  if (ruled_) {
    p.setPen(QPen(frame_ink_, 1));
    p.drawLine(width() - 1, 0, width() - 1, height() - 1);
    p.drawLine(0, height() - 1, width() - 1, height() - 1);
  }
  if (!horse_ && !day_void_) return;
  p.setRenderHint(QPainter::Antialiasing);
  QFont f = font();
  f.setPixelSize(std::max(10, height() / 8));
  f.setBold(true);
  p.setFont(f);
  const QFontMetrics fm(f);
  const int pad = 3;
  // Both at the top right, the corner no cell uses: a ringed 马 in the
  // corner, 日空 beside it.
  const int d = fm.height() + 2;
  int right = width() - pad - 1;
  if (horse_) {
    const QRect ring(right - d, pad, d, d);
    p.setPen(QPen(QColor(0x1d, 0x74, 0x38), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(ring);
    p.drawText(ring, Qt::AlignCenter, QStringLiteral("马"));
    right -= d + 2;
  }
  if (day_void_) {
    const QString text = QStringLiteral("日空");
    const int w = fm.horizontalAdvance(text) + 2;
    p.setPen(QColor(0x2a, 0x62, 0xa8));
    p.drawText(QRect(right - w, pad, w, d), Qt::AlignCenter, text);
  }
}

void PalaceBox::SetMarks(bool horse, bool day_void) {
  if (horse == horse_ && day_void == day_void_) return;
  horse_ = horse;
  day_void_ = day_void;
  QStringList tips;
  if (horse) tips << QStringLiteral("马星：时支三合局之驿马落此宫");
  if (day_void) tips << QStringLiteral("日空：日旬空亡之支落此宫");
  setToolTip(tips.join(QLatin1Char('\n')));
  update();
}

void PalaceBox::SetTrigramShown(bool shown) {
  // The centre has no trigram; its box stays plain.
  if (trigram_) trigram_->setVisible(shown && palace_ != qimen::kCentrePalace);
}

bool PalaceBox::trigramShown() const { return trigram_ && !trigram_->isHidden(); }

void PalaceBox::ShowCells(const qimen::PalaceTexts& t) {
  void_mark_->setText(Text(t.void_mark));
  earth_->setText(Text(t.earth_stem));
  if (palace_ == qimen::kCentrePalace) return;
  spirit_->setText(Text(t.spirit));
  second_heaven_->setText(Text(t.second_heaven_stem));
  door_->setText(Text(t.door));
  heaven_->setText(Text(t.heaven_stem));
  qin_->setText(Text(t.qin));
  star_->setText(Text(t.star));
}

void PalaceBox::SetColours(const QColor& star, const QColor& door, const QColor& spirit,
                           const QColor& qin) {
  if (palace_ == qimen::kCentrePalace) return;
  SetInk(star_, star);
  SetInk(door_, door);
  SetInk(spirit_, spirit);
  SetInk(qin_, qin);
}

void PalaceBox::ClearCells() {
  for (ChartLabel* l : {void_mark_, spirit_, second_heaven_, door_, heaven_, qin_, star_, earth_}) {
    if (l) l->clear();
  }
}

print::PalaceCells PalaceBox::Cells() const {
  auto text = [](const ChartLabel* l) { return l ? l->text() : QString(); };
  print::PalaceCells c;
  c.void_mark = text(void_mark_);
  c.spirit = text(spirit_);
  c.second_heaven_stem = text(second_heaven_);
  c.door = text(door_);
  c.heaven_stem = text(heaven_);
  c.qin_mark = text(qin_);
  c.star = text(star_);
  c.earth_stem = text(earth_);
  return c;
}

qimen::PalaceTexts PalaceBox::CellTexts() const {
  const print::PalaceCells c = Cells();
  qimen::PalaceTexts t;
  t.void_mark = Bytes(c.void_mark);
  t.spirit = Bytes(c.spirit);
  t.second_heaven_stem = Bytes(c.second_heaven_stem);
  t.door = Bytes(c.door);
  t.heaven_stem = Bytes(c.heaven_stem);
  t.qin = Bytes(c.qin_mark);
  t.star = Bytes(c.star);
  t.earth_stem = Bytes(c.earth_stem);
  return t;
}

void PalaceBox::BindHints(widgets::HintBinder* hints) {
  // The void mark carries no hint.
  for (ChartLabel* l : {spirit_, second_heaven_, door_, heaven_, qin_, star_, earth_}) {
    if (l) hints->Watch(l);
  }
}

void PalaceBox::contextMenuEvent(QContextMenuEvent* event) {
  emit menuRequested(palace_, event->globalPos());
  event->accept();
}

// ---------------------------------------------------------------------------
// QimenPanel

QimenPanel::QimenPanel(const PlateLook& look, QWidget* parent)
    : QWidget(parent),
      choosers_vary_chart_(look.choosers_vary_chart),
      buttons_need_chart_(look.buttons_need_chart),
      menu_font_(look.menu_font),
      notes_apart_(look.notes_apart),
      trigrams_(look.trigrams) {
  setObjectName(QStringLiteral("QiMenPanel"));
  auto* plate = new PlateFrame(look.ruled, look.frame_ink, this);
  plate->setObjectName(QStringLiteral("Plate"));
  auto* plate_grid = new QGridLayout(plate);
  plate_grid->setContentsMargins(look.ruled ? QMargins(1, 1, 0, 0) : QMargins());
  plate_grid->setSpacing(0);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      const int p = kLayout[r][c];
      auto* box = new PalaceBox(p, look, plate);
      boxes_[static_cast<size_t>(p)] = box;
      plate_grid->addWidget(box, r, c);
      connect(box, &PalaceBox::menuRequested, this, &QimenPanel::ShowPalaceMenu);
    }
  }
  BuildSummaries(look);
  BuildChoosers(look);
  BuildPatternButtons(look);
  Arrange(look, plate);
  SetOptions(colours_, trigrams_);
  Clear();
}

void QimenPanel::BuildSummaries(const PlateLook& look) {
  auto summary = [this, &look](const char* name, QFont font, bool bold) {
    font.setBold(bold);
    ChartLabel* l = Cell(QString::fromLatin1(name), this, Qt::AlignLeft | Qt::AlignVCenter, font);
    SetInk(l, look.summary_ink);
    if (look.summary_min_width > 0) l->setMinimumWidth(look.summary_min_width);
    return l;
  };
  lead_line_ = summary("ZhiFuLbl", look.summary_font, true);
  door_line_ = summary("ZhiShiLbl", look.summary_font, true);
  decade_line_ = summary("XunLbl", look.summary_font, look.decade_line_bold);
  if (!look.full_summaries) return;
  dun_line_ = summary("DunLbl", look.summary_font, false);
  QFont minor = look.summary_font;
  minor.setPointSizeF(minor.pointSizeF() - 2);
  lead_summary_ = summary("LeadLbl", minor, false);
  door_summary_ = summary("DoorLbl", minor, false);
  SetInk(lead_summary_, kMinorSummaryInk);
  SetInk(door_summary_, kMinorSummaryInk);
  lead_summary_->setToolTip(QStringLiteral("值符、值使与地盘落宫"));
  door_summary_->setToolTip(QStringLiteral("旬首至时支所经时数，值使落宫"));
}

void QimenPanel::BuildChoosers(const PlateLook& look) {
  auto chooser = [this, &look](const char* name, const QString& hint) {
    auto* cb = new QComboBox(this);
    cb->setObjectName(QString::fromLatin1(name));
    cb->setFont(look.chooser_font);
    cb->setToolTip(hint);
    if (look.chooser_height > 0) {
      cb->setFixedHeight(look.chooser_height);
      cb->setMaxVisibleItems(12);
    } else {
      cb->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    }
    if (choosers_vary_chart_) {
      connect(cb, &QComboBox::currentIndexChanged, this, &QimenPanel::ChooserChanged);
    } else {
      connect(cb, &QComboBox::activated, this, [this] { emit chooserChosen(); });
    }
    return cb;
  };
  if (look.ju_chooser) {
    ju_ = chooser("CB", QStringLiteral("局数"));
    for (int i = 0; i < qimen::kJuCount; ++i) ju_->addItem(Text(qimen::JuEntryText(i)));
  }
  decade_ = chooser("CB2", QStringLiteral("旬首"));
  target_ = chooser("CB3", QStringLiteral("时干所落之宫"));
  hour_ = chooser("CB4", QStringLiteral("时支"));
  for (int d = 0; d < almanac::kDecadeCount; ++d) decade_->addItem(Text(almanac::DecadeName(d)));
  for (int p = 1; p <= qimen::kPalaceCount; ++p) target_->addItem(Text(qimen::PalaceName(p)));
  for (int b = 1; b <= 12; ++b) hour_->addItem(Text(almanac::BranchText(b)));
}

void QimenPanel::BuildPatternButtons(const PlateLook& look) {
  auto pattern_button = [this, &look](const char* name, const QString& caption, QMenu** menu,
                                      bool auspicious) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setFont(look.button_font);
    if (auspicious) SetInk(b, RedColour());
    *menu = new QMenu(b);
    (*menu)->setObjectName(QString::fromLatin1(name) + QStringLiteral("Menu"));
    if (look.menu_font) (*menu)->setFont(*look.menu_font);
    b->setMenu(*menu);
    if (look.button_height > 0) {
      b->setFixedHeight(look.button_height);
    } else {
      b->setFocusPolicy(Qt::NoFocus);
      if (!auspicious) SetInk(b, InkColour());
      // Room for the menu arrow beside the caption.
      b->setMinimumWidth(b->sizeHint().width() + 10);
    }
    connect(*menu, &QMenu::triggered, this, [this, auspicious](QAction* a) {
      kelvari::ui::RunCommand(this, [&] { ShowPatternText(a->text(), auspicious); });
    });
    return b;
  };
  auspicious_button_ =
      pattern_button("JiGeBtn", QStringLiteral("常用吉格"), &auspicious_menu_, true);
  inauspicious_button_ =
      pattern_button("XiongGeBtn", QStringLiteral("常用凶格"), &inauspicious_menu_, false);
}

void QimenPanel::Arrange(const PlateLook& look, QWidget* plate) {
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(look.margins);
  outer->setSpacing(8);
  // A ruled plate stands at the top at its own height: its frame draws the
  // outer lines along its whole edge, and they must end where the boxes do.
  if (look.ruled) {
    outer->addWidget(plate, 0, Qt::AlignTop);
  } else {
    outer->addWidget(plate);
  }

  auto* side = new QVBoxLayout;
  side->setSpacing(look.summary_spacing);
  for (ChartLabel* l : {lead_line_, door_line_, dun_line_, decade_line_}) {
    if (l) side->addWidget(l);
  }
  if (lead_summary_) {
    side->addSpacing(6);
    side->addWidget(lead_summary_);
    side->addWidget(door_summary_);
  }

  auto* choosers = new QGridLayout;
  const bool roomy = look.controls_beside_summaries;
  choosers->setHorizontalSpacing(roomy ? 6 : 4);
  choosers->setVerticalSpacing(roomy ? 4 : 1);
  if (!roomy) choosers->setContentsMargins(0, 2, 0, 2);
  const std::array<std::pair<QComboBox*, QString>, 4> rows = {{
      {ju_, QStringLiteral("局数")},
      {decade_, QStringLiteral("旬首")},
      {target_, QStringLiteral("落宫")},
      {hour_, QStringLiteral("时支")},
  }};
  int r = 0;
  for (const auto& [box, text] : rows) {
    if (!box) continue;
    auto* caption = new QLabel(text, this);
    caption->setFont(look.chooser_font);
    caption->setBuddy(box);
    choosers->addWidget(caption, r, 0,
                        Qt::AlignRight | (roomy ? Qt::Alignment() : Qt::AlignVCenter));
    choosers->addWidget(box, r, 1);
    ++r;
  }

  if (roomy) {
    side->addStretch(1);
    outer->addLayout(side);
    auto* controls = new QVBoxLayout;
    controls->setSpacing(4);
    choosers->setColumnStretch(2, 1);
    controls->addLayout(choosers);
    controls->addSpacing(4);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    buttons->addWidget(auspicious_button_);
    buttons->addWidget(inauspicious_button_);
    buttons->addStretch(1);
    controls->addLayout(buttons);
    controls->addStretch(1);
    outer->addLayout(controls);
  } else {
    side->addLayout(choosers);
    side->addStretch();
    side->addWidget(auspicious_button_);
    side->addWidget(inauspicious_button_);
    outer->addLayout(side);
  }
  outer->addStretch(1);
}

void QimenPanel::ShowChoosers(const qimen::QimenInputs* in) {
  const std::array<std::pair<QComboBox*, int>, 4> shown = {{
      {ju_, in ? in->ju_index : -1},
      {decade_, in ? in->decade : -1},
      {target_, in ? in->target_palace - 1 : -1},
      {hour_, in ? in->hour_branch - 1 : -1},
  }};
  for (const auto& [box, index] : shown) {
    if (!box) continue;
    box->blockSignals(true);
    box->setCurrentIndex(index);
    box->blockSignals(false);
    box->setEnabled(in != nullptr);
  }
}

bool QimenPanel::ShowMoment(std::string_view ju_text, std::string_view lunar_text) {
  Clear();
  chart_ = qimen::ChartFromMoment(ju_text, lunar_text);
  if (!chart_) return false;
  const qimen::ChartSummaries s = qimen::MomentSummaries(*chart_);
  lead_line_->setText(Text(s.lead_line));
  door_line_->setText(Text(s.door_line));
  if (dun_line_) dun_line_->setText(Text(s.dun_line));
  decade_line_->setText(Text(s.decade_line));
  ShowChoosers(&chart_->inputs);
  ShowPlate();
  ApplyColours();
  // An error while filling the lists keeps what was built so far.
  try {
    const qimen::PatternLists lists =
        qimen::FindPatterns(*chart_, lunar_text, almanac::DecadeName(chart_->inputs.decade));
    QStringList good, bad;
    for (const std::string& e : lists.auspicious) good << Text(e);
    for (const std::string& e : lists.inauspicious) bad << Text(e);
    FillMenu(auspicious_menu_, good);
    FillMenu(inauspicious_menu_, bad);
  } catch (const std::exception&) {
  }
  ShowPatternButtons();
  return true;
}

void QimenPanel::Clear() {
  chart_.reset();
  ShowMarks();
  ClearPalaceCells();
  for (ChartLabel* l :
       {lead_line_, door_line_, dun_line_, decade_line_, lead_summary_, door_summary_}) {
    if (l) l->clear();
  }
  ShowChoosers(nullptr);
  auspicious_menu_->clear();
  inauspicious_menu_->clear();
  ShowPatternButtons();
}

void QimenPanel::ShowPatternButtons() {
  const bool shown = chart_.has_value() || !buttons_need_chart_;
  auspicious_button_->setVisible(shown);
  inauspicious_button_->setVisible(shown);
}

void QimenPanel::ClearPalaceCells() {
  for (int p = 1; p <= qimen::kPalaceCount; ++p) box(p)->ClearCells();
}

void QimenPanel::SetOptions(bool colours, bool trigrams) {
  colours_ = colours;
  trigrams_ = trigrams;
  for (int p = 1; p <= qimen::kPalaceCount; ++p) box(p)->SetTrigramShown(trigrams);
  if (chart_) ApplyColours();
}

bool QimenPanel::Charted() const { return !box(4)->Cells().spirit.isEmpty(); }

void QimenPanel::ChooserChanged() {
  if (!chart_) return;
  qimen::QimenInputs in;
  in.ju_index = ju_ ? std::max(0, ju_->currentIndex()) : chart_->inputs.ju_index;
  in.decade = std::max(0, decade_->currentIndex());
  in.target_palace = std::max(0, target_->currentIndex()) + 1;
  in.hour_branch = std::max(0, hour_->currentIndex()) + 1;
  chart_ = qimen::BuildQimenChart(in);
  ShowPlate();
  // The colours follow the items now in the cells, so that a colour never
  // belongs to the star or door that stood there before.
  ApplyColours();
}

void QimenPanel::ShowPlate() {
  for (int p = 1; p <= qimen::kPalaceCount; ++p) {
    box(p)->ShowCells(qimen::CellTexts(*chart_, p));
  }
  ShowMarks();
  if (lead_summary_) lead_summary_->setText(Text(qimen::LeadSummary(*chart_)));
  if (door_summary_) door_summary_->setText(Text(qimen::DoorSummary(*chart_)));
}

void QimenPanel::SetAnnotationsShown(bool shown) {
  annotations_ = shown;
  ShowMarks();
}

void QimenPanel::ShowMarks() {
  for (int p = 1; p <= qimen::kPalaceCount; ++p) {
    const bool on = annotations_ && chart_.has_value();
    const bool horse = on && chart_->horse_palace == p;
    // A palace the hour's void already marks is not marked again.
    const bool day_void = on &&
                          (chart_->day_void_palaces[0] == p || chart_->day_void_palaces[1] == p) &&
                          box(p)->Cells().void_mark.isEmpty();
    box(p)->SetMarks(horse, day_void);
  }
}

void QimenPanel::ApplyColours() {
  if (!chart_) return;
  for (int p = 1; p <= qimen::kPalaceCount; ++p) {
    const qimen::PalaceCell& c = chart_->palace(p);
    box(p)->SetColours(ColourOf(qimen::StarColour(c.star, colours_)),
                       ColourOf(qimen::DoorColour(c.door, colours_)),
                       ColourOf(qimen::SpiritColour(c.spirit, colours_)),
                       ColourOf(qimen::QinColour(c.qin, colours_)));
  }
}

void QimenPanel::FillMenu(QMenu* menu, const QStringList& entries) {
  menu->clear();
  for (const QString& e : entries) menu->addAction(e);
}

void QimenPanel::ShowPatternText(const QString& caption, bool auspicious) {
  if (!pattern_text_) return;
  if (auto lines = pattern_text_(Bytes(caption), auspicious)) emit informationText(*lines);
}

void QimenPanel::ShowPalaceMenu(int palace, const QPoint& global_pos) {
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("PalaceMenu"));
  if (menu_font_) menu.setFont(*menu_font_);
  QAction* stems = menu.addAction(QStringLiteral("十干克应"));
  QAction* doors = menu.addAction(QStringLiteral("八门克应"));
  if (notes_apart_) menu.addSeparator();
  QAction* notes = menu.addAction(QStringLiteral("九宫数理"));
  QAction* chosen = menu.exec(global_pos);
  kelvari::ui::RunCommand(this, [&] {
    if (chosen == stems) {
      RunStemInteraction(palace);
    } else if (chosen == doors) {
      RunDoorInteraction(palace);
    } else if (chosen == notes) {
      RunPalaceNotes(palace);
    }
  });
}

void QimenPanel::RunStemInteraction(int palace) {
  if (!chart_ || !pair_lookup_ || palace == qimen::kCentrePalace) return;
  const std::vector<std::string> lines = qimen::StemInteraction(*chart_, palace, pair_lookup_);
  if (!lines.empty()) emit informationText(lines);
}

void QimenPanel::RunDoorInteraction(int palace) {
  if (!chart_ || !pair_lookup_ || palace == qimen::kCentrePalace) return;
  const std::vector<std::string> lines = qimen::DoorInteraction(*chart_, palace, pair_lookup_);
  if (!lines.empty()) emit informationText(lines);
}

void QimenPanel::RunPalaceNotes(int palace) {
  emit palaceNotesRequested(Text(qimen::PalaceWindowTitle(palace)));
}

void QimenPanel::BindHints(widgets::HintBinder* hints) {
  for (int p = 1; p <= qimen::kPalaceCount; ++p) box(p)->BindHints(hints);
}

std::array<print::PalaceCells, 9> QimenPanel::Cells() const {
  std::array<print::PalaceCells, 9> out;
  for (int p = 1; p <= qimen::kPalaceCount; ++p) out[static_cast<size_t>(p - 1)] = box(p)->Cells();
  return out;
}

std::array<qimen::PalaceTexts, 10> QimenPanel::CellTexts() const {
  std::array<qimen::PalaceTexts, 10> out;
  for (int p = 1; p <= qimen::kPalaceCount; ++p) out[static_cast<size_t>(p)] = box(p)->CellTexts();
  return out;
}

std::array<QString, 4> QimenPanel::Summaries() const {
  return {lead_line_->text(), door_line_->text(), dun_line_ ? dun_line_->text() : QString(),
          decade_line_->text()};
}

qimen::ChartSummaries QimenPanel::SummaryTexts() const {
  const std::array<QString, 4> s = Summaries();
  return {Bytes(s[0]), Bytes(s[1]), Bytes(s[2]), Bytes(s[3])};
}

QStringList QimenPanel::AuspiciousEntries() const {
  QStringList out;
  for (QAction* a : auspicious_menu_->actions()) out << a->text();
  return out;
}

QStringList QimenPanel::InauspiciousEntries() const {
  QStringList out;
  for (QAction* a : inauspicious_menu_->actions()) out << a->text();
  return out;
}

}  // namespace kelvari::qimen::ui
