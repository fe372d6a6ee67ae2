// The values of statistics elements counted over records. An element is
// a tag with an optional subfield ("700", "700^a"), which puts every
// occurrence on a line of its own, or any format; every non-blank output
// line, cut to a number of characters, is one value.
//
// A tag is read straight from the record's fields: what the engine would
// write for it is known, and a run over a large catalogue spends most of
// its time there otherwise. A record whose fields the engine would treat
// otherwise (markup, a NUL byte, a repeat past its limit, a huge output)
// still goes through the engine, so the counts are the same either way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "format/engine.h"
#include "format/record.h"

namespace korva::server {

// The values of one element with their counts. A value is looked up by its
// view and made a string only the first time it is seen: a catalogue has
// few distinct values and many records.
class Tally {
 public:
  // Counts one occurrence of a (non-empty) value.
  void Add(std::string_view value);

  // Tallies of one element counted apart, over different batches of one
  // group, are joined into one: each value remembers the batch it was first
  // seen in (the one last started), and Merge keeps the order of first
  // appearance over the whole group, as one tally counting every batch in
  // turn would have it.
  void StartBatch(size_t batch) { batchStamp_ = static_cast<uint64_t>(batch) << 32; }
  void Merge(Tally&& other);

  std::vector<std::pair<std::string, size_t>> values;  // in order of first appearance
  size_t counted = 0;

 private:
  // Open addressing over positions in `values`; a slot holds part of the
  // value's hash, so that most mismatches are settled without comparing
  // texts. Position 0 marks a free slot.
  struct Slot {
    uint32_t hash = 0;
    uint32_t position = 0;  // 1-based
  };
  // The value's position in `values`, added with a count of 0 if new.
  size_t PositionOf(std::string_view value);
  void Grow();
  void Rehash(size_t size);
  std::vector<Slot> slots_;
  // Per value: the batch it was first seen in, and its position then.
  std::vector<uint64_t> firstSeen_;
  uint64_t batchStamp_ = 0;
};

// Counts every line of a record's output as a value, cut to `cut`
// characters (0: whole); blank lines count nothing. Text that is not
// UTF-8 is read as Windows-1251.
void CountValues(std::string_view output, int cut, Tally& tally);

// The format of an element: "(vTAG^c/)" for a tag, the element itself
// otherwise.
std::string ElementFormat(const std::string& element);

class TagRun;

class ElementCounter {
 public:
  // `useEngine` sends every record through the engine (what the direct
  // reading is compared with).
  ElementCounter(FormatEngine& engine, std::string_view dbName, const std::string& element, int cut,
                 bool useEngine = false);
  ~ElementCounter();
  ElementCounter(ElementCounter&&) noexcept;

  // Counts one record's values into tally; 0 or the format's error code.
  int Count(TDbRecord& record, Tally& tally);

  // Whether the element is read from the fields (a tag) rather than run.
  bool ReadsFields() const { return tag_ >= 0; }
  // Whether its values of a record depend on that record alone.
  bool ReadsOnlyItsRecord() const;

 private:
  friend class TagRun;
  int CountByEngine(TDbRecord& record, Tally& tally);

  FormatEngine& engine_;
  std::string dbName_;
  std::string prepared_;  // the element's format, prepared on first use
  int cut_;
  int tag_ = -1;  // -1: a format, run by the engine
  bool hasCode_ = false;
  unsigned char code_ = 0;
  std::string output_;              // the engine's output, reused
  std::unique_ptr<TagRun> ownRun_;  // this element alone, for Count
};

// Elements read from the fields, counted together: one walk over a
// record's fields serves all of them, and a field with several of the
// elements' subfields is read once for all.
class TagRun {
 public:
  // The elements are not owned; element i counts into tallies[i] (Count).
  explicit TagRun(std::vector<ElementCounter*> elements);

  // Counts one record's values of every element. An element whose record
  // fails in the engine gets the code in errors[i] unless it has one.
  void Count(TDbRecord& record, Tally* const* tallies, int* errors);

 private:
  struct Slot {
    int32_t tag = 0;
    std::vector<uint32_t> members;  // the elements reading the tag
    size_t occurrences = 0;         // in the record being counted
    size_t bytes = 0;
    bool byEngine = false;
  };
  std::vector<ElementCounter*> elements_;
  std::vector<Slot> slots_;
  std::vector<uint32_t> slotOfTag_;      // tag -> slot + 1; 0: no element reads it
  std::vector<unsigned char> wanted_;    // each element's code, upper-cased for the record
  std::vector<std::string_view> parts_;  // each element's text found in one field
};

// Every element of a statistics request over a group's records, a batch
// at a time. Each record goes through every element in the order of the
// elements before the next record: a format that changes the record leaves
// it changed for the elements after it, and the engine's index of the
// record's fields, made for the first format, serves the others. Elements
// read from the fields next to each other change nothing and are counted
// in one walk over the record.
class StatisticsCounter {
 public:
  struct Element {
    std::string element;
    int cut = 0;
  };
  StatisticsCounter(FormatEngine& engine, std::string_view dbName,
                    const std::vector<Element>& elements);

  // Counts the batch into tallies (one per element); 0 or the code of the
  // first element that fails, on the first record it fails on: what
  // counting element by element over the batch would stop at.
  int CountBatch(std::vector<TDbRecord>& batch, std::vector<Tally>& tallies);

  // Whether every element's values of a record depend on that record alone
  // (FormatReadsOnlyItsRecord): the batches of a group may then be counted
  // apart, by counters on two threads, and their tallies merged.
  bool ReadsOnlyEachRecord() const;

 private:
  struct Step {
    size_t first = 0;  // the element, or the first of a run
    size_t count = 1;
    std::unique_ptr<TagRun> run;  // null: a format element
    std::vector<Tally*> tallies;  // a run's, for the batch being counted
    std::vector<int> errors;
  };
  std::vector<ElementCounter> counters_;
  std::vector<Step> steps_;
};

}  // namespace korva::server
