// The demo server (support/demo_server.h) with a few worksheet files of the
// tests' own beside the demo's, read through the fixture's link. The link
// counts as a DialogServer that remembers which files it was asked for.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/ini_file.h"
#include "app/workstation_formats.h"
#include "dialogs/dialog_env.h"
#include "dialogs/dialog_server.h"
#include "format/record.h"
#include "support/demo_server.h"

namespace korva::test {

using Lines = std::vector<std::string>;

// A field block of ten lines, as a worksheet file holds it.
inline Lines WorksheetBlock(const std::string& tag, const std::string& prompt,
                            const std::string& mode = "0", const std::string& parameter = "",
                            const std::string& defaultText = "", const std::string& maxLength = "",
                            const std::string& extra = "") {
  return {tag, prompt, "0", maxLength, mode, parameter, "", "help: " + prompt, defaultText, extra};
}

// A parameter worksheet: two header lines, N, the blocks.
inline Lines WorksheetLines(const std::vector<Lines>& blocks) {
  Lines lines = {"title", "", std::to_string(blocks.size())};
  for (const Lines& block : blocks) lines.insert(lines.end(), block.begin(), block.end());
  return lines;
}

// A sub-field worksheet: N, the blocks.
inline Lines SubfieldWorksheetLines(const std::vector<Lines>& blocks) {
  Lines lines = {std::to_string(blocks.size())};
  for (const Lines& block : blocks) lines.insert(lines.end(), block.begin(), block.end());
  return lines;
}

inline Lines Fields(const TDbRecord& record) {
  Lines fields;
  for (int n = 1; n <= RecordFieldCount(record); ++n)
    fields.push_back(std::to_string(RecordFieldTag(record, n)) + "#" + RecordFieldText(record, n));
  return fields;
}

inline TDbRecord FreshRecord() {
  TDbRecord record;
  RecordInit(record);
  return record;
}

class CountingDialogServer : public LinkDialogServer {
 public:
  using LinkDialogServer::LinkDialogServer;
  int GetTextResource(int path, std::string_view db, std::string_view file,
                      std::vector<std::string>& lines) override {
    fetched.emplace_back(file);
    return LinkDialogServer::GetTextResource(path, db, file, lines);
  }
  int GetTextResources(const std::vector<FileName>& files,
                       std::vector<std::vector<std::string>>& texts) override {
    ++groupRequests;
    return LinkDialogServer::GetTextResources(files, texts);
  }
  bool CommandRunning() const override { return busy || LinkDialogServer::CommandRunning(); }
  int Fetches(const std::string& file) const {
    return static_cast<int>(std::count(fetched.begin(), fetched.end(), file));
  }
  std::vector<std::string> fetched;
  int groupRequests = 0;
  bool busy = false;  // as if a server command were running
};

class DemoWorksheets : public DemoLinkTest {
 protected:
  static constexpr const char* kDatabase = DemoServer::kDatabase;

  void SetUp() override {
    DemoLinkTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // 25 menu pairs, for the ten radio buttons.
    Lines many;
    for (int i = 1; i <= 25; ++i) {
      many.push_back("c" + std::to_string(i));
      many.push_back("Entry " + std::to_string(i));
    }
    many.push_back("*****");
    WriteFile("many.mnu", many);
    WriteFile("zero.wsf", WorksheetLines({}));
    WriteFile("rows.wsf", WorksheetLines({WorksheetBlock("11", "Year", "0", "", "'20','24'"),
                                          WorksheetBlock("12", "Department"),
                                          WorksheetBlock("13", "Subject", "7", "subjects.mnu"),
                                          WorksheetBlock("14", "Code", "7", "many.mnu")}));
    WriteFile("three.wsf",
              WorksheetLines({WorksheetBlock("21", "First"), WorksheetBlock("22", "Second", "4"),
                              WorksheetBlock("23", "Third", "12", "", "", "", "0,")}));
    WriteFile("title.wss", SubfieldWorksheetLines({WorksheetBlock("*", "Title"),
                                                   WorksheetBlock("a", "Author", "0", "", "", "5"),
                                                   WorksheetBlock("b", "Year")}));
    env_.server = &dialogServer_;
    env_.prompts = &prompts;
  }

  // A file in the demo catalogue's directory.
  void WriteFile(const std::string& name, const Lines& lines) {
    demo.WriteDatabaseFile(name, lines);
  }

  CountingDialogServer dialogServer_{link};
  // The worksheet windows' environment; the tests choose its texts.
  DialogEnv env_;
  IniFile config_;
  std::string workdir_ = demo.Data() + "/";
  WorkstationFormats formats_{link, config_, workdir_};
};

}  // namespace korva::test
