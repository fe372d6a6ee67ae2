/*
 * Implements the helpers the server tests share. DataCopy gives each test a private copy of the
 * fixture tree. ServerThread runs a ServerCore with a Listener on its own Qt thread, and
 * ServerProcess runs the executable and reads its port from the output. RawClient builds numbered
 * request headers, sends each request on a fresh connection through ExchangeBytes and checks the
 * echoed answer. StoreServerTest joins these for one store kind, and WriteFixtureRecords fills the
 * TEST database through the protocol.
 */
#include "server_harness.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTcpSocket>

#include "link/request_params.h"
#include "support/files.h"
#include "support/pg_cluster.h"

#ifndef KORVA_SERVER_TEST_DATA
#error "KORVA_SERVER_TEST_DATA must name tests/server/data"
#endif

namespace korva::server::test {

DataCopy::DataCopy() {
  QDir source(KORVA_SERVER_TEST_DATA);
  QDirIterator it(source.path(), QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QString file = it.next();
    // relativeFilePath keeps subdirectories, so source/db/TEST/x.txt lands at the temporary dir's
    // db/TEST/x.txt, after mkpath creates its parent.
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
  // Directories are listed too, so empty ones are recreated as well.
  QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QString path = it.next();
    // The target path keeps the part after from, leading "/" included: from "/a" and path "/a/x/y"
    // give to + "/x/y".
    QString target = to + path.mid(from.size());
    if (it.fileInfo().isDir()) {
      QDir().mkpath(target);
    } else if (!QFile::copy(path, target)) {
      return false;
    }
  }
  return true;
}

std::string StoreKindName(const ::testing::TestParamInfo<StoreKind>& info) {
  // This names the parameterised instances, so test names end in Embedded or Postgres.
  return info.param == StoreKind::kEmbedded ? "Embedded" : "Postgres";
}

ServerThread::ServerThread(const std::string& dataDir, ListenerOptions options, size_t maxClients,
                           std::shared_ptr<StoreProvider> store) {
  ServerOptions serverOptions;
  serverOptions.dataDir = dataDir;
  serverOptions.log = false;
  serverOptions.maxClients = maxClients;
  serverOptions.store = std::move(store);
  core_ = std::make_unique<ServerCore>(serverOptions);
  anchor_ = std::make_unique<QObject>();
  // Moving anchor_ before the thread starts makes lambdas posted to it run in thread_, so the
  // Listener and its sockets belong to that thread's event loop.
  anchor_->moveToThread(&thread_);
  thread_.start();
  // BlockingQueuedConnection waits for the lambda, so capturing by reference is valid and port_ is
  // set before the constructor returns. Port 0 asks for an ephemeral port, and a failed listen
  // leaves serverPort() at 0.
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
  // The listener must be deleted in the thread that owns it, while its event loop still runs.
  // core_ is declared first, so it is destroyed after thread_ has stopped.
  QMetaObject::invokeMethod(
      anchor_.get(), [this] { delete listener_; }, Qt::BlockingQueuedConnection);
  thread_.quit();
  thread_.wait();
  anchor_.reset();
}

void StoreServerTest::SetUp() {
  if (GetParam() == StoreKind::kPostgres) {
    KORVA_NEED_POSTGRES(cluster);
    // uri_ stays empty for the embedded kind; either way it goes to OpenStoreProvider with the
    // copy's "store" directory.
    uri_ = cluster->NewDatabase();
  }
  std::shared_ptr<StoreProvider> store = SameStore();
  ASSERT_TRUE(store);
  server_ = std::make_unique<ServerThread>(data_.Path(), ListenerOptions{}, 1000, store);
  ASSERT_NE(server_->Port(), 0);
  client_ = std::make_unique<RawClient>(server_->Port());
  // A first answer line of "0" means the fixture client is registered, which every protocol test
  // assumes.
  ASSERT_EQ(client_->Register().at(0), "0");
}

std::shared_ptr<StoreProvider> StoreServerTest::SameStore() {
  std::string error;
  std::shared_ptr<StoreProvider> store =
      OpenStoreProvider(uri_, std::filesystem::path(data_.Path()) / "store", &error);
  // EXPECT rather than ASSERT, so a failed open still returns the null store to the caller, which
  // checks it.
  EXPECT_TRUE(store) << error;
  return store;
}

ServerProcess::ServerProcess(const std::string& dataDir, const QStringList& extra)
    : process_(std::make_unique<QProcess>()) {
#ifdef KORVA_SERVER_EXE
  // Merged channels let the "listening on" line be found whichever stream the server writes it to.
  process_->setProcessChannelMode(QProcess::MergedChannels);
  process_->start(KORVA_SERVER_EXE,
                  QStringList{"--data", QString::fromStdString(dataDir), "--port", "0"} + extra);
  if (!process_->waitForStarted(10000)) return;
  QRegularExpression listening("listening on [0-9.]+:(\\d+)");
  // The loop also runs while bytes remain after exit, so a server that dies early still leaves its
  // output in output_ for Output(). It stops after 20 s with no new output, with port_ still 0.
  while (process_->state() == QProcess::Running || process_->bytesAvailable() > 0) {
    if (process_->bytesAvailable() == 0 && !process_->waitForReadyRead(20000)) break;
    output_ += QString::fromUtf8(process_->readAll());
    // Matching against the whole accumulated text finds a line split across two reads.
    QRegularExpressionMatch match = listening.match(output_);
    if (match.hasMatch()) {
      port_ = match.captured(1).toInt();
      return;
    }
  }
#else
  (void)dataDir;
  (void)extra;
  output_ = "this test binary does not know where korva-server is";
#endif
}

ServerProcess::~ServerProcess() {
  if (process_->state() != QProcess::NotRunning) {
    process_->terminate();
    // Kill is used only when the process ignores terminate for 10 s.
    if (!process_->waitForFinished(10000)) Kill();
  }
}

QString ServerProcess::Output() {
  output_ += QString::fromUtf8(process_->readAll());
  return output_;
}

void ServerProcess::Kill() {
  process_->kill();
  process_->waitForFinished(10000);
}

std::string ExchangeBytes(int port, std::string_view bytes, int timeoutMs) {
  QTcpSocket socket;
  socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
  // An empty string stands both for no connection and for a server that closed without answering.
  if (!socket.waitForConnected(timeoutMs)) return {};
  socket.write(bytes.data(), static_cast<qint64>(bytes.size()));
  socket.waitForBytesWritten(timeoutMs);
  std::string received;
  while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(timeoutMs)) {
    QByteArray chunk = socket.readAll();
    received.append(chunk.constData(), static_cast<size_t>(chunk.size()));
  }
  // Bytes that arrived together with the close are still buffered after the loop ends.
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

CheckedAnswer RawClient::Exchange(std::string_view code, const std::vector<std::string>& params) {
  header_.commandCode = std::string(code);
  // Register resets sequence_ to 0, so registration goes out as 1 and the next command as 2.
  // CheckAnswer then compares the echoed client id and this number.
  header_.sequenceNumber = std::to_string(++sequence_);
  std::string body = FormatRequestHeader(header_);
  // Parameter lines are joined by LF with no trailing separator.
  for (size_t i = 0; i < params.size(); ++i) {
    if (i > 0) body += '\n';
    body += params[i];
  }
  lastRaw = ExchangeBytes(port_, TcpPacket(code, body));
  return CheckAnswer(lastRaw, false, header_.clientId, header_.sequenceNumber);
}

std::optional<std::vector<std::string>> RawClient::TrySend(std::string_view code,
                                                           const std::vector<std::string>& params) {
  CheckedAnswer checked = Exchange(code, params);
  // Any link state other than 1 means the answer failed its check, and TrySend then gives nullopt.
  if (checked.linkState != 1) return std::nullopt;
  return checked.lines.Texts();
}

std::vector<std::string> RawClient::Send(std::string_view code,
                                         const std::vector<std::string>& params) {
  CheckedAnswer checked = Exchange(code, params);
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
  // entries[1] takes the MFN and entries[2] the version as text; 0 and 0 stand for a new record.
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
  // The four records are written in this order, which the catalogue tests read as MFNs 1 to 4. An
  // ASSERT failure here leaves only this function, not the calling test.
  for (const auto& fields : records) {
    std::vector<std::string> answer = client.Send("D", {"TEST", "0", "1", NewRecordLine(fields)});
    ASSERT_FALSE(answer.empty());
    ASSERT_EQ(answer[0], "0");
  }
}

}  // namespace korva::server::test
