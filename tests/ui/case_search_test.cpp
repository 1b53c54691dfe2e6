// The full-text search of the main window: the query field, its results,
// stepping through them, and the viewer's marked words.
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "base/encoding.h"
#include "case_tree_testutil.h"
#include "cases/search_query.h"
#include "mainwin/case_results.h"
#include "mainwin/case_search_panel.h"
#include "mainwin/case_tree.h"
#include "mainwin/main_window.h"
#include "store/case_store.h"
#include "viewer/ui/text_viewer.h"

namespace fs = std::filesystem;
using kelvari::encoding::Gbk;
using kelvari::mainwin::CaseResultModel;
using kelvari::mainwin::CaseSearchPanel;
using kelvari::store::CaseIndexRecord;
using kelvari::store::DAray;

namespace {

CaseIndexRecord Header(const char* asker, const char* subject, int kind = 0) {
  CaseIndexRecord r;
  r.gregorian_time = Gbk(" 2019年, 5月, 6日, 10时");
  r.lunar_time = Gbk(" 己亥年, 己巳月, 丙子日, 癸巳时(申酉空)");
  r.asker = Gbk(asker);
  r.category = Gbk("求财");
  r.subject = Gbk(subject);
  r.gua_code = "11111114";
  r.gua_name = Gbk("乾为天");
  r.kind = static_cast<uint8_t>(kind);
  if (kind) r.ju_prefix = Gbk("阳一");
  return r;
}

}  // namespace

class CaseSearchTest : public QObject {
  Q_OBJECT

 private:
  fs::path dir_;
  std::unique_ptr<MainWindow> window_;
  CaseSearchPanel* panel_ = nullptr;

  QString Cell(int row, int column) const {
    auto* m = panel_->results()->results();
    return m->data(m->index(row, column), Qt::DisplayRole).toString();
  }
  int Rows() const { return panel_->results()->results()->rowCount(); }
  QString ShownSubject() const {
    QModelIndex item = window_->tree()->currentIndex();
    return item.data().toString();
  }
  // Opens the search field, searches for `query` at once and waits until
  // the search has finished.
  bool SearchFor(const QString& query) {
    window_->command(MainWindow::Command::kFullTextSearch)->trigger();
    panel_->queryField()->setText(query);
    panel_->SearchNow();
    return QTest::qWaitFor([this] { return !panel_->IsSearching(); });
  }

 private slots:
  void init() {
    char tmpl[] = "/tmp/kelvari-search-XXXXXX";
    dir_ = mkdtemp(tmpl);
    qputenv("XDG_CONFIG_HOME", QByteArray((dir_ / "config").c_str()));
    kelvari::store::CaseStore store(dir_);
    store.AppendCaseText(DAray(Header("李先生", "问买房")),
                         Gbk("卖家急售。\r\n房价合适，宜买。\r\n"));
    store.AppendCaseText(DAray(Header("张三", "问工作")), Gbk("与房价无关\r\n"));
    store.AppendCaseText(DAray(Header("李先生", "问婚期", 1)), Gbk("值符加时干\r\n"));
    window_ = std::make_unique<MainWindow>(dir_);
    window_->resize(1000, 700);
    window_->show();
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    panel_ = window_->searchPanel();
    QVERIFY(panel_);
  }
  void cleanup() {
    window_.reset();
    fs::remove_all(dir_);
  }

