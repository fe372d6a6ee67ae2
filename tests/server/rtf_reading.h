// Reads an RTF document back into blocks for tests: a table row gives its
// cells, a paragraph outside a table a one-cell block. Ignorable groups,
// the font and colour tables are skipped; "\uN?" becomes UTF-8.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korva::server::test {

using RtfBlocks = std::vector<std::vector<std::string>>;
RtfBlocks ReadRtfBlocks(std::string_view rtf);

}  // namespace korva::server::test
