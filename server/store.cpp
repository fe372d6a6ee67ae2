#include "server/store.h"

namespace korva::server {

namespace {

void PutInt(std::string& out, uint32_t v) {
  char b[4] = {static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff),
               static_cast<char>((v >> 16) & 0xff), static_cast<char>((v >> 24) & 0xff)};
  out.append(b, 4);
}

uint32_t GetInt(std::string_view in, size_t pos) {
  auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(in[pos + i])); };
  return b(0) | (b(1) << 8) | (b(2) << 16) | (b(3) << 24);
}

}  // namespace

bool IsDenseAscending(const int32_t* mfns, size_t count) {
  if (count < 2) return false;
  for (size_t i = 1; i < count; ++i)
    if (mfns[i] <= mfns[i - 1]) return false;
  return static_cast<int64_t>(mfns[count - 1]) - mfns[0] < 2 * static_cast<int64_t>(count);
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
  if (!stored)
    for (StoredRecord& record : records) record.mfn = 0;
  return stored;
}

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
  size_t count = 0;
  for (size_t at = 0; at + 8 <= blob.size(); ++count) at += 8 + GetInt(blob, at + 4);
  fields.reserve(count);
  size_t pos = 0;
  while (pos + 8 <= blob.size()) {
    int32_t tag = static_cast<int32_t>(GetInt(blob, pos));
    uint32_t len = GetInt(blob, pos + 4);
    pos += 8;
    if (len > blob.size() - pos) break;  // a damaged blob ends the record
    fields.push_back({tag, std::string(blob.substr(pos, len))});
    pos += len;
  }
  return fields;
}

}  // namespace korva::server
