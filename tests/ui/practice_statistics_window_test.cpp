// The statistics window: its charts' numbers, a bar's cases, the exports.
#include "mainwin/practice_statistics_window.h"

#include <QAbstractBarSeries>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChartView>
#include <QMessageBox>
#include <QPushButton>
#include <QScatterSeries>
#include <QScrollArea>
#include <QToolTip>
#include <QtTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "base/encoding.h"
#include "base/ui/qt_text.h"
#include "mainwin/case_results.h"
#include "mainwin/case_tree.h"
#include "mainwin/main_window.h"
#include "sixline/gua_tables.h"
#include "store/case_store.h"

namespace fs = std::filesystem;
using kelvari::cases::Dimension;
using kelvari::encoding::Gbk;
using kelvari::mainwin::PracticeStatisticsWindow;
using kelvari::store::CaseIndexRecord;
using kelvari::store::DAray;

namespace {

DAray Record(const char* time, const char* category, const char* subject, int kind = 0,
             int gua_row = 1) {
  CaseIndexRecord r;
  r.gregorian_time = Gbk(time);
  r.category = Gbk(category);
  r.subject = Gbk(subject);
  r.asker = Gbk("李先生");
  r.gua_code = kelvari::sixline::GuaCodeOf(gua_row);
  r.gua_name = kelvari::sixline::GuaNameOf(gua_row);
  r.kind = static_cast<uint8_t>(kind);
  if (kind) r.ju_prefix = Gbk("阴九");
  return DAray(r);
}

QString ui_text(const std::string& gbk) { return kelvari::ui::FromGbk(gbk); }

QBarSet* BarsOf(PracticeStatisticsWindow* w, Dimension d) {
  auto* view = w->findChild<QChartView*>(
      QStringLiteral("Chart_") + QString::fromUtf8(kelvari::cases::DimensionName(d).data()));
  if (!view || view->chart()->series().isEmpty()) return nullptr;
  auto* series = qobject_cast<QAbstractBarSeries*>(view->chart()->series().first());
  return series ? series->barSets().first() : nullptr;
}

}  // namespace

class PracticeStatisticsWindowTest : public QObject {
  Q_OBJECT

 private:
  fs::path dir_;
  std::unique_ptr<MainWindow> window_;

 private slots:
  void init() {
    char tmpl[] = "/tmp/kelvari-stats-XXXXXX";
    dir_ = mkdtemp(tmpl);
    qputenv("XDG_CONFIG_HOME", QByteArray((dir_ / "config").c_str()));
    kelvari::store::CaseStore store(dir_);
    store.AppendCaseText(Record(" 2019年, 3月, 1日, 1时", "求财", "一"),
                         Gbk("\r\n  问今年的财运。\r\n世爻持财。\r\n"));
    store.AppendCaseText(Record(" 2019年, 5月, 1日, 1时", "婚姻", "二"), Gbk("x\r\n"));
    store.AppendCaseText(Record(" 2021年, 5月, 1日, 1时", "求财", "三", 1), Gbk("盘局平稳。\r\n"));
    window_ = std::make_unique<MainWindow>(dir_);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  }
  void cleanup() {
    window_.reset();
    fs::remove_all(dir_);
  }

