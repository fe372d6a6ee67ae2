/*
 * Adapts the workstation's ServerLink to the pickers' DialogServer interface and supplies the
 * fallbacks. LinkDialogServer forwards single calls and converts the link's answer lines into
 * TermLine values. Its group fetch makes one request and then reads each file through the base
 * class's per-file loop. NoServer stands in for windows that have no server. LoadMenuLines trims a
 * menu file and decodes it for display.
 */
#include "dialogs/dialog_server.h"

#include "dialogs/menu_rules.h"
#include "link/resource_cache.h"
#include "link/return_codes.h"
#include "link/server_link.h"
#include "platform/text.h"

namespace korva {

int LinkDialogServer::GetTextResource(int path, std::string_view db, std::string_view file,
                                      std::vector<std::string>& lines) {
  return link_.GetTextResource(path, db, file, lines);
}

// `forward` selects ReadTerms or ReadTermsBack. The output is cleared and refilled from whatever
// the link returned, even on failure, and the link's code is passed through unchanged.
int LinkDialogServer::ReadTerms(bool forward, std::string_view db, std::string_view startTerm,
                                int count, std::optional<std::string_view> format,
                                std::vector<TermLine>& lines) {
  ResultList result;
  int rc = forward ? link_.ReadTerms(db, startTerm, count, format, result)
                   : link_.ReadTermsBack(db, startTerm, count, format, result);
  lines.clear();
  lines.reserve(result.size());
  for (const ResultLine& line : result) lines.push_back({line.value, std::string(line.text)});
  return rc;
}

int LinkDialogServer::GetTextResources(const std::vector<FileName>& files,
                                       std::vector<std::vector<std::string>>& texts) {
  std::vector<std::string> specs;
  for (const FileName& name : files) specs.push_back(FileSpec(name.path, name.db, name.file));
  std::vector<std::string> fetched;
  // One request fills the run-long cache; the files are then read from it.
  int rc = link_.GetTextResources(specs, fetched);
  // On failure, every file gets an empty line list, so `texts` still has one entry per file, and
  // the link's code is returned.
  if (rc != ServerLink::kValid) {
    texts.assign(files.size(), {});
    return rc;
  }
  // The base class is called explicitly so that this override does not recurse. Each file then
  // goes through GetTextResource.
  return DialogServer::GetTextResources(files, texts);
}

bool LinkDialogServer::CommandRunning() const {
  return link_.BusyMarker() == ServerLink::kPending;
}

}  // namespace korva

namespace korva {

namespace {

// Every command fails with kLinkFailed. CommandRunning reports false, so callers never wait on it.
class NoServer : public DialogServer {
 public:
  int GetTextResource(int, std::string_view, std::string_view, std::vector<std::string>&) override {
    return kLinkFailed;
  }
  int ReadTerms(bool, std::string_view, std::string_view, int, std::optional<std::string_view>,
                std::vector<TermLine>&) override {
    return kLinkFailed;
  }
  bool CommandRunning() const override { return false; }
};

}  // namespace

// Every file is tried even after a failure, and only the first failure code is kept. For example,
// results of 1, 2 and 7 return 2.
int DialogServer::GetTextResources(const std::vector<FileName>& files,
                                   std::vector<std::vector<std::string>>& texts) {
  texts.assign(files.size(), {});
  int result = kLinkValid;
  for (size_t i = 0; i < files.size(); ++i) {
    int rc = GetTextResource(files[i].path, files[i].db, files[i].file, texts[i]);
    if (rc != kLinkValid && result == kLinkValid) result = rc;
  }
  return result;
}

DialogServer& ServerOrNone(DialogServer* server) {
  // A single function-local instance, created on the first call and shared by every window without
  // a server.
  static NoServer none;
  return server != nullptr ? *server : none;
}

int LoadMenuLines(DialogServer& server, int path, std::string_view db, std::string_view file,
                  std::vector<std::string>& lines) {
  lines.clear();
  int rc = server.GetTextResource(path, db, file, lines);
  // The end marker is cut before decoding, so it is matched against the raw lines.
  CutAtMenuEnd(lines);
  for (std::string& line : lines) line = DecodeForDisplay(line, CodePage::Windows1251());
  return rc;
}

}  // namespace korva
