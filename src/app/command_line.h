// korvatab's command line:
//
//   korvatab [--statistics] [config.ini]
//   korvatab --batch --output FILE [--list NAME | --table NAME | --stat DEFINITION ...]
//            [--all | --marked | --range LOW-HIGH | --search EXPR]
//            [--answers FILE] [--field TEXT]
//            [--password-file FILE] [config.ini]
//
// FILE's extension chooses the document's format (.rtf .pdf .odt .docx
// .html, and for tables and statistics the spreadsheets .ods .xlsx .csv); a name
// without one is written as RTF.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "batch/record_group.h"
#include "batch/statistics.h"

namespace korva {

struct CommandLine {
  bool help = false;  // --help or -h: the usage on stdout, nothing else
  bool batch = false;
  bool statisticsPage = false;  // --statistics: the window opens on the statistics page
  std::string output;
  std::string list;
  std::string table;  // a table of the table menu instead of a list
  std::string config;
  std::string passwordFile;
  int group = kAllRecords;  // kAllRecords, kMarkedRecords, kNumberRange; see search
  std::string rangeLow;
  std::string rangeHigh;
  bool search = false;
  std::string searchExpression;
  // --stat: a statistics run instead of a list. The element is the code as
  // given; the run looks it up in the statistics menu.
  std::vector<StatRow> stats;
  // The worksheets' values (see app/batch_worksheets.h).
  std::optional<std::string> answersFile;
  std::optional<std::string> field;
};

// The arguments after the program's name. False for a wrong command line,
// with `error` saying what is wrong and naming the option: an unknown
// option, a missing value, a second configuration file, two group options,
// a range that is not LOW-HIGH with 1 <= LOW <= HIGH, an empty search, a
// worksheet option given twice, a statistics definition that is not
// ELEMENT[,FIRST[,SECOND[,SORT]]], --stat beside --list, --table beside
// either, --statistics with --batch, --batch without --output, an output
// file of no format here. --help anywhere wins over all of these.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& line, std::string& error);

// A --stat value as a definition row: "ELEMENT[,FIRST[,SECOND[,SORT]]]".
// FIRST and SECOND are whole numbers or empty (the grid's defaults then
// apply), SORT one of the sort list's indexes 0 to 3. False with `error`
// set otherwise.
bool ParseStatDefinition(const std::string& text, StatRow& row, std::string& error);

// The usage, in the desktop's language once the program's translations are
// installed.
std::string UsageText();

}  // namespace korva
