// Measures what grows with the number of stored cases, one row per action,
// each run several times (min, median, max):
//   start     the desktop window from creation to its first painted frame,
//             and the peak memory of that process against the index size
//   select    the first case selection after start (six-line, Qi Men), in a
//             fresh process each run, and the median of later selections
//   edit      saving an edited case as the editor does, and the window's
//             update after the "EDIT" hand-over, for a case near the end of
//             the store, one in the middle and one near the start
//   import    a handed-over import (stored by the command line, then "EDIT")
//   texts     every case text read through the store, against reading the
//             two files straight
//   cli       kelvari-cli show/render/export N, list, list --json, calendar:
//             time and peak memory of each call
//
//   scale_measure DIR CASES CLI [RUNS] [ROWS]
//     DIR gets a store of CASES cases (written unless it holds that many);
//     CLI is the kelvari-cli to time; ROWS a comma list (default: all).
// Child processes: scale_measure --child ROW DIR [ARG].
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/ui/large_store.h"
#include "cases/editor_record.h"
#include "mainwin/case_tree.h"
#include "mainwin/main_window.h"
#include "store/case_store.h"

namespace fs = std::filesystem;
using kelvari::store::DAray;

extern char** environ;

namespace {

struct Run {
  std::string out;   // the child's standard output
  double ms = 0;     // wall time
  long peak_kb = 0;  // its peak resident set
};

// Runs a program with extra environment entries; its output is kept (or
// dropped when `keep_output` is false, as for a long listing).
Run Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env_extra,
          bool keep_output) {
  std::vector<std::string> env_strings(env_extra);
  for (char** e = environ; *e != nullptr; ++e) env_strings.emplace_back(*e);
  std::vector<char*> envp, argv;
  for (auto& s : env_strings) envp.push_back(s.data());
  envp.push_back(nullptr);
  // The peak memory comes from /usr/bin/time: a process started straight from
  // here would count this program's own size as its floor.
  char rss_tmpl[] = "/tmp/kelvari-rss-XXXXXX";
  const int rss_fd = mkstemp(rss_tmpl);
  close(rss_fd);
  std::vector<std::string> a = {"/usr/bin/time", "-f", "%M", "-o", rss_tmpl};
  a.insert(a.end(), args.begin(), args.end());
  for (auto& s : a) argv.push_back(s.data());
  argv.push_back(nullptr);
  int fds[2];
  if (pipe(fds) != 0) std::abort();
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  if (keep_output) {
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
  } else {
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_addclose(&fa, fds[0]);
  QElapsedTimer t;
  t.start();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data()) != 0) {
    std::fprintf(stderr, "cannot start %s\n", argv[0]);
    std::exit(1);
  }
  close(fds[1]);
  Run r;
  char buf[4096];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
    r.out.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  r.ms = t.nsecsElapsed() / 1e6;
  {
    std::ifstream rss(rss_tmpl);
    rss >> r.peak_kb;
  }
  unlink(rss_tmpl);
  posix_spawn_file_actions_destroy(&fa);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed (status %d)\n", argv[0], status);
  }
  return r;
}

struct Stats {
  double min = 0, median = 0, max = 0;
};
Stats StatsOf(std::vector<double> v) {
  if (v.empty()) return {};
  std::sort(v.begin(), v.end());
  return {v.front(), v[v.size() / 2], v.back()};
}

void Report(const std::string& row, int cases, const std::vector<double>& v, const char* unit) {
  const Stats s = StatsOf(v);
  std::printf("%-34s %8d cases: min %10.2f  median %10.2f  max %10.2f %s  (%zu runs)\n",
              row.c_str(), cases, s.min, s.median, s.max, unit, v.size());
  std::fflush(stdout);
}

std::vector<double> Numbers(const std::string& text) {
  std::vector<double> out;
  std::istringstream in(text);
  for (double d; in >> d;) out.push_back(d);
  return out;
}

// ---- Child rows: one window per process.

struct Window {
  QApplication* app;
  MainWindow w;
  explicit Window(QApplication* a, const fs::path& dir) : app(a), w(dir) {
    w.resize(1100, 760);
    w.show();
    app->processEvents();
    w.repaint();
  }
};

// Where a selection's time goes: the window's own work (the chart derived,
// the panels filled, the text read into the viewer), then the events it left
// (layouts, and the paint of what changed) until the window is drawn, as the
// event loop does it after a click. A repaint of the whole window is timed
// apart, after the selection: it is what an uncovered window costs, not part
// of a selection.
struct SelectParts {
  double show = 0, painted = 0, whole = 0;
};

