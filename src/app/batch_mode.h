// korvatab's command line and its batch mode. The batch mode builds a run
// description from the command line and the configuration and hands it to
// the same RunCore the main window uses; no window is created.
//
//   korvatab [config.ini]
//   korvatab --batch --output FILE.rtf [--list NAME]
//            [--all | --marked | --range LOW-HIGH | --search EXPR]
//            [--password-file FILE] [config.ini]
//
// Exit statuses of the batch mode: 0 when the document was written (its
// path on stdout), 1 when it was not (the reason on stderr), 2 for a wrong
// command line (the usage on stderr).
#pragma once

#include <string>
#include <vector>

#include "batch/record_group.h"

namespace korva {

class ServerLink;

struct CommandLine {
  bool batch = false;
  std::string output;
  std::string list;
  std::string config;
  std::string passwordFile;
  int group = kAllRecords;  // kAllRecords, kMarkedRecords, kNumberRange; see search
  std::string rangeLow;
  std::string rangeHigh;
  bool search = false;
  std::string searchExpression;
};

// The arguments after the program's name. False for a wrong command line:
// an unknown option, a missing value, two group options, a range that is
// not LOW-HIGH, or --batch without --output.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& line);

extern const char kUsage[];

// The password a scheduled run logs in with when the configuration holds
// none: the file named by --password-file (refused when group or others
// have any access to it), else the environment's KORVA_PASSWORD. False with
// `error` set when the file is refused or cannot be read.
bool ExternalPassword(const std::string& passwordFile, std::string& password, std::string& error);

// The whole batch run; returns the exit status.
int RunBatchMode(ServerLink& link, const CommandLine& line);

}  // namespace korva
