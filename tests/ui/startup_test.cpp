// Start-up: the argument rule, one instance per program directory with the hand-over of a
// second start, and the password check.
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "app/ui/instance_channel.h"
#include "app/ui/password_gate.h"
#include "base/encoding.h"
#include "base/instance_link.h"
#include "store/case_store.h"
#include "store/exchange.h"
#include "userdata/password.h"
#include "userdata/settings.h"
#include "userdata/ui/password_prompt.h"

namespace fs = std::filesystem;

namespace {

const QString kApp = QStringLiteral(KELVARI_BINARY_DIR "/app/kelvari");

// Runs `fn` on the next modal widget of class T that shows up.
template <typename T, typename Fn>
void OnNextModal(Fn fn) {
  QTimer::singleShot(0, [fn] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* t = qobject_cast<T*>(w); t && t->isVisible()) {
        fn(t);
        return;
      }
    }
  });
}

void CloseNextMessageBox() {
  QTimer::singleShot(50, [] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
        QCOMPARE(box->text(), QStringLiteral("密码不对，系统无法正常运行！"));
        box->button(QMessageBox::Ok)->click();
      }
    }
  });
}

}  // namespace

class StartupTest : public QObject {
  Q_OBJECT

 private:
  fs::path dir_;

  // The socket of a desktop program running on the test's program directory.
  fs::path Socket() const {
    return dir_ / "run" / "kelvari" / kelvari::instance_link::SocketNameFor(dir_ / "home");
  }

