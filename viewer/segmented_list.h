#ifndef KELVARI_VIEWER_SEGMENTED_LIST_H_
#define KELVARI_VIEWER_SEGMENTED_LIST_H_

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// SegmentedList: the viewer's line store, an indexed list (0-based) kept in up to
// four segments so that the whole list can outgrow one segment. Entries keep
// their order across segments; Add appends to the last segment in use and
// opens the next one when that is full.
//
//   SegmentedList<std::string> lines;
//   lines.Add("first");           // -> 0
//   lines.Get(0);                 // -> pointer to "first"
//   lines.Get(1);                 // throws std::out_of_range
//
// Unlike a list of pointers, the list holds its entries by value.
namespace kelvari::viewer {

// Raised by Add when the fourth segment is full (or memory runs out); the
// message is "Out of Memory at line " followed by the current count.
class SegmentedListFullError : public std::runtime_error {
 public:
  explicit SegmentedListFullError(int32_t count)
      : std::runtime_error("Out of Memory at line " + std::to_string(count)) {}
};

inline constexpr const char* kSegmentedListIndexMessage = "TBigList Index out of bounds";

template <typename T>
class SegmentedList {
 public:
  static constexpr int kSegments = 4;
  // Entries per segment; four segments hold far more lines than any case text.
  static constexpr size_t kDefaultSegmentCapacity = size_t{1} << 24;

  // segment_capacity: the most entries one segment takes (tests use small ones).
  explicit SegmentedList(size_t segment_capacity = kDefaultSegmentCapacity)
      : segment_capacity_(segment_capacity == 0 ? 1 : segment_capacity) {}

  // The number of entries, summed over the segments.
  int32_t Count() const {
    size_t n = 0;
    for (int s = 0; s <= last_; ++s) n += segments_[s].size();
    return static_cast<int32_t>(n);
  }

  // The room reserved in the segments, in entries.
  size_t Capacity() const {
    size_t n = 0;
    for (int s = 0; s <= last_; ++s) n += segments_[s].capacity();
    return n;
  }

  // Segments in use, [1, 4].
  int SegmentsInUse() const { return last_ + 1; }

  // Appends `entry`; returns its index. Throws SegmentedListFullError when the last
  // segment is full and no further one can be opened; the list is unchanged then.
  int32_t Add(T entry) {
    const int32_t count = Count();
    for (;;) {
      std::vector<T>& seg = segments_[last_];
      if (seg.size() < segment_capacity_) {
        try {
          seg.push_back(std::move(entry));
        } catch (const std::bad_alloc&) {
          throw SegmentedListFullError(count);
        }
        return count;
      }
      if (last_ + 1 >= kSegments) throw SegmentedListFullError(count);
      ++last_;
    }
  }

  // Removes the entry at `index`; later entries move down by one. Throws
  // std::out_of_range ("TBigList Index out of bounds") unless 0 <= index < Count.
  void Delete(int32_t index) { Delete(index, 1); }

  // Removes `count` entries from `index` on (as many single Deletes would).
  void Delete(int32_t index, int32_t count) {
    if (count <= 0) return;
    if (index < 0 || static_cast<int64_t>(index) + count > Count()) {
      throw std::out_of_range(kSegmentedListIndexMessage);
    }
    size_t at = static_cast<size_t>(index);
    size_t left = static_cast<size_t>(count);
    for (int s = 0; s <= last_ && left > 0; ++s) {
      std::vector<T>& seg = segments_[s];
      if (at >= seg.size()) {
        at -= seg.size();
        continue;
      }
      size_t n = std::min(left, seg.size() - at);
      seg.erase(seg.begin() + static_cast<std::ptrdiff_t>(at),
                seg.begin() + static_cast<std::ptrdiff_t>(at + n));
      left -= n;
      at = 0;
    }
  }

  // The entry at `index`: null when the list is empty or the index negative;
  // throws std::out_of_range ("TBigList Index out of bounds") for Count or more.
  const T* Get(int32_t index) const {
    const int32_t count = Count();
    if (count == 0 || index < 0) return nullptr;
    if (index >= count) throw std::out_of_range(kSegmentedListIndexMessage);
    size_t at = static_cast<size_t>(index);
    for (int s = 0; s <= last_; ++s) {
      if (at < segments_[s].size()) return &segments_[s][at];
      at -= segments_[s].size();
    }
    return nullptr;  // not reached: index < count
  }
  T* Get(int32_t index) {
    return const_cast<T*>(static_cast<const SegmentedList&>(*this).Get(index));
  }

  // Drops every segment but the first and empties it.
  void Clear() {
    for (int s = 1; s < kSegments; ++s) std::vector<T>().swap(segments_[s]);
    segments_[0].clear();
    last_ = 0;
  }

  // Moves every entry toward the first segment (order kept), releases unused
  // room and drops trailing empty segments.
  void Pack() {
    std::vector<T> all;
    all.reserve(static_cast<size_t>(Count()));
    for (int s = 0; s <= last_; ++s) {
      for (T& e : segments_[s]) all.push_back(std::move(e));
      std::vector<T>().swap(segments_[s]);
    }
    last_ = 0;
    size_t i = 0;
    while (i < all.size()) {
      size_t n = std::min(segment_capacity_, all.size() - i);
      std::vector<T>& seg = segments_[last_];
      seg.reserve(n);
      for (size_t k = 0; k < n; ++k) seg.push_back(std::move(all[i + k]));
      i += n;
      if (i < all.size()) ++last_;
    }
  }

 private:
  size_t segment_capacity_;
  int last_ = 0;  // index of the last segment in use, [0, 3]
  std::array<std::vector<T>, kSegments> segments_;
};

}  // namespace kelvari::viewer

#endif  // KELVARI_VIEWER_SEGMENTED_LIST_H_
