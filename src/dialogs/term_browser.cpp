/*
 * Pages through the dictionary terms under a prefix, using DialogServer::ReadTerms. FetchTerms
 * makes one or more requests and filters the returned lines. InitBrowser, ShowFromKey and Refill
 * fill the deque cache_ anew; AppendPortion and PrependPortion extend it at one end and trim the
 * other end down to CacheLimit; StepBrowser and MoveTo move first_ within it. Each move records
 * shift_ for the view and ends in FollowFirst, so the scroll position follows the top row.
 * startReached_ and endReached_ say whether the cache touches the prefix's first or last term,
 * which decides whether another request is worth making.
 */
#include "dialogs/term_browser.h"

#include <algorithm>

#include "dialogs/dialog_server.h"
#include "dialogs/menu_rules.h"
#include "link/line_breaks.h"
#include "link/wire.h"
#include "platform/text.h"

namespace korva {

namespace {

// The ReadTerms result taken as an answered request; any other value ends the walk.
constexpr int kValid = 1;
constexpr int kPositionBase = 225;
constexpr unsigned char kPositionOffset = 31;
// Asked backward from here, the dictionary answers the prefix's last term.
const std::string kAfterEveryTerm(255, '\xff');

// Comparator for lower_bound over cache_: plain byte-wise string comparison, in the dictionary's
// order.
bool ByText(const Term& term, std::string_view key) {
  return term.text < key;
}

}  // namespace

// For example, "Apple" starts with byte 65 and gives 34; a control byte gives 0.
int ScrollPositionOf(std::string_view term) {
  if (term.empty()) return 0;
  auto first = static_cast<unsigned char>(term.front());
  return first >= 32 ? first - kPositionOffset : 0;
}

// For example, 34 gives the single byte 65. 300 gives 300 % 225 = 75, stored as byte 106, then 1,
// stored as byte 32, so the result is the bytes 32 and 106. A position of 0 or below gives byte
// 31, which sorts below the first byte of every other position.
std::string StartTermForPosition(int position) {
  if (position <= 0) return std::string(1, static_cast<char>(kPositionOffset));
  std::string digits;
  for (int p = position; p > 0; p /= kPositionBase)
    digits.insert(digits.begin(), static_cast<char>(p % kPositionBase + kPositionOffset));
  return digits;
}

// With 20 visible rows and factor 3, a portion is 19·3 = 57 terms; one visible row would give 0,
// which is raised to 1.
TermBrowser::TermBrowser(DialogServer& server, int visibleRows, int portionFactor, bool fast)
    : server_(server),
      visibleRows_(std::max(1, visibleRows)),
      portion_(std::max(1, (visibleRows_ - 1) * std::max(1, portionFactor))),
      fast_(fast) {}

void TermBrowser::SetPrefix(std::string prefix) {
  prefix_ = Utf8ToUpper(prefix);
}

int TermBrowser::FetchTerms(std::string_view start, bool forward, int wanted,
                            std::vector<Term>& list) {
  list.clear();
  bool end = false;
  // Each answer starts with a line that must read as a non-negative number; the term lines follow
  // it, and only those are counted in fetched_.
  std::string request = prefix_ + std::string(start);
  std::vector<TermLine> lines;
  while (!end && static_cast<int>(list.size()) < wanted) {
    int rc = server_.ReadTerms(forward, db_, request, wanted, "*", lines);
    if (rc != kValid || lines.empty() || ParseDecimalOr(lines[0].text, -1) < 0) {
      // A refused or failed walk shows what it has and asks no more.
      end = true;
      break;
    }
    fetched_ += lines.size() - 1;
    // Fewer term lines than asked for means the server had no more to give.
    if (static_cast<int>(lines.size()) - 1 < wanted) end = true;
    std::string lastReceived;
    for (size_t i = 1; i < lines.size(); ++i) {
      std::string text = DecodeLineBreaks(lines[i].text);
      // A block with the format's output: the term is its first part.
      text.resize(std::min(text.find_first_of("\r\n"), text.size()));
      // A line that no longer begins with the prefix lies past the prefix's terms and ends the
      // walk.
      if (text.compare(0, prefix_.size(), prefix_) != 0 || text.size() < prefix_.size()) {
        end = true;
        break;
      }
      lastReceived = text;
      // A term with no records is skipped, but it is still recorded as lastReceived so the next
      // request moves past it.
      if (lines[i].count <= 0) continue;
      std::string term = text.substr(prefix_.size());
      // A follow-up request starts at the last term received, which comes back as its first line;
      // that repeat is dropped.
      if (i == 1 && !list.empty() && list.back().text == term) continue;
      list.push_back({std::move(term), lines[i].count});
    }
    // The next request goes on from the last term received; a walk that
    // does not move on has nothing more to give.
    if (lastReceived.empty() || lastReceived == request) end = true;
    request = std::move(lastReceived);
  }
  // Several requests of `wanted` terms each can overshoot, so the list is cut back.
  if (static_cast<int>(list.size()) > wanted) list.resize(static_cast<size_t>(wanted));
  // -1 whenever the end was met, even if terms were collected; callers use the list either way.
  return end ? -1 : static_cast<int>(list.size());
}

void TermBrowser::InitBrowser() {
  cache_.clear();
  first_ = -1;
  endReached_ = false;
  startReached_ = true;
  if (fast_) {
    // Fast mode skips the last-term look-up and the scroll range; with the cache just cleared,
    // this goes straight to Refill("").
    ShowFromKey("");
    return;
  }
  shift_ = kRefilled;
  std::vector<Term> list;
  endReached_ = FetchTerms("", true, portion_, list) < 0;
  cache_.assign(list.begin(), list.end());
  std::string firstTerm, lastTerm;
  if (!cache_.empty()) {
    first_ = 0;
    firstTerm = cache_.front().text;
  }
  if (!endReached_) {
    std::vector<Term> last;
    // Walking backward from a key above every term returns the prefix's last term first.
    FetchTerms(kAfterEveryTerm, false, 2, last);
    if (!last.empty()) lastTerm = last.front().text;
  } else if (!cache_.empty()) {
    lastTerm = cache_.back().text;
  }
  scrollMin_ = ScrollPositionOf(firstTerm);
  scrollMax_ = std::max(scrollMin_, ScrollPositionOf(lastTerm));
  // A range of zero width is widened by one: if every term starts with 'A', min and max are both
  // 34 and max becomes 35.
  if (scrollMax_ == scrollMin_) ++scrollMax_;
  scrollPosition_ = scrollMin_;
}

void TermBrowser::ShowFromKey(std::string_view key) {
  if (!cache_.empty()) {
    auto it = std::lower_bound(cache_.begin(), cache_.end(), key, ByText);
    int i = static_cast<int>(it - cache_.begin());
    // With i at 0, terms before the key may be missing unless the cache starts at the prefix's
    // first term or at the key itself. With i at the end, the key lies beyond the cache unless the
    // end was reached.
    bool afterStart = i > 0 || startReached_ || cache_.front().text == key;
    bool beforeEnd = i < static_cast<int>(cache_.size()) || endReached_;
    if (afterStart && beforeEnd) {
      first_ = i;
      // Too few terms remain to fill the rows, so one more portion is fetched first.
      if (static_cast<int>(cache_.size()) - first_ < visibleRows_ && !endReached_) AppendPortion();
      int size = static_cast<int>(cache_.size());
      // A key beyond the last term shows the last terms.
      if (first_ >= size) first_ = std::max(0, size - visibleRows_);
      shift_ = kRefilled;
      FollowFirst();
      return;
    }
  }
  Refill(key);
}

void TermBrowser::Refill(std::string_view key) {
  shift_ = kRefilled;
  cache_.clear();
  first_ = -1;
  // Only an empty key starts the walk at the prefix's first term.
  startReached_ = key.empty();
  std::vector<Term> list;
  endReached_ = FetchTerms(key, true, portion_, list) < 0;
  cache_.assign(list.begin(), list.end());
  if (cache_.empty() && !key.empty()) {
    // Nothing at or after the key: the last terms before it.
    startReached_ = FetchTerms(key, false, portion_, list) < 0;
    endReached_ = true;
    cache_.assign(list.rbegin(), list.rend());
    if (!cache_.empty()) first_ = std::max(0, static_cast<int>(cache_.size()) - visibleRows_);
  } else if (!cache_.empty()) {
    first_ = 0;
  }
  FollowFirst();
}

size_t TermBrowser::CacheLimit() const {
  // With a portion of 57 and 20 rows: 4·57 + 20 = 248 terms.
  return static_cast<size_t>(4 * portion_ + visibleRows_);
}

int TermBrowser::AppendPortion() {
  if (endReached_ || cache_.empty()) return 0;
  std::vector<Term> list;
  endReached_ = FetchTerms(cache_.back().text, true, portion_, list) < 0;
  auto from = list.begin();
  // The walk starts at the last cached term, which comes back first; it is skipped so it is not
  // held twice.
  if (from != list.end() && from->text <= cache_.back().text) ++from;
  int added = static_cast<int>(list.end() - from);
  cache_.insert(cache_.end(), std::make_move_iterator(from), std::make_move_iterator(list.end()));
  // Terms far above the rows shown are let go.
  if (cache_.size() > CacheLimit() && first_ > 0) {
    int drop = std::min(static_cast<int>(cache_.size() - CacheLimit()), first_);
    cache_.erase(cache_.begin(), cache_.begin() + drop);
    first_ -= drop;
    startReached_ = false;
  }
  return added;
}

int TermBrowser::PrependPortion() {
  if (startReached_ || cache_.empty()) return 0;
  std::vector<Term> list;
  startReached_ = FetchTerms(cache_.front().text, false, portion_, list) < 0;
  auto from = list.begin();
  // As in AppendPortion: the cached front term comes back first and is skipped.
  if (from != list.end() && from->text >= cache_.front().text) ++from;
  int added = static_cast<int>(list.end() - from);
  // Reversed so the cache stays ascending; first_ moves by the number added, so the same terms
  // stay on the rows.
  cache_.insert(cache_.begin(), std::make_reverse_iterator(list.end()),
                std::make_reverse_iterator(from));
  first_ += added;
  // Terms far below the rows shown are let go.
  int keep = first_ + visibleRows_;
  // The rows from first_ to first_ + V are kept; only terms below them are dropped.
  if (cache_.size() > CacheLimit() && static_cast<int>(cache_.size()) > keep) {
    int drop = std::min(static_cast<int>(cache_.size() - CacheLimit()),
                        static_cast<int>(cache_.size()) - keep);
    cache_.erase(cache_.end() - drop, cache_.end());
    endReached_ = false;
  }
  return added;
}

void TermBrowser::StepBrowser(Step step, int position) {
  if (step == Step::kThumb) {
    ShowFromKey(StartTermForPosition(position));
    return;
  }
  // Stays 0 when nothing moves, for example RowDown at the last term, and the view then redraws
  // nothing.
  shift_ = 0;
  if (cache_.empty() || first_ < 0) return;
  // A page leaves one row of overlap: 20 rows give a step of 19.
  int page = std::max(1, visibleRows_ - 1);
  switch (step) {
    case Step::kRowDown:
      // Moves only if a term exists below the last row shown.
      if (first_ + visibleRows_ >= static_cast<int>(cache_.size())) AppendPortion();
      if (first_ + visibleRows_ < static_cast<int>(cache_.size())) MoveTo(first_ + 1);
      break;
    case Step::kRowUp:
      if (first_ == 0) PrependPortion();
      if (first_ > 0) MoveTo(first_ - 1);
      break;
    case Step::kPageDown: {
      while (first_ + page + visibleRows_ > static_cast<int>(cache_.size()) && !endReached_)
        if (AppendPortion() == 0) break;
      // The top index that still fills every row, never below the current one; near the end, a
      // page moves less than `page`.
      int last = std::max(first_, static_cast<int>(cache_.size()) - visibleRows_);
      MoveTo(std::min(first_ + page, last));
      break;
    }
    case Step::kPageUp:
      while (first_ < page && !startReached_)
        if (PrependPortion() == 0) break;
      MoveTo(std::max(0, first_ - page));
      break;
    case Step::kThumb:
      break;
  }
}

void TermBrowser::MoveTo(int first) {
  // The view reads this shift: moving first_ from 5 to 24 gives 19.
  shift_ = first - first_;
  first_ = first;
  FollowFirst();
}

void TermBrowser::FollowFirst() {
  // An empty row 0 leaves the scroll position where it was.
  if (const Term* term = RowTerm(0)) scrollPosition_ = ScrollPositionOf(term->text);
}

const Term* TermBrowser::RowTerm(int row) const {
  if (first_ < 0 || row < 0 || row >= visibleRows_) return nullptr;
  size_t index = static_cast<size_t>(first_ + row);
  return index < cache_.size() ? &cache_[index] : nullptr;
}

}  // namespace korva

namespace korva {

bool FetchFormattedTerm(DialogServer& server, std::string_view db, std::string_view prefix,
                        std::string_view term, std::string_view format, std::string& value) {
  value.clear();
  std::vector<TermLine> lines;
  std::string start = std::string(prefix) + std::string(term);
  // lines[0] is the count line, so a term needs at least two lines; lines[1] is the block whose
  // decoded lines go to FormattedTermValue.
  if (server.ReadTerms(true, db, start, 1, format, lines) != kValid || lines.size() < 2)
    return false;
  std::string block = DecodeLineBreaks(lines[1].text);
  std::vector<std::string> blockLines;
  for (std::string_view line : SplitLineViews(block)) blockLines.emplace_back(line);
  return FormattedTermValue(blockLines, value);
}

}  // namespace korva
