// Usage: kelvari-screenshots OUTPUT_DIR
// Writes main-sixline-traditional.png, main-sixline-modern.png and
// main-qimen.png from the real main window over a demo program directory,
// and main-search.png, stats-month.png and stats-hexagram.png over a demo
// practice of some years.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "almanac/moment.h"
#include "almanac/solar_terms.h"
#include "almanac/ui/time_window.h"
#include "base/encoding.h"
#include "base/program_dir.h"
#include "editor/case_editor.h"
#include "mainwin/case_results.h"
#include "mainwin/case_search_panel.h"
#include "mainwin/case_tree.h"
#include "mainwin/main_window.h"
#include "mainwin/practice_statistics_window.h"
#include "sixline/gua_tables.h"
#include "store/case_store.h"

namespace fs = std::filesystem;
using kelvari::encoding::Gbk;

namespace {

kelvari::store::CaseIndexRecord Header(const fs::path& dir, int y, int m, int d, int h) {
  auto table = kelvari::almanac::TermTable::Load(dir / kelvari::almanac::kTermFileName);
  auto info = kelvari::almanac::DescribeMoment(table ? &*table : nullptr,
                                               kelvari::almanac::MomentAt(y, m, d, h, 0));
  kelvari::store::CaseIndexRecord r;
  r.gregorian_time = kelvari::almanac::StatusValue(info.gregorian_text);
  r.lunar_time = kelvari::almanac::StatusValue(info.lunar_text);
  r.asker = Gbk("李先生");
  r.interpreter = Gbk("王明");
  return r;
}

void MakeDemoStore(const fs::path& dir) {
  kelvari::store::CaseStore store(dir);
  if (store.Count() > 0) return;
  auto six = Header(dir, 2026, 12, 22, 10);
  six.category = Gbk("求财");
  six.subject = Gbk("问今年投资店铺能否获利");
  six.gua_code = "11111114";
  six.gua_name = Gbk("乾为天");
  six.moving_flags = {0, 0, 1, 0, 0, 1};
  six.method = Gbk("摇钱起卦");
  store.AppendCaseText(
      kelvari::store::DAray(six),
      Gbk("世爻持父母戌土，临腾蛇。\r\n四爻官鬼午火发动化出父母未土，官化父回头生世。\r\n"
          "初爻子孙子水动化丑土，福神化合，财源渐开。\r\n断：年内可得小利，宜守不宜攻。\r\n"));
  auto qm = Header(dir, 2026, 12, 22, 14);
  qm.category = Gbk("婚姻");
  qm.subject = Gbk("问婚期");
  qm.kind = 1;
  qm.ju_prefix = Gbk("阳一");
  store.AppendCaseText(kelvari::store::DAray(qm),
                       Gbk("值符加时干，六合临宫。\r\n乙庚相合，婚事可成，期在来年春季。\r\n"));
}

// A practice of some years for the search and the statistics: cases spread
// over 2023 to 2026, a few askers and categories, hexagrams and ju.
void MakePracticeStore(const fs::path& dir) {
  kelvari::store::CaseStore store(dir);
  if (store.Count() > 0) return;
  const char* askers[] = {"李先生", "王女士", "张老师", "赵先生", "陈女士", "刘先生"};
  const char* categories[] = {"求财", "婚姻", "工作", "疾病", "出行", "官司", "学业"};
  struct Topic {
    const char* subject;
    const char* text;
  };
  const Topic topics[] = {
      {"问买房", "问今年买房是否合适。\r\n世爻持财，月建生合，房价可谈，宜在秋季成交。\r\n"},
      {"问工作调动", "应爻动化回头生，调动可成。\r\n官鬼临日辰，新职位压力不小。\r\n"},
      {"问婚期", "六合临宫，婚事可成。\r\n期在来年春季。\r\n"},
      {"问病情", "子孙持世，病势渐轻。\r\n宜静养，忌劳累。\r\n"},
      {"问出行", "驿马发动，出行顺利。\r\n回程略有耽搁。\r\n"},
      {"问店铺生意", "妻财旺相，生意渐好；买房之事宜缓。\r\n"},
  };
  unsigned seed = 7;
  auto next = [&seed](unsigned n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  for (int i = 0; i < 160; ++i) {
    const int year = 2023 + static_cast<int>(next(4));
    const int month = 1 + static_cast<int>(next(12));
    auto r = Header(dir, year, month, 1 + static_cast<int>(next(28)), static_cast<int>(next(24)));
    r.asker = Gbk(askers[next(std::size(askers))]);
    r.interpreter = Gbk("王明");
    r.category = Gbk(categories[next(std::size(categories))]);
    const Topic& t = topics[next(std::size(topics))];
    r.subject = Gbk(t.subject);
    if (next(4) == 0) {
      r.kind = 1;
      const char* jus[] = {"阳一", "阳三", "阴九", "阴四"};
      r.ju_prefix = Gbk(jus[next(std::size(jus))]);
    } else {
      const int row = 1 + static_cast<int>(next(12)) * 5 % 64;
      r.gua_code = kelvari::sixline::GuaCodeOf(row);
      r.gua_name = kelvari::sixline::GuaNameOf(row);
      r.moving_flags = {0, 0, static_cast<uint8_t>(next(2)), 0, 0, 0};
      r.method = Gbk("摇钱起卦");
    }
    store.AppendCaseText(kelvari::store::DAray(r), Gbk(t.text));
  }
}

// The full-text search and the statistics window over that practice.
void GrabPracticeWindows(QApplication& app, const fs::path& seeded, const fs::path& dir,
                         const fs::path& out) {
  // The shipped files of the demo directory, without its two cases.
  fs::create_directories(dir);
  for (const auto& entry : fs::directory_iterator(seeded)) {
    if (entry.is_regular_file() && entry.path().filename().string().rfind("Vantel", 0) != 0) {
      fs::copy_file(entry.path(), dir / entry.path().filename(),
                    fs::copy_options::overwrite_existing);
    }
  }
  MakePracticeStore(dir);
  MainWindow w(dir);
  w.resize(1100, 760);
  w.show();
  w.command(MainWindow::Command::kFullTextSearch)->trigger();
  kelvari::mainwin::CaseSearchPanel* search = w.searchPanel();
  search->queryField()->setText(QStringLiteral("买房"));
  search->SearchNow();
  while (search->IsSearching()) app.processEvents();
  search->results()->Step(1);
  app.processEvents();
  w.grab().save(QString::fromStdString((out / "main-search.png").string()));

  w.command(MainWindow::Command::kCountCases)->trigger();
  kelvari::mainwin::PracticeStatisticsWindow* stats = w.statisticsWindow();
  stats->resize(900, 700);
  stats->setCurrentDimension(kelvari::cases::Dimension::kMonth);
  stats->ShowBucket(kelvari::cases::Dimension::kMonth, 5);
  app.processEvents();
  stats->grab().save(QString::fromStdString((out / "stats-month.png").string()));
  stats->setCurrentDimension(kelvari::cases::Dimension::kHexagram);
  stats->ShowBucket(kelvari::cases::Dimension::kHexagram, 0);
  app.processEvents();
  stats->grab().save(QString::fromStdString((out / "stats-hexagram.png").string()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: kelvari-screenshots OUTPUT_DIR\n";
    return 2;
  }
  const fs::path out = fs::absolute(argv[1]);
  fs::create_directories(out);
  const fs::path home = out / "demo-home";
  setenv("KELVARI_HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (out / "demo-config").c_str(), 1);
  QApplication app(argc, argv);
  const fs::path dir = kelvari::OpenProgramDir();
  MakeDemoStore(dir);

  MainWindow w(dir);
  w.resize(1100, 760);
  w.show();
  CaseTree* tree = w.tree();
  auto grab = [&](const char* name) {
    app.processEvents();
    w.grab().save(QString::fromStdString((out / name).string()));
  };
  const QModelIndex six =
      tree->model()->index(0, 0, tree->model()->index(0, 0, tree->sixLineRoot()));
  tree->setCurrentIndex(six);
  grab("main-sixline-traditional.png");
  if (auto* style = w.findChild<QPushButton*>(QStringLiteral("StyleBtn"))) style->click();
  grab("main-sixline-modern.png");
  const QModelIndex qimen = tree->model()->index(0, 0, tree->qimenRoot());
  tree->expand(tree->qimenRoot());
  tree->expand(qimen);
  tree->setCurrentIndex(tree->model()->index(0, 0, qimen));
  grab("main-qimen.png");

  // The annotated charts at the small screens' sizes, both styles and the
  // plate, and once with the annotations switched off.
  for (const QSize size : {QSize(1024, 768), QSize(800, 600)}) {
    w.resize(size);
    const std::string tag = std::to_string(size.width()) + "x" + std::to_string(size.height());
    tree->setCurrentIndex(six);
    if (auto* style = w.findChild<QPushButton*>(QStringLiteral("StyleBtn"))) {
      if (style->text() != QStringLiteral("新式")) style->click();
    }
    grab(("marks-" + tag + "-traditional.png").c_str());
    if (auto* style = w.findChild<QPushButton*>(QStringLiteral("StyleBtn"))) style->click();
    grab(("marks-" + tag + "-modern.png").c_str());
    tree->setCurrentIndex(tree->model()->index(0, 0, qimen));
    grab(("marks-" + tag + "-qimen.png").c_str());
  }
  w.resize(1024, 768);
  tree->setCurrentIndex(six);
  if (auto* style = w.findChild<QPushButton*>(QStringLiteral("StyleBtn"))) {
    if (style->text() != QStringLiteral("新式")) style->click();
  }
  if (auto* marks = w.findChild<QAction*>(QStringLiteral("ShowMarks"))) marks->trigger();
  grab("marks-off-1024x768-traditional.png");
  // The first picture's size and case with the annotations off: what the
  // window showed before them.
  w.resize(1100, 760);
  grab("marks-off-1100x760-traditional.png");
  if (auto* marks = w.findChild<QAction*>(QStringLiteral("ShowMarks"))) marks->trigger();

  // The editor over the same case, in both modes.
  TimeWindow time_window(dir);
  CaseEditor editor({dir, std::nullopt, &time_window, nullptr, {}}, false, &w);
  editor.LoadCase(*tree->RecordOf(six));
  editor.show();
  app.processEvents();
  editor.grab().save(QString::fromStdString((out / "editor-sixline.png").string()));
  if (auto* style = editor.findChild<QPushButton*>(QStringLiteral("StyleBtn"))) style->click();
  app.processEvents();
  editor.grab().save(QString::fromStdString((out / "editor-sixline-modern.png").string()));
  editor.close();
  GrabPracticeWindows(app, dir, out / "demo-practice", out);
  fs::remove_all(out / "demo-practice");
  fs::remove_all(home);
  fs::remove_all(out / "demo-config");
  return 0;
}
