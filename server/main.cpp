// korva-server --data DIR [--port 6666] [--listen 127.0.0.1] [--threads N]
//              [--http-port N] [--idle-timeout SECONDS] [--max-request-mb N]
#include <QCoreApplication>
#include <QHostAddress>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "server/listener.h"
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
  if (httpPort != 0) {
    std::fprintf(stderr, "korva-server: the HTTP gateway is not available in this version\n");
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
  return app.exec();
}
