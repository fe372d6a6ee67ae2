// The empty-result words of "7" and "2": the answer's only data line.
#pragma once

#include <string_view>

namespace korva::server {

inline constexpr std::string_view kSearchResultEmpty = "ERROR_SEARCH_RESULT_EMPTY";
inline constexpr std::string_view kSortResultEmpty = "ERROR_SORT_RESULT_EMPTY";

}  // namespace korva::server
