#include "cases/editor_record.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cases/editor_checks.h"
#include "store/case_store.h"

namespace kelvari::cases {
namespace {
namespace fs = std::filesystem;

class TempDir {
 public:
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "kelvari-editor-XXXXXX").string();
    path_ = fs::path(mkdtemp(tmpl.data()));
  }
  ~TempDir() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Repeat(std::string_view unit, size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += unit;
  return s;
}

EditorValues SixLineValues(const std::string& subject) {
  EditorValues v;
  v.gregorian_time = " 2000年, 2月, 1日, 11时";
  v.lunar_time = " 己卯年, 丁丑月, 甲午日, 庚午时(辰巳空)";
  v.asker = "点击这里输入求占者姓名";
  v.interpreter = "点击这里输入解卦人姓名";
  v.category = "事业";
  v.category_index = 3;
  v.subject = subject;
  v.gua_code = "01000152";
  v.gua_name = "水雷屯";
  v.moving = {false, true, false, false, true, false};  // lines 5 and 2
  v.method = "摇钱起卦";
  return v;
}

TEST(AssembleRecord, FillsEveryFieldFromTheEditor) {
  const store::CaseIndexRecord r = AssembleRecord(SixLineValues("问事业"));
  EXPECT_EQ(r.tag, "Vantel");
  EXPECT_EQ(r.asker, "点击这里输入求占者姓名");  // the untouched starting text is stored
  EXPECT_EQ(r.subject, "问事业");
  EXPECT_EQ(r.gua_code, "01000152");
  EXPECT_EQ(r.gua_name, "水雷屯");
  EXPECT_EQ(r.moving_flags, (std::array<uint8_t, 6>{0, 1, 0, 0, 1, 0}));
  EXPECT_EQ(r.category_index, 3);
  EXPECT_EQ(r.method, "摇钱起卦");
  EXPECT_EQ(r.kind, store::kKindSixLine);
  EXPECT_EQ(r.ju_prefix, "");
  EXPECT_EQ(r.text_offset, 0);
  EXPECT_EQ(r.text_length, 0);
  // The encoded bytes: ju prefix zeros, kind 0, reserved zeros.
  const store::DAray d(r);
  EXPECT_EQ(d.RawField(store::field::kJuOffset, 4), std::string(4, '\0'));
  EXPECT_EQ(d.RawField(store::field::kReserved2Offset, store::field::kReserved2Width),
            std::string(store::field::kReserved2Width, '\0'));
}

TEST(AssembleRecord, QimenKindAndJuPrefix) {
  EditorValues v = SixLineValues("奇门");
  v.qimen = true;
  v.ju_text = "阳一局";
  const store::CaseIndexRecord r = AssembleRecord(v);
  EXPECT_EQ(r.kind, store::kKindQimen);
  EXPECT_EQ(r.ju_prefix, "阳一");
  // A ju box left without a choice stores zeros.
  v.ju_text.clear();
  EXPECT_EQ(AssembleRecord(v).ju_prefix, "");
  EXPECT_EQ(JuPrefix("阴九局"), "阴九");
  EXPECT_EQ(JuEntryOfPrefix("阴九"), "阴九局");
  EXPECT_EQ(JuEntryOfPrefix(""), "");
}

TEST(AssembleRecord, CutsTextsAtCharacterBoundaries) {
  // Each field gets a text one character (or byte) longer than it holds,
  // arranged so that a double-byte character straddles the field's end.
  const struct {
    const char* field;
    size_t width;
    std::string EditorValues::*member;
    std::string store::CaseIndexRecord::*stored;
  } kFields[] = {
      {"gregorian", 32, &EditorValues::gregorian_time, &store::CaseIndexRecord::gregorian_time},
      {"lunar", 40, &EditorValues::lunar_time, &store::CaseIndexRecord::lunar_time},
      {"asker", 24, &EditorValues::asker, &store::CaseIndexRecord::asker},
      {"interpreter", 24, &EditorValues::interpreter, &store::CaseIndexRecord::interpreter},
      {"category", 24, &EditorValues::category, &store::CaseIndexRecord::category},
      {"subject", 255, &EditorValues::subject, &store::CaseIndexRecord::subject},
      {"name", 8, &EditorValues::gua_name, &store::CaseIndexRecord::gua_name},
      {"method", 8, &EditorValues::method, &store::CaseIndexRecord::method},
  };
  for (const auto& f : kFields) {
    SCOPED_TRACE(f.field);
    EditorValues v = SixLineValues("x");
    // "a" then characters: the last one would take bytes width-1 and width+0.
    const size_t chars = f.width / 2;  // 1 + 2 * chars = width + 1 (odd widths: width)
    v.*f.member = "a" + Repeat("卦", chars);
    const store::CaseIndexRecord r = AssembleRecord(v);
    const std::string& stored = r.*f.stored;
    EXPECT_LE(stored.size(), f.width);
    EXPECT_EQ(stored.size() % 2, 1u);  // "a" and whole characters only
    EXPECT_EQ(stored, "a" + Repeat("卦", (f.width - 1) / 2));
    // What the record holds decodes to the same text.
    EXPECT_EQ(store::DAray(r).Decode().*f.stored, stored);
  }
  // A subject of exactly 255 bytes is kept whole; 256 are cut to 255.
  EditorValues v = SixLineValues(std::string(255, 's'));
  EXPECT_EQ(AssembleRecord(v).subject.size(), 255u);
  v.subject = std::string(256, 's');
  EXPECT_EQ(AssembleRecord(v).subject, std::string(255, 's'));
}

TEST(AssembleRecord, CategoryIndexOutsideTheByteIsNone) {
  for (int index : {-1, 255, 300}) {
    EditorValues v = SixLineValues("x");
    v.category_index = index;
    EXPECT_EQ(AssembleRecord(v).category_index, store::kNoCategoryIndex) << index;
  }
  EditorValues v = SixLineValues("x");
  v.category_index = 254;
  EXPECT_EQ(AssembleRecord(v).category_index, 254);
}

TEST(ValuesOfRecord, ReadsBackWhatWasAssembled) {
  EditorValues six = SixLineValues("问事业");
  EXPECT_EQ(ValuesOfRecord(store::DAray(AssembleRecord(six))), six);

  EditorValues qimen = SixLineValues("奇门");
  qimen.qimen = true;
  qimen.ju_text = "阴三局";
  qimen.category_index = -1;
  EXPECT_EQ(ValuesOfRecord(store::DAray(AssembleRecord(qimen))), qimen);

  // Only a flag byte of 1 moves its line.
  store::DAray d(AssembleRecord(six));
  auto bytes = d.bytes();
  bytes[store::field::kMovingOffset] = 2;
  const EditorValues read =
      ValuesOfRecord(store::DAray::FromBytes(std::string_view(bytes.data(), bytes.size())));
  EXPECT_FALSE(read.moving[0]);
}

TEST(CaseText, BoxTextAndStoredTextReadBackUnchanged) {
  EXPECT_EQ(CaseTextOfBoxText("甲\n\n乙"), "甲\r\n\r\n乙\r\n");
  EXPECT_EQ(CaseTextOfBoxText("甲\n"), "甲\r\n\r\n");
  EXPECT_EQ(CaseTextOfBoxText(""), "\r\n");  // an empty box is one empty line
  EXPECT_EQ(BoxTextOfCaseText("甲\r\n\r\n乙\r\n"), "甲\n\n乙");
  EXPECT_EQ(BoxTextOfCaseText("甲\r乙\n丙"),
            "甲\n乙\n丙");  // a lone CR ends a line, a lone LF stays
  for (const char* box : {"甲", "甲\n", "\n乙\n\n", "一\n二"}) {
    EXPECT_EQ(BoxTextOfCaseText(CaseTextOfBoxText(box)), box);
  }
}

TEST(CategoryEntryOf, PrefersTheStoredIndexThenTheText) {
  const std::vector<std::string> entries = {"天气", "年时", "学业", "自定", "自定"};
  EXPECT_EQ(CategoryEntryOf(entries, 2, "学业"), 2);
  EXPECT_EQ(CategoryEntryOf(entries, 4, "自定"), 4);  // both hold it: the stored index
  EXPECT_EQ(CategoryEntryOf(entries, 1, "学业"), 2);  // the list changed since: by text
  EXPECT_EQ(CategoryEntryOf(entries, -1, "年时"), 1);
  EXPECT_EQ(CategoryEntryOf(entries, 9, "天气"), 0);
  EXPECT_EQ(CategoryEntryOf(entries, 0, "已删除"), std::nullopt);
  EXPECT_EQ(CategoryEntryOf(entries, -1, ""), std::nullopt);
}

TEST(CheckSave, RefusesInOrder) {
  EXPECT_EQ(CheckSave(false, false, false, false), std::nullopt);
  EXPECT_EQ(CheckSave(true, true, false, false), std::nullopt);
  EXPECT_EQ(CheckSave(true, false, false, false), SaveRefusal::kNoJu);
  EXPECT_EQ(CheckSave(true, false, true, true), SaveRefusal::kNoJu);
  EXPECT_EQ(CheckSave(false, false, true, false), SaveRefusal::kEmptySubjectOrText);
  EXPECT_EQ(CheckSave(false, false, false, true), SaveRefusal::kEmptySubjectOrText);
  EXPECT_EQ(SaveRefusalMessage(SaveRefusal::kNoJu), "请在时间设置里选择您要的奇门局数!");
  EXPECT_EQ(SaveRefusalMessage(SaveRefusal::kEmptySubjectOrText), "主题和内容不能为空!");
}

class SaveCaseTest : public ::testing::Test {
 protected:
  // Three cases with texts of 6, 8 and 10 bytes.
  void SetUp() override {
    for (const char* subject : {"一", "二", "三"}) {
      const std::string text = std::string(subject) + std::string(4 + 2 * stored_.size(), 'x');
      SaveResult r = SaveCase(store_, SixLineValues(subject), text, std::nullopt);
      ASSERT_EQ(r.outcome, SaveOutcome::kAppended);
      stored_.push_back(r.stored);
    }
  }
  std::string Index() { return ReadAll(dir_.path() / "Vantel.IDX"); }
  std::string Content() { return ReadAll(dir_.path() / "Vantel.DAT"); }

