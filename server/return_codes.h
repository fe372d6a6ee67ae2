// Return codes the server puts in line 0 of an answer. Registration codes
// live in users.h, the search syntax code in search.h.
#pragma once

namespace korva::server {

inline constexpr int kOk = 0;
inline constexpr int kErrUnknownCommand = -1;
inline constexpr int kErrBadParameters = -2;
inline constexpr int kErrStoreFailed = -5;
// "7" names an output form that is neither a form nor a print format.
inline constexpr int kErrNoOutputForm = -6;
inline constexpr int kErrNoDatabase = -140;
inline constexpr int kErrNoRecord = -600;
// The record was changed since the client read it; the answer carries the
// stored record.
inline constexpr int kErrVersionConflict = -608;

}  // namespace korva::server
