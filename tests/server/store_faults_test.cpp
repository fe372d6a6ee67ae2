// What the store keeps when things go wrong: korva-server killed amid
// writers (both stores), and PostgreSQL restarted under load.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "server_harness.h"
#include "support/pg_cluster.h"

namespace korva::server::test {
namespace {

using Lines = std::vector<std::string>;

// Writers that each store records with a word of their own ("w3x17") and
// note every write the server acknowledged.
class Writers {
 public:
  Writers(int port, int count) {
    for (int w = 0; w < count; ++w) {
      threads_.emplace_back([this, port, w] {
        RawClient client(port, std::to_string(8100 + w));
        if (client.Register().at(0) != "0") return;
        for (int i = 0; !stop_; ++i) {
          std::string word = "w" + std::to_string(w) + "x" + std::to_string(i);
          Lines answer = Send(client, word);
          std::lock_guard lock(mutex_);
          if (!answer.empty() && answer[0] == "0") {
            acknowledged_.push_back(word);
          } else if (!answer.empty() && answer[0].starts_with("-")) {
            ++refused_;
          } else {
            ++unanswered_;  // no answer at all: the server is gone
          }
        }
      });
    }
  }
  ~Writers() { Stop(); }

  void Stop() {
    stop_ = true;
    for (std::thread& t : threads_)
      if (t.joinable()) t.join();
  }
  size_t Acknowledged() {
    std::lock_guard lock(mutex_);
    return acknowledged_.size();
  }
  int Refused() {
    std::lock_guard lock(mutex_);
    return refused_;
  }
  std::vector<std::string> AcknowledgedWords() {
    std::lock_guard lock(mutex_);
    return acknowledged_;
  }

 private:
  // A killed server leaves requests without an answer; that is expected
  // here, so the answer is read without the harness's expectations.
  static Lines Send(RawClient& client, const std::string& word) {
    return client.TrySend("D", {"TEST", "0", "1", NewRecordLine({{610, word}})}).value_or(Lines{});
  }

  std::vector<std::thread> threads_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<std::string> acknowledged_;
  int refused_ = 0;
  int unanswered_ = 0;
};

bool WaitFor(const std::function<bool()>& done, int seconds = 60) {
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// Every acknowledged word is found, in exactly one record.
void ExpectAllFound(int port, const std::vector<std::string>& words) {
  RawClient checker(port, "8999");
  ASSERT_EQ(checker.Register().at(0), "0");
  size_t missing = 0;
  for (const std::string& word : words) {
    if (checker.Send("K", {"TEST", "K=" + word, "0", "0", ""}) != Lines{"0", "1"}) ++missing;
  }
  EXPECT_EQ(missing, 0u) << "of " << words.size() << " acknowledged writes";
}

class DurabilityTest : public ::testing::TestWithParam<StoreKind> {};

INSTANTIATE_TEST_SUITE_P(Stores, DurabilityTest,
                         ::testing::Values(StoreKind::kEmbedded, StoreKind::kPostgres),
                         StoreKindName);

TEST_P(DurabilityTest, AServerKilledAmidEightWritersLosesNoAcknowledgedWrite) {
  DataCopy data;
  QStringList store{"--threads", "8"};
  if (GetParam() == StoreKind::kPostgres) {
    KORVA_NEED_POSTGRES(cluster);
    store << "--store" << QString::fromStdString(cluster->NewDatabase());
  }
  std::vector<std::string> words;
  {
    ServerProcess server(data.Path(), store);
    ASSERT_NE(server.Port(), 0) << server.Output().toStdString();
    Writers writers(server.Port(), 8);
    ASSERT_TRUE(WaitFor([&] { return writers.Acknowledged() >= 200; }));
    server.Kill();
    writers.Stop();
    words = writers.AcknowledgedWords();
  }
  ServerProcess restarted(data.Path(), store);
  ASSERT_NE(restarted.Port(), 0) << restarted.Output().toStdString();
  ExpectAllFound(restarted.Port(), words);
}

TEST(PostgresFaults, ARestartUnderLoadAnswersNegativeCodesThenRecoversEveryWrite) {
  KORVA_NEED_POSTGRES(cluster);
  DataCopy data;
  std::string uri = cluster->NewDatabase();
  std::string error;
  std::shared_ptr<StoreProvider> store =
      OpenStoreProvider(uri, std::filesystem::path(data.Path()) / "store", &error);
  ASSERT_TRUE(store) << error;
  ServerThread server(data.Path(), {}, 1000, store);
  Writers writers(server.Port(), 4);
  ASSERT_TRUE(WaitFor([&] { return writers.Acknowledged() >= 50; }));

  ASSERT_TRUE(cluster->Stop());
  // While it is down every request is answered, with a negative code.
  ASSERT_TRUE(WaitFor([&] { return writers.Refused() >= 20; }));
  size_t before = writers.Acknowledged();
  ASSERT_TRUE(cluster->Start());
  // The server reconnects by itself: writes are acknowledged again.
  EXPECT_TRUE(WaitFor([&] { return writers.Acknowledged() >= before + 50; }));
  writers.Stop();
  ExpectAllFound(server.Port(), writers.AcknowledgedWords());
}

}  // namespace
}  // namespace korva::server::test
