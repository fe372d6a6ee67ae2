/*
 * Wraps libpq for the store. PgParams encodes each parameter as binary bytes with its type OID,
 * Exec hands them to PQexecParams asking for binary results, and PgResult owns the result and
 * decodes its columns. PgConnection keeps a transaction nesting depth and a broken flag: Fail sets
 * the flag when a failure looks like a lost connection. EnsureConnected then resets the connection
 * before the next statement, but only outside a transaction. Commit and Rollback do not go through
 * EnsureConnected.
 */
#include "server/pg_connection.h"

#include <arpa/inet.h>
#include <libpq-fe.h>

#include <cstring>

namespace korva::server {

namespace {

// Type OIDs of the PostgreSQL catalogue; fixed since its first versions.
constexpr unsigned kByteaOid = 17;
constexpr unsigned kInt4Oid = 23;
constexpr unsigned kInt4ArrayOid = 1007;
constexpr unsigned kByteaArrayOid = 1001;
constexpr int kBinary = 1;
// Seconds a connection attempt may take when the URI does not say.
constexpr const char* kDefaultConnectTimeout = "10";

// Writes v as 4 bytes, most significant first, as binary parameters expect.
void PutNet32(std::string& out, uint32_t v) {
  uint32_t n = htonl(v);
  out.append(reinterpret_cast<const char*>(&n), 4);
}

uint32_t GetNet32(const char* p) {
  uint32_t n;
  std::memcpy(&n, p, 4);
  return ntohl(n);
}

// The binary array layout: dimensions, a null flag, the element type, the
// length and lower bound of the one dimension, then each element's length
// and bytes.
std::string ArrayHeader(unsigned elementType, size_t count) {
  std::string out;
  // An empty array has zero dimensions and no length or lower bound; any other array has one
  // dimension starting at index 1.
  PutNet32(out, count == 0 ? 0 : 1);
  PutNet32(out, 0);
  PutNet32(out, elementType);
  if (count > 0) {
    PutNet32(out, static_cast<uint32_t>(count));
    PutNet32(out, 1);
  }
  return out;
}

// Puts a libpq message on one line: a null text gives an empty string, trailing newlines and
// spaces go, and inner newlines and tabs become spaces.
std::string TrimmedMessage(const char* text) {
  std::string message = text ? text : "";
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  for (char& c : message)
    if (c == '\n' || c == '\t') c = ' ';
  return message;
}

// The URI's own settings plus a connect timeout when it has none, so that an
// unreachable host ends the attempt instead of hanging a worker.
pg_conn* ConnectTo(const std::string& uri) {
  bool hasTimeout = false;
  // A URI that cannot be parsed counts as having no timeout.
  if (PQconninfoOption* options = PQconninfoParse(uri.c_str(), nullptr)) {
    for (PQconninfoOption* o = options; o->keyword; ++o)
      if (std::strcmp(o->keyword, "connect_timeout") == 0 && o->val && *o->val) hasTimeout = true;
    PQconninfoFree(options);
  }
  // When the URI has its own timeout, the null second keyword ends the list, so only the URI goes
  // in. The final 1 makes libpq read the dbname value as a full connection string.
  const char* keywords[] = {"dbname", hasTimeout ? nullptr : "connect_timeout", nullptr};
  const char* values[] = {uri.c_str(), kDefaultConnectTimeout, nullptr};
  return PQconnectdbParams(keywords, values, 1);
}

}  // namespace

std::string DescribeConnectionTarget(const std::string& uri) {
  char* parseError = nullptr;
  PQconninfoOption* options = PQconninfoParse(uri.c_str(), &parseError);
  if (!options) {
    std::string reason = TrimmedMessage(parseError);
    PQfreemem(parseError);
    return "an unreadable address (" + reason + ")";
  }
  // These defaults stand when the URI names no host or port; the password is never read, so it
  // never appears in the text.
  std::string host = "the local socket", port = "5432", dbname;
  for (PQconninfoOption* o = options; o->keyword; ++o) {
    if (!o->val || !*o->val) continue;
    if (std::strcmp(o->keyword, "host") == 0) host = o->val;
    if (std::strcmp(o->keyword, "hostaddr") == 0) host = o->val;
    if (std::strcmp(o->keyword, "port") == 0) port = o->val;
    if (std::strcmp(o->keyword, "dbname") == 0) dbname = o->val;
  }
  PQconninfoFree(options);
  std::string text = "host " + host + ", port " + port;
  if (!dbname.empty()) text += ", database " + dbname;
  return text;
}

PgParams& PgParams::Int(int32_t v) {
  std::string bytes;
  PutNet32(bytes, static_cast<uint32_t>(v));
  Add(kInt4Oid, std::move(bytes));
  return *this;
}

PgParams& PgParams::Bytes(std::string_view v) {
  Add(kByteaOid, std::string(v));
  return *this;
}

PgParams& PgParams::IntArray(const std::vector<int32_t>& values) {
  std::string bytes = ArrayHeader(kInt4Oid, values.size());
  bytes.reserve(bytes.size() + values.size() * 8);
  for (int32_t v : values) {
    // Each element is its length, 4, followed by its value, which makes the 8 bytes per element
    // reserved above.
    PutNet32(bytes, 4);
    PutNet32(bytes, static_cast<uint32_t>(v));
  }
  Add(kInt4ArrayOid, std::move(bytes));
  return *this;
}

PgParams& PgParams::BytesArray(const std::vector<std::string_view>& values) {
  std::string bytes = ArrayHeader(kByteaOid, values.size());
  for (std::string_view v : values) {
    PutNet32(bytes, static_cast<uint32_t>(v.size()));
    bytes.append(v);
  }
  Add(kByteaArrayOid, std::move(bytes));
  return *this;
}

void PgParams::Add(unsigned type, std::string value) {
  // The length is taken before the value is moved into values_.
  lengths_.push_back(static_cast<int>(value.size()));
  values_.push_back(std::move(value));
  types_.push_back(type);
  formats_.push_back(kBinary);
}

// The pointers point into values_, so they stay valid only while this PgParams lives unchanged.
std::vector<const char*> PgParams::Values() const {
  std::vector<const char*> out;
  out.reserve(values_.size());
  for (const std::string& v : values_) out.push_back(v.data());
  return out;
}

PgResult::~PgResult() {
  PQclear(result_);
}

int PgResult::Rows() const {
  return PQntuples(result_);
}

bool PgResult::IsNull(int row, int col) const {
  return PQgetisnull(result_, row, col) != 0;
}

int32_t PgResult::Int(int row, int col) const {
  const char* p = PQgetvalue(result_, row, col);
  int length = PQgetlength(result_, row, col);
  // An int8 arrives as 8 bytes in network order, so its low 32 bits are the last 4; any other
  // length, such as the 0 of a NULL, reads as 0.
  if (length == 8) return static_cast<int32_t>(GetNet32(p + 4));
  if (length != 4) return 0;
  return static_cast<int32_t>(GetNet32(p));
}

std::string_view PgResult::Bytes(int row, int col) const {
  return std::string_view(PQgetvalue(result_, row, col),
                          static_cast<size_t>(PQgetlength(result_, row, col)));
}

std::unique_ptr<PgConnection> PgConnection::Open(const std::string& uri, std::string* error) {
  pg_conn* conn = ConnectTo(uri);
  if (!conn || PQstatus(conn) != CONNECTION_OK) {
    if (error) {
      *error = "cannot connect to PostgreSQL at " + DescribeConnectionTarget(uri) + ": " +
               (conn ? TrimmedMessage(PQerrorMessage(conn)) : "out of memory");
    }
    PQfinish(conn);
    return nullptr;
  }
  // Notices (an existing table on CREATE ... IF NOT EXISTS) are no news.
  PQsetNoticeProcessor(
      conn, [](void*, const char*) {}, nullptr);
  return std::unique_ptr<PgConnection>(new PgConnection(conn, uri));
}

PgConnection::~PgConnection() {
  PQfinish(conn_);
}

void PgConnection::EnsureConnected() {
  if (!broken_ && PQstatus(conn_) == CONNECTION_OK) return;
  // Reconnecting inside a transaction would run the rest of it on a new session without the
  // earlier writes, so the statement fails instead.
  if (depth_ > 0) throw PgError("the connection to PostgreSQL broke within a transaction", "");
  PQreset(conn_);
  if (PQstatus(conn_) != CONNECTION_OK) {
    throw PgError("cannot reconnect to PostgreSQL at " + DescribeConnectionTarget(uri_) + ": " +
                      TrimmedMessage(PQerrorMessage(conn_)),
                  "");
  }
  broken_ = false;
}

void PgConnection::Fail(pg_result* result, const char* what) {
  const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  std::string message = std::string(what) + ": " + TrimmedMessage(PQerrorMessage(conn_));
  std::string sqlState = state ? state : "";
  // The SQLSTATE was copied above because PQclear frees the result it points into.
  PQclear(result);
  // The connection counts as broken when libpq says so, when there is no SQLSTATE, or for the
  // connection-exception (08) and operator-intervention (57P) classes; other errors leave it
  // usable.
  if (PQstatus(conn_) != CONNECTION_OK || sqlState.empty() || sqlState.starts_with("08") ||
      sqlState.starts_with("57P")) {
    broken_ = true;
  }
  throw PgError(message, sqlState);
}

PgResult PgConnection::Exec(const char* sql, const PgParams& params) {
  EnsureConnected();
  std::vector<const char*> values = params.Values();
  // The final kBinary asks for every result column in binary, the form PgResult::Int and Bytes
  // decode.
  pg_result* result = PQexecParams(conn_, sql, params.Count(), params.Types(), values.data(),
                                   params.Lengths(), params.Formats(), kBinary);
  ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
  if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) Fail(result, "PostgreSQL refused");
  return PgResult(result);
}

