// SqliteStore: one database's records and dictionary in one SQLite file
// (WAL mode), the embedded default.
//
// One connection per store, guarded by a recursive mutex: a write holds it
// while its indexer runs, and the indexer may read other records (formats
// that refer to them) on the same thread. Several processes may share the
// file; writes take SQLite's write lock before they pick an MFN, so
// concurrent writers never get the same MFN.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "server/store.h"

struct sqlite3;

namespace korva::server {

class SqliteStore : public RecordStore {
 public:
  // Opens or creates the file. nullptr with an error text when SQLite refuses.
  static std::unique_ptr<SqliteStore> Open(const std::string& path, std::string* error);
  ~SqliteStore() override;
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  int32_t RecordCount() override;
  int32_t MaxMfn() override;
  std::optional<StoredRecord> Read(int32_t mfn) override;
  size_t ReadManyEncoded(const int32_t* mfns, size_t count,
                         std::vector<EncodedRecord>& out) override;
  WriteStatus Write(StoredRecord& record, int32_t expectedVersion, const Indexer& indexer) override;
  bool RunInTransaction(const std::function<void()>& fn) override;
  bool Reindex(const Indexer& indexer) override;
  std::optional<std::string> Meta(std::string_view key) override;
  void SetMeta(std::string_view key, std::string_view value) override;
  std::vector<TermCount> TermsForward(std::string_view start, int count) override;
  std::vector<TermCount> TermsBackward(std::string_view start, int count) override;
  std::vector<std::string> TermsWithPrefix(std::string_view prefix) override;
  std::vector<Posting> Postings(std::string_view term) override;
  std::vector<int32_t> TermMfns(std::string_view term) override;
  std::vector<int32_t> AllMfns() override;
  void ForEachRecord(const std::function<void(const StoredRecord&)>& fn) override;

 private:
  explicit SqliteStore(sqlite3* db) : db_(db) {}
  bool Exec(const char* sql);
  void ReplacePostings(int32_t mfn, const std::vector<Posting>& postings);

  sqlite3* db_;
  std::recursive_mutex mutex_;
  int transactionDepth_ = 0;
};

}  // namespace korva::server
