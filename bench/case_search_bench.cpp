// Times the full-text search over a large store against grep -c of the same
// words over the content file, both in this one run, from the page cache.
//   case_search_bench --write DIR CASES   writes a store of CASES cases with
//                                         realistic texts (bench_store.h) into DIR
//   case_search_bench DIR [ROUNDS]         times the searches (best of ROUNDS)
// grep runs in the C locale with -F (and -i for a word with letters), which
// is its fastest byte search; it counts lines, the search counts cases.
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_store.h"
#include "cases/case_search.h"
#include "store/case_store.h"

namespace fs = std::filesystem;
using kelvari::cases::SearchQuery;

namespace {

// <chrono> cannot be compiled into the code page of the core; the clock is read directly.
double Now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// Wall time of grep -c over the content file; its count through a pipe.
double TimeGrep(const fs::path& dat, const std::vector<std::string>& words, bool ignore_case,
                long* count) {
  std::vector<std::string> argv = {"grep", "-c", "-F"};
  if (ignore_case) argv.push_back("-i");
  for (const auto& w : words) {
    argv.push_back("-e");
    argv.push_back(w);
  }
  argv.push_back(dat.string());
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const double t0 = Now();
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    setenv("LC_ALL", "C", 1);
    std::vector<char*> a;
    for (auto& s : argv) a.push_back(s.data());
    a.push_back(nullptr);
    execvp("grep", a.data());
    _exit(127);
  }
  close(fds[1]);
  char buf[64] = {};
  ssize_t n = read(fds[0], buf, sizeof(buf) - 1);
  close(fds[0]);
  int st = 0;
  waitpid(pid, &st, 0);
  const double s = Now() - t0;
  *count = n > 0 ? std::atol(buf) : -1;
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--write") {
    kelvari::bench::StoreShape shape;
    shape.cases = static_cast<size_t>(std::atol(argv[3]));
    kelvari::bench::WriteBenchStore(argv[2], shape);
    return 0;
  }
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: case_search_bench --write DIR CASES | case_search_bench DIR [ROUNDS]\n");
    return 2;
  }
  const fs::path dir = argv[1];
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
  kelvari::store::CaseStore store(dir);
  const auto dat_size = fs::file_size(dir / "Vantel.DAT");
  const auto idx_size = fs::file_size(dir / "Vantel.IDX");
  std::printf("store: %zu cases, Vantel.DAT %.1f MB, Vantel.IDX %.1f MB\n",
              static_cast<size_t>(idx_size / 468), dat_size / 1e6, idx_size / 1e6);
  struct Run {
    const char* label;
    std::vector<std::string> words;
    bool text_only;
  };
  const Run runs[] = {
      {"rare word", {"买房"}, false},         {"rare word, text only", {"买房"}, true},
      {"common word", {"官鬼"}, false},       {"ascii word (any case)", {"beijing"}, false},
      {"two words", {"买房", "官鬼"}, false},
  };
  std::printf("%-24s %10s %10s %8s %10s %10s\n", "query", "search s", "grep s", "ratio", "cases",
              "grep lines");
  for (const Run& r : runs) {
    SearchQuery q;
    q.words = r.words;
    if (r.text_only) q.fields = kelvari::cases::FieldBit(kelvari::cases::Field::kText);
    double best_search = 1e9, best_grep = 1e9;
    size_t hits = 0;
    long lines = 0;
    bool letters = false;
    for (const auto& w : r.words) {
      for (char c : w) letters |= (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    }
    for (int k = 0; k < rounds; ++k) {
      hits = 0;
      const double t0 = Now();
      kelvari::cases::SearchStore(store, q, [&hits](const kelvari::cases::SearchHit&) { ++hits; });
      best_search = std::min(best_search, Now() - t0);
      // grep has no "all of these words": it gets them as alternatives.
      best_grep = std::min(best_grep, TimeGrep(dir / "Vantel.DAT", r.words, letters, &lines));
    }
    std::printf("%-24s %10.3f %10.3f %8.2f %10zu %10ld\n", r.label, best_search, best_grep,
                best_search / best_grep, hits, lines);
  }
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  std::printf("peak resident memory: %.1f MB\n", u.ru_maxrss / 1024.0);
  return 0;
}
