// Text typed into a note window or the palace notes is not dropped without a
// question: Escape, closing, another topic or palace, and the end of the
// program each ask whether to store it first.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QtTest>
#include <cstdlib>
#include <filesystem>

#include "base/file_util.h"
#include "base/ui/qt_text.h"
#include "mainwin/main_window.h"
#include "refdata/palace_notes.h"
#include "refdata/ui/palace_notes_window.h"
#include "userdata/note_menu.h"
#include "userdata/ui/note_menus.h"
#include "widgets/information_box.h"

namespace fs = std::filesystem;

namespace {

std::string Gbk(const char* utf8) { return kelvari::ui::ToGbk(QString::fromUtf8(utf8)).value(); }

// Answers the message boxes that show, in turn, with the given buttons,
// recording their texts; a box beyond the answers is cancelled.
class Answers {
 public:
  explicit Answers(QList<QMessageBox::StandardButton> answers) : answers_(std::move(answers)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box || !box->isVisible()) continue;
        texts_ << box->text();
        const QMessageBox::StandardButton b =
            answers_.isEmpty() ? QMessageBox::Cancel : answers_.takeFirst();
        box->button(b)->click();
      }
    });
    timer_.start(5);
  }
  const QStringList& texts() const { return texts_; }

 private:
  QList<QMessageBox::StandardButton> answers_;
  QStringList texts_;
  QTimer timer_;
};

// Keys typed at the end of the text (Latin letters: the test keyboard has no
// input method).
void Type(QPlainTextEdit* memo, const QString& text) {
  memo->setFocus();
  memo->moveCursor(QTextCursor::End);
  QTest::keyClicks(memo, text);
}

}  // namespace

class UnsavedNotesTest : public QObject {
  Q_OBJECT

 private:
  fs::path dir_;

  QPlainTextEdit* Memo(QWidget* w) { return w->findChild<QPlainTextEdit*>(QStringLiteral("M")); }

 private slots:
  void init() {
    char tmpl[] = "/tmp/kelvari-unsaved-XXXXXX";
    dir_ = mkdtemp(tmpl);
    qputenv("KELVARI_HOME", QByteArray(dir_.c_str()));
    qputenv("XDG_CONFIG_HOME", QByteArray((dir_ / "config").c_str()));
    fs::create_directories(dir_ / "DAT");
    fs::copy_file(fs::path(KELVARI_SOURCE_DIR) / "data" / "seed" / "GUA.DAT", dir_ / "GUA.DAT");
  }
  void cleanup() { fs::remove_all(dir_); }

  // A note window with typed text: Escape asks; 取消 keeps the window and
  // the text, 不存盘 closes it and leaves the file, 存盘 stores and closes.
  // Text the program put there is not asked about.
  void aNoteWindowAsksBeforeItCloses() {
    kelvari::userdata::SaveNoteText(dir_, 1, {Gbk("旧的")});
    QPointer<NoteWindow> note =
        kelvari::userdata::OpenNoteWindow(dir_, QStringLiteral("日记"), 1, nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(note.data()));
    QVERIFY(!note->hasUnsavedText());
    note->setEditable(true);
    Type(Memo(note), QStringLiteral("n1"));
    QVERIFY(note->hasUnsavedText());
    {
      Answers answers({QMessageBox::Cancel});
      QTest::keyClick(Memo(note), Qt::Key_Escape);
      QCOMPARE(answers.texts().size(), 1);
      QVERIFY(answers.texts()[0].contains(QStringLiteral("日记")));
    }
    QVERIFY(note && note->isVisible());
    QCOMPARE(note->text(), QStringLiteral("旧的n1"));
    {
      Answers answers({QMessageBox::Discard});
      note->close();
      QCOMPARE(answers.texts().size(), 1);
    }
    QTRY_VERIFY(note.isNull());
    QCOMPARE(kelvari::userdata::ReadNoteText(dir_, 1), std::vector<std::string>{Gbk("旧的")});

    note = kelvari::userdata::OpenNoteWindow(dir_, QStringLiteral("日记"), 1, nullptr);
    note->setEditable(true);
    Type(Memo(note), QStringLiteral("n2"));
    {
      Answers answers({QMessageBox::Save});
      QTest::keyClick(Memo(note), Qt::Key_Escape);
      QCOMPARE(answers.texts().size(), 1);
    }
    QTRY_VERIFY(note.isNull());
    QCOMPARE(kelvari::userdata::ReadNoteText(dir_, 1), std::vector<std::string>{Gbk("旧的n2")});

    QPointer<InformationBox> box = InformationBox::ShowShared(dir_, nullptr);
    box->AppendLines({Gbk("卦例总数：2")});
    Answers none({});
    box->close();
    QTRY_VERIFY(box.isNull());
    QCOMPARE(none.texts().size(), 0);
  }

