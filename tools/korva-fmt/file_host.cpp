#include "file_host.h"

#include <fstream>
#include <sstream>

#include "format/record.h"
#include "platform/text.h"

namespace korva {

namespace {

std::string Trim(std::string_view text) {
  size_t b = text.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  size_t e = text.find_last_not_of(" \t");
  return std::string(text.substr(b, e - b + 1));
}

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}
}  // namespace

std::optional<std::string> FileFormatHost::GetTextResource(std::string_view, std::string_view fileName) {
  // Only plain names: a resource never reaches outside its directory.
  if (fileName.empty() || fileName.find_first_of("/\\") != std::string_view::npos ||
      fileName.find("..") != std::string_view::npos)
    return std::nullopt;
  std::error_code ec;
  std::string wanted = AsciiUpper(fileName);
  for (const auto& entry : std::filesystem::directory_iterator(directory_, ec)) {
    if (AsciiUpper(entry.path().filename().string()) == wanted) return ReadFile(entry.path());
  }
  return std::nullopt;
}

bool FileFormatHost::LoadConfig(const std::filesystem::path& file) {
  auto text = ReadFile(file);
  if (!text) return false;
  std::string section;
  for (const std::string& raw : SplitLines(*text)) {
    std::string line = Trim(raw);
    if (line.empty() || line[0] == ';') continue;
    if (line.front() == '[' && line.back() == ']') {
      section = AsciiUpper(Trim(std::string_view(line).substr(1, line.size() - 2)));
      continue;
    }
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    config_[section][AsciiUpper(Trim(std::string_view(line).substr(0, eq)))] =
        Trim(std::string_view(line).substr(eq + 1));
  }
  hasConfig_ = true;
  return true;
}

std::optional<std::string> FileFormatHost::ConfigValue(std::string_view section, std::string_view key) {
  if (!hasConfig_) return std::nullopt;
  auto s = config_.find(AsciiUpper(section));
  if (s == config_.end()) return std::nullopt;
  auto k = s->second.find(AsciiUpper(key));
  if (k == s->second.end()) return std::nullopt;
  return k->second;
}

}  // namespace korva
