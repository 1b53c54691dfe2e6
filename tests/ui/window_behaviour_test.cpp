// Windows that behave as the desktop's do: waking from minimised, the exit
// key beside the viewer, a refused delete that says why, the information
// box's place, and the password prompt's title, box and mask.
//
// Its own main: the program's application object, as the program runs it.
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QStyle>
#include <QTimer>
#include <QtTest>
#include <cstdlib>
#include <filesystem>

#include "app/ui/kelvari_application.h"
#include "app/ui/password_gate.h"
#include "base/encoding.h"
#include "mainwin/main_window.h"
#include "store/case_store.h"
#include "userdata/password.h"
#include "userdata/settings.h"
#include "userdata/ui/password_prompt.h"
#include "viewer/ui/text_viewer.h"
#include "widgets/information_box.h"

namespace fs = std::filesystem;
using kelvari::encoding::Gbk;

namespace {

kelvari::store::DAray Record(const char* subject, const char* code) {
  kelvari::store::CaseIndexRecord r;
  r.gregorian_time = Gbk(" 2026年, 12月, 22日, 10时");
  r.lunar_time = Gbk(" 丙午年, 庚子月, 庚午日, 辛巳时(戌亥空)");
  r.category = Gbk("求财");
  r.subject = Gbk(subject);
  r.gua_code = code;
  r.gua_name = Gbk("乾为天");
  return kelvari::store::DAray(r);
}

kelvari::cases::FindCriteria Code(const char* code) {
  kelvari::cases::FindCriteria c;
  c.main_code = code;
  return c;
}

struct SeenBox {
  QString title;
  QString text;
};

// Answers every message box that shows while it lives with its first
// button, recording what it showed.
class BoxWatcher {
 public:
  BoxWatcher() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box || !box->isVisible()) continue;
        seen_.push_back({box->windowTitle(), box->text()});
        box->buttons().value(0)->click();
      }
    });
    timer_.start(5);
  }
  const QList<SeenBox>& seen() const { return seen_; }

 private:
  QTimer timer_;
  QList<SeenBox> seen_;
};

}  // namespace

class WindowBehaviourTest : public QObject {
  Q_OBJECT

 private:
  fs::path dir_;
  std::unique_ptr<MainWindow> window_;

  // The case tree, by its control name.
  QWidget* Tree() const { return window_->findChild<QWidget*>(QStringLiteral("Tv")); }
  void Open() {
    window_ = std::make_unique<MainWindow>(dir_);
    window_->show();
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  }

 private slots:
  void init() {
    char tmpl[] = "/tmp/kelvari-behave-XXXXXX";
    dir_ = mkdtemp(tmpl);
    qputenv("XDG_CONFIG_HOME", QByteArray((dir_ / "config").c_str()));
    kelvari::store::CaseStore store(dir_);
    store.AppendCaseText(Record("问财一", "11111114"), Gbk("第一个\r\n"));
    store.AppendCaseText(Record("问财二", "00000000"), Gbk("第二个\r\n"));
  }
  void cleanup() {
    window_.reset();
    fs::remove_all(dir_);
  }

  // A second start wakes a minimised window into the state it had: a
  // maximised window comes back maximised, not as a small normal window.
  void wakingRestoresTheStateBeforeMinimising() {
    Open();
    window_->showMaximized();
    QApplication::processEvents();
    QVERIFY(window_->isMaximized());
    // The window system may report the minimised state alone.
    window_->setWindowState(Qt::WindowMinimized);
    QApplication::processEvents();
    QVERIFY(window_->isMinimized());
    window_->HandOver(QByteArray());
    QApplication::processEvents();
    QVERIFY(!window_->isMinimized());
    QVERIFY(window_->isMaximized());

    window_->showNormal();
    window_->resize(700, 500);
    window_->showMinimized();
    window_->Wake();
    QApplication::processEvents();
    QVERIFY(!window_->isMinimized() && !window_->isMaximized());
  }

  // Ctrl+X (退出系统) ends the program while the viewer has the focus.
  void ctrlXQuitsFromTheViewer() {
    Open();
    window_->FindWith(Code("11111114"));
    TextViewer* viewer = window_->viewer();
    viewer->setFocus();
    QVERIFY(viewer->hasFocus());
    viewer->SelectAll();
    QTest::keyClick(viewer, Qt::Key_X, Qt::ControlModifier);
    QVERIFY(!window_->isVisible());
  }

