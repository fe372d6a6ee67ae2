#include "generated_catalogue.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "catalogue_card.h"
#include "server/listener.h"

namespace korva::bench {

void GenerateCatalogueDatabase(server::ServerCore& core, const char* name, int total) {
  server::WorkerContext worker(core.Data());
  server::Database* db = core.Databases().Open(name, worker.engine);
  server::Indexer indexer = db->MakeIndexer(worker.engine);
  auto started = std::chrono::steady_clock::now();
  for (int batch = 0; batch < total; batch += 5000) {
    db->Store().RunInTransaction([&] {
      for (int i = batch; i < std::min(total, batch + 5000); ++i) {
        TDbRecord generated = GenerateCatalogueRecord(static_cast<unsigned>(i));
        server::StoredRecord record;
        for (size_t e = 4; e < generated.entries.size(); ++e)
          record.fields.push_back({generated.entries[e].value, generated.entries[e].text});
        db->Store().Write(record, 0, indexer);
      }
    });
  }
  double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::fprintf(stderr, "generated %d records of %s in %.1f s\n", total, name, seconds);
}

ListenerThread::ListenerThread(server::ServerCore& core) {
  anchor_ = std::make_unique<QObject>();
  anchor_->moveToThread(&thread_);
  thread_.start();
  QMetaObject::invokeMethod(
      anchor_.get(),
      [this, &core] {
        listener_ = new server::Listener(core, server::ListenerOptions{});
        listener_->listen(QHostAddress::LocalHost, 0);
        port_ = listener_->serverPort();
      },
      Qt::BlockingQueuedConnection);
}

ListenerThread::~ListenerThread() {
  QMetaObject::invokeMethod(
      anchor_.get(), [this] { delete listener_; }, Qt::BlockingQueuedConnection);
  thread_.quit();
  thread_.wait();
}

}  // namespace korva::bench
