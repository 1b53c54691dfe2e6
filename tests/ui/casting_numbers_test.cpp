// The number dialogs: the added number, the two numbers and the user-defined
// rule with its DingYi.DAT, driven through their controls.
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <filesystem>

#include "casting_testutil.h"
#include "sixline/casting.h"
#include "sixline/chart_state.h"
#include "sixline/ui/add_number_casting.h"
#include "sixline/ui/rule_casting.h"
#include "sixline/ui/two_number_casting.h"

using casting_test::Child;
using casting_test::Gbk;
using casting_test::MessageBoxWatcher;
namespace sixline = kelvari::sixline;

Q_DECLARE_METATYPE(sixline::CastNumbers)

namespace {

std::filesystem::path Path(const QTemporaryDir& dir) {
  return std::filesystem::path(dir.path().toStdString());
}

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// The moment of the custom rule tests: lunar year 1999 (table year 88), lunar
// month 12, day 26, a 卯 year and a 午 hour, on the Gregorian 2000-02-01.
sixline::CustomRuleMoment Moment() {
  sixline::CustomRuleMoment m;
  m.lunar_text = Gbk(QStringLiteral("己卯年, 丁丑月, 甲午日, 庚午时(辰巳空)"));
  m.lunar_table_year = 88;
  m.lunar_month = 12;
  m.lunar_day = 26;
  m.year = 2000;
  m.month = 2;
  m.day = 1;
  return m;
}

const char* const kBoxes[] = {"B1", "B2", "B3", "b4", "bb1", "bb2", "bb3", "bb4", "DBox"};

}  // namespace

class CastingNumbersTest : public QObject {
  Q_OBJECT