  // A case that changed in the store behind the window's back is not
  // deleted: the user is told why, the tree is read again and keeps the
  // focus. A selection in the viewer is not left on the next case's text.
  void aRefusedDeleteSaysWhyAndKeepsTheFocus() {
    Open();
    window_->FindWith(Code("11111114"));
    window_->viewer()->SelectAll();
    window_->FindWith(Code("00000000"));
    QVERIFY(!window_->viewer()->IsSelectionShown());

    window_->FindWith(Code("11111114"));
    Tree()->setFocus();
    QVERIFY(Tree()->hasFocus());
    kelvari::store::CaseStore other(dir_);
    QVERIFY(other.DeleteCase(*window_->currentCase()));  // another program
    BoxWatcher boxes;
    window_->command(MainWindow::Command::kDeleteCase)->trigger();
    QCOMPARE(boxes.seen().size(), 2);  // the question, then why nothing was deleted
    QCOMPARE(boxes.seen()[1].title, QStringLiteral("信息框"));
    QVERIFY(boxes.seen()[1].text.contains(QStringLiteral("没有删除")));
    QCOMPARE(window_->store().Count(), size_t(1));
    // The widget that has the focus when the window is active again.
    QCOMPARE(window_->focusWidget(), Tree());
  }

  // The information box opens where the user last left it.
  void theInformationBoxKeepsItsPlace() {
    Open();
    InformationBox* box = InformationBox::ShowShared(dir_, window_.get());
    QVERIFY(QTest::qWaitForWindowExposed(box));
    box->move(137, 91);
    box->resize(410, 290);
    QApplication::processEvents();
    const QRect placed = box->geometry();
    box->close();
    QApplication::processEvents();
    QVERIFY(InformationBox::ShowShared(dir_, window_.get()) != nullptr);
    InformationBox* again = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* b = qobject_cast<InformationBox*>(w); b && b->isVisible()) again = b;
    }
    QVERIFY(again);
    QVERIFY(QTest::qWaitForWindowExposed(again));
    QCOMPARE(again->geometry(), placed);
  }

  // The password prompt: room for its whole title, "*" for each typed
  // character, and a wrong password's box titled like every other box.
  void thePasswordPrompt() {
    kelvari::userdata::IniProfile win = kelvari::userdata::SystemProfile();
    QVERIFY(kelvari::userdata::SetPassword(win, "secret7"));
    QString title_seen;
    bool masked = false;
    bool wide = false;
    QTimer::singleShot(0, [&] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* d = qobject_cast<PasswordPrompt*>(w);
        if (!d || !d->isVisible()) continue;
        title_seen = d->windowTitle();
        auto* edit = d->findChild<QLineEdit*>(QStringLiteral("MaskEdit1"));
        masked =
            edit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, edit) == '*';
        const int title =
            QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(title_seen);
        wide = d->width() >= title + 120;
        QTest::keyClicks(edit, QStringLiteral("wrong"));
        QTest::keyClick(d, Qt::Key_Return);
      }
    });
    BoxWatcher boxes;
    QVERIFY(!kelvari::app::PasswordGate());
    QCOMPARE(title_seen, QStringLiteral(" 请输入密码 "));
    QVERIFY(masked);
    QVERIFY(wide);
    QCOMPARE(boxes.seen().size(), 1);
    QCOMPARE(boxes.seen()[0].title, QStringLiteral("信息框"));
    QCOMPARE(boxes.seen()[0].text, QStringLiteral("密码不对，系统无法正常运行！"));
  }
};

int main(int argc, char** argv) {
  // Everything the tests write goes below their own directories.
  char tmpl[] = "/tmp/kelvari-behave-home-XXXXXX";
  const fs::path home = mkdtemp(tmpl);
  qputenv("HOME", QByteArray(home.c_str()));
  qputenv("XDG_CONFIG_HOME", QByteArray((home / "config").c_str()));
  KelvariApplication app(argc, argv);
  QTEST_SET_MAIN_SOURCE_PATH
  WindowBehaviourTest test;
  const int status = QTest::qExec(&test, argc, argv);
  std::error_code ec;
  fs::remove_all(home, ec);
  return status;
}

#include "window_behaviour_test.moc"
