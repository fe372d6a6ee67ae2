#include "server/store_provider.h"

#include "server/pg_connection.h"
#include "server/pg_schema.h"
#include "server/pg_sessions.h"
#include "server/pg_store.h"
#include "server/sqlite_store.h"

namespace korva::server {

namespace fs = std::filesystem;

namespace {

class EmbeddedStore : public StoreProvider {
 public:
  explicit EmbeddedStore(fs::path dir) : dir_(std::move(dir)) {}
  std::unique_ptr<RecordStore> OpenStore(const std::string& name, std::string* error) override {
    std::error_code ec;
    // The error_code form does not throw. A directory that already exists is left as it is, so
    // every OpenStore call can repeat this.
    fs::create_directories(dir_, ec);
    // One file per database name: "BOOKS" becomes DIR/BOOKS.sqlite.
    return SqliteStore::Open((dir_ / (name + ".sqlite")).string(), error);
  }
  std::unique_ptr<ClientRegistry> MakeRegistry(size_t maxClients) override {
    return std::make_unique<MemoryClientRegistry>(maxClients);
  }
  std::string Describe() const override { return "embedded store in " + dir_.string(); }

 private:
  fs::path dir_;
};

class PostgresStore : public StoreProvider {
 public:
  PostgresStore(std::string uri, std::chrono::seconds idleLimit)
      : uri_(std::move(uri)), idleLimit_(idleLimit) {}
  std::unique_ptr<RecordStore> OpenStore(const std::string& name, std::string* error) override {
    return PgStore::Open(uri_, name, error);
  }
  std::unique_ptr<ClientRegistry> MakeRegistry(size_t maxClients) override {
    std::string error;
    std::unique_ptr<ClientRegistry> registry =
        PgClientRegistry::Open(uri_, maxClients, idleLimit_, &error);
    // MakeRegistry has no error out-parameter, so a registry that cannot be opened is reported as
    // a StoreError carrying the open's error text.
    if (!registry) throw StoreError(error);
    return registry;
  }
  std::string Describe() const override {
    // The start line shows what DescribeConnectionTarget makes of the URI, not the URI text
    // itself.
    return "PostgreSQL at " + DescribeConnectionTarget(uri_);
  }

 private:
  std::string uri_;
  std::chrono::seconds idleLimit_;
};

}  // namespace

bool IsPostgresUri(std::string_view uri) {
  return uri.starts_with("postgresql://") || uri.starts_with("postgres://");
}

std::unique_ptr<StoreProvider> MakeEmbeddedStore(fs::path storeDir) {
  return std::make_unique<EmbeddedStore>(std::move(storeDir));
}

std::unique_ptr<StoreProvider> OpenStoreProvider(const std::string& uri, const fs::path& storeDir,
                                                 std::string* error,
                                                 std::chrono::seconds idleLimit) {
  // The embedded case checks nothing here; a bad directory only shows up when a store is opened.
  if (uri.empty()) return MakeEmbeddedStore(storeDir);
  if (!IsPostgresUri(uri)) {
    if (error) *error = "the store must be a postgresql:// URI";
    return nullptr;
  }
  // This connection only checks the server and prepares the schema, and it is released when the
  // function returns. The provider keeps just the URI, and each OpenStore and MakeRegistry call
  // opens its own connection.
  std::unique_ptr<PgConnection> connection = PgConnection::Open(uri, error);
  if (!connection) return nullptr;
  // The schema is created or upgraded once, before any store or registry is opened.
  if (!PreparePgSchema(*connection, error)) return nullptr;
  return std::make_unique<PostgresStore>(uri, idleLimit);
}

}  // namespace korva::server
