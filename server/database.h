// Database: one database of the data directory: its text files' directory,
// its store, its field selection and its upper-case rule. DatabaseSet opens
// databases on first use and keeps them for the life of the server.
//
// The field selection and the upper-case table are read when the database
// is opened; when the field selection differs from the one the dictionary was
// built with, the dictionary is rebuilt then.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "server/data_dir.h"
#include "server/store.h"
#include "server/store_provider.h"
#include "server/term_index.h"

namespace korva {
class FormatEngine;
}

namespace korva::server {

// The upper-case table file, looked for in the database's directory and then
// in system/.
inline constexpr std::string_view kUpperTableFile = "zuriucw.tab";

class Database {
 public:
  Database(std::string name, std::filesystem::path dir, std::unique_ptr<RecordStore> store,
           std::vector<SelectionLine> selection, TermUpperCase upper)
      : name_(std::move(name)),
        dir_(std::move(dir)),
        store_(std::move(store)),
        selection_(std::move(selection)),
        upper_(std::move(upper)) {}

  const std::string& Name() const { return name_; }
  const std::filesystem::path& Dir() const { return dir_; }
  RecordStore& Store() { return *store_; }
  const std::vector<SelectionLine>& Selection() const { return selection_; }
  const TermUpperCase& Upper() const { return upper_; }

  // An indexer that evaluates the field selection with `engine`.
  Indexer MakeIndexer(FormatEngine& engine);
  // Sorted MFNs of a term (upper-cased here), or of every term it begins.
  std::vector<int32_t> Lookup(std::string_view term, bool truncated);

 private:
  std::string name_;
  std::filesystem::path dir_;
  std::unique_ptr<RecordStore> store_;
  std::vector<SelectionLine> selection_;
  TermUpperCase upper_;
};

class DatabaseSet {
 public:
  // The embedded store of the data directory.
  explicit DatabaseSet(const DataDirectory& data)
      : data_(data), ownStores_(MakeEmbeddedStore(data.StoreDir())), stores_(*ownStores_) {}
  // The stores of `stores`, which must outlive the set.
  DatabaseSet(const DataDirectory& data, StoreProvider& stores) : data_(data), stores_(stores) {}

  // The database, opened on first use with `engine` (which builds the
  // dictionary when it must be rebuilt); nullptr when there is no such
  // database directory. StoreError when its store cannot be opened or read.
  Database* Open(std::string_view name, FormatEngine& engine);
  // The database when it is open already, else nullptr.
  Database* FindOpen(std::string_view name);

 private:
  const DataDirectory& data_;
  std::unique_ptr<StoreProvider> ownStores_;
  StoreProvider& stores_;
  std::mutex mutex_;
  std::map<std::string, std::unique_ptr<Database>> open_;
};

}  // namespace korva::server
