/*
 * Each text group is translated under one fixed context, so every caller of a group finds its
 * texts the same way. Tell shows a message box whose caption is a message number resolved through
 * services.message.
 */
#include "batch/program_texts.h"

#include <QCoreApplication>

namespace korva {

QString BatchModeText(const char* text) {
  return QCoreApplication::translate("korva::BatchMode", text);
}

QString TableOutputText(const char* text) {
  return QCoreApplication::translate("korva::TableOutput", text);
}

QString OutputDestinationText(const char* text) {
  return QCoreApplication::translate("korva::OutputDestination", text);
}

QString WordProcessorText(const char* text) {
  return QCoreApplication::translate("korva::LibreOfficeWordBasic", text);
}

// Only the caption is looked up by number; the text is shown as it was given.
void Tell(const OutputServices& services, int caption, const std::string& text, PromptIcon icon) {
  services.prompts.ShowMessage(services.message(caption), text, icon);
}

}  // namespace korva
