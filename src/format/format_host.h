// What the format language needs from the program around it. The caller
// (workstation, server, korva-fmt, tests) passes an implementation in; every
// method has a harmless default so a caller implements only what it has.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "format/record.h"

namespace korva {

class FormatHost {
 public:
  virtual ~FormatHost() = default;

  // A text file of database db on the server ("@name" formats, includes,
  // menus read by the function library). std::nullopt when it is missing.
  virtual std::optional<std::string> GetTextResource(std::string_view db,
                                                     std::string_view fileName) {
    return std::nullopt;
  }

  // Asks the server to format one record held by the client (the virtual
  // record form of the formatting command). Returns the command's result
  // (1 valid answer, 2 failed, 7 busy) and fills the answer lines (line 0 is
  // the server's return code). kNoServer when there is no server to ask:
  // the format then keeps the code 999.
  static constexpr int kNoServer = -1;
  virtual int FormatVirtualRecord(std::string_view db, std::string_view format,
                                  const TDbRecord& record, std::vector<std::string>& answer) {
    return kNoServer;
  }

  // Server mode: the host holds the database itself. ReadRecord fills
  // `record` with record mfn of db (REF); LookupTerm gives the first record
  // number posted under a dictionary term, 0 when there is none (L). The
  // defaults cannot: the format then goes to the server (code 999).
  virtual bool ReadRecord(std::string_view db, int mfn, TDbRecord& record) { return false; }
  virtual std::optional<int> LookupTerm(std::string_view db, std::string_view term) {
    return std::nullopt;
  }

  // The work directory with a trailing separator; empty when there is none
  // (then nothing is written there).
  virtual std::string WorkDirectory() { return {}; }

  // A value of the client configuration; std::nullopt when the configuration
  // or the key is missing.
  virtual std::optional<std::string> ConfigValue(std::string_view section, std::string_view key) {
    return std::nullopt;
  }

  // The clock and randomness, swappable so that tests can fix them.
  virtual std::chrono::system_clock::time_point Now() { return std::chrono::system_clock::now(); }
  // A uniformly drawn integer in [0, bound).
  virtual uint32_t Random(uint32_t bound);
};

}  // namespace korva
