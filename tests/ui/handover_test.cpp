// The hand-over between a second start (or kelvari-cli import) and the
// desktop program running on the same program directory: the server's
// handling of slow, stale and failing requests, and whole programs run side
// by side.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>
#include <QtTest>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "app/ui/instance_channel.h"
#include "base/encoding.h"
#include "base/instance_link.h"
#include "base/io_error.h"
#include "store/case_store.h"
#include "store/exchange.h"

namespace fs = std::filesystem;
namespace il = kelvari::instance_link;

namespace {

const QString kApp = QStringLiteral(KELVARI_BINARY_DIR "/app/kelvari");
const QString kCli = QStringLiteral(KELVARI_BINARY_DIR "/cli/kelvari-cli");

// A connected client socket, or -1.
int ConnectRaw(const fs::path& path) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strcpy(addr.sun_path, path.c_str());
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

void SendAll(int fd, const std::string& bytes) {
  ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

// A case file as another installation exported it.
void WriteCaseFile(const fs::path& file, const char* subject_utf8) {
  kelvari::store::CaseIndexRecord r;
  r.subject = kelvari::encoding::Gbk(subject_utf8);
  r.category = kelvari::encoding::Gbk("其它");
  kelvari::store::ExportCaseFile(kelvari::PosixEnv(), kelvari::store::DAray(r),
                                 {kelvari::encoding::Gbk("断语")}, file, file.parent_path());
}

size_t CaseCount(const fs::path& home) { return kelvari::store::CaseStore(home).Count(); }

}  // namespace

class HandOverTest : public QObject {
  Q_OBJECT

 private:
  fs::path dir_;
  QStringList box_texts_;
  QTimer box_closer_;

  fs::path SocketOf(const fs::path& home) const {
    return dir_ / "run" / "kelvari" / il::SocketNameFor(home);
  }

