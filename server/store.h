// RecordStore: one database's records and dictionary in one SQLite file
// (WAL mode). Records carry an MFN, a status and a version; the dictionary
// maps terms (byte strings, compared bytewise) to postings.
//
// One connection per store, guarded by a recursive mutex: a write holds it
// while its indexer runs, and the indexer may read other records (formats
// that refer to them) on the same thread. Several processes may share the
// file; writes take SQLite's write lock before they pick an MFN, so
// concurrent writers never get the same MFN.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace korva::server {

struct Field {
  int32_t tag = 0;
  std::string text;
};

struct StoredRecord {
  int32_t mfn = 0;
  int32_t status = 0;  // 0 active, 1 logically deleted
  int32_t version = 0;
  std::vector<Field> fields;
};

struct Posting {
  std::string term;
  int32_t mfn = 0;
  int32_t tag = 0;
  int32_t occurrence = 0;
  int32_t position = 0;
};

struct TermCount {
  std::string term;
  int32_t records = 0;
};

// Builds the postings of a record (its MFN is set). Runs inside the write.
using Indexer = std::function<std::vector<Posting>(const StoredRecord&)>;

class RecordStore {
 public:
  // Opens or creates the file. nullptr with an error text when SQLite refuses.
  static std::unique_ptr<RecordStore> Open(const std::string& path, std::string* error);
  ~RecordStore();
  RecordStore(const RecordStore&) = delete;
  RecordStore& operator=(const RecordStore&) = delete;

  int32_t RecordCount();
  int32_t MaxMfn();
  std::optional<StoredRecord> Read(int32_t mfn);
  // Several records in one read transaction; missing MFNs are left out.
  std::vector<StoredRecord> ReadMany(const int32_t* mfns, size_t count);

  enum class WriteStatus { kOk, kConflict, kMissing, kFailed };
  // Stores `record`. MFN 0 or less adds a new record; otherwise the stored
  // version must equal `expectedVersion`. On kOk the record gets its MFN and
  // new version; on kConflict it becomes the stored record.
  WriteStatus Write(StoredRecord& record, int32_t expectedVersion, const Indexer& indexer);

  // Runs fn inside one transaction (used for bulk loads); writes inside it
  // join that transaction. Returns false when the commit failed.
  bool RunInTransaction(const std::function<void()>& fn);

  // Rebuilds every posting with the indexer (after the field selection changed).
  bool Reindex(const Indexer& indexer);
  std::optional<std::string> Meta(std::string_view key);
  void SetMeta(std::string_view key, std::string_view value);

  // Terms from `start` on (forward) or from `start` down (backward), at most count.
  std::vector<TermCount> TermsForward(std::string_view start, int count);
  std::vector<TermCount> TermsBackward(std::string_view start, int count);
  // The terms that begin with prefix, in order (search truncation).
  std::vector<std::string> TermsWithPrefix(std::string_view prefix);
  // Postings of one term in MFN, tag, occurrence, position order.
  std::vector<Posting> Postings(std::string_view term);
  // The distinct MFNs of a term, ascending.
  std::vector<int32_t> TermMfns(std::string_view term);
  // Every active MFN, ascending.
  std::vector<int32_t> AllMfns();

 private:
  explicit RecordStore(sqlite3* db) : db_(db) {}
  bool Exec(const char* sql);
  void ReplacePostings(int32_t mfn, const std::vector<Posting>& postings);

  sqlite3* db_;
  std::recursive_mutex mutex_;
  int transactionDepth_ = 0;
};

std::string EncodeFields(const std::vector<Field>& fields);
std::vector<Field> DecodeFields(std::string_view blob);

}  // namespace korva::server
