// The case editor in Qi Men mode and the time setting: a new Qi Men case
// charted from the time window and saved, the ju box, the pattern menus and
// the palace commands; a new moment in six-line mode.
#include <QPushButton>
#include <QSignalSpy>
#include <QTime>
#include <QtTest>

#include "chart_testutil.h"
#include "editor_testutil.h"
#include "qimen/chart.h"
#include "qimen/patterns.h"
#include "qimen/plate.h"
#include "qimen/ui/pattern_choice.h"
#include "qimen/ui/qimen_panel.h"
#include "refdata/hints.h"
#include "refdata/keyed_text.h"
#include "refdata/ui/palace_notes_window.h"
#include "widgets/chart_widgets.h"
#include "widgets/information_box.h"

using namespace editor_test;
namespace store = kelvari::store;
namespace qimen = kelvari::qimen;
using kelvari::qimen::ui::QimenPanel;

namespace {

// Confirms the time window when it comes up, after `change` (if any).
void ConfirmTimeWindow(std::function<void(TimeWindow*)> change = nullptr) {
  WhenModal<TimeWindow>([change](TimeWindow* date) {
    if (change) change(date);
    date->accept();
  });
}

InformationBox* VisibleInformationBox() {
  InformationBox* box = InformationBox::FindShared();
  return box != nullptr && box->isVisible() ? box : nullptr;
}

// The nine palaces' texts as the panel shows them, and as the chart gives them.
QStringList ShownCells(QObject* editor) {
  QStringList out;
  for (int p = 1; p <= 9; ++p) {
    const QString n = QString::number(p);
    QStringList cell;
    for (const QString& name :
         {QStringLiteral("KL"), QStringLiteral("qBL"), QStringLiteral("LL"), QStringLiteral("ML"),
          QStringLiteral("TL"), QStringLiteral("QL"),
          p == 1 ? QStringLiteral("QLabel") : QStringLiteral("qLabel"), QStringLiteral("DL")}) {
      if (auto* l = editor->findChild<QLabel*>(name + n)) cell << l->text();
    }
    out << cell.join(QLatin1Char('|'));
  }
  return out;
}
QStringList ChartCells(const qimen::QimenChart& chart) {
  QStringList out;
  for (int p = 1; p <= 9; ++p) {
    const qimen::PalaceTexts t = qimen::CellTexts(chart, p);
    QStringList cell{Qs(t.void_mark)};
    if (p != 5) {
      cell << Qs(t.spirit) << Qs(t.second_heaven_stem) << Qs(t.door) << Qs(t.heaven_stem)
           << Qs(t.qin) << Qs(t.star);
    }
    cell << Qs(t.earth_stem);
    out << cell.join(QLatin1Char('|'));
  }
  return out;
}
// Closes the information box as the user would; it is gone before the next command.
void CloseBox(InformationBox* box) {
  box->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QStringList Texts(const std::vector<std::string>& v) {
  QStringList out;
  for (const std::string& s : v) out << Qs(s);
  return out;
}

}  // namespace

class EditorQimenTest : public QObject {
  Q_OBJECT

