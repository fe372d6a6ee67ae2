/*
 * Resolves names from requests to paths under the data directory. Every lookup goes through
 * FindNoCase, which refuses names that are not plain, tries the exact name, and otherwise scans
 * the directory comparing case-folded names. PathDir maps a path number to system/, deposit/ or a
 * database's directory under db/. FindFile looks for a regular file there, trying the language
 * variant first. ReadFileSpec splits a "path.db.file" spec and reads the file that FindFile
 * returns.
 */
#include "server/data_dir.h"

#include <system_error>

#include "link/return_codes.h"
#include "platform/text.h"

namespace korva::server {

namespace fs = std::filesystem;

namespace {

// Both sides of a comparison are folded here, so a UTF-8 name and a Windows-1251 name with the
// same letters fold to the same upper-case UTF-8 string. Bytes that are not valid UTF-8 are taken
// as Windows-1251.
std::string FoldName(std::string_view name) {
  if (IsValidUtf8(name)) return Utf8ToUpper(name);
  return Utf8ToUpper(CodePage::Windows1251().ToUtf8(name));
}

}  // namespace

bool IsPlainName(std::string_view name) {
  if (name.empty()) return false;
  // The explicit length 3 keeps the NUL in the set; the literal alone would stop at the NUL and
  // check only "/" and "\".
  if (name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) return false;
  // Any ".." is refused, even inside a name such as "a..b".
  if (name.find("..") != std::string_view::npos) return false;
  return true;
}

std::optional<fs::path> FindNoCase(const fs::path& dir, std::string_view name) {
  if (!IsPlainName(name)) return std::nullopt;
  std::error_code ec;
  fs::path exact = dir / fs::path(std::string(name));
  if (fs::exists(exact, ec)) return exact;
  std::string folded = FoldName(name);
  // If the directory cannot be read, ec is set and the loop ends with nullopt. Otherwise the first
  // entry in directory order whose folded name matches wins.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string entry = it->path().filename().string();
    if (FoldName(entry) == folded) return it->path();
  }
  return std::nullopt;
}

std::optional<fs::path> DataDirectory::DatabaseDir(std::string_view name) const {
  std::optional<fs::path> dir = FindNoCase(root_ / "db", name);
  std::error_code ec;
  // An entry that matches but is not a directory counts as no database.
  if (!dir || !fs::is_directory(*dir, ec)) return std::nullopt;
  return dir;
}

std::optional<fs::path> DataDirectory::PathDir(int pathNumber, std::string_view db) const {
  switch (pathNumber) {
    case kSystemPath:
      return root_ / "system";
    case kDepositPath:
      return root_ / "deposit";
    case kDatabasePath:
      return DatabaseDir(db);
    default:
      return std::nullopt;
  }
}

std::optional<fs::path> DataDirectory::FindFile(int pathNumber, std::string_view db,
                                                std::string_view fileName,
                                                std::string_view language) const {
  std::optional<fs::path> dir = PathDir(pathNumber, db);
  if (!dir) return std::nullopt;
  auto regular = [&dir](std::string_view name) -> std::optional<fs::path> {
    std::optional<fs::path> file = FindNoCase(*dir, name);
    std::error_code ec;
    if (!file || !fs::is_regular_file(*file, ec)) return std::nullopt;
    return file;
  };
  // For "stt.mnu" with "en", the dot is at 3, so stem is "stt", extension is ".mnu" and the
  // variant is "stt_en.mnu". A name without a dot simply gets "_en" appended. If the variant is
  // missing, the plain name is tried.
  if (!language.empty() && IsPlainName(fileName)) {
    size_t dot = fileName.rfind('.');
    std::string_view stem = fileName.substr(0, dot);
    std::string_view extension = dot == std::string_view::npos ? "" : fileName.substr(dot);
    std::string localized = std::string(stem) + "_" + std::string(language);
    localized += extension;
    if (std::optional<fs::path> file = regular(localized)) return file;
  }
  return regular(fileName);
}

std::optional<std::string> DataDirectory::ReadFileSpec(std::string_view spec,
                                                       std::string_view language) const {
  // The first dot ends the path number and the second ends the database name; the rest is the file
  // name and may hold more dots. For example, "10.BOOKS.stt.mnu" gives path 10, database "BOOKS"
  // and file "stt.mnu". The database part may be empty for paths 0 and 1.
  size_t dot1 = spec.find('.');
  if (dot1 == std::string_view::npos) return std::nullopt;
  size_t dot2 = spec.find('.', dot1 + 1);
  if (dot2 == std::string_view::npos) return std::nullopt;
  std::string_view number = spec.substr(0, dot1);
  // At most four digits, so the number cannot overflow int; numbers other than 0, 1 and 10 then
  // fail in PathDir.
  if (number.empty() || number.size() > 4) return std::nullopt;
  int path = 0;
  for (char c : number) {
    if (c < '0' || c > '9') return std::nullopt;
    path = path * 10 + (c - '0');
  }
  std::optional<fs::path> file =
      FindFile(path, spec.substr(dot1 + 1, dot2 - dot1 - 1), spec.substr(dot2 + 1), language);
  if (!file) return std::nullopt;
  return ReadWholeFile(*file);
}

}  // namespace korva::server
