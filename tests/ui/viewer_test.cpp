// The text viewer driven as a user drives it: loading and wrapping, keys,
// mouse selection and copy, link presses, scrolling.
#include <QAction>
#include <QClipboard>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QMainWindow>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>
#include <fstream>
#include <string>

#include "base/encoding.h"
#include "base/gbk.h"
#include "base/ui/qt_text.h"
#include "viewer/line_split.h"
#include "viewer/ui/fixed_font.h"
#include "viewer/ui/glyph_table.h"
#include "viewer/ui/text_viewer.h"

using kelvari::encoding::Gbk;

class ViewerTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void glyphTableMatchesDecodingEachCodeAlone();

  void loadWrapsToTheWidthWithoutSplittingACharacter();
  void rewrapFollowsTheWidthAndKeepsTheTopLine();
  void loadBeforeTheFirstShowWrapsToTheComingWidth();
  void keys_data();
  void keys();
  void mouseSelectionCopiesWithCrLf();
  void selectAllThenCopyOrCutCopiesEveryLine();
  void emptyViewerCopiesNothing();
  void escapeHidesTheSelection();
  void ownCopyKeysWinOverWindowShortcuts();
  void linkPresses_data();
  void linkPresses();
  void rightPressOnALinkCarriesThePosition();
  void pointerOverALinkShowsTheHand();
  void scrollBarWheelAndDragScroll();
  void addLineDrawNowAndLineLimit();
  void fontFallsBackToTheCjkMonospace();

 private:
  TextViewer* viewer() const { return window_->findChild<TextViewer*>(QStringLiteral("BigTxt")); }
  // Writes `utf8` as code page 936 bytes; returns the file's path.
  std::filesystem::path writeCase(const std::string& utf8);
  void fill(int lines);
  // The centre of byte column `column` (0-based) of display row `row`.
  QPoint cell(int row, int column) const;
  void press(const QPoint& p, Qt::MouseButton b = Qt::LeftButton);
  void moveTo(const QPoint& p, Qt::MouseButtons held = Qt::LeftButton);
  void release(const QPoint& p, Qt::MouseButton b = Qt::LeftButton);
  void drag(const QPoint& from, const QPoint& to);

  std::unique_ptr<QMainWindow> window_;
  QTemporaryDir dir_;
};

void ViewerTest::init() {
  window_ = std::make_unique<QMainWindow>();
  auto* text = new TextViewer;
  text->setObjectName(QStringLiteral("BigTxt"));
  window_->setCentralWidget(text);
  window_->resize(480, 260);
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  window_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  text->setFocus();
}

void ViewerTest::cleanup() { window_.reset(); }

std::filesystem::path ViewerTest::writeCase(const std::string& utf8) {
  const std::filesystem::path path = dir_.filePath(QStringLiteral("Vantel.DAT")).toStdString();
  std::ofstream(path, std::ios::binary | std::ios::trunc) << Gbk(utf8);
  return path;
}

void ViewerTest::fill(int lines) {
  for (int i = 0; i < lines; ++i) {
    QVERIFY(viewer()->AddLine("line " + std::to_string(i), QColor(), false, QColor()));
  }
}

QPoint ViewerTest::cell(int row, int column) const {
  const TextViewer* v = viewer();
  return QPoint(TextViewer::kTextInset + column * v->CharWidth() + v->CharWidth() / 2,
                row * v->LineHeight() + v->LineHeight() / 2);
}

void ViewerTest::press(const QPoint& p, Qt::MouseButton b) {
  QTest::mousePress(viewer()->viewport(), b, {}, p);
}

void ViewerTest::moveTo(const QPoint& p, Qt::MouseButtons held) {
  QWidget* vp = viewer()->viewport();
  QMouseEvent e(QEvent::MouseMove, QPointF(p), vp->mapToGlobal(QPointF(p)), Qt::NoButton, held, {});
  QApplication::sendEvent(vp, &e);
}

void ViewerTest::release(const QPoint& p, Qt::MouseButton b) {
  QTest::mouseRelease(viewer()->viewport(), b, {}, p);
}

void ViewerTest::drag(const QPoint& from, const QPoint& to) {
  press(from);
  moveTo(to);
  release(to);
}

