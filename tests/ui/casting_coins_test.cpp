// The two coin dialogs: the computer's spinning coins and the hand-entered
// throws, driven through their controls.
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <functional>

#include "casting_testutil.h"
#include "pictures/pictures.h"
#include "sixline/ui/computer_coins.h"
#include "sixline/ui/hand_coins.h"

using casting_test::Child;
using kelvari::sixline::MovingFlags;

namespace {

// What a stopped throw writes, from the three coins shown: a coin "1" (the
// inscribed face) counts 2, a coin "0" (the back) 3; 6 old yin, 7 young yang,
// 8 young yin, 9 old yang.
void ExpectLine(const QString& coins, int line, std::string& code, MovingFlags& moving) {
  int sum = 0;
  for (QChar c : coins) sum += c == QLatin1Char('1') ? 2 : 3;
  const size_t i = static_cast<size_t>(6 - line);
  code[i] = (sum == 7 || sum == 9) ? '1' : '0';
  moving[i] = sum == 6 || sum == 9;
}

QString FlagsText(const MovingFlags& f) {
  QString s;
  for (bool b : f) s += b ? QLatin1Char('1') : QLatin1Char('0');
  return s;
}

// Reads the three coin pictures: "1" for the inscribed face, "0" for the
// back, "?" for anything else.
QString ShownCoins(ComputerCoinsDialog& dlg) {
  const qreal dpr = dlg.devicePixelRatioF();
  const QImage face = kelvari::pictures::Picture(QStringLiteral("B1"), dpr).toImage();
  const QImage back = kelvari::pictures::Picture(QStringLiteral("B2"), dpr).toImage();
  QString out;
  for (const char* name : {"Image1", "Image2", "Image3"}) {
    const QImage shown = Child<QLabel>(&dlg, name)->pixmap().toImage();
    out += shown == face ? QLatin1Char('1') : shown == back ? QLatin1Char('0') : QLatin1Char('?');
  }
  return out;
}

}  // namespace

class CastingCoinsTest : public QObject {
  Q_OBJECT

 private:
  // Six throws, each started by a click and stopped by a second click that
  // arrives while the coins spin. Returns the code and flags expected from
  // the coins shown at every stop.
  void ThrowSix(ComputerCoinsDialog& dlg, std::string& code, MovingFlags& moving) {
    auto* button = Child<QPushButton>(&dlg, "BitBtn1");
    code.assign(6, '0');
    moving = {};
    for (int k = 1; k <= 6; ++k) {
      QCOMPARE(button->text(), QStringLiteral("第%1次摇").arg(k));
      QString caption_while_spinning;
      int passes_before_stop = 0;
      QTimer::singleShot(250, &dlg, [&] {
        caption_while_spinning = button->text();
        passes_before_stop = dlg.spinPasses();
        QTest::mouseClick(button, Qt::LeftButton);
      });
      // Returns only once the timer's click, handled while the coins spin,
      // has stopped the throw.
      QTest::mouseClick(button, Qt::LeftButton);
      QVERIFY(!dlg.spinning());
      QCOMPARE(caption_while_spinning, QStringLiteral("第%1次抛").arg(k));
      QVERIFY2(passes_before_stop > 1, "the coins were drawn once only: they did not spin");
      QCOMPARE(dlg.throwsDone(), k);
      const QString coins = ShownCoins(dlg);
      QVERIFY2(!coins.contains(QLatin1Char('?')), qPrintable(coins));
      ExpectLine(coins, k, code, moving);
    }
    QCOMPARE(button->text(), QStringLiteral("确定"));
  }

