// The records of a database and its dictionary. Records carry an MFN, a
// status and a version; the dictionary maps terms (byte strings, compared
// bytewise) to postings.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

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

// A record as a store keeps it, its fields still in their stored encoding
// (see EncodeFields): what a long walk reads, batch after batch, into the
// same storage.
struct EncodedRecord {
  int32_t mfn = 0;
  int32_t status = 0;
  int32_t version = 0;
  std::string fields;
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

// A database's records and dictionary. Two implementations: SqliteStore (an
// embedded file per database, the default) and PgStore (PostgreSQL, shared
// by several servers). Commands see this interface only.
//
// Stores are used by every worker thread of a server; implementations
// serialise calls themselves. Read operations throw StoreError when the store
// cannot answer at all (a lost connection, say); the command then answers
// with a negative code instead of treating the record or term as missing.
class RecordStore {
 public:
  virtual ~RecordStore() = default;

  virtual int32_t RecordCount() = 0;
  virtual int32_t MaxMfn() = 0;
  virtual std::optional<StoredRecord> Read(int32_t mfn) = 0;
  // Several records in one read transaction, in the order asked; missing
  // MFNs are left out. `out` is filled from its start (NextEncodedSlot), the
  // storage of the records it held reused, and may keep more than were
  // read: the count filled is returned.
  virtual size_t ReadManyEncoded(const int32_t* mfns, size_t count,
                                 std::vector<EncodedRecord>& out) = 0;

  enum class WriteStatus { kOk, kConflict, kMissing, kFailed };
  // Stores `record`. MFN 0 or less adds a new record; otherwise the stored
  // version must equal `expectedVersion`. On kOk the record gets its MFN and
  // new version and is durable; on kConflict it becomes the stored record.
  // kFailed: nothing was stored.
  virtual WriteStatus Write(StoredRecord& record, int32_t expectedVersion,
                            const Indexer& indexer) = 0;

  // Runs fn inside one transaction (used for bulk loads); writes inside it
  // join that transaction. Returns false when the commit failed.
  virtual bool RunInTransaction(const std::function<void()>& fn) = 0;

  // Adds every record as a new one (MFNs given in order, version 1) with
  // its postings, all or nothing: the bulk path of import and generated
  // catalogues. A store may take the records a batch per statement; this
  // default writes them one by one in one transaction. On false nothing was
  // stored and the records keep MFN 0.
  virtual bool AddMany(std::vector<StoredRecord>& records, const Indexer& indexer);

  // Rebuilds every posting with the indexer (after the field selection changed).
  virtual bool Reindex(const Indexer& indexer) = 0;
  virtual std::optional<std::string> Meta(std::string_view key) = 0;
  virtual void SetMeta(std::string_view key, std::string_view value) = 0;

  // Terms from `start` on (forward) or from `start` down (backward), at most count.
  virtual std::vector<TermCount> TermsForward(std::string_view start, int count) = 0;
  virtual std::vector<TermCount> TermsBackward(std::string_view start, int count) = 0;
  // The terms that begin with prefix, in order (search truncation).
  virtual std::vector<std::string> TermsWithPrefix(std::string_view prefix) = 0;
  // Postings of one term in MFN, tag, occurrence, position order.
  virtual std::vector<Posting> Postings(std::string_view term) = 0;
  // The distinct MFNs of a term, ascending.
  virtual std::vector<int32_t> TermMfns(std::string_view term) = 0;
  // Every active MFN, ascending.
  virtual std::vector<int32_t> AllMfns() = 0;
  // Every record, active or not, in MFN order, handed to fn one at a time
  // (copying a catalogue from one store to another).
  virtual void ForEachRecord(const std::function<void(const StoredRecord&)>& fn) = 0;
};

// The store could not carry out a read at all.
class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Whether MFNs are strictly ascending and close together (at most `spread`
// times as far apart, first to last, as there are of them): a batch a store
// reads better by walking a range of its table than by a lookup per MFN.
// The spread is the store's: what a row walked past but not wanted costs
// beside a lookup.
bool IsDenseAscending(const int32_t* mfns, size_t count, int spread = 2);

// The fields of a record as one byte string, as both stores keep them:
// per field its tag and its length (four bytes each, least significant
// first), then its text.
std::string EncodeFields(const std::vector<Field>& fields);
std::vector<Field> DecodeFields(std::string_view blob);

inline uint32_t EncodedInt(std::string_view blob, size_t pos) {
  auto b = [&](size_t i) {
    return static_cast<uint32_t>(static_cast<unsigned char>(blob[pos + i]));
  };
  return b(0) | (b(1) << 8) | (b(2) << 16) | (b(3) << 24);
}

// fn(tag, text) for each field of an encoded record, in order. A damaged
// blob (a length past its end) ends the record there.
template <typename Fn>
void ForEachEncodedField(std::string_view blob, Fn&& fn) {
  size_t pos = 0;
  while (pos + 8 <= blob.size()) {
    const auto tag = static_cast<int32_t>(EncodedInt(blob, pos));
    const uint32_t length = EncodedInt(blob, pos + 4);
    pos += 8;
    if (length > blob.size() - pos) return;
    fn(tag, blob.substr(pos, length));
    pos += length;
  }
}

// How many fields ForEachEncodedField hands over.
inline size_t EncodedFieldCount(std::string_view blob) {
  size_t count = 0;
  ForEachEncodedField(blob, [&count](int32_t, std::string_view) { ++count; });
  return count;
}

// The slot of `out` a store reads its next record into: the one already
// there (its storage reused) or a new one. `filled` counts the slots used.
inline EncodedRecord& NextEncodedSlot(std::vector<EncodedRecord>& out, size_t& filled) {
  if (filled == out.size()) out.emplace_back();
  return out[filled++];
}

}  // namespace korva::server
