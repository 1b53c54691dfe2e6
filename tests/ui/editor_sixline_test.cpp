// The case editor in six-line mode: its start, casting by every method and
// saving, the line toggles and their check marks, the two styles, the mode
// switch, the save checks and their messages, leaving, the note menu, the
// hover hints and the hand-over to a real main window.
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QToolTip>
#include <QtTest>

#include "case_tree_testutil.h"
#include "editor_testutil.h"
#include "mainwin/case_tree.h"
#include "mainwin/main_window.h"
#include "qimen/ui/qimen_panel.h"
#include "refdata/hints.h"
#include "refdata/ui/hexagram_text_window.h"
#include "refdata/ui/palace_notes_window.h"
#include "sixline/casting.h"
#include "sixline/chart_rows.h"
#include "sixline/ui/add_number_casting.h"
#include "sixline/ui/choose_hexagram.h"
#include "sixline/ui/computer_coins.h"
#include "sixline/ui/hand_coins.h"
#include "sixline/ui/hexagram_grid.h"
#include "sixline/ui/rule_casting.h"
#include "sixline/ui/two_number_casting.h"
#include "userdata/categories.h"
#include "userdata/note_menu.h"
#include "widgets/chart_widgets.h"
#include "widgets/information_box.h"

using namespace editor_test;
namespace sixline = kelvari::sixline;
namespace store = kelvari::store;

namespace {

// Types a text key by key (any characters, as an input method hands them over).
void Type(QWidget* w, const QString& text) {
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &release);
  }
}

QString FlagsText(const sixline::MovingFlags& f) {
  return QString::fromStdString(sixline::MovingFlagsText(f));
}

// The chart rows of a stored record, derived again from what it stores.
std::array<std::string, 6> StoredRows(const store::DAray& record, bool traditional) {
  const store::CaseIndexRecord r = record.Decode();
  sixline::MovingFlags moving{};
  for (size_t i = 0; i < 6; ++i) moving[i] = r.moving_flags[i] == 1;
  return sixline::ChartRows(
      sixline::DeriveGuaChartForStem(r.gua_code, r.gua_name, moving,
                                     sixline::DayStemOfLunarText(r.lunar_time)),
      traditional);
}

// The six throws of the computer's coins, each started by a click and
// stopped by a second click while the coins spin.
void ThrowSixCoins(ComputerCoinsDialog* dlg) {
  auto* button = Child<QPushButton>(dlg, "BitBtn1");
  for (int k = 1; k <= 6; ++k) {
    QTimer::singleShot(30, dlg, [button] { QTest::mouseClick(button, Qt::LeftButton); });
    QTest::mouseClick(button, Qt::LeftButton);
  }
}

}  // namespace

class EditorSixLineTest : public QObject {
  Q_OBJECT

 private slots:
  void startsWithTheMomentAndTheFirstHexagram() {
    Setup setup;
    std::vector<std::string> categories_saved = kelvari::userdata::BuiltInCategories();
    categories_saved.push_back(Gbk(QStringLiteral("风水")));
    kelvari::userdata::WriteCategories(setup.dir(), categories_saved);
    CaseEditor editor(setup.Context(), false);
    QCOMPARE(editor.windowTitle(), QStringLiteral("撰写卦例"));
    QVERIFY(!editor.editMode());
    QVERIFY(!editor.qimenMode());
    QCOMPARE(Child<QLineEdit>(&editor, "EditTime1")->text(),
             Qs(kelvari::almanac::StatusValue(setup.date()->gregorianText())));
    QCOMPARE(Child<QLineEdit>(&editor, "EditTime2")->text(),
             Qs(kelvari::almanac::StatusValue(setup.date()->lunarText())));
    QVERIFY(Child<QLineEdit>(&editor, "EditTime1")
                ->text()
                .startsWith(QStringLiteral(" 2024年, 3月, 15日")));
    // The prompts are shown in empty boxes, not held as their texts.
    const struct {
      const char* box;
      QString prompt;
    } kPrompts[] = {{"Edit1", QStringLiteral("点击这里输入求占者姓名")},
                    {"Edit2", QStringLiteral("点击这里输入解卦人姓名")},
                    {"Edit3", QStringLiteral("点击这里输入求占主题")}};
    for (const auto& p : kPrompts) {
      QCOMPARE(Child<QLineEdit>(&editor, p.box)->text(), QString());
      QCOMPARE(Child<QLineEdit>(&editor, p.box)->placeholderText(), p.prompt);
    }
    auto* categories = Child<QComboBox>(&editor, "CBox");
    QCOMPARE(categories->count(), 11);
    QCOMPARE(categories->itemText(0), QStringLiteral("天气"));
    QCOMPARE(categories->itemText(10), QStringLiteral("风水"));
    QCOMPARE(categories->currentIndex(), 0);
    auto* methods = Child<QComboBox>(&editor, "GBox");
    QStringList method_texts;
    for (int i = 0; i < methods->count(); ++i) method_texts << methods->itemText(i);
    QCOMPARE(method_texts,
             (QStringList{"摇钱起卦", "时间起卦", "加数起卦", "双数起卦", "其它方式"}));
    QCOMPARE(methods->currentIndex(), 0);
    QCOMPARE(Child<QPlainTextEdit>(&editor, "Memo1")->toPlainText(), QString());

    // 乾为天, still, the spirits from the day stem of the moment (a 戊 day).
    QCOMPARE(Qs(editor.chartState().name()), QStringLiteral("乾为天"));
    QCOMPARE(QString::fromStdString(editor.chartState().gua_code()), QStringLiteral("11111114"));
    QCOMPARE(FlagsText(editor.chartState().moving()), QStringLiteral("000000"));
    QCOMPARE(Qs(setup.date()->momentInfo().day_pillar).left(1), QStringLiteral("戊"));
    QCOMPARE(LabelText(&editor, "Label14"), QStringLiteral("勾陈"));  // line 1 of a 戊 day
    QCOMPARE(LabelText(&editor, "Gualbl"), QStringLiteral("乾为天"));
    QCOMPARE(Child<QPushButton>(&editor, "PalaceBtn")->text(), QStringLiteral("乾宫属金"));
    QCOMPARE(LabelText(&editor, "KindLbl1") + LabelText(&editor, "KindLbl2"),
             QStringLiteral("六爻"));
    QCOMPARE(Child<QToolButton>(&editor, "SpeedButton2")->text(), QStringLiteral("奇门"));
    QCOMPARE(Child<QToolButton>(&editor, "ExitBtn")->text(), QStringLiteral("返回  "));
    QVERIFY(!Child<QComboBox>(&editor, "CB")->isVisibleTo(&editor));
    QVERIFY(!Child<QWidget>(&editor, "QiMenPanel")->isVisibleTo(&editor));
    GrabIfAsked(&editor, QStringLiteral("editor_new"));
  }

