// Editing a stored case: it comes back exactly as it was saved, saving it
// touches no other case, and a case that the store no longer holds as shown
// is neither opened nor saved over.
#include <QPushButton>
#include <QtTest>

#include "cases/editor_checks.h"
#include "editor_testutil.h"
#include "qimen/chart.h"
#include "qimen/ui/qimen_panel.h"
#include "sixline/casting.h"
#include "userdata/categories.h"

using namespace editor_test;
namespace store = kelvari::store;
namespace sixline = kelvari::sixline;
namespace cases = kelvari::cases;

namespace {

QString FlagsText(const sixline::MovingFlags& f) {
  return QString::fromStdString(sixline::MovingFlagsText(f));
}

// Saves a new case through the editor after `fill` set it up.
store::DAray SaveNew(Setup& setup, bool qimen, const std::function<void(CaseEditor&)>& fill) {
  CaseEditor editor(setup.Context(), qimen);
  editor.show();
  fill(editor);
  Click(&editor, "SaveBtn");
  if (editor.result() != QDialog::Accepted) qFatal("not saved");
  return *setup.Store().ReadLastRecord();
}

struct Files {
  std::string index;
  std::string content;
};
Files Read(const Setup& setup) {
  return {setup.ReadFile("Vantel.IDX"), setup.ReadFile("Vantel.DAT")};
}

// The three cases of every test: a plain six-line case, one with lines 2 and
// 5 moving and its own asker, category and method, and a Qi Men case.
struct Cases {
  store::DAray plain, moving, qimen;
};
Cases SaveThree(Setup& setup) {
  Cases c;
  c.plain = SaveNew(setup, false, [](CaseEditor& e) {
    FillIn(&e, QStringLiteral("第一例"), QStringLiteral("甲"));
  });
  c.moving = SaveNew(setup, false, [](CaseEditor& e) {
    Click(&e, "CustomizeBtn");  // a time casting, then lines set by hand
    for (int line : {1, 2, 3, 4, 5, 6}) {
      if (e.chartState().is_moving(line) != (line == 2 || line == 5)) e.ToggleLine(line);
    }
    Child<QLineEdit>(&e, "Edit1")->setText(QStringLiteral("张三"));
    Child<QComboBox>(&e, "CBox")->setCurrentIndex(3);
    Child<QComboBox>(&e, "GBox")->setCurrentIndex(3);
    FillIn(&e, QStringLiteral("第二例"), QStringLiteral("第一行\n\n第三行"));
  });
  c.qimen = SaveNew(setup, true, [](CaseEditor& e) {
    e.RefreshFromTimeWindow();  // charts the plate of the moment
    FillIn(&e, QStringLiteral("第三例"), QStringLiteral("奇门"));
  });
  return c;
}

}  // namespace

class EditorEditTest : public QObject {
  Q_OBJECT

