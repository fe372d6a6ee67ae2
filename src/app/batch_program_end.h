// How the batch mode ends when the server does not answer. The link asks
// whether to try again, and nobody is there to say yes: the run ends, and
// says which server it tried, so that a script's log shows a mistyped
// ServerIP or ServerPort, or a server that is down.
#pragma once

#include <QMetaObject>
#include <string>

#include "link/program_end.h"

namespace korva {

class LinkExchange;

class BatchProgramEnd : public ProgramEnd {
 public:
  explicit BatchProgramEnd(LinkExchange& link);
  ~BatchProgramEnd() override;
  BatchProgramEnd(const BatchProgramEnd&) = delete;
  BatchProgramEnd& operator=(const BatchProgramEnd&) = delete;

  // The message on stderr, then exit status 1.
  void EndProgramNow() override;

  // The server of the last exchange: "HOST:PORT", the gateway's URL, or
  // empty when the configuration named no host.
  const std::string& Server() const { return server_; }

 private:
  QMetaObject::Connection watch_;
  std::string server_;
};

}  // namespace korva
