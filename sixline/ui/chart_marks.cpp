#include "sixline/ui/chart_marks.h"

#include <QEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include "base/ui/qt_text.h"
#include "sixline/gua_tables.h"

namespace kelvari::sixline::ui {

namespace {

QString Text(const std::string& bytes) { return kelvari::ui::FromGbk(bytes); }

// Colours that read on the white chart ground and stay apart from the red
// of the moving lines: good news green, harm brick, void blue, the day's
// own touches amber, the rest plum.
const QColor kGood(0x1d, 0x74, 0x38);
const QColor kHarm(0xa8, 0x3a, 0x24);
const QColor kVoid(0x2a, 0x62, 0xa8);
const QColor kDay(0x8c, 0x5a, 0x00);
const QColor kPlain(0x6e, 0x3f, 0x86);
const QColor kFaint(0x80, 0x80, 0x80);

QString LineNameOf(int k) {
  static const char* const kNames[] = {"", "初", "二", "三", "四", "五", "上"};
  return QString::fromUtf8(kNames[k]);
}

QString Join(const std::vector<std::string>& items, const QString& glue) {
  QStringList out;
  for (const std::string& s : items) {
    if (!s.empty()) out << Text(s);
  }
  return out.join(glue);
}

QString BranchOf(int branch) {
  static const QString kBranches = QStringLiteral("子丑寅卯辰巳午未申酉戌亥");
  return branch >= 1 && branch <= 12 ? kBranches.mid(branch - 1, 1) : QString();
}

QColor ChangeInk(ChangeMark m) {
  switch (m) {
    case kChangeProduces:
    case kChangeAdvance:
    case kChangeCombines:
      return kGood;
    case kChangeVoid:
      return kVoid;
    case kChangeSame:
      return kPlain;
    default:
      return kHarm;
  }
}

}  // namespace

std::vector<ChartMark> BaseLineMarks(const GuaChart& chart, const ChartAnnotations& a,
                                     const AnnotationSettings& settings, int line) {
  std::vector<ChartMark> out;
  const GuaLine& l = chart.line(line);
  if (l.branch == 0) return out;
  const LineAnnotation& la = a.line(line);
  const QString strength = Text(StrengthText(la.strength));
  QString rule = QStringLiteral("旺衰：") + Text(l.branch_text + l.phase) + QStringLiteral("于") +
                 BranchOf(a.day.month_branch) + QStringLiteral("月") + strength;
  if (la.day_relation != DayRelation::kNone) {
    rule += QStringLiteral("，") + Text(DayRelationText(la.day_relation));
  }
  const bool strong = la.strength == Strength::kProsper || la.strength == Strength::kStrong;
  out.push_back({strength, rule, strong ? kGood : kFaint});

  struct Shown {
    LineMark mark;
    const char* caption;
    QColor ink;
  };
  const Shown shown[] = {
      {kMarkVoid, "空", kVoid},        {kMarkMonthBreak, "破", kHarm},
      {kMarkHiddenMove, "暗动", kDay}, {kMarkDayBreak, "日破", kHarm},
      {kMarkOnDay, "临日", kDay},      {kMarkOnMonth, "临月", kDay},
  };
  for (const Shown& s : shown) {
    if (!(la.marks & s.mark)) continue;
    QString caption = QString::fromUtf8(s.caption);
    if (s.mark == kMarkVoid && settings.void_qualifier && la.void_kind != VoidKind::kNotVoid) {
      caption = Text(VoidKindText(la.void_kind));
    }
    out.push_back({caption, Text(LineMarkRule(chart, a, line, s.mark)), s.ink});
  }
  return out;
}

std::vector<ChartMark> ChangedLineMarks(const GuaChart& chart, const ChartAnnotations& a,
                                        const AnnotationSettings& settings, int line) {
  std::vector<ChartMark> out;
  const GuaLine& l = chart.line(line);
  const LineAnnotation& la = a.line(line);
  if (!l.moving || l.changed_branch == 0) return out;
  const QString change = Text(l.branch_text + l.phase) + QStringLiteral("化") +
                         Text(l.changed_branch_text + l.changed_phase);
  for (int bit = 0; bit < kChangeMarkCount; ++bit) {
    const auto m = static_cast<ChangeMark>(1 << bit);
    if (!(la.change & m)) continue;
    const std::vector<std::string> names = ChangeMarkTexts(m);
    if (names.empty()) continue;
    const QString caption = Text(names.front());
    QString rule = caption + QStringLiteral("：") + change;
    if (m == kChangeVoid && settings.void_qualifier && la.changed_void_kind != VoidKind::kNotVoid) {
      rule +=
          QStringLiteral("（") + Text(VoidKindText(la.changed_void_kind)) + QStringLiteral("）");
    }
    out.push_back({caption, rule, ChangeInk(m)});
  }
  return out;
}

QStringList SummaryRows(const ChartAnnotations& a) {
  QStringList facts;
  const QString base = Join(ChartMarkTexts(a.chart_marks), QStringLiteral("、"));
  const QString change = Text(ChartChangeText(a.change));
  if (!change.isEmpty()) {
    facts << change;
  } else {
    if (!base.isEmpty()) facts << QStringLiteral("本卦") + base;
    const QString changed = Join(ChartMarkTexts(a.changed_chart_marks), QStringLiteral("、"));
    if (!changed.isEmpty()) facts << QStringLiteral("变卦") + changed;
  }
  if (a.inner != TrigramEcho::kNone)
    facts << QStringLiteral("内卦") + Text(TrigramEchoText(a.inner));
  if (a.outer != TrigramEcho::kNone)
    facts << QStringLiteral("外卦") + Text(TrigramEchoText(a.outer));
  const QString body = Text(GuaShenText(a));
  if (!body.isEmpty()) facts << body;
  if (a.hu_row != 0) {
    facts << QStringLiteral("互") + Text(GuaNameOf(a.hu_row)) + QStringLiteral(" 错") +
                 Text(GuaNameOf(a.cuo_row)) + QStringLiteral(" 综") + Text(GuaNameOf(a.zong_row));
  }
  // The stars, each with the lines whose branch it falls on ("驿马寅(二)").
  QStringList stars;
  for (int s = 0; s < kShenshaCount; ++s) {
    const auto& branches = a.shensha[static_cast<size_t>(s)];
    if (branches[0] == 0) continue;
    QString item = Text(ShenshaName(static_cast<Shensha>(s)));
    for (int b : branches) {
      if (b != 0) item += BranchOf(b);
    }
    QString lines;
    for (int k = kLineCount; k >= 1; --k) {
      if (a.line(k).shensha & (1 << s)) lines += LineNameOf(k);
    }
    if (!lines.isEmpty()) item += QStringLiteral("(") + lines + QStringLiteral(")");
    stars << item;
  }
  QStringList rows;
  if (!facts.isEmpty()) rows << facts.join(QStringLiteral("　"));
  if (!stars.isEmpty()) rows << stars.join(QStringLiteral(" "));
  return rows;
}

// ---------------------------------------------------------------------------

MarkCell::MarkCell(const QString& object_name, QWidget* parent) : QWidget(parent) {
  setObjectName(object_name);
  setAttribute(Qt::WA_TranslucentBackground);
  setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
}

void MarkCell::SetMarks(std::vector<ChartMark> marks) {
  if (marks == marks_) return;
  marks_ = std::move(marks);
  updateGeometry();
  update();
}

QString MarkCell::Text() const {
  QStringList out;
  for (const ChartMark& m : marks_) out << m.text;
  return out.join(QLatin1Char(' '));
}

int MarkCell::Gap() const { return std::max(3, fontMetrics().horizontalAdvance(QLatin1Char(' '))); }

QRect MarkCell::MarkRect(size_t i) const {
  const QFontMetrics fm = fontMetrics();
  int x = 2;
  for (size_t k = 0; k < marks_.size(); ++k) {
    const int w = fm.horizontalAdvance(marks_[k].text);
    if (k == i) return QRect(x, 0, w, height());
    x += w + Gap();
  }
  return {};
}

QString MarkCell::RuleAt(const QPoint& pos) const {
  for (size_t i = 0; i < marks_.size(); ++i) {
    if (MarkRect(i).adjusted(-1, 0, 1, 0).contains(pos)) return marks_[i].rule;
  }
  return {};
}

QSize MarkCell::sizeHint() const {
  const QFontMetrics fm = fontMetrics();
  int w = 4;
  for (size_t i = 0; i < marks_.size(); ++i) {
    w += fm.horizontalAdvance(marks_[i].text) + (i > 0 ? Gap() : 0);
  }
  return {w, fm.height()};
}

bool MarkCell::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QString rule = RuleAt(help->pos());
    if (rule.isEmpty()) {
      QToolTip::hideText();
      event->ignore();
    } else {
      QToolTip::showText(help->globalPos(), rule, this);
    }
    return true;
  }
  return QWidget::event(event);
}

void MarkCell::paintEvent(QPaintEvent*) {
  if (marks_.empty()) return;
  QPainter p(this);
  p.setFont(font());
  for (size_t i = 0; i < marks_.size(); ++i) {
    p.setPen(marks_[i].ink);
    p.drawText(MarkRect(i), Qt::AlignLeft | Qt::AlignVCenter, marks_[i].text);
  }
}

// ---------------------------------------------------------------------------

MarkSummary::MarkSummary(const QString& object_name, QWidget* parent) : QLabel(parent) {
  setObjectName(object_name);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setTextFormat(Qt::PlainText);
  QPalette pal = palette();
  pal.setColor(QPalette::WindowText, kPlain);
  setPalette(pal);
}

void MarkSummary::ShowRows(const QStringList& rows) {
  if (rows == rows_ && !text().isEmpty()) return;
  rows_ = rows;
  setText(rows.join(QLatin1Char('\n')));
}

void MarkSummary::ShowNote(const QString& note) {
  rows_ = QStringList{note};
  setText(note);
}

void MarkSummary::Clear() {
  rows_.clear();
  clear();
}

}  // namespace kelvari::sixline::ui
