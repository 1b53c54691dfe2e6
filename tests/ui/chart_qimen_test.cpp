// The chart panel with Qi Men cases, driven by object name: the plate of the
// worked example, the switch from a six-line case, the trigram names, the
// colours, the four choosers, the pattern menus, the palace commands and the
// hover hints of the palace cells.
#include <QComboBox>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include "base/ui/qt_text.h"
#include "chart_testutil.h"
#include "mainwin/chart_panel.h"
#include "mainwin/header_bar.h"
#include "qimen/chart.h"
#include "qimen/ui/qimen_panel.h"
#include "refdata/keyed_text.h"
#include "widgets/chart_widgets.h"

using chart_test::Gbk;
using chart_test::LabelText;
using chart_test::QimenCase;
using chart_test::Utf8Lines;
using kelvari::mainwin::ChartPanel;
using kelvari::mainwin::HeaderBar;
using kelvari::qimen::ui::QimenPanel;
using kelvari::userdata::DisplaySettings;

Q_DECLARE_METATYPE(std::vector<std::string>)

namespace {

// Yang 1 at hour 乙丑 of a 甲子 day: the worked example of the plate.
const char* const kWorkedLunar = "乙亥年, 戊子月, 甲子日, 乙丑时(戌亥空)";

QString N(const char* prefix, int n) { return QString::fromLatin1(prefix) + QString::number(n); }
QString StarLabel(int p) { return p == 1 ? QStringLiteral("QLabel1") : N("qLabel", p); }

// Every caption inside palace box p.
QStringList BoxCaptions(const QWidget* root, int p) {
  QStringList out;
  for (const QString& name : {N("KL", p), N("qBL", p), N("LL", p), N("ML", p), N("TL", p),
                              N("QL", p), StarLabel(p), N("DL", p)}) {
    if (const QLabel* l = chart_test::Label(root, name)) out << l->text();
  }
  return out;
}

QColor Ink(const QWidget* root, const QString& name) {
  return chart_test::Label(root, name)->palette().color(QPalette::WindowText);
}

}  // namespace

class ChartQimenTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void workedExamplePlate();
  void qimenCaseAfterSixLineCase();
  void luoGongOffHidesTheTrigramNames();
  void coloursFollowQiMenJX_data();
  void coloursFollowQiMenJX();
  void choosersChartTheFourInputs_data();
  void choosersChartTheFourInputs();
  void patternMenusListTheMomentsPatterns();
  void patternItemsSendTheirTexts_data();
  void patternItemsSendTheirTexts();
  void interactionsSendThePairTexts();
  void anUnreadablePairFileEndsThePalaceCommandInTheErrorBox();
  void palaceNotesTitles_data();
  void palaceNotesTitles();
  void momentWithoutJuGivesAnEmptyPlate();
  void optionsEmptyThePalaceCaptions();
  void reportCopiesTheShownCells();
  void palaceHints_data();
  void palaceHints();

 private:
  void ShowWorked() {
    panel_->SetKind(true);
    panel_->ShowQimenCase(QimenCase("阳一", kWorkedLunar));
  }
  QString T(const QString& name) const { return LabelText(window_, name); }
  QString T(const char* name) const { return LabelText(window_, QString::fromLatin1(name)); }
  QimenPanel* qimen() const { return panel_->qimenPanel(); }
  std::filesystem::path Dir() const { return dir_.path().toStdString(); }

  QTemporaryDir dir_;
  QWidget* window_ = nullptr;
  ChartPanel* panel_ = nullptr;
  HeaderBar* bar_ = nullptr;
};

void ChartQimenTest::init() {
  QVERIFY(dir_.isValid());
  window_ = new QWidget;
  auto* layout = new QVBoxLayout(window_);
  panel_ = new ChartPanel(Dir(), window_);
  bar_ = new HeaderBar(window_);
  panel_->AttachHeaderBar(bar_);
  layout->addWidget(panel_);
  layout->addWidget(bar_);
  window_->resize(900, 380);
  panel_->SetKind(false);
  panel_->SetOptions(DisplaySettings{});
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_));
}

void ChartQimenTest::cleanup() {
  delete window_;
  window_ = nullptr;
}

