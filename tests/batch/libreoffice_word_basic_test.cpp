// The LibreOffice driver with a stand-in program that records how it was
// called: the print command line, a failing program, and no printer at all
// (LibreOffice itself would end with success having printed nothing).
#include "batch/libreoffice_word_basic.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "support/files.h"

namespace korva {
namespace {

class LibreOfficeWordBasicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ofstream(document) << "{\\rtf1 x}";
    WriteProgram(0);
  }
  void WriteProgram(int exitCode) {
    std::ofstream(program) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > " << argsFile << "\nexit "
                           << exitCode << "\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  }
  bool Print(LibreOfficeWordBasic::PrinterCheck printer) {
    LibreOfficeWordBasic office(program, std::move(printer));
    bool printed =
        office.FileNew() && office.InsertFile(document, 0) && office.FilePrint(0, document);
    office.FileClose(2);
    office.FileExit();
    return printed;
  }
  std::string Args() const { return test::ReadFileBytes(argsFile); }

  QTemporaryDir dir;
  std::string program = dir.path().toStdString() + "/soffice";
  std::string argsFile = dir.path().toStdString() + "/args";
  std::string document = dir.path().toStdString() + "/@@temp.rtf";
};

TEST_F(LibreOfficeWordBasicTest, PrintsTheDocumentHeadlessWithAProfileOfItsOwn) {
  EXPECT_TRUE(Print([] { return true; }));
  std::string args = Args();
  EXPECT_NE(args.find("-env:UserInstallation=file://"), std::string::npos) << args;
  EXPECT_NE(args.find("--headless\n-p\n" + document + "\n"), std::string::npos) << args;
}

TEST_F(LibreOfficeWordBasicTest, FailsWithoutAPrinterOrWhenTheProgramFails) {
  EXPECT_FALSE(Print([] { return false; }));
  EXPECT_FALSE(std::filesystem::exists(argsFile));  // not even started

  WriteProgram(1);
  EXPECT_FALSE(Print([] { return true; }));
  EXPECT_TRUE(std::filesystem::exists(argsFile));
}

}  // namespace
}  // namespace korva
