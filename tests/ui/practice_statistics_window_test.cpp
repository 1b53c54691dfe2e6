// The statistics window: its charts' numbers, a bar's cases, the exports.
#include "mainwin/practice_statistics_window.h"

#include <QAbstractBarSeries>
#include <QBarSet>
#include <QChartView>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "base/encoding.h"
#include "mainwin/case_results.h"
#include "mainwin/case_tree.h"
#include "mainwin/main_window.h"
#include "store/case_store.h"

namespace fs = std::filesystem;
using kelvari::cases::Dimension;
using kelvari::encoding::Gbk;
using kelvari::mainwin::PracticeStatisticsWindow;
using kelvari::store::CaseIndexRecord;
using kelvari::store::DAray;

namespace {

DAray Record(const char* time, const char* category, const char* subject, int kind = 0) {
  CaseIndexRecord r;
  r.gregorian_time = Gbk(time);
  r.category = Gbk(category);
  r.subject = Gbk(subject);
  r.asker = Gbk("李先生");
  r.gua_code = "11111114";
  r.gua_name = Gbk("乾为天");
  r.kind = static_cast<uint8_t>(kind);
  if (kind) r.ju_prefix = Gbk("阴九");
  return DAray(r);
}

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
    store.AppendCaseText(Record(" 2019年, 3月, 1日, 1时", "求财", "一"), Gbk("x\r\n"));
    store.AppendCaseText(Record(" 2019年, 5月, 1日, 1时", "婚姻", "二"), Gbk("x\r\n"));
    store.AppendCaseText(Record(" 2021年, 5月, 1日, 1时", "求财", "三", 1), Gbk("x\r\n"));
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