void ViewerTest::loadWrapsToTheWidthWithoutSplittingACharacter() {
  // A stretch in the middle of a file: a long line of mixed text, a line with
  // blanks around it, an empty line.
  std::string line;
  for (int i = 0; i < 30; ++i) line += (i % 4 == 0) ? "abc" : "乾为天";
  const std::string stretch = line + "\r\n   padded   \r\n\r\nlast";
  const std::string before = "前一卦例\r\n";
  const auto path = writeCase(before + stretch + "\r\n下一卦例\r\n");

  TextViewer* v = viewer();
  QVERIFY(v->LoadFromFile(path, static_cast<int64_t>(Gbk(before).size()),
                          static_cast<int64_t>(Gbk(stretch).size())));
  const int columns = kelvari::viewer::WrapColumns(v->viewport()->width(), v->CharWidth());
  QVERIFY(columns > 10);
  QVERIFY(static_cast<int>(Gbk(line).size()) > columns);

  std::string joined;
  int i = 0;
  for (; i < v->Count() && joined.size() < Gbk(line).size(); ++i) {
    const std::string piece = v->GetLine(i);
    QVERIFY(static_cast<int>(piece.size()) <= columns);
    joined += piece;
    QCOMPARE(kelvari::gbk::FitPrefix(Gbk(line), joined.size()), joined.size());
  }
  QCOMPARE(kelvari::ui::FromGbk(joined), QString::fromStdString(line));
  QCOMPARE(v->Count(), i + 3);
  QCOMPARE(v->GetLine(i), std::string("padded"));
  QCOMPARE(v->GetLine(i + 1), std::string());
  QCOMPARE(v->GetLine(i + 2), std::string("last"));
  QCOMPARE(v->GetLine(i + 3), std::string());  // past the end

  // A missing file ends the load quietly.
  QVERIFY(!v->LoadFromFile(dir_.filePath(QStringLiteral("none.DAT")).toStdString(), 0, 5000));
  QCOMPARE(v->Count(), 0);
}

void ViewerTest::rewrapFollowsTheWidthAndKeepsTheTopLine() {
  std::string text;
  for (int i = 0; i < 60; ++i)
    text += "第" + std::to_string(i) + "行 " + std::string(70, 'x') + "\r\n";
  const auto path = writeCase(text);
  TextViewer* v = viewer();
  window_->resize(700, 260);
  QTRY_VERIFY(v->viewport()->width() > 600);
  QVERIFY(v->LoadFromFile(path, 0, static_cast<int64_t>(Gbk(text).size())));
  QCOMPARE(v->Count(), 60);
  QVERIFY(!v->Rewrap());  // same width: nothing to do

  v->ScrollTo(0, 20);
  window_->resize(300, 260);
  QTRY_VERIFY(v->viewport()->width() < 300);
  QVERIFY(v->Rewrap());
  QVERIFY(v->Count() > 60);
  QCOMPARE(v->TopLine(), 20);

  // Re-wrapping by itself after a resize.
  v->SetRewrapOnResize(true);
  window_->resize(700, 260);
  QTRY_COMPARE(v->Count(), 60);

  // Clear ends what can be re-wrapped.
  v->Clear();
  window_->resize(300, 260);
  QTest::qWait(200);
  QCOMPARE(v->Count(), 0);
}

void ViewerTest::loadBeforeTheFirstShowWrapsToTheComingWidth() {
  const auto path = writeCase(std::string(300, 'x') + "\r\n");
  TextViewer hidden;
  hidden.resize(400, 200);
  QVERIFY(hidden.LoadFromFile(path, 0, 302));
  const size_t first_piece = hidden.GetLine(0).size();
  hidden.show();
  QVERIFY(QTest::qWaitForWindowExposed(&hidden));
  QCOMPARE(static_cast<int>(first_piece),
           kelvari::viewer::WrapColumns(hidden.viewport()->width(), hidden.CharWidth()));
  QVERIFY(!hidden.Rewrap());
}

