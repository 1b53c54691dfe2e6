// The pattern search from the editor: its three dialogs, the sliced search
// over the time window and where the time window stands afterwards.
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "almanac/moment.h"
#include "almanac/sexagenary.h"
#include "almanac/ui/month_calendar.h"
#include "almanac/ui/time_window.h"
#include "base/program_dir.h"
#include "base/ui/qt_text.h"
#include "pictures/pictures.h"
#include "qimen/chart.h"
#include "qimen/patterns.h"
#include "qimen/search.h"
#include "qimen/ui/pattern_choice.h"
#include "qimen/ui/pattern_search.h"
#include "qimen/ui/search_options.h"
#include "qimen/ui/search_progress.h"
#include "support/moment_oracle.h"
#include "widgets/information_box.h"

namespace almanac = kelvari::almanac;
namespace qimen = kelvari::qimen;
using kelvari::qimen::ui::FoundMoment;
using kelvari::qimen::ui::SearchEnd;

namespace {

std::string Gbk(const QString& text) { return kelvari::ui::ToGbk(text).value(); }
QString Utf(const std::string& bytes) { return kelvari::ui::FromGbk(bytes); }

std::vector<std::string> GbkNames(const QStringList& names) {
  std::vector<std::string> out;
  for (const QString& n : names) out.push_back(Gbk(n));
  return out;
}

template <typename T>
T* Child(QObject* parent, const char* name) {
  T* c = parent->findChild<T*>(QString::fromLatin1(name));
  if (c == nullptr) qWarning("no child %s", name);
  return c;
}

// Runs `act` on the next modal window of class T once it is up, from inside
// its event loop.
template <typename T>
void WhenModal(std::function<void(T*)> act, int tries = 400) {
  QTimer::singleShot(10, [act, tries] {
    auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
    if (w != nullptr && w->isVisible()) {
      act(w);
    } else if (tries > 0) {
      WhenModal<T>(act, tries - 1);
    }
  });
}

// Answers the pattern dialog: ticks the names, then accepts or gives up.
void AnswerPatternDialog(const QStringList& names, bool accept = true,
                         std::function<void(PatternChoiceDialog*)> before = {}) {
  WhenModal<PatternChoiceDialog>([names, accept, before](PatternChoiceDialog* d) {
    if (before) before(d);
    for (const QString& n : names) QVERIFY2(d->SetTicked(Gbk(n), true), qPrintable(n));
    if (accept) {
      Child<QPushButton>(d, "BitBtn1")->click();
    } else {
      Child<QPushButton>(d, "BitBtn2")->click();
    }
  });
}

// Every message box that opens while it lives is recorded and answered.
class BoxWatcher : public QObject {
 public:
  BoxWatcher() {
    timer_.setInterval(5);
    connect(&timer_, &QTimer::timeout, this, [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        titles.push_back(box->windowTitle());
        texts.push_back(box->text());
        box->button(QMessageBox::Ok)->click();
      }
    });
    timer_.start();
  }
  QStringList titles, texts;

 private:
  QTimer timer_;
};

// Counts the progress windows that come up; optionally presses "放弃查找" on
// one as soon as it is shown, through the event queue (so the press is
// heard only because the search lets events through).
class ProgressWatcher : public QObject {
 public:
  explicit ProgressWatcher(bool cancel_at_once = false) : cancel_(cancel_at_once) {
    qApp->installEventFilter(this);
  }
  ~ProgressWatcher() override { qApp->removeEventFilter(this); }
  int shown = 0;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Show && qobject_cast<SearchProgressWindow*>(o) != nullptr) {
      ++shown;
      if (cancel_) {
        QPushButton* b = Child<QPushButton>(o, "BitBtn1");
        QMetaObject::invokeMethod(b, &QPushButton::click, Qt::QueuedConnection);
      }
    }
    return QObject::eventFilter(o, e);
  }

 private:
  bool cancel_;
};

SearchProgressWindow* VisibleProgress() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* p = qobject_cast<SearchProgressWindow*>(w); p != nullptr && p->isVisible()) return p;
  }
  return nullptr;
}

InformationBox* OpenInformationBox() {
  InformationBox* box = InformationBox::FindShared();
  return box != nullptr && box->isVisible() ? box : nullptr;
}

