/*
 * Reads a file's bytes whole by streaming its buffer into a string, giving std::nullopt for a path
 * that is no regular file, an open failure or a read error.
 */
#include "platform/files.h"

#include <fstream>
#include <sstream>

namespace korva {

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return text.str();
}

}  // namespace korva
