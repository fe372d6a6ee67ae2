// korvatab's batch mode. It builds a run description from the command line
// (app/command_line.h) and the configuration and hands it to the same
// RunCore the main window uses; no window is created. Exit statuses of the
// batch mode: 0 when the document was written (its path on stdout), 1 when it was
// not (the reason on stderr), 2 for a wrong command line (what is wrong and
// the usage on stderr).
#pragma once

#include <string>

#include "app/command_line.h"

namespace korva {

class DocumentConverter;
class ServerLink;

// The password a scheduled run logs in with when the configuration holds
// none: the file named by --password-file (refused when group or others
// have any access to it), else the environment's KORVA_PASSWORD. False with
// `error` set when the file is refused or cannot be read.
bool ExternalPassword(const std::string& passwordFile, std::string& password, std::string& error);

// The whole batch run; returns the exit status. `converter` makes the
// formats other than RTF (null: only RTF can be written).
int RunBatchMode(ServerLink& link, const CommandLine& line, DocumentConverter* converter);

}  // namespace korva