SelectParts Select(MainWindow& w, QApplication& app, const QModelIndex& leaf) {
  SelectParts parts;
  QElapsedTimer t;
  t.start();
  w.tree()->setCurrentIndex(leaf);
  parts.show = t.nsecsElapsed() / 1e6;
  t.restart();
  // A layout may post the paint it asks for: a second round delivers that.
  app.processEvents();
  app.processEvents();
  parts.painted = t.nsecsElapsed() / 1e6;
  t.restart();
  w.repaint();
  parts.whole = t.nsecsElapsed() / 1e6;
  return parts;
}

// What the window does when the editor hands "EDIT" over after saving the
// case at `position`.
void EditUpdate(MainWindow& w, size_t position) { w.FollowEditedCase(position); }

QModelIndex LeafUnder(MainWindow& w, bool qimen) {
  const QAbstractItemModel* m = w.tree()->model();
  const QModelIndex category =
      m->index(0, 0, qimen ? w.tree()->qimenRoot() : w.tree()->sixLineRoot());
  return m->index(m->rowCount(category) / 2, 0, category);
}

int ChildStart(QApplication& app, const fs::path& dir) {
  QElapsedTimer t;
  t.start();
  Window win(&app, dir);
  std::printf("%.3f\n", t.nsecsElapsed() / 1e6);
  return 0;
}

// First selection, then 40 later ones alternating between the two kinds.
// Prints: first, median of the later ones, their 95th percentile, then the
// medians of the later ones' parts (show, events and paint, whole window).
int ChildSelect(QApplication& app, const fs::path& dir, bool qimen) {
  Window win(&app, dir);
  const SelectParts first_parts = Select(win.w, app, LeafUnder(win.w, qimen));
  const double first = first_parts.show + first_parts.painted;
  std::vector<double> later, show, painted, whole;
  for (int i = 0; i < 40; ++i) {
    const QAbstractItemModel* m = win.w.tree()->model();
    const QModelIndex root =
        (i % 2 == 0) != qimen ? win.w.tree()->sixLineRoot() : win.w.tree()->qimenRoot();
    const QModelIndex category = m->index(i % m->rowCount(root), 0, root);
    const SelectParts parts =
        Select(win.w, app, m->index((i * 7919) % m->rowCount(category), 0, category));
    later.push_back(parts.show + parts.painted);
    show.push_back(parts.show);
    painted.push_back(parts.painted);
    whole.push_back(parts.whole);
  }
  for (auto* v : {&later, &show, &painted, &whole}) std::sort(v->begin(), v->end());
  std::printf("%.3f %.3f %.3f %.3f %.3f %.3f\n", first, later[later.size() / 2],
              later[later.size() * 95 / 100], show[show.size() / 2], painted[painted.size() / 2],
              whole[whole.size() / 2]);
  return 0;
}

// The six-line case of the first category nearest the store's end ("end"),
// its start ("start") or in its middle.
QModelIndex LeafAt(MainWindow& w, const std::string& where) {
  const QAbstractItemModel* m = w.tree()->model();
  const QModelIndex category = m->index(0, 0, w.tree()->sixLineRoot());
  const int rows = m->rowCount(category);
  return m->index(where == "end" ? rows - 1 : where == "start" ? 0 : rows / 2, 0, category);
}

// Each run: the editor's save of the case at `where` with a longer text, as
// the window opens it (by its position in the tree), then the window's update
// after the hand-over. Prints one "save update" pair per run.
int ChildEdit(QApplication& app, const fs::path& dir, int runs, const std::string& where) {
  Window win(&app, dir);
  for (int i = 0; i < runs; ++i) {
    const QModelIndex leaf = LeafAt(win.w, where);
    Select(win.w, app, leaf);
    const DAray shown = *win.w.currentCase();
    const size_t position = win.w.tree()->cases()->PositionOf(leaf).value_or(0);
    kelvari::store::CaseStore store(dir);
    QElapsedTimer t;
    t.start();
    std::optional<kelvari::cases::EditedCase> edited =
        kelvari::cases::FindCaseToEdit(store, shown, position);
    kelvari::cases::EditorValues v = kelvari::cases::ValuesOfRecord(shown);
    const std::string text = store.ReadText(shown) + "+\r\n";
    kelvari::cases::SaveCase(store, v, text, edited);
    const double save = t.nsecsElapsed() / 1e6;
    t.restart();
    EditUpdate(win.w, edited ? edited->index : 0);
    app.processEvents();
    win.w.repaint();
    std::printf("%.3f %.3f\n", save, t.nsecsElapsed() / 1e6);
  }
  return 0;
}