  void theStatisticsCommandOpensTheChartsBesideTheThreeLines() {
    window_->command(MainWindow::Command::kCountCases)->trigger();
    PracticeStatisticsWindow* w = window_->statisticsWindow();
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->statistics().total, size_t(3));
    // The year chart has a bar per year from the first to the last.
    QBarSet* years = BarsOf(w, Dimension::kYear);
    QVERIFY(years);
    QCOMPARE(years->count(), 3);
    QCOMPARE(years->at(0), 2.0);
    QCOMPARE(years->at(1), 0.0);
    QCOMPARE(years->at(2), 1.0);
    // Horizontal charts put the largest bar on top, which is the last set entry.
    QBarSet* categories = BarsOf(w, Dimension::kCategory);
    QVERIFY(categories);
    QCOMPARE(categories->count(), 2);
    QCOMPARE(categories->at(1), 2.0);
    QCOMPARE(BarsOf(w, Dimension::kMonth)->count(), 27);  // 2019-03 .. 2021-05
  }

  void aBarListsItsCasesAndAChosenOneIsShown() {
    window_->command(MainWindow::Command::kCountCases)->trigger();
    PracticeStatisticsWindow* w = window_->statisticsWindow();
    QBarSet* categories = BarsOf(w, Dimension::kCategory);
    emit categories->clicked(1);  // 求财
    auto* rows = w->results()->results();
    QCOMPARE(rows->rowCount(), 2);
    QCOMPARE(
        rows->data(rows->index(1, kelvari::mainwin::CaseResultModel::kSubject), Qt::DisplayRole)
            .toString(),
        QStringLiteral("三"));
    w->results()->Step(1);
    w->results()->Step(1);
    QCOMPARE(window_->tree()->currentIndex().data().toString(), QStringLiteral("三"));
    QVERIFY(window_->currentKindIsQimen());
  }

  // The content column shows the case text's first line, not the subject again.
  void theListShowsEachCasesFirstLine() {
    window_->command(MainWindow::Command::kCountCases)->trigger();
    PracticeStatisticsWindow* w = window_->statisticsWindow();
    w->ShowBucket(Dimension::kCategory, 0);  // 求财
    auto* rows = w->results()->results();
    QCOMPARE(rows->rowCount(), 2);
    const int line = kelvari::mainwin::CaseResultModel::kLine;
    QCOMPARE(rows->data(rows->index(0, line), Qt::DisplayRole).toString(),
             QStringLiteral("问今年的财运。"));
    QCOMPARE(rows->data(rows->index(1, line), Qt::DisplayRole).toString(),
             QStringLiteral("盘局平稳。"));
  }

  // Each tab has its own list: another tab shows its own bar's cases or none,
  // and coming back shows the first tab's list again.
  void theListFollowsTheTabShown() {
    window_->command(MainWindow::Command::kCountCases)->trigger();
    PracticeStatisticsWindow* w = window_->statisticsWindow();
    auto* rows = w->results()->results();
    w->setCurrentDimension(Dimension::kCategory);
    w->ShowBucket(Dimension::kCategory, 1);  // 婚姻
    QCOMPARE(rows->rowCount(), 1);
    w->setCurrentDimension(Dimension::kYear);
    QCOMPARE(rows->rowCount(), 0);
    QCOMPARE(w->listedBucket(Dimension::kYear), -1);
    w->ShowBucket(Dimension::kYear, 0);  // 2019
    QCOMPARE(rows->rowCount(), 2);
    w->setCurrentDimension(Dimension::kCategory);
    QCOMPARE(rows->rowCount(), 1);
    QCOMPARE(
        rows->data(rows->index(0, kelvari::mainwin::CaseResultModel::kSubject), Qt::DisplayRole)
            .toString(),
        QStringLiteral("二"));
    w->setCurrentDimension(Dimension::kYear);
    QCOMPARE(rows->rowCount(), 2);
  }

  // Arrow keys walk the bars (the largest first on a horizontal chart), stop
  // at either end, and Enter lists the bar's cases; the chosen bar is named.
  void theKeyboardWalksTheBarsAndEnterListsThem() {
    window_->command(MainWindow::Command::kCountCases)->trigger();
    PracticeStatisticsWindow* w = window_->statisticsWindow();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->setCurrentDimension(Dimension::kCategory);
    QChartView* view = w->chartView(Dimension::kCategory);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(w->currentBar(Dimension::kCategory), 0);
    QCOMPARE(QToolTip::text(), QStringLiteral("求财：2 个卦例"));
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Down);  // already the last
    QCOMPARE(w->currentBar(Dimension::kCategory), 1);
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(w->results()->results()->rowCount(), 1);  // 婚姻
    QCOMPARE(w->listedBucket(Dimension::kCategory), 1);
    QTest::keyClick(view, Qt::Key_Up);
    QCOMPARE(w->currentBar(Dimension::kCategory), 0);
    // A clicked bar is where the keys go on from.
    emit BarsOf(w, Dimension::kCategory)->clicked(0);  // the lowest bar: 婚姻
    QCOMPARE(w->currentBar(Dimension::kCategory), 1);
    QTest::keyClick(view, Qt::Key_Up);
    QCOMPARE(w->currentBar(Dimension::kCategory), 0);
    // A vertical chart: Right and Left.
    w->setCurrentDimension(Dimension::kYear);
    QChartView* years = w->chartView(Dimension::kYear);
    years->setFocus();
    QTest::keyClick(years, Qt::Key_Left);  // from nothing: the last
    QCOMPARE(w->currentBar(Dimension::kYear), 2);
    QTest::keyClick(years, Qt::Key_Left);
    QTest::keyClick(years, Qt::Key_Enter);
    QCOMPARE(w->listedBucket(Dimension::kYear), 1);
    QCOMPARE(w->results()->results()->rowCount(), 0);  // 2020: none
  }

  // Twenty main hexagrams on a small screen: each bar has room for its name
  // (the chart scrolls instead of dropping names), and hovering a bar names
  // it with its count.
  void everyHexagramBarIsNamedAndHoverShowsItsCount() {
    {
      kelvari::store::CaseStore store(dir_);
      for (int row = 2; row <= 20; ++row) {
        for (int k = 0; k < (row == 7 ? 3 : 1); ++k) {
          store.AppendCaseText(Record(" 2020年, 1月, 1日, 1时", "求财", "卦", 0, row),
                               Gbk("x\r\n"));
        }
      }
    }
    window_->command(MainWindow::Command::kCountCases)->trigger();
    PracticeStatisticsWindow* w = window_->statisticsWindow();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->setCurrentDimension(Dimension::kHexagram);
    QVERIFY(w->frameGeometry().bottom() <= w->screen()->availableGeometry().bottom());
    // Lower still, as at twice the scale: the names keep their room.
    w->resize(w->width(), 420);
    QTest::qWait(50);
    QChartView* view = w->chartView(Dimension::kHexagram);
    QVERIFY(view->isVisible());
    QVERIFY(view->window()->frameGeometry().height() <=
            view->screen()->availableGeometry().height());
    QChart* chart = view->chart();
    auto* names = qobject_cast<QBarCategoryAxis*>(chart->axes(Qt::Vertical).first());
    QVERIFY(names);
    QCOMPARE(names->count(), 20);
    const qreal line = QFontMetricsF(names->labelsFont()).height();
    QVERIFY2(chart->plotArea().height() / 20 >= line * 1.2,
             qPrintable(QString::number(chart->plotArea().height())));
    // The largest bar is on top, the last entry of the set.
    QBarSet* bars = BarsOf(w, Dimension::kHexagram);
    emit bars->hovered(true, 19);
    QCOMPARE(QToolTip::text(),
             ui_text(kelvari::sixline::GuaNameOf(7)) + QStringLiteral("：3 个卦例"));
    QCOMPARE(w->TipOf(Dimension::kHexagram, 0), QToolTip::text());
  }

  // Years of cases: the month line is labelled once a year, at January.
  void theMonthLineIsLabelledOnAnEvenGrid() {
    {
      kelvari::store::CaseStore store(dir_);
      store.AppendCaseText(Record(" 2024年, 11月, 1日, 1时", "求财", "四"), Gbk("x\r\n"));
    }
    window_->command(MainWindow::Command::kCountCases)->trigger();
    PracticeStatisticsWindow* w = window_->statisticsWindow();
    auto* axis = qobject_cast<QCategoryAxis*>(
        w->chartView(Dimension::kMonth)->chart()->axes(Qt::Horizontal).first());
    QVERIFY(axis);
    QCOMPARE(axis->categoriesLabels(), (QStringList{"2020", "2021", "2022", "2023", "2024"}));
    QCOMPARE(axis->endValue(QStringLiteral("2020")), 10.0);  // 2019-03 + 10 months
  }

  void exportsThePictureAndTheNumbers() {
    window_->command(MainWindow::Command::kCountCases)->trigger();
    PracticeStatisticsWindow* w = window_->statisticsWindow();
    w->setCurrentDimension(Dimension::kJu);
    const QString png = QString::fromStdString((dir_ / "ju.png").string());
    const QString csv = QString::fromStdString((dir_ / "ju.csv").string());
    QVERIFY(w->ExportPng(png));
    QImage image(png);
    QVERIFY(!image.isNull() && image.width() > 100);
    QVERIFY(w->ExportCsv(csv));
    QFile f(csv);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));  // the byte order mark
    QCOMPARE(QString::fromUtf8(bytes.mid(3)), QStringLiteral("局数,卦例数\r\n阴九局,1\r\n"));
  }

  // An export to a folder that does not exist: the error box names
  // the file and the reason, nothing is written, and the window goes on.
  void anExportThatCannotBeWrittenSaysWhy() {
    window_->command(MainWindow::Command::kCountCases)->trigger();
    PracticeStatisticsWindow* w = window_->statisticsWindow();
    const fs::path missing = dir_ / "no-such-dir";
    for (const char* name : {"ju.png", "ju.csv"}) {
      const QString file = QString::fromStdString((missing / name).string());
      QString said;
      QTimer::singleShot(0, [&said] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
          if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible()) {
            said = box->text();
            box->button(QMessageBox::Ok)->click();
          }
        }
      });
      const bool written =
          QString::fromLatin1(name).endsWith(".png") ? w->ExportPng(file) : w->ExportCsv(file);
      QVERIFY2(!written, name);
      // The program's error box, as for any file it cannot write: its
      // sentence, then the file and the reason on the second line.
      const QStringList lines = said.split(QLatin1Char('\n'));
      QVERIFY2(lines.size() == 2 && lines[1].startsWith(file + QStringLiteral(": ")),
               qPrintable(said));
      QVERIFY2(lines[1].size() > file.size() + 2, qPrintable(said));
      QVERIFY(w->isVisible());
    }
    QVERIFY(!fs::exists(missing));
  }
};

QTEST_MAIN(PracticeStatisticsWindowTest)
#include "practice_statistics_window_test.moc"
