#include "server_harness.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTcpSocket>

#include "link/request_params.h"
#include "support/files.h"

#ifndef KORVA_SERVER_TEST_DATA
#error "KORVA_SERVER_TEST_DATA must name tests/server/data"
#endif

namespace korva::server::test {

DataCopy::DataCopy() {
  QDir source(KORVA_SERVER_TEST_DATA);
  QDirIterator it(source.path(), QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QString file = it.next();
    QString target = dir_.path() + "/" + source.relativeFilePath(file);
    QDir().mkpath(QFileInfo(target).path());
    QFile::copy(file, target);
  }
}

void DataCopy::Write(const std::string& relative, std::string_view text) const {
  korva::test::WriteFile(Path() + "/" + relative, text);
}

bool CopyTree(const QString& from, const QString& to) {
  QDir().mkpath(to);
  QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QString path = it.next();
    QString target = to + path.mid(from.size());
    if (it.fileInfo().isDir()) {
      QDir().mkpath(target);
    } else if (!QFile::copy(path, target)) {
      return false;
    }
  }
  return true;
}

ServerThread::ServerThread(const std::string& dataDir, ListenerOptions options, size_t maxClients) {
  ServerOptions serverOptions;
  serverOptions.dataDir = dataDir;
  serverOptions.log = false;
  serverOptions.maxClients = maxClients;
  core_ = std::make_unique<ServerCore>(serverOptions);
  anchor_ = std::make_unique<QObject>();
  anchor_->moveToThread(&thread_);
  thread_.start();
  QMetaObject::invokeMethod(
      anchor_.get(),
      [&] {
        listener_ = new Listener(*core_, options);
        listener_->listen(QHostAddress::LocalHost, 0);
        port_ = listener_->serverPort();
      },
      Qt::BlockingQueuedConnection);
}

ServerThread::~ServerThread() {
  QMetaObject::invokeMethod(
      anchor_.get(), [this] { delete listener_; }, Qt::BlockingQueuedConnection);
  thread_.quit();
  thread_.wait();
  anchor_.reset();
}

std::string ExchangeBytes(int port, std::string_view bytes, int timeoutMs) {
  QTcpSocket socket;
  socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
  if (!socket.waitForConnected(timeoutMs)) return {};
  socket.write(bytes.data(), static_cast<qint64>(bytes.size()));
  socket.waitForBytesWritten(timeoutMs);
  std::string received;
  while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(timeoutMs)) {
    QByteArray chunk = socket.readAll();
    received.append(chunk.constData(), static_cast<size_t>(chunk.size()));
  }
  QByteArray rest = socket.readAll();
  received.append(rest.constData(), static_cast<size_t>(rest.size()));
  return received;
}

RawClient::RawClient(int port, std::string clientId, std::string user, std::string password,
                     std::string workstation)
    : port_(port) {
  header_.clientId = std::move(clientId);
  header_.user = std::move(user);
  header_.password = std::move(password);
  header_.workstationCode = std::move(workstation);
}

std::vector<std::string> RawClient::Send(std::string_view code,
                                         const std::vector<std::string>& params) {
  header_.commandCode = std::string(code);
  header_.sequenceNumber = std::to_string(++sequence_);
  std::string body = FormatRequestHeader(header_);
  for (size_t i = 0; i < params.size(); ++i) {
    if (i > 0) body += '\n';
    body += params[i];
  }
  lastRaw = ExchangeBytes(port_, TcpPacket(code, body));
  CheckedAnswer checked = CheckAnswer(lastRaw, false, header_.clientId, header_.sequenceNumber);
  EXPECT_EQ(checked.linkState, 1) << "rejected answer to " << code << ": " << checked.lines[0].text;
  return checked.lines.Texts();
}

std::vector<std::string> RawClient::Register() {
  sequence_ = 0;
  return Send("A", {header_.user, header_.password, "0"});
}

std::string NewRecordLine(const std::vector<std::pair<int, std::string>>& fields, int32_t mfn,
                          int32_t version) {
  TDbRecord record;
  RecordInit(record);
  record.entries[1].value = mfn;
  record.entries[2].text = std::to_string(version);
  for (const auto& [tag, text] : fields) RecordAddField(record, tag, text);
  return RecordAsOneLine(record);
}

void WriteFixtureRecords(RawClient& client) {
  const std::vector<std::vector<std::pair<int, std::string>>> records = {
      {{200, "^aWar and Peace"}, {700, "^aTolstoy^bL."}, {610, "war history"}},
      {{200, "^aAnna Karenina"}, {700, "^aTolstoy^bL."}, {610, "love"}},
      {{200, "^aThe Idiot"}, {700, "^aDostoevsky"}, {610, "love history"}},
      {{200, "^aДубровский"}, {700, "^aПушкин"}, {700, "^aEditor X"}, {610, "роман"}},
  };
  for (const auto& fields : records) {
    std::vector<std::string> answer = client.Send("D", {"TEST", "0", "1", NewRecordLine(fields)});
    ASSERT_FALSE(answer.empty());
    ASSERT_EQ(answer[0], "0");
  }
}

}  // namespace korva::server::test
