// The annotations of the six-line panels: the marks beside the right lines
// for hand-worked charts in both styles, the change marks beside the changed
// lines, the summary, the rules a hover shows, the settings, the note for a
// case whose lunar text has no day, and the switch that leaves the panel as
// it is without them.
#include "sixline/ui/chart_marks.h"

#include <QHelpEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolTip>
#include <QVBoxLayout>
#include <QtTest>

#include "base/ui/qt_text.h"
#include "chart_testutil.h"
#include "mainwin/chart_panel.h"
#include "qimen/ui/qimen_panel.h"
#include "sixline/annotations.h"
#include "sixline/ui/sixline_panels.h"
#include "widgets/chart_widgets.h"

using chart_test::SixCase;
using kelvari::mainwin::ChartPanel;
using kelvari::sixline::ui::LinePanel;
using kelvari::sixline::ui::MarkCell;
using kelvari::sixline::ui::MarkSummary;
using kelvari::userdata::DisplaySettings;

namespace {

// 乾为天 (子寅辰午申戌 from line 1) with lines 4 and 1 moving, read in an 丑
// month on a 甲子 day (void 戌亥): the earth month makes 辰戌 旺, 申 相, 午 休,
// 寅 囚 and 子 死; 戌 is void and still; 子 is the day itself. Line 4 午 turns
// into 未, which the 丑 month breaks and which combines with 午; line 1 子
// turns into 丑, earth controlling water, also a combination.
const char* const kQianLunar = "己卯年, 丁丑月, 甲子日, 乙丑时(戌亥空)";
// 坤为地 (未巳卯丑亥酉 from line 1), still, in a 酉 month on a 甲子 day: 卯 is
// broken by the month, 酉 is the month itself, 亥 void; metal 旺, water 相,
// earth 休, fire 囚, wood 死.
const char* const kKunLunar = "乙亥年, 乙酉月, 甲子日, 乙丑时(戌亥空)";

struct Fixture {
  const char* code;
  const char* name;
  const char* moving;
  const char* lunar;
};
const Fixture kQian{"11111114", "乾为天", "001001", kQianLunar};
const Fixture kKun{"00000014", "坤为地", "000000", kKunLunar};

QStringList Marks(const LinePanel* panel, bool change) {
  QStringList out;
  for (int row = 1; row <= 6; ++row) {
    out << (change ? panel->changeMarks(row) : panel->lineMarks(row))->Text();
  }
  return out;
}

// Every label shown in the panel with where it stands and what it says.
QStringList Cells(const QWidget* panel) {
  QStringList out;
  for (const QLabel* l : panel->findChildren<QLabel*>()) {
    if (qobject_cast<const MarkSummary*>(l) || !l->isVisibleTo(panel)) continue;
    out << QStringLiteral("%1 %2,%3 %4x%5 %6 %7")
               .arg(l->objectName())
               .arg(l->x())
               .arg(l->y())
               .arg(l->width())
               .arg(l->height())
               .arg(l->isVisible())
               .arg(l->text());
  }
  return out;
}

}  // namespace

class ChartMarksTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void marksBesideTheRightLines_data();
  void marksBesideTheRightLines();
  void summaryUnderTheChart();
  void hoverShowsTheRule_data();
  void hoverShowsTheRule();
  void settingsChangeTheMarksAtOnce();
  void aTextWithoutTheDaySaysSoOnce();
  void switchOffLeavesThePanelAsWithout_data();
  void switchOffLeavesThePanelAsWithout();
  void editorLookCarriesTheMarks();
  void reportCarriesTheAnnotationsWhileShown();
  void plateMarksTheHorseAndTheDayVoid();

 private:
  void Show(const Fixture& f) {
    panel_->ShowSixLineCase(SixCase(f.code, f.name, f.moving, f.lunar));
  }
  void ChooseStyle(bool traditional) {
    if (panel_->traditionalShown() != traditional) {
      QTest::mouseClick(panel_->findChild<QPushButton*>("StyleBtn"), Qt::LeftButton);
    }
    QCOMPARE(panel_->traditionalShown(), traditional);
  }
  LinePanel* Shown() const {
    return panel_->traditionalShown() ? static_cast<LinePanel*>(panel_->traditionalPanel())
                                      : static_cast<LinePanel*>(panel_->modernPanel());
  }

  QTemporaryDir dir_;
  QWidget* window_ = nullptr;
  ChartPanel* panel_ = nullptr;
};