// Each run: a case stored by another program, then "EDIT" handed over, as the
// command line's import does. Prints the update's time per run.
int ChildImport(QApplication& app, const fs::path& dir, int runs) {
  Window win(&app, dir);
  for (int i = 0; i < runs; ++i) {
    kelvari::store::CaseStore store(dir);
    kelvari::store::CaseIndexRecord r;
    r.category = "import";
    r.subject = "imported " + std::to_string(i);
    store.AppendCaseText(DAray(r), "text\r\n");
    QElapsedTimer t;
    t.start();
    win.w.HandOver(QByteArrayLiteral("EDIT"));
    app.processEvents();
    win.w.repaint();
    std::printf("%.3f\n", t.nsecsElapsed() / 1e6);
  }
  return 0;
}

// Every text through the store, then both files read straight. Prints both.
int ChildTexts(const fs::path& dir) {
  QElapsedTimer t;
  t.start();
  kelvari::store::CaseStore store(dir);
  size_t bytes = 0;
  const size_t n = store.Count();
  for (size_t i = 0; i < n; ++i) {
    if (auto r = store.ReadRecord(i)) bytes += store.ReadText(*r).size();
  }
  const double through_store = t.nsecsElapsed() / 1e6;
  t.restart();
  size_t in_one_pass = 0;
  store.ForEachCase(
      [&in_one_pass](size_t, const DAray&, std::string_view text) { in_one_pass += text.size(); });
  const double one_pass = t.nsecsElapsed() / 1e6;
  t.restart();
  size_t plain = 0;
  for (const char* name : {"Vantel.IDX", "Vantel.DAT"}) {
    std::ifstream in(dir / name, std::ios::binary);
    std::vector<char> buf(1 << 20);
    while (in.read(buf.data(), static_cast<std::streamsize>(buf.size())) || in.gcount() > 0) {
      plain += static_cast<size_t>(in.gcount());
    }
  }
  std::printf("%.3f %.3f %.3f\n", through_store, one_pass, t.nsecsElapsed() / 1e6);
  return bytes > plain || in_one_pass != bytes ? 1 : 0;
}

int Child(int argc, char** argv) {
  const std::string row = argv[2];
  const fs::path dir = argv[3];
  if (row == "texts") return ChildTexts(dir);
  QApplication app(argc, argv);
  if (row == "start") return ChildStart(app, dir);
  if (row == "select") return ChildSelect(app, dir, argc > 4 && std::string(argv[4]) == "qimen");
  if (row == "edit") return ChildEdit(app, dir, std::atoi(argv[4]), argc > 5 ? argv[5] : "middle");
  if (row == "import") return ChildImport(app, dir, std::atoi(argv[4]));
  return 2;
}

