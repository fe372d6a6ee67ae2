// The field occurrences of one record grouped by tag, so that each field
// item of a format finds its occurrences at once instead of walking the
// whole record: a card reads two dozen tags of every record.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "format/record.h"

namespace korva {

class TagIndex {
 public:
  // Indexes the fields of `record` as they are now; the index says nothing
  // about the record once it changes.
  void Build(const TDbRecord& record);
  // Whether the index fits `record`: the same tags in the same order (the
  // texts do not matter, the index holds entry numbers).
  bool Fits(const TDbRecord& record) const {
    const std::vector<RecordEntry>& entries = record.entries;
    if (entries.size() != tags_.size()) return false;
    for (size_t i = 0; i < tags_.size(); ++i)
      if (entries[i].value != tags_[i]) return false;
    return true;
  }
  // The entry numbers (not field numbers) of tag's occurrences, in order.
  std::span<const uint32_t> Find(int32_t tag) const {
    if (!direct_) return FindHashed(tag);
    // Every tag of the record is below kDirectTags, and has a slot.
    if (static_cast<uint32_t>(tag) >= byTag_.size()) return {};
    const Slot& slot = byTag_[static_cast<uint32_t>(tag)];
    if (slot.count == 0) return {};
    return {order_.data() + slot.start, slot.count};
  }

  // Tags below this are found by their number; a record with any other
  // tag is indexed by a hash table.
  static constexpr uint32_t kDirectTags = 10000;

 private:
  struct Slot {
    int32_t tag = 0;
    uint32_t start = 0;
    uint32_t count = 0;  // 0: free (hash table), no occurrence (by tag)
  };
  static size_t Hash(int32_t tag) { return (static_cast<uint32_t>(tag) * 2654435761u) >> 7; }
  std::span<const uint32_t> FindHashed(int32_t tag) const {
    if (slots_.empty()) return {};
    for (size_t i = Hash(tag) & mask_;; i = (i + 1) & mask_) {
      const Slot& slot = slots_[i];
      if (slot.count == 0) return {};
      if (slot.tag == tag) return {order_.data() + slot.start, slot.count};
    }
  }
  void BuildDirect(const std::vector<RecordEntry>& entries);
  void BuildHashed(const std::vector<RecordEntry>& entries);

  std::vector<int32_t> tags_;    // the integer of every entry, as indexed
  std::vector<uint32_t> order_;  // entry numbers by tag, then by position
  // Records whose tags are all below kDirectTags (nearly every record):
  // the slot of each tag by its number, counted out in two passes.
  bool direct_ = false;
  std::vector<Slot> byTag_;
  std::vector<int32_t> used_;  // the tags with a slot in byTag_ set
  // Any other record: a hash table over the (tag, entry) pairs sorted.
  std::vector<uint64_t> keys_;
  std::vector<Slot> slots_;
  size_t mask_ = 0;
};

}  // namespace korva
