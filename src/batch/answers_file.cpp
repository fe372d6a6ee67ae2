/*
 * Reads and writes a worksheet's answers as line-split text and names their file after the
 * worksheet.
 */
#include "batch/answers_file.h"

#include "batch/output_destination.h"
#include "format/record.h"
#include "platform/files.h"

namespace korva {

bool ReadAnswersFile(const std::string& path, std::vector<std::string>& answers) {
  answers.clear();
  std::optional<std::string> read = ReadWholeFile(path);
  if (!read) return false;
  std::string text = std::move(*read);
  // A UTF-8 byte order mark at the start is dropped before splitting.
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  answers = SplitLines(text);
  return true;
}

bool WriteAnswersFile(const std::string& path, const std::vector<std::string>& answers) {
  std::string text;
  for (const std::string& answer : answers) text += answer + "\r\n";
  return WriteWholeFile(path, text);
}

std::string WorksheetAnswersFile(const std::string& workdir, const std::string& worksheet) {
  // Example: "/w/" and "tab.wss" give "/w/tab.txt"; a name with no dot keeps all of it.
  return workdir + worksheet.substr(0, worksheet.find('.')) + ".txt";
}

}  // namespace korva