  // The style option decides the panel shown first; the button names the other.
  void startsInTheConfiguredStyle_data() {
    QTest::addColumn<bool>("gu_shi");
    QTest::newRow("traditional") << true;
    QTest::newRow("modern") << false;
  }
  void startsInTheConfiguredStyle() {
    QFETCH(bool, gu_shi);
    Setup setup;
    CaseEditor::Context c = setup.Context();
    c.display->gu_shi = gu_shi;
    CaseEditor editor(c, false);
    QCOMPARE(editor.traditionalStyle(), gu_shi);
    QCOMPARE(Child<QWidget>(&editor, "GuPanel")->isVisibleTo(&editor), gu_shi);
    QCOMPARE(Child<QWidget>(&editor, "XinPanel")->isVisibleTo(&editor), !gu_shi);
    QCOMPARE(Child<QPushButton>(&editor, "StyleBtn")->text(),
             gu_shi ? QStringLiteral("新式") : QStringLiteral("古式"));
  }

  // Every way of casting ends in the chart shown and, once saved, in a record
  // that derives the same chart. The method box keeps what the user chose.
  void castsAndSaves_data() {
    QTest::addColumn<QString>("method");
    QTest::newRow("coins by the computer") << "computer";
    QTest::newRow("coins by hand") << "hand";
    QTest::newRow("time") << "time";
    QTest::newRow("time plus a number") << "add";
    QTest::newRow("two numbers") << "two";
    QTest::newRow("custom rule") << "custom";
    QTest::newRow("by name") << "name";
  }
  void castsAndSaves() {
    QFETCH(QString, method);
    Setup setup;
    CaseEditor editor(setup.Context(), false);
    editor.show();
    const std::string lunar = Gbk(Child<QLineEdit>(&editor, "EditTime2")->text());
    MonthCalendar* ca = setup.date()->ca();

    // What the casting must give, from the casting cores on the same inputs.
    sixline::GuaChartState expected = editor.chartState();
    if (method == "computer") {
      std::string code;
      sixline::MovingFlags flags{};
      WhenModal<ComputerCoinsDialog>([&](ComputerCoinsDialog* dlg) {
        ThrowSixCoins(dlg);
        code = dlg->yaoCode();
        flags = dlg->movingFlags();
        QTest::mouseClick(Child<QPushButton>(dlg, "BitBtn1"), Qt::LeftButton);
      });
      MenuItem(&editor, "CoinMenu", "ComputerCoins")->trigger();
      QVERIFY(sixline::CodeGua(expected, code, flags));
    } else if (method == "hand") {
      const std::array<int, 6> choices = {2, 0, 3, 1, 0, 2};
      WhenModal<HandCoinsDialog>([&](HandCoinsDialog* dlg) {
        for (int k = 1; k <= 6; ++k) {
          Child<QRadioButton>(
              dlg, qPrintable(QStringLiteral("RadioGroup%1_%2").arg(k).arg(choices[k - 1])))
              ->setChecked(true);
        }
        Child<QPushButton>(dlg, "BitBtn1")->click();
      });
      MenuItem(&editor, "CoinMenu", "HandCoins")->trigger();
      const sixline::LinePattern p = sixline::HandGua(choices);
      QVERIFY(sixline::CodeGua(expected, p.yao_code, p.moving));
    } else if (method == "time") {
      Click(&editor, "CustomizeBtn");
      QVERIFY(sixline::TimeGua(expected, lunar, ca->lMonth(), ca->lDay()));
    } else if (method == "add") {
      WhenModal<AddNumberCastingDialog>([](AddNumberCastingDialog* dlg) {
        Child<QLineEdit>(dlg, "Edit1")->setText(QStringLiteral("5"));
        Child<QPushButton>(dlg, "BitBtn1")->click();
      });
      Click(&editor, "XingBtn");
      expected.SetExtraNumber(5);
      QVERIFY(sixline::TimeGua(expected, lunar, ca->lMonth(), ca->lDay()));
      QVERIFY(!editor.chartState().use_extra_number());  // for this one casting only
    } else if (method == "two") {
      WhenModal<TwoNumberCastingDialog>([](TwoNumberCastingDialog* dlg) {
        Child<QLineEdit>(dlg, "Edit1")->setText(QStringLiteral("8"));
        Child<QLineEdit>(dlg, "Edit2")->setText(QStringLiteral("16"));
        Child<QPushButton>(dlg, "BitBtn1")->click();
      });
      Click(&editor, "ArrangeBtn");
      QCOMPARE(Qs(editor.chartState().name()), QStringLiteral("坤为地"));
      QVERIFY(editor.chartState().is_moving(6));
      expected = editor.chartState();
    } else if (method == "custom") {
      WhenModal<RuleCastingDialog>([](RuleCastingDialog* dlg) {
        Child<QComboBox>(dlg, "B2")->setCurrentIndex(1);   // the lunar month above
        Child<QComboBox>(dlg, "bb3")->setCurrentIndex(2);  // the Gregorian day below
        Child<QComboBox>(dlg, "DBox")->setCurrentIndex(2);
        Child<QLineEdit>(dlg, "e1")->setText(QStringLiteral("3"));
        Child<QPushButton>(dlg, "BitBtn1")->click();
      });
      Click(&editor, "RanBtn");
      sixline::CustomRuleRecord rule;
      rule.selection[sixline::kUpperMonthBox] = 1;
      rule.selection[sixline::kLowerDayBox] = 2;
      rule.selection[sixline::kMovingBox] = 2;
      sixline::CustomRuleMoment m{lunar, ca->lYear(), ca->lMonth(), ca->lDay(), 2024, 3, 15};
      QVERIFY(sixline::NumGua(expected, sixline::CustomRuleNumbers(rule, m, {"3", "", "", ""})));
      // The selections were kept for the next time.
      QVERIFY(std::filesystem::exists(setup.dir() / "DingYi.DAT"));
    } else if (method == "name") {
      const int row = 57;
      WhenModal<ChooseHexagramDialog>([row](ChooseHexagramDialog* dlg) {
        QVERIFY(dlg->grid()->SelectGuaRow(row));
        QCOMPARE(dlg->windowTitle(), QStringLiteral("手选卦名"));
        Child<QPushButton>(dlg, "BitBtn1")->click();
      });
      Click(&editor, "GuaBtn");
      expected.InstallRow(row);
    }
    QCOMPARE(Qs(editor.chartState().name()), Qs(expected.name()));
    QCOMPARE(QString::fromStdString(editor.chartState().gua_code()),
             QString::fromStdString(expected.gua_code()));
    QCOMPARE(FlagsText(editor.chartState().moving()), FlagsText(expected.moving()));
    QCOMPARE(LabelText(&editor, "Gualbl"), Qs(expected.name()));
    // The casting did not touch the method box.
    QCOMPARE(Child<QComboBox>(&editor, "GBox")->currentText(), QStringLiteral("摇钱起卦"));
    Child<QComboBox>(&editor, "GBox")->setCurrentIndex(4);
    GrabIfAsked(&editor, QStringLiteral("editor_cast_") + method);

    FillIn(&editor, QStringLiteral("问") + method, QStringLiteral("第一行\n第二行"));
    Click(&editor, "SaveBtn");
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    QCOMPARE(setup.handed(), std::vector<QByteArray>{QByteArrayLiteral("WRITE")});

    store::CaseStore s = setup.Store();
    QCOMPARE(s.Count(), size_t{1});
    const store::DAray stored = *s.ReadLastRecord();
    const store::CaseIndexRecord r = stored.Decode();
    QCOMPARE(Qs(r.subject), QStringLiteral("问") + method);
    // Untouched name boxes store no name (never their prompts).
    QCOMPARE(Qs(r.asker), QString());
    QCOMPARE(Qs(r.interpreter), QString());
    QCOMPARE(Qs(r.category), QStringLiteral("天气"));
    QCOMPARE(int(r.category_index), 0);
    QCOMPARE(Qs(r.method), QStringLiteral("其它方式"));
    QCOMPARE(Qs(r.gua_name), Qs(expected.name()));
    QCOMPARE(QString::fromStdString(r.gua_code), QString::fromStdString(expected.gua_code()));
    QCOMPARE(int(r.kind), 0);
    QCOMPARE(stored.RawField(store::field::kJuOffset, 4), std::string_view("\0\0\0\0", 4));
    QCOMPARE(Qs(r.lunar_time), Qs(lunar));
    QCOMPARE(s.ReadText(stored), Gbk(QStringLiteral("第一行\r\n第二行\r\n")));
    QCOMPARE(setup.ReadFile("Temp.DAT"), s.ReadText(stored));
    // The stored case renders the chart the editor showed, in both layouts.
    for (bool traditional : {true, false}) {
      QCOMPARE(StoredRows(stored, traditional), sixline::ChartRows(editor.chart(), traditional));
    }
  }

