// Qt's standard dialogs speak Chinese: the buttons under the program's own
// questions and the file dialog, seen through the main window's commands; and
// the About box names the version, the program directory and where to report
// problems. Each is saved as a picture (into $KELVARI_SHOT_DIR when set).
#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "app/ui/qt_translations.h"
#include "base/build_info.h"
#include "base/encoding.h"
#include "case_tree_testutil.h"
#include "mainwin/case_tree.h"
#include "mainwin/main_window.h"
#include "mainwin/splash.h"
#include "store/case_store.h"

namespace fs = std::filesystem;

namespace {

bool HasChinese(const QString& s) {
  for (QChar c : s) {
    if (c.unicode() >= 0x4e00 && c.unicode() <= 0x9fff) return true;
  }
  return false;
}

// Runs `check` on the next visible top-level window of type T, then closes it;
// looks again every 20 ms until the window is up (for at most 30 s).
template <typename T>
void OnNextWindow(std::function<void(T*)> check, int tries_left = 1500) {
  QTimer::singleShot(tries_left == 1500 ? 0 : 20, [check, tries_left] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* d = qobject_cast<T*>(w); d && d->isVisible()) {
        check(d);
        d->reject();
        return;
      }
    }
    if (tries_left > 0) OnNextWindow<T>(check, tries_left - 1);
  });
}

}  // namespace

class QtDialogsTest : public QObject {
  Q_OBJECT

 private:
  fs::path dir_;
  fs::path shots_;
  std::unique_ptr<MainWindow> window_;

  void Save(QWidget* w, const char* name) {
    QApplication::processEvents();
    QVERIFY(w->grab().save(QString::fromStdString((shots_ / name).string())));
  }

 private slots:
  void initTestCase() {
    QVERIFY2(kelvari::app::LoadQtChineseTranslations(*qApp),
             "qtbase_zh_CN is missing (Debian package qt6-translations-l10n)");
  }

  void init() {
    char tmpl[] = "/tmp/kelvari-dlg-XXXXXX";
    dir_ = mkdtemp(tmpl);
    const char* shots = std::getenv("KELVARI_SHOT_DIR");
    shots_ = shots != nullptr && *shots != '\0' ? fs::path(shots) : dir_;
    qputenv("XDG_CONFIG_HOME", QByteArray((dir_ / "config").c_str()));
    kelvari::store::CaseIndexRecord r;
    r.category = kelvari::encoding::Gbk("婚姻");
    r.subject = kelvari::encoding::Gbk("问婚");
    kelvari::store::CaseStore(dir_).AppendCaseText(kelvari::store::DAray(r),
                                                   kelvari::encoding::Gbk("断语\r\n"));
    window_ = std::make_unique<MainWindow>(dir_);
    window_->resize(900, 640);
    window_->show();
  }
  void cleanup() {
    window_.reset();
    fs::remove_all(dir_);
  }

  void questionBoxButtonsAreChinese() {
    auto* tree = window_->findChild<CaseTree*>(QStringLiteral("Tv"));
    tree->setCurrentIndex(Node(tree, {0, 0, 0}));
    QStringList buttons;
    OnNextWindow<QMessageBox>([&](QMessageBox* box) {
      for (QAbstractButton* b : box->buttons()) buttons << b->text();
      Save(box, "question-box.png");
    });
    window_->findChild<QAction*>(QStringLiteral("删除卦例"))->trigger();
    QCOMPARE(buttons.size(), 2);
    for (const QString& b : buttons) QVERIFY2(HasChinese(b), qPrintable(b));
    QVERIFY(buttons.contains(QStringLiteral("确定")));
    QVERIFY(buttons.contains(QStringLiteral("取消")));
    // Nothing was deleted: the question was cancelled.
    QCOMPARE(kelvari::store::CaseStore(dir_).Count(), size_t(1));
  }

  void fileDialogIsChinese() {
    QStringList texts;
    OnNextWindow<QFileDialog>([&](QFileDialog* d) {
      d->resize(760, 480);
      for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"}) {
        auto* label = d->findChild<QLabel*>(QString::fromLatin1(name));
        QVERIFY2(label, name);
        texts << label->text();
      }
      for (QAbstractButton* b : d->findChild<QDialogButtonBox*>()->buttons()) texts << b->text();
      Save(d, "file-dialog.png");
    });
    window_->findChild<QAction*>(QStringLiteral("导入"))->trigger();
    QCOMPARE(texts.size(), 5);
    for (const QString& t : texts)
      QVERIFY2(HasChinese(t), qPrintable(texts.join(QLatin1Char('|'))));
  }

  // The file dialog names the types of files in Chinese (from the default
  // locale, which the program makes Chinese).
  void fileTypesAreNamedInChinese() {
    QCOMPARE(QLocale().language(), QLocale::Chinese);
    QTemporaryDir dir;
    QFile text(dir.filePath(QStringLiteral("a.txt")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("x\n");
    text.close();
    QFileSystemModel model;
    const QModelIndex root = model.setRootPath(dir.path());
    QTRY_VERIFY(model.rowCount(root) == 1);
    const QString type = model.index(0, 2, root).data().toString();
    QVERIFY2(HasChinese(type), qPrintable(type));
  }

  void aboutNamesVersionProgramDirectoryAndReportPage() {
    const QString dir = QStringLiteral("/home/用户/.local/share/Kelvari");
    SplashWindow about(SplashWindow::Mode::kAbout, SplashWindow::ConfiguredLinks(), window_.get(),
                       dir);
    QCOMPARE(about.height(), 305);
    about.show();
    auto* facts = about.findChild<QLabel*>(QStringLiteral("AboutFacts"));
    QVERIFY(facts);
    QVERIFY(facts->toolTip().contains(QString::fromLatin1(kelvari::ProgramVersion())));
    QVERIFY(facts->toolTip().contains(dir));
    QVERIFY(facts->toolTip().contains(QStringLiteral("许可 GPL-3.0-or-later")));
    QVERIFY(facts->isVisible());
    auto* report = about.findChild<QLabel*>(QStringLiteral("AboutReport"));
    QVERIFY(report);
    QCOMPARE(report->property("kelvariUrl").toString(),
             QString::fromLatin1(kelvari::ReportAddress()));
    QVERIFY2(about.rect().contains(report->geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                       .arg(report->x())
                                                                       .arg(report->y())
                                                                       .arg(report->width())
                                                                       .arg(report->height())));
    Save(&about, "about-box.png");
  }
};

QTEST_MAIN(QtDialogsTest)
#include "qt_dialogs_test.moc"
