// The main window over a prepared store: tree, selection, navigation,
// delete, find, statistics and the hand-over texts.
#include "mainwin/main_window.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "backup/backup.h"
#include "base/encoding.h"
#include "base/file_util.h"
#include "case_tree_testutil.h"
#include "editor/case_editor.h"
#include "mainwin/case_tree.h"
#include "mainwin/chart_find_dialog.h"
#include "store/case_store.h"
#include "store/exchange.h"
#include "viewer/ui/text_viewer.h"
#include "widgets/information_box.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using kelvari::encoding::Gbk;
using kelvari::store::CaseIndexRecord;
using kelvari::store::DAray;

namespace {

DAray Record(const char* category, const char* subject, int kind, const char* code = "11111114",
             std::array<uint8_t, 6> flags = {}, const char* ju = "") {
  CaseIndexRecord r;
  r.gregorian_time = Gbk(" 2000年, 2月, 5日, 10时");
  r.lunar_time = Gbk(" 庚辰年, 戊寅月, 癸巳日, 丁巳时(午未空)");
  r.category = Gbk(category);
  r.subject = Gbk(subject);
  r.gua_code = code;
  r.gua_name = Gbk("乾为天");
  r.moving_flags = flags;
  r.kind = static_cast<uint8_t>(kind);
  r.ju_prefix = Gbk(ju);
  return DAray(r);
}

QString LeafText(const QModelIndex& item) { return item.data().toString(); }

// Chooses `file` in the next file dialog and accepts it.
void AcceptNextFileDialog(const fs::path& file) {
  QTimer::singleShot(0, [file] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) {
        d->selectFile(QString::fromStdString(file.string()));
        QMetaObject::invokeMethod(d, "accept", Qt::QueuedConnection);
      }
    }
  });
}

// Every field of the store's only record but the offset and length equals
// the exported one's.
#define ASSERT_EQ_RECORDS(store, exported)                                 \
  do {                                                                     \
    QCOMPARE((store).Count(), size_t(1));                                  \
    kelvari::store::CaseIndexRecord got = (store).ReadRecord(0)->Decode(); \
    kelvari::store::CaseIndexRecord want = (exported).Decode();            \
    QCOMPARE(got.text_offset, 0);                                          \
    got.text_offset = want.text_offset;                                    \
    got.text_length = want.text_length;                                    \
    QVERIFY(got == want);                                                  \
  } while (0)

// Answers the next modal message box with the given button. It looks again
// until the box is up (for at most 30 s): under a sanitizer build the dialog
// before the box can take longer than any fixed delay.
void AnswerNextBox(QMessageBox::StandardButton button, int tries_left = 3000) {
  QTimer::singleShot(tries_left == 3000 ? 0 : 10, [button, tries_left] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
        box->button(button)->click();
        return;
      }
    }
    if (tries_left > 0) AnswerNextBox(button, tries_left - 1);
  });
}