void ChartQimenTest::workedExamplePlate() {
  ShowWorked();
  // void, spirit, second heaven stem, door, heaven stem, 禽, star, earth stem
  const struct {
    int palace;
    QStringList cells;
  } want[] = {
      {4, {"", "九天", "", "惊门", "癸", "", "天心星", "辛"}},
      {9, {"", "值符", "", "开门", "戊", "", "天篷星", "乙"}},
      {2, {"", "腾蛇", "", "休门", "丙", "", "天任星", "己"}},
      {3, {"", "九地", "", "死门", "丁", "", "天柱星", "庚"}},
      {5, {"", "壬"}},
      {7, {"", "太阴", "", "生门", "庚", "", "天冲星", "丁"}},
      {8, {"", "玄武", "壬", "景门", "己", "禽", "天芮星", "丙"}},
      {1, {"", "白虎", "", "杜门", "乙", "", "天英星", "戊"}},
      {6, {"戌亥空", "六合", "", "伤门", "辛", "", "天辅星", "癸"}},
  };
  for (const auto& w : want) QCOMPARE(BoxCaptions(window_, w.palace), w.cells);
  QCOMPARE(T("ZhiFuLbl"), QStringLiteral("值符天篷星落九宫"));
  QCOMPARE(T("ZhiShiLbl"), QStringLiteral("值使休门落二宫"));
  QCOMPARE(T("DunLbl"), QStringLiteral("阳遁一局"));
  QCOMPARE(T("XunLbl"), QStringLiteral("甲子旬"));
  QCOMPARE(T("LeadLbl"), QStringLiteral("值符: 天篷星 值使: 休门 地宫:1"));
  QCOMPARE(T("DoorLbl"), QStringLiteral("1  落 2"));
  const struct {
    const char* name;
    const char* text;
  } choosers[] = {{"CB", "阳一局"}, {"CB2", "甲子旬"}, {"CB3", "九宫"}, {"CB4", "丑"}};
  for (const auto& c : choosers) {
    auto* cb = window_->findChild<QComboBox*>(QString::fromLatin1(c.name));
    QCOMPARE(cb->currentText(), QString::fromUtf8(c.text));
    QVERIFY(cb->isEnabled());
  }
  // The centre box holds only its earth stem and its void mark.
  QVERIFY(!chart_test::Label(window_, "ML5"));
  QVERIFY(!chart_test::Label(window_, "qLabel5"));
}

void ChartQimenTest::qimenCaseAfterSixLineCase() {
  panel_->ShowSixLineCase(chart_test::SixCase("11111114", "乾为天", "001001", kWorkedLunar));
  QVERIFY(panel_->traditionalShown());
  ShowWorked();
  for (const char* hidden : {"GuPanel", "XinPanel"})
    QVERIFY(!window_->findChild<QWidget*>(hidden)->isVisible());
  QVERIFY(window_->findChild<QWidget*>("QiMenPanel")->isVisible());
  QVERIFY(window_->findChild<QPushButton*>("StyleBtn")->isHidden());
  QVERIFY(window_->findChild<QPushButton*>("PalaceBtn")->isHidden());
  QCOMPARE(T("Label7"), QStringLiteral("奇"));
  QCOMPARE(T("Label8"), QStringLiteral("门"));
  QCOMPARE(panel_->kindTitle(), QStringLiteral("奇"));
  QVERIFY(!panel_->sixLineChart());
  // The header without the casting method.
  QVERIFY(chart_test::Label(window_, "QiGuaLbl")->isHidden());
  QVERIFY(chart_test::Label(window_, "QiGuaCap")->isHidden());
  QCOMPARE(T("YinLiLbl"), QString::fromUtf8(kWorkedLunar));
  QVERIFY(window_->findChild<QPushButton*>("JiGeBtn")->isVisible());
  QVERIFY(window_->findChild<QPushButton*>("XiongGeBtn")->isVisible());

  // A six-line case again: the panel of the current style and the buttons.
  panel_->SetKind(false);
  panel_->ShowSixLineCase(chart_test::SixCase("11111114", "乾为天", "001001", kWorkedLunar));
  QVERIFY(panel_->traditionalShown());
  QVERIFY(window_->findChild<QWidget*>("GuPanel")->isVisible());
  QVERIFY(!window_->findChild<QWidget*>("QiMenPanel")->isVisible());
  QVERIFY(window_->findChild<QPushButton*>("StyleBtn")->isVisible());
  QVERIFY(window_->findChild<QPushButton*>("PalaceBtn")->isVisible());
  QVERIFY(chart_test::Label(window_, "QiGuaLbl")->isVisible());
  QCOMPARE(T("Label7"), QStringLiteral("六"));
  QCOMPARE(T("Label8"), QStringLiteral("爻"));
}

