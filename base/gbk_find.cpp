#include "base/gbk_find.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "base/byte_rank.h"
#include "base/gbk.h"

namespace kelvari::gbk {
namespace {

bool IsAsciiLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

char OtherCase(char c) { return static_cast<char>(static_cast<unsigned char>(c) ^ 0x20); }

// What a byte of the word costs as a filter: how common its values are (a
// letter matches two).
int FilterCost(char low, char high) {
  const int a = ByteRank(static_cast<unsigned char>(low));
  const int b = ByteRank(static_cast<unsigned char>(high));
  return low == high ? a : std::max(a, b) + 8;
}

// The candidate loops: starts p in [i, last] where byte p + k1 is one of
// a1/b1 and byte p + k2 one of a2/b2, in order; each survivor is handed to
// `test`, which says whether it is the answer. They return the first start
// not examined (when `test` never said yes).
struct Filter {
  size_t k1, k2;
  char a1, b1, a2, b2;
};

#if defined(__x86_64__)
template <typename Test>
size_t ScanSse2(const char* hay, size_t i, size_t last, const Filter& f, const Test& test,
                size_t* found) {
  const __m128i a1 = _mm_set1_epi8(f.a1), b1 = _mm_set1_epi8(f.b1);
  const __m128i a2 = _mm_set1_epi8(f.a2), b2 = _mm_set1_epi8(f.b2);
  while (i + 15 <= last) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hay + i + f.k1));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hay + i + f.k2));
    const __m128i ex = _mm_or_si128(_mm_cmpeq_epi8(x, a1), _mm_cmpeq_epi8(x, b1));
    const __m128i ey = _mm_or_si128(_mm_cmpeq_epi8(y, a2), _mm_cmpeq_epi8(y, b2));
    auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(ex, ey)));
    while (mask != 0) {
      const size_t c = i + static_cast<size_t>(__builtin_ctz(mask));
      if (test(c)) {
        *found = c;
        return i;
      }
      mask &= mask - 1;
    }
    i += 16;
  }
  return i;
}

template <typename Test>
__attribute__((target("avx2"))) size_t ScanAvx2(const char* hay, size_t i, size_t last,
                                                const Filter& f, const Test& test, size_t* found) {
  const __m256i a1 = _mm256_set1_epi8(f.a1), b1 = _mm256_set1_epi8(f.b1);
  const __m256i a2 = _mm256_set1_epi8(f.a2), b2 = _mm256_set1_epi8(f.b2);
  while (i + 31 <= last) {
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(hay + i + f.k1));
    const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(hay + i + f.k2));
    const __m256i ex = _mm256_or_si256(_mm256_cmpeq_epi8(x, a1), _mm256_cmpeq_epi8(x, b1));
    const __m256i ey = _mm256_or_si256(_mm256_cmpeq_epi8(y, a2), _mm256_cmpeq_epi8(y, b2));
    auto mask = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_and_si256(ex, ey)));
    while (mask != 0) {
      const size_t c = i + static_cast<size_t>(__builtin_ctz(mask));
      if (test(c)) {
        *found = c;
        return i;
      }
      mask &= mask - 1;
    }
    i += 32;
  }
  return i;
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

}  // namespace

WordPattern::WordPattern(std::string_view word)
    : word_(word), low_(word), high_(word), exact_(true) {
  // Letters fold only where they stand as characters: the byte after a lead
  // byte is a trail byte, whatever its value.
  for (size_t i = 0; i < word_.size(); ++i) {
    const auto c = static_cast<unsigned char>(word_[i]);
    if (gbk::IsLeadByte(c) && i + 1 < word_.size()) {
      ++i;
      continue;
    }
    if (IsAsciiLetter(c)) {
      low_[i] = word_[i];
      high_[i] = OtherCase(word_[i]);
      exact_ = false;
    }
  }
  // The two rarest bytes, the first found winning a tie. Neighbouring
  // characters often stand together (a common two-character term), so that
  // their bytes are no independent filters: the second comes from at least
  // two characters away where the word is that long.
  for (size_t i = 1; i < word_.size(); ++i) {
    if (FilterCost(low_[i], high_[i]) < FilterCost(low_[rare_], high_[rare_])) rare_ = i;
  }
  auto far = [this](size_t i) { return (i > rare_ ? i - rare_ : rare_ - i) >= 4; };
  bool any_far = false;
  for (size_t i = 0; i < word_.size(); ++i) any_far = any_far || far(i);
  second_ = rare_;
  for (size_t i = 0; i < word_.size(); ++i) {
    if (i == rare_ || (any_far && !far(i))) continue;
    if (second_ == rare_ ||
        FilterCost(low_[i], high_[i]) < FilterCost(low_[second_], high_[second_])) {
      second_ = i;
    }
  }
}

