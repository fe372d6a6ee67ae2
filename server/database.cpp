/*
 * Opens databases on first use and keeps them. DatabaseSet::Open checks the name and returns the
 * database already open under its ASCII upper-case key. Otherwise it finds the directory, opens
 * the store, reads the .fst field selection and the upper-case table, and rebuilds the dictionary
 * when its stored signature differs. The whole open runs under the set's mutex, so two workers
 * asking for the same database share one instance. Lookup serves searches with an exact term or a
 * merge over a prefix.
 */
#include "server/database.h"

#include <algorithm>
#include <iostream>
#include <iterator>
#include <system_error>

#include "format/engine.h"
#include "server/users.h"

namespace korva::server {

namespace fs = std::filesystem;

Indexer Database::MakeIndexer(FormatEngine& engine) {
  // The lambda holds `this` and `engine` by reference, so it may only be called while both exist.
  return [this, &engine](const StoredRecord& record) {
    return ExtractPostings(engine, name_, selection_, upper_, record);
  };
}

// A truncated term merges the MFN lists of every term with that prefix. For example, "CAT" {1,4}
// and "CATS" {2,4} give {1,2,4}. std::set_union needs each list from TermMfns to be sorted.
std::vector<int32_t> Database::Lookup(std::string_view term, bool truncated) {
  std::string key = upper_.Upper(term);
  if (!truncated) return store_->TermMfns(key);
  std::vector<int32_t> all;
  for (const std::string& found : store_->TermsWithPrefix(key)) {
    std::vector<int32_t> mfns = store_->TermMfns(found);
    std::vector<int32_t> merged;
    std::set_union(all.begin(), all.end(), mfns.begin(), mfns.end(), std::back_inserter(merged));
    all = std::move(merged);
  }
  return all;
}

Database* DatabaseSet::FindOpen(std::string_view name) {
  std::lock_guard lock(mutex_);
  auto it = open_.find(AsciiUpper(name));
  return it == open_.end() ? nullptr : it->second.get();
}

Database* DatabaseSet::Open(std::string_view name, FormatEngine& engine) {
  if (!IsPlainName(name)) return nullptr;
  std::string key = AsciiUpper(name);
  std::lock_guard lock(mutex_);
  auto it = open_.find(key);
  if (it != open_.end()) return it->second.get();

  std::optional<fs::path> dir = data_.DatabaseDir(name);
  if (!dir) return nullptr;
  std::string folderName = dir->filename().string();
  std::string error;
  // The store is named from the folder found on disk, not from the request's spelling.
  std::unique_ptr<RecordStore> store = stores_.OpenStore(AsciiUpper(folderName), &error);
  if (!store) {
    // The database exists; its store failing (PostgreSQL away, a damaged
    // file) is a store failure for the client, not a missing database.
    std::cerr << "korva-server: cannot open the store of " << key << ": " << error << "\n";
    // Nothing is added to open_ before this throw, so a later request tries the open again.
    throw StoreError("cannot open the store of " + key + ": " + error);
  }
  std::string fst;
  if (std::optional<fs::path> file = FindNoCase(*dir, folderName + ".fst")) {
    fst = ReadWholeFile(*file).value_or("");
  }
  TermUpperCase upper;
  std::optional<fs::path> table = FindNoCase(*dir, kUpperTableFile);
  // A table in the database's own directory takes precedence over the one in system/. A missing or
  // empty table keeps the default TermUpperCase.
  if (!table) table = FindNoCase(data_.SystemDir(), kUpperTableFile);
  std::string tableText;
  if (table) {
    tableText = ReadWholeFile(*table).value_or("");
    if (!tableText.empty()) upper = TermUpperCase::FromTableFile(tableText);
  }
  auto db = std::make_unique<Database>(AsciiUpper(folderName), *dir, std::move(store),
                                       ParseFieldSelection(fst), std::move(upper));
  // The dictionary belongs to the field selection and the case table it was
  // built with; either changing means rebuilding it.
  std::string signature = fst + '\0' + tableText;
  // The signature is saved only when Reindex succeeds, so a failed rebuild is retried at the next
  // open. The rebuild runs while the mutex is held, and other opens wait for it.
  if (db->Store().Meta("dictionary") != signature) {
    if (db->Store().Reindex(db->MakeIndexer(engine))) db->Store().SetMeta("dictionary", signature);
  }
  // The returned pointer stays valid because entries are only added to open_ and are held by
  // unique_ptr.
  Database* raw = db.get();
  open_[key] = std::move(db);
  return raw;
}

}  // namespace korva::server