 private slots:
  void newQimenCaseFromTheTimeWindow() {
    Setup setup;
    CaseEditor editor(setup.Context(), true);
    editor.show();
    QVERIFY(editor.qimenMode());
    QCOMPARE(LabelText(&editor, "KindLbl1") + LabelText(&editor, "KindLbl2"),
             QStringLiteral("奇门"));
    auto* ju = Child<QComboBox>(&editor, "CB");
    QCOMPARE(ju->count(), 18);
    QCOMPARE(ju->itemText(0), QStringLiteral("阳一局"));
    QCOMPARE(ju->itemText(17), QStringLiteral("阴九局"));
    // The plate of the clock's moment (10:30, 巳时) shows at once.
    const std::string opening_ju = setup.date()->ca()->model().JuShu();
    QVERIFY(!opening_ju.empty());
    QCOMPARE(ju->currentText(), Qs(opening_ju) + QStringLiteral("局"));
    QVERIFY(editor.qimenPanel()->Charted());
    {
      const std::string opening_lunar = Gbk(Child<QLineEdit>(&editor, "EditTime2")->text());
      QVERIFY(Qs(opening_lunar).contains(QStringLiteral("巳时")));
      auto opening_chart = qimen::ChartFromMoment(opening_ju, opening_lunar);
      QVERIFY(opening_chart);
      QCOMPARE(ShownCells(&editor), ChartCells(*opening_chart));
    }

    FillIn(&editor, QStringLiteral("问出行"), QStringLiteral("奇门内容"));

    // The time window's moment, with its ju, charts the plate.
    int opened_at_hour = -1;
    ConfirmTimeWindow([&opened_at_hour](TimeWindow* date) {
      opened_at_hour = date->ca()->hour();
      date->RefreshTimeTexts(9);
    });
    Click(&editor, "TimeBtn");
    QCOMPARE(opened_at_hour, 10);  // the window opened at the editor's moment, the clock's 10:30
    const std::string ju_text = setup.date()->ca()->model().JuShu();
    QVERIFY(!ju_text.empty());
    QCOMPARE(ju->currentText(), Qs(ju_text) + QStringLiteral("局"));
    const std::string lunar = Gbk(Child<QLineEdit>(&editor, "EditTime2")->text());
    QCOMPARE(Qs(lunar), Qs(kelvari::almanac::StatusValue(setup.date()->lunarText())));
    QVERIFY(Qs(lunar).contains(QStringLiteral("巳时")));  // the hour chosen in the window
    auto chart = qimen::ChartFromMoment(ju_text, lunar);
    QVERIFY(chart);
    QVERIFY(editor.qimenPanel()->Charted());
    QCOMPARE(ShownCells(&editor), ChartCells(*chart));
    const qimen::ChartSummaries summaries = qimen::MomentSummaries(*chart);
    QCOMPARE(LabelText(&editor, "ZhiFuLbl"), Qs(summaries.lead_line));
    QCOMPARE(LabelText(&editor, "ZhiShiLbl"), Qs(summaries.door_line));
    QCOMPARE(LabelText(&editor, "XunLbl"), Qs(summaries.decade_line));
    const qimen::PatternLists lists = qimen::FindPatterns(*chart, lunar, summaries.decade_line);
    QCOMPARE(editor.qimenPanel()->AuspiciousEntries(), Texts(lists.auspicious));
    QCOMPARE(editor.qimenPanel()->InauspiciousEntries(), Texts(lists.inauspicious));
    QStringList menu_items;
    for (QAction* a : Child<QMenu>(&editor, "JiGeBtnMenu")->actions()) menu_items << a->text();
    QCOMPARE(menu_items, Texts(lists.auspicious));
    GrabIfAsked(&editor, QStringLiteral("editor_qimen"));

    Click(&editor, "SaveBtn");
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    QCOMPARE(setup.handed(), std::vector<QByteArray>{QByteArrayLiteral("WRITE")});
    const store::DAray stored = *setup.Store().ReadLastRecord();
    const store::CaseIndexRecord r = stored.Decode();
    QCOMPARE(int(r.kind), 1);
    QCOMPARE(Qs(r.ju_prefix), Qs(ju_text));
    QCOMPARE(Qs(r.lunar_time), Qs(lunar));
    QCOMPARE(Qs(r.subject), QStringLiteral("问出行"));
    QCOMPARE(setup.Store().ReadText(stored), Gbk(QStringLiteral("奇门内容\r\n")));
    // The stored case charts the plate the editor showed.
    QCOMPARE(qimen::ChartFromMoment(r.ju_prefix, r.lunar_time), chart);
  }

  // The ju, the hour pillar and the time texts come from the one moment
  // chosen, and confirming the time window unchanged keeps them, whatever
  // the wall clock says: 寅时 of 2026-12-22 lies before 冬至 (04:50), that
  // of 2026-04-05 after 清明 (02:39), which also begins the month 壬辰.
  // The option that shows the trigram names behind the palaces covers the
  // editor's plate as it covers the main window's.
  void theTrigramNamesFollowTheOption() {
    for (const bool shown : {true, false}) {
      Setup setup;
      CaseEditor::Context context = setup.Context();
      context.display->luo_gong = shown;
      CaseEditor editor(context, true);
      editor.show();
      QApplication::processEvents();
      auto* trigram = editor.findChild<QWidget*>(QStringLiteral("GuaLbl9"));
      QVERIFY(trigram);
      QCOMPARE(trigram->isVisible(), shown);
    }
  }

