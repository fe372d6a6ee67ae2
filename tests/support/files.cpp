/*
 * Reads a file's bytes whole, or writes bytes to a file, replacing any old content and creating
 * its missing parent folders first.
 */
#include "support/files.h"

#include <fstream>
#include <iterator>

namespace korva::test {

std::string ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  // A bare file name has no parent path, so no folders are created for it.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace korva::test
