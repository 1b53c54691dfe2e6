// The time-setting window and its calendar, driven by object name.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <fstream>
#include <functional>

#include "almanac/calendar_range.h"
#include "almanac/moment.h"
#include "almanac/solar_terms.h"
#include "almanac/ui/month_calendar.h"
#include "almanac/ui/term_setup_dialog.h"
#include "almanac/ui/time_window.h"
#include "base/ui/qt_text.h"

using kelvari::almanac::CivilDate;
using kelvari::almanac::LocalTime;

namespace {

// The term moments of 2000 (China Standard Time), written for every year
// 1915..2010 (only the layout matters for the other years).
std::string TermFileBytes() {
  const int m[24][4] = {{1, 6, 9, 1},    {1, 21, 2, 23},  {2, 4, 20, 40}, {2, 19, 16, 33},
                        {3, 5, 14, 42},  {3, 20, 15, 35}, {4, 4, 19, 32}, {4, 20, 2, 39},
                        {5, 5, 12, 50},  {5, 21, 1, 49},  {6, 5, 16, 58}, {6, 21, 9, 47},
                        {7, 7, 3, 13},   {7, 22, 20, 42}, {8, 7, 12, 43}, {8, 23, 3, 48},
                        {9, 7, 15, 59},  {9, 23, 1, 27},  {10, 8, 7, 38}, {10, 23, 10, 47},
                        {11, 7, 10, 48}, {11, 22, 8, 19}, {12, 7, 3, 37}, {12, 21, 21, 37}};
  std::string out;
  for (int y = 1915; y <= 2010; ++y) {
    for (int i = 0; i < 24; ++i) {
      out += kelvari::almanac::EncodeTermRecord(
          {kelvari::almanac::TermNameAt(i + 1), y, m[i][0], m[i][1], m[i][2], m[i][3]});
    }
  }
  return out;
}

// Runs `act` on the next modal window once it is up (a message box, a dialog
// opened by a button), from inside its event loop.
void WhenModal(std::function<void(QWidget*)> act, int tries = 300) {
  QTimer::singleShot(10, [act, tries] {
    QWidget* w = QApplication::activeModalWidget();
    if (w != nullptr && w->isVisible()) {
      act(w);
    } else if (tries > 0) {
      WhenModal(act, tries - 1);
    }
  });
}

struct BoxSeen {
  bool seen = false;
  QString title, text;
};
// Answers the next message box with OK and remembers it.
void AnswerBox(BoxSeen* seen) {
  WhenModal([seen](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    if (box == nullptr) return;
    seen->seen = true;
    seen->title = box->windowTitle();
    seen->text = box->text();
    box->button(QMessageBox::Ok)->click();
  });
}

QString Gbk(const std::string& bytes) { return kelvari::ui::FromGbk(bytes); }

}  // namespace

class CalendarWindowTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  std::filesystem::path home_;
  LocalTime now_{{2000, 2, 10}, 15, 20};

  kelvari::almanac::Clock clock() {
    return [this] { return now_; };
  }
  std::filesystem::path termFile() const { return home_ / "JieQi2.DAT"; }
  void writeTerms() { std::ofstream(termFile(), std::ios::binary) << TermFileBytes(); }
  template <typename T>
  static T* child(QObject* w, const char* name) {
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    if (c == nullptr) qWarning("no child %s", name);
    return c;
  }
  static void click(TimeWindow& w, const char* button) {
    QToolButton* b = child<QToolButton>(&w, button);
    QVERIFY(b != nullptr);
    b->click();
  }
  static void clickDay(TimeWindow& w, int day) {
    auto cell = w.ca()->model().CellOfDay(day);
    QTest::mouseClick(w.ca(), Qt::LeftButton, {}, w.ca()->CellRect(cell.col, cell.row).center());
  }

 private slots:
  void init() {
    QVERIFY(dir_.isValid());
    home_ = std::filesystem::path(dir_.path().toStdString()) / QTest::currentTestFunction();
    std::filesystem::create_directories(home_);
    now_ = LocalTime{{2000, 2, 10}, 15, 20};
  }

  void createdOnTodayWithItsControls() {
    writeTerms();
    TimeWindow w(home_, nullptr, clock());
    QCOMPARE(w.windowTitle(), QStringLiteral("时间设置"));
    QCOMPARE(TimeWindow::instance(), &w);
    QVERIFY(w.hasTermTable());
    QCOMPARE(w.ca()->objectName(), QStringLiteral("ca"));
    QCOMPARE(w.ca()->calendarDate(), QDate(2000, 2, 10));
    QCOMPARE(w.hour(), 15);
    QCOMPARE(w.ca()->hour(), 0);
    QVERIFY(!w.ca()->useCurrentDate());
    QCOMPARE(w.ca()->startOfWeek(), 0);
    QCOMPARE(child<TimeWindowToolBar>(&w, "Panel1")->caption(), QStringLiteral("2000年"));
    QVERIFY(child<QStatusBar>(&w, "SB") != nullptr);
    QVERIFY(!child<QComboBox>(&w, "YCB")->isVisible());
    const struct {
      const char* name;
      const char* hint;
    } kButtons[] = {{"SpeedButton5", "下一年"}, {"SpeedButton6", "上一年"},
                    {"SpeedButton7", "下一月"}, {"SpeedButton8", "上一月"},
                    {"TimeBtn", "时间"},        {"SpeedButton3", "节气设置"},
                    {"SpeedButton1", "确定"},   {"SpeedButton2", "放弃"}};
    for (const auto& b : kButtons) {
      QToolButton* tb = child<QToolButton>(&w, b.name);
      QVERIFY2(tb != nullptr, b.name);
      QCOMPARE(tb->toolTip(), QString::fromUtf8(b.hint));
    }
    QCOMPARE(w.statusText(0), QStringLiteral("公历: 2000年, 2月, 10日, 15时"));
    // 10 February 2000 is 戊戌; after 立春 the year is 庚辰 and the month 戊寅.
    QCOMPARE(w.statusText(1), QStringLiteral("阴历: 庚辰年, 戊寅月, 戊戌日, 庚申时(辰巳空)"));
    QCOMPARE(Gbk(w.gregorianText()), w.statusText(0));
    QCOMPARE(Gbk(w.lunarText()), w.statusText(1));
  }

  void statusTextsAtTheEdgeMoments() {
    writeTerms();
    TimeWindow w(home_, nullptr, clock());
    // 23:40 on a 甲 day (7 January 2000 is 甲子): the 甲子 hour of that day.
    QVERIFY(w.ca()->setCalendarDate(QDate(2000, 1, 7)));
    w.ca()->setHour(23);
    w.ca()->setMin(40);
    w.RefreshTimeTexts(23);
    QVERIFY(w.statusText(1).endsWith(QStringLiteral("甲子日, 甲子时(戌亥空)")));
    QCOMPARE(w.ca()->juShu(), Gbk(w.momentInfo().ju));
    // 立春 2000 at 20:40 on 4 February.
    w.ca()->setHour(10);
    w.ca()->setMin(0);
    QVERIFY(w.ca()->setCalendarDate(QDate(2000, 2, 5)));
    w.RefreshTimeTexts(10);
    QVERIFY(w.statusText(1).startsWith(QStringLiteral("阴历: 庚辰年, ")));
    QVERIFY(w.ca()->setCalendarDate(QDate(2000, 2, 3)));
    QVERIFY(w.statusText(1).startsWith(QStringLiteral("阴历: 己卯年, ")));
    // The term's own minute still belongs to the old year; the next one not.
    QVERIFY(w.ca()->setCalendarDate(QDate(2000, 2, 4)));
    w.ca()->setHour(20);
    w.ca()->setMin(40);
    w.RefreshTimeTexts();
    QVERIFY(w.statusText(1).startsWith(QStringLiteral("阴历: 己卯年, 丁丑月")));
    w.ca()->setMin(41);
    w.RefreshTimeTexts();
    QVERIFY(w.statusText(1).startsWith(QStringLiteral("阴历: 庚辰年, 戊寅月")));
    // The hour of the texts is the window's; the calendar's stays for the terms.
    QCOMPARE(w.ca()->hour(), 20);
    QVERIFY(w.statusText(0).endsWith(QStringLiteral("10时")));
  }

  void withoutTheTermFileTheMonthPillarIsLunar() {
    TimeWindow w(home_, nullptr, clock());
    QVERIFY(!w.hasTermTable());
    QVERIFY(w.ca()->setCalendarDate(QDate(2009, 6, 23)));  // first day of the leap fifth month
    QVERIFY(w.statusText(1).contains(QStringLiteral("己丑年, 月, ")));
    QCOMPARE(w.ca()->juShu(), QString());
    QVERIFY(w.ca()
                ->CellText(w.ca()->model().CurrentCell().col, w.ca()->model().CurrentCell().row)
                .endsWith(QLatin1Char('#')));
  }

  // Under true solar time far west of 120 degrees, 23:00 on the clock is
  // 20:50 solar time: the item says 戌时, the double hour it gives.
  void hourMenuNamesTheDoubleHourEachItemGives() {
    writeTerms();
    TimeWindow w(home_, nullptr, clock());
    QVERIFY(w.ca()->setCalendarDate(QDate(2009, 12, 22)));
    kelvari::almanac::ChartingConventions solar;
    solar.longitude = 87.6;
    w.setConventions(solar);
    QMenu* menu = child<QMenu>(&w, "PopMenu");
    menu->popup(QPoint(0, 0));
    QApplication::processEvents();
    const QList<QAction*> actions = menu->actions();
    QCOMPARE(actions[0]->text(), QStringLiteral("23点----1点(戌时)"));
    QCOMPARE(actions[6]->text(), QStringLiteral("11点----13点(辰时)"));  // 8:50
    menu->hide();
    w.setConventions(kelvari::almanac::ChartingConventions());
    menu->popup(QPoint(0, 0));
    QApplication::processEvents();
    QCOMPARE(actions[0]->text(), QStringLiteral("23点----1点(子时)"));
    menu->hide();
    actions[0]->trigger();
    QVERIFY(w.statusText(1).contains(QStringLiteral("子时")));
  }

  void hourMenu() {
    writeTerms();
    TimeWindow w(home_, nullptr, clock());
    QMenu* menu = child<QMenu>(&w, "PopMenu");
    QVERIFY(menu != nullptr);
    const QList<QAction*> actions = menu->actions();
    QCOMPARE(actions.size(), 14);
    const int tags[] = {23, 1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21};
    for (int i = 0; i < 12; ++i) {
      QCOMPARE(actions[i]->data().toInt(), tags[i]);
    }
    QCOMPARE(actions[0]->text(), QStringLiteral("23点----1点(子时)"));
    QCOMPARE(actions[6]->text(), QStringLiteral("11点----13点(午时)"));
    QVERIFY(actions[12]->isSeparator());
    QCOMPARE(actions[13]->text(), QStringLiteral("现在时间"));
    QCOMPARE(actions[13]->data().toInt(), 99);

    actions[4]->trigger();  // 辰时, from its start
    QCOMPARE(w.hour(), 7);
    QCOMPARE(w.ca()->hour(), 7);
    QCOMPARE(w.ca()->min(), 0);
    QVERIFY(w.statusText(0).endsWith(QStringLiteral("7时")));
    QVERIFY(w.statusText(1).contains(QStringLiteral("丙辰时")));  // 戊 day, 辰 hour

    // "现在时间": today and the clock's time, for the texts and for the
    // calendar's own hour and minute (the ju's) alike.
    QVERIFY(w.ca()->setCalendarDate(QDate(1999, 3, 3)));
    now_ = LocalTime{{2000, 2, 11}, 22, 5};
    actions[13]->trigger();
    QCOMPARE(w.ca()->calendarDate(), QDate(2000, 2, 11));
    QCOMPARE(w.hour(), 22);
    QCOMPARE(w.ca()->hour(), 22);
    QCOMPARE(w.ca()->min(), 5);
    QVERIFY(!w.ca()->useCurrentDate());
    QCOMPARE(w.statusText(0), QStringLiteral("公历: 2000年, 2月, 11日, 22时"));

    // The time button pops the menu up.
    click(w, "TimeBtn");
    QTRY_VERIFY(menu->isVisible());
    menu->hide();
  }

  void movesStopWithAMessageWhereTheTablesEnd() {
    TimeWindow w(home_, nullptr, clock());
    const CivilDate last = kelvari::almanac::LastLunarDate();
    const CivilDate first = kelvari::almanac::FirstLunarDate();
    QVERIFY(w.ca()->setCalendarDate(QDate(last.year - 1, 6, 15)));
    click(w, "SpeedButton5");
    QCOMPARE(w.ca()->year(), last.year);
    QCOMPARE(child<TimeWindowToolBar>(&w, "Panel1")->caption(),
             QStringLiteral("%1年").arg(last.year));
    BoxSeen box;
    AnswerBox(&box);
    click(w, "SpeedButton5");
    QTRY_VERIFY(box.seen);
    QCOMPARE(box.title, QStringLiteral("信息框"));
    QCOMPARE(box.text, QStringLiteral("对不起，算法的限制，不能再往下了！以后的版本将改正!"));
    QCOMPARE(w.ca()->year(), last.year);

    QVERIFY(w.ca()->setCalendarDate(QDate(last.year, 12, 2)));
    BoxSeen month_box;
    AnswerBox(&month_box);
    click(w, "SpeedButton7");
    QTRY_VERIFY(month_box.seen);
    QCOMPARE(w.ca()->calendarDate(), QDate(last.year, 12, 2));
    QVERIFY(w.NextDate());
    QCOMPARE(w.ca()->calendarDate(), QDate(last.year, 12, 3));
    QVERIFY(w.ca()->setCalendarDate(QDate(last.year, 12, 31)));
    QVERIFY(!w.NextDate());
    QCOMPARE(w.ca()->calendarDate(), QDate(last.year, 12, 31));

    // At the start: the month of the first lunar New Year is reached, the one
    // before it not.
    QVERIFY(w.ca()->setCalendarDate(QDate(first.year, first.month + 1, 20)));
    click(w, "SpeedButton8");
    QCOMPARE(w.ca()->calendarDate(), QDate(first.year, first.month, 20));
    BoxSeen start_box;
    AnswerBox(&start_box);
    click(w, "SpeedButton8");
    QTRY_VERIFY(start_box.seen);
    QCOMPARE(w.ca()->month(), first.month);
    BoxSeen year_box;
    AnswerBox(&year_box);
    click(w, "SpeedButton6");
    QTRY_VERIFY(year_box.seen);
  }

  void nextAndPreviousDayMonthAndYear() {
    writeTerms();
    TimeWindow w(home_, nullptr, clock());
    QVERIFY(w.ca()->setCalendarDate(QDate(2000, 12, 31)));
    QVERIFY(w.NextDate());
    QCOMPARE(w.ca()->calendarDate(), QDate(2001, 1, 1));
    QCOMPARE(w.statusText(0), QStringLiteral("公历: 2001年, 1月, 1日, 15时"));
    QCOMPARE(child<TimeWindowToolBar>(&w, "Panel1")->caption(), QStringLiteral("2001年"));
    QVERIFY(w.PreviousDate());
    QCOMPARE(w.ca()->calendarDate(), QDate(2000, 12, 31));
    QVERIFY(w.ca()->setCalendarDate(QDate(2000, 1, 31)));
    click(w, "SpeedButton7");
    QCOMPARE(w.ca()->calendarDate(), QDate(2000, 2, 29));
    click(w, "SpeedButton5");
    QCOMPARE(w.ca()->calendarDate(), QDate(2001, 2, 28));
    click(w, "SpeedButton8");
    QCOMPARE(w.ca()->calendarDate(), QDate(2001, 1, 28));
    click(w, "SpeedButton6");
    QCOMPARE(w.ca()->calendarDate(), QDate(2000, 1, 28));
    QCOMPARE(w.statusText(0), QStringLiteral("公历: 2000年, 1月, 28日, 15时"));
  }

  void yearChooser() {
    writeTerms();
    TimeWindow w(home_, nullptr, clock());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QComboBox* ycb = child<QComboBox>(&w, "YCB");
    QCOMPARE(ycb->count(), 0);
    TimeWindowToolBar* panel = child<TimeWindowToolBar>(&w, "Panel1");
    QTest::mouseClick(panel, Qt::LeftButton, {}, panel->captionRect().center());
    QVERIFY(ycb->isVisible());
    ycb->hidePopup();
    // The years whose every day the lunar table covers, up to the term table's last.
    const auto span = kelvari::almanac::ChooserYears(w.ca()->model().Terms());
    QCOMPARE(span.first, 1913);
    QCOMPARE(span.last, 2010);
    QCOMPARE(ycb->count(), span.last - span.first + 1);
    QCOMPARE(ycb->itemText(0), QStringLiteral("1913"));
    QCOMPARE(ycb->itemText(ycb->count() - 1), QStringLiteral("2010"));
    QCOMPARE(ycb->currentText(), QStringLiteral("2000"));
    const int at = ycb->findText(QStringLiteral("1984"));
    ycb->setCurrentIndex(at);
    emit ycb->activated(at);
    QCOMPARE(w.ca()->calendarDate(), QDate(1984, 2, 1));
    QVERIFY(!ycb->isVisible());
    QCOMPARE(panel->caption(), QStringLiteral("1984年"));
    QCOMPARE(w.statusText(0), QStringLiteral("公历: 1984年, 2月, 1日, 15时"));
    // A second click on the panel (beside the chooser) hides it again.
    QTest::mouseClick(panel, Qt::LeftButton, {}, panel->captionRect().center());
    QVERIFY(ycb->isVisible());
    ycb->hidePopup();
    const QPoint beside(panel->captionRect().left() + 2, panel->captionRect().center().y());
    QVERIFY(!ycb->geometry().contains(beside));
    QTest::mouseClick(panel, Qt::LeftButton, {}, beside);
    QVERIFY(!ycb->isVisible());
  }

  void clickingTheCalendar() {
    writeTerms();
    TimeWindow w(home_, nullptr, clock());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    clickDay(w, 4);
    QCOMPARE(w.ca()->day(), 4);
    QCOMPARE(w.statusText(0), QStringLiteral("公历: 2000年, 2月, 4日, 15时"));
    QCOMPARE(w.ca()->juShu(), QStringLiteral("阳六"));  // before 立春 at 0:00
    // The weekday row and a blank cell do nothing.
    QTest::mouseClick(w.ca(), Qt::LeftButton, {}, w.ca()->CellRect(3, 0).center());
    QTest::mouseClick(w.ca(), Qt::LeftButton, {}, w.ca()->CellRect(0, 1).center());
    QCOMPARE(w.ca()->day(), 4);
    // Keys move the selection.
    QTest::keyClick(w.ca(), Qt::Key_Right);
    QCOMPARE(w.ca()->day(), 5);
    QTest::keyClick(w.ca(), Qt::Key_Down);
    QCOMPARE(w.ca()->day(), 12);
    // Read-only: no other day.
    w.ca()->setReadOnly(true);
    clickDay(w, 20);
    QCOMPARE(w.ca()->day(), 12);
    w.ca()->setReadOnly(false);
    // A double click chooses the day and closes the window with OK.
    auto cell = w.ca()->model().CellOfDay(20);
    QTest::mouseDClick(w.ca(), Qt::LeftButton, {}, w.ca()->CellRect(cell.col, cell.row).center());
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QVERIFY(!w.isVisible());
    QCOMPARE(w.ca()->day(), 20);
    // Enter confirms as well; Escape leaves.
    w.show();
    w.setResult(0);
    QTest::keyClick(w.ca(), Qt::Key_Return);
    QCOMPARE(w.result(), int(QDialog::Accepted));
    w.show();
    QTest::keyClick(w.ca(), Qt::Key_Escape);
    QCOMPARE(w.result(), int(QDialog::Rejected));
  }

  void okAndCancel() {
    TimeWindow w(home_, nullptr, clock());
    WhenModal([](QWidget* m) {
      QToolButton* ok = m->findChild<QToolButton*>(QStringLiteral("SpeedButton1"));
      if (ok) ok->click();
    });
    QCOMPARE(w.exec(), int(QDialog::Accepted));
    WhenModal([](QWidget* m) {
      QToolButton* cancel = m->findChild<QToolButton*>(QStringLiteral("SpeedButton2"));
      if (cancel) cancel->click();
    });
    QCOMPARE(w.exec(), int(QDialog::Rejected));
    // The perpetual calendar is captioned so while it is open, and the next
    // user (the editor's time setting) finds "时间设置" again.
    // It opens at the clock's present moment, not at the moment the window
    // was created or last stood at.
    QVERIFY(w.ca()->setCalendarDate(QDate(1999, 3, 3)));
    now_ = LocalTime{{2000, 2, 11}, 22, 47};
    QString shown_title;
    QString shown_date;
    WhenModal([&shown_title, &shown_date, &w](QWidget* m) {
      shown_title = m->windowTitle();
      shown_date = w.statusText(0);
      static_cast<QDialog*>(m)->reject();
    });
    w.ShowPerpetualCalendar();
    QCOMPARE(shown_title, QStringLiteral("万年历"));
    QCOMPARE(shown_date, QStringLiteral("公历: 2000年, 2月, 11日, 22时"));
    QCOMPARE(w.minute(), 47);
    QCOMPARE(w.ca()->min(), 47);
    QCOMPARE(w.windowTitle(), QStringLiteral("时间设置"));
  }

  void termDialogFromTheToolBar() {
    writeTerms();
    TimeWindow w(home_, nullptr, clock());
    auto term_of = [&w](int day) {
      auto c = w.ca()->model().CellOfDay(day);
      return Gbk(kelvari::almanac::SplitCellText(w.ca()->model().CellText(c)).term);
    };
    QCOMPARE(term_of(4), QStringLiteral("立春"));
    bool opened = false;
    WhenModal([&opened](QWidget* m) {
      auto* dlg = qobject_cast<TermSetupDialog*>(m);
      if (dlg == nullptr) return;
      opened = dlg->windowTitle() == QStringLiteral("2000年的节气设置");
      dlg->findChild<QLineEdit*>(QStringLiteral("d3"))->setText(QStringLiteral("5"));
      dlg->findChild<QPushButton*>(QStringLiteral("OkBtn"))->click();
    });
    click(w, "SpeedButton3");
    QVERIFY(opened);
    QCOMPARE(term_of(4), QString());
    QCOMPARE(term_of(5), QStringLiteral("立春"));
    // The lunar text follows the corrected table at once.
    QVERIFY(w.ca()->setCalendarDate(QDate(2000, 2, 4)));
    w.ca()->setHour(23);
    w.RefreshTimeTexts();
    QVERIFY(w.statusText(1).startsWith(QStringLiteral("阴历: 己卯年, ")));
  }
};

QTEST_MAIN(CalendarWindowTest)
#include "calendar_window_test.moc"
