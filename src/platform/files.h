// Reading a whole file into memory, the one way the programs do it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace korva {

// The bytes of a regular file, or std::nullopt when `path` names no regular
// file or it cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

}  // namespace korva
