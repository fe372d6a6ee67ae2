// The server's data directory:
//   system/       path 0: users.txt, the upper-case table, system menus
//   deposit/      path 1
//   db/NAME/      path 10: the text files of database NAME (NAME.fst, *.pft, *.mnu ...)
//   store/NAME.sqlite   the records and the dictionary of database NAME
// Names from requests are matched against the directory without regard to
// case; a name that could leave its directory is treated as missing.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace korva::server {

// True when the name is a plain file or directory name: not empty, and no
// "/", "\", ".." or NUL in it.
bool IsPlainName(std::string_view name);

// The entry of `dir` whose name equals `name` without regard to case (the
// name may be UTF-8 or Windows-1251). An exact match wins.
std::optional<std::filesystem::path> FindNoCase(const std::filesystem::path& dir,
                                                std::string_view name);

class DataDirectory {
 public:
  explicit DataDirectory(std::filesystem::path root) : root_(std::move(root)) {}

  const std::filesystem::path& Root() const { return root_; }
  std::filesystem::path SystemDir() const { return root_ / "system"; }
  std::filesystem::path StoreDir() const { return root_ / "store"; }

  // The directory of database `name`, when it exists.
  std::optional<std::filesystem::path> DatabaseDir(std::string_view name) const;
  // The directory of a text path number: 0 system, 1 deposit, 10 the database.
  std::optional<std::filesystem::path> PathDir(int pathNumber, std::string_view db) const;
  // A file of a path; std::nullopt when it is missing or the name is not plain.
  // With a language ("en"), the file's variant for it is taken when there
  // is one: "LANG_en.wss" for "LANG.wss", "stt_en.mnu" for "stt.mnu".
  std::optional<std::filesystem::path> FindFile(int pathNumber, std::string_view db,
                                                std::string_view fileName,
                                                std::string_view language = {}) const;
  // The text of a FileSpec "path.db.file"; std::nullopt when it is missing.
  std::optional<std::string> ReadFileSpec(std::string_view spec,
                                          std::string_view language = {}) const;

 private:
  std::filesystem::path root_;
};

}  // namespace korva::server