void ChartMarksTest::init() {
  QVERIFY(dir_.isValid());
  window_ = new QWidget;
  auto* layout = new QVBoxLayout(window_);
  panel_ = new ChartPanel(dir_.path().toStdString(), window_);
  layout->addWidget(panel_);
  layout->addStretch(1);
  window_->resize(1000, 420);
  panel_->SetKind(false);
  panel_->SetOptions(DisplaySettings{});
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_));
}

void ChartMarksTest::cleanup() {
  delete window_;
  window_ = nullptr;
}

void ChartMarksTest::marksBesideTheRightLines_data() {
  QTest::addColumn<bool>("traditional");
  QTest::addColumn<int>("fixture");
  QTest::addColumn<QStringList>("marks");    // rows 1..6 from the top: lines 6..1
  QTest::addColumn<QStringList>("changes");  // beside the changed lines
  const QStringList qian_marks = {"旺 空", "相", "休", "旺", "囚", "死 临日"};
  const QStringList qian_changes = {"", "", "化破 化合", "", "", "回头克 化合"};
  const QStringList kun_marks = {"旺 临月", "相 空", "休", "死 破", "囚", "休"};
  const QStringList none = {"", "", "", "", "", ""};
  for (bool traditional : {true, false}) {
    const char* style = traditional ? "traditional" : "modern";
    QTest::addRow("乾, two moving, %s", style) << traditional << 0 << qian_marks << qian_changes;
    QTest::addRow("坤, still, %s", style) << traditional << 1 << kun_marks << none;
  }
}

void ChartMarksTest::marksBesideTheRightLines() {
  QFETCH(bool, traditional);
  QFETCH(int, fixture);
  QFETCH(QStringList, marks);
  QFETCH(QStringList, changes);
  ChooseStyle(traditional);
  Show(fixture == 0 ? kQian : kKun);
  LinePanel* panel = Shown();
  QCOMPARE(Marks(panel, false), marks);
  QCOMPARE(Marks(panel, true), changes);
  // Each row's marks stand level with that row's line and to its right.
  for (int row = 1; row <= 6; ++row) {
    const QWidget* line = traditional
                              ? panel->findChild<QLabel*>(QStringLiteral("Image%1").arg(row))
                              : panel->findChild<QLabel*>(QStringLiteral("XL%1").arg(row));
    const MarkCell* cell = panel->lineMarks(row);
    QVERIFY(line && cell->isVisible());
    QVERIFY2(qAbs(cell->geometry().center().y() - line->geometry().center().y()) <= 2,
             qPrintable(QString::number(row)));
    QVERIFY(cell->x() > line->x());
  }
}

void ChartMarksTest::summaryUnderTheChart() {
  Show(kQian);
  const MarkSummary* summary = Shown()->summary();
  QVERIFY(summary->isVisible());
  const QStringList rows = summary->rows();
  QCOMPARE(rows.size(), 2);
  // 乾 and 巽 are both clash hexagrams; the body of 乾 (world on line 6, a
  // yang world line: 巳) is not on the chart.
  QVERIFY2(rows[0].contains(QStringLiteral("六冲变六冲")), qPrintable(rows[0]));
  QVERIFY2(rows[0].contains(QStringLiteral("卦身")), qPrintable(rows[0]));
  QVERIFY2(rows[0].endsWith(QStringLiteral("互乾为天 错坤为地 综乾为天")), qPrintable(rows[0]));
  // The stars of a 甲子 day: the post horse in 寅 (line 2), the nobles in 丑未
  // (on no line of 乾).
  const QString stars = rows[1];
  QVERIFY2(stars.contains(QStringLiteral("驿马寅(二)")), qPrintable(stars));
  QVERIFY2(stars.contains(QStringLiteral("贵人丑未")), qPrintable(stars));
  QVERIFY(summary->y() > Shown()->lineMarks(6)->geometry().bottom());
}

void ChartMarksTest::hoverShowsTheRule_data() {
  QTest::addColumn<int>("fixture");
  QTest::addColumn<int>("row");
  QTest::addColumn<bool>("change");
  QTest::addColumn<QString>("mark");
  QTest::addColumn<QString>("rule");
  QTest::newRow("月破") << 1 << 4 << false << "破"
                        << "月破：酉月冲卯";
  QTest::newRow("strength") << 1 << 4 << false << "死"
                            << "旺衰：卯木于酉月死，日生";
  QTest::newRow("change") << 0 << 6 << true << "回头克"
                          << "回头克：子水化丑土";
}

