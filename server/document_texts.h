// The fixed texts korva-server writes into its documents (the statistics
// column heads, total lines, a form's default total caption), in the
// language a request asks for.
//
// Each language has a file system/texts_LL.txt in the data directory
// ("texts_ru.txt", "texts_en.txt"): UTF-8, one KEY=text per line, empty
// lines and lines beginning with ";" skipped; "%1" in a text stands for the
// number or name it is written with. A key missing from the file, or a
// language without a file, keeps the Russian text built in here, so a data
// directory without any texts file prints as it always did.
//
// The language comes with the request (the first spare header line, see
// docs/protocol.md); a request without one is served in Russian. The same
// language picks localized variants of the database's text files: see
// DataDirectory::FindFile.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "server/data_dir.h"

namespace korva::server {

class DocumentTexts {
 public:
  // The built-in Russian texts.
  DocumentTexts();

  // The texts of `language` from the data directory, over the built-in ones.
  static DocumentTexts Load(const DataDirectory& data, std::string_view language);

  // The text of `key`; "%1" replaced by `argument`.
  std::string Text(std::string_view key, std::string_view argument = {}) const;

 private:
  std::map<std::string, std::string, std::less<>> texts_;
};

}  // namespace korva::server