  void theJuFollowsTheChosenMoment_data() {
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("ju");
    QTest::addColumn<QString>("lunar");
    QTest::newRow("before a term") << QDate(2026, 12, 22) << QStringLiteral("阴七局")
                                   << QStringLiteral(" 丙午年, 庚子月, 庚午日, 戊寅时(戌亥空)");
    QTest::newRow("after a term") << QDate(2026, 4, 5) << QStringLiteral("阳四局")
                                  << QStringLiteral(" 丙午年, 壬辰月, 己酉日, 丙寅时(寅卯空)");
  }
  void theJuFollowsTheChosenMoment() {
    QFETCH(QDate, day);
    QFETCH(QString, ju);
    QFETCH(QString, lunar);
    Setup setup;
    CaseEditor editor(setup.Context(), true);
    editor.show();
    ConfirmTimeWindow([day](TimeWindow* date) {
      QVERIFY(date->ca()->setCalendarDate(day));
      ChooseHour(date, 3);
    });
    Click(&editor, "TimeBtn");
    auto* ju_box = Child<QComboBox>(&editor, "CB");
    const QString gregorian =
        QStringLiteral(" %1年, %2月, %3日, 3时").arg(day.year()).arg(day.month()).arg(day.day());
    QCOMPARE(Child<QLineEdit>(&editor, "EditTime1")->text(), gregorian);
    QCOMPARE(Child<QLineEdit>(&editor, "EditTime2")->text(), lunar);
    QCOMPARE(ju_box->currentText(), ju);
    const auto shown = editor.qimenPanel()->chart();
    for (int again = 0; again < 2; ++again) {
      ConfirmTimeWindow();
      Click(&editor, "TimeBtn");
      QCOMPARE(ju_box->currentText(), ju);
      QCOMPARE(Child<QLineEdit>(&editor, "EditTime1")->text(), gregorian);
      QCOMPARE(Child<QLineEdit>(&editor, "EditTime2")->text(), lunar);
      QCOMPARE(editor.qimenPanel()->chart(), shown);
    }
  }

  // Beside the ju box the plate has the decade, target palace and hour
  // branch choosers: empty and disabled until a chart is shown, then on the
  // chart's inputs; a choice there charts the moment again.
  void theChoosersShowTheChartsInputs() {
    Setup setup;
    CaseEditor editor(setup.Context(), true);
    editor.show();
    auto* decade = Child<QComboBox>(&editor, "CB2");
    auto* target = Child<QComboBox>(&editor, "CB3");
    auto* hour = Child<QComboBox>(&editor, "CB4");
    QCOMPARE(decade->count(), 6);
    QCOMPARE(decade->itemText(0), QStringLiteral("甲子旬"));
    QCOMPARE(target->count(), 9);
    QCOMPARE(target->itemText(2), QStringLiteral("三宫"));
    QCOMPARE(hour->count(), 12);
    QCOMPARE(hour->itemText(11), QStringLiteral("亥"));
    // The plate of the clock's moment is charted at once, the choosers with it.
    QCOMPARE(target->currentIndex(), editor.qimenPanel()->chart()->inputs.target_palace - 1);
    for (QComboBox* cb : {decade, target, hour}) {
      QVERIFY(cb->currentIndex() >= 0);
      QVERIFY(cb->isEnabled());
      QVERIFY(cb->isVisibleTo(&editor));
    }
    ConfirmTimeWindow([](TimeWindow* date) {
      QVERIFY(date->ca()->setCalendarDate(QDate(2026, 12, 22)));
      ChooseHour(date, 3);  // 戊寅时 of the 甲戌 decade; 戊 lies in palace 7 under 阴七局
    });
    Click(&editor, "TimeBtn");
    const qimen::QimenInputs inputs = editor.qimenPanel()->chart()->inputs;
    QCOMPARE(decade->currentText(), QStringLiteral("甲戌旬"));
    QCOMPARE(hour->currentText(), QStringLiteral("寅"));
    QCOMPARE(target->currentIndex(), inputs.target_palace - 1);
    QCOMPARE(target->currentText(), QStringLiteral("七宫"));
    for (QComboBox* cb : {decade, target, hour}) QVERIFY(cb->isEnabled());
    const auto shown = editor.qimenPanel()->chart();
    decade->setCurrentIndex(3);
    emit decade->activated(3);
    QCOMPARE(editor.qimenPanel()->chart(), shown);
    QCOMPARE(decade->currentText(), QStringLiteral("甲戌旬"));
    // Under another ju the choosers follow the new chart.
    auto* ju = Child<QComboBox>(&editor, "CB");
    ju->setCurrentIndex(0);  // 阳一局: 戊 in palace 1
    emit ju->activated(0);
    QCOMPARE(target->currentText(), QStringLiteral("一宫"));
    QCOMPARE(editor.qimenPanel()->chart()->inputs.target_palace, 1);
    GrabIfAsked(&editor, QStringLiteral("editor_qimen_choosers"));
  }

