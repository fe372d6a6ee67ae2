#include "server/statistics_tally.h"

#include <algorithm>
#include <cstring>

#include "format/record_local.h"
#include "platform/text.h"
#include "server/term_index.h"

namespace korva::server {

namespace {

// Past these the engine decides: a repeat group stops with an error at
// 5,000 occurrences, and an output has a size limit.
constexpr size_t kDirectOccurrences = 4096;
constexpr size_t kDirectBytes = 16u << 20;

// The first `count` characters of a UTF-8 text.
std::string_view CutCharacters(std::string_view text, int count) {
  if (count <= 0) return text;
  size_t pos = 0;
  for (int n = 0; n < count && pos < text.size(); ++n) DecodeUtf8(text, pos);
  return text.substr(0, pos);
}

bool IsAsciiLetterOrDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The text of the first subfield whose code is `wanted` once upper-cased,
// up to the next delimiter; empty when there is none.
std::string_view Subfield(std::string_view text, unsigned char wanted,
                          const std::array<unsigned char, 256>& upper) {
  for (size_t i = text.find('^'); i != std::string_view::npos && i + 1 < text.size();
       i = text.find('^', i + 1)) {
    if (upper[static_cast<unsigned char>(text[i + 1])] != wanted) continue;
    size_t end = text.find('^', i + 2);
    return text.substr(i + 2, end == std::string_view::npos ? std::string_view::npos : end - i - 2);
  }
  return {};
}

}  // namespace

namespace {

// A hash of a value's bytes, eight at a time: values are short, and the
// table needs a well-mixed number more than a strong one.
uint64_t HashValue(std::string_view text) {
  constexpr uint64_t kMul = 0x9E3779B97F4A7C15ull;
  uint64_t h = text.size() * kMul;
  const char* p = text.data();
  size_t n = text.size();
  for (; n >= 8; p += 8, n -= 8) {
    uint64_t word;
    std::memcpy(&word, p, 8);
    h = (h ^ word) * kMul;
    h ^= h >> 29;
  }
  if (n > 0) {
    uint64_t word = 0;
    for (size_t i = 0; i < n; ++i) word |= uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
    h = (h ^ word) * kMul;
    h ^= h >> 29;
  }
  h *= 0xBF58476D1CE4E5B9ull;
  return h ^ (h >> 32);
}

bool IsLineBlank(char c) {
  return c == ' ' || c == '\t';
}

}  // namespace

void Tally::Add(std::string_view value) {
  ++counted;
  ++values[PositionOf(value)].second;
}

size_t Tally::PositionOf(std::string_view value) {
  if ((values.size() + 1) * 4 > slots_.size() * 3) Grow();
  const uint64_t hash = HashValue(value);
  const auto fragment = static_cast<uint32_t>(hash >> 32);
  const size_t mask = slots_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    Slot& slot = slots_[i];
    if (slot.position == 0) {
      firstSeen_.push_back(batchStamp_ | values.size());
      values.emplace_back(std::string(value), 0);
      slot = {fragment, static_cast<uint32_t>(values.size())};
      return values.size() - 1;
    }
    if (slot.hash == fragment && values[slot.position - 1].first == value) return slot.position - 1;
  }
}

void Tally::Merge(Tally&& other) {
  counted += other.counted;
  for (size_t p = 0; p < other.values.size(); ++p) {
    auto& [text, count] = other.values[p];
    const size_t position = PositionOf(text);
    values[position].second += count;
    firstSeen_[position] = std::min(firstSeen_[position], other.firstSeen_[p]);
  }
  // The values in the order they were first seen in over both.
  std::vector<size_t> order(values.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(),
            [&](size_t a, size_t b) { return firstSeen_[a] < firstSeen_[b]; });
  std::vector<std::pair<std::string, size_t>> sorted;
  std::vector<uint64_t> seen;
  sorted.reserve(values.size());
  seen.reserve(values.size());
  for (size_t i : order) {
    sorted.push_back(std::move(values[i]));
    seen.push_back(firstSeen_[i]);
  }
  values = std::move(sorted);
  firstSeen_ = std::move(seen);
  Rehash(slots_.size());
}

