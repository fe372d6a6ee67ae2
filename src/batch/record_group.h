// The group of records a run works on: which records the server is to take
// (the selection list), the search expression and the sequential-search
// values. Built anew on every run from the face's choices and the values the
// calling workstation put into the configuration. Nothing is fetched here.
#pragma once

#include <string>
#include <vector>

namespace korva {

// The group choices, in the order the faces offer them.
enum GroupKind { kAllRecords = 0, kMarkedRecords = 1, kMarkedRecordsMinus = 2, kNumberRange = 3 };

struct SequentialSpec {
  std::string format;
  int firstNumber = 0;
  int secondNumber = 0;
};

struct RecordGroup {
  std::vector<std::string> selectionList;
  std::string searchExpression;
  SequentialSpec sequential;
};

struct GroupChoice {
  GroupKind item = kAllRecords;
  std::string editMin = "1";
  std::string editMax = "0";
  // The calling workstation's search restricts the group (its Mode=1);
  // otherwise only lists print by it.
  bool searchRestricts = false;
  std::string sexp;  // decoded
  int marked = 0;
  // The values of MFN0 ... MFN(marked-1); a missing key reads "0".
  std::vector<std::string> markedMfns;
};

// Builds the group. False when the number range is refused (lower bound
// below 1 or above the upper bound): the run stops with message 489.
bool BuildRecordGroup(const GroupChoice& choice, RecordGroup& group);

// The item the radio group keeps after a click: marked-record items fall
// back to "all records" when nothing is marked.
int ModeItemAfterClick(int clicked, int marked);
// Whether a typed character is accepted by the range boxes (digits and
// Backspace).
bool RangeKeyAccepted(char32_t typed);

// A decimal integer (blanks around it and a sign allowed), `fallback` when
// the text is no number.
int DecimalOr(std::string_view text, int fallback);
inline int DecimalOrZero(std::string_view text) {
  return DecimalOr(text, 0);
}

}  // namespace korva
