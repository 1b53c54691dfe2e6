#include "store/ui/store_wait.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace kelvari::store::ui {

namespace {

// How long the work may take before the window says that it waits: a
// normal read or save is done well before, and the note would only flicker.
constexpr int kNoteDelayMs = 250;

// One piece of store work at a time in this process: a piece asked for while
// another waits (from a timer that fired meanwhile) queues behind it instead of
// using the same store at the same time.
std::mutex& WorkMutex() {
  static std::mutex m;
  return m;
}

void ShowNote(QWidget* window, QPointer<QLabel>& note) {
  if (window == nullptr || note) return;
  note = new QLabel(QString::fromUtf8(WaitingNoteText()), window);
  note->setObjectName(QStringLiteral("StoreWaitNote"));
  note->setAlignment(Qt::AlignCenter);
  note->setFrameShape(QFrame::Box);
  note->setAutoFillBackground(true);
  note->setMargin(12);
  note->adjustSize();
  note->move((window->width() - note->width()) / 2, (window->height() - note->height()) / 2);
  note->show();
  note->raise();
  QApplication::setOverrideCursor(Qt::BusyCursor);
}

}  // namespace

const char* WaitingNoteText() { return "正在等待卦例库……（另一个程序正在使用它）"; }

void RunOffWindowThread(QWidget* window, const std::function<void()>& job) {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr || QThread::currentThread() != app->thread()) {
    std::lock_guard<std::mutex> hold(WorkMutex());
    job();
    return;
  }
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  QEventLoop loop;
  std::thread worker([&] {
    {
      std::lock_guard<std::mutex> hold(WorkMutex());
      job();  // a packaged task: it keeps its own exception
    }
    {
      std::lock_guard<std::mutex> g(m);
      done = true;
    }
    cv.notify_one();
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  {
    // Most work is done at once: no event is handled then at all.
    std::unique_lock<std::mutex> g(m);
    cv.wait_for(g, std::chrono::milliseconds(20), [&] { return done; });
  }
  bool finished;
  {
    std::lock_guard<std::mutex> g(m);
    finished = done;
  }
  if (!finished) {
    QPointer<QLabel> note;
    QTimer later;
    later.setSingleShot(true);
    QObject::connect(&later, &QTimer::timeout, [window, &note] { ShowNote(window, note); });
    later.start(kNoteDelayMs);
    loop.exec(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
    later.stop();
    if (note) {
      delete note;
      QApplication::restoreOverrideCursor();
    }
  }
  worker.join();
}

}  // namespace kelvari::store::ui
