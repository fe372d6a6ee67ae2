// The program's own fixed texts, translated under the context the
// translation files keep them in (one function per context, so that every
// file of a context asks the same way), and the message box every run
// shows its messages in.
#pragma once

#include <QString>
#include <string>

#include "batch/output_services.h"
#include "link/prompts.h"

namespace korva {

// The batch mode's answers on the command line (written in English).
QString BatchModeText(const char* text);
// The table runs' messages.
QString TableOutputText(const char* text);
// The destinations' messages: files, conversions, the word processor.
QString OutputDestinationText(const char* text);
// The word processor's own account of a failure.
QString WordProcessorText(const char* text);

// A box captioned with message `caption`.
void Tell(const OutputServices& services, int caption, const std::string& text, PromptIcon icon);

}  // namespace korva
