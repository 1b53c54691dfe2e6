// The chart panel with six-line cases, driven by object name: both styles,
// the pictures, the changed hexagram, the spirits, the style button, the name
// and palace clicks, the header bar, the report read-out and the hover hints.
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

#include "chart_testutil.h"
#include "mainwin/chart_panel.h"
#include "mainwin/header_bar.h"
#include "refdata/keyed_text.h"
#include "sixline/ui/sixline_panels.h"
#include "widgets/chart_widgets.h"

using chart_test::Gbk;
using chart_test::HoverOver;
using chart_test::LabelText;
using chart_test::SixCase;
using kelvari::mainwin::ChartPanel;
using kelvari::mainwin::HeaderBar;
using kelvari::refdata::KeyedFile;
using kelvari::userdata::DisplaySettings;

namespace {

// 乾为天 with lines 4 and 1 moving on a 甲 day: changed hexagram 巽为风.
const char* const kJiaDay = "己卯年, 丁丑月, 甲子日, 乙丑时(戌亥空)";
const char* const kGengDay = "己卯年, 丁丑月, 庚午日, 丁丑时(戌亥空)";

QString N(const char* prefix, int n) { return QString::fromLatin1(prefix) + QString::number(n); }

}  // namespace

class ChartSixLineTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void movingLinesTraditional();
  void movingLinesModern();
  void picturesFollowTheMovingState_data();
  void picturesFollowTheMovingState();
  void noMovingLineLeavesTheChangedColumnsEmpty();
  void spiritsFollowTheDayStem_data();
  void spiritsFollowTheDayStem();
  void styleButtonCycle_data();
  void styleButtonCycle();
  void hexagramNameClicks_data();
  void hexagramNameClicks();
  void hexagramNameOfCaption_data();
  void hexagramNameOfCaption();
  void palaceButtonHandsOverTheCase();
  void headerShowsEachFieldUpToItsZeroByte();
  void clearDisplayEmptiesEverything();
  void reportCopiesTheModernPanelInEitherStyle();
  void hoverHints_data();
  void hoverHints();
  void hintOfACaptionWithoutTextKeepsThePreviousHint();

 private:
  void Show(const kelvari::mainwin::SixLineCaseView& v) { panel_->ShowSixLineCase(v); }
  void ClickStyle() {
    QTest::mouseClick(panel_->findChild<QPushButton*>("StyleBtn"), Qt::LeftButton);
  }
  QString T(const char* name) const { return LabelText(window_, QString::fromLatin1(name)); }
  QString T(const QString& name) const { return LabelText(window_, name); }

  QTemporaryDir dir_;
  QWidget* window_ = nullptr;
  ChartPanel* panel_ = nullptr;
  HeaderBar* bar_ = nullptr;
};

void ChartSixLineTest::init() {
  QVERIFY(dir_.isValid());
  window_ = new QWidget;
  auto* layout = new QVBoxLayout(window_);
  panel_ = new ChartPanel(dir_.path().toStdString(), window_);
  bar_ = new HeaderBar(window_);
  panel_->AttachHeaderBar(bar_);
  layout->addWidget(panel_);
  layout->addWidget(bar_);
  window_->resize(900, 360);
  panel_->SetKind(false);
  panel_->SetOptions(DisplaySettings{});
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_));
}

void ChartSixLineTest::cleanup() {
  delete window_;
  window_ = nullptr;
}

