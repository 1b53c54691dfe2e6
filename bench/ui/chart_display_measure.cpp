// Measures showing a case on the chart panel: the time from the call that
// shows a six-line case (either style) or a Qi Men case until the panel has
// been laid out and painted, over every hexagram of the table and a day of
// Qi Men hours. Run by hand under QT_QPA_PLATFORM=offscreen:
//   chart_display_measure [--grab DIR] [--no-marks]
// --no-marks measures the panel with the annotations switched off.
// With --grab it also writes the panel and header bar, as shown, to
// DIR/chart_traditional.png, chart_modern.png and chart_qimen.png.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "base/ui/qt_text.h"
#include "mainwin/chart_panel.h"
#include "mainwin/header_bar.h"
#include "sixline/gua_tables.h"

using kelvari::mainwin::CaseHeaderView;
using kelvari::mainwin::ChartPanel;
using kelvari::mainwin::QimenCaseView;
using kelvari::mainwin::SixLineCaseView;

namespace {

std::string Gbk(const QString& text) { return kelvari::ui::ToGbk(text).value_or(std::string()); }

CaseHeaderView Header(const QString& lunar) {
  CaseHeaderView h;
  h.gregorian = Gbk(QStringLiteral("2024-03-05 09:40"));
  h.lunar = Gbk(lunar);
  h.asker = Gbk(QStringLiteral("陈先生"));
  h.interpreter = Gbk(QStringLiteral("林老师"));
  h.category = Gbk(QStringLiteral("事业"));
  h.subject = Gbk(QStringLiteral("今年换工作能否如愿，新单位待遇如何"));
  h.casting_method = Gbk(QStringLiteral("摇钱起卦"));
  return h;
}

struct Figures {
  double median_ms = 0;
  double max_ms = 0;
};

Figures Summarise(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  return {ms[ms.size() / 2], ms.back()};
}

// Lays out what was shown (the layout requests are posted events) and paints
// the whole window.
QPixmap Settle(QWidget* window) {
  QApplication::processEvents();
  return window->grab();
}

template <typename Show>
Figures Time(QWidget* window, int runs, Show show) {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    show(i);
    Settle(window);
    ms.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
  }
  return Summarise(ms);
}

void Print(const char* what, const Figures& f) {
  std::printf("%-28s median %6.2f ms   max %6.2f ms\n", what, f.median_ms, f.max_ms);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QString grab_dir;
  for (int i = 1; i + 1 < argc; ++i) {
    if (QString::fromLocal8Bit(argv[i]) == QStringLiteral("--grab"))
      grab_dir = QString::fromLocal8Bit(argv[i + 1]);
  }
  kelvari::userdata::DisplaySettings options;
  for (int i = 1; i < argc; ++i) {
    if (QString::fromLocal8Bit(argv[i]) == QStringLiteral("--no-marks"))
      options.annotations = false;
  }
  QTemporaryDir program_dir;
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* panel = new ChartPanel(program_dir.path().toStdString(), &window);
  auto* bar = new kelvari::mainwin::HeaderBar(&window);
  panel->AttachHeaderBar(bar);
  layout->addWidget(panel, 1);
  layout->addWidget(bar);
  window.resize(900, 330);
  panel->SetKind(false);
  panel->SetOptions(options);
  window.show();
  app.processEvents();

  const QString jia_day = QStringLiteral("甲辰年, 丁卯月, 甲子日, 己巳时(戌亥空)");
  auto six_case = [&](int i) {
    const int row = i % 64 + 1;
    SixLineCaseView v;
    v.header = Header(jia_day);
    v.gua_code = kelvari::sixline::GuaCodeOf(row);
    v.name = kelvari::sixline::GuaNameOf(row);
    for (size_t k = 0; k < v.moving.size(); ++k) v.moving[k] = ((i >> k) & 1) != 0;
    return v;
  };
  auto style = panel->findChild<QPushButton*>(QStringLiteral("StyleBtn"));

  Print("six-line, traditional",
        Time(&window, 256, [&](int i) { panel->ShowSixLineCase(six_case(i)); }));
  style->click();
  Print("six-line, modern",
        Time(&window, 256, [&](int i) { panel->ShowSixLineCase(six_case(i)); }));

  const char* hours[12] = {"甲子", "乙丑", "丙寅", "丁卯", "戊辰", "己巳",
                           "庚午", "辛未", "壬申", "癸酉", "甲戌", "乙亥"};
  auto qimen_case = [&](int i) {
    QimenCaseView v;
    v.header = Header(QStringLiteral("甲辰年, 丁卯月, 甲子日, %1时(戌亥空)")
                          .arg(QString::fromUtf8(hours[i % 12])));
    v.ju_text = Gbk(i % 2 ? QStringLiteral("阴九") : QStringLiteral("阳三"));
    return v;
  };
  panel->SetKind(true);
  Print("qimen", Time(&window, 240, [&](int i) { panel->ShowQimenCase(qimen_case(i)); }));

  if (!grab_dir.isEmpty()) {
    QDir().mkpath(grab_dir);
    SixLineCaseView v;
    v.header = Header(jia_day);
    v.gua_code = "11111114";
    v.name = Gbk(QStringLiteral("乾为天"));
    v.moving = {false, false, true, false, false, true};
    panel->SetKind(false);
    panel->SetOptions(options);
    panel->ShowSixLineCase(v);
    Settle(&window).save(QDir(grab_dir).filePath(QStringLiteral("chart_traditional.png")));
    style->click();
    Settle(&window).save(QDir(grab_dir).filePath(QStringLiteral("chart_modern.png")));
    panel->SetKind(true);
    QimenCaseView q;
    q.header = Header(QStringLiteral("甲辰年, 丁卯月, 甲子日, 己巳时(戌亥空)"));
    q.header.casting_method.clear();
    q.ju_text = Gbk(QStringLiteral("阳三"));
    panel->ShowQimenCase(q);
    Settle(&window).save(QDir(grab_dir).filePath(QStringLiteral("chart_qimen.png")));
  }
  return 0;
}