  // Only the ju varies in the editor: a choice in the ju box charts the
  // editor's moment under that ju, and that ju is stored.
  void theJuBoxChartsAgain() {
    Setup setup;
    CaseEditor editor(setup.Context(), true);
    editor.show();
    auto* ju = Child<QComboBox>(&editor, "CB");
    ju->setCurrentIndex(10);  // 阴二局
    emit ju->activated(10);
    const std::string lunar = Gbk(Child<QLineEdit>(&editor, "EditTime2")->text());
    auto chart = qimen::ChartFromMoment(Gbk(QStringLiteral("阴二")), lunar);
    QVERIFY(chart);
    QCOMPARE(ShownCells(&editor), ChartCells(*chart));
    FillIn(&editor, QStringLiteral("换局"), QStringLiteral("x"));
    Click(&editor, "SaveBtn");
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    QCOMPARE(Qs(setup.Store().ReadLastRecord()->Decode().ju_prefix), QStringLiteral("阴二"));
  }

  // A pattern menu item appends its text to the information box; the palace
  // commands look up the pairing texts and ask for the palace notes.
  void patternAndPalaceCommands() {
    Setup setup;
    CaseEditor editor(setup.Context(), true);
    editor.show();
    ConfirmTimeWindow();
    Click(&editor, "TimeBtn");
    QimenPanel* panel = editor.qimenPanel();
    QVERIFY(panel->Charted());
    const QStringList entries = panel->AuspiciousEntries() + panel->InauspiciousEntries();
    QVERIFY(!entries.isEmpty());
    QMenu* menu =
        panel->AuspiciousEntries().isEmpty() ? panel->InauspiciousMenu() : panel->AuspiciousMenu();
    const bool auspicious = !panel->AuspiciousEntries().isEmpty();
    QAction* item = menu->actions().value(0);
    QVERIFY(item != nullptr);
    auto block = kelvari::refdata::PatternTextBlock(setup.dir(), Gbk(item->text()), auspicious);
    QVERIFY(block);  // the shipped pattern texts know every name
    item->trigger();
    InformationBox* box = VisibleInformationBox();
    QVERIFY(box != nullptr);
    QVERIFY2(box->text().startsWith(Qs(block->front())), qPrintable(box->text()));

    // The stem pairing of a palace, from a QiMen.DAT written here.
    const qimen::PalaceTexts cell = qimen::CellTexts(*panel->chart(), 3);
    QVERIFY(kelvari::refdata::SavePairText(setup.dir(), cell.heaven_stem, cell.earth_stem,
                                           {Gbk(QStringLiteral("两干相会"))}));
    CloseBox(box);
    panel->RunStemInteraction(3);
    box = VisibleInformationBox();
    QVERIFY(box != nullptr);
    QVERIFY2(box->text().startsWith(Qs(cell.heaven_stem) + QStringLiteral(" + ") +
                                    Qs(cell.earth_stem) + QStringLiteral(": \n两干相会")),
             qPrintable(box->text()));
    CloseBox(box);
    panel->RunStemInteraction(5);  // the centre does nothing
    QVERIFY(VisibleInformationBox() == nullptr);

    auto* notes = new PalaceNotesWindow(setup.dir(), nullptr);
    panel->RunPalaceNotes(1);
    QVERIFY(notes->isVisible());
    QCOMPARE(notes->windowTitle(), QStringLiteral("坎宫属水"));
    // Lent to the editor it is still a titled dialog window, which every
    // window manager frames with a title bar.
    QCOMPARE(notes->windowType(), Qt::Dialog);
    QVERIFY(notes->windowFlags().testFlags(Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                           Qt::WindowCloseButtonHint));
    panel->RunPalaceNotes(5);  // the centre leaves the title
    QCOMPARE(notes->windowTitle(), QStringLiteral("坎宫属水"));
    editor.done(QDialog::Rejected);
    QCOMPARE(notes->parentWidget(), nullptr);  // given back
    delete notes;
  }

