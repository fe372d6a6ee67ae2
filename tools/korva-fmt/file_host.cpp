/*
 * Serves format resources from one directory and configuration values from an optional INI file.
 * GetTextResource scans the directory for a plain file name matched without regard to case.
 * LoadConfig must succeed before ConfigValue returns anything, and it also sets and creates the
 * work directory.
 */
#include "file_host.h"

#include <fstream>

#include "app/ini_file.h"
#include "app/settings.h"
#include "platform/files.h"
#include "platform/text.h"

namespace korva {

FileFormatHost::FileFormatHost(std::filesystem::path directory)
    : directory_(std::move(directory)) {}

FileFormatHost::~FileFormatHost() = default;

std::optional<std::string> FileFormatHost::GetTextResource(std::string_view,
                                                           std::string_view fileName) {
  // Only plain names: a resource never reaches outside its directory.
  if (fileName.empty() || fileName.find_first_of("/\\") != std::string_view::npos ||
      fileName.find("..") != std::string_view::npos)
    return std::nullopt;
  std::error_code ec;
  std::string wanted = AsciiUpper(fileName);
  // With an error code, a missing or unreadable directory yields no entries, so the lookup returns
  // nullopt instead of throwing.
  for (const auto& entry : std::filesystem::directory_iterator(directory_, ec)) {
    // Upper-casing both sides lets "brief.pft" match "BRIEF.PFT"; when several names differ only
    // in case, the first in iteration order wins.
    if (AsciiUpper(entry.path().filename().string()) == wanted) return ReadWholeFile(entry.path());
  }
  return std::nullopt;
}

bool FileFormatHost::LoadConfig(const std::filesystem::path& file) {
  // IniFile takes a missing file for an empty configuration; here it is a
  // mistake in the command line.
  if (!std::ifstream(file, std::ios::binary)) return false;
  config_ = std::make_unique<IniFile>(file.string());
  // An absent key and an empty one both read as "", so whether the key exists is passed
  // separately.
  workDirectory_ = WorkDirectoryFor(config_->ReadString("MAIN", "workdir", ""),
                                    config_->ValueExists("MAIN", "workdir"));
  std::error_code ec;
  // A failure to create the directory is ignored, and the load still counts as successful.
  std::filesystem::create_directories(workDirectory_, ec);
  return true;
}

std::optional<std::string> FileFormatHost::ConfigValue(std::string_view section,
                                                       std::string_view key) {
  // Returning nullopt keeps a missing configuration or key distinct from a key set to an empty
  // value.
  if (!config_ || !config_->ValueExists(section, key)) return std::nullopt;
  return config_->ReadString(section, key, "");
}

}  // namespace korva
