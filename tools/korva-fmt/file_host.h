// A FormatHost for the command line: text resources are files of one
// directory (names matched without regard to case), and the configuration
// is an INI file.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "format/format_host.h"

namespace korva {

class FileFormatHost : public FormatHost {
 public:
  explicit FileFormatHost(std::filesystem::path directory) : directory_(std::move(directory)) {}

  // Reads an INI file; returns false when it cannot be read.
  bool LoadConfig(const std::filesystem::path& file);

  std::optional<std::string> GetTextResource(std::string_view db, std::string_view fileName) override;
  std::optional<std::string> ConfigValue(std::string_view section, std::string_view key) override;

 private:
  std::filesystem::path directory_;
  // section (upper case) -> key (upper case) -> value
  std::map<std::string, std::map<std::string, std::string>> config_;
  bool hasConfig_ = false;
};

}  // namespace korva
