/*
 * Accepts connections on loopback and buffers each socket's bytes until one whole request has
 * arrived, in HTTP or length-prefixed TCP form. It then records the request, calls onRequest and
 * sends the script's reply. Replies can be chunked across event-loop turns. requests_ keeps
 * arrival order, and Commands and StopRequests filter it by header code. Each socket is answered
 * once.
 */
#include "support/fake_server.h"

#include <QTimer>
#include <memory>

#include "format/record.h"
#include "link/wire.h"

namespace korva::test {

std::vector<std::string> Request::Params() const {
  // The first ten lines are skipped, so a request of ten lines or fewer yields no parameters.
  if (lines.size() <= 10) return {};
  return {lines.begin() + 10, lines.end()};
}

Reply AnswerTo(const Request& request, const std::vector<std::string>& dataLines) {
  // Echoes the request's command code, client id and sequence into the answer header, so the
  // client's matching checks pass.
  return {
      BuildAnswer(AnswerHeader(request.Code(), request.ClientId(), request.Sequence()), dataLines)};
}

FakeServer::FakeServer(Script script, quint16 port) : script_(std::move(script)) {
  connect(&server_, &QTcpServer::newConnection, this, &FakeServer::Accept);
  // Port 0 lets the system choose and Port() reads the chosen one; a failed listen is not reported
  // here, only through Listening().
  server_.listen(QHostAddress::LocalHost, port);
}

std::vector<Request> FakeServer::Commands() const {
  std::vector<Request> out;
  for (const Request& r : requests_)
    if (r.HeaderCode() != "4") out.push_back(r);
  return out;
}

std::vector<Request> FakeServer::StopRequests() const {
  std::vector<Request> out;
  for (const Request& r : requests_)
    if (r.HeaderCode() == "4") out.push_back(r);
  return out;
}

void FakeServer::Accept() {
  while (QTcpSocket* socket = server_.nextPendingConnection()) {
    // The buffer is shared with the handler so partial data survives between readyRead calls on
    // the same socket.
    auto buffer = std::make_shared<std::string>();
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
      // After the one answer, later bytes on this socket are drained and ignored.
      if (socket->property("answered").toBool()) {
        socket->readAll();
        return;
      }
      QByteArray data = socket->readAll();
      buffer->append(data.constData(), static_cast<size_t>(data.size()));
      Request request;
      const std::string& b = *buffer;
      if (b.starts_with("POST ")) {
        size_t headEnd = b.find("\r\n\r\n");
        // Each early return waits for more bytes: the head must be complete, name a
        // Content-length, and the body must be whole; a head ending at offset 100 with length 20
        // needs 124 bytes.
        if (headEnd == std::string::npos) return;
        size_t lengthAt = b.find("Content-length: ");
        if (lengthAt == std::string::npos) return;
        // 16 is the length of "Content-length: ", matched case-sensitively; stoul reads the digits
        // after it.
        size_t length = std::stoul(b.substr(lengthAt + 16));
        if (b.size() < headEnd + 4 + length) return;
        request.http = true;
        request.content = b.substr(headEnd + 4, length);
        size_t end = request.content.rfind("\r\nKORVA_END_REQUEST");
        if (end != std::string::npos) request.content.resize(end);
      } else {
        size_t lf = b.find('\n');
        if (lf == std::string::npos) return;
        // TCP form is a decimal length line and then that many bytes: for "5\nA\nxyz", lf is 1, so
        // 7 bytes are needed and content is "A\nxyz".
        size_t length = std::stoul(b.substr(0, lf));
        if (b.size() < lf + 1 + length) return;
        request.content = b.substr(lf + 1, length);
      }
      request.raw = b;
      request.lines = SplitLines(request.content);
      socket->setProperty("answered", true);
      requests_.push_back(request);
      if (onRequest) onRequest(request);
      // With no script, the default reply has no bytes and close set, so the connection is simply
      // closed.
      Send(socket, script_ ? script_(request) : Reply{"", 0, true, false});
    });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
  }
}

void FakeServer::Send(QTcpSocket* socket, Reply reply) {
  if (reply.silent) return;
  // The whole reply goes in one write when chunk is 0 or not smaller than the bytes; close applies
  // only after this last write.
  if (reply.chunk == 0 || reply.bytes.size() <= reply.chunk) {
    socket->write(reply.bytes.data(), static_cast<qint64>(reply.bytes.size()));
    if (reply.close) socket->disconnectFromHost();
    return;
  }
  socket->write(reply.bytes.data(), static_cast<qint64>(reply.chunk));
  socket->flush();
  reply.bytes.erase(0, reply.chunk);
  // The rest follows after a 1 ms timer, i.e. on a later event-loop turn; the socket as context
  // drops the timer if the socket is deleted first.
  QTimer::singleShot(1, socket, [this, socket, reply] { Send(socket, reply); });
}

}  // namespace korva::test