void ChartQimenTest::luoGongOffHidesTheTrigramNames() {
  ShowWorked();
  const char* trigrams[10] = {"", "坎", "坤", "震", "巽", "", "乾", "兑", "艮", "离"};
  for (int p = 1; p <= 9; ++p) {
    QLabel* g = chart_test::Label(window_, N("GuaLbl", p));
    QCOMPARE(g->text(), QString::fromUtf8(trigrams[p]));
    QCOMPARE(g->isVisible(), p != 5);
  }
  DisplaySettings off;
  off.luo_gong = false;
  panel_->SetOptions(off);
  ShowWorked();
  for (int p = 1; p <= 9; ++p) QVERIFY(!chart_test::Label(window_, N("GuaLbl", p))->isVisible());
  QCOMPARE(T("qLabel4"), QStringLiteral("天心星"));
}

void ChartQimenTest::coloursFollowQiMenJX_data() {
  QTest::addColumn<QString>("label");
  QTest::addColumn<QString>("colour");  // with the option on
  QTest::newRow("天心星") << "qLabel4"
                          << "red";
  QTest::newRow("天柱星") << "qLabel3"
                          << "black";
  QTest::newRow("天冲星") << "qLabel7"
                          << "blue";
  QTest::newRow("天英星") << "QLabel1"
                          << "blue";
  QTest::newRow("开门") << "ML9"
                        << "red";
  QTest::newRow("惊门") << "ML4"
                        << "black";
  QTest::newRow("景门") << "ML8"
                        << "blue";
  QTest::newRow("值符") << "qBL9"
                        << "red";
  QTest::newRow("玄武") << "qBL8"
                        << "black";
  QTest::newRow("禽") << "QL8"
                      << "red";
}

void ChartQimenTest::coloursFollowQiMenJX() {
  QFETCH(QString, label);
  QFETCH(QString, colour);
  const QColor on = colour == "red"    ? kelvari::widgets::RedColour()
                    : colour == "blue" ? kelvari::widgets::BlueColour()
                                       : kelvari::widgets::InkColour();
  ShowWorked();
  QCOMPARE(Ink(window_, label), on);
  DisplaySettings off;
  off.qimen_jx = false;
  panel_->SetOptions(off);
  ShowWorked();
  QCOMPARE(Ink(window_, label), kelvari::widgets::InkColour());
}

void ChartQimenTest::choosersChartTheFourInputs_data() {
  QTest::addColumn<QString>("chooser");
  QTest::addColumn<int>("index");
  QTest::addColumn<int>("ju_index");
  QTest::addColumn<int>("decade");
  QTest::addColumn<int>("target");
  QTest::addColumn<int>("hour");
  // The worked example's inputs are ju 0, decade 0, palace 9, hour 丑 (2).
  QTest::newRow("target palace 1") << "CB3" << 0 << 0 << 0 << 1 << 2;
  QTest::newRow("target palace 5") << "CB3" << 4 << 0 << 0 << 5 << 2;
  QTest::newRow("ju 阴九局") << "CB" << 17 << 17 << 0 << 9 << 2;
  QTest::newRow("decade 甲寅旬") << "CB2" << 5 << 0 << 5 << 9 << 2;
  QTest::newRow("hour 亥") << "CB4" << 11 << 0 << 0 << 9 << 12;
}

