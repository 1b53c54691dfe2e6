// The options dialog run modally over the main window, and what its confirm
// changes there: the six-line style and the Qi Men trigram names now and at
// the next start; a cancel changes nothing.
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <cstdlib>
#include <filesystem>

#include "base/encoding.h"
#include "case_tree_testutil.h"
#include "mainwin/case_tree.h"
#include "mainwin/chart_panel.h"
#include "mainwin/main_window.h"
#include "options_testutil.h"
#include "qimen/ui/qimen_panel.h"
#include "store/case_store.h"
#include "userdata/categories.h"
#include "userdata/settings.h"
#include "userdata/ui/options_dialog.h"

namespace fs = std::filesystem;
using kelvari::encoding::Gbk;
using kelvari::store::CaseIndexRecord;
using kelvari::store::DAray;
using options_test::Child;
using options_test::ModalScript;

namespace {

DAray Record(const char* subject, int kind, const char* ju) {
  CaseIndexRecord r;
  r.gregorian_time = Gbk(" 2000年, 2月, 5日, 10时");
  r.lunar_time = Gbk(" 庚辰年, 戊寅月, 癸巳日, 丁巳时(午未空)");
  r.category = Gbk("婚姻");
  r.subject = Gbk(subject);
  r.gua_code = "11111114";
  r.gua_name = Gbk("乾为天");
  r.kind = static_cast<uint8_t>(kind);
  r.ju_prefix = Gbk(ju);
  return DAray(r);
}

// The step that sets the options in the dialog and confirms it.
ModalScript::Step ChooseOptions(bool gu_shi, bool luo_gong, bool add_category) {
  return [=](QWidget* w) {
    auto* dialog = qobject_cast<OptionsDialog*>(w);
    if (!dialog) qFatal("the options dialog did not open");
    Child<QRadioButton>(dialog, gu_shi ? "rgGuShi" : "rgXinShi")->setChecked(true);
    Child<QCheckBox>(dialog, "cbox4")->setChecked(luo_gong);
    if (add_category) {
      // The input box is the next dialog; the script's next step answers it.
      Child<QPushButton>(dialog, "AddCategoryBtn")->click();
    }
    Child<QPushButton>(dialog, "OKBtn")->click();
  };
}

}  // namespace

class OptionsMainWindowTest : public QObject {
  Q_OBJECT

 private:
  fs::path root_;
  fs::path dir_;

  std::unique_ptr<MainWindow> Start() {
    auto window = std::make_unique<MainWindow>(dir_);
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get())) qWarning("main window not active");
    return window;
  }
  static QModelIndex SixLineLeaf(MainWindow& w) { return Node(w.tree(), {0, 0, 0}); }
  static QModelIndex QimenLeaf(MainWindow& w) { return Node(w.tree(), {1, 0, 0}); }

  // What the main window's options command does with a confirmed dialog.
  static void ApplyConfirmed(MainWindow& window, const OptionsDialog& dialog) {
    window.setDisplaySettings(dialog.displaySettings());
    const kelvari::userdata::DisplaySettings& d = window.displaySettings();
    window.chartPanel()->SetOptions({d.gu_shi, d.qimen_jx, d.luo_gong});
    // Showing the selection again (the shown leaf forgotten).
    QModelIndex item = window.tree()->currentIndex();
    window.tree()->setCurrentIndex(item.parent());
    window.tree()->setCurrentIndex(item);
  }

 private slots:
  void init() {
    char tmpl[] = "/tmp/kelvari-options-mw-XXXXXX";
    root_ = mkdtemp(tmpl);
    dir_ = root_ / "home";
    fs::create_directories(dir_);
    qputenv("KELVARI_HOME", QByteArray(dir_.c_str()));
    qputenv("XDG_CONFIG_HOME", QByteArray((root_ / "config").c_str()));
    kelvari::store::CaseStore store(dir_);
    store.AppendCaseText(Record("问婚", 0, ""), Gbk("六爻的断语\r\n"));
    store.AppendCaseText(Record("奇门婚", 1, "阳一"), Gbk("奇门的断语\r\n"));
  }
  void cleanup() { fs::remove_all(root_); }

  void confirmedOptionsChangeTheShownCaseAndTheNextStart() {
    std::unique_ptr<MainWindow> window = Start();
    window->tree()->setCurrentIndex(SixLineLeaf(*window));
    QVERIFY(window->chartPanel()->traditionalShown());

    {
      ModalScript script;
      script.Then(ChooseOptions(false, false, true))
          .Then(ModalScript::Answer(QStringLiteral("求财")));
      OptionsDialog dialog(window->programDir(), window.get());
      QCOMPARE(dialog.exec(), int(QDialog::Accepted));
      QVERIFY(script.done());
      ApplyConfirmed(*window, dialog);
    }
    QVERIFY(window->chartPanel()->modernShown());
    QVERIFY(!window->displaySettings().gu_shi);
    window->tree()->setCurrentIndex(QimenLeaf(*window));
    QVERIFY(window->chartPanel()->qimenShown());
    QVERIFY(!window->chartPanel()->qimenPanel()->box(1)->trigramShown());
    // The editor's category list reads what the confirm stored.
    QCOMPARE(kelvari::userdata::AllCategories(dir_).back(), Gbk("求财"));

    // The next start reads the stored options.
    window.reset();
    window = Start();
    QVERIFY(!window->displaySettings().gu_shi);
    QVERIFY(!window->displaySettings().luo_gong);
    window->tree()->setCurrentIndex(SixLineLeaf(*window));
    QVERIFY(window->chartPanel()->modernShown());
    window->tree()->setCurrentIndex(QimenLeaf(*window));
    QVERIFY(!window->chartPanel()->qimenPanel()->box(1)->trigramShown());
  }

  void aCancelledDialogChangesNothing() {
    std::unique_ptr<MainWindow> window = Start();
    {
      ModalScript script;
      script.Then([](QWidget* w) {
        Child<QRadioButton>(w, "rgXinShi")->setChecked(true);
        Child<QPushButton>(w, "CancelBtn")->click();
      });
      OptionsDialog dialog(window->programDir(), window.get());
      QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    }
    window.reset();
    window = Start();
    QVERIFY(window->displaySettings() == kelvari::userdata::DisplaySettings{});
    window->tree()->setCurrentIndex(SixLineLeaf(*window));
    QVERIFY(window->chartPanel()->traditionalShown());
  }
};

QTEST_MAIN(OptionsMainWindowTest)
#include "options_main_window_test.moc"
