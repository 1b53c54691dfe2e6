// check and repair: the state of the case files, and bringing them back to a
// state they can be changed in after an interrupted edit with a damaged journal.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/command.h"
#include "store/case_store.h"

namespace kelvari::cli {
namespace {

// Used wherever a path is printed or put into JSON, so that control characters in a file name are
// handled by VisibleControls first.
std::string PathText(const std::filesystem::path& p) { return VisibleControls(p.string(), false); }

// Keeps an empty file apart from an absent one: size 0 gives "0 bytes", no size gives "missing".
std::string SizeText(const std::optional<uint64_t>& size) {
  return size ? std::to_string(*size) + " bytes" : "missing";
}

// Reports the state without repairing it. The exit status follows the whole flag in both output
// forms, so a script can test it without reading the text.
int RunCheck(const Args& args) {
  if (!args.positional().empty()) throw UsageError(args.Usage());
  // Done before the store is opened, so that damage met while opening it is not reported a second
  // time either.
  store::SetDamageReporter(nullptr);  // the report says it
  store::CaseStore s(ProgramDir());
  const store::CaseStore::Report r = s.Check();
  // Three things make the files count as not whole: texts out of order, a damaged journal, or a
  // partial record at the end of the index. Uncovered bytes and files set aside are reported but
  // leave the state whole and the exit status 0.
  const bool whole = r.contiguity.empty() && !r.damaged_journal && r.torn_record_bytes == 0;
  if (args.json()) {
    std::vector<std::string> aside;
    for (const auto& [path, size] : r.set_aside) {
      aside.push_back(JsonObject()
                          .Raw("path", JsonString(PathText(path)))
                          .Int("bytes", static_cast<long>(size))
                          .Build());
    }
    JsonObject o;
    // A missing file is given as -1, because 0 is the size of an empty one.
    o.Bool("whole", whole)
        .Int("cases", static_cast<long>(r.records))
        .Int("indexBytes", r.index_size ? static_cast<long>(*r.index_size) : -1)
        .Int("contentBytes", r.content_size ? static_cast<long>(*r.content_size) : -1)
        .Int("tornRecordBytes", static_cast<long>(r.torn_record_bytes))
        .Str("contiguity", r.contiguity.empty() ? "in order" : r.contiguity)
        .Int("uncoveredBytes", static_cast<long>(r.uncovered_bytes));
    // The key is present only when there is a damaged journal, while setAside below is always
    // written, as an empty array if need be.
    if (r.damaged_journal) {
      o.Raw("damagedJournal",
            JsonObject()
                .Raw("path", JsonString(PathText(*r.damaged_journal)))
                .Bool("headIntact", r.journal_head_intact)
                .Int("ranges", static_cast<long>(r.journal_ranges))
                .Int("rangesRestorable", static_cast<long>(r.journal_ranges_intact))
                .Build());
    }
    o.Raw("setAside", JsonArray(aside));
    std::printf("%s\n", o.Build().c_str());
    return whole ? 0 : 1;
  }
  std::printf("cases: %zu\n", r.records);
  std::printf("index file: %s\n", SizeText(r.index_size).c_str());
  std::printf("content file: %s\n", SizeText(r.content_size).c_str());
  if (r.torn_record_bytes != 0) {
    std::printf("torn record: %llu bytes at the end of the index belong to no whole record\n",
                static_cast<unsigned long long>(r.torn_record_bytes));
  }
  // An empty contiguity text means that nothing is wrong; otherwise it holds the description of
  // the break, shown through VisibleControls.
  std::printf("order: %s\n", r.contiguity.empty()
                                 ? "every text follows the one before, none missing"
                                 : VisibleControls(r.contiguity, false).c_str());
  // Printed as information; it does not change the verdict on the last line.
  if (r.uncovered_bytes != 0) {
    std::printf(
        "uncovered: %llu bytes at the end of the content file belong to no case (the next "
        "case added moves them to the recovery file)\n",
        static_cast<unsigned long long>(r.uncovered_bytes));
  }
  if (r.damaged_journal) {
    std::printf("journal: damaged, kept as %s; ", PathText(*r.damaged_journal).c_str());
    // The range counts are printed only when the head could be read. In JSON they are given
    // regardless, so headIntact has to be looked at first.
    if (r.journal_head_intact) {
      std::printf("%zu of its %zu ranges can be restored\n", r.journal_ranges_intact,
                  r.journal_ranges);
    } else {
      std::printf("its head is unreadable, so nothing can be restored from it\n");
    }
    std::printf("changes: refused until 'kelvari-cli repair' has run\n");
  } else {
    std::printf("journal: none (no edit was left unfinished)\n");
  }
  for (const auto& [path, size] : r.set_aside) {
    std::printf("set aside: %s (%llu bytes)\n", PathText(path).c_str(),
                static_cast<unsigned long long>(size));
  }
  // Matches the exit status: "whole" goes with 0, "needs repair" with 1.
  std::printf("%s\n", whole ? "state: whole" : "state: needs repair ('kelvari-cli repair')");
  return whole ? 0 : 1;
}

// Does the work through RepairStore and then reports it. Returns 0 both when something was
// repaired and when there was nothing to do; the changed field or the first line of text tells
// which.
int RunRepair(const Args& args) {
  if (!args.positional().empty()) throw UsageError(args.Usage());
  store::SetDamageReporter(nullptr);  // the report says it
  store::CaseStore s(ProgramDir());
  const store::CaseStore::Repair r = s.RepairStore();
  // The JSON object has the same keys in both cases, so a script should read changed before using
  // the folder and the counts.
  if (args.json()) {
    std::printf("%s\n",
                JsonObject()
                    .Bool("changed", r.changed)
                    .Raw("folder", JsonString(PathText(r.folder)))
                    .Int("journalRanges", static_cast<long>(r.journal_ranges))
                    .Int("journalRangesRestored", static_cast<long>(r.journal_ranges_restored))
                    .Int("casesKept", static_cast<long>(r.cases_kept))
                    .Int("casesSetAside", static_cast<long>(r.cases_set_aside))
                    .Int("bytesSetAside", static_cast<long>(r.bytes_set_aside))
                    .Build()
                    .c_str());
    return 0;
  }
  // Leaves early, as the lines below describe copies and a folder that belong to an actual repair.
  if (!r.changed) {
    std::printf("nothing to repair: the case files are whole and no edit was left unfinished\n");
    return 0;
  }
  std::printf("copies of the case files as they were, and the journal: %s\n",
              PathText(r.folder).c_str());
  // Zero ranges means there is nothing to count, so the line is left out instead of saying 0 of 0.
  if (r.journal_ranges != 0) {
    std::printf("restored from the journal: %zu of %zu ranges\n", r.journal_ranges_restored,
                r.journal_ranges);
  }
  std::printf("cases kept: %zu\n", r.cases_kept);
  // Either number alone is enough: bytes of text can be set aside without any record, and the
  // other way round.
  if (r.cases_set_aside != 0 || r.bytes_set_aside != 0) {
    std::printf(
        "set aside: %zu records (rest.IDX) and %llu bytes of texts (rest.DAT) in that "
        "folder; they could not be trusted\n",
        r.cases_set_aside, static_cast<unsigned long long>(r.bytes_set_aside));
  }
  std::printf("the cases can be changed again\n");
  return 0;
}

// The meaning of exit status 1 is stated in the summary, the details and status_one; all three
// must follow the whole flag in RunCheck.
const Registrar kCheck(
    {.name = "check",
     .options = {kJson},
     .summary = "the state of the case files (exit status 1: they need repair)",
     .details = "The state of the case files: whether the texts follow one another in record "
                "order, whether an interrupted edit left a damaged undo journal (and how much of "
                "it can be restored), and the files set aside. Exit status 1 when the case files "
                "need repair. With --json: one object.",
     .status_one = "the case files need repair"},
    RunCheck);

// Has no status_one text, because RunRepair does not return 1. Its details promise that nothing is
// deleted, so a change to RepairStore must keep to that or change this text too.
const Registrar kRepair(
    {.name = "repair",
     .options = {kJson},
     .summary = "restore what an interrupted edit's journal allows, set the rest aside",
     .details = "After an edit was interrupted and its undo journal was damaged, the case files "
                "refuse changes (they can still be read). This restores what the journal's intact "
                "parts allow and sets the rest aside: the case files as they were, the journal, "
                "and the records and texts that could not be trusted go into a new folder "
                "Vantel-repair-TIME in the program directory. Nothing is deleted. With --json: "
                "one object."},
    RunRepair);

}  // namespace

}  // namespace kelvari::cli
