#ifndef KELVARI_BASE_GBK_FIND_H_
#define KELVARI_BASE_GBK_FIND_H_

// Finding a word in code page 936 text by characters, not by bytes.
//
// A match starts on a character boundary of the text: the trail byte of one
// double-byte character and the lead byte of the next can spell a third
// character (or an ASCII letter), and that is no occurrence of it. ASCII
// letters match without regard to case where they stand as characters of
// their own; a trail byte that happens to be a letter value matches exactly,
// since it is part of another character.
//
// The boundary test needs no scan from the start of the text: a byte outside
// 0x81-0xFE always ends a character (it is a character of its own or a trail
// byte), so a position is a boundary exactly when the run of 0x81-0xFE bytes
// right before it, back to the text's start or such a byte, has even length.
//
//   WordPattern p("ab");
//   p.FindIn("xAB");   // 1
//   p.FindIn("\xB0\xA1");   // npos: not a boundary inside a character
//
// Candidates are found 16 or 32 bytes at a time by the word's two rarest
// bytes in Chinese text (byte_rank.h), each at its place in the word, then
// compared in full; `FindCandidate` is that raw step for callers that scan
// many texts laid back to back and test the boundary against the text the
// candidate falls into.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvari::gbk {

class WordPattern {
 public:
  static constexpr size_t npos = std::string_view::npos;

  // `word` is code page 936 text, not empty.
  explicit WordPattern(std::string_view word);

  const std::string& word() const { return word_; }
  size_t size() const { return word_.size(); }

  // The first position p >= from where the word's bytes stand in `text`
  // (letters in either case), whether or not p is a boundary; npos if none.
  size_t FindCandidate(std::string_view text, size_t from) const;

  // The first match in `text` (which starts on a boundary) at or after
  // `from`; npos when there is none.
  size_t FindIn(std::string_view text, size_t from = 0) const;

 private:
  bool MatchesAt(const char* p) const;

  std::string word_;
  // For each byte of the word: the two values it matches (the same twice
  // unless it is a letter standing as a character of its own).
  std::string low_, high_;
  bool exact_;  // no letters: a plain byte comparison
  // The places in the word of the two bytes that candidates are looked for
  // by (the same place twice for a one-byte word).
  size_t rare_ = 0, second_ = 0;
};

// Whether `pos` is a character boundary of `text` (0 and text.size() are).
bool IsCharStart(std::string_view text, size_t pos);

// The same for positions asked in increasing order. Each answer leaves a known
// boundary behind (the position itself, or the lead byte just before it), and
// the next walk back stops there, so that the walks over one text add up to
// its length however many candidates it holds.
class BoundaryCursor {
 public:
  explicit BoundaryCursor(std::string_view text) : text_(text) {}
  bool IsCharStart(size_t pos);

 private:
  std::string_view text_;
  size_t known_ = 0;  // a boundary at or before every position asked so far
};

// Every match of any of the words in `text`, as byte ranges [begin, end),
// in order of their start, overlapping ones merged.
std::vector<std::pair<size_t, size_t>> MatchSpans(std::string_view text,
                                                  const std::vector<WordPattern>& words);
// The same into `spans` (cleared first), so that a caller can reuse its room.
void MatchSpansInto(std::string_view text, const std::vector<WordPattern>& words,
                    std::vector<std::pair<size_t, size_t>>& spans);

// Offset of the first occurrence of `needle`, byte for byte (letters in
// their case), that starts on a character boundary of `text`; npos if none.
// An empty needle is found at 0. The reference files mark their sections so.
size_t FindOnBoundary(std::string_view text, std::string_view needle);

inline bool ContainsOnBoundary(std::string_view text, std::string_view needle) {
  return FindOnBoundary(text, needle) != std::string_view::npos;
}

}  // namespace kelvari::gbk

#endif  // KELVARI_BASE_GBK_FIND_H_