 private slots:
  // --- The added number.
  void addNumber_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("number");
    QTest::newRow("integer") << "12" << true << 12;
    QTest::newRow("zero") << "0" << true << 0;
    QTest::newRow("plus sign and blanks") << " +7 " << true << 7;
    QTest::newRow("letters") << "abc" << false << 0;
    QTest::newRow("negative") << "-3" << false << 0;
    QTest::newRow("fraction") << "3.5" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("full-width digits") << "１２" << false << 0;
  }
  void addNumber() {
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(int, number);
    AddNumberCastingDialog dlg;
    dlg.show();
    QCOMPARE(dlg.windowTitle(), QStringLiteral("加数起卦"));
    QCOMPARE(Child<QLabel>(&dlg, "Label1")->text(), QStringLiteral("请输入数："));
    auto* edit = Child<QLineEdit>(&dlg, "Edit1");
    edit->insert(text);  // as typed (key clicks carry Latin-1 only)
    MessageBoxWatcher boxes;
    QTest::mouseClick(Child<QPushButton>(&dlg, "BitBtn1"), Qt::LeftButton);
    if (accepted) {
      QCOMPARE(dlg.result(), int(QDialog::Accepted));
      QCOMPARE(dlg.number(), long(number));
      QVERIFY(boxes.boxes().isEmpty());
      return;
    }
    QCOMPARE(boxes.boxes().size(), 1);
    QCOMPARE(boxes.boxes()[0].title, QStringLiteral("信息框"));
    QCOMPARE(boxes.boxes()[0].text, QStringLiteral("输入格式不对!"));
    QCOMPARE(boxes.boxes()[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // The dialog stays for a corrected entry.
    QVERIFY(dlg.isVisible());
    QCOMPARE(edit->selectedText(), edit->text());
    edit->setText(QStringLiteral("5"));
    QTest::mouseClick(Child<QPushButton>(&dlg, "BitBtn1"), Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.number(), 5L);
  }

  void cancelAddNumber() {
    AddNumberCastingDialog dlg;
    dlg.show();
    QTest::keyClicks(Child<QLineEdit>(&dlg, "Edit1"), QStringLiteral("abc"));
    casting_test::GrabIfAsked(&dlg, QStringLiteral("xing_shi_dlg"));
    MessageBoxWatcher boxes;
    QTest::mouseClick(Child<QPushButton>(&dlg, "BitBtn2"), Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QVERIFY(boxes.boxes().isEmpty());
  }

  // --- Two numbers.
  void twoNumbersLayout() {
    TwoNumberCastingDialog dlg;
    dlg.show();
    QCOMPARE(dlg.windowTitle(), QStringLiteral("双数起卦"));
    QCOMPARE(Child<QLabel>(&dlg, "Label1")->text(), QStringLiteral("请输入第一个数(少于49)："));
    QCOMPARE(Child<QLabel>(&dlg, "Label2")->text(), QStringLiteral("请输入第二个数(少于49)："));
    QCOMPARE(Child<QPushButton>(&dlg, "BitBtn1")->text(), QStringLiteral("确定"));
    QCOMPARE(Child<QPushButton>(&dlg, "BitBtn2")->text(), QStringLiteral("放弃"));
    casting_test::GrabIfAsked(&dlg, QStringLiteral("dbl_dlg"));
  }

  // outcome: 0 cast, 1 "输入格式不对!", 2 "输入的数不能大于49!" (for both the
  // dialog stays open and the field named has the focus).
  void twoNumbers_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("badField");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("movingLine");
    QTest::newRow("8 and 16: 坤为地, line 6") << "8"
                                              << "16" << 0 << ""
                                              << "坤为地" << 6;
    QTest::newRow("49 and 49 accepted") << "49"
                                        << "49" << 0 << ""
                                        << "乾为天" << 2;
    QTest::newRow("3 and 4") << "3"
                             << "4" << 0 << ""
                             << "火雷噬嗑" << 1;
    QTest::newRow("50 and 1 refused") << "50"
                                      << "1" << 2 << "Edit1"
                                      << "" << 0;
    QTest::newRow("1 and 1000 refused") << "1"
                                        << "1000" << 2 << "Edit2"
                                        << "" << 0;
    QTest::newRow("first no integer") << "x"
                                      << "5" << 1 << "Edit1"
                                      << "" << 0;
    QTest::newRow("second negative") << "5"
                                     << "-1" << 1 << "Edit2"
                                     << "" << 0;
    QTest::newRow("both empty") << ""
                                << "" << 1 << "Edit1"
                                << "" << 0;
    QTest::newRow("format before limit") << "50"
                                         << "y" << 1 << "Edit2"
                                         << "" << 0;
  }
  void twoNumbers() {
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(int, outcome);
    QFETCH(QString, badField);
    QFETCH(QString, name);
    QFETCH(int, movingLine);
    TwoNumberCastingDialog dlg;
    dlg.show();
    QTest::keyClicks(Child<QLineEdit>(&dlg, "Edit1"), first);
    QTest::keyClicks(Child<QLineEdit>(&dlg, "Edit2"), second);
    MessageBoxWatcher boxes;
    QTest::mouseClick(Child<QPushButton>(&dlg, "BitBtn1"), Qt::LeftButton);
    switch (outcome) {
      case 0: {
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY(boxes.boxes().isEmpty());
        sixline::GuaChartState state;
        QVERIFY(sixline::NumGua(state, dlg.castNumbers()));
        QCOMPARE(kelvari::ui::FromGbk(state.name()), name);
        for (int line = 1; line <= 6; ++line) QCOMPARE(state.is_moving(line), line == movingLine);
        break;
      }
      case 1:
      case 2:
        QCOMPARE(boxes.boxes().size(), 1);
        QCOMPARE(boxes.boxes()[0].title, QStringLiteral("信息框"));
        QCOMPARE(boxes.boxes()[0].text, outcome == 1 ? QStringLiteral("输入格式不对!")
                                                     : QStringLiteral("输入的数不能大于49!"));
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.focusWidget(), Child<QLineEdit>(&dlg, badField.toLatin1().constData()));
        break;
    }
  }

  // --- The user-defined rule.
  void customRuleWithoutFile() {
    QTemporaryDir dir;
    RuleCastingDialog dlg(Path(dir), Moment());
    dlg.show();
    QCOMPARE(dlg.windowTitle(), QStringLiteral("定义起卦"));
    for (const char* box : kBoxes) QCOMPARE(Child<QComboBox>(&dlg, box)->currentIndex(), -1);
    QStringList upper_years, lower_years, moving;
    for (int i = 0; i < 4; ++i) upper_years << Child<QComboBox>(&dlg, "B1")->itemText(i);
    for (int i = 0; i < 4; ++i) lower_years << Child<QComboBox>(&dlg, "bb1")->itemText(i);
    for (int i = 0; i < 3; ++i) moving << Child<QComboBox>(&dlg, "DBox")->itemText(i);
    QCOMPARE(upper_years, (QStringList{"不算", "农历年数", "阳历年数", "年支数"}));
    QCOMPARE(lower_years, (QStringList{"不算", "农历年", "阳历年", "年支数"}));
    QCOMPARE(moving,
             (QStringList{"上卦数除6所得余数", "下卦数除6所得余数", "上下卦数总和除6所得余数"}));
    QCOMPARE(Child<QComboBox>(&dlg, "b4")->count(), 2);
    casting_test::GrabIfAsked(&dlg, QStringLiteral("gua_ran"));
    // Nothing selected counts as "不算": 坤 over 坤, line 6 moving.
    QTest::mouseClick(Child<QPushButton>(&dlg, "BitBtn1"), Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.castNumbers(), (sixline::CastNumbers{0, 0, 0}));
    QCOMPARE(ReadAll(dir.filePath("DingYi.DAT")), QByteArray(9, char(0xff)));
  }

  // Selections and free numbers go into the numbers; the selections, not the
  // free numbers, come back from DingYi.DAT in the next dialog.
  void customRuleRoundTrip() {
    QTemporaryDir dir;
    {
      RuleCastingDialog dlg(Path(dir), Moment());
      dlg.show();
      const int picks[] = {3, 1, 2, 1, 1, 2, 1, 0, 2};
      for (int i = 0; i < 9; ++i) Child<QComboBox>(&dlg, kBoxes[i])->setCurrentIndex(picks[i]);
      QTest::keyClicks(Child<QLineEdit>(&dlg, "e1"), QStringLiteral("5"));
      QTest::keyClicks(Child<QLineEdit>(&dlg, "e2"), QStringLiteral("abc"));  // no integer: 0
      QTest::keyClicks(Child<QLineEdit>(&dlg, "ee2"), QStringLiteral("+3"));
      QTest::mouseClick(Child<QPushButton>(&dlg, "BitBtn1"), Qt::LeftButton);
      QCOMPARE(dlg.result(), int(QDialog::Accepted));
      // Upper: 卯 4 + lunar month 12 + Gregorian day 1 + 午 hour 7 + 5 + 0 = 29.
      // Lower: lunar year 1999 + Gregorian month 2 + lunar day 26 + 0 + 3 = 2030.
      // Moving: (29 + 2030) mod 6 = 1; then 29 mod 8 = 5, 2030 mod 8 = 6.
      QCOMPARE(dlg.castNumbers(), (sixline::CastNumbers{5, 6, 1}));
      QCOMPARE(ReadAll(dir.filePath("DingYi.DAT")),
               QByteArray("\x03\x01\x02\x01\x01\x02\x01\x00\x02", 9));
    }
    RuleCastingDialog again(Path(dir), Moment());
    again.show();
    casting_test::GrabIfAsked(&again, QStringLiteral("gua_ran_stored"));
    const int expected[] = {3, 1, 2, 1, 1, 2, 1, 0, 2};
    for (int i = 0; i < 9; ++i)
      QCOMPARE(Child<QComboBox>(&again, kBoxes[i])->currentIndex(), expected[i]);
    for (const char* e : {"e1", "e2", "ee1", "ee2"})
      QVERIFY(Child<QLineEdit>(&again, e)->text().isEmpty());
  }

  // A record that names no choice of its box reads as no selection; a file
  // shorter than a record puts every box on its first choice.
  void customRuleFromOddFiles_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QList<int>>("shown");
    QTest::newRow("255 and out of range") << QByteArray("\xff\x02\x09\x01\x03\x00\x00\x05\x01", 9)
                                          << QList<int>{-1, 2, -1, 1, 3, 0, 0, -1, 1};
    QTest::newRow("short file") << QByteArray("\x01\x01", 2)
                                << QList<int>{0, 0, 0, 0, 0, 0, 0, 0, 0};
    QTest::newRow("later records unused")
        << QByteArray("\x01\x01\x01\x01\x01\x01\x01\x01\x01\x02\x02", 11)
        << QList<int>{1, 1, 1, 1, 1, 1, 1, 1, 1};
  }
  void customRuleFromOddFiles() {
    QFETCH(QByteArray, file);
    QFETCH(QList<int>, shown);
    QTemporaryDir dir;
    WriteAll(dir.filePath("DingYi.DAT"), file);
    RuleCastingDialog dlg(Path(dir), Moment());
    for (int i = 0; i < 9; ++i)
      QCOMPARE(Child<QComboBox>(&dlg, kBoxes[i])->currentIndex(), shown[i]);
  }

  void customRuleCancelSavesNothing() {
    QTemporaryDir dir;
    RuleCastingDialog dlg(Path(dir), Moment());
    dlg.show();
    Child<QComboBox>(&dlg, "B1")->setCurrentIndex(1);
    QTest::mouseClick(Child<QPushButton>(&dlg, "BitBtn2"), Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QVERIFY(!QFile::exists(dir.filePath("DingYi.DAT")));
  }

  // A program directory that cannot be written keeps nothing, but the
  // casting still takes place with the numbers computed.
  void customRuleCastsWhenTheFileCannotBeWritten() {
    QTemporaryDir dir;
    WriteAll(dir.filePath("plain-file"), "x");
    const std::filesystem::path nowhere = Path(dir) / "plain-file" / "sub";
    RuleCastingDialog dlg(nowhere, Moment());
    dlg.show();
    Child<QComboBox>(&dlg, "B3")->setCurrentIndex(1);   // lunar day 26
    Child<QComboBox>(&dlg, "bb2")->setCurrentIndex(1);  // lunar month 12
    Child<QComboBox>(&dlg, "DBox")->setCurrentIndex(1);
    QTest::mouseClick(Child<QPushButton>(&dlg, "BitBtn1"), Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.castNumbers(), (sixline::CastNumbers{2, 4, 0}));
  }
};

QTEST_MAIN(CastingNumbersTest)
#include "casting_numbers_test.moc"