// What the editor is shown: the time window's date, hour and texts, and
// whether the chart charted from them (as the editor charts it) shows every
// wanted name.
struct Shown {
  QDate date;
  int hour = -1;
  std::string gregorian, lunar, ju;
  bool matches = false;
  bool progress_visible = false;
};

Shown Look(const TimeWindow& w, const std::vector<std::string>& wanted) {
  Shown s;
  s.date = w.ca()->calendarDate();
  s.hour = w.hour();
  s.gregorian = w.gregorianText();
  s.lunar = w.lunarText();
  s.ju = w.ca()->model().JuShu();
  const std::string pillar_text = almanac::StatusValue(s.lunar);
  if (auto chart = qimen::ChartFromMoment(s.ju, pillar_text)) {
    const qimen::PatternLists lists =
        qimen::FindPatterns(*chart, pillar_text, almanac::DecadeName(chart->inputs.decade));
    s.matches = qimen::MomentMatches(lists, wanted);
  }
  s.progress_visible = VisibleProgress() != nullptr;
  return s;
}

void GrabIfAsked(QWidget* w, const QString& name) {
  const QString dir = qEnvironmentVariable("KELVARI_GRAB_DIR");
  if (dir.isEmpty()) return;
  QApplication::processEvents();
  w->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

// The two pages list the engine's pattern names in the engine's order (the
// order itself is pinned by the engine's own test).
QStringList Utfs(const std::vector<std::string>& names) {
  QStringList out;
  for (const std::string& n : names) out.push_back(Utf(n));
  return out;
}
const QStringList kAuspicious = Utfs(qimen::AuspiciousPatternNames());
const QStringList kInauspicious = Utfs(qimen::InauspiciousPatternNames());

}  // namespace

class SearchPatternTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  std::filesystem::path home_;
  const almanac::LocalTime now_{{2025, 6, 1}, 15, 20};
  const QDate today_{2025, 6, 1};

  almanac::Clock clock() const {
    return [t = now_] { return t; };
  }
  // The time window on `date`, its own hour and minute (those of the solar
  // terms) at 10:00 as the editor leaves them after "时间设置".
  static void StandOn(TimeWindow& w, QDate date) {
    w.ca()->setHour(10);
    w.ca()->setMin(0);
    QVERIFY(w.ca()->setCalendarDate(date));
    w.RefreshTimeTexts(10);
  }
  static almanac::Moment StartOf(QDate d) {
    return almanac::Moment{d.year(), d.month(), d.day(), 10, 10, 0};
  }

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    // The shipped files, as a new installation has them.
    qputenv("KELVARI_HOME", QFile::encodeName(dir_.path()));
    home_ = kelvari::OpenProgramDir();
    QVERIFY(std::filesystem::exists(home_ / "JieQi2.DAT"));
    QVERIFY(std::filesystem::exists(home_ / "GEDIM.DAT"));
  }

  void init() { SearchOptionsDialog::setSearchBackward(false); }

  // -- the pattern dialog -------------------------------------------------

  void patternDialogHasTwoPagesOfThreeColumns() {
    TimeWindow w(home_, nullptr, clock());
    PatternChoiceDialog d(home_, &w);
    QCOMPARE(d.windowTitle(), QStringLiteral("查找格局"));
    QTabWidget* pages = d.pages();
    QCOMPARE(pages->count(), 2);
    QCOMPARE(pages->tabText(0), QStringLiteral("吉格"));
    QCOMPARE(pages->tabText(1), QStringLiteral("凶格"));
    QCOMPARE(Child<QGroupBox>(&d, "GroupBox1")->title(), QStringLiteral("吉格列表"));
    QCOMPARE(Child<QGroupBox>(&d, "GroupBox2")->title(), QStringLiteral("凶格列表"));
    const struct {
      const char* name;
      const char* text;
    } kButtons[] = {
        {"BitBtn1", "确定"}, {"BitBtn2", "放弃"}, {"BitBtn3", "详细"}, {"BitBtn4", "高级"}};
    for (const auto& b : kButtons)
      QCOMPARE(Child<QPushButton>(&d, b.name)->text(), QString::fromUtf8(b.text));

    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    const QStringList* expected[2] = {&kAuspicious, &kInauspicious};
    for (int page = 0; page < 2; ++page) {
      pages->setCurrentIndex(page);
      QApplication::processEvents();
      QListWidget* list = d.list(page);
      QCOMPARE(list->count(), expected[page]->size());
      QList<int> column_x;
      for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* item = list->item(i);
        QCOMPARE(item->text(), expected[page]->at(i));
        QCOMPARE(item->checkState(), Qt::Unchecked);
        QVERIFY(item->flags() & Qt::ItemIsUserCheckable);
        // Column by column, eleven names to a column, every one in sight.
        const QRect r = list->visualItemRect(item);
        QVERIFY2(list->viewport()->rect().contains(r), qPrintable(item->text()));
        const int column = i / 11;
        if (i % 11 == 0) {
          column_x.push_back(r.left());
        } else {
          QCOMPARE(r.left(), column_x[column]);
          QVERIFY(r.top() > list->visualItemRect(list->item(i - 1)).top());
        }
      }
      QCOMPARE(column_x.size(), 3);
      QVERIFY(column_x[0] < column_x[1] && column_x[1] < column_x[2]);
      GrabIfAsked(&d, QStringLiteral("search_pattern_page%1").arg(page + 1));
    }
  }

  void wantedNamesAreTheAuspiciousThenTheInauspiciousInListOrder() {
    TimeWindow w(home_, nullptr, clock());
    PatternChoiceDialog d(home_, &w);
    QVERIFY(d.wantedNames().empty());
    for (const char* n : {"五不遇时", "伏吟", "天遁", "青龙回首"})
      QVERIFY(d.SetTicked(Gbk(QString::fromUtf8(n)), true));
    QVERIFY(!d.SetTicked(Gbk(QStringLiteral("没有这个")), true));
    // Ticking by mouse on the check box works the same.
    QListWidget* list = d.list(0);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QListWidgetItem* dijun = list->item(kAuspicious.indexOf(QStringLiteral("地遁")));
    const QRect r = list->visualItemRect(dijun);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 10, r.center().y()));
    QCOMPARE(dijun->checkState(), Qt::Checked);
    QCOMPARE(d.wantedNames(), GbkNames({"青龙回首", "天遁", "地遁", "伏吟", "五不遇时"}));
    QVERIFY(d.SetTicked(Gbk(QStringLiteral("天遁")), false));
    QCOMPARE(d.wantedNames(), GbkNames({"青龙回首", "地遁", "伏吟", "五不遇时"}));
  }

  void detailsShowsTheSelectedNamesTextAndClosingClosesTheBox() {
    TimeWindow w(home_, nullptr, clock());
    auto* d = new PatternChoiceDialog(home_, &w);
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d));
    QPushButton* details = Child<QPushButton>(d, "BitBtn3");
    // No selection: nothing to show.
    details->click();
    QVERIFY(OpenInformationBox() == nullptr);

    d->list(0)->setCurrentRow(0);  // 青龙回首
    details->click();
    QPointer<InformationBox> box = OpenInformationBox();
    QVERIFY(box != nullptr);
    QCOMPARE(box->windowTitle(), QStringLiteral("信息框"));
    QStringList lines = box->text().split(QLatin1Char('\n'));
    QCOMPARE(lines.value(0), QStringLiteral("吉格 (青龙回首): "));
    QCOMPARE(lines.value(1), QStringLiteral("吉格。天盘戊加地盘丙。"));

    // The other page's selection, headed as inauspicious, below the first.
    d->pages()->setCurrentIndex(1);
    d->list(1)->setCurrentRow(kInauspicious.indexOf(QStringLiteral("伏吟")));
    details->click();
    QCOMPARE(OpenInformationBox(), box.data());
    lines = box->text().split(QLatin1Char('\n'));
    QVERIFY(lines.contains(QStringLiteral("凶格 (伏吟): ")));
    QVERIFY(lines.indexOf(QStringLiteral("凶格 (伏吟): ")) >
            lines.indexOf(QStringLiteral("吉格 (青龙回首): ")));
    GrabIfAsked(box, QStringLiteral("search_pattern_details"));

    // The selection of the hidden page does not count.
    d->list(0)->clearSelection();
    d->pages()->setCurrentIndex(0);
    const int before = box->text().size();
    details->click();
    QCOMPARE(box->text().size(), before);

    d->reject();
    QVERIFY(box.isNull() || !box->isVisible());
    delete d;
  }

  void detailsWithoutThePatternFileShowsNothing() {
    QTemporaryDir bare;
    const std::filesystem::path dir(bare.path().toStdString());
    TimeWindow w(dir, nullptr, clock());
    PatternChoiceDialog d(dir, &w);
    d.show();
    d.list(0)->setCurrentRow(0);
    Child<QPushButton>(&d, "BitBtn3")->click();
    QVERIFY(OpenInformationBox() == nullptr);
  }

  // -- the options dialog -------------------------------------------------

  void optionsShowTheStartMomentAndStoreTheDirectionOnlyOnOk() {
    TimeWindow w(home_, nullptr, clock());
    StandOn(w, QDate(2024, 3, 15));
    {
      SearchOptionsDialog o(&w);
      QCOMPARE(o.windowTitle(), QStringLiteral("高级选项"));
      QCOMPARE(Child<QGroupBox>(&o, "GroupBox1")->title(), QStringLiteral(" 当前查找时间选择 "));
      QCOMPARE(Child<QGroupBox>(&o, "RadioGroup1")->title(), QStringLiteral(" 查找方向 "));
      QLineEdit* field = Child<QLineEdit>(&o, "Edit1");
      QVERIFY(field->isReadOnly());
      QCOMPARE(field->text(), QStringLiteral(" 2024年, 3月, 15日, 10时"));
      QRadioButton* forward = Child<QRadioButton>(&o, "RadioForward");
      QRadioButton* backward = Child<QRadioButton>(&o, "RadioBackward");
      QCOMPARE(forward->text(), QStringLiteral("时间向前"));
      QCOMPARE(backward->text(), QStringLiteral("时间倒流"));
      QVERIFY(forward->isChecked());
      GrabIfAsked(&o, QStringLiteral("search_options"));
      backward->click();
      QVERIFY(!SearchOptionsDialog::searchBackward());
      Child<QPushButton>(&o, "BitBtn1")->click();
      QVERIFY(SearchOptionsDialog::searchBackward());
    }
    {
      SearchOptionsDialog o(&w);
      QVERIFY(Child<QRadioButton>(&o, "RadioBackward")->isChecked());
      Child<QRadioButton>(&o, "RadioForward")->click();
      Child<QPushButton>(&o, "BitBtn2")->click();
      QVERIFY(SearchOptionsDialog::searchBackward());
    }
  }

  void optionsChooseTheStartMomentInTheTimeWindow() {
    TimeWindow w(home_, nullptr, clock());
    StandOn(w, QDate(2024, 3, 15));
    SearchOptionsDialog o(&w);
    QLineEdit* field = Child<QLineEdit>(&o, "Edit1");
    // Confirmed there: the new moment is shown.
    WhenModal<TimeWindow>([](TimeWindow* t) {
      t->ca()->setCalendarDate(QDate(2030, 1, 2));
      t->RefreshTimeTexts(7);
      t->accept();
    });
    Child<QPushButton>(&o, "BitBtn3")->click();
    QCOMPARE(field->text(), QStringLiteral(" 2030年, 1月, 2日, 7时"));
    // Given up there: the time window is back where it stood.
    WhenModal<TimeWindow>([](TimeWindow* t) {
      t->ca()->setCalendarDate(QDate(1999, 9, 9));
      t->ca()->setHour(5);
      t->RefreshTimeTexts(3);
      t->reject();
    });
    o.ChooseMoment();
    QCOMPARE(field->text(), QStringLiteral(" 2030年, 1月, 2日, 7时"));
    QCOMPARE(w.ca()->calendarDate(), QDate(2030, 1, 2));
    QCOMPARE(w.hour(), 7);
    QCOMPARE(w.ca()->hour(), 10);
    QCOMPARE(w.ca()->min(), 0);
  }

  // -- the progress window ------------------------------------------------

  void progressWindowAnimatesAndOnlyItsButtonStopsTheSearch() {
    SearchProgressWindow p;
    QCOMPARE(p.windowTitle(), QStringLiteral("查找格局"));
    QVERIFY(p.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(!(p.windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!(p.windowFlags() & Qt::WindowSystemMenuHint));
    QCOMPARE(Child<QLabel>(&p, "Label1")->text(),
             QStringLiteral("正在查找您要的格局，请稍候......"));
    QPushButton* button = Child<QPushButton>(&p, "BitBtn1");
    QCOMPARE(button->text(), QStringLiteral("放弃查找"));
    p.show();
    QVERIFY(QTest::qWaitForWindowExposed(&p));
    GrabIfAsked(&p, QStringLiteral("search_progress"));
    const int first = p.frame();
    QTRY_VERIFY(p.frame() != first);
    // Esc and closing give the search up but leave the window to it.
    QVERIFY(!p.cancelRequested());
    QTest::keyClick(&p, Qt::Key_Escape);
    QVERIFY(p.cancelRequested());
    QVERIFY(p.isVisible());
    p.ClearCancel();
    p.close();
    QVERIFY(p.isVisible());
    QVERIFY(p.cancelRequested());
    p.ClearCancel();
    button->setEnabled(true);
    button->click();
    QVERIFY(p.cancelRequested());
    p.Finish();
    QVERIFY(!p.isVisible());
  }

  void animationFramesTurnThroughTheTwelvePeriods() {
    QCOMPARE(kelvari::pictures::kSearchFrameCount, 12);
    QList<QImage> frames;
    for (int f = 0; f < 12; ++f) {
      const QImage img = kelvari::pictures::SearchFrame(f).toImage();
      QCOMPARE(img.size(), QSize(64, 64));
      for (const QImage& other : frames) QVERIFY(img != other);
      frames.push_back(img);
    }
    QCOMPARE(kelvari::pictures::SearchFrame(12).toImage(), frames[0]);
    QCOMPARE(kelvari::pictures::SearchFrame(-1).toImage(), frames[11]);
    if (!qEnvironmentVariable("KELVARI_GRAB_DIR").isEmpty()) {
      QImage strip(64 * 12, 64, QImage::Format_ARGB32);
      strip.fill(Qt::white);
      QPainter painter(&strip);
      for (int f = 0; f < 12; ++f) painter.drawImage(64 * f, 0, frames[f]);
      strip.save(QDir(qEnvironmentVariable("KELVARI_GRAB_DIR")).filePath("search_frames.png"));
    }
  }

  // -- the search ---------------------------------------------------------

  void searchFindsWhatTheCoreFinds_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<bool>("backward");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("hour");
    QTest::newRow("forward") << QStringList{"天遁", "玉女守门"} << QDate(2024, 3, 15) << false
                             << QDate(2024, 4, 4) << 5;
    QTest::newRow("backward") << QStringList{"天遁", "玉女守门"} << QDate(2024, 3, 15) << true
                              << QDate(2024, 2, 29) << 5;
    // Years away, through the rules that read the year and month pillars.
    QTest::newRow("forward years") << QStringList{"青龙回首", "岁格", "月格"} << QDate(2024, 3, 15)
                                   << false << QDate(2027, 7, 23) << 19;
    QTest::newRow("backward year") << QStringList{"青龙回首", "岁格", "月格"} << QDate(2024, 3, 15)
                                   << true << QDate(2023, 3, 1) << 15;
    // Both names at one period of the start day.
    QTest::newRow("both on the day") << QStringList{"伏吟", "五不遇时"} << QDate(2024, 3, 15)
                                     << false << QDate(2024, 3, 15) << 3;
    // A 庚 day: its 23 o'clock period (丙子) is tried first.
    QTest::newRow("23 first") << QStringList{"五不遇时"} << QDate(2024, 3, 17) << false
                              << QDate(2024, 3, 17) << 23;
  }

  void searchFindsWhatTheCoreFinds() {
    QFETCH(QStringList, names);
    QFETCH(QDate, start);
    QFETCH(bool, backward);
    QFETCH(QDate, date);
    QFETCH(int, hour);
    const std::vector<std::string> wanted = GbkNames(names);

    TimeWindow w(home_, nullptr, clock());
    StandOn(w, start);
    QWidget editor;
    std::vector<Shown> shown;
    ProgressWatcher progress;
    BoxWatcher boxes;
    // The direction through the options dialog, as the user sets it.
    AnswerPatternDialog(names, true, [backward](PatternChoiceDialog* d) {
      WhenModal<SearchOptionsDialog>([backward](SearchOptionsDialog* o) {
        Child<QRadioButton>(o, backward ? "RadioBackward" : "RadioForward")->click();
        Child<QPushButton>(o, "BitBtn1")->click();
      });
      Child<QPushButton>(d, "BitBtn4")->click();
    });
    const std::optional<FoundMoment> found = kelvari::qimen::ui::RunPatternSearch(
        &editor, &w, home_, [&](const TimeWindow& t) { shown.push_back(Look(t, wanted)); });
    QVERIFY(found.has_value());
    QCOMPARE(SearchOptionsDialog::searchBackward(), backward);

    // The core search from the same moment finds the same.
    const qimen::SearchResult core =
        qimen::SearchPatterns(*w.ca()->model().Terms(),
                              {*qimen::WantedPatterns(wanted), StartOf(start), backward}, nullptr);
    QCOMPARE(core.outcome, qimen::SearchOutcome::kFound);
    QCOMPARE(found->end, SearchEnd::kFound);
    QCOMPARE(QDate(found->moment.year, found->moment.month, found->moment.day), date);
    QCOMPARE(found->moment.hour, hour);
    QCOMPARE(QDate(core.moment.year, core.moment.month, core.moment.day), date);
    QCOMPARE(core.moment.hour, hour);
    QCOMPARE(found->moments_tested, core.moments_tested);
    QVERIFY(qimen::MomentMatchesFromScratch(*w.ca()->model().Terms(), found->moment, wanted));

    // The editor was last shown the moment found, with the progress window
    // still up, and what it charts from the time window shows the patterns.
    QVERIFY(!shown.empty());
    const Shown& last = shown.back();
    QCOMPARE(last.date, date);
    QCOMPARE(last.hour, hour);
    QVERIFY(last.matches);
    QVERIFY(last.progress_visible);
    QCOMPARE(found->gregorian_text, last.gregorian);
    QCOMPARE(found->lunar_text, last.lunar);
    QCOMPARE(found->ju, last.ju);
    const almanac::MomentInfo info =
        almanac::DescribeMoment(w.ca()->model().Terms(), found->moment);
    QCOMPARE(Utf(last.gregorian), Utf(info.gregorian_text));
    QCOMPARE(Utf(last.lunar), Utf(info.lunar_text));
    QCOMPARE(Utf(last.ju), Utf(info.ju));
    // Moments shown on the way lie between the start and the moment found.
    for (size_t i = 1; i < shown.size(); ++i) {
      QVERIFY(backward ? shown[i].date <= shown[i - 1].date : shown[i].date >= shown[i - 1].date);
    }
    QVERIFY(backward ? shown.front().date <= start : shown.front().date >= start);

    // Afterwards: the progress window gone, no message, the time window on today.
    QCOMPARE(progress.shown, 1);
    QVERIFY(VisibleProgress() == nullptr);
    QVERIFY(boxes.texts.isEmpty());
    QCOMPARE(w.ca()->calendarDate(), today_);
    QVERIFY(w.statusText(0).startsWith(QStringLiteral("公历: 2025年, 6月, 1日, ")));
    QCOMPARE(w.statusText(0), Utf(w.gregorianText()));
    // The calendar's own hour and minute are the moment found's: its ju is
    // the one charted.
    QCOMPARE(w.ca()->hour(), hour);
    QCOMPARE(w.ca()->min(), 0);
    QVERIFY(!kelvari::qimen::ui::PatternSearchRunning());
  }

  void cancelledSearchStopsAndReportsIt() {
    const std::vector<std::string> wanted = GbkNames({"悖格"});  // no rule ever shows it
    TimeWindow w(home_, nullptr, clock());
    StandOn(w, QDate(1915, 1, 1));
    QWidget editor;
    std::vector<Shown> shown;
    ProgressWatcher progress(/*cancel_at_once=*/true);
    BoxWatcher boxes;
    AnswerPatternDialog({"悖格"});
    const auto found = kelvari::qimen::ui::RunPatternSearch(
        &editor, &w, home_, [&](const TimeWindow& t) { shown.push_back(Look(t, wanted)); });
    QVERIFY(found.has_value());
    QCOMPARE(found->end, SearchEnd::kCancelled);
    // Stopped after the first day; the editor was left at its last period.
    QCOMPARE(found->moments_tested, 12L);
    QCOMPARE(QDate(found->moment.year, found->moment.month, found->moment.day), QDate(1915, 1, 1));
    QCOMPARE(found->moment.hour, 21);
    QVERIFY(!shown.empty());
    QCOMPARE(shown.back().date, QDate(1915, 1, 1));
    QCOMPARE(shown.back().hour, 21);
    QVERIFY(!shown.back().matches);
    QVERIFY(boxes.texts.isEmpty());
    QVERIFY(VisibleProgress() == nullptr);
    QCOMPARE(w.ca()->calendarDate(), today_);
  }

  void slicesShowEachMomentReachedAndHearTheButton_data() {
    QTest::addColumn<bool>("backward");
    QTest::newRow("forward") << false;
    QTest::newRow("backward") << true;
  }

  void slicesShowEachMomentReachedAndHearTheButton() {
    QFETCH(bool, backward);
    TimeWindow w(home_, nullptr, clock());
    StandOn(w, QDate(2024, 3, 15));
    SearchProgressWindow progress;
    progress.show();
    std::vector<Shown> shown;
    int timer_events = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&timer_events] { ++timer_events; });
    ticker.start(0);
    const auto found = kelvari::qimen::ui::SearchFromTimeWindow(
        w, *qimen::WantedPatterns(GbkNames({"悖格"})), backward, &progress,
        [&](const TimeWindow& t) {
          shown.push_back(Look(t, {}));
          // On the third day the user presses the button (heard when the
          // search lets the events through).
          if (shown.size() == 3) {
            QTimer::singleShot(0, Child<QPushButton>(&progress, "BitBtn1"), &QPushButton::click);
          }
        },
        /*slice_ms=*/0);
    QCOMPARE(found.end, SearchEnd::kCancelled);
    QVERIFY(timer_events > 0);
    // Three slices, one a day, then the moment where it stopped once more.
    QCOMPARE(shown.size(), size_t{4});
    const int step = backward ? -1 : 1;
    for (int i = 0; i < 3; ++i) {
      QCOMPARE(shown[static_cast<size_t>(i)].date, QDate(2024, 3, 15).addDays(step * i));
      QCOMPARE(shown[static_cast<size_t>(i)].hour, backward ? 23 : 21);
    }
    QCOMPARE(shown[3].date, shown[2].date);
    QCOMPARE(found.moments_tested, 36L);
    QCOMPARE(QDate(found.moment.year, found.moment.month, found.moment.day), shown[2].date);
    // This step alone leaves the time window where the search stopped.
    QCOMPARE(w.ca()->calendarDate(), shown[2].date);
    QCOMPARE(w.ca()->hour(), backward ? 23 : 21);
    QCOMPARE(w.ca()->min(), 0);
  }

  void searchToTheEndOfTheTablesSaysSo_data() {
    QTest::addColumn<QDate>("start");
    QTest::addColumn<bool>("backward");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("hour");
    QTest::newRow("forward") << QDate(2100, 11, 1) << false << QDate(2100, 12, 31) << 21;
    // Through the whole range of the tables.
    QTest::newRow("backward, all years") << QDate(2100, 12, 31) << true << QDate(1915, 1, 1) << 23;
  }

  void searchToTheEndOfTheTablesSaysSo() {
    QFETCH(QDate, start);
    QFETCH(bool, backward);
    QFETCH(QDate, date);
    QFETCH(int, hour);
    SearchOptionsDialog::setSearchBackward(backward);
    TimeWindow w(home_, nullptr, clock());
    StandOn(w, start);
    QWidget editor;
    std::vector<Shown> shown;
    BoxWatcher boxes;
    // Never together in one chart.
    AnswerPatternDialog({"人遁", "鬼遁"});
    const auto found = kelvari::qimen::ui::RunPatternSearch(
        &editor, &w, home_, [&](const TimeWindow& t) { shown.push_back(Look(t, {})); });
    QVERIFY(found.has_value());
    QCOMPARE(found->end, SearchEnd::kRangeEnd);
    QCOMPARE(QDate(found->moment.year, found->moment.month, found->moment.day), date);
    QCOMPARE(found->moment.hour, hour);
    QCOMPARE(found->moments_tested, 12L * (std::abs(start.daysTo(date)) + 1));
    QCOMPARE(shown.back().date, date);
    QCOMPARE(boxes.titles, QStringList{QStringLiteral("信息框")});
    QCOMPARE(boxes.texts.value(0),
             QStringLiteral("已经查到历表的尽头（%1年%2月%3日），没有找到您要的格局。")
                 .arg(date.year())
                 .arg(date.month())
                 .arg(date.day()));
    QCOMPARE(w.ca()->calendarDate(), today_);
  }

  void withoutTheTermTableNothingCanBeCharted() {
    QTemporaryDir bare;
    const std::filesystem::path dir(bare.path().toStdString());
    TimeWindow w(dir, nullptr, clock());
    QVERIFY(!w.hasTermTable());
    StandOn(w, QDate(2024, 3, 15));
    QWidget editor;
    int shown = 0;
    BoxWatcher boxes;
    AnswerPatternDialog({"天遁"});
    const auto found =
        kelvari::qimen::ui::RunPatternSearch(&editor, &w, dir, [&](const TimeWindow&) { ++shown; });
    QVERIFY(found.has_value());
    QCOMPARE(found->end, SearchEnd::kNoTermTable);
    QCOMPARE(found->moments_tested, 0L);
    QCOMPARE(QDate(found->moment.year, found->moment.month, found->moment.day), QDate(2024, 3, 15));
    QCOMPARE(shown, 1);
    QCOMPARE(boxes.texts.size(), 1);
    QVERIFY(boxes.texts[0].contains(QStringLiteral("JieQi2.DAT")));
    QCOMPARE(w.ca()->calendarDate(), today_);
  }

  void nothingTickedOrGivenUpSearchesNothing_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("accept");
    QTest::newRow("nothing ticked") << QStringList{} << true;
    QTest::newRow("given up") << QStringList{"天遁"} << false;
  }

  void nothingTickedOrGivenUpSearchesNothing() {
    QFETCH(QStringList, names);
    QFETCH(bool, accept);
    TimeWindow w(home_, nullptr, clock());
    StandOn(w, QDate(2024, 3, 15));
    QWidget editor;
    int shown = 0;
    ProgressWatcher progress;
    AnswerPatternDialog(names, accept);
    const auto found = kelvari::qimen::ui::RunPatternSearch(&editor, &w, home_,
                                                            [&](const TimeWindow&) { ++shown; });
    QVERIFY(!found.has_value());
    QCOMPARE(shown, 0);
    QCOMPARE(progress.shown, 0);
    QCOMPARE(w.ca()->calendarDate(), today_);
  }

  void aSecondSearchIsRefusedWhileOneRuns() {
    TimeWindow w(home_, nullptr, clock());
    StandOn(w, QDate(2024, 3, 15));
    QWidget editor;
    std::optional<std::optional<FoundMoment>> nested;
    bool running_inside = false;
    AnswerPatternDialog({"天遁", "玉女守门"});
    const auto found =
        kelvari::qimen::ui::RunPatternSearch(&editor, &w, home_, [&](const TimeWindow&) {
          running_inside = kelvari::qimen::ui::PatternSearchRunning();
          if (!nested) nested = kelvari::qimen::ui::RunPatternSearch(&editor, &w, home_, {});
        });
    QVERIFY(found.has_value());
    QCOMPARE(found->end, SearchEnd::kFound);
    QVERIFY(running_inside);
    QVERIFY(nested.has_value());
    QVERIFY(!nested->has_value());
    QVERIFY(!kelvari::qimen::ui::PatternSearchRunning());
  }
};

QTEST_MAIN(SearchPatternTest)
#include "search_pattern_test.moc"
