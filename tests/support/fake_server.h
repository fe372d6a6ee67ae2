// A scripted server on 127.0.0.1 for link tests, in the test's own thread:
// it reads one request per connection (TCP or HTTP form), records it, and
// answers as the script says — in pieces, late, broken, or not at all.
#pragma once

#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <string>
#include <vector>

namespace korva::test {

struct Request {
  bool http = false;
  std::string raw;                 // the bytes as received
  std::string content;             // command code, LF, body (HTTP: without the end marker)
  std::vector<std::string> lines;  // the content split into lines

  std::string Code() const { return Line(0); }
  std::string HeaderCode() const { return Line(2); }
  std::string ClientId() const { return Line(3); }
  std::string Sequence() const { return Line(4); }
  // Parameter lines after the nine header lines.
  std::vector<std::string> Params() const;
  std::string Line(size_t i) const { return i < lines.size() ? lines[i] : std::string(); }
};

struct Reply {
  std::string bytes;
  size_t chunk = 0;     // > 0: written in pieces of this size, one per event-loop turn
  bool close = true;    // close the connection after the last byte
  bool silent = false;  // answer nothing and keep the connection open
};

// An answer that passes the client's checks: the request's client id and
// sequence number echoed, the length line filled in.
Reply AnswerTo(const Request& request, const std::vector<std::string>& dataLines);

class FakeServer : public QObject {
  Q_OBJECT
 public:
  using Script = std::function<Reply(const Request&)>;

  explicit FakeServer(Script script, quint16 port = 0);
  bool Listening() const { return server_.isListening(); }
  quint16 Port() const { return server_.serverPort(); }
  std::string PortText() const { return std::to_string(Port()); }
  void SetScript(Script script) { script_ = std::move(script); }

  const std::vector<Request>& Requests() const { return requests_; }
  // Requests other than abort requests (header command "4").
  std::vector<Request> Commands() const;
  std::vector<Request> StopRequests() const;
  // Called with every request as it arrives, before the script answers.
  std::function<void(const Request&)> onRequest;

 private:
  void Accept();
  void Feed(QTcpSocket* socket);
  void Send(QTcpSocket* socket, Reply reply);

  QTcpServer server_;
  Script script_;
  std::vector<Request> requests_;
};

}  // namespace korva::test
