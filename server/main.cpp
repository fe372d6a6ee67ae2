// korva-server --data DIR [--store URI] [--port 6666] [--listen 127.0.0.1]
//              [--threads N] [--http-port N] [--idle-timeout SECONDS] [--max-request-mb N]
// korva-server import --data DIR [--store URI] --db NAME FILE
// korva-server migrate --data DIR --store URI
#include <QCoreApplication>
#include <QHostAddress>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "server/listener.h"
#if __has_include("server/import.h")
#include "server/import.h"
// Set only when the import header is available, so the import command exists only in such builds.
#define KORVA_SERVER_IMPORT 1
#endif
#include "platform/text.h"
#include "server/migrate.h"
#include "server/server_core.h"
#include "server/store_provider.h"

namespace {

constexpr int kExitUsage = 2;
// A store that cannot be opened shares exit status 2 with a usage error. Only a failure to listen
// gives 1.
constexpr int kExitNoStore = 2;
constexpr int kExitCannotListen = 1;
constexpr int kHighestPort = 65535;
constexpr int kMostThreads = 256;
// One day in seconds. Times 1000 it is 86,400,000, well inside int.
constexpr int kLongestIdleSeconds = 24 * 60 * 60;
// 4096 MB is 4 GiB; the byte count below is computed in size_t so it does not overflow int.
constexpr int kLargestRequestMb = 4096;

void Usage() {
  std::fprintf(
      stderr,
      "usage: korva-server --data DIR [--store URI] [--port 6666] [--listen ADDR] [--threads N]\n"
      "                    [--http-port N] [--idle-timeout SECONDS] [--max-request-mb N]\n"
      "       korva-server import --data DIR [--store URI] --db NAME [--charset NAME] FILE\n"
      "       korva-server migrate --data DIR --store URI\n");
}

// Holds everything the command line sets; defaults apply to options not given.
struct Settings {
  korva::server::ServerOptions server;
  korva::server::ListenerOptions listener;
  std::string storeUri;  // empty: the embedded store
  QString address = "127.0.0.1";
  int port = 6666;
  int httpPort = 0;  // 0: no HTTP gateway
};

// Reads the command line into `settings`; returns the exit status to end
// with at once (usage, --help), or nothing to go on.
std::optional<int> ParseArguments(int argc, char** argv, Settings& settings) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    bool missing = false;
    // Takes the next argument as this option's value. At the end of the list it flags the value as
    // missing instead.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        missing = true;
        return {};
      }
      return argv[++i];
    };
    // A number option within [low, high]. A mistyped one is refused rather
    // than read as 0 or cut to 16 bits: "--port 7O00" must not quietly
    // listen on a port of the system's choosing.
    auto number = [&](int low, int high, int& out) {
      std::string text = value();
      if (missing) return true;  // reported with the usage below
      std::optional<int32_t> n = korva::ParseDecimal(text);
      if (n && *n >= low && *n <= high) {
        out = *n;
        return true;
      }
      std::fprintf(stderr, "korva-server: %s wants a whole number from %d to %d, not \"%s\"\n",
                   arg.c_str(), low, high, text.c_str());
      return false;
    };
    int megabytes = 0;
    int seconds = 0;
    bool numberOk = true;
    if (arg == "--data") {
      settings.server.dataDir = value();
    } else if (arg == "--store") {
      settings.storeUri = value();
    } else if (arg == "--port") {
      // Port 0 is allowed and lets the system choose; the port actually used is printed once
      // listening.
      numberOk = number(0, kHighestPort, settings.port);
    } else if (arg == "--http-port") {
      numberOk = number(0, kHighestPort, settings.httpPort);
    } else if (arg == "--listen") {
      settings.address = QString::fromStdString(value());
    } else if (arg == "--threads") {
      numberOk = number(1, kMostThreads, settings.listener.threads);
    } else if (arg == "--idle-timeout") {
      numberOk = number(1, kLongestIdleSeconds, seconds);
      // Multiplying only after the range check keeps the product at most 86,400,000 ms.
      settings.listener.idleTimeoutMs = seconds * 1000;
    } else if (arg == "--max-request-mb") {
      numberOk = number(1, kLargestRequestMb, megabytes);
      settings.listener.maxRequestBytes = static_cast<size_t>(megabytes) * 1024 * 1024;
    } else if (arg == "--help" || arg == "-h") {
      Usage();
      return 0;
    } else {
      // An unknown argument is handled like a missing value, which leads to usage and exit 2.
      missing = true;
    }
    if (!numberOk) return kExitUsage;
    if (missing) {
      Usage();
      return kExitUsage;
    }
  }
  // --data is the only option that must be given.
  if (settings.server.dataDir.empty()) {
    Usage();
    return kExitUsage;
  }
  return std::nullopt;
}