void ChartSixLineTest::movingLinesTraditional() {
  Show(SixCase("11111114", "乾为天", "001001", kJiaDay));
  QVERIFY(panel_->traditionalShown());
  QCOMPARE(T("Gualbl"), QStringLiteral("乾为天"));
  QVERIFY(chart_test::Label(window_, "ZhiLbl")->isVisible());
  QCOMPARE(T("ZhiLbl"), QStringLiteral("之"));
  QCOMPARE(T("gualbl2"), QStringLiteral("巽为风"));
  QVERIFY(chart_test::Label(window_, "gualbl2")->isVisible());

  // Row i (from the top) is line 7 - i: spirit, changed relative, relative,
  // mark, branch, changed branch.
  const struct {
    const char *spirit, *moved_relative, *relative, *mark, *branch, *moved_branch;
  } rows[6] = {
      {"玄武", "", "父母", "世", "戌", ""},     {"白虎", "", "兄弟", "", "申", ""},
      {"腾蛇", "父母", "官鬼", "", "午", "未"}, {"勾陈", "", "父母", "应", "辰", ""},
      {"朱雀", "", "妻财", "", "寅", ""},       {"青龙", "父母", "子孙", "", "子", "丑"},
  };
  for (int i = 1; i <= 6; ++i) {
    const auto& r = rows[i - 1];
    QCOMPARE(T(N("Llbl", i)), QString::fromUtf8(r.spirit));
    QCOMPARE(T(N("Q2lbl", i)), QString::fromUtf8(r.moved_relative));
    QCOMPARE(T(N("Qlbl", i)), QString::fromUtf8(r.relative));
    QCOMPARE(T(N("SYlbl", i)), QString::fromUtf8(r.mark));
    QCOMPARE(T(N("Label", i)), QString::fromUtf8(r.branch));
    QCOMPARE(T(N("Label2_", i)), QString::fromUtf8(r.moved_branch));
  }
  // 乾为天 lacks no relative: no hidden line.
  for (const char* name : {"FLbl1", "FLbl2", "FLbl3", "FLbl4", "Flbl5", "FLbl6"})
    QCOMPARE(T(name), QString());
  QCOMPARE(panel_->findChild<QPushButton*>("PalaceBtn")->text(), QStringLiteral("乾宫属金"));
}

void ChartSixLineTest::movingLinesModern() {
  Show(SixCase("11111114", "乾为天", "001001", kJiaDay));
  ClickStyle();
  QVERIFY(panel_->modernShown());
  QCOMPARE(T("XGualbl1"), QStringLiteral("<< 乾为天 >>"));
  QCOMPARE(T("XGualbl2"), QStringLiteral("<< 巽为风 >>"));
  // hidden, text, symbol, mark, changed text, changed symbol, changed mark, spirit
  const char* rows[6][8] = {
      {"", "父母戌土", "/", "世", "妻财卯木", "/", "世", "玄武"},
      {"", "兄弟申金", "/", "", "官鬼巳火", "/", "", "白虎"},
      {"", "官鬼午火", "O", "", "父母未土", "//", "", "腾蛇"},
      {"", "父母辰土", "/", "应", "兄弟酉金", "/", "应", "勾陈"},
      {"", "妻财寅木", "/", "", "子孙亥水", "/", "", "朱雀"},
      {"", "子孙子水", "O", "", "父母丑土", "//", "", "青龙"},
  };
  for (int i = 1; i <= 6; ++i) {
    const QStringList shown = {T(N("Label", 53 + i)), T(N("XL", i)),       T(N("XSlbl", i)),
                               T(N("BL", i)),         T(N("XXL", i)),      T(N("XXSlbl", i)),
                               T(N("BBL", i)),        T(N("Label", 8 + i))};
    QStringList want;
    for (const char* s : rows[i - 1]) want << QString::fromUtf8(s);
    QCOMPARE(shown, want);
  }
  // The symbols of moving lines are red, the others in ink.
  QCOMPARE(chart_test::Label(window_, "XSlbl3")->palette().color(QPalette::WindowText),
           kelvari::widgets::RedColour());
  QCOMPARE(chart_test::Label(window_, "XSlbl1")->palette().color(QPalette::WindowText),
           kelvari::widgets::InkColour());
}

void ChartSixLineTest::picturesFollowTheMovingState_data() {
  QTest::addColumn<QString>("code");
  QTest::addColumn<QString>("moving");
  QTest::addColumn<QStringList>("pictures");  // rows from the top
  QTest::newRow("乾为天, lines 4 and 1")
      << "11111114"
      << "001001" << QStringList{"YANG1", "YANG1", "DYANG1", "YANG1", "YANG1", "DYANG1"};
  QTest::newRow("风地观, none") << "11000036"
                                << "000000"
                                << QStringList{"YANG1", "YANG1", "YIN1", "YIN1", "YIN1", "YIN1"};
  QTest::newRow("风地观, lines 6 and 1")
      << "11000036"
      << "100001" << QStringList{"DYANG1", "YANG1", "YIN1", "YIN1", "YIN1", "DYIN1"};
}