void ViewerTest::keys_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<int>("startColumn");
  QTest::addColumn<int>("startLine");
  // -1: the maximum; -2: a page from the start (half the visible columns across).
  QTest::addColumn<int>("column");
  QTest::addColumn<int>("line");

  const int none = Qt::NoModifier;
  const int ctrl = Qt::ControlModifier;
  QTest::newRow("Down") << int(Qt::Key_Down) << none << 0 << 5 << 0 << 6;
  QTest::newRow("Up") << int(Qt::Key_Up) << none << 0 << 5 << 0 << 4;
  QTest::newRow("Up at the top") << int(Qt::Key_Up) << none << 0 << 0 << 0 << 0;
  QTest::newRow("Shift+Down is Down")
      << int(Qt::Key_Down) << int(Qt::ShiftModifier) << 0 << 5 << 0 << 6;
  QTest::newRow("Ctrl+Down does nothing") << int(Qt::Key_Down) << ctrl << 0 << 5 << 0 << 5;
  QTest::newRow("Page Down") << int(Qt::Key_PageDown) << none << 0 << 5 << 0 << -2;
  QTest::newRow("F1 pages down") << int(Qt::Key_F1) << none << 0 << 5 << 0 << -2;
  QTest::newRow("F2 pages up") << int(Qt::Key_F2) << none << 0 << 150 << 0 << -3;
  QTest::newRow("F3 to the top") << int(Qt::Key_F3) << none << 0 << 50 << 0 << 0;
  QTest::newRow("F4 to the bottom") << int(Qt::Key_F4) << none << 0 << 5 << 0 << -1;
  QTest::newRow("Ctrl+End to the bottom") << int(Qt::Key_End) << ctrl << 3 << 5 << 3 << -1;
  QTest::newRow("Ctrl+Home to the top") << int(Qt::Key_Home) << ctrl << 3 << 50 << 3 << 0;
  QTest::newRow("Right") << int(Qt::Key_Right) << none << 0 << 5 << 1 << 5;
  QTest::newRow("Left at the start") << int(Qt::Key_Left) << none << 0 << 5 << 0 << 5;
  QTest::newRow("Ctrl+Right pages right") << int(Qt::Key_Right) << ctrl << 0 << 5 << -2 << 5;
  QTest::newRow("End to the right end") << int(Qt::Key_End) << none << 0 << 5 << -1 << 5;
  QTest::newRow("Home to the left end") << int(Qt::Key_Home) << none << 9 << 5 << 0 << 5;
}

void ViewerTest::keys() {
  QFETCH(int, key);
  QFETCH(int, modifiers);
  QFETCH(int, startColumn);
  QFETCH(int, startLine);
  QFETCH(int, column);
  QFETCH(int, line);
  fill(300);
  TextViewer* v = viewer();
  v->ScrollTo(startColumn, startLine);
  QCOMPARE(v->TopLine(), startLine);
  QCOMPARE(v->LeftColumn(), startColumn);
  const int expect_column = column == -1   ? v->HorizontalMax()
                            : column == -2 ? v->VisibleColumns() / 2
                                           : column;
  const int expect_line = line == -1   ? v->VerticalMax()
                          : line == -2 ? startLine + v->VisibleRows()
                          : line == -3 ? startLine - v->VisibleRows()
                                       : line;
  QTest::keyClick(v, static_cast<Qt::Key>(key), static_cast<Qt::KeyboardModifiers>(modifiers));
  QCOMPARE(v->LeftColumn(), expect_column);
  QCOMPARE(v->TopLine(), expect_line);
  QCOMPARE(v->verticalScrollBar()->value(), expect_line);
}

void ViewerTest::mouseSelectionCopiesWithCrLf() {
  TextViewer* v = viewer();
  for (const char* s : {"乾为天 abcdef", "天风姤 ghijkl", "third line"}) {
    QVERIFY(v->AddLine(Gbk(s), QColor(), false, QColor()));
  }
  // Over lines: from byte 2 (为) of the first to byte 8 (the h) of the second, inclusive.
  drag(cell(0, 2), cell(1, 8));
  QVERIFY(v->IsSelectionShown());
  QVERIFY(!v->IsSelecting());
  QTest::keyClick(v, Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("为天 abcdef\r\n天风姤 gh\r\n"));

  // Dragged backwards: a start on the second byte of 天 begins after it, an
  // end on the first byte of 姤 takes it whole.
  drag(cell(1, 4), cell(0, 5));
  QTest::keyClick(v, Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral(" abcdef\r\n天风姤\r\n"));

  // On one line: up to, not including, the column under the end point.
  drag(cell(2, 0), cell(2, 5));
  QTest::keyClick(v, Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("third\r\n"));
}

