// The hexagram text window and the palace notes window over GUACI.DAT and
// GUA.DAT, with the chart's palace commands that show them.
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

#include "chart_testutil.h"
#include "mainwin/chart_panel.h"
#include "qimen/ui/qimen_panel.h"
#include "refdata/ui/hexagram_text_window.h"
#include "refdata/ui/palace_notes_window.h"
#include "refwin_testutil.h"

using refwin_test::BoxAnswerer;
using refwin_test::GbkFile;
using refwin_test::OpenWindows;
using refwin_test::ReadBytes;
using refwin_test::WriteBytes;

namespace {

const QStringList kGuaCi = {"前言",           "《乾为天》",
                            "乾：元亨利贞。", "初九：潜龙勿用。",
                            "《坤为地》",     "坤：元亨，利牝马之贞。"};

const QStringList kGua = {"<<<<<<<<乾>>>>>>>>",
                          "<<<正象",
                          "天",
                          "<<<方位",
                          "西北",
                          "<<<<<<<<坎>>>>>>>>",
                          "<<<正象",
                          "水",
                          "一",
                          "二",
                          "三",
                          "四",
                          "<<<方位",
                          "北"};

QString LabelOf(QWidget* w) { return w->findChild<QLabel*>(QStringLiteral("Label1"))->text(); }

}  // namespace

class RefwinReferenceWindowsTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<refwin_test::TempHome> home_;
  std::filesystem::path dir() const { return home_->dir(); }
  std::filesystem::path gua() const { return dir() / "GUA.DAT"; }

  // The palace notes file with one topic's text replaced.
  static std::string GuaWith(int first, int count, const QStringList& text) {
    QStringList lines = kGua;
    lines.remove(first, count);
    for (int i = 0; i < text.size(); ++i) lines.insert(first + i, text[i]);
    return GbkFile(lines);
  }

 private slots:
  void init() {
    home_ = std::make_unique<refwin_test::TempHome>();
    WriteBytes(dir() / "GUACI.DAT", GbkFile(kGuaCi));
    WriteBytes(gua(), GbkFile(kGua));
  }
  void cleanup() {
    QList<QPointer<QWidget>> windows;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (!w->parentWidget()) windows << w;
    }
    for (const QPointer<QWidget>& w : windows) delete w.data();
    home_.reset();
  }

  // The main window's rule: the one open window is brought forward and
  // switched to the new name; a heading caption stands for its bare name.
  void guaCiIsReused() {
    HexagramTextWindow* w = HexagramTextWindow::ShowFor(dir(), QStringLiteral("乾为天"), nullptr);
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("卦辞窗口"));
    QCOMPARE(HexagramTextWindow::FindOpen(), w);
    QCOMPARE(LabelOf(w), QStringLiteral("乾为天"));
    QCOMPARE(w->text(), QStringLiteral("乾：元亨利贞。\n初九：潜龙勿用。"));
    refwin_test::GrabIfAsked(w, QStringLiteral("refwin_gua_ci"));

    // The last entry runs to the end of the file.
    QCOMPARE(HexagramTextWindow::ShowFor(dir(), QStringLiteral("<< 坤为地 >>"), nullptr), w);
    QCOMPARE(OpenWindows<HexagramTextWindow>().size(), 1);
    QCOMPARE(LabelOf(w), QStringLiteral("坤为地"));
    QCOMPARE(w->text(), QStringLiteral("坤：元亨，利牝马之贞。"));

    // A name without a text: no other hexagram's text stays under it.
    QCOMPARE(HexagramTextWindow::ShowFor(dir(), QStringLiteral("火天大有"), nullptr), w);
    QCOMPARE(LabelOf(w), QStringLiteral("火天大有"));
    QCOMPARE(w->text(), QString());

    // "&C关闭" closes and destroys the window; the next click opens a new one.
    QPointer<HexagramTextWindow> old(w);
    w->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
    QTRY_VERIFY(old.isNull());
    HexagramTextWindow* fresh =
        HexagramTextWindow::ShowFor(dir(), QStringLiteral("乾为天"), nullptr);
    QVERIFY(fresh && fresh->isVisible());
    QCOMPARE(OpenWindows<HexagramTextWindow>().size(), 1);
  }

  // The editor's rule: the open window goes and a new one comes.
  void guaCiShowNewReplaces() {
    QPointer<HexagramTextWindow> first(
        HexagramTextWindow::ShowFor(dir(), QStringLiteral("乾为天"), nullptr));
    HexagramTextWindow* second =
        HexagramTextWindow::ShowNew(dir(), QStringLiteral("坤为地"), nullptr);
    QVERIFY(second != first.data());
    QTRY_VERIFY(first.isNull());
    QCOMPARE(OpenWindows<HexagramTextWindow>(), QList<HexagramTextWindow*>{second});
    QCOMPARE(second->text(), QStringLiteral("坤：元亨，利牝马之贞。"));
  }

  void guaCiWithoutFile() {
    std::filesystem::remove(dir() / "GUACI.DAT");
    HexagramTextWindow* w = HexagramTextWindow::ShowFor(dir(), QStringLiteral("乾为天"), nullptr);
    QCOMPARE(LabelOf(w), QStringLiteral("乾为天"));
    QCOMPARE(w->text(), QString());
  }

  // Shown with a palace label: the palace box follows the caption, the first
  // topic is chosen; a topic click and a palace change load that text, the
  // topic staying when the palace changes.
  void gongGuaShowsTopics() {
    PalaceNotesWindow g(dir());
    QCOMPARE(PalaceNotesWindow::FindInstance(), &g);
    g.ShowFor(QStringLiteral("00000000"), QStringLiteral("坎为水"), QStringLiteral("坎宫属水"));
    QVERIFY(g.isVisible());
    QCOMPARE(g.windowTitle(), QStringLiteral("坎宫属水"));
    QCOMPARE(g.palaceBox()->currentText(), QStringLiteral("坎"));
    QCOMPARE(g.topicList()->count(), 18);
    QCOMPARE(g.topicList()->currentItem()->text(), QStringLiteral("正象"));
    QCOMPARE(g.notesEdit()->toPlainText(), QStringLiteral("水\n一\n二\n三\n四"));
    refwin_test::GrabIfAsked(&g, QStringLiteral("refwin_gong_gua"));

    g.topicList()->setCurrentRow(3);  // 方位
    QCOMPARE(g.notesEdit()->toPlainText(), QStringLiteral("北"));
    g.palaceBox()->setCurrentIndex(0);
    QCOMPARE(g.windowTitle(), QStringLiteral("乾宫属金"));
    QCOMPARE(g.notesEdit()->toPlainText(), QStringLiteral("西北"));

    // Hidden and shown again without a title: palace and topic stay.
    g.close();
    QVERIFY(!g.isVisible());
    g.ShowTitled(QString());
    QCOMPARE(g.windowTitle(), QStringLiteral("乾宫属金"));
    QCOMPARE(g.topicList()->currentRow(), 3);
    QCOMPARE(g.notesEdit()->toPlainText(), QStringLiteral("西北"));

    // A topic this file lacks empties the memo.
    g.topicList()->setCurrentRow(1);  // 卦德
    QCOMPARE(g.notesEdit()->toPlainText(), QString());
  }

  // "存盘" rewrites exactly the topic's lines, every other line unchanged.
  void gongGuaSaves_data() {
    QTest::addColumn<int>("palace");
    QTest::addColumn<int>("topic");
    QTest::addColumn<QString>("memo");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("stored");
    QTest::newRow("five lines shrink to two")
        << 1 << 0 << "水\n坎水" << 7 << 5 << QStringList{"水", "坎水"};
    QTest::newRow("an empty memo stores one blank") << 0 << 0 << "" << 2 << 1 << QStringList{" "};
    QTest::newRow("the file's last topic")
        << 1 << 3 << "正北\n子" << 13 << 1 << QStringList{"正北", "子"};
    QTest::newRow("one line grows") << 0 << 3 << "西北\n戌亥\n"
                                    << 4 << 1 << QStringList{"西北", "戌亥", ""};
  }
  void gongGuaSaves() {
    QFETCH(int, palace);
    QFETCH(int, topic);
    QFETCH(QString, memo);
    QFETCH(int, first);
    QFETCH(int, count);
    QFETCH(QStringList, stored);
    PalaceNotesWindow g(dir());
    g.ShowTitled(QString());
    g.palaceBox()->setCurrentIndex(palace);
    g.topicList()->setCurrentRow(topic);
    g.notesEdit()->setPlainText(memo);
    QVERIFY(g.Save());
    QCOMPARE(ReadBytes(gua()), GuaWith(first, count, stored));
    QVERIFY(!std::filesystem::exists(dir() / "GUA.DA~"));
    // What was stored reads back the same.
    g.topicList()->setCurrentRow(topic == 0 ? 3 : 0);
    g.topicList()->setCurrentRow(topic);
    QCOMPARE(g.notesEdit()->toPlainText(), memo.isEmpty() ? QStringLiteral(" ") : memo);
  }

  // Through the button: the save button writes what the memo holds.
  void gongGuaSaveButton() {
    PalaceNotesWindow g(dir());
    g.ShowTitled(QStringLiteral("乾宫属金"));
    g.notesEdit()->setPlainText(QStringLiteral("乾天"));
    g.findChild<QPushButton*>(QStringLiteral("SaveBtn"))->click();
    QCOMPARE(ReadBytes(gua()), GuaWith(2, 1, {"乾天"}));
  }

  // Saving where GUA.DAT has no such topic, or no GUA.DAT at all, stores
  // nothing and says so rather than dropping the text silently.
  void gongGuaSaveWithoutPlaceSaysSo() {
    PalaceNotesWindow g(dir());
    g.ShowTitled(QStringLiteral("离宫属火"));
    g.notesEdit()->setPlainText(QStringLiteral("火"));
    {
      BoxAnswerer boxes(QMessageBox::Ok);
      QVERIFY(!g.Save());
      QCOMPARE(boxes.boxes().size(), 1);
      QCOMPARE(boxes.boxes()[0].title, QStringLiteral("信息框"));
      QVERIFY(boxes.boxes()[0].text.contains(QStringLiteral("离")));
    }
    QCOMPARE(ReadBytes(gua()), GbkFile(kGua));
    std::filesystem::remove(gua());
    g.ShowTitled(QStringLiteral("乾宫属金"));
    g.notesEdit()->setPlainText(QStringLiteral("天"));
    BoxAnswerer boxes(QMessageBox::Ok);
    QVERIFY(!g.Save());
    QCOMPARE(boxes.boxes().size(), 1);
    QVERIFY(!std::filesystem::exists(gua()));
  }

  // Coming back to the window reads the topic again, unless the user has
  // typed into it and not stored that yet.
  void gongGuaActivationKeepsUnsavedEdits() {
    QWidget other;
    other.show();
    PalaceNotesWindow g(dir());
    g.ShowTitled(QStringLiteral("乾宫属金"));
    QVERIFY(QTest::qWaitForWindowActive(&g));
    QCOMPARE(g.notesEdit()->toPlainText(), QStringLiteral("天"));

    WriteBytes(gua(), GuaWith(2, 1, {"天行健"}));
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    g.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&g));
    QCOMPARE(g.notesEdit()->toPlainText(), QStringLiteral("天行健"));

    g.notesEdit()->setFocus();
    g.notesEdit()->moveCursor(QTextCursor::End);
    QTest::keyClicks(g.notesEdit(), QStringLiteral("x"));
    QVERIFY(g.notesEdit()->document()->isModified());
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    g.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&g));
    QCOMPARE(g.notesEdit()->toPlainText(), QStringLiteral("天行健x"));
  }

  // The palace button of a six-line chart and "九宫数理" on the Qi Men plate
  // show the window with their titles; the centre keeps the title it has.
  void chartCommandsShowThePalaceNotes() {
    PalaceNotesWindow g(dir());
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* panel = new kelvari::mainwin::ChartPanel(dir(), &window);
    layout->addWidget(panel);
    panel->SetKind(false);
    panel->SetOptions(kelvari::userdata::DisplaySettings{});
    window.show();
    connect(panel, &kelvari::mainwin::ChartPanel::palaceButtonClicked, &g,
            &PalaceNotesWindow::ShowFor);
    connect(panel, &kelvari::mainwin::ChartPanel::palaceNotesRequested, &g,
            &PalaceNotesWindow::ShowTitled);

    panel->ShowSixLineCase(chart_test::SixCase("00000014", "坤为地", "000000",
                                               "乙亥年, 戊子月, 甲子日, 乙丑时(戌亥空)"));
    window.findChild<QPushButton*>(QStringLiteral("PalaceBtn"))->click();
    QVERIFY(g.isVisible());
    QCOMPARE(g.windowTitle(), QStringLiteral("坤宫属土"));
    QCOMPARE(g.palaceBox()->currentText(), QStringLiteral("坤"));

    panel->SetKind(true);
    panel->ShowQimenCase(chart_test::QimenCase("阳一", "乙亥年, 戊子月, 甲子日, 乙丑时(戌亥空)"));
    kelvari::qimen::ui::QimenPanel* qimen = panel->qimenPanel();
    const struct {
      int palace;
      const char* title;
      const char* text;
    } cases[] = {{1, "坎宫属水", "水\n一\n二\n三\n四"},
                 {6, "乾宫属金", "天"},
                 {5, "乾宫属金", "天"},
                 {9, "离宫属火", ""}};
    for (const auto& c : cases) {
      qimen->RunPalaceNotes(c.palace);
      QCOMPARE(g.windowTitle(), QString::fromUtf8(c.title));
      QCOMPARE(g.notesEdit()->toPlainText(), QString::fromUtf8(c.text));
    }

    // The same command through the palace box's own pop-up menu.
    QWidget* box = window.findChild<QWidget*>(QStringLiteral("Palace1"));
    QVERIFY(box);
    refwin_test::WhenShown<QMenu>([](QMenu* menu) {
      for (QAction* a : menu->actions()) {
        if (a->text() == QStringLiteral("九宫数理")) menu->setActiveAction(a);
      }
      QTest::keyClick(menu, Qt::Key_Return);
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, box->rect().center(),
                            box->mapToGlobal(box->rect().center()));
    QApplication::sendEvent(box, &event);
    QCOMPARE(g.windowTitle(), QStringLiteral("坎宫属水"));
    QCOMPARE(g.notesEdit()->toPlainText(), QStringLiteral("水\n一\n二\n三\n四"));
  }
};

QTEST_MAIN(RefwinReferenceWindowsTest)
#include "refwin_reference_windows_test.moc"
