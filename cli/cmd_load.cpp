// load: stores the cases of a file in the open line format. Every line is
// checked first; nothing is stored unless every line is good (or, with
// --skip-bad, the good ones are), and then all of them in one operation of
// the store, so that an interruption stores none of them.
#include <cstdio>
#include <string>
#include <vector>

#include "cases/case_jsonl.h"
#include "cli/case_options.h"
#include "cli/command.h"
#include "store/case_store.h"

namespace kelvari::cli {
namespace {

// The lines of a file, one at a time, with their numbers (from 1). A blank
// line is no case and is passed over.
class LineReader {
 public:
  explicit LineReader(const std::string& path) : f_(std::fopen(path.c_str(), "rb")) {
    if (f_ == nullptr) throw UsageError("cannot open " + path);
  }
  ~LineReader() {
    if (f_ != nullptr) std::fclose(f_);
  }
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  bool Next(std::string& line, size_t& number) {
    for (;;) {
      line.clear();
      int c;
      bool any = false;
      while ((c = std::fgetc(f_)) != EOF) {
        any = true;
        if (c == '\n') break;
        line += static_cast<char>(c);
      }
      if (!any) return false;
      ++number_;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.find_first_not_of(" \t") == std::string::npos) continue;
      number = number_;
      return true;
    }
  }

 private:
  FILE* f_;
  size_t number_ = 0;
};

int RunLoad(const Args& args) {
  if (args.typed().size() != 1) throw UsageError(args.Usage());
  const std::string path = args.typed()[0];
  const bool skip_bad = args.Has("--skip-bad");
  // First every line is read and checked.
  size_t good = 0, bad = 0;
  uint64_t text_bytes = 0;
  std::vector<bool> is_good;
  {
    LineReader in(path);
    std::string line;
    size_t number = 0;
    while (in.Next(line, number)) {
      if (is_good.size() < number + 1) is_good.resize(number + 1, false);
      cases::JsonlRead r = cases::ReadCaseJsonLine(line);
      if (!r.value) {
        ++bad;
        std::fprintf(stderr, "kelvari-cli load: %s line %zu: %s\n", path.c_str(), number,
                     VisibleControls(r.error, false).c_str());
        continue;
      }
      is_good[number] = true;
      ++good;
      text_bytes += r.value->text.size();
    }
  }
  if (bad > 0 && !skip_bad) {
    std::fprintf(stderr,
                 "kelvari-cli load: %zu bad line%s; nothing was stored (--skip-bad stores the "
                 "good ones)\n",
                 bad, bad == 1 ? "" : "s");
    return 1;
  }
  // Then the good lines are stored, read a second time.
  store::CaseStore s(ProgramDir());
  if (good > 0) {
    LineReader in(path);
    std::string line;
    size_t number = 0;
    s.AppendCases(good, text_bytes, [&](store::DAray& record, std::string& text) {
      while (in.Next(line, number)) {
        if (number >= is_good.size() || !is_good[number]) continue;
        cases::JsonlRead r = cases::ReadCaseJsonLine(line);
        if (!r.value) throw UsageError(path + " changed while it was loaded; nothing was stored");
        record = r.value->record;
        text = std::move(r.value->text);
        return true;
      }
      return false;
    });
    TellRunningProgram("load", "EDIT");
  }
  std::printf("%zu stored, %zu skipped\n", good, bad);
  return 0;
}

const Registrar kLoad({.name = "load",
                       .operands = "FILE",
                       .options = {{"--skip-bad"}},
                       .summary = "store the cases of a file in the open line format",
                       .details = "Store the cases of a file that dump wrote (or another program, "
                                  "docs/jsonl-format.md), after the stored ones. Every line is "
                                  "checked first: a bad line is named with its number and reason, "
                                  "and nothing is stored (status 1) unless every line is good, or "
                                  "with --skip-bad the good ones.",
                       .files = ArgFiles::kAny},
                      RunLoad);

}  // namespace
}  // namespace kelvari::cli