 private slots:
  void computerThrowShowsWhatItCounts() {
    ComputerCoinsDialog dlg;
    dlg.show();
    QCOMPARE(dlg.windowTitle(), QStringLiteral("铜钱摇卦"));
    auto* button = Child<QPushButton>(&dlg, "BitBtn1");
    QVERIFY(button->isDefault());
    QCOMPARE(Child<QPushButton>(&dlg, "BitBtn2")->text(), QStringLiteral("放弃"));
    QCOMPARE(Child<QLabel>(&dlg, "Image1")->size(), QSize(50, 50));
    casting_test::GrabIfAsked(&dlg, QStringLiteral("yao_form"));

    std::string code;
    MovingFlags moving{};
    ThrowSix(dlg, code, moving);
    casting_test::GrabIfAsked(&dlg, QStringLiteral("yao_form_done"));
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QVERIFY(!dlg.isVisible());
    QCOMPARE(QString::fromStdString(dlg.yaoCode()), QString::fromStdString(code));
    QCOMPARE(FlagsText(dlg.movingFlags()), FlagsText(moving));
  }

  // Coins that always show the same face: three backs make a moving yang
  // line, three inscribed faces a moving yin line, on every one of the six.
  void fixedCoins_data() {
    QTest::addColumn<int>("bit");
    QTest::addColumn<QString>("code");
    QTest::newRow("three backs: old yang") << 1 << "111111";
    QTest::newRow("three faces: old yin") << 0 << "000000";
  }
  void fixedCoins() {
    QFETCH(int, bit);
    QFETCH(QString, code);
    ComputerCoinsDialog dlg([bit] { return bit; });
    dlg.show();
    std::string expected;
    MovingFlags moving{};
    ThrowSix(dlg, expected, moving);
    QCOMPARE(QString::fromStdString(expected), code);
    QTest::mouseClick(Child<QPushButton>(&dlg, "BitBtn1"), Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(QString::fromStdString(dlg.yaoCode()), code);
    QCOMPARE(FlagsText(dlg.movingFlags()), QStringLiteral("111111"));
  }

  // As the editor runs it: modally, every click arriving through the event
  // loop, the six spins nested in the dialog's own loop.
  void modalThrow() {
    ComputerCoinsDialog dlg([] { return 1; });
    QStringList captions;
    for (int i = 0; i < 13; ++i) {
      QTimer::singleShot(60 + 60 * i, &dlg, [&dlg, &captions] {
        auto* button = Child<QPushButton>(&dlg, "BitBtn1");
        captions << button->text();
        button->click();
      });
    }
    QCOMPARE(dlg.exec(), int(QDialog::Accepted));
    QCOMPARE(captions, (QStringList{"第1次摇", "第1次抛", "第2次摇", "第2次抛", "第3次摇",
                                    "第3次抛", "第4次摇", "第4次抛", "第5次摇", "第5次抛",
                                    "第6次摇", "第6次抛", "确定"}));
    QCOMPARE(QString::fromStdString(dlg.yaoCode()), QStringLiteral("111111"));
  }

  // A stop and the next start may both arrive while the spin loop handles
  // events: the loop goes on with the new throw, and one more stop ends it.
  void stopAndRestartWithinOneSpin() {
    ComputerCoinsDialog dlg;
    dlg.show();
    auto* button = Child<QPushButton>(&dlg, "BitBtn1");
    QString after_restart;
    QTimer::singleShot(120, &dlg, [&] {
      QTest::mouseClick(button, Qt::LeftButton);  // stops throw 1
      QTest::mouseClick(button, Qt::LeftButton);  // starts throw 2
      after_restart = button->text();
    });
    QTimer::singleShot(400, &dlg, [&] { QTest::mouseClick(button, Qt::LeftButton); });
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(after_restart, QStringLiteral("第2次抛"));
    QVERIFY(!dlg.spinning());
    QCOMPARE(dlg.throwsDone(), 2);
    QCOMPARE(button->text(), QStringLiteral("第3次摇"));
  }

  // Abandoning while the coins spin ends the spin and the dialog, without a result.
  void abandonWhileSpinning_data() {
    QTest::addColumn<int>("how");
    QTest::newRow("放弃") << 0;
    QTest::newRow("Esc") << 1;
    QTest::newRow("close box") << 2;
  }
  void abandonWhileSpinning() {
    QFETCH(int, how);
    ComputerCoinsDialog dlg;
    dlg.show();
    auto* button = Child<QPushButton>(&dlg, "BitBtn1");
    QTimer::singleShot(150, &dlg, [&] {
      if (how == 0) QTest::mouseClick(Child<QPushButton>(&dlg, "BitBtn2"), Qt::LeftButton);
      if (how == 1) QTest::keyClick(&dlg, Qt::Key_Escape);
      if (how == 2) dlg.close();
    });
    QTest::mouseClick(button, Qt::LeftButton);  // returns once the spin has ended
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QVERIFY(!dlg.isVisible());
    QCOMPARE(dlg.throwsDone(), 0);
  }

  // --- Hand-entered throws.
  void handThrowLayout() {
    HandCoinsDialog dlg;
    dlg.show();
    QCOMPARE(dlg.windowTitle(), QStringLiteral("手工起卦"));
    const char* titles[] = {" 第一次摇卦 ", " 第二次摇卦 ", " 第三次摇卦 ",
                            " 第四次摇卦 ", " 第五次摇卦 ", " 第六次摇卦 "};
    for (int k = 1; k <= 6; ++k) {
      auto* box =
          Child<QGroupBox>(&dlg, QStringLiteral("RadioGroup%1").arg(k).toLatin1().constData());
      QCOMPARE(box->title(), QString::fromUtf8(titles[k - 1]));
      const auto radios = box->findChildren<QRadioButton*>();
      QCOMPARE(radios.size(), 4);
      QStringList texts;
      for (auto* r : radios) texts << r->text();
      QCOMPARE(texts, (QStringList{"一个背", "两个背", "三个背", "没有背"}));
      QVERIFY(radios[0]->isChecked());
    }
    QCOMPARE(Child<QLabel>(&dlg, "StatusBar1")->text(),
             QStringLiteral("注：有字一面叫“字”，没字一面称为“背”"));
    casting_test::GrabIfAsked(&dlg, QStringLiteral("hand_gua"));
    QTest::mouseClick(Child<QPushButton>(&dlg, "BitBtn2"), Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
  }

  // choices: the choice clicked for throws 1..6 (0 一个背 .. 3 没有背).
  void handThrowGivesCodeAndFlags_data() {
    QTest::addColumn<QList<int>>("choices");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("flags");
    QTest::newRow("untouched: six young yang") << QList<int>{0, 0, 0, 0, 0, 0} << "111111"
                                               << "000000";
    QTest::newRow("没有背 first: line 1 old yin") << QList<int>{3, 0, 0, 0, 0, 0} << "111110"
                                                  << "000001";
    QTest::newRow("三个背 last: line 6 old yang") << QList<int>{1, 1, 1, 1, 1, 2} << "100000"
                                                  << "100000";
    QTest::newRow("each kind") << QList<int>{0, 1, 2, 3, 0, 1} << "010101"
                               << "001100";
  }
  void handThrowGivesCodeAndFlags() {
    QFETCH(QList<int>, choices);
    QFETCH(QString, code);
    QFETCH(QString, flags);
    HandCoinsDialog dlg;
    dlg.show();
    for (int k = 1; k <= 6; ++k) {
      const QByteArray name =
          QStringLiteral("RadioGroup%1_%2").arg(k).arg(choices[k - 1]).toLatin1();
      auto* radio = Child<QRadioButton>(&dlg, name.constData());
      QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
      QVERIFY(radio->isChecked());
    }
    QTest::mouseClick(Child<QPushButton>(&dlg, "BitBtn1"), Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(QString::fromStdString(dlg.yaoCode()), code);
    QCOMPARE(FlagsText(dlg.movingFlags()), flags);
  }
};

QTEST_MAIN(CastingCoinsTest)
#include "casting_coins_test.moc"