void ChartQimenTest::choosersChartTheFourInputs() {
  QFETCH(QString, chooser);
  QFETCH(int, index);
  QFETCH(int, ju_index);
  QFETCH(int, decade);
  QFETCH(int, target);
  QFETCH(int, hour);
  ShowWorked();
  const auto summaries = qimen()->Summaries();
  const QStringList good = qimen()->AuspiciousEntries();
  window_->findChild<QComboBox*>(chooser)->setCurrentIndex(index);

  const kelvari::qimen::QimenChart want =
      kelvari::qimen::BuildQimenChart({ju_index, decade, target, hour});
  QVERIFY(qimen()->chart());
  QCOMPARE(*qimen()->chart(), want);
  const auto cells = qimen()->CellTexts();
  for (int p = 1; p <= 9; ++p) {
    const kelvari::qimen::PalaceTexts w = kelvari::qimen::CellTexts(want, p);
    QCOMPARE(cells[p].star, w.star);
    QCOMPARE(cells[p].door, w.door);
    QCOMPARE(cells[p].spirit, w.spirit);
    QCOMPARE(cells[p].heaven_stem, w.heaven_stem);
    QCOMPARE(cells[p].earth_stem, w.earth_stem);
    QCOMPARE(cells[p].second_heaven_stem, w.second_heaven_stem);
    QCOMPARE(cells[p].qin, w.qin);
    QCOMPARE(cells[p].void_mark, std::string());  // cleared
  }
  QCOMPARE(T("LeadLbl"), kelvari::ui::FromGbk(kelvari::qimen::LeadSummary(want)));
  QCOMPARE(T("DoorLbl"), kelvari::ui::FromGbk(kelvari::qimen::DoorSummary(want)));
  // The moment's summaries and patterns stay.
  QCOMPARE(qimen()->Summaries(), summaries);
  QCOMPARE(qimen()->AuspiciousEntries(), good);
  // The colours follow the items now shown.
  for (int p : {1, 2, 3, 4, 6, 7, 8, 9}) {
    const kelvari::qimen::PalaceCell& c = want.palace(p);
    QCOMPARE(Ink(window_, StarLabel(p)),
             kelvari::widgets::ColourOf(kelvari::qimen::StarColour(c.star, true)));
    QCOMPARE(Ink(window_, N("ML", p)),
             kelvari::widgets::ColourOf(kelvari::qimen::DoorColour(c.door, true)));
  }
}

void ChartQimenTest::patternMenusListTheMomentsPatterns() {
  ShowWorked();
  QCOMPARE(qimen()->AuspiciousEntries(),
           (QStringList{"鬼假 [三宫]", "门宫和义 [八宫]", "门宫和义 [七宫]", "门宫和义 [一宫]"}));
  QCOMPARE(qimen()->InauspiciousEntries(),
           (QStringList{"反吟", "六仪击刑 [四宫]", "门迫 [四宫]", "破格 [七宫]"}));
  auto* menu = window_->findChild<QMenu*>("JiGeBtnMenu");
  QCOMPARE(window_->findChild<QPushButton*>("JiGeBtn")->menu(), menu);
  QCOMPARE(menu->actions().size(), 4);
  // A six-line case hides the pattern buttons with the panel; an empty
  // selection empties the menus.
  panel_->ClearDisplay();
  QVERIFY(qimen()->AuspiciousEntries().isEmpty());
  QVERIFY(window_->findChild<QPushButton*>("JiGeBtn")->isHidden());
}

void ChartQimenTest::patternItemsSendTheirTexts_data() {
  QTest::addColumn<QString>("menu");
  QTest::addColumn<QString>("item");
  QTest::addColumn<QStringList>("lines");
  QTest::newRow("auspicious") << "JiGeBtnMenu"
                              << "门宫和义 [一宫]"
                              << QStringList{"吉格 (门宫和义 [一宫]): ", "门与宫相生", "主事顺遂",
                                             ""};
  QTest::newRow("inauspicious, whole chart")
      << "XiongGeBtnMenu"
      << "反吟" << QStringList{"凶格 (反吟): ", "反复不定", ""};
  QTest::newRow("no text stored") << "JiGeBtnMenu"
                                  << "鬼假 [三宫]" << QStringList{};
}

void ChartQimenTest::patternItemsSendTheirTexts() {
  QFETCH(QString, menu);
  QFETCH(QString, item);
  QFETCH(QStringList, lines);
  using kelvari::refdata::KeyedFile;
  QVERIFY(kelvari::refdata::SaveKeyedText(Dir(), KeyedFile::kGeDim, Gbk("门宫和义"),
                                          {Gbk("门与宫相生"), Gbk("主事顺遂")}));
  QVERIFY(
      kelvari::refdata::SaveKeyedText(Dir(), KeyedFile::kGeDim, Gbk("反吟"), {Gbk("反复不定")}));
  ShowWorked();
  QSignalSpy spy(panel_, &ChartPanel::informationText);
  QAction* action = nullptr;
  for (QAction* a : window_->findChild<QMenu*>(menu)->actions()) {
    if (a->text() == item) action = a;
  }
  QVERIFY(action);
  action->trigger();
  if (lines.isEmpty()) {
    QCOMPARE(spy.count(), 0);
  } else {
    QCOMPARE(spy.count(), 1);
    QCOMPARE(Utf8Lines(spy.at(0).at(0).value<std::vector<std::string>>()), lines);
  }
}

