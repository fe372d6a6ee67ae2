/*
 * Keeps one database's records and dictionary in PostgreSQL over a single connection, with every
 * statement filtered by the database number id_. Each public method takes the recursive mutex and
 * then runs one or more parameterised statements. Single writes go Write → WriteOnce →
 * ReplacePostings inside a transaction that Write opens. Bulk loads go AddMany → AddChunk →
 * PutRecords, InsertPostings and AddToTermCounts, a thousand records per statement. Term counts in
 * korva_terms are kept up record by record on writes and bulk adds, and recounted from the
 * postings by Reindex. The private helpers take no lock; their callers here hold mutex_ and have a
 * transaction open.
 */
#include "server/pg_store.h"

#include <algorithm>
#include <climits>
#include <map>
#include <set>
#include <unordered_map>

namespace korva::server {

namespace {

// Records read or written per statement when a whole database is walked.
constexpr int kChunk = 1000;
// Tries of a write that PostgreSQL refused over a deadlock or a
// serialisation failure with a concurrent writer.
constexpr int kWriteTries = 3;

// The columns must come in the order mfn, status, version, fields, as every SELECT in this file
// lists them; the fields column holds the encoded form and is decoded here.
StoredRecord RecordFromRow(const PgResult& r, int row) {
  StoredRecord record;
  record.mfn = r.Int(row, 0);
  record.status = r.Int(row, 1);
  record.version = r.Int(row, 2);
  record.fields = DecodeFields(r.Bytes(row, 3));
  return record;
}

// The smallest byte string above every string that begins with prefix;
// empty when there is none (the prefix is all 0xff bytes).
std::string PrefixEnd(std::string_view prefix) {
  // For "abc" the result is "abd". For "ab\xff" the trailing 0xff is dropped, giving "ab", and the
  // last byte is then raised, giving "ac". An empty prefix also gives an empty result.
  std::string end(prefix);
  while (!end.empty() && static_cast<unsigned char>(end.back()) == 0xff) end.pop_back();
  if (!end.empty()) end.back() = static_cast<char>(static_cast<unsigned char>(end.back()) + 1);
  return end;
}

// Inserts postings whose MFNs are set, as one statement of column arrays.
void InsertPostings(PgConnection& connection, int32_t database,
                    const std::vector<Posting>& postings) {
  // An empty list sends no statement at all.
  if (postings.empty()) return;
  // The columns are built in parallel because unnest pairs the arrays index by index, so element i
  // of each array is one posting. terms holds views into postings, which outlives the Exec call.
  std::vector<std::string_view> terms;
  std::vector<int32_t> mfns, tags, occurrences, positions;
  terms.reserve(postings.size());
  for (const Posting& p : postings) {
    terms.push_back(p.term);
    mfns.push_back(p.mfn);
    tags.push_back(p.tag);
    occurrences.push_back(p.occurrence);
    positions.push_back(p.position);
  }
  // A posting that clashes with an existing row on a unique constraint is skipped instead of
  // failing the whole batch.
  connection.Exec(
      "INSERT INTO korva_postings(db, term, mfn, tag, occ, pos) SELECT $1, t, m, g, o, p "
      "FROM unnest($2::bytea[], $3::int4[], $4::int4[], $5::int4[], $6::int4[]) "
      "AS u(t, m, g, o, p) ON CONFLICT DO NOTHING",
      PgParams()
          .Int(database)
          .BytesArray(terms)
          .IntArray(mfns)
          .IntArray(tags)
          .IntArray(occurrences)
          .IntArray(positions));
}

// Adds `delta` to the record counts of its terms, in term order: concurrent
// writers then lock shared terms in one order and cannot deadlock. Returns
// the terms it changed.
template <typename Term>
std::vector<std::string_view> AddToTermCounts(PgConnection& connection, int32_t database,
                                              const std::map<Term, int32_t>& delta) {
  // changed holds views of delta's keys. When Term is std::string, the returned vector is valid
  // only while delta lives.
  std::vector<std::string_view> changed;
  std::vector<int32_t> by;
  // A std::map iterates its keys in ascending order, so the arrays already follow term order.
  for (const auto& [t, d] : delta) {
    changed.push_back(t);
    by.push_back(d);
  }
  // This is an upsert: with delta {A: +1, B: -1}, a new A gets records 1 and an existing B at 5
  // becomes 4. Counts may reach zero or below; the caller removes those rows.
  connection.Exec(
      "INSERT INTO korva_terms(db, term, records) "
      "SELECT $1, t, d FROM unnest($2::bytea[], $3::int4[]) AS u(t, d) ORDER BY t "
      "ON CONFLICT (db, term) DO UPDATE SET records = korva_terms.records + EXCLUDED.records",
      PgParams().Int(database).BytesArray(changed).IntArray(by));
  return changed;
}

}  // namespace

// The name is inserted if absent and then read back, so two servers opening the same name at once
// end with the same row and id. Only PgError is caught here.
std::unique_ptr<PgStore> PgStore::Open(const std::string& uri, const std::string& name,
                                       std::string* error) {
  std::unique_ptr<PgConnection> connection = PgConnection::Open(uri, error);
  if (!connection) return nullptr;
  try {
    connection->Exec("INSERT INTO korva_databases(name) VALUES($1) ON CONFLICT (name) DO NOTHING",
                     PgParams().Bytes(name));
    PgResult r =
        connection->Exec("SELECT id FROM korva_databases WHERE name = $1", PgParams().Bytes(name));
    // Zero rows can only mean the row vanished between the two statements, since the insert would
    // otherwise have left one.
    if (r.Rows() != 1) {
      if (error) *error = "the database " + name + " has no row in korva_databases";
      return nullptr;
    }
    // The row's id becomes id_, the filter of every later statement.
    return std::unique_ptr<PgStore>(new PgStore(std::move(connection), r.Int(0, 0)));
  } catch (const PgError& e) {
    if (error) *error = e.what();
    return nullptr;
  }
}

// Only records with status 0 are counted, so deleted records are excluded. This can differ from
// MaxMfn.
int32_t PgStore::RecordCount() {
  std::lock_guard lock(mutex_);
  PgResult r = connection_->Exec("SELECT count(*) FROM korva_records WHERE db = $1 AND status = 0",
                                 PgParams().Int(id_));
  return r.Int(0, 0);
}

// Reads the MFN counter, which is the last MFN handed out and not the largest stored one. It gives
// 0 if the database row is gone.
int32_t PgStore::MaxMfn() {
  std::lock_guard lock(mutex_);
  PgResult r =
      connection_->Exec("SELECT last_mfn FROM korva_databases WHERE id = $1", PgParams().Int(id_));
  return r.Rows() > 0 ? r.Int(0, 0) : 0;
}

// Returns the record whatever its status. nullopt means only that no row exists.
std::optional<StoredRecord> PgStore::Read(int32_t mfn) {
  std::lock_guard lock(mutex_);
  PgResult r = connection_->Exec(
      "SELECT mfn, status, version, fields FROM korva_records WHERE db = $1 AND mfn = $2",
      PgParams().Int(id_).Int(mfn));
  if (r.Rows() == 0) return std::nullopt;
  return RecordFromRow(r, 0);
}

size_t PgStore::ReadManyEncoded(const int32_t* mfns, size_t count,
                                std::vector<EncodedRecord>& out) {
  size_t filled = 0;
  // Returns before taking the lock.
  if (count == 0) return filled;
  // One statement for the lot: a round trip per record would cost more than
  // reading it. MFNs close together in order (a whole database, a range of
  // it) are one range of the primary key. The connection is free again once
  // the rows are here.
  std::unique_lock lock(mutex_);
  // The range form bounds the query by mfns[0] and mfns[count-1]. Otherwise the full list is sent
  // as an array compared with = ANY.
  PgResult r = IsDenseAscending(mfns, count)
                   ? connection_->Exec(
                         "SELECT mfn, status, version, fields FROM korva_records "
                         "WHERE db = $1 AND mfn BETWEEN $2 AND $3",
                         PgParams().Int(id_).Int(mfns[0]).Int(mfns[count - 1]))
                   : connection_->Exec(
                         "SELECT mfn, status, version, fields FROM korva_records "
                         "WHERE db = $1 AND mfn = ANY($2)",
                         PgParams().Int(id_).IntArray(std::vector<int32_t>(mfns, mfns + count)));
  // The rows are held in r, so decoding below runs without blocking other threads that use the
  // connection.
  lock.unlock();
  // Rows come back in no promised order. Mapping each MFN to its row lets the output follow the
  // caller's order: mfns {7, 3} yield 7 then 3. MFNs with no row are skipped, so filled may be
  // below count, and a repeated MFN yields a record each time.
  std::unordered_map<int32_t, int> rowOf;
  rowOf.reserve(static_cast<size_t>(r.Rows()));
  for (int row = 0; row < r.Rows(); ++row) rowOf[r.Int(row, 0)] = row;
  for (size_t i = 0; i < count; ++i) {
    auto it = rowOf.find(mfns[i]);
    if (it == rowOf.end()) continue;
    EncodedRecord& record = NextEncodedSlot(out, filled);
    record.mfn = mfns[i];
    record.status = r.Int(it->second, 1);
    record.version = r.Int(it->second, 2);
    record.fields.assign(r.Bytes(it->second, 3));
  }
  return filled;
}

// A fresh record has no postings yet, so the DELETE is skipped. The old terms are copied into
// strings because r does not outlive the block.
void PgStore::ReplacePostings(int32_t mfn, bool fresh, const std::vector<Posting>& postings) {
  std::set<std::string> oldTerms;
  if (!fresh) {
    PgResult r =
        connection_->Exec("DELETE FROM korva_postings WHERE db = $1 AND mfn = $2 RETURNING term",
                          PgParams().Int(id_).Int(mfn));
    for (int row = 0; row < r.Rows(); ++row) oldTerms.emplace(r.Bytes(row, 0));
  }
  std::vector<std::string_view> terms;
  std::vector<int32_t> tags, occurrences, positions;
  std::set<std::string_view> newTerms;
  for (const Posting& p : postings) {
    // Empty terms are neither stored nor counted.
    if (p.term.empty()) continue;
    terms.push_back(p.term);
    tags.push_back(p.tag);
    occurrences.push_back(p.occurrence);
    positions.push_back(p.position);
    newTerms.insert(p.term);
  }
  if (!terms.empty()) {
    connection_->Exec(
        "INSERT INTO korva_postings(db, term, mfn, tag, occ, pos) "
        "SELECT $1, t, $2, g, o, p FROM unnest($3::bytea[], $4::int4[], $5::int4[], $6::int4[]) "
        "AS u(t, g, o, p) ON CONFLICT DO NOTHING",
        PgParams()
            .Int(id_)
            .Int(mfn)
            .BytesArray(terms)
            .IntArray(tags)
            .IntArray(occurrences)
            .IntArray(positions));
  }
  // A term's count is the number of records it points to, so it changes only
  // for terms this record gained or lost.
  std::map<std::string_view, int32_t> delta;
  // Example: old {A, B} and new {B, C} give delta {A: -1, C: +1}. B keeps its count because this
  // record still points to it.
  for (std::string_view t : newTerms)
    if (!oldTerms.count(std::string(t))) delta[t] = 1;
  // Only a term that lost this record can drop to zero, so the cleanup DELETE runs only then.
  bool dropping = false;
  for (const std::string& t : oldTerms) {
    if (newTerms.count(t)) continue;
    delta[t] = -1;
    dropping = true;
  }
  if (delta.empty()) return;
  // Every key of delta is a view into newTerms (and so into postings) or into oldTerms, and all of
  // these are still alive here.
  std::vector<std::string_view> changed = AddToTermCounts(*connection_, id_, delta);
  if (dropping) {
    // Removes dictionary entries that no record points to any more.
    connection_->Exec(
        "DELETE FROM korva_terms WHERE db = $1 AND term = ANY($2::bytea[]) AND records <= 0",
        PgParams().Int(id_).BytesArray(changed));
  }
}

// An MFN of zero or below marks a new record; anything else is an update of an existing MFN.
RecordStore::WriteStatus PgStore::WriteOnce(StoredRecord& record, int32_t expectedVersion,
                                            const Indexer& indexer) {
  bool fresh = record.mfn <= 0;
  if (!fresh) {
    // FOR UPDATE locks the row until commit. A concurrent writer waits here and then sees the
    // raised version.
    PgResult r = connection_->Exec(
        "SELECT mfn, status, version, fields FROM korva_records WHERE db = $1 AND mfn = $2 "
        "FOR UPDATE",
        PgParams().Int(id_).Int(record.mfn));
    if (r.Rows() == 0) return WriteStatus::kMissing;
    StoredRecord stored = RecordFromRow(r, 0);
    // On a mismatch the caller's record is replaced by the stored one. With expected 3 and stored
    // 4, the result is kConflict and record.version is 4.
    if (stored.version != expectedVersion) {
      record = std::move(stored);
      return WriteStatus::kConflict;
    }
    record.version = stored.version + 1;
  } else {
    PgResult r = connection_->Exec(
        "UPDATE korva_databases SET last_mfn = last_mfn + 1 WHERE id = $1 RETURNING last_mfn",
        PgParams().Int(id_));
    // No row means the database's row in korva_databases is missing.
    if (r.Rows() != 1) return WriteStatus::kFailed;
    record.mfn = r.Int(0, 0);
    record.version = 1;
  }
  // The upsert covers both a new MFN and an update of an existing one.
  connection_->Exec(
      "INSERT INTO korva_records(db, mfn, status, version, fields) VALUES($1, $2, $3, $4, $5) "
      "ON CONFLICT (db, mfn) DO UPDATE SET status = EXCLUDED.status, version = EXCLUDED.version, "
      "fields = EXCLUDED.fields",
      PgParams()
          .Int(id_)
          .Int(record.mfn)
          .Int(record.status)
          .Int(record.version)
          .Bytes(EncodeFields(record.fields)));
  std::vector<Posting> postings;
  // Only active records are indexed. A record with a non-zero status gets an empty list, so
  // ReplacePostings drops all its postings and lowers its terms' counts.
  if (indexer && record.status == 0) postings = indexer(record);
  ReplacePostings(record.mfn, fresh, postings);
  return WriteStatus::kOk;
}

RecordStore::WriteStatus PgStore::Write(StoredRecord& record, int32_t expectedVersion,
                                        const Indexer& indexer) {
  std::lock_guard lock(mutex_);
  // MFN and version are saved because WriteOnce may assign a new MFN or version that a rolled-back
  // transaction no longer backs.
  const int32_t mfn = record.mfn;
  const int32_t version = record.version;
  // True when a transaction was already open before this call. A PgError is then never retried,
  // because a retry would not redo the outer work.
  const bool joined = connection_->TransactionDepth() > 0;
  // Each pass starts from the restored MFN and version. A retryable PgError gets up to kWriteTries
  // passes, three in all.
  for (int attempt = 1;; ++attempt) {
    try {
      connection_->Begin();
      WriteStatus status = WriteOnce(record, expectedVersion, indexer);
      // kMissing and kConflict roll back so nothing of the pass stays, and are returned as they
      // are.
      if (status != WriteStatus::kOk) {
        connection_->Rollback();
        return status;
      }
      connection_->Commit();
      return WriteStatus::kOk;
    } catch (const PgError& e) {
      connection_->Rollback();
      record.mfn = mfn;
      record.version = version;
      if (joined || !e.IsRetryable() || attempt == kWriteTries) return WriteStatus::kFailed;
    } catch (const StoreError&) {
      // The indexer could not read a record it refers to.
      connection_->Rollback();
      record.mfn = mfn;
      record.version = version;
      return WriteStatus::kFailed;
    } catch (...) {
      // Any other exception still rolls back before it propagates.
      connection_->Rollback();
      throw;
    }
  }
}

// The lock is held across fn, and the recursive mutex lets fn call this store again on the same
// thread. A StoreError from fn rolls back and gives false; other exceptions roll back and
// propagate.
bool PgStore::RunInTransaction(const std::function<void()>& fn) {
  std::lock_guard lock(mutex_);
  try {
    connection_->Begin();
    fn();
    connection_->Commit();
    return true;
  } catch (const StoreError&) {
    connection_->Rollback();
    return false;
  } catch (...) {
    connection_->Rollback();
    throw;
  }
}

void PgStore::AddChunk(StoredRecord* records, size_t count, const Indexer& indexer) {
  // Reserves count MFNs in one statement. With last_mfn 40 and count 3 it returns 43, mfn starts
  // at 40, and the records get 41, 42 and 43.
  PgResult r = connection_->Exec(
      "UPDATE korva_databases SET last_mfn = last_mfn + $2 WHERE id = $1 RETURNING last_mfn",
      PgParams().Int(id_).Int(static_cast<int32_t>(count)));
  // The StoreError makes AddMany roll back and return false.
  if (r.Rows() != 1) throw StoreError("the database has no row in korva_databases");
  int32_t mfn = r.Int(0, 0) - static_cast<int32_t>(count);
  for (size_t i = 0; i < count; ++i) {
    records[i].mfn = ++mfn;
    records[i].version = 1;
  }
  // The records go in before they are indexed: an indexer that reads
  // another record of the batch finds it, as it would one by one.
  PutRecords(std::vector<StoredRecord>(records, records + count));
  // A term's count grows by the records of the chunk it points to.
  std::map<std::string, int32_t> delta;
  std::vector<Posting> postings;
  for (size_t i = 0; i < count; ++i) {
    // Records that are inactive, or added with no indexer, are stored but get no postings.
    if (!indexer || records[i].status != 0) continue;
    // seen makes a record count once per term. Postings A, A, B give delta A +1 and B +1. seen's
    // views stay valid because postings does not grow while it is in use.
    std::set<std::string_view> seen;
    size_t before = postings.size();
    for (Posting& p : indexer(records[i])) {
      if (p.term.empty()) continue;
      p.mfn = records[i].mfn;
      postings.push_back(std::move(p));
    }
    for (size_t k = before; k < postings.size(); ++k)
      if (seen.insert(postings[k].term).second) ++delta[postings[k].term];
  }
  // No postings means delta is empty too, so both statements are skipped.
  if (postings.empty()) return;
  InsertPostings(*connection_, id_, postings);
  AddToTermCounts(*connection_, id_, delta);
}

// Records go in chunks of kChunk: 2500 records make chunks of 1000, 1000 and 500. All chunks share
// one transaction.
bool PgStore::AddMany(std::vector<StoredRecord>& records, const Indexer& indexer) {
  std::lock_guard lock(mutex_);
  try {
    connection_->Begin();
    for (size_t at = 0; at < records.size(); at += kChunk)
      AddChunk(records.data() + at, std::min(records.size() - at, static_cast<size_t>(kChunk)),
               indexer);
    connection_->Commit();
    return true;
  } catch (const StoreError&) {
    connection_->Rollback();
    // The MFNs AddChunk assigned were rolled back with the counter, so every record is reset to 0.
    for (StoredRecord& record : records) record.mfn = 0;
    return false;
  } catch (...) {
    connection_->Rollback();
    for (StoredRecord& record : records) record.mfn = 0;
    throw;
  }
}

// Postings and terms are emptied and rebuilt in one transaction, and only active records are read.
bool PgStore::Reindex(const Indexer& indexer) {
  std::lock_guard lock(mutex_);
  try {
    connection_->Begin();
    connection_->Exec("DELETE FROM korva_postings WHERE db = $1", PgParams().Int(id_));
    connection_->Exec("DELETE FROM korva_terms WHERE db = $1", PgParams().Int(id_));
    // Postings go in per chunk of records, and the term counts are counted
    // once at the end instead of being kept up record by record.
    int32_t after = 0;
    // Paging is by key: after holds the last MFN read, and the next chunk starts above it. Each
    // chunk is one range of the primary key, with no offset to skip.
    for (;;) {
      PgResult r = connection_->Exec(
          "SELECT mfn, status, version, fields FROM korva_records "
          "WHERE db = $1 AND mfn > $2 AND status = 0 ORDER BY mfn LIMIT $3",
          PgParams().Int(id_).Int(after).Int(kChunk));
      if (r.Rows() == 0) break;
      std::vector<Posting> postings;
      for (int row = 0; row < r.Rows(); ++row) {
        StoredRecord record = RecordFromRow(r, row);
        after = record.mfn;
        for (Posting& p : indexer(record)) {
          if (p.term.empty()) continue;
          p.mfn = record.mfn;
          postings.push_back(std::move(p));
        }
      }
      InsertPostings(*connection_, id_, postings);
    }
    // Counts are recomputed as distinct MFNs per term, the same meaning the incremental counts
    // keep.
    connection_->Exec(
        "INSERT INTO korva_terms(db, term, records) SELECT db, term, count(DISTINCT mfn) "
        "FROM korva_postings WHERE db = $1 GROUP BY db, term",
        PgParams().Int(id_));
    connection_->Commit();
    return true;
  } catch (const StoreError&) {
    connection_->Rollback();
    return false;
  }
}

std::optional<std::string> PgStore::Meta(std::string_view key) {
  std::lock_guard lock(mutex_);
  PgResult r = connection_->Exec("SELECT value FROM korva_meta WHERE db = $1 AND key = $2",
                                 PgParams().Int(id_).Bytes(key));
  // A missing key gives nullopt, which is distinct from a stored empty value.
  if (r.Rows() == 0) return std::nullopt;
  return std::string(r.Bytes(0, 0));
}

void PgStore::SetMeta(std::string_view key, std::string_view value) {
  std::lock_guard lock(mutex_);
  connection_->Exec(
      "INSERT INTO korva_meta(db, key, value) VALUES($1, $2, $3) "
      "ON CONFLICT (db, key) DO UPDATE SET value = EXCLUDED.value",
      PgParams().Int(id_).Bytes(key).Bytes(value));
}

// The start term itself is included, and a negative count means no limit (INT_MAX).
std::vector<TermCount> PgStore::TermsForward(std::string_view start, int count) {
  std::lock_guard lock(mutex_);
  PgResult r = connection_->Exec(
      "SELECT term, records FROM korva_terms WHERE db = $1 AND term >= $2 ORDER BY term LIMIT $3",
      PgParams().Int(id_).Bytes(start).Int(count < 0 ? INT_MAX : count));
  std::vector<TermCount> out;
  for (int row = 0; row < r.Rows(); ++row)
    out.push_back({std::string(r.Bytes(row, 0)), r.Int(row, 1)});
  return out;
}

// The same as TermsForward but descending from start, with start included.
std::vector<TermCount> PgStore::TermsBackward(std::string_view start, int count) {
  std::lock_guard lock(mutex_);
  PgResult r = connection_->Exec(
      "SELECT term, records FROM korva_terms WHERE db = $1 AND term <= $2 "
      "ORDER BY term DESC LIMIT $3",
      PgParams().Int(id_).Bytes(start).Int(count < 0 ? INT_MAX : count));
  std::vector<TermCount> out;
  for (int row = 0; row < r.Rows(); ++row)
    out.push_back({std::string(r.Bytes(row, 0)), r.Int(row, 1)});
  return out;
}

std::vector<std::string> PgStore::TermsWithPrefix(std::string_view prefix) {
  std::lock_guard lock(mutex_);
  // An empty end, from an empty prefix or one of only 0xff bytes, leaves the query without an
  // upper bound. An empty prefix therefore lists every term.
  std::string end = PrefixEnd(prefix);
  PgResult r = end.empty()
                   ? connection_->Exec(
                         "SELECT term FROM korva_terms WHERE db = $1 AND term >= $2 ORDER BY term",
                         PgParams().Int(id_).Bytes(prefix))
                   : connection_->Exec(
                         "SELECT term FROM korva_terms WHERE db = $1 AND term >= $2 AND term < $3 "
                         "ORDER BY term",
                         PgParams().Int(id_).Bytes(prefix).Bytes(end));
  std::vector<std::string> out;
  for (int row = 0; row < r.Rows(); ++row) out.emplace_back(r.Bytes(row, 0));
  return out;
}

// Rows are ordered by mfn, tag, occ and pos, and each posting gets a copy of the term.
std::vector<Posting> PgStore::Postings(std::string_view term) {
  std::lock_guard lock(mutex_);
  PgResult r = connection_->Exec(
      "SELECT mfn, tag, occ, pos FROM korva_postings WHERE db = $1 AND term = $2 "
      "ORDER BY mfn, tag, occ, pos",
      PgParams().Int(id_).Bytes(term));
  std::vector<Posting> out;
  out.reserve(static_cast<size_t>(r.Rows()));
  for (int row = 0; row < r.Rows(); ++row)
    out.push_back({std::string(term), r.Int(row, 0), r.Int(row, 1), r.Int(row, 2), r.Int(row, 3)});
  return out;
}

// Each MFN appears once, ascending, however many postings it has under the term.
std::vector<int32_t> PgStore::TermMfns(std::string_view term) {
  std::lock_guard lock(mutex_);
  PgResult r = connection_->Exec(
      "SELECT DISTINCT mfn FROM korva_postings WHERE db = $1 AND term = $2 ORDER BY mfn",
      PgParams().Int(id_).Bytes(term));
  std::vector<int32_t> out;
  out.reserve(static_cast<size_t>(r.Rows()));
  for (int row = 0; row < r.Rows(); ++row) out.push_back(r.Int(row, 0));
  return out;
}

// Only active records are listed, ascending.
std::vector<int32_t> PgStore::AllMfns() {
  std::lock_guard lock(mutex_);
  PgResult r =
      connection_->Exec("SELECT mfn FROM korva_records WHERE db = $1 AND status = 0 ORDER BY mfn",
                        PgParams().Int(id_));
  std::vector<int32_t> out;
  out.reserve(static_cast<size_t>(r.Rows()));
  for (int row = 0; row < r.Rows(); ++row) out.push_back(r.Int(row, 0));
  return out;
}

// Records of every status are visited in MFN order, paged by key as in Reindex. fn runs with the
// lock held, so other threads wait until the walk ends.
void PgStore::ForEachRecord(const std::function<void(const StoredRecord&)>& fn) {
  std::lock_guard lock(mutex_);
  int32_t after = 0;
  for (;;) {
    PgResult r = connection_->Exec(
        "SELECT mfn, status, version, fields FROM korva_records WHERE db = $1 AND mfn > $2 "
        "ORDER BY mfn LIMIT $3",
        PgParams().Int(id_).Int(after).Int(kChunk));
    if (r.Rows() == 0) return;
    for (int row = 0; row < r.Rows(); ++row) {
      StoredRecord record = RecordFromRow(r, row);
      after = record.mfn;
      fn(record);
    }
  }
}

// This is a plain INSERT with no ON CONFLICT, so an MFN already stored fails the statement. The
// callers here insert only freshly reserved MFNs, or insert after emptying the database.
void PgStore::PutRecords(const std::vector<StoredRecord>& records) {
  std::vector<int32_t> mfns, statuses, versions;
  std::vector<std::string> blobs;
  for (const StoredRecord& r : records) {
    mfns.push_back(r.mfn);
    statuses.push_back(r.status);
    versions.push_back(r.version);
    blobs.push_back(EncodeFields(r.fields));
  }
  // blobs owns the encoded bytes that views points into, and it lives until Exec returns.
  std::vector<std::string_view> views(blobs.begin(), blobs.end());
  connection_->Exec(
      "INSERT INTO korva_records(db, mfn, status, version, fields) SELECT $1, m, s, v, f "
      "FROM unnest($2::int4[], $3::int4[], $4::int4[], $5::bytea[]) AS u(m, s, v, f)",
      PgParams().Int(id_).IntArray(mfns).IntArray(statuses).IntArray(versions).BytesArray(views));
}

// The tables are emptied for this database only, postings first and records last. Records are then
// stored in batches of kChunk as source delivers them.
bool PgStore::ReplaceAll(
    const std::function<void(const std::function<void(const StoredRecord&)>&)>& source,
    std::string* error) {
  std::lock_guard lock(mutex_);
  try {
    connection_->Begin();
    for (const char* table : {"korva_postings", "korva_terms", "korva_meta", "korva_records"}) {
      connection_->Exec(("DELETE FROM " + std::string(table) + " WHERE db = $1").c_str(),
                        PgParams().Int(id_));
    }
    std::vector<StoredRecord> batch;
    source([&](const StoredRecord& record) {
      batch.push_back(record);
      if (batch.size() >= static_cast<size_t>(kChunk)) {
        PutRecords(batch);
        batch.clear();
      }
    });
    if (!batch.empty()) PutRecords(batch);
    // The MFN counter is set to the largest stored MFN, or 0 if none, so new records continue
    // after the loaded ones.
    connection_->Exec(
        "UPDATE korva_databases SET last_mfn = "
        "(SELECT COALESCE(max(mfn), 0) FROM korva_records WHERE db = $1) WHERE id = $1",
        PgParams().Int(id_));
    connection_->Commit();
    return true;
  } catch (const StoreError& e) {
    connection_->Rollback();
    if (error) *error = e.what();
    return false;
  }
}

}  // namespace korva::server