bool WordPattern::MatchesAt(const char* p) const {
  if (exact_) return std::memcmp(p, word_.data(), word_.size()) == 0;
  for (size_t k = 0; k < word_.size(); ++k) {
    if (p[k] != low_[k] && p[k] != high_[k]) return false;
  }
  return true;
}

size_t WordPattern::FindCandidate(std::string_view text, size_t from) const {
  const size_t m = word_.size();
  if (m == 0 || from > text.size() || text.size() - from < m) return npos;
  const char* hay = text.data();
  const size_t last = text.size() - m;
  const Filter f{rare_, second_, low_[rare_], high_[rare_], low_[second_], high_[second_]};
  auto test = [&](size_t c) { return MatchesAt(hay + c); };
  size_t i = from;
  size_t found = npos;
#if defined(__x86_64__)
  i = HasAvx2() ? ScanAvx2(hay, i, last, f, test, &found) : ScanSse2(hay, i, last, f, test, &found);
  if (found != npos) return found;
#endif
  for (; i <= last; ++i) {
    const char x = hay[i + f.k1], y = hay[i + f.k2];
    if ((x == f.a1 || x == f.b1) && (y == f.a2 || y == f.b2) && test(i)) return i;
  }
  return npos;
}

size_t WordPattern::FindIn(std::string_view text, size_t from) const {
  BoundaryCursor boundary(text);
  for (size_t p = FindCandidate(text, from); p != npos; p = FindCandidate(text, p + 1)) {
    if (boundary.IsCharStart(p)) return p;
  }
  return npos;
}

bool IsCharStart(std::string_view text, size_t pos) {
  return BoundaryCursor(text).IsCharStart(pos);
}

bool BoundaryCursor::IsCharStart(size_t pos) {
  if (pos < known_) known_ = 0;
  // Bytes 0x81-0xFE back from pos to a byte outside that range (which ends a
  // character) or to the known boundary: pairs of them are whole characters.
  size_t run = 0;
  while (pos - run > known_ && gbk::IsLeadByte(static_cast<unsigned char>(text_[pos - run - 1])))
    ++run;
  const bool start = run % 2 == 0;
  known_ = start ? pos : pos - 1;
  return start;
}

std::vector<std::pair<size_t, size_t>> MatchSpans(std::string_view text,
                                                  const std::vector<WordPattern>& words) {
  std::vector<std::pair<size_t, size_t>> spans;
  MatchSpansInto(text, words, spans);
  return spans;
}

void MatchSpansInto(std::string_view text, const std::vector<WordPattern>& words,
                    std::vector<std::pair<size_t, size_t>>& spans) {
  spans.clear();
  for (const WordPattern& w : words) {
    BoundaryCursor boundary(text);
    for (size_t p = w.FindCandidate(text, 0); p != WordPattern::npos;
         p = w.FindCandidate(text, p + 1)) {
      if (boundary.IsCharStart(p)) spans.emplace_back(p, p + w.size());
    }
  }
  std::sort(spans.begin(), spans.end());
  // Overlapping and touching spans merge, in place.
  size_t kept = 0;
  for (size_t i = 0; i < spans.size(); ++i) {
    if (kept > 0 && spans[i].first <= spans[kept - 1].second) {
      spans[kept - 1].second = std::max(spans[kept - 1].second, spans[i].second);
    } else {
      spans[kept++] = spans[i];
    }
  }
  spans.resize(kept);
}

size_t FindOnBoundary(std::string_view text, std::string_view needle) {
  size_t i = 0;
  while (i + needle.size() <= text.size()) {
    if (text.compare(i, needle.size(), needle) == 0) return i;
    i += (IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) ? 2 : 1;
  }
  return std::string_view::npos;
}

}  // namespace kelvari::gbk