void Tally::Grow() {
  Rehash(slots_.empty() ? 64 : slots_.size() * 2);
}

void Tally::Rehash(size_t size) {
  slots_.assign(size, Slot{});
  const size_t mask = size - 1;
  for (size_t position = 0; position < values.size(); ++position) {
    const uint64_t hash = HashValue(values[position].first);
    size_t i = hash & mask;
    while (slots_[i].position != 0) i = (i + 1) & mask;
    slots_[i] = {static_cast<uint32_t>(hash >> 32), static_cast<uint32_t>(position + 1)};
  }
}

void CountValues(std::string_view output, int cut, Tally& tally) {
  std::string converted;
  const char* at = output.data();
  const char* const end = at + output.size();
  while (at < end) {
    // The line, and whether it is all ASCII: most values are, and need
    // neither the UTF-8 check nor character-wise cutting.
    const char* stop = at;
    unsigned char high = 0;
    while (stop < end && *stop != '\r' && *stop != '\n')
      high |= static_cast<unsigned char>(*stop++);
    const char* const start = at;
    at = stop + 1;
    std::string_view value;
    if (high < 0x80) {
      // No line break is left inside the line: trimming blanks and tabs
      // is trimming every blank and break.
      const char* from = start;
      const char* to = stop;
      while (from < to && IsLineBlank(*from)) ++from;
      if (cut > 0 && to - from > cut) to = from + cut;
      while (to > from && IsLineBlank(to[-1])) --to;
      value = std::string_view(from, static_cast<size_t>(to - from));
    } else {
      std::string_view raw(start, static_cast<size_t>(stop - start));
      if (!IsValidUtf8(raw)) raw = converted = CodePage::Windows1251().ToUtf8(raw);
      value = Trim(CutCharacters(Trim(raw, kBlanksAndBreaks), cut), kBlanksAndBreaks);
    }
    if (!value.empty()) tally.Add(value);
  }
}

std::string ElementFormat(const std::string& element) {
  size_t digits = 0;
  while (digits < element.size() && element[digits] >= '0' && element[digits] <= '9') ++digits;
  bool tag = digits > 0 && digits <= 5 &&
             (digits == element.size() || (element.size() == digits + 2 && element[digits] == '^'));
  if (!tag) return element;
  return "(v" + element + "/)";
}

ElementCounter::ElementCounter(FormatEngine& engine, std::string_view dbName,
                               const std::string& element, int cut, bool useEngine)
    : engine_(engine), dbName_(dbName), cut_(cut) {
  prepared_ = engine.PrepareFormat(dbName, FormatForEngine(ElementFormat(element)));
  if (useEngine || ElementFormat(element) == element) return;
  size_t digits = element.find('^');
  if (digits != std::string::npos && !IsAsciiLetterOrDigit(element[digits + 1])) return;
  tag_ = std::stoi(element.substr(0, digits));
  hasCode_ = digits != std::string::npos;
  if (hasCode_) code_ = static_cast<unsigned char>(element[digits + 1]);
}

ElementCounter::~ElementCounter() = default;

// The run of a counter alone points at the counter: a moved counter makes
// its own again when it needs one.
ElementCounter::ElementCounter(ElementCounter&& other) noexcept
    : engine_(other.engine_),
      dbName_(std::move(other.dbName_)),
      prepared_(std::move(other.prepared_)),
      cut_(other.cut_),
      tag_(other.tag_),
      hasCode_(other.hasCode_),
      code_(other.code_),
      output_(std::move(other.output_)) {}

bool ElementCounter::ReadsOnlyItsRecord() const {
  return FormatReadsOnlyItsRecord(prepared_, engine_.UpperTable());
}

int ElementCounter::CountByEngine(TDbRecord& record, Tally& tally) {
  // An empty format (a format file that is not there) writes nothing.
  if (prepared_.empty()) return 0;
  int code = engine_.FormatRecord(record, dbName_, {}, prepared_, output_);
  if (code != 0) return code;
  CountValues(output_, cut_, tally);
  return 0;
}

