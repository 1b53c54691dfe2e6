// Matching by characters: boundaries of double-byte characters, ASCII case.
#include "base/gbk_find.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace kelvari::gbk {
namespace {

TEST(WordPatternTest, MatchesOnlyAtCharacterBoundaries) {
  const struct {
    const char* label;
    std::string text;
    std::string word;
    size_t want;
  } kCases[] = {
      // 啊啊 is B0A1 B0A1: its middle bytes A1 B0 spell the left quotation mark.
      {"middle of two characters spells a third", "\xB0\xA1\xB0\xA1", "\xA1\xB0",
       WordPattern::npos},
      {"the same character stands alone", "\xB0\xA1\xA1\xB0", "\xA1\xB0", 2},
      // 丂 is 81 40; 丄 is 81 41: its trail byte is the value of 'A'.
      {"a trail byte is no letter", "\x81\x41", "A", WordPattern::npos},
      {"nor in lower case", "\x81\x41", "a", WordPattern::npos},
      {"a letter after the character",
       "\x81\x41"
       "a",
       "A", 2},
      {"trail bytes compare exactly", "\x81\x61", "\x81\x41", WordPattern::npos},
      {"a run of odd length before", "\xB0\xA1\xB0\xA1\xB0\xA1x", "\xA1x", WordPattern::npos},
      {"first true start is found after false ones", "\xB0\xA1\xB0\xA1\xA1\xB0", "\xA1\xB0", 4},
      {"ascii letters in any case", "a HoUsE sale", "house", 2},
      {"digits are exact", "room 101", "101", 5},
      {"word longer than text", "ab", "abc", WordPattern::npos},
      {"at the very end", std::string(40, 'x') + "\xB7\xBF", "\xB7\xBF", 40},
      // Sixteen-byte steps: a start in the second step.
      {"past the first block", std::string(17, '\xB0') + "\xB7\xBF", "\xB7\xBF", WordPattern::npos},
      {"past the first block, even run", std::string(18, '\xB0') + "\xB7\xBF", "\xB7\xBF", 18},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(WordPattern(c.word).FindIn(c.text), c.want) << c.label;
  }
}

TEST(WordPatternTest, CandidatesIgnoreBoundariesButFindInDoesNot) {
  const std::string text = "\xB0\xA1\xB0\xA1";
  WordPattern p("\xA1\xB0");
  EXPECT_EQ(p.FindCandidate(text, 0), 1u);
  EXPECT_EQ(p.FindIn(text), WordPattern::npos);
}

TEST(WordPatternTest, BoundaryCursorAgreesWithAScanFromTheStart) {
  // A text mixing single bytes, lead-range trail bytes and letter-valued trails.
  const std::string text =
      "ab\xB0\xA1\x81\x41Z\xB0\xA1\xB0\xA1\xFF\x80\xFE\xFE\xFE"
      "c\xB0\xA1";
  std::vector<bool> start(text.size() + 1, false);
  for (size_t i = 0; i < text.size();) {
    start[i] = true;
    const auto c = static_cast<unsigned char>(text[i]);
    i += (c >= 0x81 && c <= 0xFE && i + 1 < text.size()) ? 2 : 1;
  }
  start[text.size()] = true;
  BoundaryCursor cursor(text);
  for (size_t p = 0; p <= text.size(); ++p) {
    EXPECT_EQ(IsCharStart(text, p), start[p]) << p;
    EXPECT_EQ(cursor.IsCharStart(p), start[p]) << p;
  }
}

TEST(WordPatternTest, SpansOfSeveralWordsAreOrderedAndMerged) {
  const std::vector<WordPattern> words = {WordPattern("ab"), WordPattern("bc"),
                                          WordPattern("\xB7\xBF")};
  const auto spans = MatchSpans("abc x \xB7\xBF ab", words);
  ASSERT_EQ(spans.size(), 3u);
  EXPECT_EQ(spans[0], std::make_pair(size_t{0}, size_t{3}));
  EXPECT_EQ(spans[1], std::make_pair(size_t{6}, size_t{8}));
  EXPECT_EQ(spans[2], std::make_pair(size_t{9}, size_t{11}));
}

// The first match at or after `from` by the rule itself: at a character
// start (parsing from the text's start), every byte equal, a letter of the
// word that stands as a character also in its other case.
size_t ReferenceFind(const std::string& text, const std::string& word, size_t from) {
  std::vector<bool> folds(word.size(), false);
  for (size_t i = 0; i < word.size(); ++i) {
    const auto c = static_cast<unsigned char>(word[i]);
    if (c >= 0x81 && c <= 0xFE && i + 1 < word.size()) {
      ++i;
    } else {
      folds[i] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    }
  }
  for (size_t p = 0; p + word.size() <= text.size();) {
    if (p >= from) {
      bool all = true;
      for (size_t k = 0; k < word.size() && all; ++k) {
        all = text[p + k] == word[k] || (folds[k] && (text[p + k] ^ 0x20) == word[k]);
      }
      if (all) return p;
    }
    const auto c = static_cast<unsigned char>(text[p]);
    p += (c >= 0x81 && c <= 0xFE && p + 1 < text.size()) ? 2 : 1;
  }
  return WordPattern::npos;
}

// The vector loops and the choice of the rarest bytes against the rule: words
// cut from a mixed text at every kind of place (inside a character too, so
// that their bytes stand only across boundaries), in both letter cases, looked
// for from many starting points.
TEST(WordPatternTest, TheRareByteFilterFindsWhatTheRuleFinds) {
  std::mt19937 rng(7);
  std::string text;
  const char* const kPieces[] = {
      "\xB5\xC4", "\xCA\xC7", "\xC2\xF2\xB7\xBF", "\xA1\xA3", "\xA3\xAC", "\xB0\xA1", "\xD7\xD3",
      "\xF7\xFE", "\x81\x41", "\x81\x61",         "Bei",      "jing",     "HOUSE",    "\r\n",
      " ",        "2019"};
  while (text.size() < 4000) text += kPieces[rng() % std::size(kPieces)];
  for (int n = 0; n < 400; ++n) {
    const size_t at = rng() % (text.size() - 12);
    std::string word = text.substr(at, 1 + rng() % 12);
    if (n % 3 == 0) {
      for (char& c : word) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) c ^= 0x20;
      }
    }
    const WordPattern p(word);
    for (size_t from : {size_t{0}, at, at + 1, text.size() / 2, text.size() - 40}) {
      ASSERT_EQ(p.FindIn(text, from), ReferenceFind(text, word, from))
          << "word at " << at << " of " << word.size() << " bytes, from " << from;
    }
  }
}

// The reference files' section markers: found byte for byte, letters in
// their case, and never inside a character.
TEST(FindOnBoundaryTest, FindsMarkersOnlyWhereACharacterStarts) {
  const std::string text = "\xB0\xA1\xB0\xA1[Ab]";  // two characters, then "[Ab]"
  EXPECT_EQ(FindOnBoundary(text, "[Ab]"), 4u);
  EXPECT_EQ(FindOnBoundary(text, "[ab]"), std::string::npos);
  EXPECT_EQ(FindOnBoundary(text, "\xA1\xB0"), std::string::npos);  // trail + lead
  EXPECT_EQ(FindOnBoundary(text, ""), 0u);
  EXPECT_TRUE(ContainsOnBoundary(text, "\xB0\xA1["));
}

}  // namespace
}  // namespace kelvari::gbk
