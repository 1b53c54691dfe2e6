#include "viewer/line_store.h"

#include <algorithm>
#include <new>

#include "base/file_util.h"
#include "base/gbk.h"

namespace kelvari::viewer {

LineStore::LineStore(size_t segment_capacity)
    : texts_(segment_capacity), attributes_(segment_capacity) {}

AddLineResult LineStore::AddLine(std::string_view text, const TTextAttributes& attributes) {
  // Lines are kept as zero-terminated texts: a zero byte ends the line.
  std::string_view rest = gbk::UpToZero(text);
  AddLineResult total;
  do {
    size_t n = gbk::FitPrefix(rest, kMaxLineBytes);
    if (n == 0) n = std::min(rest.size(), kMaxLineBytes);  // cannot happen for a limit >= 2
    AddLineResult r = AddPiece(rest.substr(0, n), attributes);
    total.purged += r.purged;
    if (!r.ok) {
      total.ok = false;
      total.error = std::move(r.error);
      return total;
    }
    rest.remove_prefix(n);
  } while (!rest.empty());
  return total;
}

AddLineResult LineStore::AddPiece(std::string_view piece, const TTextAttributes& attributes) {
  AddLineResult result;
  const int32_t count = Count();
  if (max_lines_ != 0 && (count >= max_lines_ || count > kHardLineLimit)) {
    if (purge_lines_ == 0) {
      result.ok = false;
      result.error = "Maximum line count at line " + std::to_string(count);
      return result;
    }
    result.purged += Purge();
  }
  for (int attempt = 0;; ++attempt) {
    try {
      texts_.Add(std::string(piece));
      try {
        attributes_.Add(attributes);
      } catch (...) {
        texts_.Delete(texts_.Count() - 1);  // keep the two stores in step
        throw;
      }
      return result;
    } catch (const SegmentedListFullError&) {
    } catch (const std::bad_alloc&) {
    }
    if (purge_lines_ == 0 || attempt > 0) {
      result.ok = false;
      result.error = "Out of Memory at line " + std::to_string(Count());
      return result;
    }
    result.purged += Purge();
  }
}

int32_t LineStore::Purge() {
  const int32_t n = std::min<int32_t>(purge_lines_, Count());
  texts_.Delete(0, n);
  attributes_.Delete(0, n);
  texts_.Pack();
  attributes_.Pack();
  return n;
}

void LineStore::Clear() {
  texts_.Clear();
  attributes_.Clear();
}

std::string LineStore::GetLine(int32_t index) const { return std::string(Line(index)); }

std::string_view LineStore::Line(int32_t index) const {
  if (index < 0 || index >= Count()) return {};
  return *texts_.Get(index);
}

const TTextAttributes* LineStore::Attributes(int32_t index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return attributes_.Get(index);
}

void LineStore::SaveToFile(const std::filesystem::path& path) const {
  std::string out;
  const int32_t count = Count();
  for (int32_t i = 0; i < count; ++i) {
    out += *texts_.Get(i);
    out += "\r\n";
  }
  ReplaceFileAtomically(path, out);
}

}  // namespace kelvari::viewer