  // Each way of toggling a line does the same, and the check marks of
  // "设置之卦" follow the moving lines.
  void togglesLines() {
    Setup setup;
    CaseEditor editor(setup.Context(), false);
    editor.show();
    auto checks = [&editor] {
      QString s;
      for (int line = 6; line >= 1; --line) {
        s += MenuItem(&editor, "BianMenu", qPrintable(QStringLiteral("Yao%1").arg(line)))
                     ->isChecked()
                 ? QLatin1Char('1')
                 : QLatin1Char('0');
      }
      return s;
    };
    QCOMPARE(checks(), QStringLiteral("000000"));
    QVERIFY(!Child<QLabel>(&editor, "ZhiLbl")->isVisibleTo(&editor));

    QTest::mouseClick(Child<QLabel>(&editor, "P1"), Qt::LeftButton);  // line 6
    MenuItem(&editor, "BianMenu", "Yao2")->trigger();
    QCOMPARE(FlagsText(editor.chartState().moving()), QStringLiteral("100010"));
    QCOMPARE(checks(), QStringLiteral("100010"));
    QCOMPARE(Child<QLabel>(&editor, "P1")->accessibleName(), QStringLiteral("DYANG"));
    QCOMPARE(Child<QLabel>(&editor, "P5")->accessibleName(), QStringLiteral("DYANG"));
    QCOMPARE(Child<QLabel>(&editor, "P3")->accessibleName(), QStringLiteral("YANG"));
    const sixline::GuaChart chart = editor.chart();
    QVERIFY(chart.changed);
    QVERIFY(Child<QLabel>(&editor, "ZhiLbl")->isVisibleTo(&editor));
    QCOMPARE(LabelText(&editor, "BianGualbl"), Qs(chart.changed->name));
    QCOMPARE(LabelText(&editor, "Q2lbl1"), Qs(chart.line(6).moved_relative));
    QCOMPARE(LabelText(&editor, "Label2_5"), Qs(chart.line(2).moved_branch));
    QCOMPARE(LabelText(&editor, "Label2_3"), QString());  // a still line shows no change
    QCOMPARE(LabelText(&editor, "XXL1"), Qs(chart.line(6).changed_line_text));
    QCOMPARE(LabelText(&editor, "GuaHead2"), Qs(chart.changed_heading));

    // The modern panel's base line text and symbol toggle as well.
    editor.SwitchStyle();
    QTest::mouseClick(Child<QLabel>(&editor, "XL1"), Qt::LeftButton);
    QTest::mouseClick(Child<QLabel>(&editor, "SL5"), Qt::LeftButton);
    QCOMPARE(FlagsText(editor.chartState().moving()), QStringLiteral("000000"));
    QCOMPARE(checks(), QStringLiteral("000000"));
    QVERIFY(!editor.chart().changed);
    QCOMPARE(LabelText(&editor, "GuaHead2"), QString());
    QCOMPARE(LabelText(&editor, "XXL1"), QString());
    QVERIFY(!Child<QLabel>(&editor, "ZhiLbl")->isVisibleTo(&editor));
  }

