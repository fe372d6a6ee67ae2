// The words both ends of the protocol agree on, named once: the return codes
// a server puts in line 0 of an answer, the registration refusals, the
// empty-result words of the print and statistics commands, the answer texts
// the link puts in place of an answer it rejects, and the states of an
// exchange. The workstation, korva-server and the tools all use these names.
#pragma once

#include <string_view>

namespace korva {

// Return codes (answer line 0).
inline constexpr int kOk = 0;
inline constexpr int kErrUnknownCommand = -1;
inline constexpr int kErrBadParameters = -2;
inline constexpr int kErrStoreFailed = -5;
// The print command names an output form that is neither a form nor a print
// format.
inline constexpr int kErrNoOutputForm = -6;
inline constexpr int kErrNoDatabase = -140;
inline constexpr int kErrNoRecord = -600;
// The record was changed since the client read it; the answer carries the
// stored record.
inline constexpr int kErrVersionConflict = -608;
// Entry 1 of a record read back so marked: the link does not write it.
inline constexpr std::string_view kRecordNotWritable = "-605";

// Registration (command "A") and the requests of clients that are not
// registered.
inline constexpr int kRegOk = 0;
inline constexpr int kRegBadUser = -3333;         // unknown user or wrong password
inline constexpr int kRegTooManyClients = -3336;  // the registration table is full
inline constexpr int kNotRegistered = -3337;      // request from a client that is not registered
inline constexpr int kRegNoWorkstation = -3338;   // user may not use this workstation

// The only data line of a print or statistics answer that found nothing.
inline constexpr std::string_view kSearchResultEmpty = "ERROR_SEARCH_RESULT_EMPTY";
inline constexpr std::string_view kSortResultEmpty = "ERROR_SORT_RESULT_EMPTY";

// Answer texts the link puts in place of an answer it rejects.
inline constexpr std::string_view kWrongLengthAnswer = "-1112";
inline constexpr std::string_view kWrongHeaderAnswer = "-2222";

// Path numbers of the server's text files: the system folder, the deposit
// folder and the folder of the database named in the request.
inline constexpr int kSystemPath = 0;
inline constexpr int kDepositPath = 1;
inline constexpr int kDatabasePath = 10;

// The state of an exchange and the result of every command operation.
inline constexpr int kLinkValid = 1;      // a valid answer
inline constexpr int kLinkFailed = 2;     // no valid answer
inline constexpr int kLinkAbandoned = 3;  // the socket failed; reported as 2
inline constexpr int kLinkPending = 7;    // an exchange is still running

}  // namespace korva
