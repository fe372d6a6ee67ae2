// Where a server keeps its records, dictionaries and registrations: the
// embedded store (one SQLite file per database under DIR/store/, sessions in
// memory) or a PostgreSQL database named by a libpq URI (every database and
// the sessions in its tables, shared by every server that uses the URI).
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "server/store.h"
#include "server/users.h"

namespace korva::server {

class StoreProvider {
 public:
  virtual ~StoreProvider() = default;
  // The store of a database (its upper-case folder name); nullptr with an
  // error text when it cannot be opened.
  virtual std::unique_ptr<RecordStore> OpenStore(const std::string& name, std::string* error) = 0;
  virtual std::unique_ptr<ClientRegistry> MakeRegistry(size_t maxClients) = 0;
  // For the start line: "embedded store in DIR" or "PostgreSQL at host ...".
  virtual std::string Describe() const = 0;
};

// True when the text names a PostgreSQL store (a postgresql:// or
// postgres:// URI).
bool IsPostgresUri(std::string_view uri);

// The embedded store in `storeDir`.
std::unique_ptr<StoreProvider> MakeEmbeddedStore(std::filesystem::path storeDir);

// An empty `uri` means the embedded store in `storeDir`; a PostgreSQL URI is
// connected to at once and its tables are created or upgraded. nullptr with
// an error naming the host and the reason when that fails.
std::unique_ptr<StoreProvider> OpenStoreProvider(
    const std::string& uri, const std::filesystem::path& storeDir, std::string* error,
    std::chrono::seconds idleLimit = kDefaultIdleLimit);

}  // namespace korva::server
