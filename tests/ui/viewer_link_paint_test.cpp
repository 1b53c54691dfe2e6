// The viewer's painting against its columns: a link is drawn over exactly the
// columns a press on it hits, at any font size, and a highlight does not
// outlive the text it was made on.
#include <QImage>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QtTest>
#include <fstream>

#include "base/ui/qt_text.h"
#include "viewer/links.h"
#include "viewer/ui/fixed_font.h"
#include "viewer/ui/text_viewer.h"

namespace {

std::string Gbk(const char* utf8) { return kelvari::ui::ToGbk(QString::fromUtf8(utf8)).value(); }

bool IsLinkBlue(const QColor& c) { return c.blue() > 150 && c.red() < 110 && c.green() < 110; }
bool IsInk(const QColor& c) { return c.lightness() < 110 && !IsLinkBlue(c); }

}  // namespace

class ViewerLinkPaintTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QMainWindow> window_;
  TextViewer* viewer_ = nullptr;

 private slots:
  void init() {
    window_ = std::make_unique<QMainWindow>();
    viewer_ = new TextViewer;
    window_->setCentralWidget(viewer_);
    window_->resize(900, 200);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  }
  void cleanup() { window_.reset(); }

  // The blue, underlined link covers its columns from the first to the last
  // (a press anywhere on it opens it, and nowhere beside it), and the text
  // after it starts in its own column: no gap opens and no dead stretch
  // follows the link, whatever the font size.
  void aLinkIsDrawnOverItsColumns_data() {
    QTest::addColumn<qreal>("points");
    for (qreal pt : {9.0, 10.0, 12.0, 14.0, 16.0})
      QTest::newRow(qPrintable(QString::number(pt))) << pt;
  }
  void aLinkIsDrawnOverItsColumns() {
    QFETCH(qreal, points);
    viewer_->setFont(kelvari::viewer::FixedColumnFont(QStringLiteral("Courier"), points));
    const std::string line = "see http://example.org/cases/2026/a-long-path-name.html ok";
    QVERIFY(viewer_->AddLine(line, QColor(), false, QColor()));
    const kelvari::viewer::Link link = kelvari::viewer::FindWebLink(line);
    const int cw = viewer_->CharWidth();
    const int x1 = TextViewer::kTextInset + static_cast<int>(link.begin) * cw;
    const int x2 = TextViewer::kTextInset + static_cast<int>(link.end()) * cw;

    const QImage shot = viewer_->viewport()->grab().toImage();
    int first_blue = -1, last_blue = -1, first_ink_after = -1;
    for (int x = 0; x < shot.width(); ++x) {
      for (int y = 0; y < viewer_->LineHeight(); ++y) {
        const QColor c = shot.pixelColor(x, y);
        if (IsLinkBlue(c)) {
          if (first_blue < 0) first_blue = x;
          last_blue = x;
        } else if (IsInk(c) && last_blue >= 0 && x > last_blue && first_ink_after < 0) {
          first_ink_after = x;
        }
      }
    }
    QVERIFY(first_blue >= 0);
    const QString where =
        QStringLiteral("cell %1 px, link columns %2..%3 px, drawn %4..%5 px, next ink %6")
            .arg(cw)
            .arg(x1)
            .arg(x2)
            .arg(first_blue)
            .arg(last_blue)
            .arg(first_ink_after);
    QVERIFY2(first_blue >= x1 - 1 && first_blue < x1 + cw, qPrintable(where));
    QVERIFY2(last_blue >= x2 - 2 && last_blue <= x2 + 1, qPrintable(where));
    // " ok": the blank, then "o" in the column after it.
    QVERIFY2(first_ink_after >= x2 + cw - 1 && first_ink_after < x2 + 2 * cw, qPrintable(where));
    // A press one column past the link's end opens nothing.
    QCOMPARE(kelvari::viewer::LinkAtColumn(line, link.end()), std::nullopt);
  }

  // A selection shown on one text is not left highlighted on the next one
  // loaded (the next case's text).
  void loadingAnotherTextHidesTheHighlight() {
    QTemporaryDir dir;
    const std::filesystem::path file = dir.filePath(QStringLiteral("Vantel.DAT")).toStdString();
    std::ofstream(file, std::ios::binary)
        << Gbk("第一个卦例\r\n第二行\r\n") << Gbk("另一个卦例\r\n");
    QVERIFY(viewer_->LoadFromFile(file, 0, 20));
    viewer_->SelectAll();
    QVERIFY(viewer_->IsSelectionShown());
    QVERIFY(viewer_->LoadFromFile(file, 20, 12));
    QVERIFY(!viewer_->IsSelectionShown());
    QCOMPARE(viewer_->Count(), 1);
  }
};

QTEST_MAIN(ViewerLinkPaintTest)
#include "viewer_link_paint_test.moc"
