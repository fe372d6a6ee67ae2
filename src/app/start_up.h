// The parts of a run the configuration file gives: the log-in settings (the
// password is erased from the file as soon as it has been read), where the
// start-up files are, and the record group with the marked records. Shared
// by the main window and the batch mode; the run itself is RunCore's.
#pragma once

#include <string>

#include "batch/log_in.h"
#include "batch/record_group.h"
#include "batch/start_files.h"

namespace korva {

class IniFile;
struct ShellSettings;

// Reads the server, user and password settings. The password is erased from
// the configuration file, which is written back at once whatever follows.
LogInSettings ReadLogInSettings(IniFile& config);

StartFiles StartFilesFrom(const IniFile& config, const ShellSettings& settings);

// The group of ModeRadioGroup item `item` with the range texts as typed, the
// caller's expression and the marked records MFN0 ... of the configuration.
GroupChoice GroupChoiceFrom(const IniFile& config, const ShellSettings& settings, GroupKind item,
                            std::string editMin, std::string editMax);

}  // namespace korva
