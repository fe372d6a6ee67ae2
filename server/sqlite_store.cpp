/*
 * Keeps a database's records, their postings and a record count per term in one SQLite file,
 * behind one mutex that the reading and writing methods take. Each record holds encoded fields
 * with a status and a version. Writes check the version, give new records the next MFN, and
 * rebuild the record's postings through the caller's indexer, changing term counts only for terms
 * gained or lost. Statement wraps each prepared query, ScopedTransaction lets writes nest without
 * a second BEGIN, and the dictionary is read from the terms table in byte order.
 */
#include "server/sqlite_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <set>

namespace korva::server {

namespace {

// A prepared statement that finalizes itself. The connection is opened
// without SQLite's own mutex: the store's mutex serialises its use.
class Statement {
 public:
  // A statement that fails to prepare leaves stmt_ null; Ok reports this, and Step and Run then
  // return false.
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool Ok() const { return stmt_ != nullptr; }
  Statement& Bind(int i, int64_t v) {
    sqlite3_bind_int64(stmt_, i, v);
    return *this;
  }
  // Terms and field data are bound as blobs so that SQLite compares bytes.
  Statement& BindBlob(int i, std::string_view v) {
    sqlite3_bind_blob(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  // Step is true only while a row is there. Run counts completion or a row as success, for
  // statements run for their effect.
  bool Step() { return stmt_ && sqlite3_step(stmt_) == SQLITE_ROW; }
  bool Run() {
    if (!stmt_) return false;
    int rc = sqlite3_step(stmt_);
    return rc == SQLITE_DONE || rc == SQLITE_ROW;
  }
  // Clearing the bindings as well as resetting lets a statement be reused in a loop without an
  // earlier value staying in a parameter left unbound.
  void Reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  int64_t Int(int col) { return sqlite3_column_int64(stmt_, col); }
  // Valid until the next step or reset.
  std::string_view BlobView(int col) {
    const void* p = sqlite3_column_blob(stmt_, col);
    int n = sqlite3_column_bytes(stmt_, col);
    // SQLite gives a null pointer for a NULL or zero-length value, and both read as an empty view.
    return p ? std::string_view(static_cast<const char*>(p), static_cast<size_t>(n))
             : std::string_view();
  }
  std::string Blob(int col) { return std::string(BlobView(col)); }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// Postings are keyed by term first, so one term's rows lie together for lookups. The mfn index
// serves replacing a record's postings, and terms keeps each term's count of distinct records for
// the dictionary walk.
const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS records(
  mfn INTEGER PRIMARY KEY, status INTEGER NOT NULL, version INTEGER NOT NULL, fields BLOB NOT NULL);
CREATE TABLE IF NOT EXISTS postings(
  term BLOB NOT NULL, mfn INTEGER NOT NULL, tag INTEGER NOT NULL, occ INTEGER NOT NULL,
  pos INTEGER NOT NULL, PRIMARY KEY(term, mfn, tag, occ, pos)) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS postings_by_mfn ON postings(mfn);
CREATE INDEX IF NOT EXISTS records_by_status ON records(status);
CREATE TABLE IF NOT EXISTS terms(term BLOB PRIMARY KEY, records INTEGER NOT NULL) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value BLOB);
)sql";

// Keeps a transaction open for the scope unless an outer one is open; rolls
// back when Commit was not called.
class ScopedTransaction {
 public:
  // depth is the store's transactionDepth_, and only the outermost scope begins, commits or rolls
  // back. An inner scope's Ok is true and its Commit only marks it done, so the outer scope
  // decides the outcome.
  ScopedTransaction(sqlite3* db, int& depth) : db_(db), depth_(depth) {
    outer_ = depth_ > 0;
    if (!outer_) ok_ = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    ++depth_;
  }
  ~ScopedTransaction() {
    --depth_;
    // Leaving the outermost scope without Commit, as on an early return from Write or an
    // exception, rolls everything back.
    if (!outer_ && ok_ && !done_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  bool Ok() const { return ok_; }
  bool Commit() {
    done_ = true;
    if (outer_) return true;
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    // A failed COMMIT is rolled back so that the connection is not left inside a transaction.
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  }

 private:
  sqlite3* db_;
  int& depth_;
  bool outer_ = false;
  bool ok_ = true;
  bool done_ = false;
};

// The terms and their record counts a dictionary walk of `sql` gives, from
// `start` on, at most `count` of them.
std::vector<TermCount> ReadTermCounts(sqlite3* db, const char* sql, std::string_view start,
                                      int count) {
  std::vector<TermCount> out;
  Statement s(db, sql);
  // The SQL's first parameter is the start term and its second is the LIMIT.
  s.BindBlob(1, start).Bind(2, count);
  while (s.Step()) out.push_back({s.Blob(0), static_cast<int32_t>(s.Int(1))});
  return out;
}

}  // namespace

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::string& path, std::string* error) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(
      path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    // A failed open may still hand back a handle that carries the message; it is closed either
    // way, and sqlite3_close accepts null.
    if (error) *error = db ? sqlite3_errmsg(db) : "cannot open the store";
    sqlite3_close(db);
    return nullptr;
  }
  // Waits up to 10 seconds for a lock held by another connection before an operation fails as
  // busy.
  sqlite3_busy_timeout(db, 10000);
  std::unique_ptr<SqliteStore> store(new SqliteStore(db));
  if (!store->Exec("PRAGMA journal_mode=WAL") || !store->Exec("PRAGMA synchronous=NORMAL") ||
      !store->Exec(kSchema)) {
    // The message is copied before returning; the store's destructor then closes the handle.
    if (error) *error = sqlite3_errmsg(db);
    return nullptr;
  }
  return store;
}

SqliteStore::~SqliteStore() {
  sqlite3_close(db_);
}

bool SqliteStore::Exec(const char* sql) {
  return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

int32_t SqliteStore::RecordCount() {
  std::lock_guard lock(mutex_);
  // Counts only status-0 records, while MaxMfn counts records of any status, so the two differ
  // once some records have another status.
  Statement s(db_, "SELECT COUNT(*) FROM records WHERE status = 0");
  return s.Step() ? static_cast<int32_t>(s.Int(0)) : 0;
}

int32_t SqliteStore::MaxMfn() {
  std::lock_guard lock(mutex_);
  Statement s(db_, "SELECT IFNULL(MAX(mfn), 0) FROM records");
  return s.Step() ? static_cast<int32_t>(s.Int(0)) : 0;
}

std::optional<StoredRecord> SqliteStore::Read(int32_t mfn) {
  std::lock_guard lock(mutex_);
  Statement s(db_, "SELECT status, version, fields FROM records WHERE mfn = ?");
  s.Bind(1, mfn);
  if (!s.Step()) return std::nullopt;
  StoredRecord record;
  record.mfn = mfn;
  record.status = static_cast<int32_t>(s.Int(0));
  record.version = static_cast<int32_t>(s.Int(1));
  record.fields = DecodeFields(s.BlobView(2));
  return record;
}

size_t SqliteStore::ReadManyEncoded(const int32_t* mfns, size_t count,
                                    std::vector<EncodedRecord>& out) {
  size_t filled = 0;
  std::lock_guard lock(mutex_);
  // One read transaction and one statement for the lot: per-record
  // transactions would take and drop the file's read lock every time.
  bool ownTransaction = transactionDepth_ == 0 && Exec("BEGIN");
  auto take = [&](Statement& s, int32_t mfn) {
    EncodedRecord& record = NextEncodedSlot(out, filled);
    record.mfn = mfn;
    record.status = static_cast<int32_t>(s.Int(1));
    record.version = static_cast<int32_t>(s.Int(2));
    record.fields.assign(s.BlobView(3));
  };
  // MFNs close together in order (a whole database, a range of it, the
  // records a common term finds): one walk along the table instead of a
  // descent from its root for each. A row walked past costs about a quarter
  // of a descent.
  if (IsDenseAscending(mfns, count, 4)) {
    Statement s(db_, "SELECT mfn, status, version, fields FROM records WHERE mfn BETWEEN ? AND ?");
    s.Bind(1, mfns[0]).Bind(2, mfns[count - 1]);
    size_t next = 0;
    // Merges two ascending sequences. Rows between the first and last wanted MFN that were not
    // asked for are stepped past, and wanted MFNs without a row give nothing, so filled can be
    // below count. For example, wanting 3, 4 and 6 from rows 3 to 6 takes 3, 4 and 6 and skips 5.
    while (s.Step()) {
      auto mfn = static_cast<int32_t>(s.Int(0));
      while (next < count && mfns[next] < mfn) ++next;
      if (next < count && mfns[next] == mfn) take(s, mfn);
    }
  } else {
    // One statement is rebound and reset for each MFN; MFNs with no row are skipped.
    Statement s(db_, "SELECT mfn, status, version, fields FROM records WHERE mfn = ?");
    for (size_t i = 0; i < count; ++i) {
      s.Bind(1, mfns[i]);
      if (s.Step()) take(s, mfns[i]);
      s.Reset();
    }
  }
  if (ownTransaction) Exec("COMMIT");
  return filled;
}

// Write and Reindex call this while they hold the store's lock and transaction.
void SqliteStore::ReplacePostings(int32_t mfn, const std::vector<Posting>& postings) {
  std::set<std::string> oldTerms;
  {
    Statement s(db_, "SELECT DISTINCT term FROM postings WHERE mfn = ?");
    s.Bind(1, mfn);
    while (s.Step()) oldTerms.insert(s.Blob(0));
  }
  Statement del(db_, "DELETE FROM postings WHERE mfn = ?");
  del.Bind(1, mfn).Run();
  std::set<std::string> newTerms;
  // INSERT OR IGNORE drops a posting identical in all five columns; empty terms are never stored.
  Statement ins(db_, "INSERT OR IGNORE INTO postings(term, mfn, tag, occ, pos) VALUES(?,?,?,?,?)");
  for (const Posting& p : postings) {
    if (p.term.empty()) continue;
    ins.BindBlob(1, p.term).Bind(2, mfn).Bind(3, p.tag).Bind(4, p.occurrence).Bind(5, p.position);
    ins.Run();
    ins.Reset();
    newTerms.insert(p.term);
  }
  // A term's count is the number of records it points to, so it changes only
  // for terms this record gained or lost.
  Statement up(db_,
               "INSERT INTO terms(term, records) VALUES(?, 1) "
               "ON CONFLICT(term) DO UPDATE SET records = records + 1");
  // With old terms {A,B} and new terms {B,C}, C is counted up (inserted with 1 if new), A is
  // counted down and dropped at zero, and B is left alone.
  for (const std::string& t : newTerms) {
    if (oldTerms.count(t)) continue;
    up.BindBlob(1, t).Run();
    up.Reset();
  }
  Statement down(db_, "UPDATE terms SET records = records - 1 WHERE term = ?");
  Statement drop(db_, "DELETE FROM terms WHERE term = ? AND records <= 0");
  for (const std::string& t : oldTerms) {
    if (newTerms.count(t)) continue;
    down.BindBlob(1, t).Run();
    down.Reset();
    drop.BindBlob(1, t).Run();
    drop.Reset();
  }
}

RecordStore::WriteStatus SqliteStore::Write(StoredRecord& record, int32_t expectedVersion,
                                            const Indexer& indexer) {
  std::lock_guard lock(mutex_);
  ScopedTransaction tx(db_, transactionDepth_);
  if (!tx.Ok()) return WriteStatus::kFailed;
  // An update needs the stored version to equal expectedVersion. On a conflict the caller's record
  // is overwritten with the stored one, so the caller sees its current version and contents.
  if (record.mfn > 0) {
    std::optional<StoredRecord> stored = Read(record.mfn);
    if (!stored) return WriteStatus::kMissing;
    if (stored->version != expectedVersion) {
      record = std::move(*stored);
      return WriteStatus::kConflict;
    }
    record.version = stored->version + 1;
  } else {
    // An MFN of 0 or below means a new record at the highest MFN of any status plus one: 42 after
    // 41, and 1 in an empty table.
    Statement s(db_, "SELECT IFNULL(MAX(mfn), 0) + 1 FROM records");
    if (!s.Step()) return WriteStatus::kFailed;
    record.mfn = static_cast<int32_t>(s.Int(0));
    record.version = 1;
  }
  Statement put(db_,
                "INSERT OR REPLACE INTO records(mfn, status, version, fields) VALUES(?,?,?,?)");
  put.Bind(1, record.mfn).Bind(2, record.status).Bind(3, record.version);
  put.BindBlob(4, EncodeFields(record.fields));
  if (!put.Run()) return WriteStatus::kFailed;
  std::vector<Posting> postings;
  // A record of non-zero status gets no postings, so ReplacePostings removes all its old terms and
  // counts them down.
  if (indexer && record.status == 0) postings = indexer(record);
  ReplacePostings(record.mfn, postings);
  // Any early return before this point leaves the scope uncommitted and, when it is outermost,
  // rolled back.
  return tx.Commit() ? WriteStatus::kOk : WriteStatus::kFailed;
}

bool SqliteStore::RunInTransaction(const std::function<void()>& fn) {
  std::lock_guard lock(mutex_);
  ScopedTransaction tx(db_, transactionDepth_);
  if (!tx.Ok()) return false;
  // If fn throws, the scope's destructor rolls back; otherwise the work is committed, and a failed
  // commit is rolled back.
  fn();
  return tx.Commit();
}

bool SqliteStore::Reindex(const Indexer& indexer) {
  std::lock_guard lock(mutex_);
  ScopedTransaction tx(db_, transactionDepth_);
  if (!tx.Ok()) return false;
  // Postings and terms are emptied and rebuilt from the status-0 records inside one transaction; a
  // failed commit rolls back and keeps the previous index.
  Exec("DELETE FROM postings");
  Exec("DELETE FROM terms");
  std::vector<int32_t> mfns = AllMfns();
  for (int32_t mfn : mfns) {
    std::optional<StoredRecord> record = Read(mfn);
    if (record) ReplacePostings(mfn, indexer(*record));
  }
  return tx.Commit();
}

std::optional<std::string> SqliteStore::Meta(std::string_view key) {
  std::lock_guard lock(mutex_);
  Statement s(db_, "SELECT value FROM meta WHERE key = ?");
  s.BindBlob(1, key);
  if (!s.Step()) return std::nullopt;
  return s.Blob(0);
}

void SqliteStore::SetMeta(std::string_view key, std::string_view value) {
  std::lock_guard lock(mutex_);
  Statement s(db_, "INSERT OR REPLACE INTO meta(key, value) VALUES(?, ?)");
  s.BindBlob(1, key).BindBlob(2, value).Run();
}

std::vector<TermCount> SqliteStore::TermsForward(std::string_view start, int count) {
  std::lock_guard lock(mutex_);
  return ReadTermCounts(
      db_, "SELECT term, records FROM terms WHERE term >= ? ORDER BY term LIMIT ?", start, count);
}

std::vector<TermCount> SqliteStore::TermsBackward(std::string_view start, int count) {
  std::lock_guard lock(mutex_);
  // Gives the terms at or before start, nearest first.
  return ReadTermCounts(
      db_, "SELECT term, records FROM terms WHERE term <= ? ORDER BY term DESC LIMIT ?", start,
      count);
}

std::vector<std::string> SqliteStore::TermsWithPrefix(std::string_view prefix) {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  // Terms compare as bytes, so every term with the prefix follows the prefix in one run, and the
  // walk stops at the first term without it. An empty prefix matches every term.
  Statement s(db_, "SELECT term FROM terms WHERE term >= ? ORDER BY term");
  s.BindBlob(1, prefix);
  while (s.Step()) {
    std::string term = s.Blob(0);
    if (term.compare(0, prefix.size(), prefix) != 0) break;
    out.push_back(std::move(term));
  }
  return out;
}

std::vector<Posting> SqliteStore::Postings(std::string_view term) {
  std::lock_guard lock(mutex_);
  std::vector<Posting> out;
  Statement s(db_,
              "SELECT mfn, tag, occ, pos FROM postings WHERE term = ? ORDER BY mfn, tag, occ, pos");
  s.BindBlob(1, term);
  while (s.Step()) {
    out.push_back({std::string(term), static_cast<int32_t>(s.Int(0)),
                   static_cast<int32_t>(s.Int(1)), static_cast<int32_t>(s.Int(2)),
                   static_cast<int32_t>(s.Int(3))});
  }
  return out;
}

std::vector<int32_t> SqliteStore::TermMfns(std::string_view term) {
  std::lock_guard lock(mutex_);
  std::vector<int32_t> out;
  // DISTINCT is needed because a term has one posting per tag, occurrence and position within a
  // record.
  Statement s(db_, "SELECT DISTINCT mfn FROM postings WHERE term = ? ORDER BY mfn");
  s.BindBlob(1, term);
  while (s.Step()) out.push_back(static_cast<int32_t>(s.Int(0)));
  return out;
}

std::vector<int32_t> SqliteStore::AllMfns() {
  std::lock_guard lock(mutex_);
  std::vector<int32_t> out;
  Statement s(db_, "SELECT mfn FROM records WHERE status = 0 ORDER BY mfn");
  while (s.Step()) out.push_back(static_cast<int32_t>(s.Int(0)));
  return out;
}

void SqliteStore::ForEachRecord(const std::function<void(const StoredRecord&)>& fn) {
  std::lock_guard lock(mutex_);
  // Unlike AllMfns, this includes records of every status. Each row builds a fresh record that is
  // passed by reference and lives only for that call of fn.
  Statement s(db_, "SELECT mfn, status, version, fields FROM records ORDER BY mfn");
  while (s.Step()) {
    StoredRecord record;
    record.mfn = static_cast<int32_t>(s.Int(0));
    record.status = static_cast<int32_t>(s.Int(1));
    record.version = static_cast<int32_t>(s.Int(2));
    record.fields = DecodeFields(s.BlobView(3));
    fn(record);
  }
}

}  // namespace korva::server