  // A QiMen.DAT that cannot be read (a folder stands in its place) ends the
  // palace menu's pairing commands in the error box, which names the file;
  // the editor goes on.
  void anUnreadablePairFileEndsThePalaceCommandInTheErrorBox_data() {
    QTest::addColumn<QString>("item");
    QTest::newRow("stems") << QStringLiteral("十干克应");
    QTest::newRow("doors") << QStringLiteral("八门克应");
  }
  void anUnreadablePairFileEndsThePalaceCommandInTheErrorBox() {
    QFETCH(QString, item);
    Setup setup;
    CaseEditor editor(setup.Context(), true);
    editor.show();
    ConfirmTimeWindow();
    Click(&editor, "TimeBtn");
    QVERIFY(editor.qimenPanel()->Charted());
    std::filesystem::create_directory(setup.dir() / "QiMen.DAT");
    MessageBoxes boxes;
    chart_test::ChooseInPalaceMenu(Child<QWidget>(&editor, "QBox3"), item);
    QTRY_COMPARE(boxes.boxes().size(), 1);
    QCOMPARE(boxes.boxes()[0].title, QStringLiteral("信息框"));
    const QString text = boxes.boxes()[0].text;
    QVERIFY2(text.startsWith(QStringLiteral("软件发生非法错误，请及时联系作者！\n")),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("QiMen.DAT")), qPrintable(text));
    QVERIFY(editor.isVisible());
    QVERIFY(VisibleInformationBox() == nullptr);
  }

  // "查找格局" searches from the time window's day and leaves the editor at
  // the moment found, charted; the time window is back on today.
  void searchesForAPattern() {
    Setup setup;
    CaseEditor editor(setup.Context(), true);
    editor.show();
    WhenModal<PatternChoiceDialog>([](PatternChoiceDialog* d) {
      QVERIFY(d->SetTicked(Gbk(QStringLiteral("伏吟")), true));
      QVERIFY(d->SetTicked(Gbk(QStringLiteral("五不遇时")), true));
      Child<QPushButton>(d, "BitBtn1")->click();
    });
    QCOMPARE(Child<QToolButton>(&editor, "GuaBtn")->text(), QStringLiteral("查找格局"));
    Click(&editor, "GuaBtn");
    const QStringList entries =
        editor.qimenPanel()->AuspiciousEntries() + editor.qimenPanel()->InauspiciousEntries();
    QVERIFY2(entries.contains(QStringLiteral("伏吟")), qPrintable(entries.join(QLatin1Char(','))));
    QVERIFY2(entries.contains(QStringLiteral("五不遇时")),
             qPrintable(entries.join(QLatin1Char(','))));
    const std::string lunar = Gbk(Child<QLineEdit>(&editor, "EditTime2")->text());
    const std::string ju = Gbk(Child<QComboBox>(&editor, "CB")->currentText());
    auto chart = qimen::ChartFromMoment(ju, lunar);
    QVERIFY(chart);
    QCOMPARE(editor.qimenPanel()->chart(), chart);
    QCOMPARE(setup.date()->ca()->calendarDate(), QDate(2024, 3, 15));
    // The moment found is the one saved.
    FillIn(&editor, QStringLiteral("择时"), QStringLiteral("x"));
    Click(&editor, "SaveBtn");
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    const store::CaseIndexRecord r = setup.Store().ReadLastRecord()->Decode();
    QCOMPARE(Qs(r.lunar_time), Qs(lunar));
    QCOMPARE(Qs(r.gregorian_time), Child<QLineEdit>(&editor, "EditTime1")->text());
  }

