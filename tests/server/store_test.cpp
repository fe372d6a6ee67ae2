/*
 * Every test here runs once on the embedded store and once on a fresh PostgreSQL database through
 * one parameterized fixture, which opens a provider over a temporary directory and a "TEST" store
 * from it. Records go in through Write with FieldIndexer, which makes each field's text a "K="
 * term, so the dictionary tests can predict every term. The fixture's tests cover mfn numbering,
 * version conflicts, upkeep of the dictionary, term walks, concurrent writers, all-or-nothing bulk
 * adds, batched reads and the reuse of read storage. Tests outside the fixture cover field blob
 * decoding, word terms, upper-casing and field selection lines.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <thread>

#include "server/read_ahead.h"
#include "server/store_provider.h"
#include "server/term_index.h"
#include "server_harness.h"
#include "support/pg_cluster.h"

namespace korva::server {
namespace {

// Every field text is a term "K=" + text; the tag is the posting's tag.
std::vector<Posting> FieldIndexer(const StoredRecord& r) {
  // One posting per field, in field order, with nothing skipped or split: the text "x y" becomes
  // the single term "K=x y".
  std::vector<Posting> out;
  // The occurrence numbering runs across all fields of the record whatever their tags, starting at
  // 1: fields 200, 700, 200 get 1, 2, 3.
  int occurrence = 0;
  for (const Field& f : r.fields) out.push_back({"K=" + f.text, r.mfn, f.tag, ++occurrence, 1});
  return out;
}

// Every store behaves alike: each test runs on the embedded store and on a
// fresh PostgreSQL database.
class StoreTest : public ::testing::TestWithParam<test::StoreKind> {
 protected:
  // A new PostgreSQL database per test keeps the tests from seeing each other's records. The
  // embedded case leaves the uri empty and has dir_ as the provider's directory.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    std::string uri;
    if (GetParam() == test::StoreKind::kPostgres) {
      KORVA_NEED_POSTGRES(cluster);
      uri = cluster->NewDatabase();
    }
    std::string error;
    stores_ = OpenStoreProvider(uri, dir_.path().toStdString(), &error);
    ASSERT_TRUE(stores_) << error;
    store_ = Open();
    ASSERT_TRUE(store_);
  }
  // Each call opens a separate RecordStore. The concurrent test relies on this to give every
  // thread a connection of its own. EXPECT is used because gtest's ASSERT cannot stand in a
  // function that returns a value.
  std::unique_ptr<RecordStore> Open() {
    std::string error;
    std::unique_ptr<RecordStore> store = stores_->OpenStore("TEST", &error);
    EXPECT_TRUE(store) << error;
    return store;
  }
  // Expected version 0 marks a new record. Write fills in r.mfn, and that is what the caller gets
  // back.
  int32_t Add(std::vector<Field> fields) {
    StoredRecord r;
    r.fields = std::move(fields);
    EXPECT_EQ(store_->Write(r, 0, FieldIndexer), RecordStore::WriteStatus::kOk);
    return r.mfn;
  }

  QTemporaryDir dir_;
  std::unique_ptr<StoreProvider> stores_;
  std::unique_ptr<RecordStore> store_;
};

INSTANTIATE_TEST_SUITE_P(Stores, StoreTest,
                         ::testing::Values(test::StoreKind::kEmbedded, test::StoreKind::kPostgres),
                         test::StoreKindName);

TEST_P(StoreTest, NewRecordsGetConsecutiveMfnsAndVersionOne) {
  EXPECT_EQ(Add({{200, "a"}}), 1);
  // The 0x1F byte inside a field's text must come back unchanged, as the read below checks.
  EXPECT_EQ(Add({{200, "b"}, {700, "x\x1fy"}}), 2);
  std::optional<StoredRecord> r = store_->Read(2);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->version, 1);
  ASSERT_EQ(r->fields.size(), 2u);
  EXPECT_EQ(r->fields[1].tag, 700);
  EXPECT_EQ(r->fields[1].text, "x\x1fy");
  EXPECT_EQ(store_->RecordCount(), 2);
  EXPECT_EQ(store_->MaxMfn(), 2);
  // An mfn past the highest one reads as an empty optional, not as an error.
  EXPECT_FALSE(store_->Read(3));
}

TEST_P(StoreTest, VersionsGuardAgainstLostUpdates) {
  int32_t mfn = Add({{200, "first"}});
  StoredRecord mine = *store_->Read(mfn);
  StoredRecord theirs = mine;
  theirs.fields[0].text = "theirs";
  // The base version 1 matches the stored one, so the write goes through and raises the version to
  // 2.
  ASSERT_EQ(store_->Write(theirs, 1, FieldIndexer), RecordStore::WriteStatus::kOk);
  EXPECT_EQ(theirs.version, 2);

  mine.fields[0].text = "mine";
  // The base version 1 is now stale. The write is refused, and mine is overwritten with the stored
  // record, so the caller sees what won.
  EXPECT_EQ(store_->Write(mine, 1, FieldIndexer), RecordStore::WriteStatus::kConflict);
  EXPECT_EQ(mine.fields[0].text, "theirs");  // the stored record comes back
  EXPECT_EQ(mine.version, 2);
  EXPECT_EQ(store_->Read(mfn)->fields[0].text, "theirs");

  // mfn 99 was never added, so writing it with base 0 is kMissing rather than a new record.
  StoredRecord ghost;
  ghost.mfn = 99;
  EXPECT_EQ(store_->Write(ghost, 0, FieldIndexer), RecordStore::WriteStatus::kMissing);
}

TEST_P(StoreTest, DictionaryFollowsEveryWrite) {
  int32_t a = Add({{610, "WAR"}, {610, "LOVE"}});
  int32_t b = Add({{610, "WAR"}});
  // The mfns under a term come in ascending order.
  EXPECT_EQ(store_->TermMfns("K=WAR"), (std::vector<int32_t>{a, b}));
  StoredRecord r = *store_->Read(a);
  r.fields = {{610, "PEACE"}};
  ASSERT_EQ(store_->Write(r, 1, FieldIndexer), RecordStore::WriteStatus::kOk);
  EXPECT_EQ(store_->TermMfns("K=WAR"), (std::vector<int32_t>{b}));
  EXPECT_TRUE(store_->TermMfns("K=LOVE").empty());
  // An empty start key begins the walk at the first term.
  std::vector<TermCount> terms = store_->TermsForward("", 10);
  ASSERT_EQ(terms.size(), 2u);  // LOVE is gone, not left with a count of 0
  EXPECT_EQ(terms[0].term, "K=PEACE");
  EXPECT_EQ(terms[1].term, "K=WAR");
  EXPECT_EQ(terms[1].records, 1);
}

TEST_P(StoreTest, WalksForwardAndBackwardAcrossTheEnds) {
  for (const char* t : {"B", "D", "F", "H"}) Add({{1, t}});
  auto names = [](const std::vector<TermCount>& terms) {
    std::vector<std::string> out;
    for (const TermCount& t : terms) out.push_back(t.term);
    return out;
  };
  using V = std::vector<std::string>;
  // A walk begins at the key itself if it is a term, otherwise at the next term above it, as the
  // K=C and K=D lines show.
  EXPECT_EQ(names(store_->TermsForward("K=C", 2)), (V{"K=D", "K=F"}));
  EXPECT_EQ(names(store_->TermsForward("K=D", 2)), (V{"K=D", "K=F"}));
  EXPECT_EQ(names(store_->TermsForward("K=G", 5)), (V{"K=H"}));  // runs off the end
  EXPECT_EQ(names(store_->TermsForward("K=Z", 5)), V{});
  EXPECT_EQ(names(store_->TermsBackward("K=E", 2)), (V{"K=D", "K=B"}));
  EXPECT_EQ(names(store_->TermsBackward("K=C", 5)), (V{"K=B"}));  // runs off the start
  // "K=" followed by 0xFF bytes sorts after every K= term, so the backward walk begins at the last
  // one.
  EXPECT_EQ(names(store_->TermsBackward("K=\xff\xff", 1)), (V{"K=H"}));
  // "A" sorts before every "K=" term, so there is nothing behind it.
  EXPECT_EQ(names(store_->TermsBackward("A", 3)), V{});
  EXPECT_EQ(store_->TermsWithPrefix("K="), (V{"K=B", "K=D", "K=F", "K=H"}));
}

TEST_P(StoreTest, ConcurrentWritersThroughSeparateConnectionsLoseNothing) {
  constexpr int kThreads = 4;
  constexpr int kEach = 50;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([this, t] {
      std::unique_ptr<RecordStore> own = Open();  // a connection of its own
      for (int i = 0; i < kEach; ++i) {
        StoredRecord r;
        r.fields = {{1, "T" + std::to_string(t)}};
        ASSERT_EQ(own->Write(r, 0, FieldIndexer), RecordStore::WriteStatus::kOk);
      }
    });
  }
  for (std::thread& th : threads) th.join();
  // 4 threads times 50 records gives 200 mfns with no gaps, so the record count and the highest
  // mfn agree.
  EXPECT_EQ(store_->RecordCount(), kThreads * kEach);
  EXPECT_EQ(store_->MaxMfn(), kThreads * kEach);
  for (int t = 0; t < kThreads; ++t)
    EXPECT_EQ(store_->TermMfns("K=T" + std::to_string(t)).size(), static_cast<size_t>(kEach));
}

// The bulk path: more records than one statement takes, after a record
// written singly, with a term all of them share.
TEST_P(StoreTest, ManyRecordsAddedAtOnceAreStoredAndIndexedAsOneByOne) {
  ASSERT_EQ(Add({{1, "SHARED"}}), 1);
  std::vector<StoredRecord> batch(2500);
  for (size_t i = 0; i < batch.size(); ++i)
    batch[i].fields = {{1, "SHARED"}, {2, "R" + std::to_string(i)}};
  batch[7].status = 1;  // stored as it is, and not indexed
  ASSERT_TRUE(store_->AddMany(batch, FieldIndexer));
  // The batch continues after the single record: batch[i] gets mfn i + 2, so the last one is 2501.
  for (size_t i = 0; i < batch.size(); ++i) ASSERT_EQ(batch[i].mfn, static_cast<int32_t>(i) + 2);
  EXPECT_EQ(store_->MaxMfn(), 2501);
  EXPECT_EQ(store_->RecordCount(), 2500);
  std::optional<StoredRecord> last = store_->Read(2501);
  ASSERT_TRUE(last);
  EXPECT_EQ(last->version, 1);
  EXPECT_EQ(last->fields[1].text, "R2499");
  // batch[7] became mfn 9 and keeps its status.
  EXPECT_EQ(store_->Read(9)->status, 1);
  std::vector<TermCount> shared = store_->TermsForward("K=SHARED", 1);
  ASSERT_EQ(shared.size(), 1u);
  // SHARED counts 2500 records: the record written singly plus 2499 of the batch, because batch[7]
  // is not indexed.
  EXPECT_EQ(shared[0].records, 2500);
  // R1234 comes from batch[1234], which is mfn 1236.
  EXPECT_EQ(store_->TermMfns("K=R1234"), (std::vector<int32_t>{1236}));
  EXPECT_TRUE(store_->TermMfns("K=R7").empty());
  // The next single write carries on from the bulk numbers.
  EXPECT_EQ(Add({{1, "AFTER"}}), 2502);
}

TEST_P(StoreTest, ABatchThatFailsPartWayStoresNothing) {
  Add({{1, "FIRST"}});
  std::vector<StoredRecord> batch(1500);
  for (size_t i = 0; i < batch.size(); ++i) batch[i].fields = {{1, "B" + std::to_string(i)}};
  // The throw comes late in the batch, after many records have already been handled. The test
  // checks that none of their work survives.
  Indexer failing = [](const StoredRecord& r) {
    if (r.fields[0].text == "B1200") throw StoreError("the indexer could not read a record");
    return FieldIndexer(r);
  };
  EXPECT_FALSE(store_->AddMany(batch, failing));
  // The mfns handed out during the failed batch are taken back from the records.
  for (const StoredRecord& r : batch) ASSERT_EQ(r.mfn, 0);
  EXPECT_EQ(store_->RecordCount(), 1);
  EXPECT_EQ(store_->MaxMfn(), 1);
  EXPECT_TRUE(store_->TermMfns("K=B0").empty());
  // No number was used up by the failed batch, so the next record is 2.
  EXPECT_EQ(Add({{1, "NEXT"}}), 2);
}

// Records asked for in order and close together are read as a range; any
// other batch one by one. Both give what was asked, in the order asked.
TEST_P(StoreTest, ReadsABatchInTheOrderAsked) {
  for (int i = 1; i <= 40; ++i) Add({{1, "R" + std::to_string(i)}});
  StoredRecord gone = *store_->Read(5);
  gone.status = 1;
  ASSERT_EQ(store_->Write(gone, 1, FieldIndexer), RecordStore::WriteStatus::kOk);
  auto mfnsOf = [](const std::vector<StoredRecord>& records) {
    std::vector<int32_t> mfns;
    for (const StoredRecord& r : records) mfns.push_back(r.mfn);
    return mfns;
  };
  using V = std::vector<int32_t>;
  // There are only 40 records, so 41 and 77 are left out of the results. The repeated 9 comes back
  // twice, in the order asked.
  const std::vector<V> batches = {
      {3, 4, 5, 6, 8, 41},   // dense: the deleted record comes back with its status
      {10, 13, 16, 19, 22},  // every third: a walk on one store, lookups on another
      {1, 40},               // far apart
      {9, 2, 9, 77, 3},      // unordered, repeated, missing
      {12},
  };
  const std::vector<V> expected = {
      {3, 4, 5, 6, 8}, {10, 13, 16, 19, 22}, {1, 40}, {9, 2, 9, 3}, {12}};
  // Read as the walks read, into the storage of the batch before, then
  // decoded.
  std::vector<EncodedRecord> encoded;
  auto readMany = [&](const V& mfns) {
    // ReadManyEncoded returns how many records it filled, and only that prefix of encoded is
    // decoded.
    std::vector<StoredRecord> read(store_->ReadManyEncoded(mfns.data(), mfns.size(), encoded));
    for (size_t i = 0; i < read.size(); ++i)
      read[i] = {encoded[i].mfn, encoded[i].status, encoded[i].version,
                 DecodeFields(encoded[i].fields)};
    return read;
  };
  for (size_t b = 0; b < batches.size(); ++b) {
    std::vector<StoredRecord> read = readMany(batches[b]);
    EXPECT_EQ(mfnsOf(read), expected[b]) << b;
    for (const StoredRecord& r : read) EXPECT_EQ(r.fields[0].text, "R" + std::to_string(r.mfn));
  }
  // Index 2 of the first batch is mfn 5, deleted above with status 1.
  EXPECT_EQ(readMany(batches[0])[2].status, 1);
}

// A long walk reads batch after batch into the records of the batch before.
// Each record must come out as if read afresh: no field, status or number
// left over from a bigger record that held its place.
TEST_P(StoreTest, RecordsReadIntoTheStorageOfTheLastBatchAreAsIfReadAfresh) {
  for (int i = 1; i <= 12; ++i) {
    std::vector<Field> fields;
    // Records 1-6 have nine fields and 7-12 have two. The padding is 40 * (i % 4) bytes, so mfn 3
    // gets 120 and mfn 4 gets none. A short record then lands where a longer one was read before.
    for (int f = 0; f < (i <= 6 ? 9 : 2); ++f)
      fields.push_back(
          {100 + f, std::string(static_cast<size_t>(40 * (i % 4)), 'x') + std::to_string(i)});
    Add(fields);
  }
  // Record 8 is deleted, and ReadActive leaves it out, so active drops it too.
  StoredRecord gone = *store_->Read(8);
  gone.status = 1;
  ASSERT_EQ(store_->Write(gone, 1, FieldIndexer), RecordStore::WriteStatus::kOk);

  RecordReader reader;
  std::vector<TDbRecord> records;
  std::vector<std::string> identities;
  for (const std::vector<int32_t>& batch :
       {std::vector<int32_t>{1, 2, 3, 4, 5, 6}, {12, 7, 8, 9}, {10}}) {
    reader.ReadActive(*store_, batch, records);
    std::vector<int32_t> active;
    for (int32_t mfn : batch)
      if (mfn != 8) active.push_back(mfn);
    ASSERT_EQ(records.size(), active.size());
    for (size_t i = 0; i < records.size(); ++i) {
      TDbRecord expected = ToDbRecord(*store_->Read(active[i]));
      ASSERT_EQ(records[i].entries.size(), expected.entries.size()) << active[i];
      for (size_t e = 0; e < expected.entries.size(); ++e) {
        EXPECT_EQ(records[i].entries[e].value, expected.entries[e].value) << active[i] << " " << e;
        // Entry 3 differs from a fresh conversion and is not compared. Instead it is collected,
        // must be 38 bytes long, and must differ from every other read's.
        if (e != 3) {
          EXPECT_EQ(records[i].entries[e].text, expected.entries[e].text) << active[i] << " " << e;
        }
      }
      identities.push_back(records[i].entries[3].text);
      EXPECT_EQ(identities.back().size(), 38u);
    }
  }
  std::sort(identities.begin(), identities.end());
  // After sorting, unique moves nothing only if no two reads produced the same entry 3.
  EXPECT_EQ(std::unique(identities.begin(), identities.end()), identities.end());
}

TEST(FieldBlob, DamagedBlobEndsTheRecordInsteadOfOverrunning) {
  std::string blob = EncodeFields({{1, "abc"}, {2, "defg"}});
  EXPECT_EQ(DecodeFields(blob).size(), 2u);
  // With the last byte cut off, the second field is incomplete and dropped, and the first is kept.
  EXPECT_EQ(DecodeFields(blob.substr(0, blob.size() - 1)).size(), 1u);
  // An eight-byte damaged blob decodes to no fields at all, without reading past its end.
  EXPECT_TRUE(DecodeFields("\x01\x00\x00\x00\xff\xff\xff\x7f").empty());
}

TEST(TermIndex, WordsKeepTheLinePrefixAndUpperCaseUsesTheTable) {
  EXPECT_EQ(WordTerms("K=war, and peace"), (std::vector<std::string>{"K=war", "K=and", "K=peace"}));
  // Without a prefix, the words are split just the same.
  EXPECT_EQ(WordTerms("no prefix here"), (std::vector<std::string>{"no", "prefix", "here"}));
  EXPECT_EQ(WordTerms("K=роман-эпопея"), (std::vector<std::string>{"K=роман", "K=эпопея"}));
  TermUpperCase upper;
  EXPECT_EQ(upper.Upper("k=роман ärger"), "K=РОМАН ÄRGER");
  EXPECT_EQ(upper.Upper("k=\xff\xff"), "K=\xff\xff");  // not UTF-8: kept as it is
  // A table that maps "a" (97) to "!" (33) and leaves the rest alone.
  std::string table;
  for (int i = 1; i <= 255; ++i) table += std::to_string(i == 'a' ? '!' : i) + " ";
  // The table is passed as text: 255 numbers, where the number at position i is what byte i
  // becomes.
  EXPECT_EQ(TermUpperCase::FromTableFile(table).Upper("abc"), "!bc");
}

TEST(TermIndex, FieldSelectionLines) {
  // A line starting with ';', a blank line and a line that does not parse are all skipped. Each
  // kept line gives an id, a technique and the rest of the line as the format.
  std::vector<SelectionLine> lines =
      ParseFieldSelection("; comment\r\n200 0 'T='v200\r\n\r\n610 4 (|K=|v610/)\r\nbad line\r\n");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].id, 200);
  EXPECT_EQ(lines[0].technique, 0);
  EXPECT_EQ(lines[0].format, "'T='v200");
  EXPECT_EQ(lines[1].technique, 4);
  EXPECT_EQ(lines[1].format, "(|K=|v610/)");
}

}  // namespace
}  // namespace korva::server
