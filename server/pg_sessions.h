// PgClientRegistry: registrations in the PostgreSQL store (korva_sessions),
// so that every server on the store knows every client: a workstation that
// registered through one server goes on through another without a new
// log-in, and one that unregistered is gone from all of them.
#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <string>

#include "server/pg_connection.h"
#include "server/users.h"

namespace korva::server {

class PgClientRegistry : public ClientRegistry {
 public:
  // nullptr with an error text when the store cannot be reached.
  static std::unique_ptr<PgClientRegistry> Open(const std::string& uri, size_t maxClients,
                                                std::chrono::seconds idleLimit, std::string* error);

  int Register(const std::string& clientId, std::string_view user, std::string_view code) override;
  bool Unregister(const std::string& clientId) override;
  bool Touch(const std::string& clientId, std::string_view user) override;
  size_t Count() override;

 private:
  PgClientRegistry(std::unique_ptr<PgConnection> connection, size_t maxClients,
                   std::chrono::seconds idleLimit)
      : connection_(std::move(connection)),
        maxClients_(maxClients),
        idleSeconds_(static_cast<int32_t>(idleLimit.count())) {}

  std::unique_ptr<PgConnection> connection_;
  size_t maxClients_;
  int32_t idleSeconds_;
  std::mutex mutex_;
};

}  // namespace korva::server
