#ifndef KELVARI_BASE_UI_TOP_LEVEL_H_
#define KELVARI_BASE_UI_TOP_LEVEL_H_

#include <QApplication>
#include <QList>
#include <QString>
#include <QWidget>

namespace kelvari::ui {

// The application's top-level windows of class T (or a class made from it),
// in the order Qt lists them. Windows that live for the whole run or are
// shared between callers are found this way, by their type rather than by
// pointers handed round.
template <class T>
QList<T*> TopLevelWindows() {
  QList<T*> found;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (T* t = qobject_cast<T*>(w)) found.append(t);
  }
  return found;
}

// Those of them whose title is `title`.
template <class T>
QList<T*> TopLevelWindows(const QString& title) {
  QList<T*> found;
  for (T* t : TopLevelWindows<T>()) {
    if (t->windowTitle() == title) found.append(t);
  }
  return found;
}

// The first top-level window of class T (titled `title`), or null.
template <class T>
T* FindTopLevel() {
  const QList<T*> found = TopLevelWindows<T>();
  return found.isEmpty() ? nullptr : found.first();
}
template <class T>
T* FindTopLevel(const QString& title) {
  const QList<T*> found = TopLevelWindows<T>(title);
  return found.isEmpty() ? nullptr : found.first();
}

}  // namespace kelvari::ui

#endif  // KELVARI_BASE_UI_TOP_LEVEL_H_