void ChartSixLineTest::picturesFollowTheMovingState() {
  QFETCH(QString, code);
  QFETCH(QString, moving);
  QFETCH(QStringList, pictures);
  const char* name = code == "11111114" ? "乾为天" : "风地观";
  Show(SixCase(code.toLatin1().constData(), name, moving.toLatin1().constData(), kJiaDay));
  for (int i = 1; i <= 6; ++i) {
    QLabel* image = chart_test::Label(window_, N("Image", i));
    QVERIFY(image);
    QCOMPARE(image->property("picture").toString(), pictures[i - 1]);
    QVERIFY(!image->pixmap().isNull());
    QCOMPARE(image->size(), QSize(150, 20));
  }
}

void ChartSixLineTest::noMovingLineLeavesTheChangedColumnsEmpty() {
  // First a case with moving lines, so that emptying is what is tested.
  Show(SixCase("11111114", "乾为天", "001001", kJiaDay));
  Show(SixCase("11000036", "风地观", "000000", kJiaDay));
  QCOMPARE(T("Gualbl"), QStringLiteral("风地观"));
  QVERIFY(chart_test::Label(window_, "ZhiLbl")->isHidden());
  QVERIFY(chart_test::Label(window_, "gualbl2")->isHidden());
  QCOMPARE(T("gualbl2"), QString());
  QCOMPARE(T("XGualbl1"), QStringLiteral("<< 风地观 >>"));
  QCOMPARE(T("XGualbl2"), QString());
  for (int i = 1; i <= 6; ++i) {
    for (const char* changed : {"Q2lbl", "Label2_", "XXL", "XXSlbl", "BBL"})
      QCOMPARE(T(N(changed, i)), QString());
  }
  // Its two hidden lines show, red, in both panels.
  QCOMPARE(T("FLbl2"), QStringLiteral("伏申金兄弟"));
  QCOMPARE(T("FLbl6"), QStringLiteral("伏子水子孙"));
  QCOMPARE(T("Label55"), QStringLiteral("伏申金兄弟"));
  QCOMPARE(T("Label59"), QStringLiteral("伏子水子孙"));
  QCOMPARE(chart_test::Label(window_, "FLbl2")->palette().color(QPalette::WindowText),
           kelvari::widgets::RedColour());
  QCOMPARE(T("SYlbl3"), QStringLiteral("世"));
  QCOMPARE(T("SYlbl6"), QStringLiteral("应"));
}

void ChartSixLineTest::spiritsFollowTheDayStem_data() {
  QTest::addColumn<QString>("second_lunar");
  QTest::addColumn<QString>("line1");
  QTest::addColumn<QString>("line6");
  // The first case is always on a 庚 day: 白虎 on line 1, 腾蛇 on line 6.
  QTest::newRow("壬 day places anew") << "己卯年, 丁丑月, 壬申日, 庚子时(戌亥空)"
                                      << "玄武"
                                      << "白虎";
  QTest::newRow("甲 day places anew") << QString::fromUtf8(kJiaDay) << "青龙"
                                      << "玄武";
  QTest::newRow("no 日 keeps them") << "己卯年, 丁丑月"
                                    << "白虎"
                                    << "腾蛇";
  QTest::newRow("no stem before 日 keeps them") << "己卯年, 丁丑月, 子子日, 乙丑时"
                                                << "白虎"
                                                << "腾蛇";
  QTest::newRow("日 too near the start keeps them") << "午日"
                                                    << "白虎"
                                                    << "腾蛇";
  QTest::newRow("empty text keeps them") << ""
                                         << "白虎"
                                         << "腾蛇";
}

void ChartSixLineTest::spiritsFollowTheDayStem() {
  QFETCH(QString, second_lunar);
  QFETCH(QString, line1);
  QFETCH(QString, line6);
  Show(SixCase("11111114", "乾为天", "000000", kGengDay));
  QCOMPARE(T("Llbl6"), QStringLiteral("白虎"));
  QCOMPARE(T("Llbl5"), QStringLiteral("玄武"));
  Show(SixCase("11000036", "风地观", "000000", second_lunar.toUtf8().constData()));
  QCOMPARE(T("Llbl6"), line1);
  QCOMPARE(T("Llbl1"), line6);
  QCOMPARE(T("Label14"), line1);
  QCOMPARE(T("Label9"), line6);
}

