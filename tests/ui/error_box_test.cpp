// The one error box: a command that fails is ended where it started, the
// user reads what failed, and the program goes on.

#include "base/ui/error_box.h"

#include <QApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <filesystem>
#include <fstream>

#include "base/encoding.h"
#include "base/io_error.h"
#include "case_tree_testutil.h"
#include "mainwin/case_tree.h"
#include "mainwin/main_window.h"
#include "print/print_preview.h"
#include "qimen/ui/pattern_choice.h"
#include "store/case_store.h"
#include "userdata/ui/note_menus.h"
#include "widgets/information_box.h"

class ErrorBoxTest : public QObject {
  Q_OBJECT

  struct Box {
    QString title, text;
    bool operator==(const Box&) const = default;
  };

 private slots:
  void init() {
    boxes_.clear();
    answered_.clear();
    // Each box is answered once, later from the event loop, so that a box
    // its answer opens (the error after "存盘") is seen and answered too.
    connect(&closer_, &QTimer::timeout, this, [this] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (box == nullptr || !box->isVisible() || answered_.contains(box)) continue;
        answered_.push_back(box);
        boxes_.push_back({box->windowTitle(), box->text()});
        QAbstractButton* answer = box->button(QMessageBox::Save) ? box->button(QMessageBox::Save)
                                                                 : box->button(QMessageBox::Ok);
        QMetaObject::invokeMethod(answer, &QAbstractButton::click, Qt::QueuedConnection);
      }
    });
    closer_.start(20);
  }
  void cleanup() {
    closer_.stop();
    closer_.disconnect();
  }

  void aFailedCommandShowsTheFileAndTheReasonUnderTheSentence() {
    bool went_on = false;
    kelvari::ui::RunCommand(nullptr, [] {
      throw kelvari::IoError("cannot write /home/u/Kelvari/Vantel.DAT: No space left on device");
    });
    went_on = true;
    QVERIFY(went_on);
    QCOMPARE(boxes_.size(), size_t{1});
    QCOMPARE(boxes_[0].title, QStringLiteral("信息框"));
    QCOMPARE(boxes_[0].text,
             QStringLiteral("软件发生非法错误，请及时联系作者！\n"
                            "cannot write /home/u/Kelvari/Vantel.DAT: No space left on device"));
  }

  // Something that says nothing of itself still ends in the box: the sentence alone.
  void anUnknownFailureShowsTheSentenceAlone() {
    kelvari::ui::RunCommand(nullptr, [] { throw 42; });
    QCOMPARE(boxes_.size(), size_t{1});
    QCOMPARE(boxes_[0].text, QStringLiteral("软件发生非法错误，请及时联系作者！"));
  }

  // A store that fails under a window's command (its intent file cannot be
  // opened): "删除卦例", once confirmed, ends in the box, which names the file
  // and the reason; the window goes on and the case stays.
  void aStoreFailureUnderTheMainWindowReachesTheBox() {
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const std::filesystem::path dir = home.path().toStdString();
    qputenv("XDG_CONFIG_HOME", QByteArray((dir / "config").c_str()));
    {
      kelvari::store::CaseIndexRecord r;
      r.category = kelvari::encoding::Gbk("婚姻");
      r.subject = kelvari::encoding::Gbk("问婚");
      r.gua_code = "11111114";
      kelvari::store::CaseStore(dir).AppendCaseText(kelvari::store::DAray(r), "text\r\n");
    }
    MainWindow window(dir);
    window.show();
    window.tree()->setCurrentIndex(Node(window.tree(), {0, 0, 0}));
    std::filesystem::create_directory(dir / "Vantel.JNL");
    window.command(MainWindow::Command::kDeleteCase)->trigger();
    QTRY_COMPARE(boxes_.size(), size_t{2});  // the question, then the error
    QVERIFY2(boxes_[1].text.startsWith(
                 QStringLiteral("软件发生非法错误，请及时联系作者！\ncannot open ")),
             qPrintable(boxes_[1].text));
    QVERIFY(boxes_[1].text.contains(QStringLiteral("Vantel.JNL: Is a directory")));
    QVERIFY(window.isVisible());
    std::filesystem::remove(dir / "Vantel.JNL");
    QCOMPARE(kelvari::store::CaseStore(dir).Count(), size_t{1});
  }

  // Handlers that Qt's own code calls (a dialog's button, the print
  // preview's painting, a window's closing) end a failure in the box as well,
  // and the window they belong to goes on.

  void aPatternTextThatCannotBeReadReachesTheBox() {
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const std::filesystem::path dir = home.path().toStdString();
    std::filesystem::create_directory(dir / "GEDIM.DAT");
    PatternChoiceDialog dialog(dir, nullptr);
    dialog.show();
    dialog.findChild<QListWidget*>(QStringLiteral("CheckListBox1"))->setCurrentRow(0);
    dialog.findChild<QPushButton*>(QStringLiteral("BitBtn3"))->click();  // "详细"
    QTRY_COMPARE(boxes_.size(), size_t{1});
    QVERIFY2(boxes_[0].text.contains(QStringLiteral("GEDIM.DAT")), qPrintable(boxes_[0].text));
    QVERIFY(dialog.isVisible());
  }

  void aReportThatCannotBeWrittenReachesTheBox() {
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString pdf = home.filePath(QStringLiteral("no-such-dir/report.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    SixLineReportForm view(&printer);
    QTimer::singleShot(0, [] {
      auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) return;
      if (auto* preview = dialog->findChild<QPrintPreviewWidget*>()) preview->print();
      dialog->reject();
    });
    QWidget parent;
    view.Preview(kelvari::print::SixLineReportData{}, &parent);
    QCOMPARE(boxes_.size(), size_t{1});
    QVERIFY2(boxes_[0].text.endsWith(QStringLiteral("cannot print the report to ") + pdf),
             qPrintable(boxes_[0].text));
  }

  // "存盘" on closing a note whose folder cannot be made: the box, and the
  // note stays open with the text, still unsaved.
  void aNoteThatCannotBeSavedOnClosingStaysOpen() {
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const std::filesystem::path dir = home.path().toStdString();
    qputenv("XDG_CONFIG_HOME", QByteArray((dir / "config").c_str()));
    std::ofstream(dir / "DAT") << "not a folder";
    QPointer<NoteWindow> note =
        kelvari::userdata::OpenNoteWindow(dir, QStringLiteral("日记"), 1, nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(note.data()));
    note->setEditable(true);
    note->findChild<QPlainTextEdit*>(QStringLiteral("M"))
        ->insertPlainText(QStringLiteral("今天问财"));
    QVERIFY(!note->close());
    QCOMPARE(boxes_.size(), size_t{2});  // the question, then the error
    QVERIFY2(boxes_[1].text.contains(QStringLiteral("DAT")), qPrintable(boxes_[1].text));
    QVERIFY(note && note->isVisible());
    QCOMPARE(note->text(), QStringLiteral("今天问财"));
    QVERIFY(note->hasUnsavedText());
    delete note.data();
  }

  void aCommandThatSucceedsShowsNothing() {
    int runs = 0;
    kelvari::ui::RunCommand(nullptr, [&runs] { ++runs; });
    QCOMPARE(runs, 1);
    QTest::qWait(60);
    QVERIFY(boxes_.empty());
  }

 private:
  QTimer closer_;
  std::vector<Box> boxes_;
  QList<QPointer<QMessageBox>> answered_;
};

QTEST_MAIN(ErrorBoxTest)
#include "error_box_test.moc"
