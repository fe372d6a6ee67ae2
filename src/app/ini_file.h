// The configuration file held in memory, as the workstation reads it: one
// read at start, writes only where the program asks for them. Section and
// key names are compared without regard to ASCII letter case, so "Main" and
// "MAIN" name one section. Values are bytes as the file holds them (the
// workstation code page); nothing is converted here.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korva {

class IniFile {
 public:
  IniFile() = default;
  // Reads `path`; a missing file gives an empty configuration that
  // UpdateFile() will create.
  explicit IniFile(std::string path);

  const std::string& Path() const { return path_; }
  bool ValueExists(std::string_view section, std::string_view key) const;

  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view defaultValue) const;
  // A value that is not a decimal integer gives the default.
  int ReadInteger(std::string_view section, std::string_view key, int defaultValue) const;
  // "0" is false, any other number true; "true"/"false" are accepted too.
  bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;

  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int value);
  // Writes the whole configuration back to its file. False when the file
  // cannot be written.
  bool UpdateFile() const;

  // The text UpdateFile() writes, with the line ends the file was read
  // with.
  std::string Text() const;
  void Parse(std::string_view text);

 private:
  struct Entry {
    std::string key;  // empty for a line kept as it stands (comment, blank)
    std::string value;
    std::string raw;
  };
  struct Section {
    std::string name;
    std::vector<Entry> entries;
  };
  const Entry* Find(std::string_view section, std::string_view key) const;

  std::string path_;
#ifdef _WIN32
  std::string lineEnd_ = "\r\n";
#else
  std::string lineEnd_ = "\n";
#endif
  std::vector<Section> sections_;  // section 0 with an empty name holds lines before the first
};

}  // namespace korva
