#ifndef KELVARI_TESTS_UI_OPTIONS_TESTUTIL_H_
#define KELVARI_TESTS_UI_OPTIONS_TESTUTIL_H_

// Shared by the options dialog tests: a script that answers the modal
// dialogs the options dialog opens (input boxes, password prompts, message
// boxes), one step per dialog in order, and records what each showed.

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/file_util.h"
#include "base/ui/qt_text.h"
#include "userdata/ui/password_prompt.h"

namespace options_test {

// Code page 936 bytes of a text written here in UTF-8.
inline std::string Gbk(const QString& text) { return kelvari::ui::ToGbk(text).value(); }

inline std::string FileBytes(const std::filesystem::path& p) {
  return kelvari::ReadFileIfExists(p).value_or(std::string());
}

template <typename T>
T* Child(QObject* parent, const char* name) {
  T* w = parent->findChild<T*>(QString::fromLatin1(name));
  if (!w) qFatal("no control %s", name);
  return w;
}

class ModalScript : public QObject {
 public:
  struct Seen {
    QString kind;   // "PasswordPrompt", "QInputDialog", "QMessageBox" or another class name
    QString title;  // window title
    QString text;   // the message or the prompt label
    bool hint_shown = false;         // PasswordPrompt: its length note
    bool cancel_is_default = false;  // QMessageBox: Cancel is the default button
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool unexpected = false;  // no step was left for it (it was rejected)
  };
  using Step = std::function<void(QWidget*)>;

  ModalScript() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
    timer_.start();
  }

  ModalScript& Then(Step step) {
    steps_.push_back(std::move(step));
    return *this;
  }
  const QList<Seen>& seen() const { return seen_; }
  QStringList titles() const {
    QStringList t;
    for (const Seen& s : seen_) t << s.title;
    return t;
  }
  bool done() const { return steps_.empty(); }

  // Steps.
  static Step TypePassword(const QString& text) {
    return [text](QWidget* w) {
      auto* d = qobject_cast<PasswordPrompt*>(w);
      if (!d) return Reject(w);
      Child<QLineEdit>(d, "MaskEdit1")->setText(text);
      Child<QPushButton>(d, "BitBtn1")->click();
    };
  }
  static Step Answer(const QString& text) {
    return [text](QWidget* w) {
      auto* d = qobject_cast<QInputDialog*>(w);
      if (!d) return Reject(w);
      d->setTextValue(text);
      d->accept();
    };
  }
  static Step Press(QMessageBox::StandardButton button) {
    return [button](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      if (!box || !box->button(button)) return Reject(w);
      box->button(button)->click();
    };
  }
  static Step Cancel() {
    return [](QWidget* w) { Reject(w); };
  }

 private:
  static void Reject(QWidget* w) {
    if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
  }

  void Poll() {
    QWidget* w = QApplication::activeModalWidget();
    if (!w || !w->isVisible()) return;
    for (const QPointer<QWidget>& h : handled_) {
      if (h == w) return;
    }
    handled_.push_back(w);
    Seen s;
    s.kind = QString::fromLatin1(w->metaObject()->className());
    s.title = w->windowTitle();
    if (auto* box = qobject_cast<QMessageBox*>(w)) {
      s.text = box->text();
      s.icon = box->icon();
      s.cancel_is_default = box->button(QMessageBox::Cancel) != nullptr &&
                            box->defaultButton() == box->button(QMessageBox::Cancel);
    } else if (auto* input = qobject_cast<QInputDialog*>(w)) {
      s.text = input->labelText();
    } else if (qobject_cast<PasswordPrompt*>(w)) {
      auto* hint = w->findChild<QLabel*>(QStringLiteral("Label1"));
      s.hint_shown = hint && hint->isVisible();
    }
    if (steps_.empty()) {
      s.unexpected = true;
      seen_.push_back(s);
      Reject(w);
      return;
    }
    seen_.push_back(s);
    // The step runs outside this timer's slot: a dialog that it opens runs a
    // nested event loop, in which a timer whose slot is still running never
    // fires again.
    auto step = std::make_shared<Step>(std::move(steps_.front()));
    steps_.pop_front();
    QPointer<QWidget> target(w);
    QTimer::singleShot(0, this, [step, target] {
      if (target) (*step)(target);
    });
  }

  QTimer timer_;
  std::deque<Step> steps_;
  QList<QPointer<QWidget>> handled_;
  QList<Seen> seen_;
};

// Saves a picture of the widget for a look when KELVARI_GRAB_DIR names a
// directory.
inline void GrabIfAsked(QWidget* w, const QString& name) {
  const QString dir = qEnvironmentVariable("KELVARI_GRAB_DIR");
  if (dir.isEmpty()) return;
  QApplication::processEvents();
  w->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

}  // namespace options_test

#endif  // KELVARI_TESTS_UI_OPTIONS_TESTUTIL_H_
