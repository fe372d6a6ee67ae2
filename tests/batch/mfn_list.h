// A list that prints each record as "MFN=<number>", added to a copy of the
// demo catalogue, so a test reads back exactly which records a document
// holds.
#pragma once

#include <fstream>
#include <set>
#include <string>

#include "support/files.h"

namespace korva::test {

inline constexpr char kMfnList[] = "mfns";

// Writes the list's print format into the database folder `dbFolder` (with
// its final "/") and puts the list first in its list menu.
inline void AddMfnList(const std::string& dbFolder) {
  std::ofstream(dbFolder + kMfnList + ".pft") << "'MFN='mfn/\n";
  std::string menu = ReadFileBytes(dbFolder + "pftw.mnu");
  std::ofstream(dbFolder + "pftw.mnu", std::ios::binary) << kMfnList << "\r\nMFN list\r\n" << menu;
}

// The records a document printed with the list holds.
inline std::set<int> PrintedMfns(const std::string& rtf) {
  std::set<int> mfns;
  for (size_t at = rtf.find("MFN="); at != std::string::npos; at = rtf.find("MFN=", at + 1)) {
    size_t digits = at + 4;
    size_t end = rtf.find_first_not_of("0123456789", digits);
    if (end != digits) mfns.insert(std::stoi(rtf.substr(digits, end - digits)));
  }
  return mfns;
}

inline std::set<int> MfnRange(int low, int high) {
  std::set<int> mfns;
  for (int mfn = low; mfn <= high; ++mfn) mfns.insert(mfn);
  return mfns;
}

}  // namespace korva::test
