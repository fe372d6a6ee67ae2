/*
 * Packs record fields into a blob and unpacks it, adds a batch of records in one transaction, and
 * tells whether a list of MFNs is ascending and close together.
 */
#include "server/store.h"

namespace korva::server {

namespace {

// Writes the four bytes least significant first, whatever the host's byte order.
void PutInt(std::string& out, uint32_t v) {
  char b[4] = {static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff),
               static_cast<char>((v >> 16) & 0xff), static_cast<char>((v >> 24) & 0xff)};
  out.append(b, 4);
}

}  // namespace

bool IsDenseAscending(const int32_t* mfns, size_t count, int spread) {
  if (count < 2) return false;
  for (size_t i = 1; i < count; ++i)
    if (mfns[i] <= mfns[i - 1]) return false;
  // Worked in 64 bits so the difference cannot overflow; for 10, 12, 15 with spread 2, 5 < 6 gives
  // true.
  return static_cast<int64_t>(mfns[count - 1]) - mfns[0] < spread * static_cast<int64_t>(count);
}

bool RecordStore::AddMany(std::vector<StoredRecord>& records, const Indexer& indexer) {
  bool stored = false;
  try {
    stored = RunInTransaction([&] {
      for (StoredRecord& record : records) {
        record.mfn = 0;
        // Throwing rolls the whole batch back.
        if (Write(record, 0, indexer) != WriteStatus::kOk)
          throw StoreError("a record of the batch was not stored");
      }
    });
  } catch (const StoreError&) {
    stored = false;
  }
  // A rollback discarded every write, so no record keeps an MFN it was given.
  if (!stored)
    for (StoredRecord& record : records) record.mfn = 0;
  return stored;
}

// Each field is its tag and its text length, four bytes each, followed by the text.
std::string EncodeFields(const std::vector<Field>& fields) {
  std::string out;
  for (const Field& f : fields) {
    PutInt(out, static_cast<uint32_t>(f.tag));
    PutInt(out, static_cast<uint32_t>(f.text.size()));
    out += f.text;
  }
  return out;
}

std::vector<Field> DecodeFields(std::string_view blob) {
  std::vector<Field> fields;
  fields.reserve(EncodedFieldCount(blob));
  ForEachEncodedField(blob, [&](int32_t tag, std::string_view text) {
    fields.push_back({tag, std::string(text)});
  });
  return fields;
}

}  // namespace korva::server