  // On a day a term begins, a search from a time before the term's hour
  // that finds a period after it stores a case with that period's own ju:
  // what the time window (and `kelvari-cli qimen --moment`) gives its day
  // and hour, not the ju of the hour the search started from.
  void searchAcrossATermKeepsTheFoundPeriodsOwnJu() {
    namespace almanac = kelvari::almanac;
    Setup setup;
    const almanac::TermTable& table = *setup.date()->ca()->model().Terms();
    // The first term of 2024 in a mid-day hour whose next period has another ju.
    std::optional<almanac::TermRecord> term;
    std::vector<std::string> names;
    for (const almanac::TermRecord& t : *table.Year(2024)) {
      if (t.hour < 2 || t.hour > 20) continue;
      const int after = t.hour % 2 == 1 ? t.hour + 2 : t.hour + 1;
      const almanac::MomentInfo own =
          almanac::DescribeMoment(&table, almanac::MomentAt(t.year, t.month, t.day, after, 0));
      const almanac::MomentInfo from_midnight =
          almanac::DescribeMoment(&table, almanac::Moment{t.year, t.month, t.day, after, 0, 0});
      if (own.ju == from_midnight.ju) continue;
      const std::string text = almanac::StatusValue(own.lunar_text);
      const auto chart = qimen::ChartFromMoment(own.ju, text);
      QVERIFY(chart);
      const qimen::PatternLists lists =
          qimen::FindPatterns(*chart, text, almanac::DecadeName(chart->inputs.decade));
      names.clear();
      for (const auto* list : {&lists.auspicious, &lists.inauspicious}) {
        for (const std::string& e : *list) names.push_back(qimen::EntryName(e));
      }
      if (names.empty()) continue;
      term = t;
      break;
    }
    QVERIFY(term);
    CaseEditor editor(setup.Context(), true);
    editor.show();
    const QDate day(term->year, term->month, term->day);
    ConfirmTimeWindow([day](TimeWindow* date) {
      QVERIFY(date->ca()->setCalendarDate(day));
      date->ca()->setHour(0);
      date->ca()->setMin(0);
      date->RefreshTimeTexts(0);
    });
    Click(&editor, "TimeBtn");
    WhenModal<PatternChoiceDialog>([names](PatternChoiceDialog* d) {
      for (const std::string& n : names) QVERIFY2(d->SetTicked(n, true), qPrintable(Qs(n)));
      Child<QPushButton>(d, "BitBtn1")->click();
    });
    Click(&editor, "GuaBtn");
    // Found on the term's day after the term's hour.
    const QString gregorian = Child<QLineEdit>(&editor, "EditTime1")->text();
    const QString day_text =
        QStringLiteral(" %1年, %2月, %3日, ").arg(term->year).arg(term->month).arg(term->day);
    QVERIFY2(gregorian.startsWith(day_text), qPrintable(gregorian));
    const int hour = gregorian.mid(day_text.size()).chopped(1).toInt();
    QVERIFY2(hour > term->hour, qPrintable(gregorian));
    const almanac::MomentInfo own = almanac::DescribeMoment(
        &table, almanac::MomentAt(term->year, term->month, term->day, hour, 0));
    QCOMPARE(Child<QComboBox>(&editor, "CB")->currentText(), Qs(own.ju) + QStringLiteral("局"));
    QCOMPARE(Child<QLineEdit>(&editor, "EditTime2")->text(),
             Qs(almanac::StatusValue(own.lunar_text)));
    QCOMPARE(editor.qimenPanel()->chart(),
             qimen::ChartFromMoment(own.ju, almanac::StatusValue(own.lunar_text)));
    // And so it is stored.
    FillIn(&editor, QStringLiteral("择时"), QStringLiteral("x"));
    Click(&editor, "SaveBtn");
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    const store::CaseIndexRecord r = setup.Store().ReadLastRecord()->Decode();
    QCOMPARE(Qs(r.ju_prefix), Qs(own.ju));
    QCOMPARE(Qs(r.gregorian_time), gregorian);
  }

  // A search from a moment before the term table (1912 to 1914, which the
  // time window offers) starts on the table's first day instead of ending at
  // once; it starts from the editor's moment, wherever the time window was
  // left.
  void searchesFromBeforeTheTermTable() {
    Setup setup;
    CaseEditor editor(setup.Context(), true);
    editor.show();
    ConfirmTimeWindow(
        [](TimeWindow* date) { QVERIFY(date->ca()->setCalendarDate(QDate(1913, 6, 1))); });
    Click(&editor, "TimeBtn");
    QVERIFY(Child<QLineEdit>(&editor, "EditTime1")
                ->text()
                .startsWith(QStringLiteral(" 1913年, 6月, 1日")));
    QVERIFY(setup.date()->ca()->setCalendarDate(QDate(2024, 3, 20)));  // left elsewhere
    WhenModal<PatternChoiceDialog>([](PatternChoiceDialog* d) {
      QVERIFY(d->SetTicked(Gbk(QStringLiteral("伏吟")), true));
      Child<QPushButton>(d, "BitBtn1")->click();
    });
    MessageBoxes boxes;
    Click(&editor, "GuaBtn");
    QVERIFY2(boxes.boxes().isEmpty(), qPrintable(boxes.texts().join(QLatin1Char('\n'))));
    QVERIFY2(
        Child<QLineEdit>(&editor, "EditTime1")->text().startsWith(QStringLiteral(" 1915年, 1月")),
        qPrintable(Child<QLineEdit>(&editor, "EditTime1")->text()));
    QVERIFY(editor.qimenPanel()->AuspiciousEntries().contains(QStringLiteral("伏吟")) ||
            editor.qimenPanel()->InauspiciousEntries().contains(QStringLiteral("伏吟")));
  }

