// The two destinations of a run's RTF result: a file the user chooses, or
// printing through the word processor. Both end the run; the caller closes
// the window when the outcome says an output was made.
#pragma once

#include <string>
#include <vector>

#include "batch/output_services.h"

namespace korva {

enum class OutputOutcome {
  kWritten,    // the document is in the chosen file
  kPrinted,    // handed to the word processor (or opened by the shell instead)
  kCancelled,  // the file dialog was cancelled; the form stays open
  kFailed,     // the document could not be written; the user was told
};

// The answer's lines as the document: written into a rich edit as text,
// saved as RTF, and repaired by RtfUnescape.
std::string ResultDocument(const std::vector<std::string>& resultLines);

// The file chosen in the save dialog loop: an existing file is deleted
// first, one that cannot be deleted brings message 568 and the dialog back.
// nullopt when the dialog was cancelled.
std::optional<std::string> ChooseOutputFile(const OutputServices& services,
                                            const std::string& title, const std::string& workdir);

// Writes the document under `path`, asks whether to open it, and opens it
// with the shell on Yes.
OutputOutcome SaveDocumentAs(const OutputServices& services, const std::string& path,
                             const std::vector<std::string>& resultLines);

// The file destination: the dialog loop, then SaveDocumentAs.
OutputOutcome OutputToRtfFile(const OutputServices& services, const std::string& title,
                              const std::string& workdir,
                              const std::vector<std::string>& resultLines,
                              std::string* chosenPath = nullptr);

// The word-processor destination through workdir + "@@temp.rtf". When the
// document is already RTF of its own (the computed tables), pass
// `alreadyRtf`: the lines are then saved as they are.
OutputOutcome OutputToWordProcessor(const OutputServices& services, const std::string& workdir,
                                    const std::vector<std::string>& resultLines,
                                    bool alreadyRtf = false);

// The call order on the automation object; false at the first failure or
// when there is no object.
bool PrintWithWordBasic(const WordBasicFactory& factory, const std::string& file);

}  // namespace korva