void ViewerTest::selectAllThenCopyOrCutCopiesEveryLine() {
  TextViewer* v = viewer();
  for (const char* s : {"乾为天", "", "mail me@x.cn"})
    QVERIFY(v->AddLine(Gbk(s), QColor(), false, QColor()));
  QTest::keyClick(v, Qt::Key_A, Qt::ControlModifier);
  QVERIFY(v->IsSelectionShown());
  QTest::keyClick(v, Qt::Key_C, Qt::ControlModifier);
  const QString all = QStringLiteral("乾为天\r\n\r\nmail me@x.cn\r\n");
  QCOMPARE(QGuiApplication::clipboard()->text(), all);

  QGuiApplication::clipboard()->setText(QStringLiteral("other"));
  QTest::keyClick(v, Qt::Key_X, Qt::ControlModifier);
  QCOMPARE(QGuiApplication::clipboard()->text(), all);
  QCOMPARE(v->Count(), 3);  // nothing is cut from a viewer

  // More than 30999 bytes: only the first 30999 reach the clipboard.
  v->Clear();
  fill(4000);
  QTest::keyClick(v, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(v, Qt::Key_C, Qt::ControlModifier);
  const QString copied = QGuiApplication::clipboard()->text();
  QCOMPARE(copied.size(), 30999);
  QVERIFY(copied.startsWith(QStringLiteral("line 0\r\nline 1\r\n")));
}

void ViewerTest::emptyViewerCopiesNothing() {
  TextViewer* v = viewer();
  QGuiApplication::clipboard()->setText(QStringLiteral("keep"));
  QTest::keyClick(v, Qt::Key_A, Qt::ControlModifier);
  QVERIFY(!v->IsSelectionShown());
  QTest::keyClick(v, Qt::Key_C, Qt::ControlModifier);
  press(cell(0, 0));
  QVERIFY(!v->IsSelecting());
  release(cell(0, 0));
  QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("keep"));
}

void ViewerTest::escapeHidesTheSelection() {
  fill(5);
  TextViewer* v = viewer();
  drag(cell(0, 1), cell(2, 2));
  QVERIFY(v->IsSelectionShown());
  QTest::keyClick(v, Qt::Key_Escape);
  QVERIFY(!v->IsSelectionShown());
  // The points stay: a later copy still copies them.
  QTest::keyClick(v, Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("ine 0\r\nline 1\r\nlin\r\n"));
}

