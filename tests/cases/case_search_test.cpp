// The full-text search over a store written by the test.
#include "cases/case_search.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>

#include "base/io_error.h"
#include "cases_testutil.h"
#include "store/case_store.h"
#include "support/mem_env.h"

namespace kelvari::cases {
namespace {

using testing::SixLine;
using testing::TestCase;
using testing::WriteStore;

struct Found {
  std::vector<size_t> positions;
  std::vector<SearchHit> hits;
};

Found Search(const std::filesystem::path& dir, SearchQuery q) {
  store::CaseStore s(dir);
  Found f;
  SearchStore(s, q, [&f](const SearchHit& h) {
    f.positions.push_back(h.position);
    f.hits.push_back(h);
  });
  return f;
}

SearchQuery Words(std::vector<std::string> words, uint32_t fields = kAllFields) {
  SearchQuery q;
  q.words = std::move(words);
  q.fields = fields;
  return q;
}

class CaseSearchTest : public ::testing::Test {
 protected:
  void Write(const std::vector<TestCase>& cases) {
    WriteStore(dir_.path(), cases.size(), [&](size_t i) { return cases[i]; });
  }
  Found Run(SearchQuery q) { return Search(dir_.path(), std::move(q)); }
  testing::TempDir dir_;
};

TEST_F(CaseSearchTest, EveryWordMustOccurSomewhereInTheCase) {
  std::vector<TestCase> cases = {
      SixLine("问买房", "卖家急售。\r\n房价合适，宜买。\r\n"),
      SixLine("问工作", "房价不提。\r\n"),
      SixLine("问买房", "无关\r\n"),
  };
  cases[1].record.asker = "张三";
  Write(cases);
  // One word in the subject, one in the text.
  EXPECT_EQ(Run(Words({"买房", "房价"})).positions, (std::vector<size_t>{0}));
  EXPECT_EQ(Run(Words({"房价"})).positions, (std::vector<size_t>{0, 1}));
  EXPECT_EQ(Run(Words({"张三", "房价"})).positions, (std::vector<size_t>{1}));
  EXPECT_TRUE(Run(Words({"买房", "张三"})).positions.empty());
}

TEST_F(CaseSearchTest, FieldsRestrictWhereWordsMayStand) {
  std::vector<TestCase> cases = {SixLine("李先生的店", "x\r\n"), SixLine("s", "李先生来问\r\n")};
  cases[0].record.asker = "赵";
  cases[1].record.asker = "赵";
  Write(cases);
  EXPECT_EQ(Run(Words({"李先生"}, FieldBit(Field::kSubject))).positions, (std::vector<size_t>{0}));
  EXPECT_EQ(Run(Words({"李先生"}, FieldBit(Field::kText))).positions, (std::vector<size_t>{1}));
  EXPECT_TRUE(Run(Words({"李先生"}, FieldBit(Field::kAsker))).positions.empty());
  EXPECT_EQ(Run(Words({"赵"}, FieldBit(Field::kAsker))).positions, (std::vector<size_t>{0, 1}));
  // Every header field is searched by default, the hexagram name included.
  for (const char* w : {"王明", "求财", "摇钱", "2019", "己亥", "乾为天"}) {
    EXPECT_EQ(Run(Words({w})).positions.size(), 2u) << w;
  }
}

TEST_F(CaseSearchTest, DayRangeAndKind) {
  std::vector<TestCase> cases = {
      SixLine("a", "word\r\n", " 2018年, 12月, 31日, 23时"),
      SixLine("b", "word\r\n", " 2019年, 1月, 1日, 0时"),
      SixLine("c", "word\r\n", " 2019年, 12月, 31日, 10时"),
      SixLine("d", "word\r\n", "no time"),
  };
  cases[2].record.kind = store::kKindQimen;
  Write(cases);
  SearchQuery q = Words({"word"});
  q.from_day = 20190101;
  q.to_day = 20191231;
  EXPECT_EQ(Run(q).positions, (std::vector<size_t>{1, 2}));
  q.kind = KindFilter::kSixLine;
  EXPECT_EQ(Run(q).positions, (std::vector<size_t>{1}));
  // Without words: every case in scope.
  SearchQuery all;
  all.kind = KindFilter::kQimen;
  EXPECT_EQ(Run(all).positions, (std::vector<size_t>{2}));
}

// The store finds its content file whatever the case of its name; so must
// the search, which reads the texts from the file directly.
TEST_F(CaseSearchTest, AContentFileNamedInAnotherCaseIsSearched) {
  Write({SixLine("问买房", "房价合适。\r\n"), SixLine("问工作", "无关\r\n")});
  std::filesystem::rename(dir_.path() / "Vantel.DAT", dir_.path() / "vantel.dat");
  EXPECT_EQ(Run(Words({"房价"}, FieldBit(Field::kText))).positions, (std::vector<size_t>{0}));
}

TEST_F(CaseSearchTest, AWordNeverSpansTwoTextsOrAFalseBoundary) {
  Write({
      SixLine("a", "end with \xB7"),     // a lone lead byte closes the first text
      SixLine("b", "\xBF start"),        // and the trail opens the next: 房 across two cases
      SixLine("c", "\xB0\xA1\xB0\xA1"),  // 啊啊, whose middle bytes spell “
      SixLine("d", "said \xA1\xB0yes"),  // a real “
      SixLine("e", "the \x81\x51 one"),  // a trail byte with the value of 'Q'
  });
  EXPECT_TRUE(Run(Words({"\xB7\xBF"})).positions.empty());
  EXPECT_EQ(Run(Words({"\xA1\xB0"})).positions, (std::vector<size_t>{3}));
  EXPECT_TRUE(Run(Words({"q"}, FieldBit(Field::kText))).positions.empty());
  EXPECT_EQ(Run(Words({"START"})).positions, (std::vector<size_t>{1}));
}

// The header fields are searched by one pass over the index bytes: a word
// counts only inside one field's text, never across two fields, two records,
// the bytes after a field's zero byte or the record's numbers.
TEST_F(CaseSearchTest, HeaderWordsStayInsideOneFieldOfOneRecord) {
  std::vector<TestCase> cases = {SixLine("subject one", ""), SixLine("subject two", "")};
  cases[0].record.asker = std::string(24, 'a');  // fills the field: no zero byte before the next
  cases[0].record.interpreter = "bcd";
  cases[1].record.category = "\xC2\xF2";  // 买
  Write(cases);
  // Garbage after the zero byte that ends the second record's asker, and the
  // first record's last byte and the second's first spelling one word.
  {
    std::fstream index(dir_.path() / "Vantel.IDX", std::ios::binary | std::ios::in | std::ios::out);
    index.seekp(static_cast<std::streamoff>(store::kRecordSize + store::field::kAskerOffset + 10));
    index << "hidden";
    index.seekp(static_cast<std::streamoff>(store::kRecordSize - 1));
    index << "V";
  }
  const struct {
    const char* word;
    uint32_t fields;
    std::vector<size_t> want;
  } kCases[] = {
      {"aab", kAllFields, {}},                // asker into interpreter
      {"aaa", FieldBit(Field::kAsker), {0}},  // inside the full field
      {"bcd", FieldBit(Field::kAsker), {}},   // the other field
      {"bcd", FieldBit(Field::kInterpreter), {0}},
      {"hidden", kAllFields, {}},   // after the zero byte
      {"VVantel", kAllFields, {}},  // across two records
      {"Vantel", kAllFields, {}},   // the tag is no field
      {"\xC2\xF2", FieldBit(Field::kCategory), {1}},
      {"subject", FieldBit(Field::kSubject), {0, 1}},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(Run(Words({c.word}, c.fields)).positions, c.want) << c.word;
  }
}

TEST_F(CaseSearchTest, TheShownLineIsTheFirstThatHoldsAWordWithTheWordsMarked) {
  const std::string long_line = std::string(300, 'x') + " 房价 " + std::string(300, 'y');
  Write({
      SixLine("问买房", "第一行\r\n  卖家说房价合适，买房吧  \r\n房价\r\n"),
      SixLine("问买房", "无关\r\n"),
      SixLine("s", long_line + "\r\n"),
  });
  const Found f = Run(Words({"房价", "买房"}));
  ASSERT_EQ(f.positions, (std::vector<size_t>{0}));
  const SearchHit& h = f.hits[0];
  EXPECT_EQ(h.field, Field::kText);
  EXPECT_EQ(h.line, "卖家说房价合适，买房吧");
  ASSERT_EQ(h.marks.size(), 2u);
  EXPECT_EQ(h.line.substr(h.marks[0].first, h.marks[0].second - h.marks[0].first), "房价");
  EXPECT_EQ(h.line.substr(h.marks[1].first, h.marks[1].second - h.marks[1].first), "买房");
  // Found in the header only: the header field is the line.
  const Found header = Run(Words({"买房"}, FieldBit(Field::kSubject)));
  ASSERT_EQ(header.hits.size(), 2u);
  EXPECT_EQ(header.hits[1].field, Field::kSubject);
  EXPECT_EQ(header.hits[1].line, "问买房");
  // A long line is cut around the word, on character boundaries.
  const Found cut = Run(Words({"房价"}, FieldBit(Field::kText)));
  ASSERT_EQ(cut.hits.size(), 2u);
  const std::string& line = cut.hits[1].line;
  EXPECT_LE(line.size(), 170u);
  EXPECT_NE(line.find("房价"), std::string::npos);
  EXPECT_EQ(line.rfind("…", 0), 0u);
}

TEST_F(CaseSearchTest, DamagedRecordsAreSearchedByWhatExists) {
  std::vector<TestCase> cases = {SixLine("one", "alpha\r\n"), SixLine("two", "beta\r\n")};
  Write(cases);
  // The second record's text now reaches past the end of the content file,
  // and a third record points far beyond it.
  std::filesystem::resize_file(dir_.path() / "Vantel.DAT", 9);
  TestCase far = SixLine("three", "");
  far.record.text_offset = 1 << 30;
  far.record.text_length = 100;
  {
    std::ofstream index(dir_.path() / "Vantel.IDX", std::ios::binary | std::ios::app);
    index << store::DAray(far.record).view();
  }
  EXPECT_EQ(Run(Words({"alpha"})).positions, (std::vector<size_t>{0}));
  EXPECT_TRUE(Run(Words({"beta"})).positions.empty());
  EXPECT_EQ(Run(Words({"three"})).positions, (std::vector<size_t>{2}));
}

// A file layer that cannot map reads the files instead (the default of
// File::MapBytes); a file that cannot be read is an error, not "no hits".
TEST(CaseSearchFileLayer, FilesThatCannotBeMappedAreReadAndReadErrorsAreReported) {
  kelvari::testing::MemEnv env;
  store::CaseStore s("/p", env);
  store::CaseIndexRecord r = SixLine("subject", "").record;
  s.AppendCaseText(store::DAray(r), "first text\r\n");
  r.asker = "zhang";
  s.AppendCaseText(store::DAray(r), "second text holds the word\r\n");
  std::vector<size_t> positions;
  SearchStore(s, Words({"word"}), [&](const SearchHit& h) { positions.push_back(h.position); });
  EXPECT_EQ(positions, (std::vector<size_t>{1}));
  positions.clear();
  SearchStore(s, Words({"ZHANG"}), [&](const SearchHit& h) { positions.push_back(h.position); });
  EXPECT_EQ(positions, (std::vector<size_t>{1}));
  env.InjectFault(1, kelvari::testing::FaultMode::kUnreadable);
  EXPECT_THROW(SearchStore(s, Words({"word"}), [](const SearchHit&) {}), IoError);
}

TEST_F(CaseSearchTest, ASetCancelFlagStopsTheSearch) {
  Write({SixLine("a", "w\r\n"), SixLine("b", "w\r\n")});
  std::atomic<bool> cancel{true};
  store::CaseStore s(dir_.path());
  size_t hits = 0;
  const SearchSummary sum = SearchStore(
      s, Words({"w"}), [&](const SearchHit&) { ++hits; }, &cancel);
  EXPECT_TRUE(sum.cancelled);
  EXPECT_EQ(hits, 0u);
}

// 100k cases, with texts of varying length: many content blocks. Every
// hundredth case holds the word, one of them in its very last bytes, and
// every case holds the word's bytes across a false boundary.
TEST_F(CaseSearchTest, AHundredThousandCases) {
  constexpr size_t kCases = 100000;
  WriteStore(dir_.path(), kCases, [](size_t i) {
    std::string text = "第" + std::to_string(i) + "例，\xB0\xA1\xB7\xBF\xB2\xE9\xA1\r\n" +
                       std::string(i % 97, 'z');
    if (i % 100 == 7) text += "\r\n断：买房可成";
    TestCase c = SixLine("s" + std::to_string(i), text);
    c.record.kind = static_cast<uint8_t>(i % 3 == 0 ? store::kKindQimen : store::kKindSixLine);
    return c;
  });
  const Found f = Run(Words({"买房"}));
  ASSERT_EQ(f.positions.size(), kCases / 100);
  for (size_t k = 0; k < f.positions.size(); ++k) {
    ASSERT_EQ(f.positions[k], k * 100 + 7);
    ASSERT_EQ(f.hits[k].line, "断：买房可成");
  }
  // 啊房查 with a stray lead: "\xA1\xB7" and "\xBF\xB2" stand only across
  // characters and are found in no case.
  EXPECT_TRUE(Run(Words({"\xA1\xB7"})).positions.empty());
  EXPECT_TRUE(Run(Words({"\xBF\xB2"})).positions.empty());
  SearchQuery q = Words({"买房", "s1007"});
  q.kind = KindFilter::kSixLine;
  EXPECT_EQ(Run(q).positions, (std::vector<size_t>{1007}));
  q.kind = KindFilter::kQimen;
  EXPECT_TRUE(Run(q).positions.empty());
}

}  // namespace
}  // namespace kelvari::cases
