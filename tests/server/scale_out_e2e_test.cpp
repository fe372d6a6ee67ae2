// The demo catalogue moved into PostgreSQL prints what it printed from the
// embedded store: korva-server migrate of data/demo into a fresh database,
// then korvatab --batch runs of a list, tables and statistics against a
// server on each store, their RTF documents compared once dates are gone.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "server_harness.h"
#include "support/files.h"
#include "support/pg_cluster.h"

namespace korva::server::test {
namespace {

struct BatchRun {
  const char* name;
  QStringList options;
};

const BatchRun kRuns[] = {
    {"list", {"--list", "brief"}},
    {"cards", {"--table", "CARDS", "--range", "1-40"}},
    {"inv", {"--table", "INV", "--search", "G=1980"}},
    {"dyn", {"--table", "DYN", "--field", "^a2023"}},
    {"stat", {"--stat", "101", "--stat", "700^a,10,20,1", "--stat", "@decade"}},
};

// Dates in the document (its creation time, a printed "today") differ from
// run to run; everything else must not.
std::string WithoutDates(std::string rtf) {
  QString text = QString::fromStdString(rtf);
  text.remove(QRegularExpression("\\{\\\\(creatim|revtim|printim)[^}]*\\}"));
  text.replace(QRegularExpression("\\d{1,2}\\.\\d{1,2}\\.\\d{2,4}"), "DATE");
  text.replace(QRegularExpression("\\d{4}-\\d{2}-\\d{2}"), "DATE");
  text.replace(QRegularExpression("\\d{1,2}:\\d{2}(:\\d{2})?"), "TIME");
  return text.toStdString();
}

class ScaleOutEndToEnd : public ::testing::Test {
 protected:
  // korvatab's documents of every run against the server on `port`, in
  // folder `name` of the test's directory.
  std::map<std::string, std::string> Documents(int port, const std::string& name) {
    std::string root = dir_.path().toStdString() + "/" + name;
    std::filesystem::create_directories(root);
    std::filesystem::copy_file(KORVA_DEMO_DATA "/client/KORVAMSG.TXT", root + "/KORVAMSG.TXT");
    std::ofstream(root + "/run.ini")
        << "[Main]\nServerIP=127.0.0.1\nServerPort=" << port
        << "\nMaxMfn=6000\n[MAIN]\nDbname=CATALOG\nUserName=LIBRARIAN\nTabMnu=tabw.mnu\n"
        << "workdir=" << root << "/work\n";
    std::map<std::string, std::string> documents;
    for (const BatchRun& run : kRuns) {
      QProcess korvatab;
      korvatab.setWorkingDirectory(QString::fromStdString(root));
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.insert("KORVA_PASSWORD", "secret");
      korvatab.setProcessEnvironment(env);
      korvatab.start(KORVATAB_PATH, QStringList{"--batch", "--output", QString(run.name) + ".rtf"} +
                                        run.options + QStringList{"run.ini"});
      EXPECT_TRUE(korvatab.waitForFinished(300000));
      EXPECT_EQ(korvatab.exitCode(), 0)
          << name << " " << run.name << ": " << korvatab.readAllStandardError().toStdString();
      documents[run.name] =
          WithoutDates(korva::test::ReadFileBytes(root + "/" + run.name + ".rtf"));
    }
    return documents;
  }

  QTemporaryDir dir_;
};

TEST_F(ScaleOutEndToEnd, TheMigratedDemoPrintsTheSameDocumentsAsTheEmbeddedStore) {
  KORVA_NEED_POSTGRES(cluster);
  const std::string data = dir_.path().toStdString() + "/data";
  ASSERT_TRUE(CopyTree(KORVA_DEMO_DATA, QString::fromStdString(data)));
  const QString uri = QString::fromStdString(cluster->NewDatabase());

  QProcess migrate;
  migrate.start(KORVA_SERVER_EXE,
                {"migrate", "--data", QString::fromStdString(data), "--store", uri});
  ASSERT_TRUE(migrate.waitForFinished(300000));
  QString report = QString::fromUtf8(migrate.readAllStandardOutput());
  ASSERT_EQ(migrate.exitCode(), 0)
      << report.toStdString() << migrate.readAllStandardError().toStdString();
  EXPECT_TRUE(report.contains(QRegularExpression("CATALOG: \\d+ records copied.*equal")))
      << report.toStdString();

  ServerProcess embedded(data);
  ServerProcess postgres(data, {"--store", uri});
  ASSERT_NE(embedded.Port(), 0) << embedded.Output().toStdString();
  ASSERT_NE(postgres.Port(), 0) << postgres.Output().toStdString();
  std::map<std::string, std::string> expected = Documents(embedded.Port(), "embedded");
  std::map<std::string, std::string> actual = Documents(postgres.Port(), "postgres");
  for (const BatchRun& run : kRuns) {
    EXPECT_GT(expected[run.name].size(), 1000u) << run.name << " printed next to nothing";
    EXPECT_TRUE(expected[run.name] == actual[run.name])
        << run.name << " differs between the stores";
  }
}

}  // namespace
}  // namespace korva::server::test
