// What the pickers ask of the server: menu files through the run-long cache
// and walks of the dictionary. The workstation passes LinkDialogServer over
// its ServerLink; tests and benchmarks may pass their own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korva {

class ServerLink;

// One answer line of a dictionary walk: the number before the first "#"
// and the text after it. Line 0 is the return code, as its text.
struct TermLine {
  int32_t count = 0;
  std::string text;
};

class DialogServer {
 public:
  virtual ~DialogServer() = default;
  // A server text file's lines (none for a missing or empty file). Returns
  // the command result: 1 valid, 2 failed, 7 another command running.
  virtual int GetTextResource(int path, std::string_view db, std::string_view file,
                              std::vector<std::string>& lines) = 0;
  // "H" (forward) or "P" (backward) from the start term, at most `count`
  // terms, with the result format when there is one.
  virtual int ReadTerms(bool forward, std::string_view db, std::string_view startTerm, int count,
                        std::optional<std::string_view> format, std::vector<TermLine>& lines) = 0;
  // True while a server command is running (a second one would be refused).
  virtual bool CommandRunning() const = 0;

  // Several files at once, `texts[i]` the lines of `files[i]` (none for a
  // missing file). The link asks for them in one group request; this
  // default asks file by file. Returns 1, or the first failed command's
  // result.
  struct FileName {
    int path = 10;
    std::string db;
    std::string file;
  };
  virtual int GetTextResources(const std::vector<FileName>& files,
                               std::vector<std::vector<std::string>>& texts);
};

// The workstation's link as the pickers' server. The link is borrowed and
// must outlive this object.
class LinkDialogServer : public DialogServer {
 public:
  explicit LinkDialogServer(ServerLink& link) : link_(link) {}
  int GetTextResource(int path, std::string_view db, std::string_view file,
                      std::vector<std::string>& lines) override;
  int ReadTerms(bool forward, std::string_view db, std::string_view startTerm, int count,
                std::optional<std::string_view> format, std::vector<TermLine>& lines) override;
  bool CommandRunning() const override;
  int GetTextResources(const std::vector<FileName>& files,
                       std::vector<std::vector<std::string>>& texts) override;

 private:
  ServerLink& link_;
};

}  // namespace korva

namespace korva {

// The server, or for a window created without one a server whose every
// command fails.
DialogServer& ServerOrNone(DialogServer* server);

// A menu file's lines for showing: fetched through the cache, cut before
// its end marker, each line decoded as UTF-8 when it is, else from the
// workstation code page. Returns the command result.
int LoadMenuLines(DialogServer& server, int path, std::string_view db, std::string_view file,
                  std::vector<std::string>& lines);

}  // namespace korva
