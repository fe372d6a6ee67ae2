// ServerCore: everything the server does with a request, without sockets.
// The listener hands it the content of a packet on a worker thread together
// with that thread's WorkerContext, and writes back the answer it returns.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "format/engine.h"
#include "format/format_host.h"
#include "functions/uf_library.h"
#include "server/answer.h"
#include "server/data_dir.h"
#include "server/database.h"
#include "server/request.h"
#include "server/users.h"

namespace korva::server {

class ServerCore;

// What the format language may reach on the server: the text files of the
// data directory (a database's own first, then system/), and, given the
// database set, other records (REF) and the dictionary (L). It has no server
// to fall back to, so what it cannot do ends the format with code 999. Files
// are kept in memory and read again when they change on disk.
class ServerFormatHost : public FormatHost {
 public:
  explicit ServerFormatHost(const DataDirectory& data, DatabaseSet* databases = nullptr)
      : databases_(databases), data_(data) {}
  std::optional<std::string> GetTextResource(std::string_view db,
                                             std::string_view fileName) override;
  // A record that does not exist or is deleted reads as an empty record.
  bool ReadRecord(std::string_view db, int mfn, TDbRecord& record) override;
  std::optional<int> LookupTerm(std::string_view db, std::string_view term) override;
  // A request begins. `language` is the request's: its variants of the text
  // files (card_en.pft beside card.pft) are read in their place. Each file is
  // looked for once a request: a statistics element formats every record
  // with the same menus, and finding them again on disk for each record cost
  // more than the counting.
  void StartRequest(std::string_view language) {
    language_ = language;
    requestFiles_.clear();
  }
  const std::string& Language() const { return language_; }
  const DataDirectory& Data() const { return data_; }
  DatabaseSet* Databases() const { return databases_; }

 private:
  // The file on disk, through the cache of texts kept across requests while
  // the file is unchanged.
  std::optional<std::string> FindTextFile(std::string_view db, std::string_view fileName);
  Database* OpenDatabase(std::string_view db);

  DatabaseSet* databases_;
  struct CachedFile {
    std::filesystem::file_time_type modified;
    std::string text;
  };
  const DataDirectory& data_;
  std::string language_;
  std::map<std::string, CachedFile> cache_;
  // What this request found for each database and file name (nullopt: none).
  std::map<std::string, std::optional<std::string>, std::less<>> requestFiles_;
};

// One per worker thread: the format engine and the function library are not
// re-entrant.
struct WorkerContext {
  explicit WorkerContext(const DataDirectory& data, DatabaseSet* databases = nullptr)
      : host(data, databases), engine(&host) {
    StartRequest();
  }
  // Global variables and the function library's state of one request must
  // not leak into the next one, which may come from another client.
  void StartRequest(std::string_view language = {}) {
    host.StartRequest(language);
    library = std::make_unique<UfLibrary>();
    engine.SetFunctionLibrary(library.get());
    RecordInit(engine.GlobalRecord());
  }

  // A second context for the same request on another thread: the same
  // files, databases, language and character tables, its own engine,
  // function library and file cache.
  std::unique_ptr<WorkerContext> Sibling() const {
    auto sibling = std::make_unique<WorkerContext>(host.Data(), host.Databases());
    sibling->StartRequest(host.Language());
    sibling->engine.CopyCharacterTables(engine);
    return sibling;
  }

  ServerFormatHost host;
  FormatEngine engine;
  std::unique_ptr<UfLibrary> library;
};

struct ServerOptions {
  std::filesystem::path dataDir;
  size_t maxClients = 1000;
  bool log = true;
  // Where records and sessions live; none: the embedded store of dataDir.
  std::shared_ptr<StoreProvider> store;
};

// A command handler fills the data lines of the answer.
using CommandHandler =
    std::function<void(ServerCore&, const Request&, WorkerContext&, AnswerLines&)>;

class ServerCore {
 public:
  // Throws StoreError when the store's registrations cannot be reached.
  explicit ServerCore(ServerOptions options);

  // Reloads system/users.txt.
  void LoadUsers();
  UserTable& Users() { return users_; }
  ClientRegistry& Registry() { return *registry_; }
  const DataDirectory& Data() const { return data_; }
  DatabaseSet& Databases() { return databases_; }

  // The answer to a packet's content; std::nullopt when the content is not a
  // request at all (the connection is then closed without an answer).
  std::optional<std::string> Handle(std::string_view content, WorkerContext& worker);
  // The data lines for a parsed request.
  AnswerLines Dispatch(const Request& request, WorkerContext& worker);

  // Adds or replaces the handler of a command code.
  void SetHandler(char code, CommandHandler handler) { handlers_[code] = std::move(handler); }

 private:
  ServerOptions options_;
  DataDirectory data_;
  UserTable users_;
  std::shared_ptr<StoreProvider> store_;
  std::unique_ptr<ClientRegistry> registry_;
  DatabaseSet databases_;
  std::map<char, CommandHandler> handlers_;
};

// The handlers, one file per family.
void RegisterSessionCommands(ServerCore& core);     // A, B, N
void RegisterFileCommands(ServerCore& core);        // L
void RegisterRecordCommands(ServerCore& core);      // O, D, G
void RegisterTermCommands(ServerCore& core);        // H, P, I, K
void RegisterPrintCommands(ServerCore& core);       // 7
void RegisterStatisticsCommands(ServerCore& core);  // 2

}  // namespace korva::server
