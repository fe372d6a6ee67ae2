// TermBrowser: a window of V rows onto the dictionary terms that begin with
// a prefix, filled portion by portion from the server. It holds a few
// portions around the rows shown, never the whole dictionary: moving on
// asks for one more portion when the rows reach the end of what is held,
// and portions far behind are let go.
//
// No widgets here: the window that shows the rows reads RowTerm() and the
// scroll values after every call, and LastShift() tells it whether its rows
// can be shifted instead of filled anew.
//
// Terms are held without the prefix. Keys and start terms passed in are
// relative to the prefix too, and compared byte by byte (the dictionary's
// order); callers upper-case what the user typed.
#pragma once

#include <climits>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace korva {

class DialogServer;

struct Term {
  std::string text;   // without the prefix, UTF-8 as the server keeps it
  int32_t count = 0;  // the number of records it points to
};

// The scroll position of a term: its first byte less 31 (0 for an empty
// term or a byte below 32), so terms that share a first byte share one
// position and there are at most 225.
int ScrollPositionOf(std::string_view term);
// A start term for a scroll position: base-225 digits, most significant
// first, each digit d as the byte d + 31.
std::string StartTermForPosition(int position);

class TermBrowser {
 public:
  enum class Step { kRowUp, kRowDown, kPageUp, kPageDown, kThumb };
  static constexpr int kRefilled = INT_MIN;

  // visibleRows: the grid's rows below its title; portionFactor: how many
  // pages one request brings; fast: no scroll bar (no look-up of the last
  // term), the browser starts from the first term.
  TermBrowser(DialogServer& server, int visibleRows, int portionFactor, bool fast);

  void SetDatabase(std::string db) { db_ = std::move(db); }
  const std::string& Database() const { return db_; }
  // The prefix in upper case, as the dictionary keeps its terms.
  void SetPrefix(std::string prefix);
  const std::string& Prefix() const { return prefix_; }

  // One portion from prefix + start, forward or backward, into `list`
  // (nearest term first). Lines outside the prefix end the portion, terms
  // that point to no record are dropped, and a term repeated at the seam of
  // two requests is kept once. Negative when the end of the prefix's terms
  // was met (or the server failed), else the number of terms.
  int FetchTerms(std::string_view start, bool forward, int wanted, std::vector<Term>& list);

  // From the first term of the prefix; sets the scroll range.
  void InitBrowser();
  // From the first term not below the key; the last terms before it when
  // there is none.
  void ShowFromKey(std::string_view key);
  // A row or a page up or down, or to a scroll position.
  void StepBrowser(Step step, int position = 0);

  int VisibleRows() const { return visibleRows_; }
  int Portion() const { return portion_; }
  bool Fast() const { return fast_; }
  // The term on row r (0 … V − 1), or null for an empty row.
  const Term* RowTerm(int row) const;
  int First() const { return first_; }
  const std::deque<Term>& Cache() const { return cache_; }
  bool EndReached() const { return endReached_; }
  bool StartReached() const { return startReached_; }
  int ScrollMin() const { return scrollMin_; }
  int ScrollMax() const { return scrollMax_; }
  int ScrollPosition() const { return scrollPosition_; }
  // Rows the last call moved the window by (positive: towards the end), or
  // kRefilled when every row was filled anew.
  int LastShift() const { return shift_; }
  // Term lines received from the server so far (for the benchmark).
  uint64_t TermsFetched() const { return fetched_; }

 private:
  void Refill(std::string_view key);
  int AppendPortion();
  int PrependPortion();
  void MoveTo(int first);
  void FollowFirst();
  size_t CacheLimit() const;

  DialogServer& server_;
  std::string db_;
  std::string prefix_;
  int visibleRows_;
  int portion_;
  bool fast_;
  std::deque<Term> cache_;
  int first_ = -1;
  bool endReached_ = false;    // the cache ends with the prefix's last term
  bool startReached_ = false;  // the cache begins with the prefix's first term
  int scrollMin_ = 0;
  int scrollMax_ = 1;
  int scrollPosition_ = 0;
  int shift_ = kRefilled;
  uint64_t fetched_ = 0;
};

}  // namespace korva

namespace korva {

// The value a result format gives for a chosen term: the first term line
// of a forward walk of one term from prefix + term with the format, decoded
// into the term, its first record's number and the format's output, and
// read by FormattedTermValue. False when the server gave no such line.
bool FetchFormattedTerm(DialogServer& server, std::string_view db, std::string_view prefix,
                        std::string_view term, std::string_view format, std::string& value);

}  // namespace korva
