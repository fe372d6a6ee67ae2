/*
 * Holds an INI file as ordered sections of entries, so that writing it back reproduces every
 * comment, blank and unparsed line as it was read. The constructor reads the whole file and Parse
 * splits it into sections. Find serves every reader, and WriteString edits an entry in place or
 * appends one. Text rebuilds the lines, and UpdateFile writes them over the file.
 */
#include "app/ini_file.h"

#include <fstream>
#include <sstream>

#include "platform/text.h"

namespace korva {
IniFile::IniFile(std::string path) : path_(std::move(path)) {
  std::ifstream in(path_, std::ios::binary);
  // A missing or unreadable file gets the unnamed leading section that Parse would make, so the
  // object looks like an empty file's.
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
  // Only the first line end is examined: "a\r\nb\n" is written back with "\r\n" throughout. A text
  // with no newline keeps the platform default.
  if (firstBreak != std::string_view::npos)
    lineEnd_ = firstBreak > 0 && text[firstBreak - 1] == '\r' ? "\r\n" : "\n";
  sections_.clear();
  sections_.push_back({});
  size_t pos = 0;
  for (std::string_view line; NextLine(text, pos, line);) {
    std::string_view trimmed = Trim(line, kBlanksAndBreaks);
    // A header is a trimmed line with brackets at both ends, so "[ Main ]" names Main. A bare "[]"
    // gives an empty name, which Find and WriteString pass over.
    if (trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']') {
      std::string_view name = trimmed.substr(1, trimmed.size() - 2);
      sections_.push_back({std::string(Trim(name, kBlanksAndBreaks)), {}});
      continue;
    }
    size_t eq = line.find('=');
    // Blank lines, lines starting with ';' and lines without '=' keep their whole text in raw,
    // under an empty key.
    if (trimmed.empty() || trimmed.front() == ';' || eq == std::string_view::npos) {
      sections_.back().entries.push_back({"", "", std::string(line)});
      continue;
    }
    std::string key(Trim(line.substr(0, eq), kBlanksAndBreaks));
    // Only the key is trimmed. "Port = 80" stores the value " 80", which is written back as "Port=
    // 80". ReadInteger and ReadBool trim the value; ReadString does not.
    std::string value(line.substr(eq + 1));
    sections_.back().entries.push_back({std::move(key), std::move(value), ""});
  }
}

const IniFile::Entry* IniFile::Find(std::string_view section, std::string_view key) const {
  for (const Section& s : sections_) {
    // Sections are searched in file order, so among duplicates the first matching key wins. The
    // unnamed leading section is never searched.
    if (!EqualsIgnoringAsciiCase(s.name, section) || s.name.empty()) continue;
    for (const Entry& e : s.entries)
      if (!e.key.empty() && EqualsIgnoringAsciiCase(e.key, key)) return &e;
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
  return ParseDecimal(Trim(e->value, kBlanksAndBreaks)).value_or(defaultValue);
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const {
  const Entry* e = Find(section, key);
  if (!e) return defaultValue;
  std::string_view v = Trim(e->value, kBlanksAndBreaks);
  if (EqualsIgnoringAsciiCase(v, "true")) return true;
  if (EqualsIgnoringAsciiCase(v, "false")) return false;
  std::optional<int32_t> value = ParseDecimal(v);
  return value ? *value != 0 : defaultValue;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  for (Section& s : sections_) {
    if (s.name.empty() || !EqualsIgnoringAsciiCase(s.name, section)) continue;
    for (Entry& e : s.entries) {
      if (!e.key.empty() && EqualsIgnoringAsciiCase(e.key, key)) {
        e.value = value;
        return;
      }
    }
  }
  // A key found nowhere is appended to the first section of that name. A section found nowhere is
  // added at the end.
  for (Section& s : sections_) {
    if (!s.name.empty() && EqualsIgnoringAsciiCase(s.name, section)) {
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
  // A default-constructed IniFile has no path, so it is never written.
  if (path_.empty()) return false;
  std::ofstream out(path_, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out << Text();
  return static_cast<bool>(out);
}

}  // namespace korva
