/*
 * Reports why a batch run ended without a document, then exits with status 1. The constructor
 * watches the link and records the server each time an exchange turns pending, so the message
 * names the server last tried; the destructor drops that watch because its handler captures this.
 */
#include "app/batch_program_end.h"

#include <QCoreApplication>
#include <QObject>
#include <cstdio>
#include <cstdlib>

#include "link/link_exchange.h"

namespace korva {
namespace {

std::string ServerOf(const LinkExchange& link) {
  if (link.Host().empty()) return {};
  std::string server = link.Host() + ":" + link.Port();
  if (link.WebServer()) server = "http://" + server + link.GatewayPath();
  return server;
}

}  // namespace

BatchProgramEnd::BatchProgramEnd(LinkExchange& link) {
  // Noted as each exchange starts: giving up forgets the host before the
  // program is ended.
  watch_ =
      QObject::connect(&link, &LinkExchange::LinkStateChanged, &link, [this, &link](int state) {
        if (state == LinkExchange::kPending) server_ = ServerOf(link);
      });
}

BatchProgramEnd::~BatchProgramEnd() {
  QObject::disconnect(watch_);
}

void BatchProgramEnd::EndProgramNow() {
  QString text =
      server_.empty()
          ? QCoreApplication::translate("korva::BatchMode",
                                        "no server to ask: the configuration's ServerIP is empty; "
                                        "the run ends without a document")
          : QCoreApplication::translate(
                "korva::BatchMode", "no answer from the server %1; the run ends without a document")
                .arg(QString::fromStdString(server_));
  std::fprintf(stderr, "korvatab: %s\n", text.toStdString().c_str());
  std::fflush(nullptr);
  // _Exit runs no static destructors or atexit handlers, so every stream is flushed just before.
  std::_Exit(1);
}

}  // namespace korva
