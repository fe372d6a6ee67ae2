// Selectors over the current record: field values, fragments, descriptions,
// sorting occurrences, copy summaries, walking fields.
#include <algorithm>
#include <map>

#include "functions/field_reference.h"
#include "functions/uf_helpers.h"
#include "functions/uf_state.h"

namespace korva {
namespace uf {

// Upper-cases the reference, takes its first character as the source and reads the tag digits up
// to the first "^", "*", "." or "#". Everything after "#" is the occurrence, so "#" must come
// last. Example: "V200^A*2.5#3" gives source 'V', tag 200, code 'A', offset 2, length 5 and
// occurrence 3.
FieldRef ParseFieldRef(std::string_view refIn, UfCall& c) {
  std::string ref = AsciiUpper(refIn);
  FieldRef r;
  if (ref.empty()) return r;
  r.source = ref[0];
  size_t caret = ref.find('^');
  size_t hash = ref.find('#');
  size_t dot = ref.find('.');
  size_t star = ref.find('*');
  // A "*" right after "^" is the subfield code itself, so the offset marker is the next "*". For
  // example, "V200^**3" gives code '*' and offset 3.
  if (star != std::string::npos && caret != std::string::npos && star == caret + 1)
    star = ref.find('*', star + 1);
  // Returns the text from `from` up to the nearest listed marker that lies after it, or up to the
  // end.
  auto until = [&ref](size_t from, std::initializer_list<size_t> ends) {
    size_t end = ref.size();
    for (size_t e : ends)
      if (e != std::string::npos && e > from && e < end) end = e;
    return std::string_view(ref).substr(from, end - from);
  };
  if (hash != std::string::npos) {
    std::string_view occ = std::string_view(ref).substr(hash + 1);
    r.occurrence = -1;  // resolved below for "*"
    if (occ == "*")
      r.occurrence = -2;
    else
      r.occurrence = StrToIntDef(occ, c.Iteration());
  } else {
    r.occurrence = c.Iteration();
  }
  if (dot != std::string::npos) r.length = StrToIntDef(until(dot + 1, {hash}), 0);
  if (star != std::string::npos) r.offset = StrToIntDef(until(star + 1, {dot, hash}), 0);
  if (caret != std::string::npos && caret + 1 < ref.size()) r.code = ref[caret + 1];
  r.tag = StrToIntDef(until(1, {caret, hash, dot, star}), 0);
  // "#*" selects the last occurrence by taking the tag's count. With no occurrences this gives 0.
  if (r.occurrence == -2) r.occurrence = RecordTagCount(c.Record(), r.tag);
  return r;
}

// Offset is the number of UTF-16 code units skipped, clamped to the text, and a length of 0 or
// less runs to the end. Example: "abcdef" with offset 2 and length 3 gives "cde". When neither is
// set, the text is returned without conversion.
std::string ApplyOffsetLength(std::string_view text, int offset, int length) {
  if (offset <= 0 && length <= 0) return std::string(text);
  std::u16string wide = Utf8ToUtf16(text);
  size_t start = offset > 0 ? std::min<size_t>(offset, wide.size()) : 0;
  size_t count = length > 0 ? static_cast<size_t>(length) : std::u16string::npos;
  return Utf16ToUtf8(std::u16string_view(wide).substr(start, count));
}

// 'G' indexes the global variable list by tag, and every other source reads the record. Offset and
// length are applied last in both cases.
std::string ReadFieldRef(const FieldRef& r, UfCall& c) {
  std::string value;
  if (r.source == 'G') {
    const auto& list = c.state.globalVariables;
    if (r.tag < 0 || static_cast<size_t>(r.tag) >= list.size()) return {};
    value = list[r.tag];
    // An occurrence of 0 or less keeps the whole variable, and a positive one picks a 1-based
    // line.
    if (r.occurrence > 0) {
      std::vector<std::string> lines = SplitLines(value);
      if (static_cast<size_t>(r.occurrence) > lines.size()) return {};
      value = lines[r.occurrence - 1];
    }
    // The subfield is looked up by its upper-case code first, then by its lower-case code.
    if (r.code) {
      auto sub = SubfieldValue(value, AsciiUpper(r.code));
      if (!sub)
        sub = SubfieldValue(value,
                            static_cast<char>(std::tolower(static_cast<unsigned char>(r.code))));
      value = sub ? std::string(*sub) : std::string();
    }
  } else {
    // A negative result means the occurrence does not exist, which gives an empty value.
    int n = RecordFindOccurrence(c.Record(), r.tag, r.occurrence);
    if (n < 0) return {};
    value =
        RecordFieldText(c.Record(), n, r.code ? std::string_view(&r.code, 1) : std::string_view());
  }
  return ApplyOffsetLength(value, r.offset, r.length);
}

}  // namespace uf

namespace {
using namespace uf;

// Collects occurrences 1, 2, ... in record order until the first missing one.
std::vector<std::string> AllValues(UfCall& c, int tag, char code) {
  std::vector<std::string> values;
  for (int k = 1;; ++k) {
    int n = RecordFindOccurrence(c.Record(), tag, k);
    if (n < 0) break;
    values.push_back(
        RecordFieldText(c.Record(), n, code ? std::string_view(&code, 1) : std::string_view()));
  }
  return values;
}

// "A" source tag [^code] [*offset] [.length] [#occurrence] -> one value
int FieldValue(UfCall& c) {
  // Sources other than 'V', 'G', 'I' and 'D' leave the result empty.
  FieldRef r = ParseFieldRef(c.Input(), c);
  if (r.source == 'V' || r.source == 'G') {
    c.Result() = ReadFieldRef(r, c);
  } else if (r.source == 'I' || r.source == 'D') {
    // 'I' counts the occurrence from the start of the sorted values and 'D' from the end. Example:
    // values "b", "a", "c" sort to "a", "b", "c", so "#1" gives "a" under 'I' and "c" under 'D'.
    std::vector<std::string> values = AllValues(c, r.tag, r.code);
    if (r.occurrence < 1 || static_cast<size_t>(r.occurrence) > values.size()) return 0;
    std::stable_sort(values.begin(), values.end(), [](const std::string& a, const std::string& b) {
      return LocaleCompare(a, b, false) < 0;
    });
    std::string v =
        r.source == 'I' ? values[r.occurrence - 1] : values[values.size() - r.occurrence];
    // Here the length is cut first and the offset is one-based. Example: "abcdef" with "*3.4" is
    // cut to "abcd", then skips 2 units and gives "cd".
    if (r.length > 0) v = ApplyOffsetLength(v, 0, r.length);
    c.Result() = ApplyOffsetLength(v, r.offset > 1 ? r.offset - 1 : 0, 0);
  }
  return 0;
}

// "P" reference -> the distinct values of a field
int DistinctValues(UfCall& c) {
  // Values are cut by offset and length before comparing. Empty cuts are dropped, and duplicates
  // keep their first position.
  FieldRef r = ParseFieldRef(c.Input(), c);
  std::vector<std::string> distinct;
  for (const std::string& v : AllValues(c, r.tag, r.code)) {
    std::string cut = ApplyOffsetLength(v, r.offset, r.length);
    if (!cut.empty() && std::find(distinct.begin(), distinct.end(), cut) == distinct.end())
      distinct.push_back(cut);
  }
  // Occurrence 0 joins every distinct value with ", ". A positive occurrence picks one value, and
  // anything else leaves the result empty.
  if (r.occurrence == 0)
    c.Result() = Join(distinct, ", ");
  else if (r.occurrence > 0 && static_cast<size_t>(r.occurrence) <= distinct.size())
    c.Result() = distinct[r.occurrence - 1];
  return 0;
}

// "1" n mode delimiters "?" (reference | "@" text) -> the n-th fragment
int Fragment(UfCall& c) {
  std::string_view in = c.Input();
  size_t question = in.find('?');
  if (question == std::string_view::npos) return 0;
  std::string_view spec = in.substr(0, question), source = in.substr(question + 1);
  std::string base;
  // After "@" the rest of the input is literal text rather than a reference.
  if (!source.empty() && source[0] == '@') {
    base = source.substr(1);
  } else {
    FieldRef r = ParseFieldRef(source, c);
    // Sorted and other sources are read as a plain record field.
    if (r.source != 'G') r.source = 'V';
    base = ReadFieldRef(r, c);
  }
  int n;
  size_t pos = 0;
  // "*" takes the current iteration as n, with a minimum of 1.
  if (!spec.empty() && spec[0] == '*') {
    n = c.Iteration() > 0 ? c.Iteration() : 1;
    pos = 1;
  } else {
    while (pos < spec.size() && spec[pos] >= '0' && spec[pos] <= '9') ++pos;
    n = StrToIntDef(spec.substr(0, pos), 0);
  }
  // A mode letter must follow the number.
  if (pos >= spec.size() || n < 1) return 0;
  char mode = AsciiUpper(spec[pos]);
  std::string_view delims = spec.substr(pos + 1);
  std::string_view text = base;
  // 'L' returns the text after the n-th delimiter up to the next one or the end. Example: "a;b;c"
  // with ";" and n=1 gives "b".
  if (mode == 'L') {
    if (delims.empty()) return 0;
    size_t at = 0;
    for (int k = 0; k < n; ++k, at += delims.size())
      if ((at = text.find(delims, at)) == std::string_view::npos) return 0;
    c.Result() = text.substr(at, text.find(delims, at) - at);
  } else if (mode == 'R') {
    if (delims.empty()) return 0;
    size_t start = 0, at = std::string_view::npos;
    for (int k = 0; k < n; ++k) {
      if (k) start = at + delims.size();
      if ((at = text.find(delims, start)) == std::string_view::npos) return 0;
    }
    c.Result() = text.substr(start, at - start);
  } else if (mode == 'D') {
    if (delims.size() % 2 || delims.empty()) return 0;
    std::string_view left = delims.substr(0, delims.size() / 2),
                     right = delims.substr(delims.size() / 2);
    size_t at = 0;
    for (int k = 0; k < n; ++k, at += left.size())
      if ((at = text.find(left, at)) == std::string_view::npos) return 0;
    size_t end = text.find(right, at);
    if (end == std::string_view::npos) return 0;
    c.Result() = text.substr(at, end - at);
  }
  return 0;
}

// "0" -> an RTF description of the record
int Describe(UfCall& c) {
  // Appends to any existing result. Each field gets one RTF line with its tag and its occurrence
  // number within that tag.
  const TDbRecord& rec = c.Record();
  std::map<int, int> seen;
  int64_t dataSize = 0;
  int count = RecordFieldCount(rec);
  std::string& out = c.Result();
  for (int n = 1; n <= count; ++n) {
    int tag = RecordFieldTag(rec, n);
    const std::string& text = RecordField(rec, n);
    out += "\\b #" + IntToStr(tag) + "/" + IntToStr(++seen[tag]) + ":_\\b0 ";
    // Tag 953 prints a fixed label, but its real size still counts in the data size.
    out += tag == 953 ? std::string("[Internal Resource]") : text;
    out += "\\par ";
    dataSize += static_cast<int64_t>(text.size());
  }
  // Record size is 12 per field plus data plus 32. Example: fields of 10 and 5 bytes give 24 + 15
  // + 32 = 71.
  out += "\\par fields: " + IntToStr(count) + "  data size: " + IntToStr(dataSize) +
         "  record size: " + IntToStr(12 * int64_t{count} + dataSize + 32);
  return 0;
}

// "M" ("I" | "D") tag ["^" codes] -> the occurrences sorted by their subfields
int SortOccurrences(UfCall& c) {
  std::string in = Utf8ToUpper(c.Input());
  if (in.empty() || (in[0] != 'I' && in[0] != 'D')) return 0;
  size_t caret = in.find('^');
  // Without "^" the tag runs to the end of the input, and otherwise it stops before "^".
  int tag = StrToIntDef(
      std::string_view(in).substr(1, caret == std::string::npos ? caret : caret - 1), 0);
  std::string codes = caret == std::string::npos ? std::string() : in.substr(caret + 1);
  struct Item {
    std::string key, text;
  };
  std::vector<Item> items;
  TDbRecord& rec = c.Record();
  for (int k = 1;; ++k) {
    int n = RecordFindOccurrence(rec, tag, k);
    if (n < 0) break;
    Item item{{}, RecordField(rec, n)};
    // The key concatenates the listed subfields in the given order. With no codes every key is
    // empty and the order stays as it is.
    for (char code : codes) item.key += RecordFieldText(rec, n, std::string_view(&code, 1));
    items.push_back(std::move(item));
  }
  bool ascending = in[0] == 'I';
  // The stable sort keeps equal keys in record order, and 'D' reverses the comparison.
  std::stable_sort(items.begin(), items.end(), [ascending](const Item& a, const Item& b) {
    int r = LocaleCompare(a.key, b.key, true);
    return ascending ? r < 0 : r > 0;
  });
  // Sorted texts are written back into the slots of occurrences 1..n, so fields of other tags keep
  // their places.
  for (size_t k = 0; k < items.size(); ++k)
    RecordSetField(rec, RecordFindOccurrence(rec, tag, static_cast<int>(k + 1)), items[k].text);
  return 0;
}

// Tries the upper-case code, then the lower-case one. A missing subfield gives an empty string.
std::string Sub(const std::string& field, char code) {
  auto v = SubfieldValue(field, AsciiUpper(code));
  if (!v)
    v = SubfieldValue(field, static_cast<char>(std::tolower(static_cast<unsigned char>(code))));
  return v ? std::string(*v) : std::string();
}

// "O" and "Y" -> copies of field 910 counted per place
int CopySummary(UfCall& c, bool variantY) {
  // Runs only when the iteration is 0. Places are listed in the order they are first seen, and an
  // empty ^D is a place of its own.
  if (c.Iteration() != 0) return 0;
  std::vector<std::pair<std::string, int64_t>> places;
  const TDbRecord& rec = c.Record();
  for (int k = 1;; ++k) {
    int n = RecordFindOccurrence(rec, 910, k);
    if (n < 0) break;
    const std::string& f = RecordField(rec, n);
    std::string a = Utf8ToUpper(Sub(f, 'A')), copies = Sub(f, 'C');
    int64_t count;
    // 'Y' counts only ^A "0" or "U" with a non-empty ^C. "U" contributes ^1 minus ^2 and "0"
    // contributes 1, and any count below 1 is skipped.
    if (variantY) {
      if (copies.empty() || (a != "0" && a != "U")) continue;
      count = a == "U" ? int64_t{StrToIntDef(Sub(f, '1'), 0)} - StrToIntDef(Sub(f, '2'), 0) : 1;
      if (count < 1) continue;
    } else {
      // 'O' skips ^A "2", "7" and "6", and skips "U" or "C" without ^C. It counts ^1, which
      // defaults to 1.
      if (a == "2" || a == "7" || a == "6") continue;
      if ((a == "U" || a == "C") && copies.empty()) continue;
      count = StrToIntDef(Sub(f, '1'), 1);
    }
    std::string place = Sub(f, 'D');
    auto it = std::find_if(places.begin(), places.end(), [&](auto& p) { return p.first == place; });
    if (it == places.end())
      places.emplace_back(place, count);
    else
      it->second += count;
  }
  std::vector<std::string> parts;
  for (auto& [place, total] : places) parts.push_back(place + "(" + IntToStr(total) + ")");
  c.Result() = Join(parts, ", ");
  return 0;
}
int CopiesO(UfCall& c) {
  return CopySummary(c, false);
}
int CopiesY(UfCall& c) {
  return CopySummary(c, true);
}

// A number split into a non-numeric head and a digit tail, incremented with
// the tail's width kept ("A0099" + 1 -> "A0100").
std::string Increment(const std::string& number, int64_t by) {
  size_t at = number.size();
  while (at > 0 && number[at - 1] >= '0' && number[at - 1] <= '9') --at;
  std::string tail = number.substr(at);
  // With no digit tail, or a tail too long for a 64-bit sum, the increment is appended as text.
  // Example: "INV" plus 2 gives "INV2", and plus 0 leaves "INV" unchanged.
  if (tail.empty() || tail.size() > 15) return by == 0 ? number : number + IntToStr(by);
  std::string digits = IntToStr(StrToInt64Def(tail, 0) + by);
  // Zero-padding keeps the tail's width, and a longer result simply grows, so "99" plus 1 gives
  // "100".
  if (digits.size() < tail.size()) digits.insert(0, tail.size() - digits.size(), '0');
  return number.substr(0, at) + digits;
}

// Removes each subfield whose upper-cased code is in `codes`, from its "^" to the next "^". The
// codes must be given upper-case. Example: "^AR^Bx^Cy" with "AB" gives "^Cy".
std::string WithoutSubfields(const std::string& field, std::string_view codes) {
  std::string out;
  for (size_t i = 0; i < field.size();) {
    if (field[i] == '^' && i + 1 < field.size() &&
        codes.find(AsciiUpper(field[i + 1])) != std::string_view::npos) {
      size_t next = field.find('^', i + 2);
      i = next == std::string::npos ? field.size() : next;
      continue;
    }
    out += field[i++];
  }
  return out;
}

// The largest group "Z" expands: a format cannot make the record unbounded.
constexpr int kMaxCopies = 10000;

// "Z" -> grouped copies in field 910 ("^AR", "^B" first "/" count) become
// single copies, in place of the group
int ExpandCopies(UfCall& c) {
  TDbRecord& rec = c.Record();
  // The field count is re-read on each pass because expansion adds fields.
  for (int n = 1; n <= RecordFieldCount(rec); ++n) {
    if (RecordFieldTag(rec, n) != 910) continue;
    std::string f = RecordField(rec, n);
    if (Utf8ToUpper(Sub(f, 'A')) != "R") continue;
    std::string b = Sub(f, 'B');
    size_t slash = b.find('/');
    if (slash == std::string::npos) continue;  // not a group: left as it is
    // The count after "/" must be between 1 and kMaxCopies, and anything else leaves the field
    // alone.
    int count = StrToIntDef(b.substr(slash + 1), 0);
    if (count < 1 || count > kMaxCopies) continue;
    std::string first = b.substr(0, slash), h = Sub(f, 'H');
    std::string rest = WithoutSubfields(f, "ABH");
    RecordSetField(rec, n, std::nullopt);
    for (int k = 0; k < count; ++k) {
      // Each copy gets ^A0, the remaining subfields, ^B advanced by k and ^H advanced by k when
      // present. Example: ^B "A0098/3" gives A0098, A0099 and A0100.
      std::string copy = "^A0" + rest + "^B" + Increment(first, k);
      if (!h.empty()) copy += "^H" + Increment(h, k);
      RecordInsertField(rec, 910, n + k, copy);
    }
    // Moves past the copies just inserted.
    n += count - 1;
  }
  return 0;
}

// "+0" -> the record as it travels: header lines, then "tag#text" lines
int WholeRecord(UfCall& c) {
  const TDbRecord& rec = c.Record();
  std::vector<std::string> lines;
  // The first of up to three header entries is written as text only, and the others as
  // "value#text".
  for (size_t i = 0; i < rec.entries.size() && i < 3; ++i)
    lines.push_back(i == 0 ? rec.entries[i].text
                           : IntToStr(rec.entries[i].value) + "#" + rec.entries[i].text);
  for (int n = 1; n <= RecordFieldCount(rec); ++n)
    lines.push_back(IntToStr(RecordFieldTag(rec, n)) + "#" + RecordField(rec, n));
  c.Result() = Join(lines, "\r\n");
  return 0;
}

// "+4" ("T" | "F" | "N") ["1"] -> the tag, text or number of field k
int WalkFields(UfCall& c) {
  std::string_view in = c.Input();
  // Two characters are required even when the second is not "1". The iteration, with a minimum of
  // 1, picks the field, and past the last field nothing is returned.
  if (in.size() < 2) return 0;
  int k = c.Iteration() > 0 ? c.Iteration() : 1;
  const TDbRecord& rec = c.Record();
  int count = RecordFieldCount(rec);
  if (k > count) return 0;
  int n = k;
  // A "1" walks the fields ordered by tag, and equal tags keep record order. Example: tags 700,
  // 200, 700 give the order 2, 1, 3, so step 2 is field 1, and 'N' reports that field number.
  if (in[1] == '1') {
    std::vector<int> order(count);
    for (int i = 0; i < count; ++i) order[i] = i + 1;
    std::stable_sort(order.begin(), order.end(), [&rec](int a, int b) {
      return RecordFieldTag(rec, a) < RecordFieldTag(rec, b);
    });
    n = order[k - 1];
  }
  switch (AsciiUpper(in[0])) {
    case 'T':
      c.Result() = IntToStr(RecordFieldTag(rec, n));
      break;
    case 'F':
      c.Result() = RecordField(rec, n);
      break;
    case 'N':
      c.Result() = IntToStr(n);
      break;
  }
  return 0;
}

// tag "#" occurrence, "*" for the iteration
int OccurrenceOf(std::string_view text, UfCall& c) {
  // "*" stands for the current iteration. Text that is not a number gives 0.
  return text == "*" ? c.Iteration() : StrToIntDef(text, 0);
}

// "+E" tag "#" occurrence -> the field number
int FieldNumber(UfCall& c) {
  std::string_view in = c.Input();
  size_t hash = in.find('#');
  int tag = StrToIntDef(in.substr(0, hash), 0);
  if (tag <= 0) return 0;
  // A missing occurrence, or one below 1, is treated as 1, and the result is set only when the
  // field is found.
  int occ = hash == std::string_view::npos ? 1 : OccurrenceOf(in.substr(hash + 1), c);
  int n = RecordFindOccurrence(c.Record(), tag, occ < 1 ? 1 : occ);
  if (n > 0) c.Result() = IntToStr(n);
  return 0;
}

// "+M" text -> field 991 replaced by the lines of the text
int ReplaceField991(UfCall& c) {
  TDbRecord& rec = c.Record();
  // Repeatedly takes the first 991 until none is found.
  for (int n; (n = RecordFindOccurrence(rec, 991, 1)) > 0;) RecordSetField(rec, n, std::nullopt);
  for (const std::string& line : SplitLines(c.Input())) RecordInsertField(rec, 991, 0, line);
  return 0;
}

// "+N" tag "#" text -> how many occurrences (containing the text)
int CountOccurrences(UfCall& c) {
  std::string_view in = c.Input();
  size_t hash = in.find('#');
  int tag = StrToIntDef(in.substr(0, hash), 0);
  // The match ignores case. Without "#", or with empty text after it, every occurrence of the tag
  // counts.
  std::string needle = hash == std::string_view::npos ? "" : Utf8ToUpper(in.substr(hash + 1));
  int count = 0;
  for (int k = 1;; ++k) {
    int n = RecordFindOccurrence(c.Record(), tag, k);
    if (n < 0) break;
    if (needle.empty() ||
        Utf8ToUpper(RecordField(c.Record(), n)).find(needle) != std::string::npos)
      ++count;
  }
  c.Result() = IntToStr(count);
  return 0;
}

// "+9Z" n -> the text of field number n
int FieldByNumber(UfCall& c) {
  // Input that is not a number selects field 1.
  c.Result() = RecordFieldText(c.Record(), StrToIntDef(c.Input(), 1));
  return 0;
}

// "++0" -> every field but 953, subfield marks as blanks
int PlainFields(UfCall& c) {
  const TDbRecord& rec = c.Record();
  std::vector<std::string> lines;
  for (int n = 1; n <= RecordFieldCount(rec); ++n) {
    if (RecordFieldTag(rec, n) == 953) continue;
    const std::string& f = RecordField(rec, n);
    std::string line;
    for (size_t i = 0; i < f.size(); ++i) {
      // A "^" at the very end is kept as it is. Example: "^Aabc^Bd" becomes " abc d".
      if (f[i] == '^' && i + 1 < f.size()) {
        line += ' ';
        // The code may be any character, also one of several bytes.
        size_t pos = i + 1;
        DecodeUtf8(f, pos);
        i = pos - 1;
      } else {
        line += f[i];
      }
    }
    lines.push_back(line);
  }
  c.Result() = Join(lines, "\r\n");
  return 0;
}

// "-" tag ["^" code] ["#" occurrence] -> 999 when the value exists
int ValueOnServer(UfCall& c) {
  std::string_view in = c.Input();
  size_t hash = in.find('#'), caret = in.find('^');
  // The tag ends at the first "#" or "^". The occurrence defaults to the current iteration.
  int tag = StrToIntDef(in.substr(0, std::min(hash, caret)), 0);
  int occ = hash == std::string_view::npos ? c.Iteration() : OccurrenceOf(in.substr(hash + 1), c);
  std::string_view code;
  // A code is taken only when a character other than "#" follows "^".
  if (caret != std::string_view::npos && caret + 1 < in.size() && caret + 1 != hash)
    code = in.substr(caret + 1, 1);
  int n = RecordFindOccurrence(c.Record(), tag, occ);
  // Reports the result only through the return value and leaves the text result untouched.
  return n > 0 && !RecordFieldText(c.Record(), n, code).empty() ? kUfServer : 0;
}

// "_" n -> only with a substitute-value list, which no caller supplies here
int SubstituteTest(UfCall&) {
  return 0;
}

// "+6" digit -> "0" when the status test holds
int StatusTest(UfCall& c) {
  // At least two record entries are needed. Digit 0 tests bit 1, digit 1 tests bit 8, digit 2
  // tests bit 64, and digit 3 holds when bit 256 is clear. Any other digit leaves the result
  // empty.
  std::string_view in = c.Input();
  if (in.empty() || c.Record().entries.size() < 2) return 0;
  int status = StrToIntDef(RecordStatus(c.Record()), 0);
  bool holds;
  switch (in[0]) {
    case '0':
      holds = status & 1;
      break;
    case '1':
      holds = status & 8;
      break;
    case '2':
      holds = status & 64;
      break;
    case '3':
      holds = !(status & 256);
      break;
    default:
      return 0;
  }
  c.Result() = holds ? "0" : "1";
  return 0;
}

// "+D" -> the database name
int DatabaseName(UfCall& c) {
  // The comma operator stores the name and then returns 0.
  return c.Result() = c.call.dbName, 0;
}
}  // namespace

// Binds selector names to their handlers. Assigning the same name again replaces the earlier
// handler.
void RegisterRecordSelectors(SelectorTable& t) {
  t["A"] = FieldValue;
  t["P"] = DistinctValues;
  t["1"] = Fragment;
  t["0"] = Describe;
  t["M"] = SortOccurrences;
  t["O"] = CopiesO;
  t["Y"] = CopiesY;
  t["Z"] = ExpandCopies;
  t["+0"] = WholeRecord;
  t["+4"] = WalkFields;
  t["+E"] = FieldNumber;
  t["+M"] = ReplaceField991;
  t["+N"] = CountOccurrences;
  t["+9Z"] = FieldByNumber;
  t["++0"] = PlainFields;
  t["-"] = ValueOnServer;
  t["_"] = SubstituteTest;
  t["+6"] = StatusTest;
  t["+D"] = DatabaseName;
}

}  // namespace korva
