// Arbitrary format texts over one fixed record. The first byte chooses how
// the text is handed in: prepared as it is, or through the whole preparation
// (code page, comments, "@" files and includes from a small in-memory host).
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "format/engine.h"
#include "format/record.h"

namespace {

using namespace korva;

class FuzzHost : public FormatHost {
 public:
  std::optional<std::string> GetTextResource(std::string_view, std::string_view name) override {
    static const std::map<std::string, std::string, std::less<>> files = {
        {"card.pft", "v200^a, \" : \"v200^e /* comment\r\n(|; |+v700^a)\x1Cpart\x1D"},
        {"part.pft", "'part' \x1Cpart\x1D"},
        {"x.pft", "!mhu v10"},
    };
    auto it = files.find(name);
    if (it == files.end()) return std::nullopt;
    return it->second;
  }
};

TDbRecord& FixedRecord() {
  static TDbRecord record = [] {
    TDbRecord r;
    RecordInit(r);
    r.entries[1].value = 42;
    const std::pair<int, const char*> fields[] = {
        {200, "^aTitle^eSubtitle^fAuthor"},
        {700, "^aSmith^bJ."},
        {700, "^aIvanov^bI. I."},
        {10, "^a5-02-013925-7^d100"},
        {300, "<Moscow=MSK> Alpha><Beta"},
        {910, "^a0^b123^dHall"},
        {910, "^a1^b124"},
        {20, "5;7.5 -3e2"},
        {1, "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"},  // UTF-8 Cyrillic
    };
    for (auto& [tag, text] : fields) RecordAddField(r, tag, text);
    return r;
  }();
  return record;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FuzzHost host;
  static FormatEngine engine(&host);
  if (size == 0) return 0;
  // A copy, so that functions that change the record start from the same one.
  TDbRecord record = FixedRecord();
  std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] & 1) {
    std::string out;
    int code = engine.FormatRecord(record, "IBIS", {}, text, out);
    size_t place = engine.LastErrorOffset();
    // What the engine keeps of a format from earlier runs must not change
    // what it gives: the same as an engine that sees the text for the
    // first time, text, code and error place alike.
    FormatEngine fresh(&host);
    TDbRecord again = FixedRecord();
    std::string freshOut;
    int freshCode = fresh.FormatRecord(again, "IBIS", {}, text, freshOut);
    if (code != freshCode || out != freshOut || place != fresh.LastErrorOffset()) __builtin_trap();
  } else {
    std::vector<std::string> lines;
    engine.FormatToLines(record, "IBIS", text, lines);
  }
  return 0;
}