  TempDir dir_;
  store::CaseStore store_{dir_.path()};
  std::vector<store::DAray> stored_;
};

TEST_F(SaveCaseTest, AppendsAtTheEndOfTheLastText) {
  EXPECT_EQ(stored_[0].text_offset(), 0);
  EXPECT_EQ(stored_[0].text_length(), 6);
  EXPECT_EQ(stored_[1].text_offset(), 6);
  EXPECT_EQ(stored_[2].text_offset(), 14);
  EXPECT_EQ(Content().size(), 24u);
  // Temp.DAT keeps the last text written.
  EXPECT_EQ(ReadAll(dir_.path() / "Temp.DAT"), "三xxxxxxxx");
  EXPECT_EQ(store_.ReadText(stored_[1]), "二xxxxxx");
}

TEST_F(SaveCaseTest, ReplaceKeepsEveryOtherCaseByteIdentical) {
  auto edited = FindCaseToEdit(store_, stored_[1]);
  ASSERT_TRUE(edited);
  EXPECT_EQ(edited->index, 1u);
  EXPECT_EQ(edited->offset, 6);
  EXPECT_EQ(edited->length, 8);
  const std::string index_before = Index();
  const std::string content_before = Content();

  EditorValues v = ValuesOfRecord(edited->record);
  v.subject = "二改";
  const std::string text = "longer text\r\n";
  SaveResult r = SaveCase(store_, v, text, edited);
  ASSERT_EQ(r.outcome, SaveOutcome::kReplaced);
  EXPECT_EQ(r.stored.text_offset(), 6);
  EXPECT_EQ(r.stored.text_length(), static_cast<int32_t>(text.size()));

  const std::string index_after = Index();
  const std::string content_after = Content();
  ASSERT_EQ(index_after.size(), index_before.size());
  // Record 0 and its text are untouched; record 2's bytes differ only in the offset.
  EXPECT_EQ(index_after.substr(0, 468), index_before.substr(0, 468));
  EXPECT_EQ(content_after.substr(0, 6), content_before.substr(0, 6));
  store::DAray third = *store_.ReadRecord(2);
  store::DAray expected = stored_[2];
  expected.set_text_offset(6 + static_cast<int32_t>(text.size()));
  EXPECT_EQ(third, expected);
  EXPECT_EQ(store_.ReadText(third), "三xxxxxxxx");
  EXPECT_EQ(content_after.substr(6 + text.size()), content_before.substr(14));
  EXPECT_EQ(store_.ReadRecord(1)->Decode().subject, "二改");
}

TEST_F(SaveCaseTest, EditingACaseThatIsGoneOpensAndWritesNothing) {
  // The first case was deleted after the tree was loaded: the record shown
  // for the second case no longer matches the store (its offset moved), and
  // the third case now lies at no offset shown either.
  ASSERT_TRUE(store_.DeleteCase(stored_[0]));
  EXPECT_FALSE(FindCaseToEdit(store_, stored_[1]));
  EXPECT_FALSE(FindCaseToEdit(store_, stored_[0]));
  // A case loaded before the change is not saved over whatever lies at its
  // old offset now.
  TempDir other;
  store::CaseStore fresh(other.path());
  std::vector<store::DAray> shown;
  for (const char* s : {"甲", "乙"}) {
    shown.push_back(SaveCase(fresh, SixLineValues(s), "1234", std::nullopt).stored);
  }
  auto edited = FindCaseToEdit(fresh, shown[0]);
  ASSERT_TRUE(edited);
  ASSERT_TRUE(fresh.DeleteCase(shown[0]));  // 乙 now lies at offset 0 with length 4
  const std::string index_before = ReadAll(other.path() / "Vantel.IDX");
  const std::string content_before = ReadAll(other.path() / "Vantel.DAT");
  SaveResult r = SaveCase(fresh, ValuesOfRecord(edited->record), "changed", edited);
  EXPECT_EQ(r.outcome, SaveOutcome::kGone);
  EXPECT_EQ(ReadAll(other.path() / "Vantel.IDX"), index_before);
  EXPECT_EQ(ReadAll(other.path() / "Vantel.DAT"), content_before);
}

// A case file of exactly one record imports a case with an empty text; it
// shares its offset with the next case, which must still open and save.
TEST_F(SaveCaseTest, TheCaseAfterAnEmptyTextCanBeEdited) {
  TempDir other;
  store::CaseStore s(other.path());
  std::vector<store::DAray> shown;
  for (const auto& [subject, text] :
       {std::pair{"甲", "aa"}, {"空", ""}, {"乙", "bbbb"}, {"丙", "cc"}}) {
    shown.push_back(SaveCase(s, SixLineValues(subject), text, std::nullopt).stored);
  }
  ASSERT_EQ(shown[1].text_offset(), shown[2].text_offset());
  auto edited = FindCaseToEdit(s, shown[2]);
  ASSERT_TRUE(edited);
  EXPECT_EQ(edited->index, 2u);
  EXPECT_EQ(edited->record, shown[2]);
  EditorValues v = ValuesOfRecord(edited->record);
  v.subject = "乙改";
  ASSERT_EQ(SaveCase(s, v, "BBBBBB", edited).outcome, SaveOutcome::kReplaced);
  std::vector<std::string> subjects, texts;
  for (const store::DAray& r : s.LoadAll()) {
    subjects.push_back(r.Decode().subject);
    texts.push_back(s.ReadText(r));
  }
  EXPECT_EQ(subjects, (std::vector<std::string>{"甲", "空", "乙改", "丙"}));
  EXPECT_EQ(texts, (std::vector<std::string>{"aa", "", "BBBBBB", "cc"}));
  // And the empty case itself.
  auto empty = FindCaseToEdit(s, s.LoadAll()[1]);
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->index, 1u);
  ASSERT_EQ(SaveCase(s, ValuesOfRecord(empty->record), "now", empty).outcome,
            SaveOutcome::kReplaced);
  EXPECT_EQ(s.ReadText(s.LoadAll()[1]), "now");
  EXPECT_EQ(s.ReadText(s.LoadAll()[2]), "BBBBBB");
}

