/*
 * Keeps two bounded lists, most recent first: one of format plans and one of prepared format
 * texts. A hit is rotated to the front, and a miss evicts the entry at the back once there are
 * kMaxPlans entries. Each entry is held by unique_ptr, so reordering never moves an object a
 * caller holds a reference to; only eviction or Clear destroys it.
 */
#include "format/plan.h"

#include <algorithm>

namespace korva {

namespace {
// Moves entry i to the front, the most recently used first.
template <typename T>
void MoveToFront(std::vector<T>& list, size_t i) {
  // Rotates [0, i] by i places, so [A,B,C,D] with i = 2 becomes [C,A,B,D].
  std::rotate(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(i),
              list.begin() + static_cast<std::ptrdiff_t>(i) + 1);
}
}  // namespace

FormatPlan& PlanCache::Use(std::string_view text) {
  for (size_t i = 0; i < plans_.size(); ++i) {
    if (!plans_[i]->tokens.Holds(text)) continue;
    MoveToFront(plans_, i);
    return *plans_.front();
  }
  if (plans_.size() >= kMaxPlans) plans_.pop_back();
  plans_.insert(plans_.begin(), std::make_unique<FormatPlan>());
  plans_.front()->tokens.Use(text);
  return *plans_.front();
}

bool PlanCache::CanKeepPrepared(std::string_view format) {
  // "\x1C" opens an include.
  return (format.empty() || format[0] != '@') && format.find('\x1C') == std::string_view::npos;
}

const PreparedFormat* PlanCache::FindPrepared(std::string_view format) {
  for (size_t i = 0; i < prepared_.size(); ++i) {
    if (prepared_[i]->format != format) continue;
    MoveToFront(prepared_, i);
    return prepared_.front().get();
  }
  return nullptr;
}

const PreparedFormat& PlanCache::KeepPrepared(std::string_view format, std::string text,
                                              FormatSource source) {
  if (prepared_.size() >= kMaxPlans) prepared_.pop_back();
  prepared_.insert(prepared_.begin(),
                   std::make_unique<PreparedFormat>(
                       PreparedFormat{std::string(format), std::move(text), std::move(source)}));
  return *prepared_.front();
}

}  // namespace korva
