/*
 * Fills server databases with generated catalogue records through the store's bulk add, sends
 * single requests to a listening server over a local QTcpSocket and checks their answers, and runs
 * a Listener inside a QThread of its own. The listener is created, bound and later deleted on that
 * thread through blocking posted calls, so its port is known once the constructor returns.
 */
#include "generated_catalogue.h"

#include <QTcpSocket>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>

#include "catalogue_card.h"
#include "link/wire.h"
#include "server/listener.h"

namespace korva::bench {

// Year, month and day move at different rates: index 0 gives 20050101, index 25 gives 2010 (25 %
// 20 = 5), month 25 / 20 % 12 + 1 = 2 and day 1, so 20100201. Days stop at 28, so every date
// exists.
std::string GeneratedEntryDate(int index) {
  char date[16];
  std::snprintf(date, sizeof date, "%04d%02d%02d", 2005 + index % 20, index / 20 % 12 + 1,
                index / 240 % 28 + 1);
  return date;
}

void GenerateCatalogueDatabase(server::ServerCore& core, const char* name, int total, int first,
                               bool entryDates) {
  server::WorkerContext worker(core.Data(), &core.Databases());
  server::Database* db = core.Databases().Open(name, worker.engine);
  server::Indexer indexer = db->MakeIndexer(worker.engine);
  auto started = std::chrono::steady_clock::now();
  std::vector<server::StoredRecord> batch;
  // Batches of 5,000 from `first`; only entries from index 4 on become stored fields.
  for (int at = first; at < total; at += 5000) {
    batch.clear();
    for (int i = at; i < std::min(total, at + 5000); ++i) {
      TDbRecord generated = GenerateCatalogueRecord(static_cast<unsigned>(i));
      server::StoredRecord& record = batch.emplace_back();
      for (size_t e = 4; e < generated.entries.size(); ++e)
        record.fields.push_back({generated.entries[e].value, generated.entries[e].text});
      if (entryDates) record.fields.push_back({907, "^c" + GeneratedEntryDate(i)});
    }
    // On refusal the earlier batches stay stored; the reported numbers count from 1.
    if (!db->Store().AddMany(batch, indexer)) {
      std::fprintf(stderr, "%s: the store refused records %d to %zu\n", name, at + 1,
                   at + batch.size());
      return;
    }
  }
  double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::fprintf(stderr, "generated %d records of %s in %.1f s\n", total - first, name, seconds);
}

std::vector<std::string> ExchangeRequest(int port, std::string_view code,
                                         const std::vector<std::string>& params) {
  return ExchangeRequestLines(port, code, params).Texts();
}

ResultList ExchangeRequestLines(int port, std::string_view code,
                                const std::vector<std::string>& params) {
  // Shared by all calls, so each request gets a new sequence number, which CheckAnswer then
  // expects back in the answer.
  static std::atomic<int> sequence{0};
  RequestHeader h{"P", std::string(code), "1", std::to_string(++sequence), "bench", "BENCH"};
  std::string body = FormatRequestHeader(h);
  for (size_t i = 0; i < params.size(); ++i) body += (i ? "\n" : "") + params[i];
  std::string packet = TcpPacket(code, body);
  QTcpSocket socket;
  socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
  socket.waitForConnected(10000);
  socket.write(packet.data(), static_cast<qint64>(packet.size()));
  std::string received;
  char block[32000];
  auto readAvailable = [&] {
    for (qint64 n; (n = socket.read(block, sizeof block)) > 0;) {
      received.append(block, static_cast<size_t>(n));
      ReserveAnnouncedAnswer(received);  // as the workstation's link reads
    }
  };
  while (socket.waitForReadyRead(600000)) readAvailable();
  // Collects whatever arrived after the last wait ended on close or timeout.
  readAvailable();
  return CheckAnswer(std::move(received), false, h.clientId, h.sequenceNumber).lines;
}

// The anchor moves to thread_ before the start, so the posted lambda runs there and the listener
// belongs to thread_; the blocking call means port_ is set before the constructor returns.
ListenerThread::ListenerThread(server::ServerCore& core) {
  anchor_ = std::make_unique<QObject>();
  anchor_->moveToThread(&thread_);
  thread_.start();
  QMetaObject::invokeMethod(
      anchor_.get(),
      [this, &core] {
        listener_ = new server::Listener(core, server::ListenerOptions{});
        // Port 0 asks the system for a free port.
        listener_->listen(QHostAddress::LocalHost, 0);
        port_ = listener_->serverPort();
      },
      Qt::BlockingQueuedConnection);
}

// The listener is deleted on the thread that made it, and only then is the thread stopped and
// awaited.
ListenerThread::~ListenerThread() {
  QMetaObject::invokeMethod(
      anchor_.get(), [this] { delete listener_; }, Qt::BlockingQueuedConnection);
  thread_.quit();
  thread_.wait();
}

}  // namespace korva::bench
