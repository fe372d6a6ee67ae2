// Selectors that reach the workstation itself: client files, programs and
// client libraries.
//
// A format comes from the server, so none of these may let a format take
// over the workstation: files are read, written and deleted only inside the
// work directory, and programs and libraries run only when the
// configuration names them (keys AllowPrograms and AllowLibraries of
// section Main, lists separated by ";").
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>
extern char** environ;
#endif

#include "functions/uf_helpers.h"
#include "functions/uf_state.h"
#include "platform/files.h"

namespace korva {
namespace {
using namespace uf;
namespace fs = std::filesystem;

const char kDecodeError[] = "Format error &uf('+9D...";
// The result buffer of a client library grows by this much at a time, up to
// the limit, as long as the function asks for more.
constexpr int32_t kLibraryBufferStep = 32000;
constexpr int32_t kLibraryBufferLimit = 64 * 1024 * 1024;
constexpr uintmax_t kMaxEmbeddedFile = 16 * 1024 * 1024;

bool Allowed(UfCall& c, std::string_view key, std::string_view name) {
  if (!c.Host() || name.empty()) return false;
  std::optional<std::string> list = c.Host()->ConfigValue("Main", key);
  if (!list) return false;
  for (std::string_view entry : Split(*list, ';'))
    if (Trim(entry) == name) return true;
  return false;
}

// Both separators are accepted in names that formats write.
fs::path PathFromFormat(std::string_view name) {
  std::string s(name);
  std::replace(s.begin(), s.end(), '\\', '/');
  return fs::path(s);
}

// Whether p is root or lies below it (both resolved).
bool Contains(const fs::path& root, const fs::path& p) {
  auto [r, q] = std::mismatch(root.begin(), root.end(), p.begin(), p.end());
  return r == root.end();
}

// The resolved path of a name (relative names taken from the work
// directory), or nothing when it lies outside the work directory — by an
// absolute path, by "..", or through a link.
std::optional<fs::path> InsideWorkDirectory(UfCall& c, std::string_view name) {
  if (!c.Host() || name.empty()) return std::nullopt;
  std::string work = c.Host()->WorkDirectory();
  if (work.empty()) return std::nullopt;
  std::error_code ec;
  fs::path root = fs::canonical(PathFromFormat(work), ec);
  if (ec) return std::nullopt;
  fs::path p = PathFromFormat(name);
  if (p.is_relative()) p = root / p;
  fs::path resolved = fs::weakly_canonical(p, ec);
  if (ec || !Contains(root, resolved)) return std::nullopt;
  // weakly_canonical resolves every link that leads somewhere; one left is
  // dangling and would be followed by a write.
  if (fs::is_symlink(fs::symlink_status(resolved, ec))) return std::nullopt;
  return resolved;
}

bool MaskMatches(std::string_view mask, std::string_view name) {
  // Iterative "*" and "?" matching; letters compared without regard to case.
  size_t m = 0, n = 0, starM = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (m < mask.size() && mask[m] == '*') {
      starM = m++;
      starN = n;
    } else if (m < mask.size() && (mask[m] == '?' || AsciiUpper(mask[m]) == AsciiUpper(name[n]))) {
      ++m;
      ++n;
    } else if (starM != std::string_view::npos) {
      m = starM + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

// The files (not directories) matching a mask, sorted by name.
std::vector<fs::path> MatchingFiles(UfCall& c, std::string_view maskText) {
  std::vector<fs::path> found;
  fs::path mask = PathFromFormat(maskText);
  std::string pattern = mask.filename().string();
  auto dir =
      InsideWorkDirectory(c, mask.has_parent_path() ? mask.parent_path().string() + "/." : ".");
  if (pattern.empty() || !dir) return found;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(*dir, ec)) {
    std::error_code typeEc;
    if (entry.is_directory(typeEc) || !MaskMatches(pattern, entry.path().filename().string()))
      continue;
    found.push_back(entry.path());
  }
  std::sort(found.begin(), found.end());
  return found;
}

// "+9K" mask -> deletes the matching files of the work directory
int DeleteFiles(UfCall& c) {
  for (const fs::path& file : MatchingFiles(c, c.Input())) {
    std::error_code ec;
    fs::remove(file, ec);
  }
  return 0;
}

// "+9D" name "#" occurrence -> field 953's embedded file written out
int WriteEmbeddedFile(UfCall& c) {
  std::string_view in = c.Input();
  size_t hash = in.rfind('#');
  if (hash == std::string_view::npos) return 0;
  std::string name(in.substr(0, hash));
  std::string_view occText = in.substr(hash + 1);
  int occ = occText == "*" ? c.Iteration() : StrToIntDef(occText, 0);
  int n = RecordFindOccurrence(c.Record(), 953, occ);
  std::string field = RecordField(c.Record(), n);
  auto sub = [&field](char code) {
    auto v = SubfieldValue(field, code);
    if (!v) v = SubfieldValue(field, static_cast<char>(code + 32));
    return v ? std::string(*v) : std::string();
  };
  if (!PathFromFormat(name).has_extension()) name += "." + sub('A');
  auto target = InsideWorkDirectory(c, name);
  if (!target) return c.Result() = kDecodeError, 0;
  std::string content = PercentDecodeBytes(sub('B'));
  std::ofstream out(*target, std::ios::binary | std::ios::trunc);
  if (!out || !out.write(content.data(), static_cast<std::streamsize>(content.size())))
    c.Result() = kDecodeError;
  return 0;
}

// "+9J" mask -> the first matching file as an embedded-file field
int ReadEmbeddedFile(UfCall& c) {
  for (const fs::path& file : MatchingFiles(c, c.Input())) {
    std::error_code ec;
    if (fs::file_size(file, ec) > kMaxEmbeddedFile || ec) continue;
    std::optional<std::string> content = ReadWholeFile(file);
    if (!content) continue;
    std::string ext = file.extension().string();
    c.Result() = "^A" + (ext.empty() ? ext : ext.substr(1)) + "^B" + PercentEncodeBytes(*content);
    return 0;
  }
  return 0;
}

// A command line split into arguments: blanks separate, double quotes group.
std::vector<std::string> CommandArguments(std::string_view line) {
  std::vector<std::string> args;
  std::string current;
  bool quoted = false, any = false;
  for (char ch : line) {
    if (ch == '"') {
      quoted = !quoted;
      any = true;
    } else if (ch == ' ' && !quoted) {
      if (any) args.push_back(current);
      current.clear();
      any = false;
    } else {
      current += ch;
      any = true;
    }
  }
  if (any) args.push_back(current);
  return args;
}

// "+2" command line -> runs an allowed program and waits for it to end
int RunProgram(UfCall& c) {
  std::vector<std::string> args = CommandArguments(c.Input());
  if (args.empty() || !Allowed(c, "AllowPrograms", args[0])) return 0;
#ifdef _WIN32
  std::string line(c.Input());
  STARTUPINFOA si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESHOWWINDOW;
  si.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION pi{};
  if (CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                     &pi)) {
    WaitForSingleObject(pi.hProcess, INFINITE);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
  }
#else
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0) {
    int status;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
#endif
  return 0;
}

using LibraryFunction = int32_t (*)(const char* text, char* buffer, int32_t capacity);

void* LoadClientLibrary(UfCall& c, const std::string& name) {
  std::string key = Utf8ToUpper(name);
  auto it = c.state.libraryCache.find(key);
  if (it != c.state.libraryCache.end()) return it->second;
#ifdef _WIN32
  void* handle = LoadLibraryA(name.c_str());
#else
  void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
#endif
  if (handle) c.state.libraryCache[key] = handle;
  return handle;
}

// "+8" library "," function "," text -> what an allowed library function
// writes into the result buffer
int CallLibrary(UfCall& c) {
  std::string_view in = c.Input();
  size_t a = in.find(',');
  size_t b = a == std::string_view::npos ? a : in.find(',', a + 1);
  if (b == std::string_view::npos) return 0;
  std::string library(in.substr(0, a));
  // "*" marks the other calling convention; on this platform both are the C one.
  if (!library.empty() && library[0] == '*') library.erase(0, 1);
  std::string function(in.substr(a + 1, b - a - 1));
  std::string text(in.substr(b + 1));
  if (!Allowed(c, "AllowLibraries", library)) return 0;
  void* handle = LoadClientLibrary(c, library);
  if (!handle) return 0;
#ifdef _WIN32
  auto fn = reinterpret_cast<LibraryFunction>(
      GetProcAddress(static_cast<HMODULE>(handle), function.c_str()));
#else
  auto fn = reinterpret_cast<LibraryFunction>(dlsym(handle, function.c_str()));
#endif
  if (!fn) return 0;
  int32_t capacity = kLibraryBufferStep;
  std::vector<char> buffer(capacity + 1, '\0');
  try {
    while (fn(text.c_str(), buffer.data(), capacity) == -1) {
      if (capacity > kLibraryBufferLimit - kLibraryBufferStep) return 0;
      capacity += kLibraryBufferStep;
      buffer.assign(capacity + 1, '\0');
    }
  } catch (...) {
    return 0;
  }
  buffer[capacity] = '\0';
  c.Result().assign(buffer.data(), strnlen(buffer.data(), capacity));
  return 0;
}
}  // namespace

void RegisterClientSelectors(SelectorTable& t) {
  t["+9K"] = DeleteFiles;
  t["+9D"] = WriteEmbeddedFile;
  t["+9J"] = ReadEmbeddedFile;
  t["+2"] = RunProgram;
  t["+8"] = CallLibrary;
}

}  // namespace korva