// A listener on the settings' address; nothing (and the reason on stderr)
// when the port cannot be had.
std::unique_ptr<korva::server::Listener> Listen(korva::server::ServerCore& core,
                                                const korva::server::ListenerOptions& options,
                                                const QString& address, int port) {
  auto listener = std::make_unique<korva::server::Listener>(core, options);
  // The port was range-checked, so the cast to 16 bits cannot wrap.
  if (!listener->listen(QHostAddress(address), static_cast<quint16>(port))) {
    std::fprintf(stderr, "korva-server: cannot listen on %s:%d: %s\n", qPrintable(address), port,
                 qPrintable(listener->errorString()));
    return nullptr;
  }
  return listener;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef KORVA_SERVER_IMPORT
  // import and migrate are dispatched before Qt starts and before ParseArguments, which would
  // refuse their arguments.
  if (argc > 1 && std::string(argv[1]) == "import") return RunImportCommand(argc, argv);
#endif
  if (argc > 1 && std::string(argv[1]) == "migrate")
    return korva::server::RunMigrateCommand(argc, argv);
  QCoreApplication app(argc, argv);
  Settings settings;
  if (std::optional<int> status = ParseArguments(argc, argv, settings)) return *status;

  std::string storeError;
  // The store directory under DIR is passed whether or not a --store URI was given.
  settings.server.store = korva::server::OpenStoreProvider(
      settings.storeUri, settings.server.dataDir / "store", &storeError);
  if (!settings.server.store) {
    std::fprintf(stderr, "korva-server: %s\n", storeError.c_str());
    return kExitNoStore;
  }
  // Declared before the listeners, so it is destroyed after them. This matters because each
  // Listener's destructor waits for workers that still use the core.
  std::unique_ptr<korva::server::ServerCore> owned;
  try {
    // The core may throw StoreError while opening stores. That ends with the same status as a
    // store that cannot be opened.
    owned = std::make_unique<korva::server::ServerCore>(settings.server);
  } catch (const korva::server::StoreError& e) {
    std::fprintf(stderr, "korva-server: %s\n", e.what());
    return kExitNoStore;
  }
  korva::server::ServerCore& core = *owned;
  auto listener = Listen(core, settings.listener, settings.address, settings.port);
  if (!listener) return kExitCannotListen;
  std::fprintf(stderr, "korva-server: listening on %s:%d, data %s, %s\n",
               qPrintable(settings.address), static_cast<int>(listener->serverPort()),
               settings.server.dataDir.string().c_str(), settings.server.store->Describe().c_str());
  std::unique_ptr<korva::server::Listener> gateway;
  if (settings.httpPort != 0) {
    // The gateway uses the same core and copies the listener options, differing only in reading
    // HTTP requests.
    korva::server::ListenerOptions httpOptions = settings.listener;
    httpOptions.http = true;
    gateway = Listen(core, httpOptions, settings.address, settings.httpPort);
    if (!gateway) return kExitCannotListen;
    std::fprintf(stderr, "korva-server: HTTP gateway on %s:%d\n", qPrintable(settings.address),
                 static_cast<int>(gateway->serverPort()));
  }
  // Connections are accepted inside this event loop and served on the listeners' pools.
  return app.exec();
}