void ChartMarksTest::hoverShowsTheRule() {
  QFETCH(int, fixture);
  QFETCH(int, row);
  QFETCH(bool, change);
  QFETCH(QString, mark);
  QFETCH(QString, rule);
  Show(fixture == 0 ? kQian : kKun);
  MarkCell* cell = change ? Shown()->changeMarks(row) : Shown()->lineMarks(row);
  size_t i = 0;
  while (i < cell->marks().size() && cell->marks()[i].text != mark) ++i;
  QVERIFY2(i < cell->marks().size(), qPrintable(cell->Text()));
  const QPoint at = cell->MarkRect(i).center();
  QCOMPARE(cell->RuleAt(at), rule);
  QHelpEvent help(QEvent::ToolTip, at, cell->mapToGlobal(at));
  QApplication::sendEvent(cell, &help);
  QCOMPARE(QToolTip::text(), rule);
  // Between the marks and past them there is nothing to explain.
  QCOMPARE(cell->RuleAt(QPoint(cell->width() - 1, 1)), QString());
}

void ChartMarksTest::settingsChangeTheMarksAtOnce() {
  Show(kQian);
  QCOMPARE(Shown()->lineMarks(1)->Text(), QStringLiteral("旺 空"));
  kelvari::sixline::AnnotationSettings s;
  s.void_qualifier = true;
  panel_->SetAnnotationSettings(s);
  // 戌 is void, still and not clashed by the day.
  QCOMPARE(Shown()->lineMarks(1)->Text(), QStringLiteral("旺 静空"));
  QCOMPARE(panel_->modernPanel()->lineMarks(1)->Text(), QStringLiteral("旺 静空"));
}

void ChartMarksTest::aTextWithoutTheDaySaysSoOnce() {
  Show({"11111114", "乾为天", "001001", "己卯年 三月初五"});
  LinePanel* panel = Shown();
  for (int row = 1; row <= 6; ++row) {
    QCOMPARE(panel->lineMarks(row)->Text(), QString());
    QCOMPARE(panel->changeMarks(row)->Text(), QString());
  }
  const kelvari::sixline::AnnotationDayResult day =
      kelvari::sixline::AnnotationDayOfLunarText(chart_test::Gbk("己卯年 三月初五"));
  QVERIFY(!day.day);
  QCOMPARE(panel->summary()->rows(),
           QStringList{kelvari::ui::FromGbk(kelvari::sixline::MissingDayText(day.missing))});
  QVERIFY(!panel->summary()->text().isEmpty());
  // The next case with a day shows its annotations again.
  Show(kKun);
  QCOMPARE(Shown()->lineMarks(4)->Text(), QStringLiteral("死 破"));
}

void ChartMarksTest::switchOffLeavesThePanelAsWithout_data() {
  QTest::addColumn<bool>("traditional");
  QTest::newRow("traditional") << true;
  QTest::newRow("modern") << false;
}

void ChartMarksTest::switchOffLeavesThePanelAsWithout() {
  QFETCH(bool, traditional);
  ChooseStyle(traditional);
  Show(kQian);
  const int shown_height = panel_->height();
  panel_->SetAnnotationsShown(false);
  QVERIFY(!panel_->annotationsShown());
  QApplication::processEvents();
  const QStringList off = Cells(panel_);
  const QImage off_grab = panel_->grab().toImage();
  for (const auto* cell : panel_->findChildren<MarkCell*>()) QVERIFY(!cell->isVisible());
  for (const auto* s : panel_->findChildren<MarkSummary*>()) QVERIFY(!s->isVisible());
  QVERIFY(panel_->height() <= shown_height);

  // A panel that never showed the annotations.
  auto* bare_window = new QWidget;
  auto* layout = new QVBoxLayout(bare_window);
  auto* bare = new ChartPanel(dir_.path().toStdString(), bare_window);
  layout->addWidget(bare);
  layout->addStretch(1);
  bare_window->resize(window_->size());
  bare->SetKind(false);
  DisplaySettings options;
  options.annotations = false;
  bare->SetOptions(options);
  bare->ShowSixLineCase(SixCase(kQian.code, kQian.name, kQian.moving, kQian.lunar));
  bare_window->show();
  QVERIFY(QTest::qWaitForWindowExposed(bare_window));
  // The same way to the style as the panel under test took.
  if (!traditional) QTest::mouseClick(bare->findChild<QPushButton*>("StyleBtn"), Qt::LeftButton);
  QApplication::processEvents();
  QCOMPARE(off, Cells(bare));
  QCOMPARE(panel_->size(), bare->size());
  QVERIFY(off_grab == bare->grab().toImage());
  delete bare_window;

  // On again: the marks of the case shown come back.
  panel_->SetAnnotationsShown(true);
  QCOMPARE(Shown()->lineMarks(1)->Text(), QStringLiteral("旺 空"));
  QVERIFY(Shown()->lineMarks(1)->isVisible());
}

