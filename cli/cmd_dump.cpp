// dump: every case as one line of the open line format (docs/jsonl-format.md),
// read under one lock of the store, so that the lines are one consistent
// state of it.
#include <cstdio>

#include "cases/case_jsonl.h"
#include "cli/command.h"
#include "store/case_store.h"

namespace kelvari::cli {
namespace {

int RunDump(const Args& args) {
  if (!args.positional().empty()) throw UsageError(args.Usage());
  store::CaseStore s(ProgramDir());
  std::string out;
  s.ForEachCase([&out](size_t index, const store::DAray& record, std::string_view text) {
    out += cases::CaseJsonLine(record, text, index + 1);
    out += '\n';
    if (out.size() >= (1u << 20)) {
      std::fwrite(out.data(), 1, out.size(), stdout);
      out.clear();
    }
  });
  std::fwrite(out.data(), 1, out.size(), stdout);
  if (std::fflush(stdout) != 0) throw UsageError("cannot write the cases to standard output");
  return 0;
}

const Registrar kDump({.name = "dump",
                       .options = {{"--jsonl"}},
                       .summary = "every case as one line of JSON (the open format)",
                       .details = "Every case as one UTF-8 JSON object per line: every header "
                                  "field, the chart inputs, the derived chart's names and the "
                                  "text (docs/jsonl-format.md). load stores them back byte for "
                                  "byte. --jsonl names the format, which is the only one."},
                      RunDump);

}  // namespace
}  // namespace kelvari::cli