void ChartQimenTest::interactionsSendThePairTexts() {
  // Palace 8: heaven 己 over earth 丙, second heaven stem 壬, door 景门 at the home of 生门.
  auto pair = [this](const char* upper, const char* lower, const char* text) {
    QVERIFY(kelvari::refdata::SavePairText(Dir(), Gbk(upper), Gbk(lower), {Gbk(text)}));
  };
  pair("己", "丙", "己加丙为火悖");
  pair("壬", "丙", "壬加丙为水蛇入火");
  pair("景门", "生门", "景门加生门");
  ShowWorked();
  QSignalSpy spy(panel_, &ChartPanel::informationText);
  qimen()->RunStemInteraction(8);
  QCOMPARE(spy.count(), 1);
  QCOMPARE(Utf8Lines(spy.at(0).at(0).value<std::vector<std::string>>()),
           (QStringList{"己 + 丙: ", "己加丙为火悖", "", "壬 + 丙: ", "壬加丙为水蛇入火", ""}));
  qimen()->RunDoorInteraction(8);
  QCOMPARE(spy.count(), 2);
  // The second door pair (景门, 丙) has no text.
  QCOMPARE(Utf8Lines(spy.at(1).at(0).value<std::vector<std::string>>()),
           (QStringList{"景门 + 生门: ", "景门加生门", ""}));
  // The centre and a palace without a first pair send nothing.
  qimen()->RunStemInteraction(5);
  qimen()->RunDoorInteraction(5);
  qimen()->RunStemInteraction(4);
  QCOMPARE(spy.count(), 2);
}

// A QiMen.DAT that cannot be read (a folder stands in its place) ends the
// palace menu's pairing command in the error box, which names the file.
void ChartQimenTest::anUnreadablePairFileEndsThePalaceCommandInTheErrorBox() {
  ShowWorked();
  const std::filesystem::path pairs = Dir() / "QiMen.DAT";
  std::filesystem::remove(pairs);  // an earlier test may have written one
  std::filesystem::create_directory(pairs);
  QSignalSpy spy(panel_, &ChartPanel::informationText);
  QStringList boxes;
  QTimer closer;
  connect(&closer, &QTimer::timeout, [&boxes] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
        boxes << box->text();
        box->accept();
      }
    }
  });
  closer.start(5);
  chart_test::ChooseInPalaceMenu(qimen()->box(8), QStringLiteral("十干克应"));
  QTRY_COMPARE(boxes.size(), 1);
  QVERIFY2(boxes[0].startsWith(QStringLiteral("软件发生非法错误，请及时联系作者！\n")),
           qPrintable(boxes[0]));
  QVERIFY2(boxes[0].contains(QStringLiteral("QiMen.DAT")), qPrintable(boxes[0]));
  QCOMPARE(spy.count(), 0);
  std::filesystem::remove(pairs);
}

void ChartQimenTest::palaceNotesTitles_data() {
  QTest::addColumn<int>("palace");
  QTest::addColumn<QString>("title");
  QTest::newRow("1") << 1 << "坎宫属水";
  QTest::newRow("2") << 2 << "坤宫属土";
  QTest::newRow("5 keeps the window's title") << 5 << "";
  QTest::newRow("6") << 6 << "乾宫属金";
  QTest::newRow("9") << 9 << "离宫属火";
}

void ChartQimenTest::palaceNotesTitles() {
  QFETCH(int, palace);
  QFETCH(QString, title);
  ShowWorked();
  QSignalSpy spy(panel_, &ChartPanel::palaceNotesRequested);
  qimen()->RunPalaceNotes(palace);
  QCOMPARE(spy.count(), 1);
  QCOMPARE(spy.at(0).at(0).toString(), title);
}

