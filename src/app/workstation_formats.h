// The format language as the workstation runs it. Formats ("@name") and the
// files the function library reads come from the server through the link's
// cache; formats the client cannot finish go to the server with the record;
// the function library's configuration lookups read the workstation's
// configuration; files it writes go to the configured work directory; and
// the upper-case table fetched at log-in replaces the built-in one.
//
// One instance lives as long as the main window: evaluation is not
// re-entrant and the library keeps state (global variables, counters)
// between the formats of one run.
#pragma once

#include <string>
#include <string_view>

#include "format/engine.h"
#include "functions/uf_library.h"
#include "link/link_format_host.h"

namespace korva {

class IniFile;
class ServerLink;

class WorkstationFormats {
 public:
  // Nothing is owned; all three must outlive this object. `workdir` is read
  // on every use, so the caller may fill it later.
  WorkstationFormats(ServerLink& link, const IniFile& config, const std::string& workdir);

  // The table of the start-up (Main/UCTabName): byte i is the upper case
  // of byte i + 1.
  void SetUpperCaseTable(std::string_view table) { engine_.ReplaceUpperTable(table); }

  FormatEngine& Engine() { return engine_; }

 private:
  // What the server does not provide: configuration and work directory.
  class ShellHost : public FormatHost {
   public:
    ShellHost(const IniFile& config, const std::string& workdir)
        : config_(config), workdir_(workdir) {}
    std::optional<std::string> ConfigValue(std::string_view section, std::string_view key) override;
    std::string WorkDirectory() override { return workdir_; }

   private:
    const IniFile& config_;
    const std::string& workdir_;
  };

  ShellHost shellHost_;
  LinkFormatHost linkHost_;
  UfLibrary library_;
  FormatEngine engine_;
};

}  // namespace korva
