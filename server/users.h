// Who may register, and who is registered.
//
// The users file (system/users.txt) has one user per line:
//   NAME|PASSWORD|CODES
// NAME is compared without regard to case; PASSWORD exactly (it is the text
// between the first and the last "|", so it may itself hold "|"); CODES are
// the workstation codes the user may use ("*" for every one). Empty lines and
// lines beginning with ";" are skipped.
#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "link/return_codes.h"
#include "platform/text.h"

namespace korva::server {

struct UserEntry {
  std::string name;
  std::string password;
  std::string codes;
};

class UserTable {
 public:
  // Reads the file; a missing file gives an empty table (nobody may log in).
  bool Load(const std::string& path);
  void Add(UserEntry entry) { users_.push_back(std::move(entry)); }
  // kRegOk, kRegBadUser or kRegNoWorkstation.
  int Check(std::string_view name, std::string_view password, std::string_view code) const;

 private:
  std::vector<UserEntry> users_;
};

// Registered clients by client id. Thread-safe. A registration not used for
// the idle limit lapses (the workstation's keep-alive comes every minute).
// Implementations: MemoryClientRegistry (one server) and PgClientRegistry
// (in the PostgreSQL store, shared by every server on it). An
// implementation that cannot reach where it keeps registrations throws
// StoreError rather than answer "not registered".
class ClientRegistry {
 public:
  virtual ~ClientRegistry() = default;
  // Registers (or re-registers) a client id for a user. kRegOk or kRegTooManyClients.
  virtual int Register(const std::string& clientId, std::string_view user,
                       std::string_view code) = 0;
  // Removes the registration; false when there was none.
  virtual bool Unregister(const std::string& clientId) = 0;
  // True when the client id is registered for this user; refreshes it.
  virtual bool Touch(const std::string& clientId, std::string_view user) = 0;
  virtual size_t Count() = 0;
};

inline constexpr std::chrono::minutes kDefaultIdleLimit{30};

class MemoryClientRegistry : public ClientRegistry {
 public:
  using Clock = std::chrono::steady_clock;

  explicit MemoryClientRegistry(size_t maxClients = 1000,
                                Clock::duration idleLimit = kDefaultIdleLimit)
      : maxClients_(maxClients), idleLimit_(idleLimit) {}

  int Register(const std::string& clientId, std::string_view user, std::string_view code) override;
  bool Unregister(const std::string& clientId) override;
  bool Touch(const std::string& clientId, std::string_view user) override;
  size_t Count() override;

 private:
  struct Client {
    std::string user;
    std::string code;
    Clock::time_point lastSeen;
  };
  void DropLapsed(Clock::time_point now);

  size_t maxClients_;
  Clock::duration idleLimit_;
  std::mutex mutex_;
  std::map<std::string, Client> clients_;
};

// ASCII case-insensitive equality and upper case (user names, file names,
// database names) come from the text module.
using korva::AsciiUpper;
using korva::EqualsIgnoringAsciiCase;

}  // namespace korva::server