void ChartQimenTest::momentWithoutJuGivesAnEmptyPlate() {
  ShowWorked();
  panel_->ShowQimenCase(QimenCase("", kWorkedLunar));
  QVERIFY(panel_->qimenShown());
  QVERIFY(!qimen()->chart());
  for (int p = 1; p <= 9; ++p) {
    for (const QString& c : BoxCaptions(window_, p)) QCOMPARE(c, QString());
  }
  QCOMPARE(T("ZhiFuLbl"), QString());
  QVERIFY(!window_->findChild<QComboBox*>("CB")->isEnabled());
  QVERIFY(window_->findChild<QPushButton*>("JiGeBtn")->isHidden());
  // A chooser change without a chart charts nothing.
  window_->findChild<QComboBox*>("CB3")->setCurrentIndex(3);
  QVERIFY(!qimen()->chart());
}

void ChartQimenTest::optionsEmptyThePalaceCaptions() {
  ShowWorked();
  panel_->SetOptions(DisplaySettings{});
  for (int p = 1; p <= 9; ++p) {
    for (const QString& c : BoxCaptions(window_, p)) QCOMPARE(c, QString());
  }
}

void ChartQimenTest::reportCopiesTheShownCells() {
  ShowWorked();
  const kelvari::print::QimenReportData d = panel_->QimenReport();
  QCOMPARE(d.summaries[0], QStringLiteral("值符天篷星落九宫"));
  QCOMPARE(d.summaries[3], QStringLiteral("甲子旬"));
  QCOMPARE(d.header.lunar, QString::fromUtf8(kWorkedLunar));
  QCOMPARE(d.palaces[7].star, QStringLiteral("天芮星"));
  QCOMPARE(d.palaces[7].qin_mark, QStringLiteral("禽"));
  QCOMPARE(d.palaces[7].second_heaven_stem, QStringLiteral("壬"));
  QCOMPARE(d.palaces[5].void_mark, QStringLiteral("戌亥空"));
  QCOMPARE(d.palaces[4].earth_stem, QStringLiteral("壬"));
  QCOMPARE(d.palaces[4].door, QString());
  // The case text reads the same cells and summaries in code page 936.
  QCOMPARE(qimen()->CellTexts()[8].star, Gbk("天芮星"));
  QCOMPARE(kelvari::qimen::JoinSummaries(qimen()->SummaryTexts()),
           Gbk("值符天篷星落九宫, 值使休门落二宫, 阳遁一局, 甲子旬"));
}

void ChartQimenTest::palaceHints_data() {
  QTest::addColumn<QString>("label");
  QTest::addColumn<QString>("hint");
  QTest::newRow("star") << "qLabel4"
                        << "天心星主医药";
  QTest::newRow("door") << "ML4"
                        << "惊门主惊恐";
  QTest::newRow("heaven stem") << "TL4"
                               << "癸为天网";
  QTest::newRow("earth stem") << "DL4"
                              << "辛为罪";
  QTest::newRow("spirit") << "qBL9"
                          << "值符为贵人";
  QTest::newRow("centre stem") << "DL5"
                               << "壬为天牢";
  QTest::newRow("second heaven stem") << "LL8"
                                      << "壬为天牢";
  // The 禽 mark always shows the text of 天禽星.
  QTest::newRow("禽 mark") << "QL8"
                           << "天禽星寄坤";
}

void ChartQimenTest::palaceHints() {
  QFETCH(QString, label);
  QFETCH(QString, hint);
  using kelvari::refdata::KeyedFile;
  const std::pair<const char*, const char*> texts[] = {
      {"天心星", "天心星主医药"}, {"惊门", "惊门主惊恐"}, {"癸", "癸为天网"},      {"辛", "辛为罪"},
      {"值符", "值符为贵人"},     {"壬", "壬为天牢"},     {"天禽星", "天禽星寄坤"}};
  for (const auto& [key, text] : texts) {
    QVERIFY(kelvari::refdata::SaveKeyedText(Dir(), KeyedFile::kGanZhi, Gbk(key), {Gbk(text)}));
  }
  ShowWorked();
  QLabel* l = chart_test::Label(window_, label);
  QVERIFY(l);
  chart_test::HoverOver(l);
  QTextDocument doc;
  doc.setHtml(l->toolTip());
  QCOMPARE(doc.toPlainText(), hint);
}

QTEST_MAIN(ChartQimenTest)
#include "chart_qimen_test.moc"
