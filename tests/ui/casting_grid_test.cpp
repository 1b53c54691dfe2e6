// The hexagram grid and the choose-hexagram dialog around it.
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include "casting_testutil.h"
#include "refdata/ui/hexagram_text_window.h"
#include "sixline/ui/choose_hexagram.h"
#include "sixline/ui/hexagram_grid.h"

using casting_test::Child;

namespace {

QPoint Centre(const QRect& r) { return r.center(); }

}  // namespace

class CastingGridTest : public QObject {
  Q_OBJECT

 private slots:
  void clickSelectsTheCellsHexagram_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("code");
    QTest::newRow("column 0, row 8") << 0 << 8 << "天风妒"
                                     << "11111063";
    QTest::newRow("pure 坤") << 6 << 1 << "坤为地"
                             << "00000014";
    QTest::newRow("last cell") << 7 << 8 << "泽水困"
                               << "01101063";
    QTest::newRow("归魂 of 震") << 3 << 2 << "泽雷随"
                                << "01100141";
    QTest::newRow("first cell") << 0 << 1 << "乾为天"
                                << "11111114";
  }
  void clickSelectsTheCellsHexagram() {
    QFETCH(int, column);
    QFETCH(int, row);
    QFETCH(QString, name);
    QFETCH(QString, code);
    HexagramGrid grid;
    grid.resize(688, 594);
    grid.show();
    if (column != 0 || row != 1)
      QTest::mouseClick(&grid, Qt::LeftButton, {}, Centre(grid.CellRect(1, 1)));
    QSignalSpy changed(&grid, &HexagramGrid::selectionChanged);
    QTest::mouseClick(&grid, Qt::LeftButton, {}, Centre(grid.CellRect(column, row)));
    QCOMPARE(grid.selectedColumn(), column);
    QCOMPARE(grid.selectedRow(), row);
    QCOMPARE(grid.LCGuaName(), name);
    QCOMPARE(QString::fromStdString(grid.LGuaName()), code);
    QCOMPARE(changed.count(), column == 0 && row == 1 ? 0 : 1);
  }

  // The header row, the grid lines and the space beyond the last cell select nothing.
  void clicksOutsideTheBodyKeepTheSelection() {
    HexagramGrid grid;
    grid.resize(688, 594);
    grid.show();
    QTest::mouseClick(&grid, Qt::LeftButton, {}, Centre(grid.CellRect(2, 3)));
    const QRect cell = grid.CellRect(2, 3);
    const QPoint outside[] = {
        Centre(grid.CellRect(4, 0)),                   // header
        QPoint(cell.right() + 1, cell.center().y()),   // vertical grid line
        QPoint(cell.center().x(), cell.bottom() + 1),  // horizontal grid line
        QPoint(grid.width() - 1, grid.height() - 1),   // beyond the grid
    };
    for (const QPoint& at : outside) {
      QTest::mouseClick(&grid, Qt::LeftButton, {}, at);
      QCOMPARE(grid.selectedGuaRow(), 2 * 8 + 2 + 1);
    }
  }

  void keysMoveTheSelectionWithinTheBody() {
    HexagramGrid grid;
    grid.resize(688, 594);
    grid.show();
    QTest::keyClick(&grid, Qt::Key_Up);  // already on the first body row
    QCOMPARE(grid.selectedGuaRow(), 1);
    QTest::keyClick(&grid, Qt::Key_Right);
    QTest::keyClick(&grid, Qt::Key_Down);
    QCOMPARE(grid.LCGuaName(), QStringLiteral("地水师"));
    QTest::keyClick(&grid, Qt::Key_PageDown);
    QTest::keyClick(&grid, Qt::Key_End);
    QTest::keyClick(&grid, Qt::Key_Right);
    QCOMPARE(grid.LCGuaName(), QStringLiteral("泽水困"));
  }

  // Each column (width - 6) / 8 and each row (height - 6) / 9 pixels, again after every resize.
  void cellsFollowTheSize() {
    HexagramGrid grid;
    grid.resize(806, 600);
    grid.show();
    QCOMPARE(grid.CellRect(1, 2), QRect(101, 134, 100, 66));
    grid.resize(486, 456);
    QCOMPARE(grid.CellRect(7, 8), QRect(7 * 61, 8 * 51, 60, 50));
  }

  // 天风妒 (111110, line 6 at the top) in column 0, row 8: the top line a
  // solid bar, the bottom line broken in the middle; its name below them.
  void cellsDrawTheirLines() {
    HexagramGrid grid;
    grid.resize(806, 600);
    grid.show();
    QTest::mouseClick(&grid, Qt::LeftButton, {}, Centre(grid.CellRect(3, 3)));  // select elsewhere
    const QImage img = grid.grab().toImage();
    const QRect cell = grid.CellRect(0, 8);
    const int step = cell.height() / 9, tenth = cell.width() / 10;
    auto dark = [&](int x, int y) { return qGray(img.pixel(x, y)) < 80; };
    const int top_line = cell.top() + step, bottom_line = cell.top() + 6 * step;
    const int middle = cell.left() + cell.width() / 2;
    QVERIFY(dark(cell.left() + 3 * tenth, top_line));
    QVERIFY(dark(middle, top_line));
    QVERIFY(dark(cell.left() + 3 * tenth, bottom_line));
    QVERIFY(!dark(middle, bottom_line));
    QVERIFY(!dark(cell.left() + tenth, top_line));  // lines begin at 2/10
    // Something is written in the name band below the lines.
    bool ink = false;
    for (int y = cell.top() + 7 * step; y < cell.bottom() && !ink; ++y) {
      for (int x = cell.left(); x < cell.right() && !ink; ++x) ink = dark(x, y);
    }
    QVERIFY(ink);
  }

  // --- The dialog.
  void okReturnsTheSelectedHexagram() {
    ChooseHexagramDialog dlg;
    dlg.resize(760, 660);
    dlg.show();
    QCOMPARE(dlg.windowTitle(), QStringLiteral("手选卦名"));
    auto* ok = Child<QPushButton>(&dlg, "BitBtn1");
    QCOMPARE(ok->text(), QStringLiteral("确定"));
    QVERIFY(ok->isDefault());
    QCOMPARE(Child<QPushButton>(&dlg, "BitBtn2")->text(), QStringLiteral("卦辞"));
    QCOMPARE(dlg.LCGuaName(), QStringLiteral("乾为天"));  // the first cell at the start
    HexagramGrid* grid = Child<HexagramGrid>(&dlg, "Vantel1");
    QTest::mouseClick(grid, Qt::LeftButton, {}, Centre(grid->CellRect(0, 8)));
    casting_test::GrabIfAsked(&dlg, QStringLiteral("gua_dialog"));
    QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.selectedRow(), 57);
    QCOMPARE(QString::fromStdString(dlg.LGuaName()), QStringLiteral("11111063"));
    QCOMPARE(dlg.LCGuaName(), QStringLiteral("天风妒"));
    QCOMPARE(kelvari::ui::FromGbk(dlg.LCGuaNameGbk()), QStringLiteral("天风妒"));
  }

  void doubleClickConfirms() {
    ChooseHexagramDialog dlg;
    dlg.show();
    casting_test::GrabIfAsked(&dlg, QStringLiteral("gua_dialog_default_size"));
    HexagramGrid* grid = Child<HexagramGrid>(&dlg, "Vantel1");
    QTest::mouseDClick(grid, Qt::LeftButton, {}, Centre(grid->CellRect(5, 4)));
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QVERIFY(!dlg.isVisible());
    QCOMPARE(dlg.LCGuaName(), QStringLiteral("风水涣"));
  }

  void enterConfirmsAndEscCancels() {
    ChooseHexagramDialog dlg;
    dlg.show();
    HexagramGrid* grid = Child<HexagramGrid>(&dlg, "Vantel1");
    QTest::keyClick(grid, Qt::Key_Right);
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.LCGuaName(), QStringLiteral("坎为水"));
    dlg.show();
    QTest::keyClick(grid, Qt::Key_Escape);
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
  }

  // One dialog serves the whole run: each use sets its caption, and the
  // selection stays where the last use left it.
  void reusedUnderEachCaption() {
    ChooseHexagramDialog dlg;
    QString seen;
    QTimer::singleShot(50, &dlg, [&] {
      seen = dlg.windowTitle();
      HexagramGrid* grid = Child<HexagramGrid>(&dlg, "Vantel1");
      QTest::mouseClick(grid, Qt::LeftButton, {}, Centre(grid->CellRect(2, 5)));
      QTest::mouseClick(Child<QPushButton>(&dlg, "BitBtn1"), Qt::LeftButton);
    });
    QCOMPARE(dlg.Choose(ChooseHexagramDialog::TableCaption()), int(QDialog::Accepted));
    QCOMPARE(seen, QStringLiteral("卦象表"));
    QCOMPARE(dlg.LCGuaName(), QStringLiteral("火泽睽"));
    QTimer::singleShot(50, &dlg, [&] {
      seen = dlg.windowTitle();
      dlg.reject();
    });
    QCOMPARE(dlg.Choose(ChooseHexagramDialog::PickCaption()), int(QDialog::Rejected));
    QCOMPARE(seen, QStringLiteral("手选卦名"));
    QCOMPARE(dlg.LCGuaName(), QStringLiteral("火泽睽"));
  }

  // "卦辞" closes an open hexagram text window and asks for one with the
  // selected name.
  void guaCiReplacesTheOpenWindow() {
    ChooseHexagramDialog dlg;
    dlg.show();
    HexagramGrid* grid = Child<HexagramGrid>(&dlg, "Vantel1");
    QTest::mouseClick(grid, Qt::LeftButton, {}, Centre(grid->CellRect(0, 2)));
    // The hexagram text window, which the dialog finds by its class and
    // title; it reads nothing until it is given a name.
    auto* open = new HexagramTextWindow(std::filesystem::temp_directory_path());
    open->show();
    QPointer<HexagramTextWindow> guard(open);
    QSignalSpy asked(&dlg, &ChooseHexagramDialog::guaCiRequested);
    QTest::mouseClick(Child<QPushButton>(&dlg, "BitBtn2"), Qt::LeftButton);
    QCOMPARE(asked.count(), 1);
    QCOMPARE(asked[0][0].toString(), QStringLiteral("火天大有"));
    QVERIFY(!guard || !guard->isVisible());
    QVERIFY(dlg.isVisible());  // the dialog itself stays
  }
};

QTEST_MAIN(CastingGridTest)
#include "casting_grid_test.moc"
