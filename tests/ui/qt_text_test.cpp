#include "base/ui/qt_text.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>
#include <string>

#include "base/encoding.h"
#include "base/ui/safe_links.h"

class QtTextTest : public QObject {
  Q_OBJECT

 private slots:
  void roundTrip() {
    const QString s = QStringLiteral("乾为天 abc");
    auto bytes = kelvari::ui::ToGbk(s);
    QVERIFY(bytes.has_value());
    QCOMPARE(bytes->size(), size_t(10));
    QCOMPARE(kelvari::ui::FromGbk(*bytes), s);
  }
  void refusesWhatTheCodePageCannotHold() {
    QVERIFY(!kelvari::ui::ToGbk(QStringLiteral("好😀")).has_value());
    // A rare character outside the code page (an extension-B ideograph).
    QVERIFY(!kelvari::ui::ToGbk(QString::fromUtf8("\xF0\xA0\x80\x80")).has_value());
  }
  // The windows and the core convert alike: every one- and two-byte
  // sequence decodes to the same text on both sides, and a text that decodes
  // without a replacement character encodes back to its bytes on both.
  void everySequenceConvertsAlikeOnBothSides() {
    int compared = 0, mismatched = 0, not_back = 0;
    QString first_mismatch;
    auto check = [&](const std::string& bytes) {
      ++compared;
      const QString window = kelvari::ui::FromGbk(bytes);
      const std::string core = kelvari::encoding::GbkToUtf8(bytes);
      if (window != QString::fromStdString(core)) {
        if (mismatched++ == 0)
          first_mismatch = QString::fromLatin1(QByteArray::fromStdString(bytes).toHex());
        return;
      }
      if (window.contains(QChar(0xFFFD)) || bytes.find('\0') != std::string::npos) return;
      if (kelvari::ui::ToGbk(window) != bytes || kelvari::encoding::Utf8ToGbk(core) != bytes)
        ++not_back;
    };
    for (int a = 0; a < 256; ++a) {
      check(std::string(1, static_cast<char>(a)));
      for (int b = 0; b < 256; ++b) check({static_cast<char>(a), static_cast<char>(b)});
    }
    QCOMPARE(compared, 256 + 65536);
    QVERIFY2(mismatched == 0, qPrintable(QStringLiteral("%1 sequences differ, the first %2")
                                             .arg(mismatched)
                                             .arg(first_mismatch)));
    QCOMPARE(not_back, 0);
  }
  // A character that the store cannot hold and read back as itself (here from
  // the private-use area, which the code page's user-defined area stands for
  // elsewhere) is refused when typed, and the message names it.
  void anUnstorableCharacterIsRefusedByName() {
    const QString typed = QStringLiteral("问") + QChar(0xE000) + QStringLiteral("事");
    QVERIFY(!kelvari::ui::ToGbk(typed));
    QCOMPARE(kelvari::ui::UnstorableCharacter(typed), std::optional<QString>(QChar(0xE000)));
    QCOMPARE(kelvari::ui::UnstorableCharacter(QStringLiteral("好") + QString::fromUtf8("😀")),
             std::optional<QString>(QString::fromUtf8("😀")));
    QCOMPARE(kelvari::ui::UnstorableCharacter(QStringLiteral("乾为天")), std::nullopt);
    QString shown;
    QTimer::singleShot(0, [&shown] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
          shown = box->text();
          box->accept();
        }
      }
    });
    QVERIFY(!kelvari::ui::ToGbkForField(typed, QStringLiteral("主题"), nullptr));
    QVERIFY2(shown.contains(QStringLiteral("“主题”")) &&
                 shown.contains(QStringLiteral("“") + QChar(0xE000) +
                                QStringLiteral("”这个字无法保存")) &&
                 shown.contains(QStringLiteral("U+E000")) && !shown.contains(QStringLiteral("GBK")),
             qPrintable(shown));
  }
  void safeLinks_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("url");
    QTest::newRow("mail") << "someone@example.org"
                          << "mailto:someone@example.org";
    QTest::newRow("mail query dropped") << "a@b.cn?attach=/home/u/.ssh/id_rsa"
                                        << "mailto:a@b.cn";
    QTest::newRow("mailto query dropped") << "mailto:a@b.cn?subject=x&body=y#z"
                                          << "mailto:a@b.cn";
    QTest::newRow("mail fragment dropped") << "a@b.cn#x"
                                           << "mailto:a@b.cn";
    QTest::newRow("web without scheme") << "www.example.org/a"
                                        << "http://www.example.org/a";
    QTest::newRow("https") << "https://example.org/"
                           << "https://example.org/";
    QTest::newRow("local file refused") << "file:///etc/passwd"
                                        << "";
    QTest::newRow("script refused") << "javascript://alert(1)"
                                    << "";
    QTest::newRow("empty") << ""
                           << "";
  }
  void safeLinks() {
    QFETCH(QString, text);
    QFETCH(QString, url);
    QUrl got = kelvari::ui::SafeLinkUrl(text);
    QCOMPARE(got.isValid() ? got.toString() : QString(), url);
  }
};

QTEST_MAIN(QtTextTest)
#include "qt_text_test.moc"
