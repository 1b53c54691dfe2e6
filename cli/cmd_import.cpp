// import: stores the cases of case files (TSD), given one by one or as
// directories of them. Each file is imported or refused with its reason, and
// a summary line ends the run (exit status 1 when any file was refused). A
// ".TSD" file is handed to a desktop program running on the same program
// directory, so that its tree shows the case; the others are imported here
// and the program then reloads its tree.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

#include "base/encoding.h"
#include "base/instance_link.h"
#include "base/io_error.h"
#include "base/program_dir.h"
#include "cli/case_options.h"
#include "cli/command.h"
#include "store/case_store.h"
#include "store/exchange.h"

namespace kelvari::cli {
namespace {
namespace fs = std::filesystem;

// An import in the desktop program may take a while for a long text; the
// program answers when it is done.
constexpr int kHandOverTimeoutMs = 60000;

bool ContainsIgnoringCase(std::string_view hay, std::string_view needle) {
  for (size_t i = 0; i + needle.size() <= hay.size(); ++i) {
    bool same = true;
    for (size_t j = 0; j < needle.size() && same; ++j) {
      same = std::toupper(static_cast<unsigned char>(hay[i + j])) ==
             std::toupper(static_cast<unsigned char>(needle[j]));
    }
    if (same) return true;
  }
  return false;
}

bool IsCaseFileName(const fs::path& p) {
  std::string ext = p.extension().string();
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return ext == ".TSD";
}

// Why a file was not imported.
struct Refused {
  std::string reason;  // UTF-8
};

struct Outcome {
  bool imported_here = false;
  std::optional<Refused> refused;
  std::string said;  // UTF-8, printed on stdout
};

Outcome ImportOne(store::CaseStore& s, const fs::path& file) {
  Outcome out;
  auto refuse = [&out](std::string why) {
    out.refused = Refused{std::move(why)};
    return out;
  };
  // Refuse what is no case file here, whoever would store it. A pipe or a
  // device is refused before anything opens it (the open could wait for ever).
  if (PosixEnv().KindOf(file) == FileKind::kOther) {
    return refuse("not a regular file (a pipe, socket or device)");
  }
  {
    auto f = PosixEnv().OpenForRead(file);
    if (!f) return refuse("cannot open it");
    char head[store::kRecordSize];
    if (f->ReadAt(0, head, sizeof(head)) != sizeof(head) ||
        std::string_view(head, store::kRecordTag.size()) != store::kRecordTag) {
      return refuse(encoding::GbkToUtf8(store::FormatErrorText()));
    }
  }
  // The desktop program running on this program directory imports a ".TSD"
  // path itself (so its tree shows the case); the path goes over as the file
  // system's bytes.
  if (ContainsIgnoringCase(file.native(), ".TSD")) {
    std::optional<instance_link::Answer> answer;
    try {
      answer = instance_link::SendToRunningInstance(instance_link::SocketPathFor(ProgramDir()),
                                                    file.native(), kHandOverTimeoutMs);
    } catch (const instance_link::NoAnswer& e) {
      if (!e.may_still_happen()) throw;
      return refuse(std::string(e.what()) +
                    "; the running program may still import it: look for the case in its tree "
                    "before importing the file again");
    }
    if (answer) {
      switch (answer->outcome) {
        case instance_link::Outcome::kDone:
          out.said = "imported by the running program: " +
                     VisibleControls(encoding::GbkToUtf8(answer->message), false);
          return out;
        case instance_link::Outcome::kRefused:
          return refuse("the running program did not import it: " +
                        encoding::GbkToUtf8(answer->message));
        case instance_link::Outcome::kFailed:
          return refuse("the running program could not import it: " +
                        encoding::GbkToUtf8(answer->message));
      }
    }
  }
  store::ImportResult r = store::ImportCaseFile(s, file, PrivateTempDir());
  switch (r.outcome) {
    case store::ImportOutcome::kNotOpened:
      return refuse("cannot open it");
    case store::ImportOutcome::kFormatError:
      return refuse(encoding::GbkToUtf8(store::FormatErrorText()));
    case store::ImportOutcome::kNotAFile:
      return refuse("not a regular file (a pipe, socket or device)");
    case store::ImportOutcome::kImported:
      break;
  }
  if (auto moved = s.TakeMovedBytes()) {
    std::fprintf(stderr,
                 "kelvari-cli import: %llu bytes at the end of the case texts belonged to no case; "
                 "they were moved to %s\n",
                 static_cast<unsigned long long>(moved->count), moved->file.c_str());
  }
  out.imported_here = true;
  out.said = "imported as case " + std::to_string(r.position + 1) + ": " +
             VisibleControls(encoding::GbkToUtf8(r.record.Decode().subject), false);
  return out;
}

int RunImport(const Args& args) {
  if (args.typed().empty()) throw UsageError(args.Usage());
  // A directory gives its case files (*.TSD, any letter case), in name order.
  std::vector<fs::path> files;
  std::vector<std::pair<fs::path, std::string>> refused;
  for (const std::string& a : args.typed()) {
    const fs::path given = fs::absolute(a);
    std::error_code ec;
    if (!fs::is_directory(given, ec)) {
      files.push_back(given);
      continue;
    }
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(given, ec)) {
      if (IsCaseFileName(e.path()) && !e.is_directory()) found.push_back(e.path());
    }
    if (ec) {
      refused.emplace_back(given, "cannot list the directory: " + ec.message());
      continue;
    }
    if (found.empty()) refused.emplace_back(given, "the directory holds no case file (*.TSD)");
    std::sort(found.begin(), found.end());
    files.insert(files.end(), found.begin(), found.end());
  }
  for (const auto& [path, why] : refused) {
    std::fprintf(stderr, "kelvari-cli import: %s: %s\n",
                 VisibleControls(path.string(), false).c_str(), why.c_str());
  }
  store::CaseStore s(ProgramDir());
  size_t imported = 0;
  bool any_here = false;
  for (const fs::path& file : files) {
    const Outcome o = ImportOne(s, file);
    if (o.refused) {
      refused.emplace_back(file, o.refused->reason);
      std::fprintf(stderr, "kelvari-cli import: %s: %s\n",
                   VisibleControls(file.string(), false).c_str(), o.refused->reason.c_str());
      continue;
    }
    ++imported;
    any_here = any_here || o.imported_here;
    std::printf("%s\n", o.said.c_str());
  }
  // "EDIT" makes a running program reload its tree; nobody listening is fine.
  if (any_here) TellRunningProgram("import", "EDIT");
  std::printf("%zu imported, %zu refused\n", imported, refused.size());
  return refused.empty() ? 0 : 1;
}

const Registrar kImport({.name = "import",
                         .operands = "FILE|DIR...",
                         .summary = "store the cases of case files (TSD); a directory gives its "
                                    "*.TSD files",
                         .details = "Store the case of each case file (.tsd) given, and of each "
                                    "case file in a directory given. A desktop program running on "
                                    "the same program directory imports them itself, so that its "
                                    "case tree follows. Each file refused is named with its "
                                    "reason; a summary line ends the run, and the status is 1 "
                                    "when any file was refused.",
                         .files = ArgFiles::kCaseFiles,
                         .status_one = "a file was refused"},
                        RunImport);

}  // namespace

}  // namespace kelvari::cli
