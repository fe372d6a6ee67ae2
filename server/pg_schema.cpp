/*
 * Keeps the ordered list of upgrade steps and applies the missing ones. PgSchemaVersion is the
 * number of steps. In one transaction, PreparePgSchema takes an advisory lock, reads the single
 * row of korva_schema, runs each step from the stored version up and records every new version
 * before committing.
 */
#include "server/pg_schema.h"

#include <iterator>

#include "server/pg_connection.h"

namespace korva::server {

namespace {

// Any number that no other user of the cluster's advisory locks picks; the
// letters "KORV".
constexpr int kSchemaLockKey = 0x4b4f5256;

// Step i brings the tables from version i to version i + 1. Steps are never
// edited once released: a change is a new step.
const char* const kSteps[] = {
    // 1: databases, records, the dictionary, per-database settings, sessions.
    R"sql(
CREATE TABLE korva_databases(
  id serial PRIMARY KEY, name bytea NOT NULL UNIQUE, last_mfn int4 NOT NULL DEFAULT 0);
CREATE TABLE korva_records(
  db int4 NOT NULL REFERENCES korva_databases(id), mfn int4 NOT NULL, status int4 NOT NULL,
  version int4 NOT NULL, fields bytea NOT NULL, PRIMARY KEY(db, mfn));
CREATE TABLE korva_postings(
  db int4 NOT NULL, term bytea NOT NULL, mfn int4 NOT NULL, tag int4 NOT NULL, occ int4 NOT NULL,
  pos int4 NOT NULL, PRIMARY KEY(db, term, mfn, tag, occ, pos));
CREATE INDEX korva_postings_by_mfn ON korva_postings(db, mfn);
CREATE TABLE korva_terms(
  db int4 NOT NULL, term bytea NOT NULL, records int4 NOT NULL, PRIMARY KEY(db, term));
CREATE TABLE korva_meta(
  db int4 NOT NULL, key bytea NOT NULL, value bytea NOT NULL, PRIMARY KEY(db, key));
CREATE TABLE korva_sessions(
  client_id bytea PRIMARY KEY, user_key bytea NOT NULL, code bytea NOT NULL,
  last_seen timestamptz NOT NULL);
)sql",
};

}  // namespace

int PgSchemaVersion() {
  return static_cast<int>(std::size(kSteps));
}

bool PreparePgSchema(PgConnection& connection, std::string* error) {
  try {
    connection.Begin();
    // A transaction-level lock is released by the commit or rollback, so a second server waits
    // here and then reads the version the first one committed.
    connection.Exec("SELECT pg_advisory_xact_lock($1)", PgParams().Int(kSchemaLockKey));
    // The version table lies outside the steps, so it can be read even before step 1 has run.
    connection.Run("CREATE TABLE IF NOT EXISTS korva_schema(version int4 NOT NULL)");
    PgResult current = connection.Exec("SELECT version FROM korva_schema");
    // No row means a fresh store at version 0, which runs every step.
    int version = current.Rows() > 0 ? current.Int(0, 0) : 0;
    if (current.Rows() == 0) connection.Run("INSERT INTO korva_schema(version) VALUES(0)");
    if (version > PgSchemaVersion()) {
      connection.Rollback();
      if (error) {
        *error = "the store's tables are at version " + std::to_string(version) +
                 ", newer than this server's " + std::to_string(PgSchemaVersion()) +
                 "; use a newer korva-server";
      }
      return false;
    }
    // Example: a store at version 0 with one step known runs kSteps[0] and stores version 1.
    for (; version < PgSchemaVersion(); ++version) {
      connection.Run(kSteps[version]);
      connection.Exec("UPDATE korva_schema SET version = $1", PgParams().Int(version + 1));
    }
    connection.Commit();
    return true;
  } catch (const PgError& e) {
    // Rollback never throws, so the reported error is the one that reached here.
    connection.Rollback();
    if (error) *error = std::string("cannot prepare the store's tables: ") + e.what();
    return false;
  }
}

}  // namespace korva::server