  QProcessEnvironment Env(const fs::path& home) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("KELVARI_HOME"), QString::fromStdString(home.string()));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"),
               QString::fromStdString((dir_ / "config").string()));
    env.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString((dir_ / "data").string()));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString((dir_ / "run").string()));
    return env;
  }

  // Starts the desktop program on `home` and waits until it listens.
  bool StartDesktop(QProcess& p, const fs::path& home) {
    p.setProcessEnvironment(Env(home));
    p.start(kApp, {});
    if (!p.waitForStarted()) return false;
    for (int i = 0; i < 200 && !fs::exists(SocketOf(home)); ++i) QTest::qWait(50);
    return fs::exists(SocketOf(home));
  }

  // Runs `program` with `args` on `home` to its end; its exit status.
  int Run(const QString& program, const QStringList& args, const fs::path& home,
          QString* err = nullptr, const fs::path& cwd = {}) {
    QProcess p;
    p.setProcessEnvironment(Env(home));
    if (!cwd.empty()) p.setWorkingDirectory(QString::fromStdString(cwd.string()));
    p.start(program, args);
    if (!p.waitForFinished(30000)) return -1;
    if (err != nullptr) *err = QString::fromUtf8(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  }

  static void Stop(QProcess& p) {
    p.terminate();
    if (!p.waitForFinished(5000)) p.kill();
  }

 private slots:
  void init() {
    char tmpl[] = "/tmp/kelvari-handover-XXXXXX";
    dir_ = mkdtemp(tmpl);
    fs::create_directories(dir_ / "run");
    fs::permissions(dir_ / "run", fs::perms::owner_all);
    fs::create_directories(dir_ / "files");
    qputenv("XDG_CONFIG_HOME", QByteArray((dir_ / "config").c_str()));
    qputenv("XDG_RUNTIME_DIR", QByteArray((dir_ / "run").c_str()));
    // Message boxes of this process are noted and closed.
    box_texts_.clear();
    connect(&box_closer_, &QTimer::timeout, this, [this] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
          box_texts_ << box->text();
          box->button(QMessageBox::Ok)->click();
        }
      }
    });
    box_closer_.start(20);
  }
  void cleanup() {
    box_closer_.stop();
    box_closer_.disconnect();
    fs::remove_all(dir_);
  }

  void aRequestWhoseSenderGaveUpIsDropped() {
    int calls = 0;
    kelvari::app::InstanceServer server([&calls](const QByteArray&) {
      ++calls;
      return QByteArrayLiteral("OK");
    });
    const fs::path path = dir_ / "run" / "test.sock";
    QVERIFY(server.Listen(QString::fromStdString(path.string())));
    // The whole request arrives, but its sender is gone before this thread
    // gets to it (it waited for longer than it would).
    const int fd = ConnectRaw(path);
    QVERIFY(fd >= 0);
    SendAll(fd, il::EncodeFrame("/home/u/x.TSD"));
    ::close(fd);
    QTest::qWait(300);
    QCOMPARE(calls, 0);

    // A sender that waits is served.
    std::optional<il::Answer> answer;
    std::atomic<bool> done{false};
    std::thread client([&] {
      answer = il::SendToRunningInstance(path, "EDIT", 10000);
      done = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(done.load(), 10000);
    client.join();
    QVERIFY(answer && answer->outcome == il::Outcome::kDone);
    QCOMPARE(calls, 1);
  }

  void aSlowSenderDoesNotHoldTheWindowThread() {
    QByteArray received;
    kelvari::app::InstanceServer server([&received](const QByteArray& t) {
      received = t;
      return QByteArrayLiteral("OK");
    });
    const fs::path path = dir_ / "run" / "test.sock";
    QVERIFY(server.Listen(QString::fromStdString(path.string())));

    // The sender sends its header and one byte, then waits for this thread
    // to run a queued call before it sends the rest.
    std::atomic<bool> partial{false}, ran{false}, done{false};
    bool ran_meanwhile = false;
    std::string answer;
    std::thread client([&] {
      const int fd = ConnectRaw(path);
      const std::string frame = il::EncodeFrame("WRITE");
      SendAll(fd, frame.substr(0, 5));
      partial = true;
      for (int i = 0; i < 200 && !ran; ++i) ::usleep(10000);
      ran_meanwhile = ran;
      SendAll(fd, frame.substr(5));
      char buf[64];
      ssize_t n;
      while ((n = ::recv(fd, buf, sizeof(buf), 0)) > 0) answer.append(buf, static_cast<size_t>(n));
      ::close(fd);
      done = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(partial.load(), 10000);
    QTimer::singleShot(0, [&ran] { ran = true; });
    QTRY_VERIFY_WITH_TIMEOUT(done.load(), 15000);
    client.join();
    QVERIFY(ran_meanwhile);
    QCOMPARE(received, QByteArray("WRITE"));
    QCOMPARE(answer, il::EncodeFrame("OK"));
  }

  void aSenderThatTricklesIsCutOff() {
    int calls = 0;
    kelvari::app::InstanceServer server([&calls](const QByteArray&) {
      ++calls;
      return QByteArrayLiteral("OK");
    });
    const fs::path path = dir_ / "run" / "test.sock";
    QVERIFY(server.Listen(QString::fromStdString(path.string())));
    // A header announcing 100 bytes, then one byte a second: each piece
    // comes soon enough, the whole never does.
    std::atomic<bool> done{false};
    bool cut_off = false;
    std::thread client([&] {
      const int fd = ConnectRaw(path);
      SendAll(fd, il::EncodeFrame(std::string(100, 'x')).substr(0, 4));
      for (int i = 0; i < 15 && !cut_off; ++i) {
        if (::send(fd, "x", 1, MSG_NOSIGNAL) < 0) cut_off = true;
        pollfd p{fd, POLLIN, 0};
        char c;
        if (::poll(&p, 1, 1000) > 0 && ::recv(fd, &c, 1, 0) <= 0) cut_off = true;
      }
      ::close(fd);
      done = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(done.load(), 25000);
    client.join();
    QVERIFY(cut_off);
    QCOMPARE(calls, 0);
  }

  void aFailingHandlerIsAnsweredWithTheReason() {
    kelvari::app::InstanceServer server(
        [](const QByteArray&) -> QByteArray { throw kelvari::IoError("cannot write Vantel.DAT"); });
    const fs::path path = dir_ / "run" / "test.sock";
    QVERIFY(server.Listen(QString::fromStdString(path.string())));
    std::optional<il::Answer> answer;
    std::atomic<bool> done{false};
    std::thread client([&] {
      answer = il::SendToRunningInstance(path, "/home/u/x.TSD", 10000);
      done = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(done.load(), 10000);
    client.join();
    QVERIFY(answer.has_value());
    QVERIFY(*answer == (il::Answer{il::Outcome::kFailed, "cannot write Vantel.DAT"}));
    // The user at the window learns of it too, once the sender has its answer.
    QTRY_COMPARE(
        box_texts_,
        QStringList{QStringLiteral("软件发生非法错误，请及时联系作者！\ncannot write Vantel.DAT")});
  }

  void twoProgramDirectoriesRunSideBySide() {
    const fs::path a = dir_ / "a", b = dir_ / "b";
    QProcess first, second;
    QVERIFY(StartDesktop(first, a));
    QVERIFY(StartDesktop(second, b));  // not handed over to the program on a
    QCOMPARE(second.state(), QProcess::Running);

    const fs::path file = dir_ / "files" / "case.TSD";
    WriteCaseFile(file, "给乙");
    const QString path = QString::fromStdString(file.string());
    // The command-line tool and a second start each reach the program on
    // their own directory only.
    QString err;
    QCOMPARE(Run(kCli, {QStringLiteral("import"), path}, b, &err), 0);
    QCOMPARE(CaseCount(b), size_t(1));
    QCOMPARE(CaseCount(a), size_t(0));
    QCOMPARE(Run(kApp, {path, path, path}, a, &err), 0);
    QCOMPARE(CaseCount(a), size_t(1));
    QCOMPARE(CaseCount(b), size_t(1));
    Stop(first);
    Stop(second);
  }

  void aSecondStartHandsOverAnyPathWhole() {
    const fs::path home = dir_ / "home";
    QProcess first;
    QVERIFY(StartDesktop(first, home));
    // A path relative to where the second start runs.
    WriteCaseFile(dir_ / "files" / "x.tsd", "相对");
    const QString rel = QStringLiteral("x.tsd");
    QCOMPARE(Run(kApp, {rel, rel, rel}, home, nullptr, dir_ / "files"), 0);
    QTRY_COMPARE(CaseCount(home), size_t(1));
    // A name that code page 936 cannot hold.
    const fs::path korean = dir_ / "files" / fs::u8path("사례 🙂.tsd");
    WriteCaseFile(korean, "韩文名");
    const QString path = QString::fromStdString(korean.string());
    QCOMPARE(Run(kApp, {path, path, path}, home), 0);
    QCOMPARE(CaseCount(home), size_t(2));
    Stop(first);
  }

  void theSenderLearnsTheOutcome() {
    const fs::path home = dir_ / "home";
    // A content file that cannot be written: every import fails there.
    fs::create_directories(home / "Vantel.DAT");
    QProcess first;
    QVERIFY(StartDesktop(first, home));
    const fs::path file = dir_ / "files" / "case.TSD";
    WriteCaseFile(file, "写不进");
    QString err;
    QCOMPARE(
        Run(kCli, {QStringLiteral("import"), QString::fromStdString(file.string())}, home, &err),
        1);
    QVERIFY2(err.contains(QStringLiteral("the running program could not import")), qPrintable(err));

    // A file that is no case file, from a second start.
    const fs::path junk = dir_ / "files" / "junk.TSD";
    std::ofstream(junk) << std::string(600, 'j');
    const QString path = QString::fromStdString(junk.string());
    QCOMPARE(Run(kApp, {path, path, path}, home, &err), 1);
    QVERIFY2(err.contains(QStringLiteral("文件格式错误！")), qPrintable(err));

    // A name that would retitle the terminal and ring its bell is told with
    // its control characters escaped.
    const fs::path odd = dir_ / "files" / "]0;X.tsd";
    std::ofstream(odd) << std::string(600, 'j');
    QCOMPARE(
        Run(kApp, {QStringLiteral("--open"), QString::fromStdString(odd.string())}, home, &err), 1);
    QVERIFY2(err.contains(QStringLiteral("\\x1b]0;X\\x07.tsd")), qPrintable(err));
    QVERIFY2(!err.contains(QChar(0x1b)) && !err.contains(QChar(0x07)), qPrintable(err));
    Stop(first);
  }
};

QTEST_MAIN(HandOverTest)
#include "handover_test.moc"
