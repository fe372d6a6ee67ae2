// The values of one statistics element counted over records. An element is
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
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "format/engine.h"
#include "format/record.h"

namespace korva::server {

// Looks values up by view, without making a string of each one counted.
struct ViewHash {
  using is_transparent = void;
  size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

struct Tally {
  // value -> position in values
  std::unordered_map<std::string, size_t, ViewHash, std::equal_to<>> index;
  std::vector<std::pair<std::string, size_t>> values;  // in order of first appearance
  size_t counted = 0;
};

// Counts every line of a record's output as a value, cut to `cut`
// characters (0: whole); blank lines count nothing. Text that is not
// UTF-8 is read as Windows-1251.
void CountValues(std::string_view output, int cut, Tally& tally);

// The format of an element: "(vTAG^c/)" for a tag, the element itself
// otherwise.
std::string ElementFormat(const std::string& element);

class ElementCounter {
 public:
  // `useEngine` sends every record through the engine (what the direct
  // reading is compared with).
  ElementCounter(FormatEngine& engine, std::string_view dbName, const std::string& element, int cut,
                 bool useEngine = false);

  // Counts one record's values into tally; 0 or the format's error code.
  int Count(TDbRecord& record, Tally& tally);

  // Whether the element is read from the fields (a tag) rather than run.
  bool ReadsFields() const { return tag_ >= 0; }

 private:
  int CountByEngine(TDbRecord& record, Tally& tally);

  FormatEngine& engine_;
  std::string dbName_;
  std::string prepared_;  // the element's format, prepared on first use
  int cut_;
  int tag_ = -1;  // -1: a format, run by the engine
  bool hasCode_ = false;
  unsigned char code_ = 0;
  std::string output_;  // the engine's output, reused
};

}  // namespace korva::server