size_t StoredCases(const fs::path& dir) {
  std::error_code ec;
  const auto size = fs::file_size(dir / "Vantel.IDX", ec);
  return ec ? 0 : static_cast<size_t>(size / kelvari::store::kRecordSize);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 3 && std::string(argv[1]) == "--child") return Child(argc, argv);
  if (argc < 4) {
    std::fprintf(stderr, "usage: scale_measure DIR CASES CLI [RUNS] [ROWS]\n");
    return 2;
  }
  const fs::path dir = fs::absolute(argv[1]);
  const int cases = std::atoi(argv[2]);
  const std::string cli = fs::absolute(argv[3]).string();
  const int runs = argc > 4 ? std::atoi(argv[4]) : 5;
  const std::string rows = argc > 5 ? argv[5] : "start,select,edit,import,texts,cli";
  auto wanted = [&rows](const char* r) {
    return ("," + rows + ",").find("," + std::string(r) + ",") != std::string::npos;
  };
  const std::string self = fs::canonical("/proc/self/exe").string();

  char tmpl[] = "/tmp/kelvari-scale-XXXXXX";
  const fs::path scratch = mkdtemp(tmpl);
  // The store's own copy for the rows that change it.
  const fs::path work = scratch / "store";
  if (StoredCases(dir) != static_cast<size_t>(cases)) {
    fs::remove_all(dir);
    kelvari::bench::WriteLargeStore(dir, cases);
  }
  const std::vector<std::string> env = {
      "QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + scratch.string(),
      "XDG_CONFIG_HOME=" + (scratch / "config").string(), "KELVARI_HOME=" + dir.string()};
  const double index_mb = static_cast<double>(fs::file_size(dir / "Vantel.IDX")) / (1 << 20);
  std::printf("store %s: %d cases, index %.1f MB\n", dir.c_str(), cases, index_mb);

  if (wanted("start")) {
    std::vector<double> ms, mb;
    for (int i = 0; i < runs; ++i) {
      Run r = Spawn({self, "--child", "start", dir.string()}, env, true);
      ms.push_back(Numbers(r.out).at(0));
      mb.push_back(r.peak_kb / 1024.0);
    }
    Report("start: window ready", cases, ms, "ms");
    Report("start: peak memory", cases, mb, "MB");
    std::vector<double> ratio;
    for (double m : mb) ratio.push_back(m / index_mb);
    Report("start: peak memory / index size", cases, ratio, "x");
  }
  if (wanted("select")) {
    for (const char* kind : {"six", "qimen"}) {
      std::vector<double> first, median, p95, show, painted, whole;
      for (int i = 0; i < runs; ++i) {
        std::vector<double> v =
            Numbers(Spawn({self, "--child", "select", dir.string(), kind}, env, true).out);
        first.push_back(v.at(0));
        median.push_back(v.at(1));
        p95.push_back(v.at(2));
        show.push_back(v.at(3));
        painted.push_back(v.at(4));
        whole.push_back(v.at(5));
      }
      Report(std::string("select: first, ") + kind, cases, first, "ms");
      Report(std::string("select: later median, from ") + kind, cases, median, "ms");
      Report(std::string("select: later 95th, from ") + kind, cases, p95, "ms");
      Report(std::string("select: later, showing the case, from ") + kind, cases, show, "ms");
      Report(std::string("select: later, events and paint of what changed, from ") + kind, cases,
             painted, "ms");
      Report(std::string("select: whole window repainted (not a selection), from ") + kind, cases,
             whole, "ms");
    }
  }
  auto copy_store = [&] {
    fs::remove_all(work);
    fs::create_directories(work);
    for (const char* name : {"Vantel.IDX", "Vantel.DAT"}) fs::copy_file(dir / name, work / name);
    // The copy on the disk first: else the first flush of a measured save
    // waits for the copy's writing back.
    ::sync();
  };
  std::vector<std::string> work_env = env;
  work_env.back() = "KELVARI_HOME=" + work.string();
  if (wanted("edit")) {
    copy_store();
    for (const char* where : {"end", "middle", "start"}) {
      std::vector<double> v =
          Numbers(Spawn({self, "--child", "edit", work.string(), std::to_string(runs), where},
                        work_env, true)
                      .out);
      std::vector<double> save, update;
      for (size_t i = 0; i + 1 < v.size(); i += 2) {
        save.push_back(v[i]);
        update.push_back(v[i + 1]);
      }
      const std::string at = std::string(", at the ") + where;
      Report("edit: save (store)" + at, cases, save, "ms");
      Report("edit: tree update after \"EDIT\"" + at, cases, update, "ms");
      std::vector<double> sum;
      for (size_t i = 0; i < save.size(); ++i) sum.push_back(save[i] + update[i]);
      Report("edit: save and update" + at, cases, sum, "ms");
    }
  }
  if (wanted("import")) {
    copy_store();
    Report("import: tree update after \"EDIT\"", cases,
           Numbers(Spawn({self, "--child", "import", work.string(), std::to_string(runs)}, work_env,
                         true)
                       .out),
           "ms");
  }
  if (wanted("texts")) {
    std::vector<double> store, one_pass, plain;
    for (int i = 0; i < runs; ++i) {
      std::vector<double> v =
          Numbers(Spawn({self, "--child", "texts", dir.string()}, env, true).out);
      store.push_back(v.at(0));
      one_pass.push_back(v.at(1));
      plain.push_back(v.at(2));
    }
    Report("texts: every text through the store", cases, store, "ms");
    Report("texts: the store's one pass", cases, one_pass, "ms");
    Report("texts: both files read straight", cases, plain, "ms");
  }
  if (wanted("cli")) {
    const std::string middle = std::to_string(cases / 2 + 1);
    const fs::path exported = scratch / "case.tsd";
    struct Call {
      const char* row;
      std::vector<std::string> args;
    };
    const std::vector<Call> calls = {
        {"cli: show N", {cli, "show", middle}},
        {"cli: render N", {cli, "render", middle}},
        {"cli: export N", {cli, "export", middle, exported.string()}},
        {"cli: list", {cli, "list"}},
        {"cli: list --json", {cli, "list", "--json"}},
        {"cli: calendar", {cli, "calendar", "2026-12-22", "10:00"}},
    };
    for (const Call& c : calls) {
      std::vector<double> ms, mb;
      for (int i = 0; i < runs; ++i) {
        fs::remove(exported);
        Run r = Spawn(c.args, env, false);
        ms.push_back(r.ms);
        mb.push_back(r.peak_kb / 1024.0);
      }
      Report(std::string(c.row) + " (time)", cases, ms, "ms");
      Report(std::string(c.row) + " (peak memory)", cases, mb, "MB");
    }
  }
  fs::remove_all(scratch);
  return 0;
}