 private slots:
  void showsAndKeepsACaseWithMovingLines() {
    Setup setup;
    const Cases cases = SaveThree(setup);
    const Files before = Read(setup);
    // The chart the editor showed when the case was saved.
    const cases::EditorValues saved = cases::ValuesOfRecord(cases.moving);
    QCOMPARE(FlagsText(saved.moving), QStringLiteral("010010"));

    CaseEditor editor(setup.Context(), false);
    QVERIFY(editor.LoadCase(cases.moving));
    editor.show();
    QVERIFY(editor.editMode());
    QCOMPARE(editor.windowTitle(), QStringLiteral("修改卦例"));
    QCOMPARE(Child<QLineEdit>(&editor, "Edit1")->text(), QStringLiteral("张三"));
    QCOMPARE(Child<QLineEdit>(&editor, "Edit3")->text(), QStringLiteral("第二例"));
    QCOMPARE(Child<QLineEdit>(&editor, "EditTime2")->text(), Qs(saved.lunar_time));
    QCOMPARE(Child<QComboBox>(&editor, "CBox")->currentIndex(), 3);
    QCOMPARE(Child<QComboBox>(&editor, "GBox")->currentText(), QStringLiteral("双数起卦"));
    QCOMPARE(Child<QPlainTextEdit>(&editor, "Memo1")->toPlainText(),
             QStringLiteral("第一行\n\n第三行"));
    QCOMPARE(FlagsText(editor.chartState().moving()), QStringLiteral("010010"));
    QCOMPARE(QString::fromStdString(editor.chartState().gua_code()),
             QString::fromStdString(saved.gua_code));
    const sixline::GuaChart chart = editor.chart();
    QCOMPARE(chart, sixline::DeriveGuaChartForStem(saved.gua_code, saved.gua_name, saved.moving,
                                                   sixline::DayStemOfLunarText(saved.lunar_time)));
    QVERIFY(chart.changed);
    QCOMPARE(LabelText(&editor, "BianGualbl"), Qs(chart.changed->name));
    QVERIFY(MenuItem(&editor, "BianMenu", "Yao2")->isChecked());
    QVERIFY(MenuItem(&editor, "BianMenu", "Yao5")->isChecked());
    QVERIFY(!MenuItem(&editor, "BianMenu", "Yao1")->isChecked());
    QVERIFY(Child<QLabel>(&editor, "P2")->accessibleName().startsWith(QLatin1Char('D')));  // line 5
    QVERIFY(Child<QLabel>(&editor, "P5")->accessibleName().startsWith(QLatin1Char('D')));  // line 2
    QVERIFY(!Child<QLabel>(&editor, "P1")->accessibleName().startsWith(QLatin1Char('D')));
    QVERIFY(
        Child<QToolButton>(&editor, "SpeedButton2")->isVisible());  // a six-line case may switch
    GrabIfAsked(&editor, QStringLiteral("editor_edit"));

    // Leaving an unchanged text asks nothing.
    {
      MessageBoxes boxes;
      Child<QLineEdit>(&editor, "Edit3")->setText(QStringLiteral("第二例改"));
      Click(&editor, "SaveBtn");
      QVERIFY(boxes.boxes().isEmpty());
    }
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    QCOMPARE(setup.handed().back(), QByteArrayLiteral("EDIT"));

    // Only the subject of the edited record changed; every other byte of both
    // files is as it was.
    const Files after = Read(setup);
    QCOMPARE(after.content, before.content);
    QCOMPARE(after.index.size(), before.index.size());
    const size_t R = store::kRecordSize;
    QCOMPARE(after.index.substr(0, R), before.index.substr(0, R));
    QCOMPARE(after.index.substr(2 * R), before.index.substr(2 * R));
    store::CaseIndexRecord expected = cases.moving.Decode();
    expected.subject = Gbk(QStringLiteral("第二例改"));
    QCOMPARE(setup.Store().ReadRecord(1)->Decode(), expected);
  }

  // A longer text moves the later texts; their records change only in the offset.
  void aLongerTextMovesTheLaterCases() {
    Setup setup;
    const Cases cases = SaveThree(setup);
    const Files before = Read(setup);
    CaseEditor editor(setup.Context(), false);
    QVERIFY(editor.LoadCase(cases.plain));
    editor.show();
    Child<QPlainTextEdit>(&editor, "Memo1")->appendPlainText(QStringLiteral("补一行"));
    Click(&editor, "SaveBtn");
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    store::CaseStore s = setup.Store();
    const std::string new_text = Gbk(QStringLiteral("甲\r\n补一行\r\n"));
    QCOMPARE(s.ReadText(*s.ReadRecord(0)), new_text);
    const int32_t delta = static_cast<int32_t>(new_text.size()) - cases.plain.text_length();
    for (size_t i = 1; i <= 2; ++i) {
      store::DAray moved = i == 1 ? cases.moving : cases.qimen;
      moved.set_text_offset(moved.text_offset() + delta);
      QCOMPARE(*s.ReadRecord(i), moved);
    }
    QCOMPARE(Read(setup).content.substr(new_text.size()),
             before.content.substr(static_cast<size_t>(cases.plain.text_length())));
  }

