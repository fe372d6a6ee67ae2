// Whole files for tests: what a program wrote, and fixtures to write.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace korva::test {

// The bytes of a file; empty when it cannot be read (the expectation that
// follows then fails on the text).
std::string ReadFileBytes(const std::filesystem::path& path);

// Writes `bytes` to `path`, creating the folders above it.
void WriteFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace korva::test
