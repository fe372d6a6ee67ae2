/*
 * Builds reproducible catalogue records and writes their card twice: through the format text
 * kCardFormat, and by hand with the same bytes. GenerateCatalogueRecord seeds a Mersenne Twister
 * with the given seed and draws every field in a fixed order. WriteCardByHand walks the record's
 * field occurrences in the same order as the format. It writes through a Card helper that keeps
 * the output string and a line-start flag, so that a slash breaks only a line that already has
 * text. Sub cuts sub-fields out of a field without copying, and OccurrenceList collects a tag's
 * occurrences without allocating.
 */
#include "catalogue_card.h"

#include <cstdio>
#include <random>
#include <string_view>
#include <vector>

namespace korva::bench {

// Each piece here has a counterpart block in WriteCardByHand. A change to one must be mirrored in
// the other, or CheckIdentical in the benchmark stops the run.
const char* const kCardFormat =
    "mhl,"
    "v903,/,"
    "v700^a,\" \"v700^b,"
    "if p(v700) then '. ' fi,"
    "v200^a,\" : \"v200^e,\" / \"v200^f,"
    "(|; |+v701^a,\" \"v701^b),"
    "\". - \"v205,"
    "\". - \"v210^a,\" : \"v210^c,\", \"v210^d,"
    "\". - \"v215^a,\" : \"v215^c,\" ; \"v215^d,"
    "\" (\"v225^a\")\","
    "#,"
    "\"ISBN \"v10^a,\" : \"v10^d,"
    "/,"
    "mdl,\"Subjects: \"v606^a+|; |,"
    "mhl,/,"
    "if p(v101) then 'Lang: ' v101+|, | fi,"
    "/,"
    "(if p(v910) then '  ' v910^a,| inv. |v910^b,| (|v910^d|)|, / fi),"
    "'MFN: ' mfn(6)";

namespace {

// Pick indexes these lists with rng() % N, so reordering or resizing a list changes the records
// that every seed produces.
const char* const kSurnames[] = {"Ivanov", "Petrova", "Smith", "Kuznetsov", "Brown",
                                 "Sidorova", "Miller", "Orlov", "Wilson", "Volkova"};
const char* const kNames[] = {"I. I.", "A. S.", "John", "M. V.", "Anna", "P. K."};
const char* const kTitleWords[] = {"History", "of", "the", "library", "catalogues",
                                   "modern", "methods", "and", "practice", "bibliography",
                                   "information", "retrieval", "Russian", "culture"};
const char* const kCities[] = {"Moscow", "London", "Saint Petersburg", "New York", "Kazan"};
const char* const kPublishers[] = {"Nauka", "Penguin", "Kniga", "Springer", "Prosveshchenie"};
const char* const kSubjects[] = {"Libraries", "Cataloguing", "History", "Information science",
                                 "Bibliometrics", "Archives", "Reading"};
const char* const kLanguages[] = {"rus", "eng", "ger", "fre"};

template <size_t N>
const char* Pick(std::mt19937& rng, const char* const (&list)[N]) {
  return list[rng() % N];
}

// Nine random digits are weighted 10 down to 2. The check digit is (11 - sum % 11) % 11, and 10 is
// written as X. A sum of 130 leaves 9, giving check 2. The text is "5-", then digits 1 to 3,
// digits 4 to 8, and the check digit.
std::string Isbn(std::mt19937& rng) {
  char digits[14];
  int sum = 0;
  for (int i = 0; i < 9; ++i) {
    digits[i] = static_cast<char>('0' + rng() % 10);
    sum += (10 - i) * (digits[i] - '0');
  }
  int check = (11 - sum % 11) % 11;
  std::string isbn = "5-" + std::string(digits + 1, 3) + "-" + std::string(digits + 4, 5) + "-";
  isbn += check == 10 ? 'X' : static_cast<char>('0' + check);
  return isbn;
}

}  // namespace

// The record depends on the seed and on the order of the rng() draws below. Adding or moving a
// draw changes every later field for every seed.
TDbRecord GenerateCatalogueRecord(unsigned seed) {
  std::mt19937 rng(seed);
  TDbRecord r;
  RecordInit(r);
  // Stores seed + 1, so seed 0 gives 1.
  r.entries[1].value = static_cast<int32_t>(seed + 1);
  auto add = [&](int tag, const std::string& text) { RecordAddField(r, tag, text); };
  add(903, "Shelf " + std::to_string(rng() % 90 + 10) + "/" + std::to_string(rng() % 500));
  // Nine records in ten get a 700 field. Zero to two 701 fields follow, each with sub-field b half
  // the time.
  if (rng() % 10) add(700, std::string("^a") + Pick(rng, kSurnames) + "^b" + Pick(rng, kNames));
  for (unsigned n = rng() % 3; n > 0; --n)
    add(701, std::string("^a") + Pick(rng, kSurnames) + (rng() % 2 ? std::string("^b") + Pick(rng, kNames) : ""));
  std::string title;
  // The title has two to six words joined by single blanks.
  for (unsigned n = rng() % 5 + 2; n > 0; --n) title += std::string(title.empty() ? "" : " ") + Pick(rng, kTitleWords);
  std::string f200 = "^a" + title;
  if (rng() % 2) f200 += "^eselected papers";
  if (rng() % 3) f200 += std::string("^f") + Pick(rng, kNames) + " " + Pick(rng, kSurnames);
  add(200, f200);
  if (rng() % 4 == 0) add(205, std::to_string(rng() % 5 + 2) + "nd ed.");
  add(210, std::string("^a") + Pick(rng, kCities) + "^c" + Pick(rng, kPublishers) + "^d" +
               std::to_string(1950 + rng() % 75));
  add(215, "^a" + std::to_string(rng() % 800 + 40) + " p." + (rng() % 2 ? "^cill." : "") + "^d" +
               std::to_string(rng() % 10 + 18) + " cm");
  if (rng() % 3 == 0) add(225, "^aLibrary series");
  add(10, "^a" + Isbn(rng) + (rng() % 2 ? "^d" + std::to_string(rng() % 900 + 100) + " r." : ""));
  add(101, Pick(rng, kLanguages));
  // One record in four gets a second 101 field. Zero to three subjects and one to four holdings
  // follow. Inventory numbers are drawn from 100000 to 999999 and can repeat.
  if (rng() % 4 == 0) add(101, Pick(rng, kLanguages));
  for (unsigned n = rng() % 4; n > 0; --n) add(606, std::string("^a") + Pick(rng, kSubjects));
  for (unsigned n = rng() % 4 + 1; n > 0; --n)
    add(910, "^a0^b" + std::to_string(100000 + rng() % 900000) + (rng() % 2 ? "^dReading room" : "^dStacks"));
  return r;
}

namespace {

// Hand-written counterparts of the format's pieces.
struct Card {
  // lineStart begins true, so a Slash before any text writes nothing. Put ignores empty text, so
  // an empty value never clears the flag. Newline writes only '\r'.
  std::string& out;
  bool lineStart = true;

