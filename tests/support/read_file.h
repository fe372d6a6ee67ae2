// A whole file's bytes for a test to compare; empty when it cannot be read.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace korva::test {

inline std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace korva::test