void ChartSixLineTest::styleButtonCycle_data() {
  QTest::addColumn<bool>("gu_shi");
  QTest::addColumn<bool>("traditional_first");
  QTest::newRow("GuShi on") << true << true;
  QTest::newRow("GuShi off") << false << false;
}

void ChartSixLineTest::styleButtonCycle() {
  QFETCH(bool, gu_shi);
  QFETCH(bool, traditional_first);
  auto* style = panel_->findChild<QPushButton*>("StyleBtn");
  DisplaySettings options;
  options.gu_shi = gu_shi;
  panel_->SetOptions(options);
  Show(SixCase("11111114", "乾为天", "001001", kJiaDay));
  // The caption names the style a click switches to.
  for (bool traditional : {traditional_first, !traditional_first, traditional_first}) {
    QCOMPARE(panel_->traditionalShown(), traditional);
    QCOMPARE(panel_->modernShown(), !traditional);
    QVERIFY(!panel_->qimenShown());
    QCOMPARE(style->text(), traditional ? QStringLiteral("新式") : QStringLiteral("古式"));
    ClickStyle();
  }
  // Another case keeps the style last chosen.
  Show(SixCase("11000036", "风地观", "000000", kJiaDay));
  QCOMPARE(panel_->traditionalShown(), !traditional_first);
}

void ChartSixLineTest::hexagramNameClicks_data() {
  QTest::addColumn<bool>("traditional");
  QTest::addColumn<QString>("label");
  QTest::addColumn<QString>("name");
  QTest::newRow("base name") << true << "Gualbl"
                             << "乾为天";
  QTest::newRow("changed name") << true << "gualbl2"
                                << "巽为风";
  QTest::newRow("base heading") << false << "XGualbl1"
                                << "乾为天";
  QTest::newRow("changed heading") << false << "XGualbl2"
                                   << "巽为风";
}

void ChartSixLineTest::hexagramNameClicks() {
  QFETCH(bool, traditional);
  QFETCH(QString, label);
  QFETCH(QString, name);
  Show(SixCase("11111114", "乾为天", "001001", kJiaDay));
  if (panel_->traditionalShown() != traditional) ClickStyle();
  QSignalSpy spy(panel_, &ChartPanel::hexagramNameClicked);
  QTest::mouseClick(chart_test::Label(window_, label), Qt::LeftButton);
  QCOMPARE(spy.count(), 1);
  QCOMPARE(spy.at(0).at(0).toString(), name);
}

void ChartSixLineTest::hexagramNameOfCaption_data() {
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QString>("name");
  QTest::newRow("plain") << "乾为天"
                         << "乾为天";
  QTest::newRow("heading") << "<< 乾为天 >>"
                           << "乾为天";
  QTest::newRow("heading with blanks") << "<<  天风妒  >>"
                                       << "天风妒";
  QTest::newRow("unclosed heading") << "<< 乾为天"
                                    << "乾为天";
  QTest::newRow("blanks") << "  乾为天 "
                          << "乾为天";
}

void ChartSixLineTest::hexagramNameOfCaption() {
  QFETCH(QString, caption);
  QFETCH(QString, name);
  QCOMPARE(kelvari::sixline::ui::HexagramNameOfCaption(caption), name);
}

void ChartSixLineTest::palaceButtonHandsOverTheCase() {
  Show(SixCase("11000036", "风地观", "000010", kJiaDay));
  auto* palace = panel_->findChild<QPushButton*>("PalaceBtn");
  QVERIFY(palace->isVisible());
  QSignalSpy spy(panel_, &ChartPanel::palaceButtonClicked);
  QTest::mouseClick(palace, Qt::LeftButton);
  QCOMPARE(spy.count(), 1);
  QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("11000036"));
  QCOMPARE(spy.at(0).at(1).toString(), QStringLiteral("风地观"));
  QCOMPARE(spy.at(0).at(2).toString(), QStringLiteral("乾宫属金"));
}

