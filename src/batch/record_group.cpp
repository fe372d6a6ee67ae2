/*
 * Turns a face's group choice into the selection list, search expression and sequential-search
 * values that a run sends with its request. It also answers two small questions for the face's
 * range boxes and radio group. BuildRecordGroup clears the group before filling it, so nothing
 * from an earlier run remains.
 */
#include "batch/record_group.h"

#include "format/record.h"

namespace korva {

int DecimalOr(std::string_view text, int fallback) {
  return ParseDecimal(Trim(text, " ")).value_or(fallback);
}

bool BuildRecordGroup(const GroupChoice& choice, RecordGroup& group) {
  group = RecordGroup{};
  if (choice.searchRestricts && !choice.sexp.empty()) {
    if (choice.sexp.front() != '?') {
      group.searchExpression = choice.sexp;
    } else {
      // After the '?' come lines: format, first number, second number, expression. For example,
      // lines "F", "3", "7", "A" give format F, numbers 3 and 7 and expression A. Missing lines
      // leave the defaults.
      std::vector<std::string> lines = SplitLines(choice.sexp.substr(1));
      if (lines.size() > 0) group.sequential.format = lines[0];
      if (lines.size() > 1) group.sequential.firstNumber = DecimalOrZero(lines[1]);
      if (lines.size() > 2) group.sequential.secondNumber = DecimalOrZero(lines[2]);
      if (lines.size() > 3) group.searchExpression = lines[3];
    }
  }
  switch (choice.item) {
    case kAllRecords:
      group.selectionList = {"0", "0", "0"};
      break;
    case kMarkedRecords:
    case kMarkedRecordsMinus:
      // The caller's expression stands for the group whatever Mode says.
      if (!choice.sexp.empty()) break;
      // The count of marked records comes first, with '-' in front for the minus item, followed by
      // one MFN per marked record. With marked 3 and only two MFNs a and b, the list is {"3", a,
      // b, "0"}.
      group.selectionList.push_back((choice.item == kMarkedRecordsMinus ? "-" : "") +
                                    std::to_string(choice.marked));
      for (int i = 0; i < choice.marked; ++i)
        group.selectionList.push_back(static_cast<size_t>(i) < choice.markedMfns.size()
                                          ? choice.markedMfns[static_cast<size_t>(i)]
                                          : std::string("0"));
      break;
    case kNumberRange: {
      int lower = DecimalOrZero(choice.editMin);
      int upper = DecimalOrZero(choice.editMax);
      // A bound that is not a number reads 0, so an empty lower bound is refused, and so is "5" to
      // "3". The list keeps the texts as typed, not the parsed numbers.
      if (lower < 1 || lower > upper) return false;
      group.selectionList = {"0", choice.editMin, choice.editMax};
      break;
    }
    default:
      break;
  }
  return true;
}

int ModeItemAfterClick(int clicked, int marked) {
  if (marked == 0 && (clicked == kMarkedRecords || clicked == kMarkedRecordsMinus))
    return kAllRecords;
  return clicked;
}

bool RangeKeyAccepted(char32_t typed) {
  return (typed >= U'0' && typed <= U'9') || typed == 8;
}

}  // namespace korva
