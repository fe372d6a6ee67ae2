/*
 * Answers a formatter's host queries. Text resources and virtual-record formatting go through the
 * server link. The work directory, configuration values, clock and random numbers go to base_ when
 * one is set, with empty or default answers otherwise.
 */
#include "link/link_format_host.h"

#include "link/return_codes.h"
#include "link/server_link.h"

namespace korva {

std::optional<std::string> LinkFormatHost::GetTextResource(std::string_view db,
                                                           std::string_view fileName) {
  std::vector<std::string> lines;
  // A failed request and an empty file both give nullopt, so callers cannot tell them apart.
  if (link_.GetTextResource(kDatabasePath, db, fileName, lines) != kLinkValid || lines.empty())
    return std::nullopt;
  std::string text;
  // Every line gets CRLF, the last one too: lines "a" and "b" give "a\r\nb\r\n".
  for (const std::string& line : lines) text.append(line).append("\r\n");
  return text;
}

int LinkFormatHost::FormatVirtualRecord(std::string_view db, std::string_view format,
                                        const TDbRecord& record, std::vector<std::string>& answer) {
  ResultList result;
  int rc = link_.FormatVirtualRecord(db, format, record, result);
  answer = result.Texts();
  return rc;
}

std::string LinkFormatHost::WorkDirectory() {
  return base_ ? base_->WorkDirectory() : "";
}

std::optional<std::string> LinkFormatHost::ConfigValue(std::string_view section,
                                                       std::string_view key) {
  return base_ ? base_->ConfigValue(section, key) : std::nullopt;
}

std::chrono::system_clock::time_point LinkFormatHost::Now() {
  return base_ ? base_->Now() : FormatHost::Now();
}

uint32_t LinkFormatHost::Random(uint32_t bound) {
  return base_ ? base_->Random(bound) : FormatHost::Random(bound);
}

}  // namespace korva
