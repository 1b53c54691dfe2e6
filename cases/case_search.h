#ifndef KELVARI_CASES_CASE_SEARCH_H_
#define KELVARI_CASES_CASE_SEARCH_H_

// Full-text search over every case of a store: both files are read in place
// (mapped, under the store's lock, so no change is seen half done), the
// header fields of the records by one pass over the index bytes and the
// texts by one pass over runs of consecutive texts, without copying either;
// a large store is searched in chunks of records on several processors at
// once. A text-only query reads nothing of a record but its text's place
// (and the kind and time when the query limits them). Memory stays flat
// however large the store is: only the hits of a few chunks wait.
//
//   SearchQuery q;
//   q.words = {"house"};
//   std::vector<std::string> lines;
//   SearchStore(store, q, [&](const SearchHit& h) { lines.push_back(h.line); });
//   for (const std::string& l : lines) Print(l);
//
// The sink is called while the store's lock is held: it collects, and the
// caller writes to a pipe or terminal only afterwards, so that a reader
// nobody reads never holds up a writer. Hits arrive in index order. A case
// matches when it is in scope (RecordInScope) and every word occurs in one of
// the query's fields; a query without words matches every case in scope.
// Throws IoError when a file cannot be read.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/gbk_find.h"
#include "cases/search_query.h"
#include "store/case_store.h"
#include "store/index_record.h"

namespace kelvari::cases {

// The words are found by the code page's own word finder.
using gbk::BoundaryCursor;
using gbk::IsCharStart;
using gbk::MatchSpansInto;
using gbk::WordPattern;

struct SearchHit {
  size_t position = 0;  // 0-based position of the record in the index
  store::DAray record;
  Field field = Field::kSubject;  // where `line` comes from
  // The first line of the case that holds a word (code page 936, without its
  // blanks at either end, cut around the first word when it is long), and the
  // byte ranges of the words in it.
  std::string line;
  std::vector<std::pair<size_t, size_t>> marks;
};

struct SearchSummary {
  size_t cases = 0;  // records read
  size_t hits = 0;
  bool cancelled = false;
};

using HitSink = std::function<void(const SearchHit&)>;

// Runs the query; `cancel`, when given, is polled between chunks of records,
// and a set flag ends the search early. The sink is called on the calling
// thread.
SearchSummary SearchStore(store::CaseStore& store, const SearchQuery& query, const HitSink& sink,
                          const std::atomic<bool>* cancel = nullptr);

// The line shown for a case: the first line of `text` that holds a word,
// else the first of the query's header fields that does, else the subject.
// `words` are the query's words.
void FillMatchingLine(std::string_view text, const std::vector<WordPattern>& words, uint32_t fields,
                      SearchHit& hit);

}  // namespace kelvari::cases

#endif  // KELVARI_CASES_CASE_SEARCH_H_
