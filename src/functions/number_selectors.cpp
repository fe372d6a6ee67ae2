// Numbers: check digits, random numbers, the sequence counter, ranges and
// masks, Roman numerals, arithmetic on texts.
#include <cmath>
#include <cstdlib>

#include "functions/uf_helpers.h"
#include "functions/uf_state.h"

namespace korva {
namespace {
using namespace uf;

// Upper bound of the numbers "+9T" writes: a format cannot make the
// workstation build an unbounded text.
constexpr int64_t kMaxSequence = 100000;

bool IsDigit(char32_t ch) {
  return ch >= '0' && ch <= '9';
}

// "C" ISBN / ISSN / EAN-13 -> "0" when the check digit is right
int CheckDigit(UfCall& c) {
  std::vector<char32_t> s = Chars(c.arg);  // the argument with its selector
  bool ean = s.size() > 13 && s.size() >= 3 && s[1] == '9' && s[2] == '7';
  if (ean) {
    std::vector<int> digits;
    for (size_t i = 1; i < s.size(); ++i) {
      if (s[i] == '-') continue;
      if (!IsDigit(s[i])) return c.Result() = "1", 0;
      digits.push_back(static_cast<int>(s[i] - '0'));
    }
    if (digits.size() != 13) return c.Result() = "1", 0;
    int sum = 0;
    for (int i = 0; i < 12; ++i) sum += digits[i] * (i % 2 ? 3 : 1);
    c.Result() = digits[12] == (10 - sum % 10) % 10 ? "0" : "1";
    return 0;
  }
  int weight = s.size() > 10 ? 10 : 8;
  int sum = 0;
  for (size_t i = 1; i < s.size() && weight >= 1; ++i) {
    if (s[i] == '-') continue;
    if (s[i] == 'X') {
      sum += 10 * weight;
    } else if (IsDigit(s[i])) {
      sum += static_cast<int>(s[i] - '0') * weight;
    } else {
      sum = 0;
      break;
    }
    --weight;
  }
  c.Result() = sum != 0 && sum % 11 == 0 ? "0" : "1";
  return 0;
}

// "R" n -> a random number of exactly n digits
int RandomNumber(UfCall& c) {
  int n = StrToIntDef(c.Input(), 0);
  if (n < 1 || n > 9) return 0;
  uint32_t bound = 1;
  for (int i = 0; i < n; ++i) bound *= 10;
  --bound;  // draws 0 .. 10^n - 2
  uint32_t value = c.Host() ? c.Host()->Random(bound)
                            : std::uniform_int_distribution<uint32_t>(0, bound - 1)(c.state.random);
  std::string digits = IntToStr(value);
  c.Result() =
      std::string(n > static_cast<int>(digits.size()) ? n - digits.size() : 0, '0') + digits;
  return 0;
}

// "S" commands -> reads or changes the sequence counter
int Counter(UfCall& c) {
  std::string text = TranslateUpper(c, c.Input());
  int32_t& counter = c.state.sequenceCounter;
  size_t lead = 0;
  while (lead < text.size() && text[lead] >= '0' && text[lead] <= '9') ++lead;
  std::vector<std::string_view> commands;
  if (lead) commands.push_back(std::string_view(text).substr(0, lead));
  for (size_t i = lead; i < text.size(); ++i)
    commands.push_back(std::string_view(text).substr(i, 1));
  for (std::string_view cmd : commands) {
    if (cmd == "0") {
      counter = 0;
    } else if (cmd == "A") {
      c.Result() = IntToStr(counter);
    } else if (cmd == "X") {
      c.Result() = counter >= 1 && counter <= 15 ? ToRoman(counter) : "";
    } else {
      // Wraps around instead of overflowing.
      counter = static_cast<int32_t>(static_cast<uint32_t>(counter) +
                                     static_cast<uint32_t>(StrToIntDef(cmd, 0)));
    }
  }
  return 0;
}

// prefix digits: the digits must be the whole tail.
bool SplitNumber(std::string_view text, std::string_view& prefix, int64_t& number) {
  size_t at = text.size();
  while (at > 0 && text[at - 1] >= '0' && text[at - 1] <= '9') --at;
  if (at == text.size() || text.size() - at > 15) return false;
  prefix = text.substr(0, at);
  number = StrToInt64Def(text.substr(at), -1);
  return number >= 0;
}

// "W" value "," list -> "1" when the value is an item, ranges expanded
int InList(UfCall& c) {
  std::string text = TranslateUpper(c, c.Input());
  size_t comma = text.find(',');
  if (comma == std::string::npos) return c.Result() = "0", 0;
  std::string value = text.substr(0, comma);
  std::string list;
  for (char ch : std::string_view(text).substr(comma + 1))
    if (ch != ' ') list += ch;
  std::string_view valuePrefix;
  int64_t valueNumber = -1;
  bool valueIsNumbered = SplitNumber(value, valuePrefix, valueNumber) &&
                         IntToStr(valueNumber) == value.substr(valuePrefix.size());
  for (std::string_view item : Split(list, ',')) {
    if (item == value) return c.Result() = "1", 0;
    // prefix number "-" prefix number: tested by arithmetic rather than by
    // writing out every number of the range.
    size_t dash = item.find('-');
    while (dash != std::string_view::npos && (dash == 0 || !IsDigit(item[dash - 1])))
      dash = item.find('-', dash + 1);
    if (dash == std::string_view::npos || !valueIsNumbered) continue;
    std::string_view p1, p2;
    int64_t n1, n2;
    if (SplitNumber(item.substr(0, dash), p1, n1) && SplitNumber(item.substr(dash + 1), p2, n2) &&
        p1 == p2 && n1 <= n2 && p1 == valuePrefix && valueNumber >= n1 && valueNumber <= n2)
      return c.Result() = "1", 0;
  }
  c.Result() = "0";
  return 0;
}

// "=" d mask d text -> "1" when the mask matches the start of the text
int MatchMask(UfCall& c) {
  std::vector<char32_t> in = Chars(c.Input());
  if (in.empty()) return 0;
  auto second = std::find(in.begin() + 1, in.end(), in[0]);
  if (second == in.end()) return 0;
  std::vector<char32_t> mask(in.begin() + 1, second), text(second + 1, in.end());
  bool match = true;
  for (size_t i = 0; i < mask.size() && mask[i] != '*'; ++i) {
    if (i >= text.size() || (mask[i] != '?' && mask[i] != text[i])) {
      match = false;
      break;
    }
  }
  c.Result() = match ? "1" : "0";
  return 0;
}

// ":" mask "#" address -> "1" when four dotted segments match
int MatchAddress(UfCall& c) {
  std::string_view in = c.Input();
  size_t hash = in.find('#');
  if (hash == std::string_view::npos) return 0;
  std::vector<std::string_view> mask = Split(in.substr(0, hash), '.');
  std::vector<std::string_view> address = Split(in.substr(hash + 1), '.');
  bool match = mask.size() >= 4 && address.size() >= 4;
  for (size_t i = 0; match && i < 4; ++i) match = mask[i] == "*" || mask[i] == address[i];
  c.Result() = match ? "1" : "0";
  return 0;
}

// "+9X" n -> a Roman numeral; "+9R" numeral -> its value
int ToRomanNumeral(UfCall& c) {
  int32_t n = StrToIntDef(c.Input(), 0);
  if (n >= 1) c.Result() = ToRoman(n);
  return 0;
}

int FromRomanNumeral(UfCall& c) {
  if (!c.Input().empty()) c.Result() = IntToStr(FromRoman(c.Input()));
  return 0;
}

// A number of "+3T": digits, "-" and "." only, else 0.
double LooseNumber(std::string_view text) {
  if (text.empty() || text.find_first_not_of("0123456789-.") != std::string_view::npos) return 0;
  std::string s(text);
  char* end = nullptr;
  double value = std::strtod(s.c_str(), &end);
  return end == s.c_str() + s.size() ? value : 0;
}

// "+3T" a "," b -> the integer part of a / b
int Quotient(UfCall& c) {
  std::string_view in = c.Input();
  size_t comma = in.find(',');
  if (comma == std::string_view::npos) return c.Result() = "0", 0;
  double a = LooseNumber(in.substr(0, comma)), b = LooseNumber(in.substr(comma + 1));
  if (b == 0) return 0;  // no quotient to give
  double q = std::trunc(a / b);
  if (std::fabs(q) < 9.2e18) c.Result() = IntToStr(static_cast<int64_t>(q));
  return 0;
}

// "+C" text -> the text with its number increased by one
int NextNumber(UfCall& c) {
  std::string_view text = c.Input();
  size_t first = text.find_first_of("0123456789");
  if (first == std::string_view::npos) return 0;
  size_t last = first;
  while (last < text.size() && IsDigit(static_cast<unsigned char>(text[last]))) ++last;
  // The number is the one run of digits at the start, at the end, or after
  // one of the separators "/", "\", "|", "-" (then the last run).
  size_t runStart = first, runEnd = last;
  std::string_view tail = text.substr(last);
  bool ok = tail.find_first_of("0123456789") == std::string_view::npos;
  if (!ok) {
    size_t sep = text.find_last_of("/\\|-");
    if (sep != std::string_view::npos && sep + 1 < text.size()) {
      runStart = sep + 1;
      runEnd = runStart;
      while (runEnd < text.size() && IsDigit(static_cast<unsigned char>(text[runEnd]))) ++runEnd;
      ok = runEnd > runStart &&
           text.substr(runEnd).find_first_of("0123456789") == std::string_view::npos;
    }
  }
  if (!ok) return 0;
  int64_t n = StrToInt64Def(text.substr(runStart, runEnd - runStart), -1);
  if (n < 0 || n == INT64_MAX) return 0;
  c.Result() =
      std::string(text.substr(0, runStart)) + IntToStr(n + 1) + std::string(text.substr(runEnd));
  return 0;
}

// "+9T" a "/" b -> the numbers from a to b, each as wide as a
int NumberSequence(UfCall& c) {
  std::string_view in = c.Input();
  size_t slash = in.find('/');
  if (slash == std::string_view::npos) return c.Result() = in, 0;
  std::string_view a = in.substr(0, slash);
  int64_t from = StrToInt64Def(a, 0), to = StrToInt64Def(in.substr(slash + 1), 0);
  size_t width = a.size();
  std::string& out = c.Result();
  int64_t written = 0;
  for (int64_t k = from; k <= to && written < kMaxSequence; ++k, ++written) {
    std::string digits = IntToStr(k < 0 ? -k : k);
    size_t room = width > (k < 0 ? 1u : 0u) ? width - (k < 0 ? 1 : 0) : 0;
    if (digits.size() > room) digits = digits.substr(digits.size() - room);
    if (written) out += '\r';
    if (k < 0) out += '-';
    out += std::string(room - digits.size(), '0') + digits;
    if (k == INT64_MAX) break;
  }
  return 0;
}

// "+90" -> the iteration; "+9V" -> the library's version
int Iteration(UfCall& c) {
  return c.Result() = IntToStr(c.Iteration()), 0;
}
int Version(UfCall& c) {
  return c.Result() = "64", 0;
}
}  // namespace

void RegisterNumberSelectors(SelectorTable& t) {
  t["C"] = CheckDigit;
  t["R"] = RandomNumber;
  t["S"] = Counter;
  t["W"] = InList;
  t["="] = MatchMask;
  t[":"] = MatchAddress;
  t["+9X"] = ToRomanNumeral;
  t["+9R"] = FromRomanNumeral;
  t["+3T"] = Quotient;
  t["+C"] = NextNumber;
  t["+9T"] = NumberSequence;
  t["+90"] = Iteration;
  t["+9V"] = Version;
}

}  // namespace korva
