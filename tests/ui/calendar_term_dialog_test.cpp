// The solar-term setup dialog: loading, saving in place or appended, and the
// refusal of fields that are no number or out of range.
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <fstream>
#include <functional>
#include <sstream>

#include "almanac/solar_terms.h"
#include "almanac/ui/term_setup_dialog.h"

namespace {

constexpr int kMoments[24][4] = {
    {1, 6, 9, 1},    {1, 21, 2, 23},  {2, 4, 20, 40}, {2, 19, 16, 33}, {3, 5, 14, 42},
    {3, 20, 15, 35}, {4, 4, 19, 32},  {4, 20, 2, 39}, {5, 5, 12, 50},  {5, 21, 1, 49},
    {6, 5, 16, 58},  {6, 21, 9, 47},  {7, 7, 3, 13},  {7, 22, 20, 42}, {8, 7, 12, 43},
    {8, 23, 3, 48},  {9, 7, 15, 59},  {9, 23, 1, 27}, {10, 8, 7, 38},  {10, 23, 10, 47},
    {11, 7, 10, 48}, {11, 22, 8, 19}, {12, 7, 3, 37}, {12, 21, 21, 37}};

// Blocks for 1915..2010, each with the moments of 2000 and its minutes moved
// by the year so that the blocks differ.
std::string TermFileBytes() {
  std::string out;
  for (int y = 1915; y <= 2010; ++y) {
    for (int i = 0; i < 24; ++i) {
      out += kelvari::almanac::EncodeTermRecord({kelvari::almanac::TermNameAt(i + 1), y,
                                                 kMoments[i][0], kMoments[i][1], kMoments[i][2],
                                                 (kMoments[i][3] + y) % 60});
    }
  }
  return out;
}

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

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

// Answers the next message box with OK; returns where its text goes.
std::shared_ptr<QString> AnswerBox() {
  auto text = std::make_shared<QString>();
  WhenModal([text](QWidget* w) {
    if (auto* box = qobject_cast<QMessageBox*>(w)) {
      *text = box->windowTitle() + QLatin1Char('|') + box->text();
      box->button(QMessageBox::Ok)->click();
    }
  });
  return text;
}

void FillWith2000(TermSetupDialog& d) {
  for (int i = 1; i <= 24; ++i) {
    for (int f = 0; f < 4; ++f) d.edit(i, f)->setText(QString::number(kMoments[i - 1][f]));
  }
}

}  // namespace

class CalendarTermDialogTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  std::filesystem::path file_;

  void press(TermSetupDialog& d, const char* button) {
    QPushButton* b = d.findChild<QPushButton*>(QString::fromLatin1(button));
    QVERIFY(b != nullptr);
    b->click();
  }

 private slots:
  void init() {
    QVERIFY(dir_.isValid());
    const auto home =
        std::filesystem::path(dir_.path().toStdString()) / QTest::currentTestFunction();
    std::filesystem::create_directories(home);
    file_ = home / "JieQi2.DAT";
  }

  void showsTheYearAndSavesOnlyItsBlock() {
    std::ofstream(file_, std::ios::binary) << TermFileBytes();
    const std::string before = ReadAll(file_);
    TermSetupDialog d(file_, 1990, nullptr);
    QCOMPARE(d.windowTitle(), QStringLiteral("节气设置"));
    d.show();
    QCOMPARE(d.windowTitle(), QStringLiteral("1990年的节气设置"));
    // Every edit by its name, filled from the year's records.
    for (int i = 1; i <= 24; ++i) {
      for (int f = 0; f < 4; ++f) {
        const char* prefix[4] = {"m", "d", "h", "c"};
        QLineEdit* e =
            d.findChild<QLineEdit*>(QStringLiteral("%1%2").arg(QLatin1String(prefix[f])).arg(i));
        QVERIFY(e != nullptr);
        QCOMPARE(e, d.edit(i, f));
        const int expect = f == 3 ? (kMoments[i - 1][3] + 1990) % 60 : kMoments[i - 1][f];
        QCOMPARE(e->text(), QString::number(expect));
      }
    }
    d.edit(7, 3)->setText(QStringLiteral("5"));  // 清明's minute
    press(d, "OkBtn");
    QCOMPARE(d.result(), int(QDialog::Accepted));
    const std::string after = ReadAll(file_);
    QCOMPARE(after.size(), before.size());
    const size_t block = (1990 - 1915) * 24 * 16;
    const size_t at = block + 6 * 16 + 15;  // minute byte of the seventh record
    QCOMPARE(static_cast<int>(static_cast<unsigned char>(after[at])), 5);
    for (size_t i = 0; i < after.size(); ++i) {
      if (i != at && after[i] != before[i])
        QFAIL(qPrintable(QStringLiteral("byte %1 changed").arg(i)));
    }
  }

  void aYearNotInTheFileIsAppendedAndFoundAgain() {
    std::ofstream(file_, std::ios::binary) << TermFileBytes();
    const std::string before = ReadAll(file_);
    {
      TermSetupDialog d(file_, 2011, nullptr);
      for (int i = 1; i <= 24; ++i) {
        for (int f = 0; f < 4; ++f) QVERIFY(d.edit(i, f)->text().isEmpty());
      }
      // Pressing OK with empty edits stores nothing.
      auto box = AnswerBox();
      press(d, "OkBtn");
      QVERIFY(box->startsWith(QStringLiteral("信息框|小寒的“月份”")));
      QCOMPARE(ReadAll(file_), before);
      FillWith2000(d);
      press(d, "OkBtn");
      QCOMPARE(d.result(), int(QDialog::Accepted));
    }
    const std::string after = ReadAll(file_);
    QCOMPARE(after.size(), before.size() + 384);
    QVERIFY(after.compare(0, before.size(), before) == 0);
    auto terms = kelvari::almanac::ReadYearTerms(file_, 2011);
    QVERIFY(terms.has_value());
    QCOMPARE(int(terms->size()), 24);
    QCOMPARE(terms->at(23).name, kelvari::almanac::TermNameAt(24));
    TermSetupDialog again(file_, 2011, nullptr);
    QCOMPARE(again.edit(3, 1)->text(), QStringLiteral("4"));
    QCOMPARE(again.edit(24, 3)->text(), QStringLiteral("37"));
  }

  void refusesWhatIsNoNumberOrOutOfRange_data() {
    QTest::addColumn<int>("term");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("letters") << 3 << 1 << "abc"
                             << "立春的“日辰”不对：请填写1到29之间的数字。";
    QTest::newRow("month 13") << 1 << 0 << "13"
                              << "小寒的“月份”不对：请填写1到12之间的数字。";
    QTest::newRow("hour 24") << 12 << 2 << "24"
                             << "夏至的“时”不对：请填写0到23之间的数字。";
    QTest::newRow("minute 300") << 24 << 3 << "300"
                                << "冬至的“分”不对：请填写0到59之间的数字。";
    QTest::newRow("empty") << 18 << 3 << ""
                           << "秋分的“分”不对：请填写0到59之间的数字。";
    QTest::newRow("31 September") << 17 << 1 << "31"
                                  << "白露的“日辰”不对：请填写1到30之间的数字。";
  }
  void refusesWhatIsNoNumberOrOutOfRange() {
    QFETCH(int, term);
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    std::ofstream(file_, std::ios::binary) << TermFileBytes();
    const std::string before = ReadAll(file_);
    TermSetupDialog d(file_, 2000, nullptr);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    d.edit(term, field)->setText(text);
    auto box = AnswerBox();
    press(d, "OkBtn");
    QCOMPARE(*box, QStringLiteral("信息框|") + message);
    QVERIFY(d.isVisible());
    QCOMPARE(d.result(), int(QDialog::Rejected));
    QCOMPARE(ReadAll(file_), before);
    QCOMPARE(d.focusWidget(), static_cast<QWidget*>(d.edit(term, field)));
  }

  void withoutTheFileNothingIsWritten() {
    const auto dir = file_.parent_path();
    TermSetupDialog d(file_, 2000, nullptr);
    QVERIFY(d.edit(1, 0)->text().isEmpty());
    FillWith2000(d);
    auto box = AnswerBox();
    press(d, "OkBtn");
    QVERIFY(box->contains(QStringLiteral("JieQi2.DAT")));
    QVERIFY(!std::filesystem::exists(file_));
    QVERIFY(std::filesystem::is_empty(dir));
  }

  void cancelWritesNothing() {
    std::ofstream(file_, std::ios::binary) << TermFileBytes();
    const std::string before = ReadAll(file_);
    TermSetupDialog d(file_, 2000, nullptr);
    d.edit(1, 1)->setText(QStringLiteral("9"));
    press(d, "CancelBtn");
    QCOMPARE(d.result(), int(QDialog::Rejected));
    QCOMPARE(ReadAll(file_), before);
  }
};

QTEST_MAIN(CalendarTermDialogTest)
#include "calendar_term_dialog_test.moc"