void ChartMarksTest::editorLookCarriesTheMarks() {
  for (bool traditional : {true, false}) {
    const auto look = kelvari::sixline::ui::SixLineLook::Editor();
    std::unique_ptr<LinePanel> panel;
    const kelvari::sixline::GuaChart chart =
        kelvari::sixline::DeriveGuaChart("00000014", chart_test::Gbk("坤为地"), {}, 1);
    if (traditional) {
      auto* p = new kelvari::sixline::ui::TraditionalPanel(look);
      p->ShowChart(chart);
      panel.reset(p);
    } else {
      auto* p = new kelvari::sixline::ui::ModernPanel(look);
      p->ShowChart(chart);
      panel.reset(p);
    }
    panel->SetAnnotationsShown(true);
    panel->ShowAnnotations(
        chart, kelvari::sixline::AnnotationDayOfLunarText(chart_test::Gbk(kKunLunar)), {});
    panel->resize(panel->sizeHint());
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
    QCOMPARE(Marks(panel.get(), false),
             (QStringList{"旺 临月", "相 空", "休", "死 破", "囚", "休"}));
    // The fixed cells keep the row height.
    QCOMPARE(panel->lineMarks(1)->height(), look.row_height);
  }
}

void ChartMarksTest::reportCarriesTheAnnotationsWhileShown() {
  Show(kQian);
  const kelvari::sixline::GuaChart& chart = *panel_->sixLineChart();
  const auto day = kelvari::sixline::AnnotationDayOfLunarText(chart_test::Gbk(kQianLunar));
  const kelvari::sixline::AnnotationSettings settings;
  QCOMPARE(panel_->SixLineReport().annotations,
           chart_test::Utf8Lines(kelvari::sixline::AnnotationBlock(
               chart, kelvari::sixline::Annotate(chart, *day.day, settings), settings)));
  panel_->SetAnnotationsShown(false);
  QVERIFY(panel_->SixLineReport().annotations.isEmpty());
  panel_->SetAnnotationsShown(true);
  Show({"11111114", "乾为天", "001001", "己卯年 三月初五"});
  QCOMPARE(
      panel_->SixLineReport().annotations,
      chart_test::Utf8Lines(kelvari::sixline::MissingAnnotationBlock(
          kelvari::sixline::AnnotationDayOfLunarText(chart_test::Gbk("己卯年 三月初五")).missing)));
}

void ChartMarksTest::plateMarksTheHorseAndTheDayVoid() {
  // A 甲子 day (void 戌亥: palace 6 holds both) at a 寅 hour of the 甲子
  // decade's neighbour: the hour 丙寅 is of the same decade, so its void
  // marks palace 6 already and the day's is not marked again; the horse of
  // 寅 (寅午戌) is 申, palace 2.
  panel_->SetKind(true);
  panel_->ShowQimenCase(chart_test::QimenCase("阳一", "乙亥年, 戊子月, 甲子日, 丙寅时(戌亥空)"));
  kelvari::qimen::ui::QimenPanel* plate = panel_->qimenPanel();
  QVERIFY(plate->chart().has_value());
  const int horse = plate->chart()->horse_palace;
  QCOMPARE(horse, 2);
  for (int p = 1; p <= 9; ++p) {
    QCOMPARE(plate->box(p)->horseMarked(), p == horse);
    QVERIFY(!plate->box(p)->dayVoidMarked());
  }
  // An hour of the next decade (甲戌: void 申酉) on the same day: the day's
  // void palace 6 is marked, the hour's own void stays in its cell.
  panel_->ShowQimenCase(chart_test::QimenCase("阳一", "乙亥年, 戊子月, 甲子日, 甲戌时(申酉空)"));
  QVERIFY(plate->chart().has_value());
  const auto& voids = plate->chart()->day_void_palaces;
  QCOMPARE(voids[0], 6);
  QVERIFY(plate->box(6)->dayVoidMarked());
  QVERIFY(!plate->box(6)->toolTip().isEmpty());
  panel_->SetAnnotationsShown(false);
  for (int p = 1; p <= 9; ++p) {
    QVERIFY(!plate->box(p)->horseMarked());
    QVERIFY(!plate->box(p)->dayVoidMarked());
  }
}

QTEST_MAIN(ChartMarksTest)
#include "chart_marks_test.moc"