int ElementCounter::Count(TDbRecord& record, Tally& tally) {
  if (tag_ < 0) return CountByEngine(record, tally);
  if (!ownRun_) ownRun_ = std::make_unique<TagRun>(std::vector<ElementCounter*>{this});
  Tally* tallies[] = {&tally};
  int error = 0;
  ownRun_->Count(record, tallies, &error);
  return error;
}

TagRun::TagRun(std::vector<ElementCounter*> elements) : elements_(std::move(elements)) {
  int32_t largest = 0;
  for (const ElementCounter* element : elements_) largest = std::max(largest, element->tag_);
  // Tags have at most five digits: the table stays small.
  slotOfTag_.assign(static_cast<size_t>(largest) + 1, 0);
  for (size_t i = 0; i < elements_.size(); ++i) {
    const auto tag = static_cast<size_t>(elements_[i]->tag_);
    if (slotOfTag_[tag] == 0) {
      slots_.push_back(Slot{elements_[i]->tag_, {}, 0, 0, false});
      slotOfTag_[tag] = static_cast<uint32_t>(slots_.size());
    }
    slots_[slotOfTag_[tag] - 1].members.push_back(static_cast<uint32_t>(i));
  }
  wanted_.assign(elements_.size(), 0);
  parts_.assign(elements_.size(), {});
}

namespace {

// Whether the engine would write a field's text otherwise than it is: its
// output ends at a NUL byte, and "[[" may be markup it converts.
bool EngineWritesOtherwise(std::string_view text) {
  const char* const data = text.data();
  const size_t size = text.size();
  if (std::memchr(data, '\0', size) != nullptr) return true;
  for (const char* bracket = static_cast<const char*>(std::memchr(data, '[', size));
       bracket != nullptr && bracket + 1 < data + size;
       bracket = static_cast<const char*>(
           std::memchr(bracket + 1, '[', static_cast<size_t>(data + size - bracket - 1)))) {
    if (bracket[1] == '[') return true;
  }
  return false;
}

}  // namespace

void TagRun::Count(TDbRecord& record, Tally* const* tallies, int* errors) {
  const RecordEntry* const first =
      record.entries.data() + std::min<size_t>(kRecordHeaderEntries, record.entries.size());
  const RecordEntry* const last = record.entries.data() + record.entries.size();
  const size_t tableSize = slotOfTag_.size();
  auto slotOf = [&](int32_t tag) -> Slot* {
    const auto at = static_cast<uint32_t>(tag);  // a negative tag lands past the table
    if (at >= tableSize || slotOfTag_[at] == 0) return nullptr;
    return &slots_[slotOfTag_[at] - 1];
  };
  for (Slot& slot : slots_) {
    slot.occurrences = 0;
    slot.bytes = 0;
    slot.byEngine = false;
  }
  bool any = false;
  for (const RecordEntry* field = first; field != last; ++field) {
    Slot* slot = slotOf(field->value);
    if (slot == nullptr) continue;
    any = true;
    ++slot->occurrences;
    slot->bytes += field->text.size();
    if (!slot->byEngine && EngineWritesOtherwise(field->text)) slot->byEngine = true;
  }
  if (!any) return;
  bool anyByEngine = false;
  for (Slot& slot : slots_) {
    if (slot.occurrences >= kDirectOccurrences || slot.bytes > kDirectBytes) slot.byEngine = true;
    anyByEngine = anyByEngine || (slot.occurrences > 0 && slot.byEngine);
  }
  // The engine's upper-case table as it is now: a format run before may
  // have changed it.
  const std::array<unsigned char, 256>& upper = elements_[0]->engine_.UpperTable();
  for (size_t i = 0; i < elements_.size(); ++i) wanted_[i] = upper[elements_[i]->code_];
  for (const RecordEntry* field = first; field != last; ++field) {
    Slot* slot = slotOf(field->value);
    if (slot == nullptr || slot->byEngine) continue;
    const std::string_view text = field->text;
    const std::vector<uint32_t>& members = slot->members;
    if (members.size() == 1) {
      const uint32_t m = members[0];
      const ElementCounter& element = *elements_[m];
      std::string_view part = element.hasCode_ ? Subfield(text, wanted_[m], upper) : text;
      if (!part.empty()) CountValues(part, element.cut_, *tallies[m]);
      continue;
    }
    // Several elements of one tag: the field's subfields walked once, each
    // element taking the first of its code.
    size_t missing = 0;
    for (uint32_t m : members) {
      parts_[m] = elements_[m]->hasCode_ ? std::string_view() : text;
      if (elements_[m]->hasCode_) ++missing;
    }
    for (size_t i = text.find('^');
         missing > 0 && i != std::string_view::npos && i + 1 < text.size();
         i = text.find('^', i + 1)) {
      const unsigned char code = upper[static_cast<unsigned char>(text[i + 1])];
      std::string_view part;
      bool taken = false;
      for (uint32_t m : members) {
        if (!elements_[m]->hasCode_ || wanted_[m] != code || parts_[m].data() != nullptr) continue;
        if (!taken) {
          const size_t end = text.find('^', i + 2);
          part = text.substr(i + 2,
                             end == std::string_view::npos ? std::string_view::npos : end - i - 2);
          taken = true;
        }
        // Found, even when empty: a later subfield of the code does not count.
        parts_[m] = part;
        --missing;
      }
    }
    for (uint32_t m : members) {
      if (!parts_[m].empty()) CountValues(parts_[m], elements_[m]->cut_, *tallies[m]);
    }
  }
  if (!anyByEngine) return;
  for (const Slot& slot : slots_) {
    if (slot.occurrences == 0 || !slot.byEngine) continue;
    for (uint32_t m : slot.members) {
      int code = elements_[m]->CountByEngine(record, *tallies[m]);
      if (code != 0 && errors[m] == 0) errors[m] = code;
    }
  }
}

