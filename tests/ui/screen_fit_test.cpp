// The main window on small screens: the chart gives way before the case
// tree, the header keeps the lunar text whole, a squeezed tree width is not
// remembered, and the chart area's first look.
#include <QApplication>
#include <QDockWidget>
#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTreeView>
#include <QtTest>
#include <cstdlib>
#include <filesystem>

#include "base/encoding.h"
#include "base/file_util.h"
#include "mainwin/case_results.h"
#include "mainwin/case_search_panel.h"
#include "mainwin/case_tree.h"
#include "mainwin/chart_panel.h"
#include "mainwin/header_bar.h"
#include "mainwin/main_window.h"
#include "qimen/ui/qimen_panel.h"
#include "sixline/ui/sixline_panels.h"
#include "store/case_store.h"
#include "userdata/ini_profile.h"
#include "widgets/chart_widgets.h"

namespace fs = std::filesystem;
using kelvari::encoding::Gbk;

namespace {

kelvari::store::DAray Record(bool qimen) {
  kelvari::store::CaseIndexRecord r;
  r.gregorian_time = Gbk(" 2026年, 12月, 22日, 10时");
  r.lunar_time = Gbk(" 丙午年, 庚子月, 庚午日, 辛巳时(戌亥空)");
  r.asker = Gbk("李先生");
  r.interpreter = Gbk("王明");
  r.category = Gbk(qimen ? "婚姻" : "求财");
  r.subject = Gbk(qimen ? "问婚期" : "问今年投资店铺能否获利");
  if (qimen) {
    r.kind = kelvari::store::kKindQimen;
    r.ju_prefix = Gbk("阳七");
  } else {
    r.gua_code = "11111114";
    r.gua_name = Gbk("乾为天");
    r.moving_flags = {0, 0, 1, 0, 0, 1};
    r.method = Gbk("摇钱起卦");
  }
  return kelvari::store::DAray(r);
}

kelvari::cases::FindCriteria QimenCase() {
  kelvari::cases::FindCriteria c;
  c.ju = Gbk("阳七局");
  return c;
}

kelvari::cases::FindCriteria SixLineCase() {
  kelvari::cases::FindCriteria c;
  c.main_code = "11111114";
  return c;
}

// Relative luminance and contrast ratio of two colours (WCAG 2 formulas).
double Luminance(const QColor& c) {
  auto channel = [](double v) {
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}
double Contrast(const QColor& a, const QColor& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

void GrabIfAsked(QWidget* w, const QString& name) {
  const QString dir = qEnvironmentVariable("KELVARI_GRAB_DIR");
  if (dir.isEmpty()) return;
  QApplication::processEvents();
  w->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

}  // namespace

class ScreenFitTest : public QObject {
  Q_OBJECT

 private:
  fs::path dir_;
  std::unique_ptr<MainWindow> window_;

  fs::path LayoutFile() const { return dir_ / "config" / "Kelvari" / "TESSLI.INI"; }
  QSplitter* Splitter() const {
    return window_->findChild<QSplitter*>(QStringLiteral("RxSplitter1"));
  }
  int TreeWidth() const { return Splitter()->sizes().value(0); }
  void Open() {
    window_ = std::make_unique<MainWindow>(dir_);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  }
  // The window as large as a maximised window on a screen of this size
  // (less a title bar and a panel).
  void FitTo(int screen_width, int screen_height) {
    window_->resize(screen_width, screen_height - 60);
    QApplication::processEvents();
  }

 private slots:
  void init() {
    char tmpl[] = "/tmp/kelvari-fit-XXXXXX";
    dir_ = mkdtemp(tmpl);
    qputenv("XDG_CONFIG_HOME", QByteArray((dir_ / "config").c_str()));
    kelvari::store::CaseStore store(dir_);
    store.AppendCaseText(Record(false), Gbk("世爻持父母戌土。\r\n"));
    store.AppendCaseText(Record(true), Gbk("值符加时干。\r\n"));
  }
  void cleanup() {
    window_.reset();
    fs::remove_all(dir_);
  }

  // On the screens the program is made for, a Qi Men case leaves the tree
  // its width: the chart scrolls sideways instead, the window is never wider
  // than the screen, and the lunar text shows whole with its void branches.
  void smallScreensKeepTheTreeAndTheLunarText_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("1024x768") << 1024 << 768;
    QTest::newRow("800x600") << 800 << 600;
  }
  void smallScreensKeepTheTreeAndTheLunarText() {
    QFETCH(int, width);
    QFETCH(int, height);
    Open();
    FitTo(width, height);
    const int tree_width = TreeWidth();
    QCOMPARE(tree_width, window_->tree()->ReadableWidth());  // the readable default
    window_->FindWith(QimenCase());
    QVERIFY(window_->chartPanel()->qimenShown());
    QApplication::processEvents();
    QVERIFY2(window_->minimumSizeHint().width() <= width,
             qPrintable(QStringLiteral("needs %1").arg(window_->minimumSizeHint().width())));
    QVERIFY(window_->width() <= width);
    QCOMPARE(TreeWidth(), tree_width);

    auto* lunar = window_->findChild<kelvari::mainwin::ValueLabel*>(QStringLiteral("YinLiLbl"));
    QVERIFY(lunar->text().endsWith(QStringLiteral("(戌亥空)")));
    QVERIFY(lunar->isVisible());
    QVERIFY2(!lunar->isCut(),
             qPrintable(QStringLiteral("%1 px for the lunar text").arg(lunar->width())));

    // Every palace box lies inside the chart area or can be scrolled to.
    auto* scroll = window_->findChild<QScrollArea*>(QStringLiteral("ChartScroll"));
    QVERIFY(scroll);
    const int plate_right =
        window_->chartPanel()->qimenPanel()->mapTo(scroll->widget(), QPoint(0, 0)).x() +
        window_->chartPanel()->qimenPanel()->minimumSizeHint().width();
    QVERIFY(plate_right <= scroll->viewport()->width() + scroll->horizontalScrollBar()->maximum());
    // No row of the chart hides under the scroll bar.
    QVERIFY(scroll->viewport()->height() >=
            window_->chartPanel()->qimenPanel()->minimumSizeHint().height());
    GrabIfAsked(window_.get(), QStringLiteral("qimen-%1x%2").arg(width).arg(height));

    window_->FindWith(SixLineCase());
    QApplication::processEvents();
    QCOMPARE(TreeWidth(), tree_width);
    QVERIFY(!lunar->isCut());
    GrabIfAsked(window_.get(), QStringLiteral("sixline-%1x%2").arg(width).arg(height));
  }

  // The start as under a window manager: the window comes up at its own
  // size, larger than a small screen, and is then maximised to the screen's
  // free area; before and after a Qi Men case is shown the tree keeps its
  // readable width, and that is what the layout file keeps. A later start
  // reads the layout file of a run on this screen or on a larger one.
  void theTreeIsReadableFromTheFirstFrameUnderAWindowManager_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("earlier_width");  // 0: the first start
    QTest::addColumn<int>("earlier_height");
    QTest::newRow("800x600 first start") << 800 << 600 << 0 << 0;
    QTest::newRow("800x600 after 800x600") << 800 << 600 << 800 << 600;
    QTest::newRow("800x600 after 1600x1000") << 800 << 600 << 1600 << 1000;
    QTest::newRow("1024x768 first start") << 1024 << 768 << 0 << 0;
    QTest::newRow("1024x768 after 1024x768") << 1024 << 768 << 1024 << 768;
    QTest::newRow("1024x768 after 1600x1000") << 1024 << 768 << 1600 << 1000;
  }
  void theTreeIsReadableFromTheFirstFrameUnderAWindowManager() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, earlier_width);
    QFETCH(int, earlier_height);
    constexpr int kTitleBar = 19;
    auto start = [&](int w, int h) {
      window_ = std::make_unique<MainWindow>(dir_);
      window_->show();
      QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
      QApplication::processEvents();
      window_->setGeometry(0, kTitleBar, w, h - kTitleBar);
      QApplication::processEvents();
    };
    if (earlier_width > 0) {
      start(earlier_width, earlier_height);
      window_->FindWith(QimenCase());
      QApplication::processEvents();
      window_->close();
      window_.reset();
    }
    start(width, height);
    const int readable = window_->tree()->ReadableWidth();
    QVERIFY(window_->width() <= width);
    QCOMPARE(TreeWidth(), readable);
    window_->FindWith(QimenCase());
    QApplication::processEvents();
    QVERIFY(window_->width() <= width);
    QCOMPARE(TreeWidth(), readable);
    window_->FindWith(SixLineCase());
    QApplication::processEvents();
    QCOMPARE(TreeWidth(), readable);
    window_->close();
    const kelvari::userdata::IniDocument doc = kelvari::userdata::IniProfile(LayoutFile()).Load();
    QCOMPARE(doc.Get("TForm1", "Tv.Width").value_or(""), std::to_string(readable));
  }

  // A window too small for the tree squeezes it for the while, but the width
  // the user gave it comes back when there is room again and is what the
  // layout file keeps.
  // With the full-text search open on an 800 x 600 screen the window still
  // fits under a title bar, and the panel gets a share of the height with
  // room for rows of results, not one.
  void theFullTextSearchFitsASmallScreen() {
    Open();
    FitTo(800, 600);
    window_->command(MainWindow::Command::kFullTextSearch)->trigger();
    QApplication::processEvents();
    const int free_height = 600 - 30;  // a title bar and a little more
    QVERIFY2(window_->minimumSizeHint().height() <= free_height,
             qPrintable(QStringLiteral("needs %1").arg(window_->minimumSizeHint().height())));
    QVERIFY(window_->height() <= free_height);
    auto* dock = window_->findChild<QDockWidget*>(QStringLiteral("SearchDock"));
    QVERIFY(dock && dock->isVisible());
    // A third of the shared height, or all the chart area can spare.
    const int shared = dock->height() + window_->centralWidget()->height();
    QVERIFY2(dock->height() >= shared / 3 - 2 ||
                 window_->centralWidget()->height() <=
                     window_->centralWidget()->minimumSizeHint().height() + 2,
             qPrintable(QStringLiteral("%1 px for the panel").arg(dock->height())));
    QTreeView* results = window_->searchPanel()->results();
    QVERIFY2(
        results->viewport()->height() >= 2 * results->fontMetrics().height(),
        qPrintable(QStringLiteral("%1 px for the results").arg(results->viewport()->height())));
  }

  void aSqueezedTreeWidthIsNotRemembered() {
    fs::create_directories(LayoutFile().parent_path());
    kelvari::ReplaceFileAtomically(LayoutFile(), "[TForm1]\r\nTv.Width=300\r\n");
    Open();
    FitTo(1024, 768);
    QCOMPARE(TreeWidth(), 300);
    window_->FindWith(QimenCase());
    window_->resize(520, 600);
    QApplication::processEvents();
    QVERIFY(TreeWidth() < 300);
    window_->resize(1000, 700);
    QApplication::processEvents();
    QCOMPARE(TreeWidth(), 300);
    window_->resize(520, 600);
    QApplication::processEvents();
    window_->close();
    const kelvari::userdata::IniDocument doc = kelvari::userdata::IniProfile(LayoutFile()).Load();
    QCOMPARE(doc.Get("TForm1", "Tv.Width").value_or(""), std::string("300"));
  }

  // Before any case is chosen the chart area shows the configured style's
  // panel, empty: faint bars where the six lines go.
  void theChartAreaStartsWithTheConfiguredStyle_data() {
    QTest::addColumn<bool>("gu_shi");
    QTest::newRow("traditional") << true;
    QTest::newRow("modern") << false;
  }
  void theChartAreaStartsWithTheConfiguredStyle() {
    QFETCH(bool, gu_shi);
    fs::create_directories(dir_ / "config" / "Kelvari");
    kelvari::ReplaceFileAtomically(dir_ / "config" / "Kelvari" / "TESSLI",
                                   gu_shi ? "[TESSLY]\r\nGuShi=1\r\n" : "[TESSLY]\r\nGuShi=0\r\n");
    Open();
    FitTo(1024, 768);
    kelvari::mainwin::ChartPanel* panel = window_->chartPanel();
    QCOMPARE(panel->traditionalShown(), gu_shi);
    QCOMPARE(panel->modernShown(), !gu_shi);
    QWidget* page = gu_shi ? static_cast<QWidget*>(panel->traditionalPanel())
                           : static_cast<QWidget*>(panel->modernPanel());
    const QImage shot = page->grab().toImage();
    const QColor blank = shot.pixelColor(2, shot.height() - 2);
    int marked = 0;
    for (int y = 0; y < shot.height(); y += 2) {
      for (int x = 0; x < shot.width(); x += 2) marked += shot.pixelColor(x, y) != blank ? 1 : 0;
    }
    QVERIFY2(marked > 200, qPrintable(QStringLiteral("%1 marked pixels").arg(marked)));
    GrabIfAsked(window_.get(),
                gu_shi ? QStringLiteral("start-traditional") : QStringLiteral("start-modern"));

    // A case fills the panel; a category empties the chart area again.
    window_->FindWith(SixLineCase());
    QVERIFY(gu_shi ? !panel->traditionalPanel()->isEmpty() : !panel->modernPanel()->isEmpty());
  }

  // The trigram behind a palace's cells stays, faint enough that the door
  // and star drawn over it keep their contrast.
  // At every window width the header shows the Gregorian and the lunar text
  // whole: it wraps the lunar text to a row of its own before either is cut.
  void theHeaderWrapsBeforeItCutsAtEveryWidth() {
    Open();
    auto* gregorian =
        window_->findChild<kelvari::mainwin::ValueLabel*>(QStringLiteral("GongLiLbl"));
    auto* lunar = window_->findChild<kelvari::mainwin::ValueLabel*>(QStringLiteral("YinLiLbl"));
    QVERIFY(gregorian && lunar);
    for (const bool qimen : {false, true}) {
      window_->FindWith(qimen ? QimenCase() : SixLineCase());
      for (int width = 760; width <= 1300; width += 4) {
        window_->resize(width, 700);
        QApplication::processEvents();
        QVERIFY2(!gregorian->isCut() && !lunar->isCut(),
                 qPrintable(QStringLiteral("%1 case cut at a %2 px window: %3 / %4")
                                .arg(qimen ? "a Qi Men" : "a six-line")
                                .arg(width)
                                .arg(gregorian->width())
                                .arg(lunar->width())));
      }
    }
  }

  // The trigram name drawn behind a palace can be read, yet stays far lighter
  // than the stems and stars in front of it.
  void theTrigramBehindThePalaceIsReadableButFaint() {
    Open();
    window_->FindWith(QimenCase());
    kelvari::qimen::ui::PalaceBox* box = window_->chartPanel()->qimenPanel()->box(9);
    QWidget* trigram = box->findChild<QWidget*>(QStringLiteral("GuaLbl9"));
    QVERIFY(trigram && trigram->isVisible());
    const QColor ink = trigram->palette().color(QPalette::WindowText);
    const QColor paper = box->palette().color(QPalette::Window);
    QVERIFY2(Contrast(ink, paper) >= 1.5 && Contrast(ink, paper) < 2.5,
             qPrintable(QStringLiteral("contrast %1").arg(Contrast(ink, paper))));
    const QColor stems = kelvari::widgets::InkColour();
    QVERIFY(Contrast(stems, paper) > 4 * Contrast(ink, paper));
  }
};

QTEST_MAIN(ScreenFitTest)
#include "screen_fit_test.moc"