  // The plate's labels carry the hover hints of their captions.
  void showsHoverHintsOnThePlate() {
    Setup setup;
    CaseEditor editor(setup.Context(), true);
    editor.show();
    ConfirmTimeWindow();
    Click(&editor, "TimeBtn");
    QString qin_label;
    for (int p = 1; p <= 9 && qin_label.isEmpty(); ++p) {
      auto* l = editor.findChild<QLabel*>(QStringLiteral("QL%1").arg(p));
      if (l != nullptr && !l->text().isEmpty()) {
        qin_label = QStringLiteral("QL%1").arg(p);
      }
    }
    QVERIFY(!qin_label.isEmpty());
    const struct {
      QString label;
      kelvari::refdata::HintKind kind;
    } kLabels[] = {
        {QStringLiteral("qLabel2"), kelvari::refdata::HintKind::kStemBranch},  // star
        {QStringLiteral("ML3"), kelvari::refdata::HintKind::kStemBranch},      // door
        {QStringLiteral("TL7"), kelvari::refdata::HintKind::kStemBranch},      // heaven stem
        {QStringLiteral("qBL8"), kelvari::refdata::HintKind::kStemBranch},     // spirit
        {qin_label, kelvari::refdata::HintKind::kQinStar},  // 禽: the 天禽星 text
    };
    for (const auto& l : kLabels) {
      auto* label = Child<QLabel>(&editor, qPrintable(l.label));
      auto hint = kelvari::refdata::HoverHint(setup.dir(), l.kind, Gbk(label->text()));
      QVERIFY2(hint.has_value(), qPrintable(l.label));
      QHelpEvent event(QEvent::ToolTip, QPoint(2, 2), label->mapToGlobal(QPoint(2, 2)));
      QApplication::sendEvent(label, &event);
      QCOMPARE(label->toolTip(), kelvari::widgets::HintBinder::HintHtml(Qs(*hint)));
    }
  }

  // A new moment in six-line mode keeps the cast hexagram; the time texts
  // and the spirits follow the new day.
  void newMomentKeepsTheHexagram() {
    Setup setup;
    CaseEditor editor(setup.Context(), false);
    editor.show();
    editor.ToggleLine(3);
    const auto before = editor.chartState();
    QCOMPARE(LabelText(&editor, "Label14"), QStringLiteral("勾陈"));  // a 戊 day
    ConfirmTimeWindow(
        [](TimeWindow* date) { QVERIFY(date->ca()->setCalendarDate(QDate(2024, 3, 16))); });
    Click(&editor, "TimeBtn");
    QVERIFY(Child<QLineEdit>(&editor, "EditTime1")
                ->text()
                .startsWith(QStringLiteral(" 2024年, 3月, 16日")));
    QCOMPARE(editor.chartState().gua_code(), before.gua_code());
    QCOMPARE(editor.chartState().moving(), before.moving());
    QCOMPARE(LabelText(&editor, "Label14"), QStringLiteral("腾蛇"));  // a 己 day

    // A cancelled time window changes nothing.
    WhenModal<TimeWindow>([](TimeWindow* date) {
      date->ca()->setCalendarDate(QDate(2024, 3, 20));
      date->reject();
    });
    Click(&editor, "TimeBtn");
    QVERIFY(Child<QLineEdit>(&editor, "EditTime1")
                ->text()
                .startsWith(QStringLiteral(" 2024年, 3月, 16日")));
  }
};

QTEST_MAIN(EditorQimenTest)
#include "editor_qimen_test.moc"
