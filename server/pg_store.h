// PgStore: one database's records and dictionary in PostgreSQL, in the
// tables of pg_schema.h, keyed by the database's number. Several servers may
// use the same database at once:
// - a new record's MFN comes from the database's row in korva_databases,
//   incremented inside the write's transaction, so the row stays locked
//   until the commit and no two writers get one MFN;
// - an update locks the record's row before its version is compared;
// - term counts change in term order, so concurrent writers lock them in
//   one order; a deadlock or serialisation failure PostgreSQL reports
//   anyway is retried a few times.
//
// One connection per store, guarded by a recursive mutex as the embedded
// store's: the indexer of a write may read other records on the same thread.
// A lost connection fails the operation under way (StoreError, or kFailed
// for a write); the next one connects again.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "server/pg_connection.h"
#include "server/store.h"

namespace korva::server {

class PgStore : public RecordStore {
 public:
  // Connects and finds (or adds) database `name`. The tables must exist
  // (PreparePgSchema). nullptr with an error text when that fails.
  static std::unique_ptr<PgStore> Open(const std::string& uri, const std::string& name,
                                       std::string* error);

  int32_t RecordCount() override;
  int32_t MaxMfn() override;
  std::optional<StoredRecord> Read(int32_t mfn) override;
  size_t ReadManyEncoded(const int32_t* mfns, size_t count,
                         std::vector<EncodedRecord>& out) override;
  WriteStatus Write(StoredRecord& record, int32_t expectedVersion, const Indexer& indexer) override;
  bool RunInTransaction(const std::function<void()>& fn) override;
  // A batch of records, their postings and their term counts per statement
  // (a thousand records at a time) inside one transaction.
  bool AddMany(std::vector<StoredRecord>& records, const Indexer& indexer) override;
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

  // Empties the database and stores these records as they are (MFN,
  // status, version), without a dictionary; a catalogue moved from another
  // store gets its dictionary rebuilt when it is opened. One transaction.
  bool ReplaceAll(
      const std::function<void(const std::function<void(const StoredRecord&)>&)>& source,
      std::string* error);

 private:
  PgStore(std::unique_ptr<PgConnection> connection, int32_t id)
      : connection_(std::move(connection)), id_(id) {}
  WriteStatus WriteOnce(StoredRecord& record, int32_t expectedVersion, const Indexer& indexer);
  void ReplacePostings(int32_t mfn, bool fresh, const std::vector<Posting>& postings);
  void PutRecords(const std::vector<StoredRecord>& records);
  void AddChunk(StoredRecord* records, size_t count, const Indexer& indexer);

  std::unique_ptr<PgConnection> connection_;
  int32_t id_;
  std::recursive_mutex mutex_;
};

}  // namespace korva::server
