// PgConnection: one libpq connection to the PostgreSQL store, with the
// parameter and result handling the store needs and a reconnect after the
// server went away.
//
// Parameters and results travel in binary form: terms and field data are
// byte strings that must arrive untouched, and binary int4 and bytea need no
// escaping either way. Arrays (for batches of MFNs, terms and postings) are
// built in PostgreSQL's binary array layout.
//
// Not thread-safe: the owner serialises its use. A failed statement throws
// PgError. When the connection is found broken, the next statement outside a
// transaction first tries to connect again; within a transaction the
// transaction is lost anyway and the statement fails.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "server/store.h"

struct pg_conn;
struct pg_result;

namespace korva::server {

class PgError : public StoreError {
 public:
  PgError(const std::string& what, std::string sqlState)
      : StoreError(what), sqlState_(std::move(sqlState)) {}
  // The SQLSTATE, empty when the connection itself failed.
  const std::string& SqlState() const { return sqlState_; }
  // A conflict between concurrent transactions that a retry may resolve.
  bool IsRetryable() const { return sqlState_ == "40001" || sqlState_ == "40P01"; }

 private:
  std::string sqlState_;
};

// Where a connection URI leads, without its password: "host 127.0.0.1,
// port 5432, database korva".
std::string DescribeConnectionTarget(const std::string& uri);

class PgParams {
 public:
  PgParams& Int(int32_t v);
  PgParams& Bytes(std::string_view v);
  PgParams& IntArray(const std::vector<int32_t>& values);
  PgParams& BytesArray(const std::vector<std::string_view>& values);

  int Count() const { return static_cast<int>(values_.size()); }
  const unsigned* Types() const { return types_.data(); }
  std::vector<const char*> Values() const;
  const int* Lengths() const { return lengths_.data(); }
  const int* Formats() const { return formats_.data(); }

 private:
  void Add(unsigned type, std::string value);

  std::vector<std::string> values_;
  std::vector<unsigned> types_;
  std::vector<int> lengths_;
  std::vector<int> formats_;
};

class PgResult {
 public:
  explicit PgResult(pg_result* result) : result_(result) {}
  ~PgResult();
  PgResult(PgResult&& other) noexcept : result_(other.result_) { other.result_ = nullptr; }
  PgResult& operator=(PgResult&&) = delete;
  PgResult(const PgResult&) = delete;
  PgResult& operator=(const PgResult&) = delete;

  int Rows() const;
  bool IsNull(int row, int col) const;
  // A binary int4 (or int8, cut to 32 bits) column.
  int32_t Int(int row, int col) const;
  // A binary bytea column; valid while the result lives.
  std::string_view Bytes(int row, int col) const;

 private:
  pg_result* result_;
};

class PgConnection {
 public:
  // Connects; nullptr with `error` naming the host and the reason.
  static std::unique_ptr<PgConnection> Open(const std::string& uri, std::string* error);
  ~PgConnection();
  PgConnection(const PgConnection&) = delete;
  PgConnection& operator=(const PgConnection&) = delete;

  // Runs one statement; results in binary form. Throws PgError.
  PgResult Exec(const char* sql, const PgParams& params = PgParams());
  // Runs statements without parameters or results (schema, BEGIN, COMMIT).
  void Run(const char* sql);

  // Transactions as a nesting count: only the outermost begins and ends one.
  // Rollback never throws: it is what runs after a failure.
  void Begin();
  void Commit();
  void Rollback();
  int TransactionDepth() const { return depth_; }

 private:
  explicit PgConnection(pg_conn* conn, std::string uri) : conn_(conn), uri_(std::move(uri)) {}
  void EnsureConnected();
  [[noreturn]] void Fail(pg_result* result, const char* what);

  pg_conn* conn_;
  std::string uri_;
  int depth_ = 0;
  bool broken_ = false;
};

}  // namespace korva::server
