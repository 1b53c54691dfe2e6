#ifndef KELVARI_APP_UI_QT_TRANSLATIONS_H_
#define KELVARI_APP_UI_QT_TRANSLATIONS_H_

class QCoreApplication;

namespace kelvari::app {

// Installs Qt's own Chinese texts (qtbase_zh_CN from Qt's translations
// path), so that the standard dialogs (the buttons under a question, the
// file, colour, font, print and preview dialogs) speak the program's
// language whatever the system's locale, and makes Chinese the default
// locale for the texts Qt formats (the file dialog's file types; its dates
// follow the system's locale, which Qt reads from the environment and a
// program cannot change without changing the C library's). Returns false when they are not
// installed: the dialogs then stay in English.
bool LoadQtChineseTranslations(QCoreApplication& app);

}  // namespace kelvari::app

#endif  // KELVARI_APP_UI_QT_TRANSLATIONS_H_