  QProcessEnvironment Env() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("KELVARI_HOME"), QString::fromStdString((dir_ / "home").string()));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"),
               QString::fromStdString((dir_ / "config").string()));
    env.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString((dir_ / "data").string()));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString((dir_ / "run").string()));
    return env;
  }

 private slots:
  void init() {
    char tmpl[] = "/tmp/kelvari-start-XXXXXX";
    dir_ = mkdtemp(tmpl);
    fs::create_directories(dir_ / "run");
    fs::permissions(dir_ / "run", fs::perms::owner_all);
    qputenv("XDG_CONFIG_HOME", QByteArray((dir_ / "config").c_str()));
    qputenv("XDG_RUNTIME_DIR", QByteArray((dir_ / "run").c_str()));
  }
  void cleanup() { fs::remove_all(dir_); }

  void anyArgumentCountButNoneOrThreeEndsAtOnce_data() {
    QTest::addColumn<QStringList>("args");
    QTest::newRow("one") << QStringList{QStringLiteral("a")};
    QTest::newRow("two") << QStringList{QStringLiteral("a"), QStringLiteral("b")};
    QTest::newRow("four") << QStringList{QStringLiteral("a"), QStringLiteral("b"),
                                         QStringLiteral("c"), QStringLiteral("d")};
    QTest::newRow("open two") << QStringList{QStringLiteral("--open"), QStringLiteral("a"),
                                             QStringLiteral("b")};
  }
  void anyArgumentCountButNoneOrThreeEndsAtOnce() {
    QFETCH(QStringList, args);
    QProcess p;
    p.setProcessEnvironment(Env());
    p.start(kApp, args);
    QVERIFY(p.waitForFinished(5000));
    QCOMPARE(p.exitCode(), 0);
    // Nothing was set up: no program directory, no socket.
    QVERIFY(!fs::exists(dir_ / "home"));
    QVERIFY(!fs::exists(Socket()));
  }

  void secondStartHandsItsFileToTheRunningInstance() {
    QProcess first;
    first.setProcessEnvironment(Env());
    first.start(kApp, {});
    QVERIFY(first.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(fs::exists(Socket()), 10000);

    // A case file, as another installation exported it.
    kelvari::store::CaseIndexRecord r;
    r.subject = kelvari::encoding::Gbk("交来的卦例");
    r.category = kelvari::encoding::Gbk("其它");
    // A Chinese file name crosses as code page 936 and must come back whole.
    const fs::path file = dir_ / "交来的卦例.tsd";
    kelvari::store::ExportCaseFile(kelvari::PosixEnv(), kelvari::store::DAray(r),
                                   {kelvari::encoding::Gbk("断语")}, file, dir_);

    const QString path = QString::fromStdString(file.string());
    QProcess second;
    second.setProcessEnvironment(Env());
    second.start(kApp, {path, path, path});
    QVERIFY(second.waitForFinished(10000));
    QCOMPARE(second.exitCode(), 0);
    // The running instance imported it into its store.
    kelvari::store::CaseStore store(dir_ / "home");
    QCOMPARE(store.Count(), size_t(1));

    // A start without arguments only wakes the running instance.
    QProcess third;
    third.setProcessEnvironment(Env());
    third.start(kApp, {});
    QVERIFY(third.waitForFinished(10000));
    QCOMPARE(store.Count(), size_t(1));

    first.terminate();
    QVERIFY(first.waitForFinished(5000));
  }

  // The older file association's form (the path three times) and the one
  // desktop launchers pass alike ("--open FILE").
  void aFirstStartWithAFileImportsItOnceTheWindowIsUp_data() {
    QTest::addColumn<bool>("open_form");
    QTest::newRow("three") << false;
    QTest::newRow("--open") << true;
  }
  void aFirstStartWithAFileImportsItOnceTheWindowIsUp() {
    QFETCH(bool, open_form);
    kelvari::store::CaseIndexRecord r;
    r.subject = kelvari::encoding::Gbk("开机导入");
    const fs::path file = dir_ / "first.TSD";
    kelvari::store::ExportCaseFile(kelvari::PosixEnv(), kelvari::store::DAray(r),
                                   {kelvari::encoding::Gbk("断语")}, file, dir_);
    const QString path = QString::fromStdString(file.string());
    QProcess first;
    first.setProcessEnvironment(Env());
    first.start(kApp, open_form ? QStringList{QStringLiteral("--open"), path}
                                : QStringList{path, path, path});
    QVERIFY(first.waitForStarted());
    // The store's files appear once the window is up and the import ran.
    QTRY_VERIFY_WITH_TIMEOUT(fs::exists(dir_ / "home" / "Vantel.IDX"), 10000);
    kelvari::store::CaseStore store(dir_ / "home");
    QTRY_COMPARE_WITH_TIMEOUT(store.Count(), size_t(1), 10000);
    first.terminate();
    QVERIFY(first.waitForFinished(5000));
  }

  void handOverAnswersWithTheHandlersAnswer() {
    QByteArray received;
    kelvari::app::InstanceServer server([&received](const QByteArray& t) {
      received = t;
      return QByteArrayLiteral("OK");
    });
    const QString path = QString::fromStdString((dir_ / "run" / "test.sock").string());
    QVERIFY(server.Listen(path));
    // The client waits for the answer (in its own thread, as a second
    // process would) while this thread's event loop runs the server.
    std::optional<kelvari::instance_link::Answer> answer;
    std::atomic<bool> done{false};
    std::thread client([&] {
      answer = kelvari::instance_link::SendToRunningInstance(path.toStdString(), "WRITE", 10000);
      done = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(done.load(), 10000);
    client.join();
    QVERIFY(answer.has_value());
    QVERIFY(answer->outcome == kelvari::instance_link::Outcome::kDone);
    QCOMPARE(received, QByteArray("WRITE"));
    QVERIFY(!kelvari::instance_link::SendToRunningInstance(path.toStdString() + "x", "x", 1000)
                 .has_value());
  }

  void noPasswordMeansNoDialog() { QVERIFY(kelvari::app::PasswordGate()); }

  void passwordRightWrongAndCancelled() {
    kelvari::userdata::IniProfile win = kelvari::userdata::SystemProfile();
    QVERIFY(kelvari::userdata::SetPassword(win, "secret7"));

    OnNextModal<PasswordPrompt>([](PasswordPrompt* d) {
      QCOMPARE(d->windowTitle(), QStringLiteral(" 请输入密码 "));
      auto* edit = d->findChild<QLineEdit*>(QStringLiteral("MaskEdit1"));
      QCOMPARE(edit->echoMode(), QLineEdit::Password);
      QCOMPARE(edit->maxLength(), 8);
      QTest::keyClicks(edit, QStringLiteral("secret7"));
      QTest::keyClick(d, Qt::Key_Return);  // Enter anywhere confirms
    });
    QVERIFY(kelvari::app::PasswordGate());

    OnNextModal<PasswordPrompt>([](PasswordPrompt* d) {
      QTest::keyClicks(d->findChild<QLineEdit*>(QStringLiteral("MaskEdit1")),
                       QStringLiteral("secret8"));
      d->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
      CloseNextMessageBox();
    });
    QVERIFY(!kelvari::app::PasswordGate());

    OnNextModal<PasswordPrompt>([](PasswordPrompt* d) {
      QTest::keyClicks(d->findChild<QLineEdit*>(QStringLiteral("MaskEdit1")),
                       QStringLiteral("secret7"));
      d->findChild<QPushButton*>(QStringLiteral("BitBtn2"))
          ->click();  // cancel: nothing is computed
      CloseNextMessageBox();
    });
    QVERIFY(!kelvari::app::PasswordGate());
  }
};

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
