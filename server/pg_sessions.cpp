#include "server/pg_sessions.h"

#include "link/return_codes.h"

namespace korva::server {

namespace {

// Registrations take this advisory lock, so that the count checked against
// the limit is the count when the new one is added, whichever server adds it.
constexpr int32_t kRegistrationLockKey = 0x4b4f5253;  // "KORS"

}  // namespace

std::unique_ptr<PgClientRegistry> PgClientRegistry::Open(const std::string& uri, size_t maxClients,
                                                         std::chrono::seconds idleLimit,
                                                         std::string* error) {
  std::unique_ptr<PgConnection> connection = PgConnection::Open(uri, error);
  if (!connection) return nullptr;
  return std::unique_ptr<PgClientRegistry>(
      new PgClientRegistry(std::move(connection), maxClients, idleLimit));
}

int PgClientRegistry::Register(const std::string& clientId, std::string_view user,
                               std::string_view code) {
  std::lock_guard lock(mutex_);
  try {
    connection_->Begin();
    connection_->Exec("SELECT pg_advisory_xact_lock($1)", PgParams().Int(kRegistrationLockKey));
    PgResult known = connection_->Exec("SELECT 1 FROM korva_sessions WHERE client_id = $1",
                                       PgParams().Bytes(clientId));
    if (known.Rows() == 0) {
      PgResult count = connection_->Exec(
          "SELECT count(*) FROM korva_sessions WHERE last_seen >= now() - make_interval(secs => "
          "$1)",
          PgParams().Int(idleSeconds_));
      if (static_cast<size_t>(count.Int(0, 0)) >= maxClients_) {
        connection_->Exec(
            "DELETE FROM korva_sessions WHERE last_seen < now() - make_interval(secs => $1)",
            PgParams().Int(idleSeconds_));
        connection_->Commit();
        return kRegTooManyClients;
      }
    }
    connection_->Exec(
        "INSERT INTO korva_sessions(client_id, user_key, code, last_seen) "
        "VALUES($1, $2, $3, now()) ON CONFLICT (client_id) DO UPDATE "
        "SET user_key = EXCLUDED.user_key, code = EXCLUDED.code, last_seen = now()",
        PgParams().Bytes(clientId).Bytes(AsciiUpper(user)).Bytes(code));
    connection_->Commit();
    return kRegOk;
  } catch (...) {
    connection_->Rollback();
    throw;
  }
}

bool PgClientRegistry::Unregister(const std::string& clientId) {
  std::lock_guard lock(mutex_);
  PgResult r = connection_->Exec("DELETE FROM korva_sessions WHERE client_id = $1 RETURNING 1",
                                 PgParams().Bytes(clientId));
  return r.Rows() > 0;
}

bool PgClientRegistry::Touch(const std::string& clientId, std::string_view user) {
  std::lock_guard lock(mutex_);
  // Every request asks; the time of last use is written at most every 15
  // seconds, which is all an idle limit of minutes needs, so that a stream
  // of requests is not a stream of commits.
  PgResult r = connection_->Exec(
      "WITH s AS (SELECT client_id, last_seen FROM korva_sessions WHERE client_id = $1 "
      "AND user_key = $2 AND last_seen >= now() - make_interval(secs => $3)), "
      "u AS (UPDATE korva_sessions k SET last_seen = now() FROM s "
      "WHERE k.client_id = s.client_id AND s.last_seen < now() - interval '15 seconds') "
      "SELECT count(*) FROM s",
      PgParams().Bytes(clientId).Bytes(AsciiUpper(user)).Int(idleSeconds_));
  return r.Int(0, 0) > 0;
}

size_t PgClientRegistry::Count() {
  std::lock_guard lock(mutex_);
  PgResult r = connection_->Exec(
      "SELECT count(*) FROM korva_sessions WHERE last_seen >= now() - make_interval(secs => $1)",
      PgParams().Int(idleSeconds_));
  return static_cast<size_t>(r.Int(0, 0));
}

}  // namespace korva::server