  void Put(std::string_view s) {
    if (s.empty()) return;
    out.append(s);
    lineStart = false;
  }
  void Newline() {
    out.push_back('\r');
    lineStart = true;
  }
  void Slash() {
    if (!lineStart) Newline();
  }
};

// Finds the first '^' followed by the code or the code minus 32, so 'a' also matches 'A'. It
// returns the text up to the next '^' or the end: "^aSmith^bJohn" with 'b' gives "John". A missing
// sub-field gives an empty view, and the view points into the field.
std::string_view Sub(const std::string& field, char code) {
  for (size_t i = 0; i + 1 < field.size(); ++i)
    if (field[i] == '^' && (field[i + 1] == code || field[i + 1] == code - 32)) {
      size_t end = field.find('^', i + 2);
      return std::string_view(field).substr(i + 2, end == std::string::npos ? std::string::npos : end - i - 2);
    }
  return {};
}

// The occurrences of a tag, in a small fixed array so that the hand-written
// card allocates nothing either.
struct OccurrenceList {
  // Holds at most 32 occurrences and drops any beyond that. The pointers stay valid only while the
  // record's entries are unchanged.
  const std::string* items[32];
  size_t count = 0;
  size_t size() const { return count; }
  bool empty() const { return count == 0; }
  const std::string* operator[](size_t i) const { return items[i]; }
  const std::string* const* begin() const { return items; }
  const std::string* const* end() const { return items + count; }
};

OccurrenceList Occurrences(const TDbRecord& r, int tag) {
  OccurrenceList list;
  // Scanning starts at entry index 4 and keeps the record's field order.
  for (size_t i = 4; i < r.entries.size() && list.count < 32; ++i)
    if (r.entries[i].value == tag) list.items[list.count++] = &r.entries[i].text;
  return list;
}

}  // namespace

void WriteCardByHand(const TDbRecord& r, std::string& out) {
  out.clear();
  Card c{out};
  auto withPrefix = [&](std::string_view prefix, std::string_view value) {
    if (value.empty()) return;
    c.Put(prefix);
    c.Put(value);
  };
  for (const std::string* f : Occurrences(r, 903)) c.Put(*f);
  c.Slash();
  auto authors = Occurrences(r, 700);
  // All surnames come first, then the names, with a blank only before the first name. ". " follows
  // whenever a 700 field exists, even one whose sub-field a is empty.
  for (const std::string* f : authors) c.Put(Sub(*f, 'a'));
  for (size_t i = 0; i < authors.size(); ++i) withPrefix(i == 0 ? " " : "", Sub(*authors[i], 'b'));
  if (!authors.empty()) c.Put(". ");
  for (const std::string* f : Occurrences(r, 200)) c.Put(Sub(*f, 'a'));
  for (const std::string* f : Occurrences(r, 200)) withPrefix(" : ", Sub(*f, 'e'));
  for (const std::string* f : Occurrences(r, 200)) withPrefix(" / ", Sub(*f, 'f'));
  auto coauthors = Occurrences(r, 701);
  // "; " goes before every co-author surname after the first. The blank goes only before the first
  // co-author's sub-field b.
  for (size_t i = 0; i < coauthors.size(); ++i) {
    withPrefix(i == 0 ? "" : "; ", Sub(*coauthors[i], 'a'));
    withPrefix(i == 0 ? " " : "", Sub(*coauthors[i], 'b'));
  }
  // The prefix goes only before the first occurrence's value. A code of 0 takes the whole field
  // text. If the first value is empty, its prefix is lost and later values get none.
  auto first = [&](int tag, char code, std::string_view prefix) {
    auto list = Occurrences(r, tag);
    for (size_t i = 0; i < list.size(); ++i) {
      std::string_view v = code ? Sub(*list[i], code) : std::string_view(*list[i]);
      withPrefix(i == 0 ? prefix : "", v);
    }
  };
  first(205, 0, ". - ");
  first(210, 'a', ". - ");
  first(210, 'c', " : ");
  first(210, 'd', ", ");
  first(215, 'a', ". - ");
  first(215, 'c', " : ");
  first(215, 'd', " ; ");
  {
    auto list = Occurrences(r, 225);
    for (size_t i = 0; i < list.size(); ++i) {
      std::string_view v = Sub(*list[i], 'a');
      if (v.empty()) continue;
      // A single "^aLibrary series" becomes " (Library series)".
      if (i == 0) c.Put(" (");
      c.Put(v);
      if (i + 1 == list.size()) c.Put(")");
    }
  }
  // Breaks the line unconditionally, unlike Slash, even when nothing was written since the last
  // break.
  c.Newline();
  first(10, 'a', "ISBN ");
  first(10, 'd', " : ");
  c.Slash();
  {
    // Mode D: occurrences joined by "; ", the last closed with a period and
    // two blanks.
    auto list = Occurrences(r, 606);
    for (size_t i = 0; i < list.size(); ++i) {
      std::string_view v = Sub(*list[i], 'a');
      if (v.empty()) continue;
      if (i == 0) c.Put("Subjects: ");
      c.Put(v);
      if (i + 1 < list.size()) {
        c.Put("; ");
      } else {
        // Reading out.back() is valid because Put has just appended the non-empty v. "History" and
        // "Archives" give "Subjects: History; Archives.  ".
        char last = out.back();
        if (std::string_view(" !,.:;?").find(last) == std::string_view::npos) c.Put(".");
        c.Put("  ");
      }
    }
  }
  c.Slash();
  auto languages = Occurrences(r, 101);
  if (!languages.empty()) {
    c.Put("Lang: ");
    for (size_t i = 0; i < languages.size(); ++i) {
      // Languages are written as the whole field text, joined by ", ".
      c.Put(*languages[i]);
      if (i + 1 < languages.size()) c.Put(", ");
    }
  }
  c.Slash();
  // Each holding gets its own line, such as "  0 inv. 123456 (Stacks)".
  for (const std::string* f : Occurrences(r, 910)) {
    c.Put("  ");
    c.Put(Sub(*f, 'a'));
    withPrefix(" inv. ", Sub(*f, 'b'));
    std::string_view d = Sub(*f, 'd');
    if (!d.empty()) {
      c.Put(" (");
      c.Put(d);
      c.Put(")");
    }
    c.Slash();
  }
  char mfn[16];
  // Zero-padded to six digits, so 42 prints as 000042.
  std::snprintf(mfn, sizeof mfn, "%06d", RecordMfn(&r));
  c.Put("MFN: ");
  c.Put(mfn);
}

}  // namespace korva::bench