  // The palace notes: another topic, another palace, another caller's title
  // and Escape each ask about typed text; 存盘 stores it under the topic and
  // palace it was typed for.
  void thePalaceNotesAskBeforeTheyDropEdits() {
    PalaceNotesWindow g(dir_);
    g.ShowTitled(QStringLiteral("乾宫属金"));
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    QCOMPARE(g.topicList()->currentRow(), 0);
    const QString first = g.notesEdit()->toPlainText();
    Type(g.notesEdit(), QStringLiteral("a1"));
    {
      Answers answers({QMessageBox::Cancel});
      g.topicList()->setCurrentRow(3);
      QCOMPARE(answers.texts().size(), 1);
      QVERIFY(answers.texts()[0].contains(QStringLiteral("乾宫属金")));
    }
    QCOMPARE(g.topicList()->currentRow(), 0);
    QCOMPARE(g.notesEdit()->toPlainText(), first + QStringLiteral("a1"));
    {
      Answers answers({QMessageBox::Cancel});
      g.palaceBox()->setCurrentIndex(1);
      g.ShowTitled(QStringLiteral("坎宫属水"));
      g.reject();
      QCOMPARE(answers.texts().size(), 3);
    }
    QVERIFY(g.isVisible());
    QCOMPARE(g.windowTitle(), QStringLiteral("乾宫属金"));
    QCOMPARE(g.palaceBox()->currentIndex(), 0);
    {
      Answers answers({QMessageBox::Discard});
      g.topicList()->setCurrentRow(3);
    }
    QCOMPARE(g.topicList()->currentRow(), 3);
    const std::string unchanged = kelvari::ReadFileIfExists(dir_ / "GUA.DAT").value();
    QCOMPARE(kelvari::ReadFileIfExists(fs::path(KELVARI_SOURCE_DIR) / "data" / "seed" / "GUA.DAT")
                 .value(),
             unchanged);

    Type(g.notesEdit(), QStringLiteral("b2"));
    {
      Answers answers({QMessageBox::Save});
      g.palaceBox()->setCurrentIndex(1);
    }
    QCOMPARE(g.windowTitle(), QStringLiteral("坎宫属水"));
    const auto stored = kelvari::refdata::FindPalaceTopic(dir_, Gbk("乾"), Gbk("方位"));
    QVERIFY(stored && !stored->empty());
    QVERIFY(stored->back().ends_with("b2"));
  }

  // Ending the program asks each note window with typed text; 取消 keeps
  // the program running.
  void endingTheProgramAsksTheNoteWindows() {
    MainWindow window(dir_);
    window.show();
    NoteWindow* note = kelvari::userdata::OpenNoteWindow(dir_, QStringLiteral("日记"), 1, &window);
    note->setEditable(true);
    Type(Memo(note), QStringLiteral("u"));
    {
      Answers answers({QMessageBox::Cancel});
      QVERIFY(!window.close());
      QCOMPARE(answers.texts().size(), 1);
    }
    QVERIFY(window.isVisible() && note->isVisible());
    Answers answers({QMessageBox::Discard});
    QVERIFY(window.close());
  }
};

QTEST_MAIN(UnsavedNotesTest)
#include "unsaved_notes_test.moc"
