#include "server/listener.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <cstdio>
#include <string_view>

#ifndef _WIN32
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#endif

#include "server/http_gateway.h"

namespace korva::server {

namespace {

// Feeds the socket's bytes to a request reader until it has a whole request,
// the client closes, falls silent for idleMs, or the deadline passes.
void ReadRequest(QTcpSocket& socket, PacketReader& reader, int deadlineMs, int idleMs) {
  QElapsedTimer clock;
  clock.start();
  while (reader.CurrentState() == PacketReader::State::kNeedMore) {
    if (socket.bytesAvailable() == 0) {
      int left = deadlineMs - static_cast<int>(clock.elapsed());
      if (left <= 0 || !socket.waitForReadyRead(std::min(left, idleMs))) {
        // Closed by the client, silent for too long, or too slow.
        if (socket.state() != QAbstractSocket::ConnectedState) reader.Finish();
        return;
      }
    }
    QByteArray bytes = socket.read(1 << 20);
    reader.Feed(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
  }
}

// Writes the whole answer, waiting up to idleMs each time the client is
// slow to take more. Straight from the answer to the socket where the
// system allows: a list of thousands of records is megabytes, and Qt's
// write buffer would first copy all of it.
void WriteAnswer(QTcpSocket& socket, std::string_view answer, int idleMs) {
#ifndef _WIN32
  const qintptr fd = socket.socketDescriptor();
  if (fd >= 0 && socket.bytesToWrite() == 0) {
    while (!answer.empty()) {
      const ssize_t sent = ::send(static_cast<int>(fd), answer.data(), answer.size(), MSG_NOSIGNAL);
      if (sent > 0) {
        answer.remove_prefix(static_cast<size_t>(sent));
      } else if (sent < 0 && errno == EINTR) {
        continue;
      } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        pollfd writable{static_cast<int>(fd), POLLOUT, 0};
        if (::poll(&writable, 1, idleMs) <= 0) return;  // the client takes nothing more
      } else {
        return;  // the client has gone
      }
    }
    return;
  }
#endif
  socket.write(answer.data(), static_cast<qint64>(answer.size()));
  while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(idleMs)) {
  }
}

// The engine of a worker thread lives as long as the thread; the pool's
// threads never expire, and they end with the listener that owns the pool.
thread_local std::unique_ptr<WorkerContext> tlsWorker;

}  // namespace

Listener::Listener(ServerCore& core, ListenerOptions options, QObject* parent)
    : QTcpServer(parent), core_(core), options_(options) {
  pool_.setMaxThreadCount(std::max(1, options_.threads));
  pool_.setExpiryTimeout(-1);
}

Listener::~Listener() {
  close();
  pool_.waitForDone();
}

void Listener::incomingConnection(qintptr socketDescriptor) {
  pool_.start([this, socketDescriptor] { Serve(socketDescriptor); });
}

void Listener::Serve(qintptr socketDescriptor) {
  QTcpSocket socket;
  if (!socket.setSocketDescriptor(socketDescriptor)) return;
  if (!tlsWorker) tlsWorker = std::make_unique<WorkerContext>(core_.Data(), &core_.Databases());
  if (options_.http) {
    ServeHttp(socket);
    socket.disconnectFromHost();
    if (socket.state() != QAbstractSocket::UnconnectedState) socket.waitForDisconnected(1000);
    return;
  }

  RequestReader reader(options_.maxRequestBytes);
  ReadRequest(socket, reader, options_.requestDeadlineMs, options_.idleTimeoutMs);

  if (reader.CurrentState() == RequestReader::State::kComplete) {
    std::optional<std::string> answer = core_.Handle(reader.Content(), *tlsWorker);
    if (answer) WriteAnswer(socket, *answer, options_.idleTimeoutMs);
  } else if (reader.CurrentState() != RequestReader::State::kNeedMore) {
    std::fprintf(
        stderr, "korva-server: %s request dropped\n",
        reader.CurrentState() == RequestReader::State::kTooLarge ? "oversized" : "malformed");
  } else {
    std::fprintf(stderr, "korva-server: silent client dropped\n");
  }
  socket.disconnectFromHost();
  if (socket.state() != QAbstractSocket::UnconnectedState) socket.waitForDisconnected(1000);
}

void Listener::ServeHttp(QTcpSocket& socket) {
  HttpRequestReader reader(options_.maxRequestBytes);
  ReadRequest(socket, reader, options_.requestDeadlineMs, options_.idleTimeoutMs);
  std::string answer;
  switch (reader.CurrentState()) {
    case HttpRequestReader::State::kComplete: {
      std::optional<std::string> tcpAnswer = core_.Handle(reader.Content(), *tlsWorker);
      if (!tcpAnswer) return;
      answer = HttpGatewayAnswer(*tcpAnswer);
      break;
    }
    case HttpRequestReader::State::kNeedMore:
      std::fprintf(stderr, "korva-server: silent HTTP client dropped\n");
      return;
    default:
      std::fprintf(stderr, "korva-server: HTTP request refused: %s\n", reader.Refusal().c_str());
      answer = HttpRefusal(reader.Refusal());
      break;
  }
  WriteAnswer(socket, answer, options_.idleTimeoutMs);
}

}  // namespace korva::server