  // Switching styles and modes shows the same chart; hidden lines are shown
  // by the modern panel only.
  void switchesStylesAndModes() {
    Setup setup;
    CaseEditor editor(setup.Context(), false);
    editor.show();
    const int width = editor.width();
    // 天风姤 (row 57... any hexagram whose palace misses a relative) has a hidden line.
    std::optional<int> with_hidden;
    for (int row = 1; row <= 64 && !with_hidden; ++row) {
      sixline::GuaChartState s;
      s.InstallRow(row);
      for (int k = 1; k <= 6; ++k) {
        if (!s.Derive().line(k).hidden.empty()) with_hidden = row;
      }
    }
    QVERIFY(with_hidden);
    WhenModal<ChooseHexagramDialog>([&](ChooseHexagramDialog* dlg) {
      dlg->grid()->SelectGuaRow(*with_hidden);
      dlg->accept();
    });
    Click(&editor, "GuaBtn");
    editor.ToggleLine(3);
    const sixline::GuaChart chart = editor.chart();
    QStringList hidden_shown;
    for (int i = 1; i <= 6; ++i)
      hidden_shown << LabelText(&editor, qPrintable(QStringLiteral("Label%1").arg(53 + i)));
    QVERIFY(!hidden_shown.join(QString()).isEmpty());
    // Nothing of the traditional panel shows a hidden line.
    for (QLabel* l : Child<QWidget>(&editor, "GuPanel")->findChildren<QLabel*>()) {
      QVERIFY2(!l->text().startsWith(QStringLiteral("伏")), qPrintable(l->objectName()));
    }

    QVERIFY(editor.traditionalStyle());
    editor.SwitchStyle();
    QVERIFY(!editor.traditionalStyle());
    QVERIFY(Child<QWidget>(&editor, "XinPanel")->isVisible());
    QVERIFY(!Child<QWidget>(&editor, "GuPanel")->isVisible());
    GrabIfAsked(&editor, QStringLiteral("editor_modern"));
    editor.SwitchStyle();
    QVERIFY(Child<QWidget>(&editor, "GuPanel")->isVisible());
    QCOMPARE(editor.chart(), chart);

    // Qi Men mode: the casting commands off, the search instead of the name.
    editor.SwitchStyle();  // modern before the switch
    Click(&editor, "SpeedButton2");
    QVERIFY(editor.qimenMode());
    // The plate of the editor's moment shows at once, before any time setting.
    QVERIFY(editor.qimenPanel()->Charted());
    QCOMPARE(Child<QComboBox>(&editor, "CB")->currentText(),
             Qs(setup.date()->juText()) + QStringLiteral("局"));
    for (const char* b :
         {"CustomizeBtn", "ArrangeBtn", "ArrangeBtn2", "RanBtn", "XingBtn", "BianBtn", "CoinBtn"}) {
      QVERIFY2(!Child<QToolButton>(&editor, b)->isEnabled(), b);
    }
    for (const char* b : {"TimeBtn", "ExitBtn", "GuaBtn", "MenuBtn", "SaveBtn", "SpeedButton2"}) {
      QVERIFY2(Child<QToolButton>(&editor, b)->isEnabled(), b);
    }
    QCOMPARE(Child<QToolButton>(&editor, "GuaBtn")->text(), QStringLiteral("查找格局"));
    QCOMPARE(Child<QToolButton>(&editor, "SpeedButton2")->text(), QStringLiteral("六爻"));
    QCOMPARE(LabelText(&editor, "KindLbl1") + LabelText(&editor, "KindLbl2"),
             QStringLiteral("奇门"));
    QCOMPARE(LabelText(&editor, "MethodLbl"), QStringLiteral("所起局数:"));
    QVERIFY(Child<QComboBox>(&editor, "CB")->isVisible());
    QVERIFY(!Child<QComboBox>(&editor, "GBox")->isVisible());
    QVERIFY(!Child<QPushButton>(&editor, "PalaceBtn")->isVisible());
    QVERIFY(!Child<QPushButton>(&editor, "StyleBtn")->isVisible());
    QVERIFY(Child<QWidget>(&editor, "QiMenPanel")->isVisible());
    QVERIFY(Child<QPushButton>(&editor, "JiGeBtn")->isVisible());
    QVERIFY(!Child<QWidget>(&editor, "XinPanel")->isVisible());
    QVERIFY(!Child<QWidget>(&editor, "GuPanel")->isVisible());
    // A line cannot be toggled meanwhile.
    editor.ToggleLine(1);
    QCOMPARE(editor.chart(), chart);

    Click(&editor, "SpeedButton2");
    QVERIFY(!editor.qimenMode());
    QVERIFY(Child<QWidget>(&editor, "XinPanel")->isVisible());  // the style before the switch
    QVERIFY(!Child<QWidget>(&editor, "GuPanel")->isVisible());
    QVERIFY(!Child<QWidget>(&editor, "QiMenPanel")->isVisible());
    QCOMPARE(Child<QToolButton>(&editor, "GuaBtn")->text(), QStringLiteral("手选起卦"));
    QCOMPARE(LabelText(&editor, "MethodLbl"), QStringLiteral("起卦方式:"));
    QVERIFY(Child<QToolButton>(&editor, "CoinBtn")->isEnabled());
    QVERIFY(Child<QComboBox>(&editor, "GBox")->isVisible());
    QCOMPARE(editor.chart(), chart);
    // The window kept its size through all of it.
    QCOMPARE(editor.width(), width);
    // Its own width without the annotations; they widen it by their columns.
    CaseEditor::Context bare_context = setup.Context();
    bare_context.display->annotations = false;
    CaseEditor bare(bare_context, false);
    bare.show();
    QCOMPARE(bare.width(), 771);
    QVERIFY(width > 771);
  }

