// The format language's view of the server: "@name" formats and the files
// the function library reads come from the database's directory on the
// server (through the link's cache), and formats the client cannot finish
// are sent to the server with the record. What the server does not provide
// (work directory, configuration, clock) comes from an optional base host.
#pragma once

#include "format/format_host.h"

namespace korva {

class ServerLink;

class LinkFormatHost : public FormatHost {
 public:
  // Neither link nor base is owned; both must outlive the host.
  explicit LinkFormatHost(ServerLink& link, FormatHost* base = nullptr)
      : link_(link), base_(base) {}

  std::optional<std::string> GetTextResource(std::string_view db,
                                             std::string_view fileName) override;
  int FormatVirtualRecord(std::string_view db, std::string_view format, const TDbRecord& record,
                          std::vector<std::string>& answer) override;
  std::string WorkDirectory() override;
  std::optional<std::string> ConfigValue(std::string_view section, std::string_view key) override;
  std::chrono::system_clock::time_point Now() override;
  uint32_t Random(uint32_t bound) override;

 private:
  ServerLink& link_;
  FormatHost* base_;
};

}  // namespace korva