  void shortcutOpensTheFieldAndTypingSearchesAfterAPause() {
    auto* dock = window_->findChild<QDockWidget*>(QStringLiteral("SearchDock"));
    QVERIFY(dock && !dock->isVisible());
    QTest::keyClick(window_.get(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(dock->isVisible());
    QTRY_VERIFY(panel_->queryField()->hasFocus());
    QSignalSpy finished(panel_, &CaseSearchPanel::searchFinished);
    panel_->queryField()->insert(QStringLiteral("房价"));  // as typed
    QCOMPARE(Rows(), 0);                                   // nothing before the pause
    QVERIFY(finished.wait(5000));
    QCOMPARE(Rows(), 2);
    QCOMPARE(Cell(0, CaseResultModel::kAsker), QStringLiteral("李先生"));
    QCOMPARE(Cell(0, CaseResultModel::kSubject), QStringLiteral("问买房"));
    QCOMPARE(Cell(0, CaseResultModel::kTime), QStringLiteral("2019年, 5月, 6日, 10时"));
    QCOMPARE(Cell(0, CaseResultModel::kLine), QStringLiteral("房价合适，宜买。"));
    auto* m = panel_->results()->results();
    const auto marks = m->data(m->index(1, CaseResultModel::kLine), CaseResultModel::kMarksRole)
                           .value<QList<QPair<int, int>>>();
    QCOMPARE(marks, (QList<QPair<int, int>>{{1, 3}}));  // 与房价无关
    QCOMPARE(panel_->statusText(), QStringLiteral("找到 2 个卦例。"));
    // A second word narrows; the menu item in 工具 opens the same field.
    QVERIFY(window_->command(MainWindow::Command::kFullTextSearch));
    panel_->queryField()->insert(QStringLiteral(" 李先生"));
    QVERIFY(finished.wait(5000));
    QCOMPARE(Rows(), 1);
  }

  void enterRightAfterTypingShowsTheFirstResultOnceFound() {
    window_->command(MainWindow::Command::kFullTextSearch)->trigger();
    panel_->queryField()->insert(QStringLiteral("宜买"));
    QTest::keyClick(panel_->queryField(), Qt::Key_Return);
    QTRY_COMPARE(ShownSubject(), QStringLiteral("问买房"));
  }

  void enterAndF3StepThroughResultsAndShowTheirCases() {
    QVERIFY(SearchFor(QStringLiteral("李先生")));
    QCOMPARE(Rows(), 2);
    QTest::keyClick(panel_->queryField(), Qt::Key_Return);
    QCOMPARE(ShownSubject(), QStringLiteral("问买房"));
    QTest::keyClick(panel_->queryField(), Qt::Key_F3);
    QCOMPARE(ShownSubject(), QStringLiteral("问婚期"));
    QVERIFY(window_->currentKindIsQimen());
    QTest::keyClick(panel_->queryField(), Qt::Key_F3);  // at the end: stays
    QCOMPARE(ShownSubject(), QStringLiteral("问婚期"));
    QTest::keyClick(panel_->queryField(), Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(ShownSubject(), QStringLiteral("问买房"));
  }

  void aResultStillFindsItsCaseAfterAnEarlierOneWasDeleted() {
    QVERIFY(SearchFor(QStringLiteral("李先生")));
    QCOMPARE(Rows(), 2);
    // Elsewhere the second case goes (its text before the third one's), and
    // the tree follows the store.
    kelvari::store::CaseStore store(dir_);
    QVERIFY(store.DeleteCase(*store.ReadRecord(1)));
    window_->ReloadTree();
    panel_->results()->Step(1);
    panel_->results()->Step(1);
    QCOMPARE(ShownSubject(), QStringLiteral("问婚期"));
  }

  // Another program adds a matching case, then deletes one found before the
  // chosen one: each time the list is searched again and the chosen case
  // stays chosen (and shown), although its text moved.
  void theResultsFollowTheStoreKeepingTheChosenCase() {
    QVERIFY(SearchFor(QStringLiteral("李先生")));
    QCOMPARE(Rows(), 2);
    panel_->results()->Step(1);
    panel_->results()->Step(1);
    QCOMPARE(ShownSubject(), QStringLiteral("问婚期"));
    {
      kelvari::store::CaseStore store(dir_);
      store.AppendCaseText(DAray(Header("李先生", "问出行")), Gbk("出行平安\r\n"));
    }
    window_->HandOver("EDIT");
    QTRY_COMPARE(panel_->statusText(), QStringLiteral("找到 3 个卦例。"));
    QCOMPARE(Rows(), 3);
    QVERIFY(panel_->results()->ChosenRow());
    QCOMPARE(panel_->results()->ChosenRow()->subject, QStringLiteral("问婚期"));
    QCOMPARE(ShownSubject(), QStringLiteral("问婚期"));
    {
      kelvari::store::CaseStore store(dir_);
      QVERIFY(store.DeleteCase(*store.ReadRecord(0)));  // 问买房
    }
    window_->HandOver("EDIT");
    QTRY_COMPARE(panel_->statusText(), QStringLiteral("找到 2 个卦例。"));
    QCOMPARE(Cell(0, CaseResultModel::kSubject), QStringLiteral("问婚期"));
    QCOMPARE(panel_->results()->ChosenRow()->subject, QStringLiteral("问婚期"));
    QCOMPARE(ShownSubject(), QStringLiteral("问婚期"));
  }

  // A change while the search is closed is searched again when it opens.
  void aChangeWhileClosedIsSearchedOnOpening() {
    QVERIFY(SearchFor(QStringLiteral("房价")));
    QCOMPARE(Rows(), 2);
    auto* dock = window_->findChild<QDockWidget*>(QStringLiteral("SearchDock"));
    dock->hide();
    {
      kelvari::store::CaseStore store(dir_);
      store.AppendCaseText(DAray(Header("王五", "问租房")), Gbk("房价偏高\r\n"));
    }
    window_->HandOver("EDIT");
    QTest::qWait(50);
    QCOMPARE(Rows(), 2);
    window_->command(MainWindow::Command::kFullTextSearch)->trigger();
    QTRY_COMPARE(Rows(), 3);
  }

  void theViewerMarksTheWordsWhileTheSearchIsOpen() {
    QVERIFY(SearchFor(QStringLiteral("宜买")));
    panel_->results()->Step(1);
    QCOMPARE(ShownSubject(), QStringLiteral("问买房"));
    QCOMPARE(window_->viewer()->FirstMarkedLine(), 1);
    window_->findChild<QDockWidget*>(QStringLiteral("SearchDock"))->close();
    QCOMPARE(window_->viewer()->FirstMarkedLine(), -1);
  }

  void aCharacterTheCodePageCannotHoldIsNamed() {
    window_->command(MainWindow::Command::kFullTextSearch)->trigger();
    panel_->queryField()->setText(QStringLiteral("房") + QString::fromUcs4(U"\U0001F600"));
    panel_->SearchNow();
    QVERIFY(!panel_->IsSearching());
    QCOMPARE(Rows(), 0);
    QVERIFY2(panel_->statusText().contains(QStringLiteral("“") + QString::fromUcs4(U"\U0001F600") +
                                           QStringLiteral("”这个字无法保存")) &&
                 !panel_->statusText().contains(QStringLiteral("GBK")),
             qPrintable(panel_->statusText()));
  }

  void limitsByFieldKindAndDays() {
    window_->command(MainWindow::Command::kFullTextSearch)->trigger();
    panel_->findChild<QComboBox*>(QStringLiteral("SearchKind"))->setCurrentIndex(2);  // 奇门
    QTRY_VERIFY(!panel_->IsSearching());
    QCOMPARE(Rows(), 1);  // a kind alone lists every case of that kind
    panel_->findChild<QComboBox*>(QStringLiteral("SearchKind"))->setCurrentIndex(0);
    panel_->findChild<QComboBox*>(QStringLiteral("SearchField"))->setCurrentIndex(3);  // 主题
    panel_->queryField()->setText(QStringLiteral("问"));
    panel_->SearchNow();
    QTRY_VERIFY(!panel_->IsSearching());
    QCOMPARE(Rows(), 3);
    panel_->findChild<QLineEdit*>(QStringLiteral("SearchFrom"))
        ->setText(QStringLiteral("2019-05-07"));
    panel_->SearchNow();
    QTRY_VERIFY(!panel_->IsSearching());
    QCOMPARE(Rows(), 0);
    panel_->findChild<QLineEdit*>(QStringLiteral("SearchFrom"))->setText(QStringLiteral("May"));
    panel_->SearchNow();
    QVERIFY(panel_->statusText().contains(QStringLiteral("2019-05")));
    // An empty date field's hint tells what to type; it must not look like a
    // date already filled in (a grey value would be taken for a bound).
    for (const char* name : {"SearchFrom", "SearchTo"}) {
      const QString hint =
          panel_->findChild<QLineEdit*>(QString::fromLatin1(name))->placeholderText();
      QVERIFY2(!hint.isEmpty() && !kelvari::cases::ParseDayBound(hint.toStdString(),
                                                                 kelvari::cases::DayBound::kFirst),
               qPrintable(hint));
    }
  }

  // 100k cases: the search runs beside the event loop, which stays free.
  void aHundredThousandCasesAreSearchedOffTheWindowThread() {
    const fs::path big = dir_ / "big";
    fs::create_directories(big);
    {
      std::ofstream index(big / "Vantel.IDX", std::ios::binary);
      std::ofstream content(big / "Vantel.DAT", std::ios::binary);
      int32_t offset = 0;
      for (int i = 0; i < 100000; ++i) {
        CaseIndexRecord r = Header("李", "s");
        const std::string text =
            Gbk("断语第一行，说明卦象。\r\n") + (i % 1000 == 3 ? Gbk("买房可成\r\n") : "x\r\n");
        r.text_offset = offset;
        r.text_length = static_cast<int32_t>(text.size());
        offset += r.text_length;
        index << DAray(r).view();
        content << text;
      }
    }
    CaseSearchPanel panel(big);
    QSignalSpy finished(&panel, &CaseSearchPanel::searchFinished);
    int ticks = 0;
    QTimer tick;
    connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
    tick.start(1);
    panel.queryField()->setText(QStringLiteral("买房"));
    panel.SearchNow();
    QVERIFY(panel.IsSearching());
    QVERIFY(finished.wait(20000));
    QCOMPARE(panel.results()->results()->rowCount(), 100);
    QVERIFY(ticks > 0);
  }
};

QTEST_MAIN(CaseSearchTest)
#include "case_search_test.moc"