void ChartSixLineTest::headerShowsEachFieldUpToItsZeroByte() {
  auto v = SixCase("11111114", "乾为天", "000000", kJiaDay);
  v.header.asker = Gbk("王五") + std::string(1, '\0') + "junk";
  v.header.subject = Gbk("问财") + std::string(250, '\0');
  v.header.category.resize(24, '\0');
  Show(v);
  QCOMPARE(T("QiuZhanLbl"), QStringLiteral("王五"));
  QCOMPARE(T("ZhuTiLbl"), QStringLiteral("问财"));
  QCOMPARE(T("LeiBieLbl"), QStringLiteral("事业"));
  QCOMPARE(T("GongLiLbl"), QStringLiteral("2000-02-05 01:30"));
  QCOMPARE(T("YinLiLbl"), QString::fromUtf8(kJiaDay));
  QCOMPARE(T("JieGuaLbl"), QStringLiteral("李四"));
  QCOMPARE(T("QiGuaLbl"), QStringLiteral("摇钱起卦"));
  QVERIFY(chart_test::Label(window_, "QiGuaCap")->isVisible());
  QCOMPARE(T("ZhuTiCap"), QStringLiteral("主题:"));
  const auto header = bar_->Header();
  QCOMPARE(header.asker, QStringLiteral("王五"));
  QCOMPARE(bar_->CastingMethod(), QStringLiteral("摇钱起卦"));
}

void ChartSixLineTest::clearDisplayEmptiesEverything() {
  Show(SixCase("11111114", "乾为天", "001001", kJiaDay));
  panel_->ClearDisplay();
  QVERIFY(!panel_->traditionalShown());
  QVERIFY(!panel_->modernShown());
  QVERIFY(!panel_->qimenShown());
  QVERIFY(!panel_->sixLineChart());
  for (const char* name : {"Gualbl", "gualbl2", "Llbl1", "Qlbl1", "Label1", "XL1", "XGualbl1",
                           "ZhuTiLbl", "QiuZhanLbl", "YinLiLbl"}) {
    QCOMPARE(T(name), QString());
  }
  QVERIFY(panel_->findChild<QPushButton*>("PalaceBtn")->isHidden());
}

void ChartSixLineTest::reportCopiesTheModernPanelInEitherStyle() {
  Show(SixCase("11111114", "乾为天", "001001", kJiaDay));
  const auto traditional = panel_->SixLineReport();
  ClickStyle();
  QVERIFY(panel_->modernShown());
  const auto modern = panel_->SixLineReport();
  QCOMPARE(traditional.base_heading, QStringLiteral("<< 乾为天 >>"));
  QCOMPARE(traditional.changed_heading, QStringLiteral("<< 巽为风 >>"));
  QCOMPARE(traditional.casting_method, QStringLiteral("摇钱起卦"));
  QCOMPARE(traditional.header.subject, QStringLiteral("问前程"));
  QCOMPARE(traditional.rows[2].text, QStringLiteral("官鬼午火"));
  QCOMPARE(traditional.rows[2].symbol, QStringLiteral("O"));
  QCOMPARE(traditional.rows[2].changed_text, QStringLiteral("父母未土"));
  QCOMPARE(traditional.rows[2].changed_symbol, QStringLiteral("//"));
  QCOMPARE(traditional.rows[2].spirit, QStringLiteral("腾蛇"));
  QCOMPARE(traditional.rows[3].mark, QStringLiteral("应"));
  QCOMPARE(traditional.rows[3].changed_mark, QStringLiteral("应"));
  for (size_t i = 0; i < 6; ++i) {
    QCOMPARE(modern.rows[i].text, traditional.rows[i].text);
    QCOMPARE(modern.rows[i].changed_text, traditional.rows[i].changed_text);
    QCOMPARE(modern.rows[i].spirit, traditional.rows[i].spirit);
  }
}

