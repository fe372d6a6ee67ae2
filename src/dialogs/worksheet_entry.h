// What the worksheets' entry buttons make of their dialogs' answers,
// without widgets: the entry dialog's result spread over the rows, the
// files of a mode-12 row turned into a value, and a row's edit mask.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korva {

// The entry dialog's result spread over the rows. A result may hold parts,
// each "^" and a one-character mark followed by its text up to the next
// "^"; a row whose mark (the first character of its tag line, or its
// subfield code) is among them, without regard to case, gets that part's
// text. The plain text before the first "^" (the whole result when it has
// no parts) goes to the row the button was pressed on, and only when it is
// not empty: a part for that row stays then.
struct EntryDistribution {
  std::vector<std::optional<std::string>> rows;  // one per mark; nullopt: untouched
  std::string remaining;
};
EntryDistribution DistributeEntryResult(std::string_view result,
                                        const std::vector<std::string>& marks);

// A mode-12 row's file parameter: an optional "R", then N, a comma and the
// open dialog's filter ("description|pattern" pairs).
struct FileParameter {
  bool rFlag = false;
  std::optional<int> kind;  // N; none when missing or not a number
  std::string filter;
};
FileParameter ParseFileParameter(std::string_view parameter);

struct PickedFile {
  std::string path;     // as picked, UTF-8
  std::string content;  // the file's bytes (read only for N = 2 and 3)
};

// The value of the picked files by N, entries joined by CR LF: 0 their
// names without directories, 1 their full paths, 2 the lines of their
// contents (with "R", the lines of a file joined by blanks into one line
// instead), 3 for each "^A", its extension, "^B" and its content
// "%"-encoded. None for a missing, negative or unknown N. Every value loses
// its trailing line breaks and blanks.
std::optional<std::string> PickedFilesValue(const FileParameter& parameter,
                                            const std::vector<PickedFile>& files);

// A row's edit mask, "mask;keep;blank" as the worksheet files write it, as
// QLineEdit's input mask: its mask characters translated ("0" a digit
// that must be typed becomes "9", "9" an optional one "0", ...) and the
// blank character last ("0000-0000;1;_" becomes "9999-9999;_"). Empty for
// no mask.
std::string EditorInputMask(std::string_view mask);

}  // namespace korva
