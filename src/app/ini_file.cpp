#include "app/ini_file.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace korva {
namespace {

bool SameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x < 128) x = static_cast<unsigned char>(std::tolower(x));
    if (y < 128) y = static_cast<unsigned char>(std::tolower(y));
    if (x != y) return false;
  }
  return true;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

}  // namespace

int ParseDecimal(std::string_view text, bool& ok) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  ok = !text.empty() && ec == std::errc() && end == text.data() + text.size();
  return ok ? value : 0;
}

IniFile::IniFile(std::string path) : path_(std::move(path)) {
  std::ifstream in(path_, std::ios::binary);
  if (!in) {
    sections_.push_back({});
    return;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  Parse(buffer.str());
}

void IniFile::Parse(std::string_view text) {
  // The file is written back with its own line ends; a new one gets the
  // system's.
  size_t firstBreak = text.find('\n');
  if (firstBreak != std::string_view::npos)
    lineEnd_ = firstBreak > 0 && text[firstBreak - 1] == '\r' ? "\r\n" : "\n";
  sections_.clear();
  sections_.push_back({});
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string_view trimmed = Trim(line);
    if (trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']') {
      sections_.push_back({std::string(Trim(trimmed.substr(1, trimmed.size() - 2))), {}});
      continue;
    }
    size_t eq = line.find('=');
    if (trimmed.empty() || trimmed.front() == ';' || eq == std::string_view::npos) {
      sections_.back().entries.push_back({"", "", std::string(line)});
      continue;
    }
    std::string key(Trim(line.substr(0, eq)));
    std::string value(line.substr(eq + 1));
    if (!value.empty() && value.back() == '\r') value.pop_back();
    sections_.back().entries.push_back({std::move(key), std::move(value), ""});
  }
}

const IniFile::Entry* IniFile::Find(std::string_view section, std::string_view key) const {
  for (const Section& s : sections_) {
    if (!SameNoCase(s.name, section) || s.name.empty()) continue;
    for (const Entry& e : s.entries)
      if (!e.key.empty() && SameNoCase(e.key, key)) return &e;
  }
  return nullptr;
}

bool IniFile::ValueExists(std::string_view section, std::string_view key) const {
  return Find(section, key) != nullptr;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const {
  const Entry* e = Find(section, key);
  return e ? e->value : std::string(defaultValue);
}

int IniFile::ReadInteger(std::string_view section, std::string_view key, int defaultValue) const {
  const Entry* e = Find(section, key);
  if (!e) return defaultValue;
  bool ok = false;
  int value = ParseDecimal(e->value, ok);
  return ok ? value : defaultValue;
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const {
  const Entry* e = Find(section, key);
  if (!e) return defaultValue;
  std::string_view v = Trim(e->value);
  if (SameNoCase(v, "true")) return true;
  if (SameNoCase(v, "false")) return false;
  bool ok = false;
  int value = ParseDecimal(v, ok);
  return ok ? value != 0 : defaultValue;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  for (Section& s : sections_) {
    if (s.name.empty() || !SameNoCase(s.name, section)) continue;
    for (Entry& e : s.entries) {
      if (!e.key.empty() && SameNoCase(e.key, key)) {
        e.value = value;
        return;
      }
    }
  }
  for (Section& s : sections_) {
    if (!s.name.empty() && SameNoCase(s.name, section)) {
      s.entries.push_back({std::string(key), std::string(value), ""});
      return;
    }
  }
  sections_.push_back({std::string(section), {{std::string(key), std::string(value), ""}}});
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
  WriteString(section, key, std::to_string(value));
}

std::string IniFile::Text() const {
  std::string out;
  for (const Section& s : sections_) {
    if (!s.name.empty()) out += "[" + s.name + "]" + lineEnd_;
    for (const Entry& e : s.entries)
      out += (e.key.empty() ? e.raw : e.key + "=" + e.value) + lineEnd_;
  }
  return out;
}

bool IniFile::UpdateFile() const {
  if (path_.empty()) return false;
  std::ofstream out(path_, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out << Text();
  return static_cast<bool>(out);
}

}  // namespace korva