  void showsAQimenCaseAsOne() {
    Setup setup;
    const Cases cases = SaveThree(setup);
    const Files before = Read(setup);
    const cases::EditorValues saved = cases::ValuesOfRecord(cases.qimen);
    QVERIFY(saved.qimen);
    CaseEditor editor(setup.Context(), true);
    QVERIFY(editor.LoadCase(cases.qimen));
    editor.show();
    QVERIFY(editor.qimenMode());
    QVERIFY(!Child<QToolButton>(&editor, "SpeedButton2")->isVisible());  // it stays a Qi Men case
    editor.SwitchMode();
    QVERIFY(editor.qimenMode());
    QCOMPARE(Child<QComboBox>(&editor, "CB")->currentText(), Qs(saved.ju_text));
    QCOMPARE(editor.qimenPanel()->chart(),
             kelvari::qimen::ChartFromMoment(saved.ju_text, saved.lunar_time));
    QVERIFY(editor.qimenPanel()->Charted());
    GrabIfAsked(&editor, QStringLiteral("editor_edit_qimen"));
    // Saved unchanged, the case files stay byte for byte as they were.
    Click(&editor, "SaveBtn");
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    const Files after = Read(setup);
    QCOMPARE(after.index, before.index);
    QCOMPARE(after.content, before.content);
  }

  // The tree shows a case that the store no longer holds so: nothing opens.
  void refusesACaseThatIsGone() {
    Setup setup;
    const Cases cases = SaveThree(setup);
    QVERIFY(setup.Store().DeleteCase(cases.plain));  // every later case moves down
    const Files before = Read(setup);
    MessageBoxes boxes;
    QVERIFY(!CaseEditor::EditCase(setup.Context(), cases.moving, nullptr));
    QTRY_COMPARE(boxes.boxes().size(), 1);
    QCOMPARE(boxes.boxes()[0].title, QStringLiteral("信息框"));
    QCOMPARE(boxes.boxes()[0].text, Qs(cases::CaseGoneMessage()));
    QCOMPARE(setup.handed().back(), QByteArrayLiteral("EDIT"));  // the tree reloads
    QVERIFY(!CaseEditor::EditCase(setup.Context(), cases.plain,
                                  nullptr));  // another case lies there now
    const Files after = Read(setup);
    QCOMPARE(after.index, before.index);
    QCOMPARE(after.content, before.content);
  }

  // The store changed while the case was open: the save writes nothing and
  // the editor stays open with the text.
  void refusesToSaveOverAChangedStore() {
    Setup setup;
    const Cases cases = SaveThree(setup);
    CaseEditor editor(setup.Context(), false);
    QVERIFY(editor.LoadCase(cases.moving));
    editor.show();
    QVERIFY(setup.Store().DeleteCase(cases.plain));
    const Files before = Read(setup);
    Child<QPlainTextEdit>(&editor, "Memo1")->appendPlainText(QStringLiteral("改"));
    MessageBoxes boxes;
    Click(&editor, "SaveBtn");
    QTRY_COMPARE(boxes.boxes().size(), 1);
    QCOMPARE(boxes.boxes()[0].text, Qs(cases::SaveGoneMessage()));
    QVERIFY(editor.isVisible());
    QVERIFY(Child<QPlainTextEdit>(&editor, "Memo1")->toPlainText().endsWith(QStringLiteral("改")));
    QCOMPARE(setup.handed().back(), QByteArrayLiteral("EDIT"));
    const Files after = Read(setup);
    QCOMPARE(after.index, before.index);
    QCOMPARE(after.content, before.content);
  }

  // A category that the list no longer holds is shown and saved back as stored.
  void keepsACategoryNoLongerListed() {
    Setup setup;
    std::vector<std::string> list = kelvari::userdata::BuiltInCategories();
    list.push_back(Gbk(QStringLiteral("风水")));
    kelvari::userdata::WriteCategories(setup.dir(), list);
    const store::DAray stored = SaveNew(setup, false, [](CaseEditor& e) {
      Child<QComboBox>(&e, "CBox")->setCurrentIndex(10);
      FillIn(&e, QStringLiteral("看宅"), QStringLiteral("内容"));
    });
    QCOMPARE(int(stored.Decode().category_index), 10);
    kelvari::userdata::WriteCategories(setup.dir(), kelvari::userdata::BuiltInCategories());
    const Files before = Read(setup);

    CaseEditor editor(setup.Context(), false);
    QVERIFY(editor.LoadCase(stored));
    editor.show();
    QCOMPARE(Child<QComboBox>(&editor, "CBox")->currentText(), QStringLiteral("风水"));
    Click(&editor, "SaveBtn");
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    QCOMPARE(Read(setup).index, before.index);
  }
};

QTEST_MAIN(EditorEditTest)
#include "editor_edit_test.moc"
