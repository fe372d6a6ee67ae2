// L: text files by FileSpec, one answer line per FileSpec, the file's line
// breaks encoded. A missing file, or a name that tries to leave its
// directory, answers an empty line. File answers carry no return code. A
// request in a language gets the files' variants for it where there are any.
#include "link/line_breaks.h"
#include "server/server_core.h"

namespace korva::server {

namespace {

void ReadTextFiles(ServerCore& core, const Request& request, WorkerContext&, AnswerLines& out) {
  for (const std::string& spec : request.params) {
    std::optional<std::string> text = core.Data().ReadFileSpec(spec, request.language);
    out.push_back(text ? EncodeLineBreaks(*text) : std::string());
  }
}

}  // namespace

void RegisterFileCommands(ServerCore& core) {
  core.SetHandler('L', ReadTextFiles);
}

}  // namespace korva::server
