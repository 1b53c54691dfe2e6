// The time window and the options dialog under the charting conventions.
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>
#include <filesystem>

#include "almanac/ui/month_calendar.h"
#include "almanac/ui/time_window.h"
#include "base/ui/qt_text.h"
#include "userdata/settings.h"
#include "userdata/ui/options_dialog.h"

using kelvari::almanac::ChartingConventions;
using kelvari::almanac::JuMethod;
using kelvari::almanac::LocalTime;

class ConventionsWindowTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  std::filesystem::path home_;

  static QString Status(const TimeWindow& w, int panel) { return w.statusText(panel); }
  static QLabel* Note(const TimeWindow& w) {
    return w.findChild<QLabel*>(QStringLiteral("ConventionsLbl"));
  }

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    home_ = std::filesystem::path(dir_.path().toStdString()) / "home";
    std::filesystem::create_directories(home_);
    std::filesystem::copy_file(KELVARI_SOURCE_DIR "/data/seed/JieQi2.DAT", home_ / "JieQi2.DAT");
    // The options live in the configuration directory: a private one.
    qputenv("XDG_CONFIG_HOME", (dir_.path() + QStringLiteral("/config")).toUtf8());
  }

  // 2019-05-26 23:30 is 癸亥日 壬子时 by midnight; 甲子日 甲子时 when the day
  // changes at 23:00, and the ju follows the 甲子 day.
  void theDayChangeMovesTheTextsAndTheJu() {
    TimeWindow w(home_, nullptr, [] { return LocalTime{{2019, 5, 26}, 23, 30}; });
    QVERIFY(Status(w, 1).contains(QStringLiteral("癸亥日, 壬子时")));
    QCOMPARE(QString::fromStdString(w.juText()), QString::fromStdString(w.ca()->model().JuShu()));
    QVERIFY(Note(w)->isHidden());
    QCOMPARE(w.size(), QSize(535, 400));

    ChartingConventions late;
    late.day_changes_at_23 = true;
    late.ju_method = JuMethod::kIntercalation;
    w.setConventions(late);
    QVERIFY(Status(w, 1).contains(QStringLiteral("甲子日, 甲子时")));
    QCOMPARE(Status(w, 0), QStringLiteral("公历: 2019年, 5月, 26日, 23时"));
    QVERIFY(!Note(w)->isHidden());
    QVERIFY(Note(w)->text().contains(QStringLiteral("排盘规则: 置闰法, 23点换日")));
    QVERIFY(w.height() > 400);
    // 芒种's block (甲子 of 27 May) upper yuan: 阳六.
    QCOMPARE(kelvari::ui::FromGbk(w.juText()), QStringLiteral("阳六"));

    w.setConventions({});
    QVERIFY(Note(w)->isHidden());
    QCOMPARE(w.size(), QSize(535, 400));
  }

  // 01:00 clock at 87.6 E on 3 November 2026 is 23:06 of 2 November.
  void solarTimeShowsBothTimes() {
    TimeWindow w(home_, nullptr, [] { return LocalTime{{2026, 11, 3}, 1, 0}; });
    ChartingConventions urumqi;
    urumqi.longitude = 87.6;
    w.setConventions(urumqi);
    QCOMPARE(Status(w, 0), QStringLiteral("公历: 2026年, 11月, 3日, 1时"));
    QVERIFY(Status(w, 1).contains(QStringLiteral("庚辰日, 丙子时")));
    QVERIFY(Note(w)->text().contains(QStringLiteral("真太阳时: 2026年11月2日23时06分")));
    // An hour applied (as the search does) is taken at minute 0.
    w.RefreshTimeTexts(9);
    QCOMPARE(w.minute(), 0);
    QVERIFY2(Note(w)->text().contains(QStringLiteral("7时06分")), qPrintable(Note(w)->text()));
    QVERIFY(Status(w, 1).contains(QStringLiteral("辛巳日, 壬辰时")));
  }

  void theOptionsDialogKeepsTheConventions() {
    {
      OptionsDialog dialog(home_);
      auto* method = dialog.findChild<QComboBox*>(QStringLiteral("JuMethodBox"));
      auto* day = dialog.findChild<QComboBox*>(QStringLiteral("DayChangeBox"));
      auto* solar = dialog.findChild<QCheckBox*>(QStringLiteral("SolarTimeBox"));
      auto* place = dialog.findChild<QComboBox*>(QStringLiteral("PlaceBox"));
      QVERIFY(method && day && solar && place);
      QCOMPARE(method->currentIndex(), 0);
      QCOMPARE(day->currentIndex(), 0);
      QVERIFY(!solar->isChecked());
      QVERIFY(!place->isEnabled());
      method->setCurrentIndex(2);
      day->setCurrentIndex(1);
      solar->setChecked(true);
      const int urumqi = place->findText(QStringLiteral("乌鲁木齐"), Qt::MatchStartsWith);
      QVERIFY(urumqi >= 0);
      place->setCurrentIndex(urumqi);
      QMetaObject::invokeMethod(place, "activated", Q_ARG(int, urumqi));
      QVERIFY(dialog.Confirm());
      QCOMPARE(dialog.chartingConventions().ju_method, JuMethod::kMaoShan);
    }
    const ChartingConventions c =
        kelvari::userdata::ReadChartingConventions(kelvari::userdata::PrivateProfile());
    QCOMPARE(c.ju_method, JuMethod::kMaoShan);
    QVERIFY(c.day_changes_at_23);
    QVERIFY(c.longitude.has_value());
    QCOMPARE(*c.longitude, 87.6);
    OptionsDialog again(home_);
    QCOMPARE(again.findChild<QComboBox*>(QStringLiteral("JuMethodBox"))->currentIndex(), 2);
    auto* lon = again.findChild<QDoubleSpinBox*>(QStringLiteral("LongitudeBox"));
    QCOMPARE(lon->value(), 87.6);
    // A longitude typed by hand is no city's.
    lon->setValue(100.0);
    QCOMPARE(again.findChild<QComboBox*>(QStringLiteral("PlaceBox"))->currentText(),
             QStringLiteral("自定经度"));
  }

  // The annotation schools sit in the same group and are kept the same way.
  void theOptionsDialogKeepsTheAnnotationSchools() {
    {
      OptionsDialog dialog(home_);
      auto* tomb = dialog.findChild<QComboBox*>(QStringLiteral("TombSchoolBox"));
      auto* guiren = dialog.findChild<QComboBox*>(QStringLiteral("GuirenBox"));
      auto* yangren = dialog.findChild<QComboBox*>(QStringLiteral("YangrenBox"));
      auto* fanyin = dialog.findChild<QComboBox*>(QStringLiteral("FanyinBox"));
      auto* qualifier = dialog.findChild<QCheckBox*>(QStringLiteral("VoidQualifierBox"));
      QVERIFY(tomb && guiren && yangren && fanyin && qualifier);
      QCOMPARE(tomb->currentIndex(), 0);
      QCOMPARE(yangren->currentIndex(), 0);
      QVERIFY(!qualifier->isChecked());
      tomb->setCurrentIndex(1);
      yangren->setCurrentIndex(2);
      qualifier->setChecked(true);
      QVERIFY(dialog.Confirm());
    }
    const kelvari::sixline::AnnotationSettings a =
        kelvari::userdata::ReadAnnotationSettings(kelvari::userdata::PrivateProfile());
    QVERIFY(a.tomb_school == kelvari::sixline::TombSchool::kFireEarth);
    QVERIFY(a.guiren == kelvari::sixline::GuirenVerse::kJiaWu);
    QVERIFY(a.yin_blade == kelvari::sixline::YinBlade::kNone);
    QVERIFY(a.trigram_echo == kelvari::sixline::TrigramEchoReading::kTrigramPairs);
    QVERIFY(a.void_qualifier);
    OptionsDialog again(home_);
    QCOMPARE(again.findChild<QComboBox*>(QStringLiteral("YangrenBox"))->currentIndex(), 2);
    QCOMPARE(again.findChild<QComboBox*>(QStringLiteral("GuirenBox"))->currentIndex(), 0);
  }
};

QTEST_MAIN(ConventionsWindowTest)
#include "conventions_window_test.moc"
