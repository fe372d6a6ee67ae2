// The text files the server's formats read: found once a request, read again
// in the next request when they changed, in the request's language.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "server/data_dir.h"
#include "server/server_core.h"

namespace korva::server {
namespace {

namespace fs = std::filesystem;

class FormatHostFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(Root() / "system");
    fs::create_directories(Root() / "db" / "CAT");
  }
  fs::path Root() const { return fs::path(dir_.path().toStdString()); }
  void Write(const fs::path& file, const std::string& text) {
    std::ofstream(Root() / file, std::ios::binary) << text;
    // A rewrite within the file system's time resolution must still count.
    fs::last_write_time(Root() / file,
                        fs::last_write_time(Root() / file) + std::chrono::seconds(++touches_));
  }

  QTemporaryDir dir_;
  int touches_ = 0;
  DataDirectory data_{Root()};
  ServerFormatHost host_{data_};
};

TEST_F(FormatHostFiles, AFileIsLookedForOnceARequestAndAgainInTheNext) {
  Write("db/CAT/status.mnu", "old");
  host_.StartRequest("");
  EXPECT_EQ(host_.GetTextResource("CAT", "status.mnu"), "old");
  EXPECT_EQ(host_.GetTextResource("CAT", "later"), std::nullopt);

  // Within the request every record reads what the first one read, even a
  // file that was missing at first.
  Write("db/CAT/status.mnu", "new");
  Write("db/CAT/later.pft", "'x'");
  EXPECT_EQ(host_.GetTextResource("CAT", "status.mnu"), "old");
  EXPECT_EQ(host_.GetTextResource("CAT", "later"), std::nullopt);

  host_.StartRequest("");
  EXPECT_EQ(host_.GetTextResource("CAT", "status.mnu"), "new");
  EXPECT_EQ(host_.GetTextResource("CAT", "later"), "'x'");
  fs::remove(Root() / "db/CAT/status.mnu");
  host_.StartRequest("");
  EXPECT_EQ(host_.GetTextResource("CAT", "status.mnu"), std::nullopt);
}

TEST_F(FormatHostFiles, TheDatabaseFolderComesFirstThenTheSystemOneInTheRequestsLanguage) {
  Write("system/card.pft", "'system'");
  Write("db/CAT/status.mnu", "ru");
  Write("db/CAT/status_en.mnu", "en");
  host_.StartRequest("en");
  EXPECT_EQ(host_.GetTextResource("CAT", "card"), "'system'");
  EXPECT_EQ(host_.GetTextResource("CAT", "status.mnu"), "en");
  // The language is the request's: the next request in Russian reads its own.
  host_.StartRequest("");
  EXPECT_EQ(host_.GetTextResource("CAT", "status.mnu"), "ru");
}

}  // namespace
}  // namespace korva::server