void ChartSixLineTest::hoverHints_data() {
  QTest::addColumn<QString>("gua_code");
  QTest::addColumn<QString>("label");
  QTest::addColumn<QString>("hint");  // the tooltip's text, its line breaks as "|"
  // 乾为天, lines 4 and 1 moving, 甲 day; 风地观 for the hidden lines.
  QTest::newRow("relative") << "11111114"
                            << "Qlbl1"
                            << "父母主文书";
  QTest::newRow("spirit") << "11111114"
                          << "Llbl1"
                          << "玄武主暗昧";
  QTest::newRow("changed relative") << "11111114"
                                    << "Q2lbl3"
                                    << "父母主文书";
  QTest::newRow("branch") << "11111114"
                          << "Label1"
                          << "戌为火库|又为印绶";
  QTest::newRow("changed branch") << "11111114"
                                  << "Label2_6"
                                  << "丑为金库";
  QTest::newRow("modern spirit") << "11111114"
                                 << "Label9"
                                 << "玄武主暗昧";
  QTest::newRow("modern line text") << "11111114"
                                    << "XL1"
                                    << "父母:父母主文书|戌:戌为火库|又为印绶";
  QTest::newRow("modern changed line text") << "11111114"
                                            << "XXL6"
                                            << "父母:父母主文书|丑:丑为金库";
  QTest::newRow("hidden line, traditional") << "11000036"
                                            << "FLbl6"
                                            << "子孙:子孙主福德|子:子为水旺";
  QTest::newRow("hidden line, modern") << "11000036"
                                       << "Label59"
                                       << "子孙:子孙主福德|子:子为水旺";
  // A relative without text: the combined hint starts with the line break.
  QTest::newRow("no relative text") << "11111114"
                                    << "XL3"
                                    << "|午:午为火旺";
}

void ChartSixLineTest::hoverHints() {
  QFETCH(QString, gua_code);
  QFETCH(QString, label);
  QFETCH(QString, hint);
  const std::filesystem::path dir = dir_.path().toStdString();
  auto save = [&](KeyedFile file, const char* key, std::vector<const char*> lines) {
    std::vector<std::string> gbk;
    for (const char* l : lines) gbk.push_back(Gbk(l));
    QVERIFY(kelvari::refdata::SaveKeyedText(dir, file, Gbk(key), gbk));
  };
  save(KeyedFile::kQinShen, "父母", {"父母主文书"});
  save(KeyedFile::kQinShen, "玄武", {"玄武主暗昧"});
  save(KeyedFile::kQinShen, "子孙", {"子孙主福德"});
  save(KeyedFile::kGanZhi, "戌", {"戌为火库", "又为印绶"});
  save(KeyedFile::kGanZhi, "丑", {"丑为金库"});
  save(KeyedFile::kGanZhi, "午", {"午为火旺"});
  save(KeyedFile::kGanZhi, "子", {"子为水旺"});

  Show(SixCase(gua_code.toLatin1().constData(), gua_code == "11111114" ? "乾为天" : "风地观",
               "001001", kJiaDay));
  QLabel* l = chart_test::Label(window_, label);
  QVERIFY(l);
  if (!l->isVisible()) ClickStyle();
  QVERIFY(l->isVisible());
  HoverOver(l);
  QTextDocument doc;
  doc.setHtml(l->toolTip());
  QCOMPARE(doc.toPlainText().replace(QChar(0x2028), '|').replace('\n', '|'), hint);
  QCOMPARE(l->toolTipDuration(), 30000);
}

void ChartSixLineTest::hintOfACaptionWithoutTextKeepsThePreviousHint() {
  const std::filesystem::path dir = dir_.path().toStdString();
  QVERIFY(
      kelvari::refdata::SaveKeyedText(dir, KeyedFile::kQinShen, Gbk("父母"), {Gbk("父母主文书")}));
  Show(SixCase("11111114", "乾为天", "000000", kJiaDay));
  QLabel* relative = chart_test::Label(window_, "Qlbl1");  // 父母
  HoverOver(relative);
  const QString found = relative->toolTip();
  QVERIFY(found.contains(QStringLiteral("父母主文书")));
  // The same label now shows a relative without text: its hint stays.
  Show(SixCase("11000036", "风地观", "000000", kJiaDay));
  QCOMPARE(relative->text(), QStringLiteral("妻财"));
  HoverOver(relative);
  QCOMPARE(relative->toolTip(), found);
  // A label whose caption is empty gets no lookup and no hint.
  QLabel* empty = chart_test::Label(window_, "Q2lbl1");
  HoverOver(empty);
  QCOMPARE(empty->toolTip(), QString());
}

QTEST_MAIN(ChartSixLineTest)
#include "chart_sixline_test.moc"