  void refusesToSaveWithoutSubjectOrText_data() {
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("saved");
    QTest::newRow("text untouched") << "主题"
                                    << "" << false;
    QTest::newRow("subject emptied") << ""
                                     << "内容" << false;
    QTest::newRow("one character typed") << "主题"
                                         << "x" << true;
  }
  void refusesToSaveWithoutSubjectOrText() {
    QFETCH(QString, subject);
    QFETCH(QString, text);
    QFETCH(bool, saved);
    Setup setup;
    CaseEditor editor(setup.Context(), false);
    editor.show();
    Child<QLineEdit>(&editor, "Edit3")->setText(subject);
    if (!text.isEmpty()) Child<QPlainTextEdit>(&editor, "Memo1")->insertPlainText(text);
    MessageBoxes boxes;
    Click(&editor, "SaveBtn");
    if (saved) {
      QVERIFY(boxes.boxes().isEmpty());
      QCOMPARE(editor.result(), int(QDialog::Accepted));
      QCOMPARE(setup.Store().Count(), size_t{1});
      return;
    }
    QTRY_COMPARE(boxes.boxes().size(), 1);
    QCOMPARE(boxes.boxes()[0].title, QStringLiteral("信息框"));
    QCOMPARE(boxes.boxes()[0].text, QStringLiteral("主题和内容不能为空!"));
    QVERIFY(editor.isVisible());
    QCOMPARE(Child<QLineEdit>(&editor, "Edit3")->text(), subject);  // everything as it was
    QVERIFY(!std::filesystem::exists(setup.dir() / "Vantel.IDX"));
    QVERIFY(!std::filesystem::exists(setup.dir() / "Temp.DAT"));
    QVERIFY(setup.handed().empty());
  }