void PgConnection::Run(const char* sql) {
  EnsureConnected();
  pg_result* result = PQexec(conn_, sql);
  ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
  if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) Fail(result, "PostgreSQL refused");
  PQclear(result);
}

void PgConnection::Begin() {
  // Only the outermost call sends BEGIN: Begin, Begin, Commit, Commit sends one BEGIN, and one
  // COMMIT at the second Commit.
  if (depth_ == 0) Run("BEGIN");
  ++depth_;
}

void PgConnection::Commit() {
  if (depth_ == 0) return;
  if (--depth_ > 0) return;
  // Never through EnsureConnected: a COMMIT on a fresh connection would
  // succeed without a transaction and report lost writes as stored.
  if (broken_ || PQstatus(conn_) != CONNECTION_OK) {
    broken_ = true;
    throw PgError("the connection to PostgreSQL broke before the commit", "");
  }
  pg_result* result = PQexec(conn_, "COMMIT");
  // Fail throws, so the command tag below is read only from a successful result.
  if (!result || PQresultStatus(result) != PGRES_COMMAND_OK) Fail(result, "the commit failed");
  // A transaction that had failed earlier ends in a rollback, and PostgreSQL
  // still answers COMMIT with success; only the command tag tells.
  bool committed = std::strcmp(PQcmdStatus(result), "COMMIT") == 0;
  PQclear(result);
  if (!committed) throw PgError("the transaction was rolled back", "25P02");
}

void PgConnection::Rollback() {
  if (depth_ == 0) return;
  if (--depth_ > 0) return;
  // On a broken connection no ROLLBACK is sent, and the result of one that is sent is not checked,
  // which keeps Rollback from throwing.
  if (broken_ || PQstatus(conn_) != CONNECTION_OK) return;
  pg_result* result = PQexec(conn_, "ROLLBACK");
  PQclear(result);
}

}  // namespace korva::server
