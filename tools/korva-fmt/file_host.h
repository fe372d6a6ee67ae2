// A FormatHost for the command line: text resources are files of one
// directory (names matched without regard to case); the configuration, when
// one is loaded, is read as the workstation reads it, work directory
// included.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "format/format_host.h"

namespace korva {

class IniFile;

class FileFormatHost : public FormatHost {
 public:
  explicit FileFormatHost(std::filesystem::path directory);
  ~FileFormatHost() override;

  // Reads a configuration file; returns false when it cannot be read. The
  // work directory it names (or the workstation's default) is created when
  // missing.
  bool LoadConfig(const std::filesystem::path& file);

  std::optional<std::string> GetTextResource(std::string_view db,
                                             std::string_view fileName) override;
  std::optional<std::string> ConfigValue(std::string_view section, std::string_view key) override;
  // Empty without a configuration: the file selectors then do nothing.
  std::string WorkDirectory() override { return workDirectory_; }

 private:
  std::filesystem::path directory_;
  std::unique_ptr<IniFile> config_;
  std::string workDirectory_;
};

}  // namespace korva
