/*
 * Checks log-ins against a users file and keeps live client registrations. UserTable::Load parses
 * NAME|PASSWORD|CODES lines, and Check decides from the first entry whose name matches.
 * MemoryClientRegistry keeps a map under one mutex, stamping each entry with the time it was last
 * seen. Lapsed entries are removed lazily: by Touch for its own id, and by Register for all of
 * them, only when the table is full.
 */
#include "server/users.h"

#include "platform/files.h"

namespace korva::server {

bool UserTable::Load(const std::string& path) {
  // The table is cleared first, so an unreadable file leaves it empty and Load returns false.
  users_.clear();
  std::optional<std::string> text = ReadWholeFile(path);
  if (!text) return false;
  for (const std::string& line : SplitLines(*text)) {
    if (line.empty() || line[0] == ';') continue;
    size_t first = line.find('|');
    size_t last = line.rfind('|');
    // A line needs at least two "|". "ann|a|b|AB" gives name "ann", password "a|b" and codes "AB".
    if (first == std::string::npos || first == last) continue;
    users_.push_back(
        {line.substr(0, first), line.substr(first + 1, last - first - 1), line.substr(last + 1)});
  }
  return true;
}

int UserTable::Check(std::string_view name, std::string_view password,
                     std::string_view code) const {
  for (const UserEntry& user : users_) {
    // The first entry with a matching name decides; a later entry with the same name is never
    // consulted.
    if (!EqualsIgnoringAsciiCase(user.name, name)) continue;
    if (user.password != password) return kRegBadUser;
    if (user.codes == "*") return kRegOk;
    // The code must be exactly one character, matched against each character of the codes without
    // regard to case. Empty codes always give kRegNoWorkstation.
    if (code.size() != 1) return kRegNoWorkstation;
    for (char c : user.codes)
      if (EqualsIgnoringAsciiCase(std::string_view(&c, 1), code)) return kRegOk;
    return kRegNoWorkstation;
  }
  return kRegBadUser;
}

// This is called with mutex_ already held, from Register.
void MemoryClientRegistry::DropLapsed(Clock::time_point now) {
  for (auto it = clients_.begin(); it != clients_.end();) {
    if (now - it->second.lastSeen > idleLimit_) {
      it = clients_.erase(it);
    } else {
      ++it;
    }
  }
}

int MemoryClientRegistry::Register(const std::string& clientId, std::string_view user,
                                   std::string_view code) {
  std::lock_guard lock(mutex_);
  Clock::time_point now = Clock::now();
  auto it = clients_.find(clientId);
  if (it == clients_.end()) {
    // Only a new id can be refused. An id already registered is renewed even when the table is at
    // its limit, and lapsed entries are swept only when the table is full.
    if (clients_.size() >= maxClients_) DropLapsed(now);
    if (clients_.size() >= maxClients_) return kRegTooManyClients;
  }
  // Replaces the user and code and resets lastSeen to now.
  clients_[clientId] = Client{std::string(user), std::string(code), now};
  return kRegOk;
}

bool MemoryClientRegistry::Unregister(const std::string& clientId) {
  std::lock_guard lock(mutex_);
  return clients_.erase(clientId) > 0;
}

bool MemoryClientRegistry::Touch(const std::string& clientId, std::string_view user) {
  std::lock_guard lock(mutex_);
  Clock::time_point now = Clock::now();
  auto it = clients_.find(clientId);
  if (it == clients_.end()) return false;
  // A lapsed entry is erased here, so a later Register counts the id as new.
  if (now - it->second.lastSeen > idleLimit_) {
    clients_.erase(it);
    return false;
  }
  // A user mismatch does not refresh the entry and does not remove it.
  if (!EqualsIgnoringAsciiCase(it->second.user, user)) return false;
  it->second.lastSeen = now;
  return true;
}

size_t MemoryClientRegistry::Count() {
  std::lock_guard lock(mutex_);
  return clients_.size();
}

}  // namespace korva::server
