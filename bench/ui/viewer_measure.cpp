// Measures the text viewer with a long text: loading 100,000 lines, painting
// the visible rows at the top, in the middle and at the end, scrolling a page,
// and selecting and copying everything. Run under QT_QPA_PLATFORM=offscreen.
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/encoding.h"
#include "viewer/ui/text_viewer.h"

namespace {

double Ms(QElapsedTimer& t) { return static_cast<double>(t.nsecsElapsed()) / 1e6; }

// Paints the viewer's viewport into an image, as a repaint of the window does.
double PaintMs(TextViewer& v, int repeats) {
  QImage image(v.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  QElapsedTimer t;
  t.start();
  for (int i = 0; i < repeats; ++i) v.viewport()->render(&image);
  return Ms(t) / repeats;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int kLines = 100000;
  std::string text;
  for (int i = 0; i < kLines; ++i) {
    text += "第" + std::to_string(i) +
            "行 乾为天 之 天风姤，世爻持财，应爻生世 see http://a.cn/x mail me@host.cn\r\n";
  }
  const std::string bytes = kelvari::encoding::Gbk(text);
  const auto path = std::filesystem::temp_directory_path() / "kelvari_viewer_measure.DAT";
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;

  TextViewer v;
  {
    // The first paint of the process also builds the code page's glyph table.
    TextViewer first;
    first.resize(200, 100);
    first.AddLine("x", QColor(), false, QColor());
    std::printf("first paint of the process: %.2f ms\n", PaintMs(first, 1));
  }
  v.resize(800, 600);
  v.show();
  for (int i = 0; i < 20; ++i) QApplication::processEvents();

  QElapsedTimer t;
  t.start();
  v.LoadFromFile(path, 0, static_cast<int64_t>(bytes.size()));
  const double load = Ms(t);
  std::printf("load %zu bytes -> %d display lines: %.1f ms\n", bytes.size(), v.Count(), load);

  std::printf("paint at the top: %.2f ms\n", PaintMs(v, 50));
  v.ScrollTo(0, v.Count() / 2);
  std::printf("paint in the middle: %.2f ms\n", PaintMs(v, 50));
  v.ScrollTo(0, v.VerticalMax());
  std::printf("paint at the end: %.2f ms\n", PaintMs(v, 50));

  v.ScrollTo(0, v.Count() / 2);
  t.restart();
  const int kPages = 200;
  for (int i = 0; i < kPages; ++i) {
    QKeyEvent down(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    QApplication::sendEvent(&v, &down);
    QApplication::processEvents();
  }
  std::printf("Page Down with repaint: %.2f ms each\n", Ms(t) / kPages);

  t.restart();
  v.SelectAll();
  v.CopySelection();
  std::printf("select all and copy (cut to 30999 bytes): %.2f ms\n", Ms(t));
  t.restart();
  std::printf("paint with everything selected: %.2f ms\n", PaintMs(v, 50));

  v.resize(500, 600);
  QApplication::processEvents();
  t.restart();
  v.Rewrap();
  std::printf("re-wrap to a narrower window -> %d lines: %.1f ms\n", v.Count(), Ms(t));
  std::filesystem::remove(path);
  return 0;
}
