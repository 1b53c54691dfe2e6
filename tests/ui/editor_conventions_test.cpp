// The case editor under charting conventions other than the built-in ones:
// the plate follows the time window's conventions, the editor shows them,
// and the saved text says how the chart was cast.
#include "almanac/conventions.h"
#include "editor_testutil.h"
#include "qimen/chart.h"
#include "qimen/ui/qimen_panel.h"
#include "store/index_record.h"

using namespace editor_test;
namespace qimen = kelvari::qimen;
namespace store = kelvari::store;

class EditorConventionsTest : public QObject {
  Q_OBJECT

 private slots:
  void aQimenCaseCastByOtherConventionsSaysSo() {
    Setup setup;
    kelvari::almanac::ChartingConventions c;
    c.ju_method = kelvari::almanac::JuMethod::kIntercalation;
    c.day_changes_at_23 = true;
    setup.date()->setConventions(c);
    CaseEditor editor(setup.Context(), true);
    editor.show();
    WhenModal<TimeWindow>([](TimeWindow* date) {
      date->RefreshTimeTexts(23);
      date->accept();
    });
    Click(&editor, "TimeBtn");

    // 23:00 of 15 March 2024 is the 子 hour of the 16th.
    const kelvari::almanac::MomentInfo& info = setup.date()->momentInfo();
    QCOMPARE(info.pillar_day, (kelvari::almanac::CivilDate{2024, 3, 16}));
    const std::string ju = setup.date()->juText();
    QCOMPARE(ju, info.ju);
    QCOMPARE(Child<QComboBox>(&editor, "CB")->currentText(), Qs(ju) + QStringLiteral("局"));
    const std::string lunar = Gbk(Child<QLineEdit>(&editor, "EditTime2")->text());
    QVERIFY(editor.qimenPanel()->Charted());
    auto* note = Child<QLabel>(&editor, "ConventionsLbl");
    QVERIFY(!note->isHidden());
    QCOMPARE(note->text(), QStringLiteral("排盘规则: 置闰法, 23点换日"));

    FillIn(&editor, QStringLiteral("问出行"), QStringLiteral("奇门内容"));
    Click(&editor, "SaveBtn");
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    const store::DAray stored = *setup.Store().ReadLastRecord();
    QCOMPARE(Qs(setup.Store().ReadText(stored)),
             QStringLiteral("排盘规则: 置闰法, 23点换日\r\n奇门内容\r\n"));
    const store::CaseIndexRecord r = stored.Decode();
    // The record is as always: the clock time, and the chart it was cast with.
    QCOMPARE(Qs(r.gregorian_time), QStringLiteral(" 2024年, 3月, 15日, 23时"));
    QCOMPARE(qimen::ChartFromMoment(r.ju_prefix, r.lunar_time), qimen::ChartFromMoment(ju, lunar));
  }

  // With true solar time the line gives the pillars' time and still names
  // every other rule the chart is cast by.
  void theSolarTimeLineNamesTheOtherRules_data() {
    QTest::addColumn<bool>("intercalation");
    QTest::addColumn<bool>("at23");
    QTest::addColumn<QString>("rest");
    QTest::newRow("solar time alone") << false << false << QString();
    QTest::newRow("with intercalation") << true << false << QStringLiteral("排盘规则: 置闰法");
    QTest::newRow("with 23 o'clock") << false << true << QStringLiteral("排盘规则: 23点换日");
    QTest::newRow("with both") << true << true << QStringLiteral("排盘规则: 置闰法, 23点换日");
  }
  void theSolarTimeLineNamesTheOtherRules() {
    QFETCH(bool, intercalation);
    QFETCH(bool, at23);
    QFETCH(QString, rest);
    Setup setup;
    kelvari::almanac::ChartingConventions c;
    if (intercalation) c.ju_method = kelvari::almanac::JuMethod::kIntercalation;
    c.day_changes_at_23 = at23;
    c.longitude = 87.6;
    setup.date()->setConventions(c);
    CaseEditor editor(setup.Context(), false);
    editor.show();
    auto* note = Child<QLabel>(&editor, "ConventionsLbl");
    QVERIFY(!note->isHidden());
    QVERIFY2(note->text().startsWith(QStringLiteral("真太阳时: 3月15日 8时")),
             qPrintable(note->text()));
    if (rest.isEmpty()) {
      QVERIFY2(!note->text().contains(QStringLiteral("排盘规则")), qPrintable(note->text()));
    } else {
      QVERIFY2(note->text().endsWith(QStringLiteral("  ") + rest), qPrintable(note->text()));
    }
    // The tooltip holds the whole line, the place and longitude with it.
    QVERIFY2(note->toolTip().contains(QStringLiteral("东经87.6度")), qPrintable(note->toolTip()));
  }
};

QTEST_MAIN(EditorConventionsTest)
#include "editor_conventions_test.moc"