// Ctrl+A and Ctrl+C are the viewer's while it has the focus; Ctrl+X, which
// only copies here, leaves a window command on that key (the main window's
// 退出系统) working.
void ViewerTest::ownCopyKeysWinOverWindowShortcuts() {
  auto* copy_command = new QAction(window_.get());
  copy_command->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  window_->addAction(copy_command);
  auto* quit = new QAction(window_.get());
  quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
  window_->addAction(quit);
  QSignalSpy copied(copy_command, &QAction::triggered);
  QSignalSpy quitted(quit, &QAction::triggered);
  fill(3);
  TextViewer* v = viewer();
  QTest::keyClick(v, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(v, Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(copied.count(), 0);
  QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("line 0\r\nline 1\r\nline 2\r\n"));
  QTest::keyClick(v, Qt::Key_X, Qt::ControlModifier);
  QCOMPARE(quitted.count(), 1);
  // The same keys elsewhere in the window reach the window's shortcuts.
  QTest::keyClick(window_.get(), Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(copied.count(), 1);
}

void ViewerTest::linkPresses_data() {
  QTest::addColumn<QString>("line");
  QTest::addColumn<int>("column");
  QTest::addColumn<QString>("jump");  // empty: no event
  const QString line = QStringLiteral("联系 me@host.cn 或 http://www.x.cn/p;q");
  // 联系 bytes 0-3, the mail link 5-14, 或 16-17, the web link 19-35, ";q" 36-37.
  QTest::newRow("on the mail link") << line << 8 << QStringLiteral("me@host.cn");
  QTest::newRow("on its first byte") << line << 5 << QStringLiteral("me@host.cn");
  QTest::newRow("before it") << line << 4 << QString();
  QTest::newRow("on the web link") << line << 25 << QStringLiteral("http://www.x.cn/p");
  QTest::newRow("after the web link") << line << 37 << QString();
  QTest::newRow("past the line") << line << 60 << QString();
  QTest::newRow("mail without a dot") << QStringLiteral("at a@b now") << 4 << QStringLiteral("a@b");
  QTest::newRow("other scheme") << QStringLiteral("ftp://f.cn/a") << 8 << QStringLiteral("f.cn/a");
}

void ViewerTest::linkPresses() {
  QFETCH(QString, line);
  QFETCH(int, column);
  QFETCH(QString, jump);
  TextViewer* v = viewer();
  QVERIFY(v->AddLine(*kelvari::ui::ToGbk(line), QColor(), false, QColor()));
  QSignalSpy spy(v, &TextViewer::OnJumpClick);
  press(cell(0, column));
  release(cell(0, column));
  if (jump.isEmpty()) {
    QCOMPARE(spy.count(), 0);
  } else {
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), jump);
  }
}

void ViewerTest::rightPressOnALinkCarriesThePosition() {
  TextViewer* v = viewer();
  fill(2);
  QVERIFY(v->AddLine("see http://a.cn", QColor(), false, QColor()));
  QSignalSpy right(v, &TextViewer::OnRightJumpClick);
  QSignalSpy left(v, &TextViewer::OnJumpClick);
  const QPoint at = cell(2, 8);
  press(at, Qt::RightButton);
  release(at, Qt::RightButton);
  QCOMPARE(left.count(), 0);
  QCOMPARE(right.count(), 1);
  QCOMPARE(right.at(0).at(0).toString(), QStringLiteral("http://a.cn"));
  QCOMPARE(right.at(0).at(1).toInt(), at.x());
  QCOMPARE(right.at(0).at(2).toInt(), at.y());
  QVERIFY(!v->IsSelecting());
}

void ViewerTest::pointerOverALinkShowsTheHand() {
  TextViewer* v = viewer();
  QVERIFY(v->AddLine("x http://a.cn y", QColor(), false, QColor()));
  moveTo(cell(0, 4), Qt::NoButton);
  QCOMPARE(v->viewport()->cursor().shape(), Qt::PointingHandCursor);
  moveTo(cell(0, 14), Qt::NoButton);
  QCOMPARE(v->viewport()->cursor().shape(), Qt::ArrowCursor);
}

