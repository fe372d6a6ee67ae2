// ServerLink: the command set of the server protocol, one operation per
// server command, each a pass through the exchange (LinkExchange) with its
// own parameter lines and answer handling; and the server text files
// through the run-long cache (TextResources).
//
// Every command returns kValid (a valid answer; line 0 of `result` is the
// server's return code), kFailed, or kPending when another command is still
// running (nothing is sent then). The caller's `result` receives the data
// lines; lines that carry a number arrive split into text and value.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link/link_exchange.h"
#include "link/request_params.h"
#include "link/resource_cache.h"

namespace korva {

class ServerLink : public LinkExchange {
  Q_OBJECT

 public:
  explicit ServerLink(QObject* parent = nullptr);

  // The keep-alive: a no-operation into the link's own answer list.
  void TimerNoOperationTimer();

  // --- commands ---
  int ConnectAndRegister(std::string_view host, std::string_view port,
                         std::string_view workstationCode, std::string_view user,
                         std::string_view password, ResultList& result);
  int RegisterClient(std::string_view user, std::string_view password,
                     std::string_view workstationCode, ResultList& result);
  int UnregisterClient(std::string_view user, ResultList& result);
  int NoOperation(ResultList& result);
  int DatabaseInfo(std::string_view db, ResultList& result);
  int ReadTextFile(int path, std::string_view db, std::string_view file, ResultList& result);
  int ReadTextFiles(const std::vector<std::string>& specs, std::vector<std::string>& texts);
  int WriteRecord(std::string_view db, int firstFlag, int secondFlag, TDbRecord& record,
                  ResultList& result);
  int FormatRecords(std::string_view db, std::string_view format,
                    const std::vector<std::string>& selection, ResultList& result);
  int FormatVirtualRecord(std::string_view db, std::string_view format, const TDbRecord& record,
                          ResultList& result);
  int ReadTerms(std::string_view db, std::string_view startTerm, int count,
                std::optional<std::string_view> format, ResultList& result);
  int ReadTermsBack(std::string_view db, std::string_view startTerm, int count,
                    std::optional<std::string_view> format, ResultList& result);
  int ReadPostings(std::string_view db, std::string_view term, int first, int count,
                   ResultList& result);
  int SearchRecords(std::string_view db, std::string_view expression, int count, int first,
                    std::string_view format, ResultList& result);
  int PrintTable(std::string_view db, std::string_view tableReference,
                 std::string_view parameterText, std::string_view headerText,
                 std::string_view expression, int firstNumber, int secondNumber,
                 std::string_view secondFormat, const std::vector<std::string>& selection,
                 ResultList& result);
  int RunStatistics(std::string_view db, std::string_view statisticsLines,
                    std::string_view expression, int firstNumber, int secondNumber,
                    std::string_view secondFormat, const std::vector<std::string>& selection,
                    ResultList& result);

  // Any command code with the given parameter lines; answer unchanged.
  int RawCommand(std::string_view code, const std::vector<std::string>& params, ResultList& result);

  // --- server text files through the run-long cache (see TextResources) ---
  ResourceCache& Cache() { return resources_.Cache(); }
  int GetTextResource(int path, std::string_view db, std::string_view file,
                      std::vector<std::string>& lines) {
    return resources_.GetTextResource(path, db, file, lines);
  }
  int GetTextResources(std::vector<std::string>& specs, std::vector<std::string>& texts) {
    return resources_.GetTextResources(specs, texts);
  }

 private:
  int WalkTerms(std::string_view code, std::string_view db, std::string_view startTerm, int count,
                std::optional<std::string_view> format, ResultList& result);

  TextResources resources_{*this};
};

}  // namespace korva
