#include "cases/store_merge.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/gbk.h"
#include "base/sha256.h"

namespace kelvari::cases {
namespace fs = std::filesystem;
namespace {

using store::DAray;

// The record without the text's place, which differs between stores.
std::string Placeless(const DAray& record) {
  DAray r = record;
  r.set_text_offset(0);
  r.set_text_length(0);
  return std::string(r.view());
}

std::string ContentKey(const DAray& record, std::string_view text) {
  Sha256 s;
  s.Update(Placeless(record));
  s.Update(text);
  return s.HexDigest();
}

// The consultation a case records: kind, both time texts and the asker.
std::string IdentityKey(const DAray& record) {
  using namespace store::field;
  std::string k(1, static_cast<char>(record.kind()));
  k += record.RawField(kGregorianOffset, kGregorianWidth);
  k += record.RawField(kLunarOffset, kLunarWidth);
  k += record.RawField(kAskerOffset, kAskerWidth);
  return k;
}

// A file of the other directory by its name in any letter case.
std::optional<fs::path> FindFile(const fs::path& dir, std::string_view name) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    const std::string n = e.path().filename().string();
    if (n.size() != name.size()) continue;
    bool same = true;
    for (size_t i = 0; i < n.size() && same; ++i) {
      same = std::tolower(static_cast<unsigned char>(n[i])) ==
             std::tolower(static_cast<unsigned char>(name[i]));
    }
    if (same) return e.path();
  }
  return std::nullopt;
}

struct OtherCase {
  DAray record;
  std::string text;
};

// The other store, read as it lies: both files whole and in agreement.
std::vector<OtherCase> ReadOther(const fs::path& dir, Env& env) {
  if (FindFile(dir, store::kIntentFileName)) {
    throw MergeRefused(dir.string() +
                       ": an operation on its store was interrupted (Vantel.JNL); open that "
                       "directory with Kelvari once, then merge");
  }
  const auto idx_path = FindFile(dir, store::kIndexFileName);
  const auto dat_path = FindFile(dir, store::kContentFileName);
  if (!idx_path || !dat_path) throw MergeRefused(dir.string() + " holds no case store");
  auto idx = env.OpenForRead(*idx_path);
  auto dat = env.OpenForRead(*dat_path);
  if (!idx || !dat) throw MergeRefused("cannot read the case store in " + dir.string());
  const uint64_t n = idx->Size() / store::kRecordSize;
  if (idx->Size() % store::kRecordSize != 0) {
    throw MergeRefused(idx_path->string() + " ends in part of a record: it may still be copied");
  }
  std::string records(static_cast<size_t>(n * store::kRecordSize), '\0');
  if (idx->ReadAt(0, records.data(), records.size()) != records.size()) {
    throw MergeRefused("cannot read " + idx_path->string());
  }
  const uint64_t dat_size = dat->Size();
  std::string texts(static_cast<size_t>(dat_size), '\0');
  if (dat->ReadAt(0, texts.data(), texts.size()) != texts.size()) {
    throw MergeRefused("cannot read " + dat_path->string());
  }
  std::vector<OtherCase> out;
  out.reserve(static_cast<size_t>(n));
  int64_t end = 0;
  for (uint64_t i = 0; i < n; ++i) {
    DAray r = DAray::FromBytes(std::string_view(records).substr(
        static_cast<size_t>(i * store::kRecordSize), store::kRecordSize));
    if (r.text_offset() != end || r.text_length() < 0 ||
        static_cast<uint64_t>(end) + static_cast<uint64_t>(r.text_length()) > dat_size) {
      throw MergeRefused(dir.string() + ": its case files do not agree at case " +
                         std::to_string(i + 1) + " (damaged, or still being copied)");
    }
    out.push_back(
        {r, texts.substr(static_cast<size_t>(end), static_cast<size_t>(r.text_length()))});
    end += r.text_length();
  }
  if (static_cast<uint64_t>(end) != dat_size) {
    throw MergeRefused(dat_path->string() + " holds bytes no record covers (still being copied?)");
  }
  return out;
}

}  // namespace

std::string MarkedSubject(std::string_view subject) {
  const std::string mark = "（另一版本）";
  return gbk::CutToWidth(subject, store::field::kSubjectWidth - mark.size()) + mark;
}

MergeReport MergeStore(store::CaseStore& into, const fs::path& other_dir, bool dry_run) {
  std::error_code ec;
  if (fs::equivalent(into.dir(), other_dir, ec)) {
    throw MergeRefused("the other directory is this program directory");
  }
  const std::vector<OtherCase> other = ReadOther(other_dir, into.env());
  std::unordered_set<std::string> here;
  std::unordered_set<std::string> identities;
  into.ForEachCase([&](size_t, const DAray& r, std::string_view text) {
    here.insert(ContentKey(r, text));
    identities.insert(IdentityKey(r));
  });
  MergeReport report;
  std::vector<OtherCase> to_add;
  uint64_t bytes = 0;
  for (const OtherCase& c : other) {
    const std::string key = ContentKey(c.record, c.text);
    if (here.count(key) != 0) {
      ++report.same;
      continue;
    }
    const bool another_version = identities.count(IdentityKey(c.record)) != 0;
    OtherCase add = c;
    if (another_version) {
      store::CaseIndexRecord r = c.record.Decode();
      std::string bytes_of(c.record.view());
      // Only the subject field changes: the rest keeps its bytes.
      std::string subject(store::field::kSubjectWidth, '\0');
      const std::string marked = MarkedSubject(r.subject);
      subject.replace(0, marked.size(), marked);
      bytes_of.replace(store::field::kSubjectOffset, store::field::kSubjectWidth, subject);
      add.record = DAray::FromBytes(bytes_of);
      // Merged before: the marked version is here already.
      if (here.count(ContentKey(add.record, add.text)) != 0) {
        ++report.same;
        continue;
      }
      ++report.both_kept;
    } else {
      ++report.added;
    }
    // A case given twice in the other store is added once.
    here.insert(ContentKey(add.record, add.text));
    identities.insert(IdentityKey(add.record));
    bytes += add.text.size();
    to_add.push_back(std::move(add));
  }
  if (dry_run || to_add.empty()) return report;
  size_t next = 0;
  into.AppendCases(to_add.size(), bytes, [&](DAray& record, std::string& text) {
    if (next >= to_add.size()) return false;
    record = to_add[next].record;
    text = std::move(to_add[next].text);
    ++next;
    return true;
  });
  return report;
}

}  // namespace kelvari::cases
