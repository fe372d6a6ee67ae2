// A (register), B (unregister), N (keep-alive).
#include "link/return_codes.h"
#include "server/server_core.h"

namespace korva::server {

namespace {

inline constexpr const char* kServerName = "korva-server 1";

// A: user, password, "0". The header carries the same user and password;
// the parameters win when present.
void Register(ServerCore& core, const Request& request, WorkerContext&, AnswerLines& out) {
  const std::string& user = request.params.empty() ? request.user : request.Param(0);
  const std::string& password = request.params.size() < 2 ? request.password : request.Param(1);
  int code = core.Users().Check(user, password, request.workstationCode);
  if (code == kRegOk)
    code = core.Registry().Register(request.clientId, user, request.workstationCode);
  out.push_back(std::to_string(code));
  // The workstation drops line 1 of a successful registration.
  if (code == kRegOk) out.push_back(kServerName);
}

void Unregister(ServerCore& core, const Request& request, WorkerContext&, AnswerLines& out) {
  core.Registry().Unregister(request.clientId);
  out.push_back(std::to_string(kOk));
}

void NoOperation(ServerCore&, const Request&, WorkerContext&, AnswerLines& out) {
  out.push_back(std::to_string(kOk));
}

}  // namespace

void RegisterSessionCommands(ServerCore& core) {
  core.SetHandler('A', Register);
  core.SetHandler('B', Unregister);
  core.SetHandler('N', NoOperation);
}

}  // namespace korva::server
