#include "format/tag_index.h"

#include <algorithm>

namespace korva {

namespace {
// The header entries that precede the fields.
constexpr uint32_t kFirstField = kRecordHeaderEntries;
}  // namespace

void TagIndex::Build(const TDbRecord& record) {
  const std::vector<RecordEntry>& entries = record.entries;
  tags_.resize(entries.size());
  bool direct = true;
  for (size_t i = 0; i < entries.size(); ++i) {
    const int32_t tag = entries[i].value;
    tags_[i] = tag;
    if (i >= kFirstField && static_cast<uint32_t>(tag) >= kDirectTags) direct = false;
  }
  // The previous record's counts go, whichever way this one is indexed.
  for (const int32_t tag : used_) byTag_[static_cast<uint32_t>(tag)].count = 0;
  used_.clear();
  direct_ = direct;
  if (direct)
    BuildDirect(entries);
  else
    BuildHashed(entries);
}

void TagIndex::BuildDirect(const std::vector<RecordEntry>& entries) {
  size_t top = 0;
  for (size_t i = kFirstField; i < entries.size(); ++i)
    top = std::max(top, static_cast<size_t>(entries[i].value) + 1);
  if (byTag_.size() < top) byTag_.resize(top);
  // Counted first, then each tag's run placed in the order of first
  // appearance, then filled in position order.
  for (size_t i = kFirstField; i < entries.size(); ++i) {
    Slot& slot = byTag_[static_cast<uint32_t>(entries[i].value)];
    if (slot.count++ == 0) used_.push_back(entries[i].value);
  }
  uint32_t start = 0;
  for (const int32_t tag : used_) {
    Slot& slot = byTag_[static_cast<uint32_t>(tag)];
    slot.start = start;
    slot.tag = 0;  // the fill count while placing
    start += slot.count;
  }
  order_.resize(start);
  for (size_t i = kFirstField; i < entries.size(); ++i) {
    Slot& slot = byTag_[static_cast<uint32_t>(entries[i].value)];
    order_[slot.start + static_cast<uint32_t>(slot.tag++)] = static_cast<uint32_t>(i);
  }
}

void TagIndex::BuildHashed(const std::vector<RecordEntry>& entries) {
  // Sorted as (tag, entry number) in one integer: the sign bit flipped so
  // that negative tags come first, as they compare.
  keys_.clear();
  for (uint32_t i = kFirstField; i < entries.size(); ++i)
    keys_.push_back((uint64_t{static_cast<uint32_t>(entries[i].value) ^ 0x80000000u} << 32) | i);
  if (keys_.size() <= 64) {
    // A record's few fields: sorting in place allocates nothing.
    for (size_t i = 1; i < keys_.size(); ++i) {
      const uint64_t key = keys_[i];
      size_t j = i;
      for (; j > 0 && key < keys_[j - 1]; --j) keys_[j] = keys_[j - 1];
      keys_[j] = key;
    }
  } else {
    std::sort(keys_.begin(), keys_.end());
  }
  order_.clear();
  for (uint64_t key : keys_) order_.push_back(static_cast<uint32_t>(key));
  size_t tags = 0;
  for (size_t i = 0; i < order_.size(); ++i)
    if (i == 0 || entries[order_[i]].value != entries[order_[i - 1]].value) ++tags;
  size_t size = 16;
  while (size < tags * 2) size *= 2;
  mask_ = size - 1;
  slots_.assign(size, Slot{});
  for (size_t i = 0; i < order_.size();) {
    const int32_t tag = entries[order_[i]].value;
    size_t end = i + 1;
    while (end < order_.size() && entries[order_[end]].value == tag) ++end;
    size_t at = Hash(tag) & mask_;
    while (slots_[at].count != 0) at = (at + 1) & mask_;
    slots_[at] = {tag, static_cast<uint32_t>(i), static_cast<uint32_t>(end - i)};
    i = end;
  }
}

}  // namespace korva
