#ifndef KELVARI_TESTS_UI_EDITOR_TESTUTIL_H_
#define KELVARI_TESTS_UI_EDITOR_TESTUTIL_H_

// Shared by the case editor tests: a program directory seeded with the
// shipped files (the solar-term table among them) and a settings directory,
// both temporary; the time window on a fixed day; the editor's context with
// the hand-over recorded; and helpers that drive the editor by object name
// and answer the modal windows it opens.

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "almanac/calendar_clock.h"
#include "almanac/ui/month_calendar.h"
#include "almanac/ui/time_window.h"
#include "base/program_dir.h"
#include "base/ui/qt_text.h"
#include "editor/case_editor.h"
#include "store/case_store.h"

namespace editor_test {

// Code page 936 bytes of a text written here in UTF-8, and back.
inline std::string Gbk(const QString& text) { return kelvari::ui::ToGbk(text).value(); }
inline QString Qs(const std::string& bytes) { return kelvari::ui::FromGbk(bytes); }

template <typename T>
T* Child(QObject* parent, const char* name) {
  T* w = parent->findChild<T*>(QString::fromLatin1(name));
  if (w == nullptr) qFatal("no control %s", name);
  return w;
}

inline QString LabelText(QObject* editor, const char* name) {
  return Child<QLabel>(editor, name)->text();
}

// Runs `act` on the next modal window of class T once it is up, from inside
// its event loop. Retries for a few seconds.
template <typename T>
void WhenModal(std::function<void(T*)> act, int tries = 400) {
  QTimer::singleShot(10, [act, tries] {
    QWidget* w = QApplication::activeModalWidget();
    if (auto* t = qobject_cast<T*>(w); t != nullptr && t->isVisible()) {
      act(t);
    } else if (tries > 0) {
      WhenModal<T>(act, tries - 1);
    }
  });
}

// While it lives, every message box that opens is recorded and answered with
// `answer` (OK by default).
class MessageBoxes : public QObject {
 public:
  struct Box {
    QString title;
    QString text;
  };
  explicit MessageBoxes(QMessageBox::StandardButton answer = QMessageBox::Ok) : answer_(answer) {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
    timer_.start();
  }
  const QList<Box>& boxes() const { return boxes_; }
  QStringList texts() const {
    QStringList out;
    for (const Box& b : boxes_) out << b.text;
    return out;
  }

 private:
  void Poll() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(w);
      if (box == nullptr || !box->isVisible()) continue;
      boxes_.push_back({box->windowTitle(), box->text()});
      if (QAbstractButton* b = box->button(answer_)) {
        b->click();
      } else {
        box->reject();
      }
    }
  }
  QMessageBox::StandardButton answer_;
  QTimer timer_;
  QList<Box> boxes_;
};

// The program directory and the settings directory of one test, the time
// window on 15 March 2024 at 10:30, and the hand-overs the editor made.
class Setup {
 public:
  Setup() {
    if (!home_.isValid() || !config_.isValid()) qFatal("no temporary directory");
    qputenv("KELVARI_HOME", home_.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
    dir_ = std::filesystem::path(home_.path().toStdString());
    kelvari::SeedProgramDir(dir_);
    date_ = std::make_unique<TimeWindow>(dir_, nullptr, [this] { return now_; });
  }

  const std::filesystem::path& dir() const { return dir_; }
  TimeWindow* date() const { return date_.get(); }
  const std::vector<QByteArray>& handed() const { return handed_; }

  CaseEditor::Context Context() {
    CaseEditor::Context c;
    c.program_dir = dir_;
    c.display = kelvari::userdata::DisplaySettings{};
    c.date = date_.get();
    c.hand_over = [this](const QByteArray& text) { handed_.push_back(text); };
    return c;
  }

  kelvari::store::CaseStore Store() const { return kelvari::store::CaseStore(dir_); }
  std::string ReadFile(const char* name) const {
    QFile f(QString::fromStdString((dir_ / name).string()));
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray b = f.readAll();
    return std::string(b.constData(), static_cast<size_t>(b.size()));
  }

 private:
  QTemporaryDir home_;
  QTemporaryDir config_;
  std::filesystem::path dir_;
  kelvari::almanac::LocalTime now_{{2024, 3, 15}, 10, 30};
  std::unique_ptr<TimeWindow> date_;
  std::vector<QByteArray> handed_;
};

// The action of a tool bar button's menu, by object name.
inline QAction* MenuItem(QObject* editor, const char* menu, const char* item) {
  QMenu* m = Child<QMenu>(editor, menu);
  for (QAction* a : m->actions()) {
    if (a->objectName() == QLatin1String(item)) return a;
  }
  qFatal("no item %s in %s", item, menu);
  return nullptr;
}

// Chooses an item of the time window's hour menu, as a click on it does.
inline void ChooseHour(TimeWindow* date, int tag) {
  for (QAction* a : Child<QMenu>(date, "PopMenu")->actions()) {
    if (!a->isSeparator() && a->data().toInt() == tag) {
      a->trigger();
      return;
    }
  }
  qFatal("no hour %d", tag);
}

inline void Click(QObject* editor, const char* button) {
  Child<QToolButton>(editor, button)->click();
}

// Types the subject and a text, so that a save is allowed.
inline void FillIn(QObject* editor, const QString& subject, const QString& text) {
  auto* subject_box = Child<QLineEdit>(editor, "Edit3");
  subject_box->setText(subject);
  auto* memo = Child<QPlainTextEdit>(editor, "Memo1");
  memo->selectAll();
  memo->insertPlainText(text);
}

inline void GrabIfAsked(QWidget* w, const QString& name) {
  const QString dir = qEnvironmentVariable("KELVARI_GRAB_DIR");
  if (dir.isEmpty()) return;
  w->show();
  QApplication::processEvents();
  w->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

}  // namespace editor_test

#endif  // KELVARI_TESTS_UI_EDITOR_TESTUTIL_H_