TEST_F(SaveCaseTest, AStaleCopyOfTheRecordIsNotTheCase) {
  store::DAray stale = stored_[1];
  auto bytes = stale.bytes();
  bytes[store::field::kSubjectOffset] = 'Z';
  stale = store::DAray::FromBytes(std::string_view(bytes.data(), bytes.size()));
  EXPECT_FALSE(FindCaseToEdit(store_, stale));
  EXPECT_TRUE(FindCaseToEdit(store_, stored_[1]));
}

}  // namespace
}  // namespace kelvari::cases

namespace kelvari::cases {
namespace {

TEST(WithConventionsLine, PutsReplacesOrRemovesTheFirstLine) {
  const std::string line = "排盘规则: 置闰法";
  EXPECT_EQ(WithConventionsLine("甲\r\n乙\r\n", line), line + "\r\n甲\r\n乙\r\n");
  EXPECT_EQ(WithConventionsLine("排盘规则: 茅山法\r\n甲\r\n", line), line + "\r\n甲\r\n");
  EXPECT_EQ(WithConventionsLine("排盘规则: 茅山法\r\n甲\r\n", ""), "甲\r\n");
  EXPECT_EQ(WithConventionsLine("排盘规则: 茅山法", ""), "");
  // Cast by the built-in rules: the text keeps its bytes, a mark further down included.
  EXPECT_EQ(WithConventionsLine("甲\r\n排盘规则: x\r\n", ""), "甲\r\n排盘规则: x\r\n");
  EXPECT_EQ(WithConventionsLine("", line), line + "\r\n");
}

}  // namespace
}  // namespace kelvari::cases