  // Text that the code page cannot hold is refused, naming the field, and
  // nothing is stored.
  void refusesTextTheCodePageCannotHold_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("caption");
    QTest::newRow("asker") << "Edit1"
                           << "求占人";
    QTest::newRow("interpreter") << "Edit2"
                                 << "解卦人";
    QTest::newRow("subject") << "Edit3"
                             << "主题";
    QTest::newRow("lunar time") << "EditTime2"
                                << "阴历";
    QTest::newRow("text") << "Memo1"
                          << "内容";
  }
  void refusesTextTheCodePageCannotHold() {
    QFETCH(QString, field);
    QFETCH(QString, caption);
    Setup setup;
    CaseEditor editor(setup.Context(), false);
    editor.show();
    FillIn(&editor, QStringLiteral("主题"), QStringLiteral("内容"));
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    if (field == "Memo1") {
      Child<QPlainTextEdit>(&editor, "Memo1")->appendPlainText(emoji);
    } else {
      auto* e = Child<QLineEdit>(&editor, qPrintable(field));
      e->setText(e->text() + emoji);
    }
    MessageBoxes boxes;
    Click(&editor, "SaveBtn");
    QTRY_COMPARE(boxes.boxes().size(), 1);
    QVERIFY2(boxes.boxes()[0].text.contains(caption), qPrintable(boxes.boxes()[0].text));
    QVERIFY(editor.isVisible());
    QVERIFY(!std::filesystem::exists(setup.dir() / "Vantel.IDX"));
    QVERIFY(setup.handed().empty());
  }

  // Once the text that was refused is mended, the case saves.
  void savesOnceARefusedTextIsMended() {
    Setup setup;
    CaseEditor editor(setup.Context(), false);
    editor.show();
    FillIn(&editor, QStringLiteral("主题"), QStringLiteral("内容"));
    auto* asker = Child<QLineEdit>(&editor, "Edit1");
    asker->setText(QStringLiteral("王") + QString::fromUcs4(U"\U0001F600"));
    {
      MessageBoxes boxes;
      Click(&editor, "SaveBtn");
      QTRY_COMPARE(boxes.boxes().size(), 1);
      QVERIFY(boxes.boxes()[0].text.contains(QStringLiteral("求占人")));
    }
    asker->setText(QStringLiteral("王"));
    MessageBoxes boxes;
    Click(&editor, "SaveBtn");
    QVERIFY2(boxes.boxes().isEmpty(), qPrintable(boxes.texts().join(QLatin1Char('\n'))));
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    QCOMPARE(Qs(setup.Store().ReadLastRecord()->Decode().asker), QStringLiteral("王"));
  }

  // A text longer than its field is cut at a character boundary.
  void cutsLongTextsToTheirFields() {
    Setup setup;
    CaseEditor editor(setup.Context(), false);
    editor.show();
    const QString subject = QStringLiteral("a") + QString(200, QChar(0x5366));  // a + 200 x 卦
    FillIn(&editor, subject, QStringLiteral("内容"));
    Child<QLineEdit>(&editor, "Edit1")->setText(QString(30, QChar(0x5366)));
    Click(&editor, "SaveBtn");
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    const store::CaseIndexRecord r = setup.Store().ReadLastRecord()->Decode();
    QCOMPARE(r.subject.size(), size_t{255});  // "a" and 127 whole characters
    QCOMPARE(Qs(r.subject), subject.left(128));
    QCOMPARE(Qs(r.asker), QString(12, QChar(0x5366)));
  }

  // A new case starts at the current moment (the clock's 10:30, a 巳 hour),
  // whatever hour an earlier editor chose in the long-lived time window,
  // confirmed or abandoned.
  void aNewCaseStartsAtTheCurrentMoment() {
    Setup setup;
    for (bool confirm : {true, false}) {
      {
        CaseEditor earlier(setup.Context(), false);
        earlier.show();
        WhenModal<TimeWindow>([confirm](TimeWindow* date) {
          QVERIFY(date->ca()->setCalendarDate(QDate(2024, 3, 20)));
          ChooseHour(date, 3);
          if (confirm) {
            date->accept();
          } else {
            date->reject();
          }
        });
        Click(&earlier, "TimeBtn");
        QCOMPARE(Child<QLineEdit>(&earlier, "EditTime1")->text().endsWith(QStringLiteral("3时")),
                 confirm);
        earlier.done(QDialog::Rejected);
      }
      CaseEditor editor(setup.Context(), false);
      QCOMPARE(Child<QLineEdit>(&editor, "EditTime1")->text(),
               QStringLiteral(" 2024年, 3月, 15日, 10时"));
      QVERIFY2(Child<QLineEdit>(&editor, "EditTime2")->text().contains(QStringLiteral("丁巳时")),
               qPrintable(Child<QLineEdit>(&editor, "EditTime2")->text()));
      // The time casting counts the 巳 hour.
      Click(&editor, "CustomizeBtn");
      sixline::GuaChartState expected;
      QVERIFY(sixline::TimeGua(expected, Gbk(Child<QLineEdit>(&editor, "EditTime2")->text()),
                               setup.date()->ca()->lMonth(), setup.date()->ca()->lDay()));
      QCOMPARE(editor.chartState().gua_code(), expected.gua_code());
      QCOMPARE(sixline::HourBranchOfLunarText(Gbk(Child<QLineEdit>(&editor, "EditTime2")->text())),
               6);
    }
  }

  // On leap-month days the time casting and the add-number casting cast:
  // 2020-05-23 is the first of the leap fourth month of a 子 year, and its
  // 巳 hour gives (1 + 4 + 1) mod 8 = 6 (坎) over 12 mod 8 = 4 (震), line 6.
  void castsOnALeapMonthDay() {
    Setup setup;
    CaseEditor editor(setup.Context(), false);
    editor.show();
    WhenModal<TimeWindow>([](TimeWindow* date) {
      QVERIFY(date->ca()->setCalendarDate(QDate(2020, 5, 23)));
      ChooseHour(date, 9);
      date->accept();
    });
    Click(&editor, "TimeBtn");
    QCOMPARE(setup.date()->ca()->lMonth(), -4);
    MessageBoxes boxes;
    Click(&editor, "CustomizeBtn");
    QCOMPARE(Qs(editor.chartState().name()), QStringLiteral("水雷屯"));
    QCOMPARE(FlagsText(editor.chartState().moving()), QStringLiteral("100000"));
    QCOMPARE(LabelText(&editor, "Gualbl"), QStringLiteral("水雷屯"));
    // Adding 2: upper 8 (坤), total 14: lower 6 (坎), line 2.
    WhenModal<AddNumberCastingDialog>([](AddNumberCastingDialog* dlg) {
      Child<QLineEdit>(dlg, "Edit1")->setText(QStringLiteral("2"));
      Child<QPushButton>(dlg, "BitBtn1")->click();
    });
    Click(&editor, "XingBtn");
    QCOMPARE(Qs(editor.chartState().name()), QStringLiteral("地水师"));
    QCOMPARE(FlagsText(editor.chartState().moving()), QStringLiteral("000010"));
    QVERIFY(boxes.boxes().isEmpty());
  }

  // The prompts are never stored, a subject of blanks is refused like an
  // empty one, and a prompt stored by an older version shows as the prompt.
  void promptsAreNeverStored() {
    Setup setup;
    CaseEditor editor(setup.Context(), false);
    editor.show();
    FillIn(&editor, QStringLiteral("   "), QStringLiteral("内容"));
    {
      MessageBoxes boxes;
      Click(&editor, "SaveBtn");
      QTRY_COMPARE(boxes.boxes().size(), 1);
      QCOMPARE(boxes.boxes()[0].text, QStringLiteral("主题和内容不能为空!"));
      QVERIFY(editor.isVisible());
    }
    Child<QLineEdit>(&editor, "Edit3")->setText(QStringLiteral("问财"));
    Click(&editor, "SaveBtn");
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    const store::CaseIndexRecord r = setup.Store().ReadLastRecord()->Decode();
    QCOMPARE(Qs(r.asker), QString());
    QCOMPARE(Qs(r.interpreter), QString());
    QCOMPARE(Qs(r.subject), QStringLiteral("问财"));
  }

  // The subject box holds what its 255-byte field holds: typing on past it
  // keeps 127 characters and says so; the box's tooltip names the limit.
  void theSubjectShowsItsLimitWhileTyping() {
    Setup setup;
    CaseEditor editor(setup.Context(), false);
    editor.show();
    QApplication::setActiveWindow(&editor);
    auto* subject = Child<QLineEdit>(&editor, "Edit3");
    QCOMPARE(subject->toolTip(), QStringLiteral("主题最多255个字节（127个汉字）"));
    subject->setFocus();
    Type(subject, QString(150, QChar(0x5366)));
    QCOMPARE(subject->text(), QString(127, QChar(0x5366)));
    QCOMPARE(QToolTip::text(),
             QStringLiteral("主题最多255个字节（127个汉字），多出的部分没有输入。"));
    // Typing inside a full box changes nothing.
    subject->setCursorPosition(3);
    Type(subject, QStringLiteral("问"));
    QCOMPARE(subject->text(), QString(127, QChar(0x5366)));
    QCOMPARE(subject->cursorPosition(), 3);
    // The asker's box holds 24 bytes.
    auto* asker = Child<QLineEdit>(&editor, "Edit1");
    asker->setFocus();
    Type(asker, QStringLiteral("a") + QString(20, QChar(0x738B)));
    QCOMPARE(asker->text(), QStringLiteral("a") + QString(11, QChar(0x738B)));
  }

  // Leaving asks whenever something would be lost: the text, a header field
  // or a new casting; with nothing changed it closes at once.
  void leaving_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    QTest::newRow("nothing changed: no question") << "" << int(QMessageBox::Ok) << true;
    QTest::newRow("text, OK") << "text" << int(QMessageBox::Ok) << true;
    QTest::newRow("text, Cancel") << "text" << int(QMessageBox::Cancel) << false;
    QTest::newRow("subject, Cancel") << "subject" << int(QMessageBox::Cancel) << false;
    QTest::newRow("asker, Cancel") << "asker" << int(QMessageBox::Cancel) << false;
    QTest::newRow("category, Cancel") << "category" << int(QMessageBox::Cancel) << false;
    QTest::newRow("method, OK") << "method" << int(QMessageBox::Ok) << true;
    QTest::newRow("a casting, Cancel") << "cast" << int(QMessageBox::Cancel) << false;
    QTest::newRow("a moving line, Cancel") << "line" << int(QMessageBox::Cancel) << false;
  }
  void leaving() {
    QFETCH(QString, change);
    QFETCH(int, answer);
    QFETCH(bool, closed);
    Setup setup;
    CaseEditor editor(setup.Context(), false);
    editor.show();
    QVERIFY(!editor.hasUnsavedChanges());
    if (change == QLatin1String("text"))
      QTest::keyClicks(Child<QPlainTextEdit>(&editor, "Memo1"), QStringLiteral("x"));
    if (change == QLatin1String("subject"))
      Type(Child<QLineEdit>(&editor, "Edit3"), QStringLiteral("问"));
    if (change == QLatin1String("asker"))
      Type(Child<QLineEdit>(&editor, "Edit1"), QStringLiteral("王"));
    if (change == QLatin1String("category")) Child<QComboBox>(&editor, "CBox")->setCurrentIndex(3);
    if (change == QLatin1String("method")) Child<QComboBox>(&editor, "GBox")->setCurrentIndex(2);
    if (change == QLatin1String("cast")) Click(&editor, "CustomizeBtn");
    if (change == QLatin1String("line")) editor.ToggleLine(2);
    QCOMPARE(editor.hasUnsavedChanges(), !change.isEmpty());
    MessageBoxes boxes(static_cast<QMessageBox::StandardButton>(answer));
    Click(&editor, "ExitBtn");
    if (!change.isEmpty()) {
      QTRY_COMPARE(boxes.boxes().size(), 1);
      QCOMPARE(boxes.boxes()[0].text, QStringLiteral("真的退出吗？"));
      QCOMPARE(boxes.boxes()[0].title, QStringLiteral("信息框"));
    } else {
      QVERIFY(boxes.boxes().isEmpty());
    }
    QCOMPARE(editor.isVisible(), !closed);
    if (closed) QCOMPARE(editor.result(), int(QDialog::Rejected));
    // The close box and Esc ask the same.
    if (!closed) {
      QTest::keyClick(&editor, Qt::Key_Escape);
      QTRY_COMPARE(boxes.boxes().size(), 2);
      QVERIFY(editor.isVisible());
    }
    QVERIFY(setup.handed().empty());
    QVERIFY(!std::filesystem::exists(setup.dir() / "Vantel.IDX"));
  }

  // Typing or clicking into the asker, interpreter or subject box gives it
  // the border and takes it from the other two.
  void marksTheBoxTypedIn() {
    Setup setup;
    CaseEditor editor(setup.Context(), false);
    editor.show();
    QApplication::setActiveWindow(&editor);
    auto* e1 = Child<QLineEdit>(&editor, "Edit1");
    auto* e2 = Child<QLineEdit>(&editor, "Edit2");
    auto* e3 = Child<QLineEdit>(&editor, "Edit3");
    QTest::keyClicks(e2, QStringLiteral("x"));
    QVERIFY(e2->hasFrame());
    QVERIFY(!e1->hasFrame());
    QVERIFY(!e3->hasFrame());
    QTest::mouseClick(e1, Qt::LeftButton);
    e1->setFocus();
    QVERIFY(e1->hasFrame());
    QVERIFY(!e2->hasFrame());
    QTest::keyClick(e1, Qt::Key_Tab);
    QTRY_VERIFY(e2->hasFrame());
    QVERIFY(!e1->hasFrame());
    QTest::keyClick(e2, Qt::Key_Tab);
    QTRY_VERIFY(e3->hasFrame());
    QVERIFY(!e2->hasFrame());
  }

  // "定义菜单" lists the user's notes; a note opens in a note window of its own.
  void opensTheUserNotes() {
    Setup setup;
    auto added = kelvari::userdata::AddNote(setup.dir(), Gbk(QStringLiteral("八卦类象")));
    QVERIFY(added);
    kelvari::userdata::SaveNoteText(setup.dir(), added->number,
                                    {Gbk(QStringLiteral("乾为天，为圜"))});
    CaseEditor editor(setup.Context(), false);
    QMenu* menu = Child<QMenu>(&editor, "PopupMenu2");
    QCOMPARE(menu->actions().size(), 1);
    QCOMPARE(menu->actions()[0]->text(), QStringLiteral("八卦类象"));
    menu->actions()[0]->trigger();
    NoteWindow* note = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* n = qobject_cast<NoteWindow*>(w); n && n->isVisible()) note = n;
    }
    QVERIFY(note != nullptr);
    QCOMPARE(note->windowTitle(), QStringLiteral("八卦类象"));
    QCOMPARE(note->tag(), added->number);
    QCOMPARE(note->text(), QStringLiteral("乾为天，为圜"));
    note->close();
  }

  // Resting on a chart label shows the reference text of its caption.
  void showsHoverHints() {
    Setup setup;
    CaseEditor editor(setup.Context(), false);
    editor.show();
    const struct {
      const char* label;
      kelvari::refdata::HintKind kind;
    } kLabels[] = {
        {"Llbl1", kelvari::refdata::HintKind::kSpiritRelative},    // relative
        {"Label21", kelvari::refdata::HintKind::kSpiritRelative},  // spirit of line 6
        {"Label1", kelvari::refdata::HintKind::kStemBranch},       // branch
        {"XL2", kelvari::refdata::HintKind::kRelativeBranch},      // modern line text
    };
    for (const auto& l : kLabels) {
      auto* label = Child<QLabel>(&editor, l.label);
      QVERIFY2(!label->text().isEmpty(), l.label);
      auto hint = kelvari::refdata::HoverHint(setup.dir(), l.kind, Gbk(label->text()));
      QVERIFY2(hint.has_value(), l.label);  // the shipped texts know every caption here
      QHelpEvent event(QEvent::ToolTip, QPoint(2, 2), label->mapToGlobal(QPoint(2, 2)));
      QApplication::sendEvent(label, &event);
      QCOMPARE(label->toolTip(), kelvari::widgets::HintBinder::HintHtml(Qs(*hint)));
      QCOMPARE(label->toolTipDuration(), 30000);
    }
  }

  // The names open the hexagram text window (a new one each time); the
  // palace button shows the palace notes window, usable beside the editor
  // and given back to its owner when the editor closes.
  void opensTheReferenceWindows() {
    Setup setup;
    QWidget owner;  // the main window that owns the palace notes window
    auto* notes = new PalaceNotesWindow(setup.dir(), &owner);
    {
      CaseEditor editor(setup.Context(), false);
      editor.show();
      editor.ToggleLine(1);
      QTest::mouseClick(Child<QLabel>(&editor, "Gualbl"), Qt::LeftButton);
      HexagramTextWindow* first = HexagramTextWindow::FindOpen();
      QVERIFY(first != nullptr);
      QCOMPARE(first->name(), QStringLiteral("乾为天"));
      QVERIFY(!first->text().isEmpty());  // the shipped hexagram texts
      QPointer<HexagramTextWindow> guard(first);
      QTest::mouseClick(Child<QLabel>(&editor, "BianGualbl"), Qt::LeftButton);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      QVERIFY(guard.isNull());  // the open one was closed
      QCOMPARE(HexagramTextWindow::FindOpen()->name(), Qs(editor.chart().changed->name));
      editor.SwitchStyle();
      QTest::mouseClick(Child<QLabel>(&editor, "GuaHead1"), Qt::LeftButton);
      QCOMPARE(HexagramTextWindow::FindOpen()->name(), QStringLiteral("乾为天"));

      Child<QPushButton>(&editor, "PalaceBtn")->click();
      QVERIFY(notes->isVisible());
      QCOMPARE(notes->windowTitle(), QStringLiteral("乾宫属金"));
      QCOMPARE(notes->parentWidget(), &editor);
      editor.accept();
      QCOMPARE(notes->parentWidget(), &owner);
      QVERIFY(notes->isVisible());
    }
    QCOMPARE(PalaceNotesWindow::FindInstance(), notes);
  }

  // The main window gives the editor its hand-over: a case saved from its
  // "增加卦例" appears in its tree, and the tree shows a case changed from
  // its "编辑卦例".
  void handsTheCaseToTheMainWindow() {
    Setup setup;
    MainWindow main_window(setup.dir());
    QCOMPARE(Children(main_window.tree()->sixLineRoot()), 0);
    auto save_in_open_editor = [](const QString& subject) {
      QTimer::singleShot(0, [subject] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
          if (auto* e = qobject_cast<CaseEditor*>(w); e && e->isVisible()) {
            FillIn(e, subject, QStringLiteral("内容"));
            Click(e, "SaveBtn");
          }
        }
      });
    };
    save_in_open_editor(QStringLiteral("交给主窗口"));
    main_window.command(MainWindow::Command::kAddCase)->trigger();
    QVERIFY(main_window.isVisible());  // woken
    QModelIndex root = main_window.tree()->sixLineRoot();
    QCOMPARE(Children(root), 1);  // the category
    QCOMPARE(NodeText(Node(main_window.tree(), {0, 0})), QStringLiteral("天气"));
    QCOMPARE(Children(Node(main_window.tree(), {0, 0})), 1);
    const store::DAray* leaf = main_window.tree()->RecordOf(Node(main_window.tree(), {0, 0, 0}));
    QVERIFY(leaf != nullptr);
    const store::DAray added = *setup.Store().ReadLastRecord();
    QCOMPARE(*leaf, added);

    main_window.tree()->setCurrentIndex(Node(main_window.tree(), {0, 0, 0}));
    save_in_open_editor(QStringLiteral("改过的主题"));
    main_window.command(MainWindow::Command::kEditCase)->trigger();
    QCOMPARE(Children(Node(main_window.tree(), {0, 0})), 1);
    leaf = main_window.tree()->RecordOf(Node(main_window.tree(), {0, 0, 0}));
    QVERIFY(leaf != nullptr);
    const store::DAray edited = *setup.Store().ReadLastRecord();
    QVERIFY(!(edited == added));
    QCOMPARE(*leaf, edited);
  }
};

QTEST_MAIN(EditorSixLineTest)
#include "editor_sixline_test.moc"
