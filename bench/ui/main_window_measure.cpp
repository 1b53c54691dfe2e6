// Measures the main window over a store of many cases: the time from
// creating the window to its first painted frame, and the time to show a
// selected case (chart, header and text) until it is painted.
//   main_window_measure [CASES]            (default 10000)
//   main_window_measure CASES --write DIR  only writes such a store into DIR
//     (to time the whole program's start over it)
#include <QApplication>
#include <QElapsedTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "base/encoding.h"
#include "mainwin/ui/case_tree.h"
#include "mainwin/ui/main_window.h"
#include "store/case_store.h"

namespace fs = std::filesystem;
using kelvari::encoding::Gbk;

int main(int argc, char** argv) {
  const int cases = argc > 1 ? std::atoi(argv[1]) : 10000;
  const bool write_only = argc > 3 && std::string(argv[2]) == "--write";
  char tmpl[] = "/tmp/kelvari-measure-XXXXXX";
  const fs::path dir = write_only ? fs::path(argv[3]) : fs::path(mkdtemp(tmpl));
  fs::create_directories(dir);
  setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
  {
    // The store is written in one go: the index and content files as the
    // store would leave them after that many appends.
    std::string index, content;
    const char* categories[] = {"求财", "婚姻", "工作", "疾病", "出行", "官司", "学业", "其它"};
    for (int i = 0; i < cases; ++i) {
      kelvari::store::CaseIndexRecord r;
      r.gregorian_time = Gbk(" 2026年, 12月, 22日, 10时");
      r.lunar_time = Gbk(" 丙午年, 庚子月, 庚午日, 辛巳时(戌亥空)");
      r.category = Gbk(categories[i % 8]);
      r.subject = Gbk("卦例 ") + std::to_string(i);
      r.gua_code = i % 2 ? "11111114" : "00000014";
      r.gua_name = Gbk(i % 2 ? "乾为天" : "坤为地");
      r.moving_flags = {0, 0, 1, 0, 0, static_cast<uint8_t>(i % 2)};
      r.kind = static_cast<uint8_t>(i % 5 == 0 ? 1 : 0);
      r.ju_prefix = r.kind ? Gbk("阳一") : "";
      const std::string text = Gbk("断语第一行，说明卦象。\r\n第二行：") + std::to_string(i) + "\r\n";
      r.text_offset = static_cast<int32_t>(content.size());
      r.text_length = static_cast<int32_t>(text.size());
      content += text;
      index += std::string(kelvari::store::DAray(r).view());
    }
    FILE* f = std::fopen((dir / "Vantel.IDX").c_str(), "wb");
    std::fwrite(index.data(), 1, index.size(), f);
    std::fclose(f);
    f = std::fopen((dir / "Vantel.DAT").c_str(), "wb");
    std::fwrite(content.data(), 1, content.size(), f);
    std::fclose(f);
  }
  if (write_only) return 0;

  QApplication app(argc, argv);
  QElapsedTimer t;
  t.start();
  TForm1 w(dir);
  w.resize(1100, 760);
  w.show();
  app.processEvents();
  w.repaint();
  const double ready_ms = t.nsecsElapsed() / 1e6;

  std::vector<QTreeWidgetItem*> leaves;
  for (QTreeWidgetItem* n : w.tree()->NodesInOrder()) {
    if (CaseTree::IsCaseLeaf(n)) leaves.push_back(n);
  }
  std::vector<double> select_ms;
  for (size_t i = 0; i < leaves.size() && select_ms.size() < 200; i += std::max<size_t>(1, leaves.size() / 200)) {
    t.restart();
    w.tree()->setCurrentItem(leaves[i]);
    w.repaint();
    app.processEvents();
    select_ms.push_back(t.nsecsElapsed() / 1e6);
  }
  std::sort(select_ms.begin(), select_ms.end());
  std::printf("cases %d: window ready %.1f ms; select a case: median %.2f ms, 95th %.2f ms, max %.2f ms (%zu selections)\n",
              cases, ready_ms, select_ms[select_ms.size() / 2], select_ms[select_ms.size() * 95 / 100],
              select_ms.back(), select_ms.size());
  fs::remove_all(dir);
  return 0;
}
