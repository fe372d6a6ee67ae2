/*
 * Wires the engine to a link host given the shell host, so members must initialize in declared
 * order.
 */
#include "app/workstation_formats.h"

#include "app/ini_file.h"

namespace korva {

WorkstationFormats::WorkstationFormats(ServerLink& link, const IniFile& config,
                                       const std::string& workdir)
    : shellHost_(config, workdir), linkHost_(link, &shellHost_), engine_(&linkHost_) {
  engine_.SetFunctionLibrary(&library_);
}

std::optional<std::string> WorkstationFormats::ShellHost::ConfigValue(std::string_view section,
                                                                      std::string_view key) {
  // Absence gives nullopt, telling a missing key from an empty value.
  if (!config_.ValueExists(section, key)) return std::nullopt;
  return config_.ReadString(section, key, "");
}

}  // namespace korva
