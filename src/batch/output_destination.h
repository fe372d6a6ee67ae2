// The two destinations of a run's RTF result: a file the user chooses (in
// RTF or a format converted from it), or printing through the word
// processor. Both end the run; the caller closes
// the window when the outcome says an output was made.
#pragma once

#include <string>
#include <vector>

#include "batch/document_format.h"
#include "batch/output_services.h"

namespace korva {

enum class OutputOutcome {
  kWritten,    // the document is in the chosen file
  kPrinted,    // handed to the word processor (or opened by the shell instead)
  kCancelled,  // the file dialog was cancelled; the window stays
  kFailed,     // the document could not be written; the user was told
  kRtfOnly,    // not converted: only the RTF was written, and the user was told where
};

// Replaces the file's content with `bytes`; false when it cannot, with the
// system's error number in `error`.
bool WriteWholeFile(const std::string& path, const std::string& bytes, int* error = nullptr);

// Why a file could not be written, in words for the user: the folder is
// missing or no folder, there is no permission, the disk is full, or the
// system's own text for `error`.
std::string WhyNotWritten(const std::string& path, int error);

// Why a list (which has no tables) is not saved under `path`, a
// spreadsheet's name, and which formats it can be saved in.
std::string NoTablesForASpreadsheet(const std::string& path);

// The answer's lines as the document: written into a rich edit as text,
// saved as RTF, and repaired by RtfUnescape.
std::string ResultDocument(const std::vector<std::string>& resultLines);

// The file chosen in the save dialog loop and the format it is saved in
// (ResolveDocumentTarget): an existing file of that name is deleted first,
// one that cannot be deleted brings message 568 and the dialog back.
// `withSpreadsheets`: the output is tables (tables, statistics), and the
// spreadsheet formats are offered; otherwise a spreadsheet's extension is
// refused with a message and the dialog comes back. nullopt when the
// dialog was cancelled.
std::optional<DocumentTarget> ChooseOutputFile(const OutputServices& services,
                                               const std::string& title, const std::string& workdir,
                                               bool withSpreadsheets = false);

// Writes the document under the target's name in its format, asks whether
// to open it, and opens it with the shell on Yes. A format other than RTF is
// converted from an RTF file written beside the target, which is removed
// afterwards; when there is no converter or the conversion fails, the RTF
// stays, the user is told that only RTF could be written and where it is,
// and the outcome is kRtfOnly. With `alreadyRtf` the lines are the
// document as they stand (the computed tables).
OutputOutcome SaveDocumentAs(const OutputServices& services, const DocumentTarget& target,
                             const std::vector<std::string>& resultLines, bool alreadyRtf = false);

// The file destination: the dialog loop, then SaveDocumentAs. `writtenPath`
// gets the document's name when it was written.
OutputOutcome OutputToFile(const OutputServices& services, const std::string& title,
                           const std::string& workdir, const std::vector<std::string>& resultLines,
                           std::string* writtenPath = nullptr, bool withSpreadsheets = false);

// The word-processor destination through workdir + "@@temp.rtf", removed
// once the document is printed; when it does not print, the document is
// kept as workdir + "unprinted.rtf" (or "unprinted-2.rtf" and on), the
// shell shows it and the user is told why it was not printed and where it
// is. When the
// document is already RTF of its own (the computed tables), pass
// `alreadyRtf`: the lines are then saved as they are.
OutputOutcome OutputToWordProcessor(const OutputServices& services, const std::string& workdir,
                                    const std::vector<std::string>& resultLines,
                                    bool alreadyRtf = false);

enum class PrintResult {
  kPrinted,
  kNoWordProcessor,  // no automation object, or it cannot start
  kNotPrinted,       // it started but one of the later calls failed
};

// The call order on the automation object, up to the first failure.
// `reason` gets the object's own account of a failure, when it gives one.
PrintResult PrintWithWordBasic(const WordBasicFactory& factory, const std::string& file,
                               std::string* reason = nullptr);

}  // namespace korva