StatisticsCounter::StatisticsCounter(FormatEngine& engine, std::string_view dbName,
                                     const std::vector<Element>& elements) {
  // The runs point at the counters: they are all made first.
  counters_.reserve(elements.size());
  for (const Element& e : elements) counters_.emplace_back(engine, dbName, e.element, e.cut);
  for (size_t i = 0; i < counters_.size();) {
    Step step;
    step.first = i;
    if (!counters_[i].ReadsFields()) {
      ++i;
      steps_.push_back(std::move(step));
      continue;
    }
    std::vector<ElementCounter*> members;
    while (i < counters_.size() && counters_[i].ReadsFields()) members.push_back(&counters_[i++]);
    step.count = members.size();
    step.run = std::make_unique<TagRun>(std::move(members));
    steps_.push_back(std::move(step));
  }
}

bool StatisticsCounter::ReadsOnlyEachRecord() const {
  return std::all_of(counters_.begin(), counters_.end(),
                     [](const ElementCounter& c) { return c.ReadsOnlyItsRecord(); });
}

int StatisticsCounter::CountBatch(std::vector<TDbRecord>& batch, std::vector<Tally>& tallies) {
  for (Step& step : steps_) {
    if (!step.run) continue;
    step.tallies.resize(step.count);
    for (size_t i = 0; i < step.count; ++i) step.tallies[i] = &tallies[step.first + i];
    step.errors.assign(step.count, 0);
  }
  // Once an element fails, the elements after it need not count further:
  // the batch's code is that of the first element that fails on any of
  // its records, as if each element had gone over the batch in turn.
  size_t failed = counters_.size();
  int code = 0;
  for (TDbRecord& record : batch) {
    for (Step& step : steps_) {
      if (step.first >= failed) break;
      if (!step.run) {
        int c = counters_[step.first].Count(record, tallies[step.first]);
        if (c != 0) {
          failed = step.first;
          code = c;
        }
        continue;
      }
      step.run->Count(record, step.tallies.data(), step.errors.data());
      for (size_t i = 0; i < step.count; ++i) {
        if (step.errors[i] == 0) continue;
        if (step.first + i < failed) {
          failed = step.first + i;
          code = step.errors[i];
        }
        step.errors[i] = 0;
      }
    }
  }
  return code;
}

}  // namespace korva::server