void ViewerTest::scrollBarWheelAndDragScroll() {
  fill(200);
  TextViewer* v = viewer();
  QVERIFY(v->verticalScrollBar()->isVisible());
  QVERIFY(!v->horizontalScrollBar()->isVisible());
  QCOMPARE(v->verticalScrollBar()->maximum(), 200 - v->VisibleRows());

  v->verticalScrollBar()->setValue(40);
  QCOMPARE(v->TopLine(), 40);
  v->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
  QCOMPARE(v->TopLine(), 40 + v->VisibleRows());

  v->ScrollTo(0, 40);
  QWheelEvent wheel(QPointF(cell(1, 1)), v->viewport()->mapToGlobal(QPointF(cell(1, 1))), QPoint(),
                    QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(v->viewport(), &wheel);
  QVERIFY(v->TopLine() > 40);

  // Dragging a selection to the bottom edge scrolls a line per move.
  v->ScrollTo(0, 10);
  press(cell(0, 1));
  const QPoint bottom(20, v->viewport()->height() - 3);
  moveTo(bottom);
  moveTo(bottom);
  QCOMPARE(v->TopLine(), 12);
  QCOMPARE(v->SelectionEnd().line, 12 + bottom.y() / v->LineHeight());
  moveTo(QPoint(20, 2));
  QCOMPARE(v->TopLine(), 11);
  release(QPoint(20, 2));
  QCOMPARE(v->SelectionStart(), (kelvari::viewer::TextPoint{10, 2}));
}

void ViewerTest::addLineDrawNowAndLineLimit() {
  TextViewer* v = viewer();
  fill(100);
  QCOMPARE(v->TopLine(), 0);
  QVERIFY(v->AddLine("drawn now", Qt::red, true, Qt::yellow));
  QCOMPARE(v->TopLine(), v->VerticalMax());
  QCOMPARE(v->VerticalMax(), 101 - v->VisibleRows());

  v->Clear();
  v->SetMaxLines(100);
  v->SetPurgeLines(0);
  fill(100);
  QString error;
  QVERIFY(!v->AddLine("one more", QColor(), false, QColor(), &error));
  QCOMPARE(error, QStringLiteral("Maximum line count at line 100"));
  QCOMPARE(v->Count(), 100);

  v->SetPurgeLines(10);
  QVERIFY(v->AddLine("one more", QColor(), false, QColor()));
  QCOMPARE(v->Count(), 91);
  QCOMPARE(v->GetLine(0), std::string("line 10"));
}

void ViewerTest::fontFallsBackToTheCjkMonospace() {
  TextViewer* v = viewer();
  const QString cjk = QString::fromLatin1(kelvari::viewer::kFixedCjkFamily);
  // "Courier" is asked for; it is not installed under that name here.
  if (!QFontDatabase::hasFamily(QStringLiteral("Courier"))) {
    QCOMPARE(v->font().families(), QStringList{cjk});
  }
  QFontMetrics fm(v->font());
  QCOMPARE(fm.horizontalAdvance(QStringLiteral("乾")), 2 * v->CharWidth());

  // Any font set later gets the CJK monospace behind it, and new metrics.
  QFont bigger(QStringLiteral("DejaVu Sans Mono"), 16);
  v->setFont(bigger);
  QCOMPARE(v->font().families().last(), cjk);
  QVERIFY(v->CharWidth() > 8);
  QCOMPARE(v->LineHeight(), QFontMetrics(v->font()).lineSpacing());
}

QTEST_MAIN(ViewerTest)
// The table is built a lead byte's row at a time; a row that decoded to a
// different count, or shifted by one code, would show the wrong characters.
namespace {

// The reference: every code decoded alone, control bytes as blanks, anything
// that is not one plain character as U+FFFD.
std::vector<char16_t> GlyphsDecodedOneByOne() {
  std::vector<char16_t> t(65536, u'\uFFFD');
  auto decode = [](QByteArrayView bytes) {
    const QString s =
        kelvari::ui::FromGbk(std::string_view(bytes.data(), static_cast<size_t>(bytes.size())));
    return (s.size() == 1 && !s[0].isSurrogate()) ? s[0].unicode() : u'\uFFFD';
  };
  for (int b = 0; b < 0x80; ++b) t[b] = (b < 0x20 || b == 0x7F) ? u' ' : static_cast<char16_t>(b);
  const char euro = '\x80';
  t[0x80] = decode(QByteArrayView(&euro, 1));
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      if (trail == 0x7F) continue;
      const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      t[(lead << 8) | trail] = decode(QByteArrayView(pair, 2));
    }
  }
  return t;
}

}  // namespace

void ViewerTest::glyphTableMatchesDecodingEachCodeAlone() {
  const std::vector<char16_t>& table = kelvari::viewer::ui::GlyphTable();
  const std::vector<char16_t> reference = GlyphsDecodedOneByOne();
  QCOMPARE(table.size(), reference.size());
  for (size_t code = 0; code < table.size(); ++code) {
    if (table[code] != reference[code]) {
      QFAIL(qPrintable(QStringLiteral("code %1: %2, alone %3")
                           .arg(code, 4, 16)
                           .arg(int(table[code]), 4, 16)
                           .arg(int(reference[code]), 4, 16)));
    }
  }
  QCOMPARE(table[0xB0A1], u'\u554A');  // the first level-one hanzi
  QCOMPARE(table[0xFEFE], reference[0xFEFE]);
  QCOMPARE(table['\n'], u' ');
}

#include "viewer_test.moc"
