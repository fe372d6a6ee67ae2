// "U" and "V": holdings statements with the month names of the record's
// language (field 101).
#include "functions/holdings.h"
#include "functions/uf_helpers.h"

namespace korva {
namespace {
using namespace uf;

// The month names: the menu "jzmnth.mnu" names, for each language code, the
// menu that lists that language's months.
std::vector<std::string> MonthNames(UfCall& c, const std::string& language) {
  auto index = ReadResourceLines(c, "jzmnth.mnu");
  if (!index) return {};
  std::string wanted = Utf8ToUpper(language);
  for (size_t i = 0; i + 1 < index->size(); i += 2) {
    if (Utf8ToUpper((*index)[i]) != wanted) continue;
    auto months = ReadResourceLines(c, (*index)[i + 1]);
    return months ? *months : std::vector<std::string>();
  }
  return *index;
}

std::string Language(UfCall& c) {
  int n = RecordFindOccurrence(c.Record(), 101, 1);
  return n > 0 ? RecordFieldText(c.Record(), n) : std::string();
}

// "U" text -> cumulated
int Cumulated(UfCall& c) {
  std::string language = Language(c);
  if (language.empty()) return 0;
  c.Result() = HoldingsStatement(c.Input(), MonthNames(c, language), true);
  return 0;
}

// "V" text -> items as given, tidied
int AsGiven(UfCall& c) {
  std::string language = Language(c);
  std::vector<std::string> months =
      language.empty() ? std::vector<std::string>() : MonthNames(c, language);
  c.Result() = HoldingsStatement(c.Input(), months, false);
  return 0;
}
}  // namespace

void RegisterHoldingsSelectors(SelectorTable& t) {
  t["U"] = Cumulated;
  t["V"] = AsGiven;
}

}  // namespace korva
