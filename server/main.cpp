// korva-server --data DIR [--port 6666] [--listen 127.0.0.1] [--threads N]
//              [--http-port N] [--idle-timeout SECONDS] [--max-request-mb N]
// korva-server import --data DIR --db NAME FILE
#include <QCoreApplication>
#include <QHostAddress>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "server/listener.h"
#if __has_include("server/import.h")
#include "server/import.h"
#define KORVA_SERVER_IMPORT 1
#endif
#include "server/server_core.h"

namespace {

void Usage() {
  std::fprintf(
      stderr,
      "usage: korva-server --data DIR [--port 6666] [--listen ADDR] [--threads N]\n"
      "                    [--http-port N] [--idle-timeout SECONDS] [--max-request-mb N]\n");
}

}  // namespace

int main(int argc, char** argv) {
#ifdef KORVA_SERVER_IMPORT
  if (argc > 1 && std::string(argv[1]) == "import") return RunImportCommand(argc, argv);
#endif
  QCoreApplication app(argc, argv);
  korva::server::ServerOptions options;
  korva::server::ListenerOptions listenerOptions;
  QString address = "127.0.0.1";
  int port = 6666;
  int httpPort = 0;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        Usage();
        std::exit(2);
      }
      return argv[++i];
    };
    if (arg == "--data") {
      options.dataDir = value();
    } else if (arg == "--port") {
      port = std::atoi(value().c_str());
    } else if (arg == "--http-port") {
      httpPort = std::atoi(value().c_str());
    } else if (arg == "--listen") {
      address = QString::fromStdString(value());
    } else if (arg == "--threads") {
      listenerOptions.threads = std::max(1, std::atoi(value().c_str()));
    } else if (arg == "--idle-timeout") {
      listenerOptions.idleTimeoutMs = std::max(1, std::atoi(value().c_str())) * 1000;
    } else if (arg == "--max-request-mb") {
      listenerOptions.maxRequestBytes =
          static_cast<size_t>(std::max(1, std::atoi(value().c_str()))) * 1024 * 1024;
    } else if (arg == "--help" || arg == "-h") {
      Usage();
      return 0;
    } else {
      Usage();
      return 2;
    }
  }
  if (options.dataDir.empty()) {
    Usage();
    return 2;
  }

  korva::server::ServerCore core(options);
  korva::server::Listener listener(core, listenerOptions);
  if (!listener.listen(QHostAddress(address), static_cast<quint16>(port))) {
    std::fprintf(stderr, "korva-server: cannot listen on %s:%d: %s\n", qPrintable(address), port,
                 qPrintable(listener.errorString()));
    return 1;
  }
  std::fprintf(stderr, "korva-server: listening on %s:%d, data %s\n", qPrintable(address),
               static_cast<int>(listener.serverPort()), options.dataDir.string().c_str());
  std::unique_ptr<korva::server::Listener> gateway;
  if (httpPort != 0) {
    korva::server::ListenerOptions httpOptions = listenerOptions;
    httpOptions.http = true;
    gateway = std::make_unique<korva::server::Listener>(core, httpOptions);
    if (!gateway->listen(QHostAddress(address), static_cast<quint16>(httpPort))) {
      std::fprintf(stderr, "korva-server: cannot listen on %s:%d: %s\n", qPrintable(address),
                   httpPort, qPrintable(gateway->errorString()));
      return 1;
    }
    std::fprintf(stderr, "korva-server: HTTP gateway on %s:%d\n", qPrintable(address),
                 static_cast<int>(gateway->serverPort()));
  }
  return app.exec();
}