// The text of the next modal message box, which it then closes with OK.
void ReadNextBox(QString* text) {
  QTimer::singleShot(0, [text] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
        *text = box->text();
        box->button(QMessageBox::Ok)->click();
        return;
      }
    }
  });
}

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

 private:
  fs::path dir_;
  std::unique_ptr<MainWindow> window_;

  void MakeStore() {
    kelvari::store::CaseStore store(dir_);
    store.AppendCaseText(Record("婚姻", "问婚一", 0), Gbk("第一个卦例的断语\r\n"));
    store.AppendCaseText(Record("求财", "问财", 0, "00000000", {1, 0, 0, 0, 0, 0}),
                         Gbk("求财的断语\r\n"));
    store.AppendCaseText(Record("婚姻", "奇门婚", 1, "11111114", {}, "阳一"),
                         Gbk("奇门的断语\r\n"));
    store.AppendCaseText(Record("婚姻", "问婚二", 0), Gbk("第四个\r\n"));
  }

 private slots:
  void init() {
    char tmpl[] = "/tmp/kelvari-mw-XXXXXX";
    dir_ = mkdtemp(tmpl);
    qputenv("XDG_CONFIG_HOME", QByteArray((dir_ / "config").c_str()));
    MakeStore();
    window_ = std::make_unique<MainWindow>(dir_);
    window_->show();
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  }
  void cleanup() {
    window_.reset();
    fs::remove_all(dir_);
  }

  // What the user reads in the menus and on the tool bar, in order, with
  // the keys ("-" a separator); every command sits in one menu.
  void menusAndToolBarShowTheCommandsInOrder() {
    const struct {
      const char* menu;
      const char* title;
      QStringList entries;
    } kMenus[] = {
        {"File1",
         "文件",
         {"增加卦例 Ctrl+N", "删除卦例 Ctrl+D", "编辑卦例 Ctrl+E", "拷贝卦例", "查找卦例 Ctrl+F",
          "统计卦例 Ctrl+T", "-", "另存为... Ctrl+S", "导入", "导出", "备份卦例库", "合并卦例库",
          "-", "打印设置", "预览和打印 Ctrl+P", "-", "退出系统 Ctrl+X"}},
        {"Tools1",
         "工具",
         {"万年历", "卦象表", "通讯录", "全文查找 Ctrl+Shift+F", "-", "显示标注", "选项"}},
        {"Help1", "帮助", {"目录 F1", "联系作者", "Kelvari主页", "关于..."}},
    };
    QSet<QAction*> in_menus;
    for (const auto& m : kMenus) {
      auto* menu = window_->findChild<QMenu*>(QString::fromLatin1(m.menu));
      QVERIFY2(menu, m.menu);
      QCOMPARE(menu->title(), QString::fromUtf8(m.title));
      QStringList shown;
      for (QAction* a : menu->actions()) {
        const QString key = a->shortcut().toString();
        shown << (a->isSeparator() ? QStringLiteral("-")
                  : key.isEmpty()  ? a->text()
                                   : a->text() + ' ' + key);
        if (!a->isSeparator()) in_menus.insert(a);
      }
      QCOMPARE(shown, m.entries);
    }
    for (size_t c = 0; c < MainWindow::kCommandCount; ++c) {
      QAction* a = window_->command(static_cast<MainWindow::Command>(c));
      QVERIFY2(a && in_menus.contains(a), qPrintable(QString::number(c)));
      QCOMPARE(a->objectName(), a->text());
    }
    QStringList buttons;
    for (QAction* a : window_->findChild<QToolBar*>(QStringLiteral("Toolbar"))->actions())
      buttons << a->iconText();
    QCOMPARE(buttons, (QStringList{"增加卦例", "选项", "退出系统", "删除卦例", "拷贝卦例", "万年历",
                                   "编辑卦例", "关于"}));
    QCOMPARE(window_->command(MainWindow::Command::kCopyCase)->toolTip(),
             QStringLiteral("拷贝卦例到剪贴版"));
  }

  void treeGroupsByKindAndCategory() {
    CaseTree* tree = window_->findChild<CaseTree*>(QStringLiteral("Tv"));
    QVERIFY(tree);
    QCOMPARE(tree->model()->rowCount(), 2);
    QCOMPARE(NodeText(Node(tree, {0})), QStringLiteral("六爻"));
    QCOMPARE(Children(Node(tree, {0})), 2);  // 婚姻 then 求财, in the order first named
    QCOMPARE(NodeText(Node(tree, {0, 0})), QStringLiteral("婚姻"));
    QCOMPARE(Children(Node(tree, {0, 0})), 2);
    QCOMPARE(LeafText(Node(tree, {0, 0, 1})), QStringLiteral("问婚二"));
    // The same category under the other kind is a node of its own.
    QCOMPARE(Children(Node(tree, {1})), 1);
    QCOMPARE(LeafText(Node(tree, {1, 0, 0})), QStringLiteral("奇门婚"));
  }

  void selectingALeafShowsItsTextAndACategoryClearsIt() {
    CaseTree* tree = window_->tree();
    tree->setCurrentIndex(Node(tree, {0, 1, 0}));
    QCOMPARE(window_->viewer()->Count(), 1);
    QCOMPARE(QString::fromStdString(kelvari::encoding::GbkToUtf8(window_->viewer()->GetLine(0))),
             QStringLiteral("求财的断语"));
    QVERIFY(!window_->currentKindIsQimen());
    tree->setCurrentIndex(Node(tree, {1, 0, 0}));
    QVERIFY(window_->currentKindIsQimen());
    tree->setCurrentIndex(Node(tree, {0, 0}));
    QCOMPARE(window_->viewer()->Count(), 0);
  }

  void nextAndPreviousSkipTheInnerNodes() {
    CaseTree* tree = window_->tree();
    tree->setCurrentIndex(Node(tree, {0, 0, 1}));  // 问婚二
    window_->NextCase();
    QCOMPARE(LeafText(tree->currentIndex()), QStringLiteral("问财"));
    window_->NextCase();
    QCOMPARE(LeafText(tree->currentIndex()), QStringLiteral("奇门婚"));
    window_->NextCase();  // at the end: nothing happens
    QCOMPARE(LeafText(tree->currentIndex()), QStringLiteral("奇门婚"));
    window_->PreviousCase();
    QCOMPARE(LeafText(tree->currentIndex()), QStringLiteral("问财"));
    window_->PreviousCase();
    QCOMPARE(LeafText(tree->currentIndex()), QStringLiteral("问婚二"));
  }

  void deleteShiftsLaterOffsetsAndRemovesAnEmptyCategory() {
    CaseTree* tree = window_->tree();
    tree->setCurrentIndex(Node(tree, {0, 1, 0}));  // 问财, the only 求财 case
    AnswerNextBox(QMessageBox::Ok);
    window_->command(MainWindow::Command::kDeleteCase)->trigger();
    QCOMPARE(Children(Node(tree, {0})), 1);
    // Every later case still shows its own text.
    tree->setCurrentIndex(Node(tree, {1, 0, 0}));
    QCOMPARE(QString::fromStdString(kelvari::encoding::GbkToUtf8(window_->viewer()->GetLine(0))),
             QStringLiteral("奇门的断语"));
    tree->setCurrentIndex(Node(tree, {0, 0, 1}));
    QCOMPARE(QString::fromStdString(kelvari::encoding::GbkToUtf8(window_->viewer()->GetLine(0))),
             QStringLiteral("第四个"));
    QCOMPARE(window_->store().Count(), size_t(3));
  }

  // Deleting a case that has a later sibling hands the selection to that
  // sibling while the tree removes the row: what is then shown, and what an
  // export writes, must be the sibling's text as the store now holds it.
  void deleteBeforeASiblingShowsAndExportsTheSiblingsStoredText() {
    CaseTree* tree = window_->tree();
    tree->setCurrentIndex(Node(tree, {0, 0, 0}));  // 问婚一, before 问婚二
    AnswerNextBox(QMessageBox::Ok);
    window_->command(MainWindow::Command::kDeleteCase)->trigger();
    QCOMPARE(LeafText(tree->currentIndex()), QStringLiteral("问婚二"));
    const std::optional<size_t> position = tree->currentPosition();
    QVERIFY(position);
    const std::string stored = window_->store().ReadText(*window_->store().ReadRecord(*position));
    QCOMPARE(QString::fromStdString(kelvari::encoding::GbkToUtf8(stored)),
             QStringLiteral("第四个\r\n"));
    QCOMPARE(window_->viewer()->Count(), 1);
    QCOMPARE(window_->viewer()->GetLine(0) + "\r\n", stored);

    const fs::path file = dir_ / "sibling.tsd";
    AcceptNextFileDialog(file);
    window_->command(MainWindow::Command::kExport)->trigger();
    const fs::path other = dir_ / "other";
    fs::create_directories(other);
    kelvari::store::CaseStore imported(other);
    QCOMPARE(kelvari::store::ImportCaseFile(imported, file, other).outcome,
             kelvari::store::ImportOutcome::kImported);
    QCOMPARE(imported.ReadText(*imported.ReadRecord(0)), stored);
    QCOMPARE(imported.ReadRecord(0)->Decode().subject, Gbk("问婚二"));
  }

  // Another program holds the store (a long import, a reader paused by a
  // pager): the window keeps painting and says that it waits, and the delete
  // goes through once the store is free.
  void aDeleteWaitingForTheStoreKeepsTheWindowAlive() {
    CaseTree* tree = window_->tree();
    tree->setCurrentIndex(Node(tree, {0, 0, 0}));
    const int fd = ::open((dir_ / "Vantel.LCK").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    QVERIFY(fd >= 0);
    QCOMPARE(::flock(fd, LOCK_EX), 0);
    std::atomic<bool> released{false};
    auto release = [&] {
      if (!released.exchange(true)) ::flock(fd, LOCK_UN);
    };
    // Whatever happens in the window thread, the store is free after a while.
    std::thread guard([&] {
      for (int i = 0; i < 300 && !released; ++i) std::this_thread::sleep_for(10ms);
      release();
    });
    bool deleting = false;
    bool saw_note_while_deleting = false;
    QTimer::singleShot(600, [&] {
      auto* note = window_->findChild<QLabel*>(QStringLiteral("StoreWaitNote"));
      saw_note_while_deleting = deleting && note != nullptr && note->isVisible();
      release();
    });
    AnswerNextBox(QMessageBox::Ok);
    deleting = true;
    window_->command(MainWindow::Command::kDeleteCase)->trigger();
    deleting = false;
    guard.join();
    ::close(fd);
    QVERIFY(saw_note_while_deleting);
    QCOMPARE(window_->store().Count(), size_t(3));
    QVERIFY(!window_->findChild<QLabel*>(QStringLiteral("StoreWaitNote")));
  }

  void deleteAskedAndCancelledChangesNothing() {
    CaseTree* tree = window_->tree();
    tree->setCurrentIndex(Node(tree, {0, 0, 0}));
    AnswerNextBox(QMessageBox::Cancel);
    window_->command(MainWindow::Command::kDeleteCase)->trigger();
    QCOMPARE(window_->store().Count(), size_t(4));
    QCOMPARE(Children(Node(tree, {0, 0})), 2);
  }

  // A damaged record can be deleted; a pipe named as a case file is refused
  // with a message; texts that no record covers are saved and the user told.
  void damagedAndUnusualFilesBlockNothing() {
    CaseTree* tree = window_->tree();
    DAray bad = Record("坏的", "坏记录", 0);
    bad.set_text_offset(5);
    bad.set_text_length(0x7ffffff0);
    {
      std::ofstream idx(dir_ / "Vantel.IDX", std::ios::binary | std::ios::app);
      idx << bad.view();
    }
    window_->HandOver("EDIT");
    QModelIndex bad_leaf = Node(tree, {0, 2, 0});
    QCOMPARE(LeafText(bad_leaf), QStringLiteral("坏记录"));
    tree->setCurrentIndex(bad_leaf);
    AnswerNextBox(QMessageBox::Ok);
    window_->command(MainWindow::Command::kDeleteCase)->trigger();
    QCOMPARE(window_->store().Count(), size_t(4));
    QCOMPARE(Children(Node(tree, {0})), 2);
    tree->setCurrentIndex(Node(tree, {0, 0, 1}));
    QCOMPARE(QString::fromStdString(kelvari::encoding::GbkToUtf8(window_->viewer()->GetLine(0))),
             QStringLiteral("第四个"));

    const fs::path pipe = dir_ / "pipe.tsd";
    QCOMPARE(::mkfifo(pipe.c_str(), 0600), 0);
    QString said;
    // Refused, and said once the hand-over has been answered.
    QVERIFY(window_->HandOver(QByteArray::fromStdString(pipe.string())).startsWith("REFUSED\n"));
    ReadNextBox(&said);
    QTRY_VERIFY2(said.contains(QStringLiteral("不是普通文件")), qPrintable(said));
    QCOMPARE(window_->store().Count(), size_t(4));

    {
      std::ofstream dat(dir_ / "Vantel.DAT", std::ios::binary | std::ios::app);
      dat << "lost text";
    }
    const fs::path file = dir_ / "one.tsd";
    kelvari::store::ExportCaseFile(window_->store().env(), Record("导入", "导入的", 0),
                                   {Gbk("导入的断语")}, file, dir_);
    said.clear();
    // Said after the hand-over has been answered.
    QCOMPARE(window_->HandOver(QByteArray::fromStdString(file.string())),
             "OK\n" + QByteArray::fromStdString(Gbk("导入的")));
    QVERIFY(said.isEmpty());
    ReadNextBox(&said);
    QTRY_VERIFY2(said.contains(QStringLiteral("Vantel-recovered.TXT")), qPrintable(said));
    QCOMPARE(window_->store().Count(), size_t(5));
    QCOMPARE(window_->viewer()->Count(), 1);
  }

  void statisticsAppendToTheInformationBox() {
    window_->command(MainWindow::Command::kCountCases)->trigger();
    window_->command(MainWindow::Command::kCountCases)->trigger();
    InformationBox* box = InformationBox::FindShared();
    QVERIFY(box);
    const QString text = box->text();
    QCOMPARE(text.count(QStringLiteral("卦例总数：4")), 2);
    QVERIFY(text.contains(QStringLiteral("六爻卦例总数：3")));
    QVERIFY(text.contains(QStringLiteral("奇门卦例总数：1")));
    box->close();
  }

  void handOverTexts() {
    CaseTree* tree = window_->tree();
    // "WRITE" adds the store's last case as a new, unselected leaf.
    window_->store().AppendCaseText(Record("求财", "新卦", 0), Gbk("新\r\n"));
    QCOMPARE(window_->HandOver("WRITE"), QByteArray("OK"));
    QCOMPARE(Children(Node(tree, {0, 1})), 2);
    QVERIFY(LeafText(tree->currentIndex()) != QStringLiteral("新卦"));
    // Anything else reloads the tree from the store.
    window_->store().AppendCaseText(Record("其它", "再一个", 1), Gbk("x\r\n"));
    window_->HandOver("EDIT");
    QCOMPARE(Children(Node(tree, {1})), 2);
    // A case file's path imports it and selects the new case.
    const fs::path file = dir_ / "one.tsd";
    kelvari::store::ExportCaseFile(window_->store().env(), Record("导入", "导入的", 0),
                                   {Gbk("导入的断语")}, file, dir_);
    window_->HandOver(QByteArray::fromStdString(file.string()));
    QCOMPARE(LeafText(tree->currentIndex()), QStringLiteral("导入的"));
    QCOMPARE(window_->viewer()->Count(), 1);
  }

  void defaultsWithoutSettingsFiles() {
    // 180 pixels, or more when the chart's cells need it.
    QVERIFY(window_->findChild<QWidget*>(QStringLiteral("Panel2"))->height() >= 180);
    auto* splitter = window_->findChild<QSplitter*>(QStringLiteral("RxSplitter1"));
    // Wide enough to tell the cases apart (120 pixels showed "问…").
    QCOMPARE(splitter->sizes().value(0), window_->tree()->ReadableWidth());
    QVERIFY(window_->tree()->ReadableWidth() >= 180);
    QCOMPARE(window_->viewer()->font().pointSize(), 9);
    QVERIFY(window_->displaySettings().gu_shi);
    QVERIFY(window_->displaySettings().qimen_jx);
    QVERIFY(window_->displaySettings().luo_gong);
  }

  void layoutIsStoredAtCloseAndWinsOverTheStartValues() {
    // A start value in the private profile ...
    kelvari::ReplaceFileAtomically(dir_ / "config" / "Kelvari" / "TESSLI",
                                   "[TForm1]\r\nTV_WIDTH=150\r\n");
    window_ = std::make_unique<MainWindow>(dir_);
    window_->show();
    auto* splitter = window_->findChild<QSplitter*>(QStringLiteral("RxSplitter1"));
    QCOMPARE(splitter->sizes().value(0), 150);
    // ... loses to what the layout file remembers from the last run.
    // The user drags the handle 80 pixels to the right.
    QSplitterHandle* handle = splitter->handle(1);
    const QPoint grip = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    QMouseEvent drag(QEvent::MouseMove, QPointF(grip + QPoint(80, 0)),
                     handle->mapToGlobal(QPointF(grip + QPoint(80, 0))), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &drag);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(80, 0));
    QCOMPARE(splitter->sizes().value(0), 230);
    window_->viewer()->SetColor(QColor(QStringLiteral("#fff8e0")));
    window_->close();
    window_ = std::make_unique<MainWindow>(dir_);
    window_->show();
    splitter = window_->findChild<QSplitter*>(QStringLiteral("RxSplitter1"));
    QCOMPARE(splitter->sizes().value(0), 230);
    QCOMPARE(window_->viewer()->Color(), QColor(QStringLiteral("#fff8e0")));
  }

  void copyPutsTheRenderedCaseOnTheClipboard() {
    CaseTree* tree = window_->tree();
    tree->setCurrentIndex(Node(tree, {0, 0, 0}));
    window_->command(MainWindow::Command::kCopyCase)->trigger();
    const QString text = QGuiApplication::clipboard()->text();
    QVERIFY(text.contains(QStringLiteral("乾为天")));
    QVERIFY(text.contains(QStringLiteral("问婚一")));
    QVERIFY(text.contains(QStringLiteral("第一个卦例的断语\r\n")));
    // With a category selected there is no case: nothing is copied.
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    tree->setCurrentIndex(Node(tree, {0, 0}));
    window_->command(MainWindow::Command::kCopyCase)->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
  }

  void exportThenImportIntoAFreshProgramDirectory() {
    CaseTree* tree = window_->tree();
    tree->setCurrentIndex(Node(tree, {1, 0, 0}));  // the Qi Men case
    const fs::path file = dir_ / "out.TSD";
    AcceptNextFileDialog(file);
    window_->command(MainWindow::Command::kExport)->trigger();
    QVERIFY(fs::exists(file));

    const fs::path fresh = dir_ / "fresh";
    fs::create_directories(fresh);
    MainWindow other(fresh);
    other.show();
    AcceptNextFileDialog(file);
    other.command(MainWindow::Command::kImport)->trigger();
    // The case arrives under its kind and category, selected, with its text.
    QModelIndex leaf = other.tree()->currentIndex();
    QCOMPARE(LeafText(leaf), QStringLiteral("奇门婚"));
    QCOMPARE(CaseTree::RootOf(leaf), other.tree()->qimenRoot());
    QCOMPARE(other.viewer()->Count(), 1);
    kelvari::store::CaseStore store(fresh);
    ASSERT_EQ_RECORDS(store, *window_->currentCase());
  }

  void theImportDialogTakesSeveralFiles() {
    CaseTree* tree = window_->tree();
    const fs::path first = dir_ / "first.TSD";
    const fs::path second = dir_ / "second.TSD";
    tree->setCurrentIndex(Node(tree, {1, 0, 0}));  // the Qi Men case
    AcceptNextFileDialog(first);
    window_->command(MainWindow::Command::kExport)->trigger();
    tree->setCurrentIndex(Node(tree, {0, 0, 0}));
    AcceptNextFileDialog(second);
    window_->command(MainWindow::Command::kExport)->trigger();
    const fs::path fresh = dir_ / "fresh-several";
    fs::create_directories(fresh);
    MainWindow other(fresh);
    other.show();
    QTimer::singleShot(0, [&] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) {
          d->setDirectory(QString::fromStdString(dir_.string()));
          d->selectFile(QStringLiteral("\"first.TSD\" \"second.TSD\""));
          QMetaObject::invokeMethod(d, "accept", Qt::QueuedConnection);
        }
      }
    });
    other.command(MainWindow::Command::kImport)->trigger();
    kelvari::store::CaseStore store(fresh);
    QCOMPARE(store.Count(), size_t(2));
    // In the order chosen: the Qi Men case, then the six-line one.
    QCOMPARE(store.ReadRecord(0)->Decode().subject, Gbk("奇门婚"));
    QCOMPARE(store.ReadRecord(1)->kind(), kelvari::store::kKindSixLine);
  }

  void backupAndMergeFromTheFileMenu() {
    // Every message box is answered with OK while the commands run.
    QTimer answer;
    answer.setInterval(10);
    connect(&answer, &QTimer::timeout, [] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
          box->button(QMessageBox::Ok)->click();
        }
      }
    });
    answer.start();
    auto choose_dir = [](const fs::path& dir) {
      QTimer::singleShot(0, [dir] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
          if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) {
            d->setDirectory(QString::fromStdString(dir.string()));
            QMetaObject::invokeMethod(d, "accept", Qt::QueuedConnection);
          }
        }
      });
    };
    // 合并卦例库: the laptop holds one case this store holds and one of its own.
    const fs::path laptop = dir_ / "laptop";
    fs::create_directories(laptop);
    {
      kelvari::store::CaseStore s(laptop);
      s.AppendCaseText(Record("婚姻", "问婚一", 0), Gbk("第一个卦例的断语\r\n"));
      s.AppendCaseText(Record("出行", "问出行", 0), Gbk("笔记本上的\r\n"));
    }
    choose_dir(laptop);
    window_->command(MainWindow::Command::kMerge)->trigger();
    kelvari::store::CaseStore store(dir_);
    QCOMPARE(store.Count(), size_t(5));
    // (Its time and asker are those of a case here: it is kept as another version.)
    QVERIFY(store.ReadRecord(4)->Decode().subject.starts_with(Gbk("问出行")));
    QCOMPARE(window_->tree()->cases()->records().size(), size_t(5));
    QCOMPARE(kelvari::store::CaseStore(laptop).Count(), size_t(2));

    // 备份卦例库: one whole archive in the chosen directory.
    const fs::path backups = dir_ / "backups";
    fs::create_directories(backups);
    choose_dir(backups);
    window_->command(MainWindow::Command::kBackup)->trigger();
    std::vector<fs::path> made;
    for (const auto& e : fs::directory_iterator(backups)) made.push_back(e.path());
    QCOMPARE(made.size(), size_t(1));
    QVERIFY(kelvari::backup::CheckBackup(made[0]).ok());
  }

  void saveAsOntoAnExistingFileAsksFirst() {
    CaseTree* tree = window_->tree();
    tree->setCurrentIndex(Node(tree, {1, 0, 0}));  // the Qi Men case
    const fs::path file = dir_ / "case.TXT";
    kelvari::ReplaceFileAtomically(file, "old");
    auto choose_file = [file] {
      QTimer::singleShot(0, [file] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
          if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) {
            d->selectFile(QString::fromStdString(file.string()));
            QMetaObject::invokeMethod(d, "accept", Qt::QueuedConnection);
          }
        }
      });
    };
    choose_file();
    QTimer::singleShot(100, [] { AnswerNextBox(QMessageBox::Cancel); });
    window_->command(MainWindow::Command::kSaveAs)->trigger();
    QCOMPARE(*kelvari::ReadFileIfExists(file), std::string("old"));

    choose_file();
    QTimer::singleShot(100, [] { AnswerNextBox(QMessageBox::Ok); });
    window_->command(MainWindow::Command::kSaveAs)->trigger();
    const std::string saved = *kelvari::ReadFileIfExists(file);
    QVERIFY(saved.find(Gbk("奇门的断语")) != std::string::npos);
    QVERIFY(saved.find(Gbk("值符")) != std::string::npos);  // the Qi Men layout
  }

  void addAndEditOpenTheEditorInTheRightMode() {
    QString title;
    bool qimen = false;
    auto close_editor = [&title, &qimen] {
      QTimer::singleShot(0, [&title, &qimen] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
          if (auto* e = qobject_cast<CaseEditor*>(w); e && e->isVisible()) {
            title = e->windowTitle();
            qimen = e->qimenMode();
            e->done(QDialog::Rejected);
          }
        }
      });
    };
    CaseTree* tree = window_->tree();
    tree->setCurrentIndex(Node(tree, {1, 0, 0}));  // under 奇门
    close_editor();
    window_->command(MainWindow::Command::kAddCase)->trigger();
    QCOMPARE(title, QStringLiteral("撰写卦例"));
    QVERIFY(qimen);
    tree->setCurrentIndex(Node(tree, {0, 0, 0}));
    close_editor();
    window_->command(MainWindow::Command::kEditCase)->trigger();
    QCOMPARE(title, QStringLiteral("修改卦例"));
    QVERIFY(!qimen);
  }

  void findDialogGivesTheChosenJu() {
    ChartFindDialog dialog(nullptr);
    auto* cb = dialog.findChild<QComboBox*>(QStringLiteral("CB"));
    QCOMPARE(cb->count(), 18);
    QCOMPARE(cb->currentIndex(), -1);  // no ju until one is chosen
    cb->setCurrentIndex(9);
    dialog.findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.criteria().ju, Gbk("阴一局"));
    QVERIFY(dialog.criteria().main_code.empty());
  }

  void findByMainHexagramAndF3() {
    CaseTree* tree = window_->tree();
    tree->setCurrentIndex(Node(tree, {0, 0, 0}));
    QTest::keyClick(window_.get(), Qt::Key_F3);  // no criteria yet: nothing happens
    QCOMPARE(LeafText(tree->currentIndex()), QStringLiteral("问婚一"));
    // Base hexagram 乾为天: the first match from the top, then F3 goes on to
    // the next one (Qi Men cases included), and stays at the last.
    window_->FindWith({"11111163", "", ""});
    QCOMPARE(LeafText(tree->currentIndex()), QStringLiteral("问婚一"));
    QTest::keyClick(window_.get(), Qt::Key_F3);
    QCOMPARE(LeafText(tree->currentIndex()), QStringLiteral("问婚二"));
    QTest::keyClick(window_.get(), Qt::Key_F3);
    QCOMPARE(LeafText(tree->currentIndex()), QStringLiteral("奇门婚"));
    QTest::keyClick(window_.get(), Qt::Key_F3);
    QCOMPARE(LeafText(tree->currentIndex()), QStringLiteral("奇门婚"));
    // Only a ju: only Qi Men cases with that ju prefix.
    window_->FindWith({"", "", Gbk("阳一局")});
    QCOMPARE(LeafText(tree->currentIndex()), QStringLiteral("奇门婚"));
    // The changed hexagram of 坤为地 with its top line moving.
    window_->FindWith({"", "10000011", ""});
    QCOMPARE(LeafText(tree->currentIndex()), QStringLiteral("问财"));
    // No match leaves the selection.
    window_->FindWith({"", "", Gbk("阴九局")});
    QCOMPARE(LeafText(tree->currentIndex()), QStringLiteral("问财"));
  }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
