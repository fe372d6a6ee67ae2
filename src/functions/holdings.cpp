// Holdings statements ("U", "V").
//
// The text is split into items at "," and ";". Each side of an item (the
// parts around a "-" that joins two numbers or names) is read as an optional
// non-numeric prefix, a number and an optional non-numeric suffix, or as a
// month name. Items whose sides agree in prefix and suffix form a kind
// ("N" numbers, "Т." numbers, years, months); their numbers go into one
// TIntList per kind. Cumulating writes each kind once, where it first
// appeared, as its sorted distinct numbers with consecutive runs joined by
// "-"; the other variant writes every item as given, only tidied. Items of
// no recognised shape are kept as they stand.
#include "functions/holdings.h"

#include <optional>

#include "functions/int_list.h"
#include "functions/uf_helpers.h"

namespace korva {
namespace {

// A range that would expand to more numbers than this is kept as written.
constexpr int64_t kMaxRange = 10000;
// And the numbers of one kind stay below this many.
constexpr int32_t kMaxNumbers = 100000;

struct Side {
  std::string prefix, suffix;
  int32_t number = 0;
  bool isMonth = false;
};

std::string Tidy(std::string_view text) {
  std::string out;
  for (char ch : Trim(text)) {
    if ((ch == ' ' || ch == '\t') && (out.empty() || out.back() == ' ')) continue;
    out += ch == '\t' ? ' ' : ch;
  }
  // No blanks around a joining "-".
  std::string joined;
  for (size_t i = 0; i < out.size(); ++i) {
    if (out[i] == ' ' &&
        ((i + 1 < out.size() && out[i + 1] == '-') || (!joined.empty() && joined.back() == '-')))
      continue;
    joined += out[i];
  }
  return joined;
}

std::optional<int> MonthOf(std::string_view text, const std::vector<std::string>& months) {
  std::string word = Utf8ToLower(Trim(text));
  while (!word.empty() && word.back() == '.') word.pop_back();
  if (uf::CharCount(word) < 3) return std::nullopt;
  for (size_t i = 0; i < months.size() && i < 12; ++i) {
    std::string name = Utf8ToLower(Trim(months[i]));
    if (!name.empty() && name.starts_with(word)) return static_cast<int>(i + 1);
  }
  return std::nullopt;
}

std::optional<Side> ReadSide(std::string_view text, const std::vector<std::string>& months) {
  text = Trim(text);
  if (text.empty()) return std::nullopt;
  if (auto m = MonthOf(text, months)) return Side{{}, {}, *m, true};
  size_t first = text.find_first_of("0123456789");
  if (first == std::string_view::npos) return std::nullopt;
  size_t last = first;
  while (last < text.size() && text[last] >= '0' && text[last] <= '9') ++last;
  if (text.substr(last).find_first_of("0123456789") != std::string_view::npos) return std::nullopt;
  int32_t number = uf::StrToIntDef(text.substr(first, last - first), -1);
  if (number < 0) return std::nullopt;
  return Side{std::string(Trim(text.substr(0, first))),
              std::string(Trim(text.substr(last))), number, false};
}

struct Kind {
  std::string prefix, suffix;
  bool isMonth = false;
  TIntList numbers;
};

struct Item {
  std::string text;  // as given, tidied
  int kind = -1;     // index into the kinds, -1: kept as it stands
};

// The sides of an item: one side, or two around the "-" that separates them.
std::optional<std::pair<Side, Side>> ReadItem(const std::string& item,
                                              const std::vector<std::string>& months) {
  for (size_t dash = item.find('-'); dash != std::string::npos; dash = item.find('-', dash + 1)) {
    auto a = ReadSide(std::string_view(item).substr(0, dash), months);
    auto b = ReadSide(std::string_view(item).substr(dash + 1), months);
    if (!a || !b || a->isMonth != b->isMonth) continue;
    // "A9-9" and "9-9A": the prefix or suffix written on one side only.
    if (b->prefix.empty()) b->prefix = a->prefix;
    if (a->suffix.empty()) a->suffix = b->suffix;
    if (a->prefix != b->prefix || a->suffix != b->suffix) continue;
    if (b->number < a->number || b->number - a->number >= kMaxRange) continue;
    return std::make_pair(*a, *b);
  }
  if (auto single = ReadSide(item, months)) return std::make_pair(*single, *single);
  return std::nullopt;
}

std::string Write(const Kind& kind, int32_t n, const std::vector<std::string>& months) {
  if (kind.isMonth) return std::string(Trim(months[n - 1]));
  return kind.prefix + std::to_string(n);
}

std::string WriteKind(Kind& kind, const std::vector<std::string>& months) {
  kind.numbers.Sort(1);
  std::vector<std::string> runs;
  for (int32_t i = 0; i < kind.numbers.Count();) {
    int32_t j = i;
    while (j + 1 < kind.numbers.Count() && kind.numbers[j + 1] <= kind.numbers[j] + 1) ++j;
    std::string run = Write(kind, kind.numbers[i], months);
    if (kind.numbers[j] != kind.numbers[i]) {
      std::string end =
          kind.isMonth ? Write(kind, kind.numbers[j], months) : std::to_string(kind.numbers[j]);
      run += "-" + end;
    }
    if (!kind.isMonth && !kind.suffix.empty()) run += kind.suffix;
    runs.push_back(run);
    i = j + 1;
  }
  return uf::Join(runs, ", ");
}

}  // namespace

std::string HoldingsStatement(std::string_view text, const std::vector<std::string>& months,
                              bool cumulate) {
  std::vector<Item> items;
  std::vector<Kind> kinds;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != ',' && text[i] != ';') continue;
    std::string item = Tidy(text.substr(start, i - start));
    start = i + 1;
    if (item.empty()) continue;
    Item entry{item};
    if (auto sides = ReadItem(item, months)) {
      const Side& a = sides->first;
      const Side& b = sides->second;
      size_t k = 0;
      while (k < kinds.size() && !(kinds[k].isMonth == a.isMonth && kinds[k].prefix == a.prefix &&
                                   kinds[k].suffix == a.suffix))
        ++k;
      if (k == kinds.size()) kinds.push_back(Kind{a.prefix, a.suffix, a.isMonth, {}});
      if (kinds[k].numbers.Count() + (b.number - a.number) < kMaxNumbers) {
        // Duplicates are merged when the kind is written.
        for (int32_t n = a.number; n <= b.number; ++n) kinds[k].numbers.Add(n);
        entry.kind = static_cast<int>(k);
      }
      if (a.isMonth && !cumulate)
        entry.text = a.number == b.number ? Write(kinds[k], a.number, months)
                                          : Write(kinds[k], a.number, months) + "-" +
                                                Write(kinds[k], b.number, months);
    }
    items.push_back(std::move(entry));
  }
  std::vector<std::string> out;
  std::vector<bool> written(kinds.size(), false);
  for (Item& item : items) {
    if (!cumulate || item.kind < 0) {
      out.push_back(item.text);
    } else if (!written[item.kind]) {
      written[item.kind] = true;
      out.push_back(WriteKind(kinds[item.kind], months));
    }
  }
  return uf::Join(out, ", ");
}

}  // namespace korva
