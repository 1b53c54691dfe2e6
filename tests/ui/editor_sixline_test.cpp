// The case editor in six-line mode: casting by every method, the panels,
// the line toggles, saving and leaving.
#include <QtTest>

#include "editor_testutil.h"
#include "sixline/ui/editor_qimen_panel.h"

using namespace editor_test;

class EditorSixLineTest : public QObject {
  Q_OBJECT

 private slots:
  void looks() {
    Setup setup;
    TForm2 editor(setup.Context(), false);
    editor.ToggleLine(2);
    editor.ToggleLine(5);
    GrabIfAsked(&editor, QStringLiteral("editor_traditional"));
    editor.SwitchStyle();
    GrabIfAsked(&editor, QStringLiteral("editor_modern"));
    editor.SwitchMode();
    setup.date()->refreshTimeTexts();
    editor.RefreshFromTimeWindow();
    qDebug() << "ju" << Qs(setup.date()->ca()->model().JuShu()) << Qs(setup.date()->momentInfo().ju) << editor.size() << editor.minimumSizeHint();
    qDebug() << editor.qimenPanel()->charted() << editor.qimenPanel()->chart().has_value() << Child<QComboBox>(&editor, "CB")->currentText() << Child<QLabel>(&editor, "qBL4")->text();
    for (QWidget* w : editor.findChildren<QWidget*>()) if (w->isVisibleTo(&editor) && w->sizeHint().width() > 300) qDebug() << w->metaObject()->className() << w->objectName() << w->sizeHint() << w->minimumSizeHint();
    GrabIfAsked(&editor, QStringLiteral("editor_qimen"));
    for (QWidget* w : editor.findChildren<QWidget*>()) if (w->isVisible() && w->width() > 300) qDebug() << "after" << w->metaObject()->className() << w->objectName() << w->size() << w->minimumSizeHint() << w->minimumSize();
  }
};

QTEST_MAIN(EditorSixLineTest)
#include "editor_sixline_test.moc"
