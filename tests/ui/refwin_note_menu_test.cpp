// The note menus: the items built from DimMenu.CFG, the note windows a click
// opens, and their commands.
#include <QAction>
#include <QClipboard>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QtTest>

#include "refwin_testutil.h"
#include "userdata/note_menu.h"
#include "userdata/ui/note_menus.h"
#include "widgets/information_box.h"

using refwin_test::Gbk;
using refwin_test::OpenWindows;
using refwin_test::ReadBytes;

namespace {

QStringList NoteCaptions(const QMenu& menu) {
  QStringList out;
  for (const QAction* a : menu.actions()) out << a->text();
  return out;
}

QAction* Item(const QMenu& menu, const QString& caption) {
  for (QAction* a : menu.actions()) {
    if (a->text() == caption) return a;
  }
  return nullptr;
}

QAction* Command(InformationBox* window, const QString& caption) {
  for (QAction* a : window->findChildren<QAction*>()) {
    if (a->text() == caption) return a;
  }
  return nullptr;
}

QPlainTextEdit* Memo(QWidget* window) {
  return window->findChild<QPlainTextEdit*>(QStringLiteral("M"));
}

// Clicks `item` and returns the note window it opened.
NoteWindow* OpenBy(QAction* item) {
  const QList<NoteWindow*> before = OpenWindows<NoteWindow>();
  item->trigger();
  for (NoteWindow* w : OpenWindows<NoteWindow>()) {
    if (!before.contains(w)) return w;
  }
  return nullptr;
}

}  // namespace

class RefwinNoteMenuTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<refwin_test::TempHome> home_;
  std::filesystem::path dir() const { return home_->dir(); }
  void AddNotes(std::initializer_list<const char*> names) {
    for (const char* n : names) QVERIFY(kelvari::userdata::AddNote(dir(), Gbk(n)));
  }

 private slots:
  void init() { home_ = std::make_unique<refwin_test::TempHome>(); }
  void cleanup() {
    for (InformationBox* w : OpenWindows<InformationBox>()) delete w;
    home_.reset();
  }

  // The items follow DimMenu.CFG in file order with the trimmed names; a
  // rebuild replaces only the items it made.
  void menuFollowsDimMenuCfg() {
    QMenu menu;
    menu.addAction(QStringLiteral("其他命令"));
    kelvari::userdata::FillNoteMenu(&menu, dir(), nullptr);
    QCOMPARE(NoteCaptions(menu),
             QStringList{QStringLiteral("其他命令")});  // no DimMenu.CFG: no items

    const QString long_name =
        QStringLiteral("一二三四五六七八九十甲乙丙丁戊己庚辛壬癸");  // 40 bytes
    AddNotes({"日记", "   笔记", "A&B"});
    QVERIFY(kelvari::userdata::AddNote(dir(), Gbk(long_name)));
    kelvari::userdata::FillNoteMenu(&menu, dir(), nullptr);
    QCOMPARE(kelvari::userdata::NoteItemCount(&menu), 4);
    QCOMPARE(NoteCaptions(menu),
             (QStringList{QStringLiteral("其他命令"), QStringLiteral("日记"),
                          QStringLiteral("笔记"), QStringLiteral("A&&B"), long_name.left(16)}));

    // After a delete and an add (as the options dialog does) the rebuilt menu
    // shows the file as it is now, with no item twice.
    QVERIFY(kelvari::userdata::DeleteNote(dir(), Gbk("日记")));
    AddNotes({"新的"});
    kelvari::userdata::FillNoteMenu(&menu, dir(), nullptr);
    QCOMPARE(NoteCaptions(menu),
             (QStringList{QStringLiteral("其他命令"), QStringLiteral("笔记"),
                          QStringLiteral("A&&B"), long_name.left(16), QStringLiteral("新的")}));
  }

  // A click opens a note window titled with the note's name, holding the
  // note file's lines, read-only until "编辑"; "存盘" writes the file and
  // makes the text read-only again.
  void clickOpensTheNoteAndSaveWritesIt() {
    AddNotes({"日记", "A&B"});
    kelvari::userdata::SaveNoteText(dir(), 2, {Gbk("第一行"), "", Gbk("第三行")});
    QWidget host;
    QMenu menu;
    kelvari::userdata::FillNoteMenu(&menu, dir(), &host);
    NoteWindow* w = OpenBy(Item(menu, QStringLiteral("A&&B")));
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("A&B"));
    QCOMPARE(w->tag(), 2);
    QCOMPARE(w->parentWidget(), &host);
    QCOMPARE(w->text(), QStringLiteral("第一行\n\n第三行"));
    QVERIFY(Memo(w)->isReadOnly());
    refwin_test::GrabIfAsked(w, QStringLiteral("refwin_note_window"));

    Command(w, QStringLiteral("编辑"))->trigger();
    QVERIFY(!Memo(w)->isReadOnly());
    Memo(w)->setPlainText(QStringLiteral("改过的\n第二行"));
    Command(w, QStringLiteral("存盘"))->trigger();
    QVERIFY(Memo(w)->isReadOnly());
    QCOMPARE(ReadBytes(kelvari::userdata::NoteFilePath(dir(), 2)), Gbk("改过的\r\n第二行\r\n"));
    QCOMPARE(ReadBytes(kelvari::userdata::NoteFilePath(dir(), 1)),
             std::string());  // the other note
  }

  // The same note twice: two windows; the one saved last decides the file.
  void sameNoteTwiceOpensTwoWindows() {
    AddNotes({"日记"});
    QMenu menu;
    kelvari::userdata::FillNoteMenu(&menu, dir(), nullptr);
    QAction* item = Item(menu, QStringLiteral("日记"));
    NoteWindow* first = OpenBy(item);
    NoteWindow* second = OpenBy(item);
    QVERIFY(first && second && first != second);
    QCOMPARE(OpenWindows<NoteWindow>().size(), 2);
    for (auto [w, text] : {std::pair{second, "第二个窗口"}, std::pair{first, "第一个窗口"}}) {
      Command(w, QStringLiteral("编辑"))->trigger();
      Memo(w)->setPlainText(QString::fromUtf8(text));
      Command(w, QStringLiteral("存盘"))->trigger();
    }
    QCOMPARE(ReadBytes(kelvari::userdata::NoteFilePath(dir(), 1)), Gbk("第一个窗口\r\n"));
    // Closing a note window destroys it.
    QPointer<NoteWindow> gone(first);
    first->close();
    QTRY_VERIFY(gone.isNull());
  }

  // A note whose file was removed opens empty; saving creates the file.
  void missingNoteFileOpensEmpty() {
    AddNotes({"日记"});
    std::filesystem::remove(kelvari::userdata::NoteFilePath(dir(), 1));
    QMenu menu;
    kelvari::userdata::FillNoteMenu(&menu, dir(), nullptr);
    NoteWindow* w = OpenBy(Item(menu, QStringLiteral("日记")));
    QVERIFY(w);
    QCOMPARE(w->text(), QString());
    Command(w, QStringLiteral("编辑"))->trigger();
    Memo(w)->setPlainText(QStringLiteral("新建"));
    Command(w, QStringLiteral("存盘"))->trigger();
    QCOMPARE(ReadBytes(kelvari::userdata::NoteFilePath(dir(), 1)), Gbk("新建\r\n"));
  }

  // "复制" puts the selection on the clipboard, "粘贴" inserts it.
  void copyAndPaste() {
    AddNotes({"甲", "乙"});
    kelvari::userdata::SaveNoteText(dir(), 1, {Gbk("要复制的")});
    QMenu menu;
    kelvari::userdata::FillNoteMenu(&menu, dir(), nullptr);
    NoteWindow* from = OpenBy(Item(menu, QStringLiteral("甲")));
    NoteWindow* to = OpenBy(Item(menu, QStringLiteral("乙")));
    QVERIFY(from && to);
    Memo(from)->selectAll();
    Command(from, QStringLiteral("复制"))->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("要复制的"));
    Command(to, QStringLiteral("编辑"))->trigger();
    Command(to, QStringLiteral("粘贴"))->trigger();
    QCOMPARE(to->text(), QStringLiteral("要复制的"));
  }
};

QTEST_MAIN(RefwinNoteMenuTest)
#include "refwin_note_menu_test.moc"
